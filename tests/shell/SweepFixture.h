#pragma once
// What the sweeps over the program's commands share: the whole program
// registered with no address leaving the machine, the identity started over
// a data set with the main window shown, the parties and one-line documents
// of the data sets, and the closing of what a command leaves open.
#include "ForgetRegistration.h"
#include "RecordingSeam.h"
#include "ShellTestSupport.h"

#include "contacts/UrzedySkarbowe.h"
#include "core/Money.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "shell/MainMorwek.h"

#include <QMenu>

#include <functional>
#include <memory>

class TSweepFixture : public TShellTest {
protected:
    TSweepFixture()
    {
        // Nothing leaves the machine: every address goes to a closed local port.
        for (const char *name : kProxyVariables)
            qputenv(name, "http://127.0.0.1:9");
        // but this machine's own servers (the sweep's mail server) are reached directly.
        for (const char *name : kNoProxyVariables)
            qputenv(name, "127.0.0.1");
        RegisterProgramParts();
    }
    ~TSweepFixture() override
    {
        form.reset();
        // The lists go with the data layer's steps, before those are forgotten.
        FinishProgramUnits();
        FreeRetiredObjects();
        ForgetProgramRegistration();
        for (const char *name : kProxyVariables)
            qunsetenv(name);
        for (const char *name : kNoProxyVariables)
            qunsetenv(name);
    }

    // Starts the identity the start-up creates, lets fill add the data set
    // and shows the main window.
    void StartMainWindow(const std::function<void()> &fill)
    {
        seam.ExpectMessage(true, QStringLiteral(u"Utworzyłem nową tożsamość"));
        ASSERT_TRUE(StartProgramUnits());
        fill();
        form.reset(CreateForm<TeMain_Morwek>());
        form->show();
        ASSERT_TRUE(seam.AllAnswered());
    }

    static TDane Party(const QString &name, const QString &town)
    {
        TDane d;
        d.Nazwa = d.Firma = name;
        d.Imie = QStringLiteral("Jan");
        d.Nazwisko = QStringLiteral("Kowalski");
        d.Adres = QStringLiteral("ul. Polna 1");
        d.Kod = QStringLiteral("45-001");
        d.Miasto = town;
        d.NIP = QStringLiteral("725-18-01-126");
        d.PESEL = QStringLiteral("70010112345");
        // Mail to the party goes to this machine, never out.
        d.Email = QStringLiteral("biuro@127.0.0.1");
        d.Konto = QStringLiteral("61 1090 1014 0000 0712 1981 2874");
        return d;
    }

    // When the documents of the data set are issued and due, in days from today.
    struct TTerms {
        int Issued;
        int Due;
    };

    // A document of one line, unpaid, added to the list as its current one.
    template <class T> static T *Document(tVqxList *list, const QString &number, TTerms terms)
    {
        auto *d = new T;
        d->SetVatInvoice(true);
        d->SetNumber(number);
        d->SetIssueDate(Today() + terms.Issued);
        d->SetSaleDate(Today() + terms.Issued);
        d->SetDueDate(Today() + terms.Due);
        d->DaneFirmy = Party(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
        d->DaneKontrahenta = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
        TPozycjaFields f;
        f.Name = QStringLiteral("Usługa");
        f.Unit = QStringLiteral("szt.");
        f.Quantity = Money::FromInteger(1);
        f.Price = Money::FromInteger(100);
        // What the service costs: a purchase-side document is priced at it.
        f.PurchasePrice = Money::FromInteger(60);
        f.VatRate = Money::FromInteger(22);
        d->AddPozycja(f);
        if (list) {
            list->Add(d);
            list->SetCurrent(d);
        }
        return d;
    }

    // Adds the record made by make to the list when the list is empty (a
    // command answered "Tak" may have deleted the one there was).
    template <class Make> static void Keep(tVqxList *list, Make make)
    {
        if (list && list->Count() == 0)
            make(list);
    }

    // Adds the document made by make to the list when no document of the
    // list has its number.
    template <class Make> static void KeepDocument(tVqxList *list, const QString &number, Make make)
    {
        if (!list)
            return;
        for (qsizetype i = 0; i < list->Count(); ++i)
            if (auto *d = dynamic_cast<const TCustomFaktura *>(list->GetItem(i)); d && d->Number() == number)
                return;
        make(list);
    }

    // The issuing firm, a contractor, a tax office, every kind of sales
    // document (an invoice paid by transfer and one in cash), purchases (one
    // in cash), the warehouse notes (a stocktaking prepared and one settled)
    // and the orders of both sides, where their list is empty.
    static void KeepPartiesAndDocuments(TTerms terms)
    {
        Keep(UsersList(), [](tVqxList *l) {
            auto *user = new tVqxItem;
            user->Dane = Party(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
            l->Add(user);
            l->SetCurrent(user);
        });
        Keep(ContractorsList(), [](tVqxList *l) {
            auto *contractor = new tVqxItem;
            contractor->Dane = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
            l->Add(contractor);
            l->SetCurrent(contractor);
        });
        Keep(UrzedySkarboweList(), [](tVqxList *l) {
            auto *office = new TUrzadSkarbowy;
            office->Nazwa = QStringLiteral("Urząd Skarbowy w Nysie");
            office->Adres = QStringLiteral("ul. Krzywoustego 1");
            office->Kod = QStringLiteral("48-300");
            office->Miasto = QStringLiteral("Nysa");
            office->Konto = QStringLiteral("61 1090 1014 0000 0712 1981 2874");
            l->Add(office);
            l->SetCurrent(office);
        });
        // Each sales document apart: a module that lists one kind (the
        // intra-EU, margin, advance invoices) keeps its row when a command
        // deleted it, though the others are still there.
        const auto sale = [terms](const QString &number, auto make, std::function<void(TCustomFaktura *)> mark) {
            KeepDocument(InvoicesList(), number, [&](tVqxList *l) {
                TCustomFaktura *d = make(l, number, terms);
                if (mark)
                    mark(d);
            });
        };
        sale(QStringLiteral("PF/1"), Document<TFaktura>, [](TCustomFaktura *d) { d->SetProForma(true); });  // pro-forma
        sale(QStringLiteral("K/1"), Document<TFaktura>, [](TCustomFaktura *d) { d->SetCorrection(true); });   // correction
        sale(QStringLiteral("R/1"), Document<TFaktura>, [](TCustomFaktura *d) { d->SetWithoutVat(true); });   // bill
        sale(QStringLiteral("ZAL/1"), Document<TFaktura>, [](TCustomFaktura *d) { d->SetAdvanceInvoice(true); }); // advance
        sale(QStringLiteral("UE/1"), Document<TFaktura>, [](TCustomFaktura *d) { d->SetEuDocument(true); });  // intra-EU
        sale(QStringLiteral("P/1"), Document<TParagon>, {});
        sale(QStringLiteral("DD/1"), Document<TDowodDostawy>, {});
        sale(QStringLiteral("M/1"), Document<TFaVATmarza>, {});
        sale(QStringLiteral("F/2"), Document<TFaktura>,
             [](TCustomFaktura *d) { d->SetPaymentForm(QStringLiteral(u"gotówka")); });
        sale(QStringLiteral("F/1"), Document<TFaktura>, {});
        Keep(PurchasesList(), [terms](tVqxList *l) {
            Document<TFakturaZakupowa>(l, QStringLiteral("FZ/2"), terms)->SetPaymentForm(QStringLiteral(u"gotówka"));
            Document<TFakturaZakupowa>(l, QStringLiteral("FZ/1"), terms);
        });
        Keep(WarehouseNotesList(), [terms](tVqxList *warehouse) {
            Document<TWZtka>(warehouse, QStringLiteral("WZ/1"), terms);
            Document<TPZtka>(warehouse, QStringLiteral("PZ/1"), terms);
            Document<TMMka>(warehouse, QStringLiteral("MM/1"), terms);
            Document<TRemanent>(warehouse, QStringLiteral("RM/2"), terms)->SetPaid(true); // settled
            Document<TRemanent>(warehouse, QStringLiteral("RM/1"), terms);
        });
        KeepDocument(CustomerOrdersList(), QStringLiteral("ZAM/1"), [terms](tVqxList *l) {
            auto *order = Document<TFaktura>(l, QStringLiteral("ZAM/1"), terms);
            order->SetOrderConfirmed(true);
            order->SetOrderDate(Today());
        });
        Keep(SupplierOrdersList(),
             [terms](tVqxList *l) { Document<TZamowienieDlaDostawcy>(l, QStringLiteral("ZD/1"), terms); });
    }

    // Closes what a command may leave open outside the seam: popup menus,
    // dialogs of their own loops, windows shown beside the main one.
    void CloseStrays()
    {
        TRecordingSeam::CloseStrays();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != form.get() && w->isVisible() && !qobject_cast<QMenu *>(w))
                w->hide();
    }

    std::unique_ptr<TeMain_Morwek> form;

private:
    static constexpr const char *kProxyVariables[] = {"http_proxy", "https_proxy", "all_proxy",
                                                      "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"};
    static constexpr const char *kNoProxyVariables[] = {"no_proxy", "NO_PROXY"};
};
