// Every road by which a user confirms stored data leaves it on disk: every
// command of the party lists, every new-document dialog and the editor of
// every stored document through OK, each list read afresh from its file
// after each of them holds what the program holds.
#include "RecordingSeam.h"
#include "ForgetRegistration.h"
#include "ShellTestSupport.h"

#include "app/AppServices.h"
#include "contacts/ContactsParts.h"
#include "contacts/UrzedySkarbowe.h"
#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentsParts.h"
#include "documents/Faktura.h"
#include "modules/ModulesParts.h"
#include "net/NetParts.h"
#include "payments/PaymentsParts.h"
#include "printing/ModulWykresy.h"
#include "shell/InfoPanels.h"
#include "shell/MainMorwek.h"
#include "shell/ModulBazyDanych.h"
#include "app/GridService.h"
#include "app/NewDocRegistry.h"
#include "app/WyborKontrahenta.h"
#include "contacts/ModulKontrahenci.h"
#include "data/CommonObject.h"
#include "data/DataCommit.h"
#include "data/VqxStream.h"
#include "shell/ModulUzytkownicy.h"
#include "shell/WyborUzytkownika.h"
#include "support/StoredCopy.h"
#include "ui/VqxGrid.h"
#include "app/Permissions.h"
#include "shell/RaporcikDokumenty.h"
#include "shell/TeStart.h"
#include "shell/ToolbarPanel.h"
#include "staff/Delegacja.h"
#include "staff/StaffSlots.h"
#include "taxes/ZrodlaKsiazki.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/QtUiHooks.h"
#include "ui/SlotGuard.h"
#include "ui/VqxForm.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMap>
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include <memory>

namespace ConfirmedRoadsTestFile {

namespace {


// Answers every question with Yes and every input box and list with its
// preset values, and closes every form with its OK button (after Fill, when
// set), up to three forms deep; a form that stays open is cancelled. Files,
// folders and passwords are still refused.
class TConfirmingSeam : public TRecordingSeam {
public:
    bool MessageDialog(const QString &text) override
    {
        Shown << text;
        return true;
    }
    TInputBoxResult InputBox(const TInputBoxRequest &request) override
    {
        TInputBoxResult r;
        r.OK = true;
        r.Text = request.Text;
        r.Date = request.Date;
        r.Amount = request.Amount;
        r.Bool = request.Bool;
        r.Int = request.Int;
        return r;
    }
    TMegaInputBoxResult MegaInputBox(const TMegaInputBoxRequest &request) override
    {
        return {true, request.Text, request.Bool, request.Date, request.Amount};
    }
    int PickFromList(const QStringList &entries, const QString &, const QString &, int startIndex) override
    {
        return entries.isEmpty() ? -1 : qBound(0, startIndex, int(entries.size()) - 1);
    }
    int RunModal(TVqxForm &form) override
    {
        Shown << form.objectName();
        if (m_depth >= 3)
            return mrCancel;
        ++m_depth;
        form.BeginScriptedModal();
        if (Fill)
            Fill(form);
        if (QAbstractButton *ok = OkButton(form))
            ok->click();
        const int result = form.EndScriptedModal();
        --m_depth;
        if (result == mrOk)
            Confirmed << form.objectName();
        return result == mrNone ? mrCancel : result;
    }

    std::function<void(TVqxForm &)> Fill;
    QStringList Confirmed; // the forms that closed with OK

private:
    // The button that confirms the form: a button of the OK kind or result,
    // else its default button.
    static QAbstractButton *OkButton(TVqxForm &form)
    {
        const auto usable = [&form](QAbstractButton *b) { return b->isVisibleTo(&form) && b->isEnabled(); };
        for (TvqxColorButton *b : form.findChildren<TvqxColorButton *>())
            if (usable(b) && ParentForm(b) == &form && (b->Kind() == bkOK || b->ModalResult() == mrOk))
                return b;
        for (QPushButton *b : form.findChildren<QPushButton *>())
            if (usable(b) && ParentForm(b) == &form && b->isDefault())
                return b;
        return nullptr;
    }
    int m_depth = 0;
};

// Each object of a list as the object stream writes it once read back (what
// reading fills in, such as a party's derived ID, is then there on both
// sides).
QList<QByteArray> StreamedEntries(tVqxList &list)
{
    QList<QByteArray> entries;
    for (qsizetype i = 0; i < list.Count(); ++i) {
        tVqxStream written;
        written.WriteObject(list.RawItem(i), nullptr);
        tVqxStream read(written.Bytes());
        const std::unique_ptr<TVqxPersistent> back = read.ReadObject(nullptr);
        tVqxStream again;
        again.WriteObject(back.get(), nullptr);
        entries << again.Bytes();
    }
    return entries;
}

// The names of a party list's entries, in order.
QStringList PartyNames(tVqxList &list)
{
    QStringList names;
    for (qsizetype i = 0; i < list.Count(); ++i)
        if (auto *party = dynamic_cast<tVqxItem *>(list.GetItem(i)))
            names << party->Dane.Firma;
    return names;
}

class ConfirmedRoads : public TShellTest {
protected:
    ConfirmedRoads()
    {
        // Nothing leaves the machine: every address goes to a closed local port.
        for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
            qputenv(name, "http://127.0.0.1:9");
        RegisterProgramParts();
    }
    ~ConfirmedRoads() override
    {
        cancelling.reset();
        form.reset();
        // The lists go with the data layer's steps, before those are forgotten.
        FinishProgramUnits();
        FreeRetiredObjects();
        ForgetProgramRegistration();
        for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
            qunsetenv(name);
    }

    void Start()
    {
        seam.ExpectMessage(true, QStringLiteral(u"Utworzyłem nową tożsamość"));
        ASSERT_TRUE(StartProgramUnits());
        FillDataSet();
        form.reset(CreateForm<TeMain_Morwek>());
        form->show();
        ASSERT_TRUE(seam.AllAnswered());
        cancelling = std::make_unique<TRecordingSeam>();
    }

    static TDane Party(const QString &name, const QString &town)
    {
        TDane d;
        d.Nazwa = d.Firma = name;
        d.Adres = QStringLiteral("ul. Polna 1");
        d.Kod = QStringLiteral("45-001");
        d.Miasto = town;
        d.NIP = QStringLiteral("725-18-01-126");
        d.Email = QStringLiteral("biuro@example.com");
        return d;
    }
    template <class T> static T *Document(tVqxList *list, const QString &number)
    {
        auto *d = new T;
        d->SetBool(0, true);
        d->SetStr(0, number);
        d->SetDate(0, Today());
        d->SetDate(1, Today());
        d->SetDate(2, Today() + 14);
        d->DaneFirmy = Party(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
        d->DaneKontrahenta = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
        TPozycjaFields f;
        f.Name = QStringLiteral("Usługa");
        f.Unit = QStringLiteral("szt.");
        f.Quantity = Money::FromInteger(1);
        f.Price = Money::FromInteger(100);
        f.VatRate = Money::FromInteger(22);
        d->AddPozycja(f);
        if (list) {
            list->Add(d);
            list->SetCurrent(d);
        }
        return d;
    }

    // One of each: the issuing firm, a contractor, a tax office, every kind
    // of sales document, a purchase, the warehouse notes, a stocktaking
    // prepared and one settled, an order.
    void FillDataSet()
    {
        auto *user = new tVqxItem;
        user->Dane = Party(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
        UsersList()->Add(user);
        UsersList()->SetCurrent(user);
        auto *contractor = new tVqxItem;
        contractor->Dane = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
        ContractorsList()->Add(contractor);
        ContractorsList()->SetCurrent(contractor);
        if (tVqxList *offices = UrzedySkarboweList()) {
            auto *office = new TUrzadSkarbowy;
            office->Nazwa = QStringLiteral("Urząd Skarbowy w Nysie");
            office->Adres = QStringLiteral("ul. Krzywoustego 1");
            office->Kod = QStringLiteral("48-300");
            office->Miasto = QStringLiteral("Nysa");
            office->Konto = QStringLiteral("61 1090 1014 0000 0712 1981 2874");
            offices->Add(office);
            offices->SetCurrent(office);
        }
        tVqxList *sales = InvoicesList();
        Document<TFaktura>(sales, QStringLiteral("F/1"));
        Document<TFaktura>(sales, QStringLiteral("PF/1"))->SetBool(1, true);  // pro-forma
        Document<TFaktura>(sales, QStringLiteral("K/1"))->SetBool(2, true);   // correction
        Document<TFaktura>(sales, QStringLiteral("R/1"))->SetBool(4, true);   // bill
        Document<TFaktura>(sales, QStringLiteral("ZAL/1"))->SetExtFlag(5, 1); // advance
        Document<TFaktura>(sales, QStringLiteral("UE/1"))->SetExtFlag(0, 1);  // intra-EU
        Document<TParagon>(sales, QStringLiteral("P/1"));
        Document<TDowodDostawy>(sales, QStringLiteral("DD/1"));
        Document<TFaVATmarza>(sales, QStringLiteral("M/1"));
        Document<TFaktura>(sales, QStringLiteral("F/2"));
        Document<TFakturaZakupowa>(PurchasesList(), QStringLiteral("FZ/1"));
        tVqxList *warehouse = WarehouseNotesList();
        Document<TWZtka>(warehouse, QStringLiteral("WZ/1"));
        Document<TPZtka>(warehouse, QStringLiteral("PZ/1"));
        Document<TMMka>(warehouse, QStringLiteral("MM/1"));
        Document<TRemanent>(warehouse, QStringLiteral("RM/1"));
        Document<TRemanent>(warehouse, QStringLiteral("RM/2"))->SetBool(6, true); // settled
        auto *order = Document<TFaktura>(CustomerOrdersList(), QStringLiteral("ZAM/1"));
        order->SetBool(8, true);
        order->SetDate(5, Today());
        Document<TZamowienieDlaDostawcy>(SupplierOrdersList(), QStringLiteral("ZD/1"));
    }

    // The commands of a module: its named menu items (menus and popup
    // menus), its clickable side labels and its buttons, by component name.
    static QStringList Commands(const QWidget &module)
    {
        QStringList names;
        for (QAction *a : module.findChildren<QAction *>())
            if (!a->objectName().isEmpty() && !a->isSeparator() && !a->menu() && !names.contains(a->objectName()))
                names << a->objectName();
        for (TvqxClickableLabel *l : module.findChildren<TvqxClickableLabel *>())
            if (!l->objectName().isEmpty() && l->HasOnClick() && !names.contains(l->objectName()))
                names << l->objectName();
        for (TvqxColorButton *b : module.findChildren<TvqxColorButton *>())
            if (!b->objectName().isEmpty() && !names.contains(b->objectName()))
                names << b->objectName();
        return names;
    }

    // Triggers the command of that name in the form; false when it is gone.
    static bool Trigger(QWidget &module, const QString &name)
    {
        for (QAction *a : module.findChildren<QAction *>(name))
            if (!a->isSeparator() && !a->menu()) {
                a->trigger();
                return true;
            }
        if (auto *l = module.findChild<TvqxClickableLabel *>(name)) {
            QTest::mouseClick(l, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
            return true;
        }
        if (auto *b = module.findChild<TvqxColorButton *>(name)) {
            b->click();
            return true;
        }
        return false;
    }

    // Closes what a command may leave open outside the seam: popup menus,
    // dialogs of their own loops, windows shown beside the main one.
    void CloseStrays()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        while (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            if (QApplication::activeModalWidget() == modal)
                break;
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != form.get() && w->isVisible() && !qobject_cast<QMenu *>(w))
                w->hide();
    }

    std::unique_ptr<TeMain_Morwek> form;
    std::unique_ptr<TRecordingSeam> cancelling;
};

// What the user confirmed is on disk when the road returns: the list read
// afresh from its file (and its journal) holds each object as the program
// holds it.
void ExpectStoredAsLive(tVqxList &list, const QString &road)
{
    SCOPED_TRACE(road.toStdString() + " / " + list.FileName.toStdString());
    EXPECT_TRUE(ListChangesDurable(list));
    EXPECT_EQ(StreamedEntries(*ReadStoredCopy(list)), StreamedEntries(list));
}

TEST_F(ConfirmedRoads, EveryConfirmedRoadLeavesItsChangeOnDisk)
{
    Start();
    ASSERT_NE(form, nullptr);
    cancelling.reset();
    TConfirmingSeam confirming;
    const auto click = [](QWidget *control) {
        if (auto *label = qobject_cast<TvqxClickableLabel *>(control))
            QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->click();
    };
    const auto typeInto = [](const char *name, const QString &text) {
        return [name, text](TVqxForm &f) {
            if (auto *edit = f.findChild<QLineEdit *>(QString::fromLatin1(name)))
                edit->setText(text);
        };
    };

    // Every command of every party list: add, edit, copy, move, delete.
    struct TPartyForm {
        std::function<TPartyListForm *()> Make;
        std::function<tVqxList *()> List;
    };
    const QList<TPartyForm> partyForms{
        {[] { return CreateForm<TeModulKontrahenci>(); }, [] { return ContractorsList(); }},
        {[] { return CreateForm<TeWyborKontrahenta>(); }, [] { return ContractorsList(); }},
        {[] { return CreateForm<TeModulUzytkownicy>(); }, [] { return UsersList(); }},
        {[] { return CreateForm<TeWyborUzytkownika>(); }, [] { return UsersList(); }},
    };
    for (const TPartyForm &p : partyForms) {
        std::unique_ptr<TPartyListForm> f(p.Make());
        const QString name = f->objectName();
        SCOPED_TRACE(name.toStdString());
        f->show();
        tVqxList &list = *p.List();
        const auto stored = [&list] { return PartyNames(*ReadStoredCopy(list)); };
        const auto select = [&f](tVqxObject *party) {
            ASSERT_TRUE(SelectGridObject(f->sg, party));
            f->sgClick();
        };

        confirming.Fill = typeInto("eFirma", name + QStringLiteral(" nowy"));
        click(f->lbDodajNowego);
        auto *added = dynamic_cast<tVqxItem *>(list.GetCurrent());
        ASSERT_NE(added, nullptr);
        EXPECT_TRUE(stored().contains(name + QStringLiteral(" nowy")));
        ExpectStoredAsLive(list, name + QStringLiteral(" / Dodaj nowego"));

        select(added);
        confirming.Fill = typeInto("eDzial", QStringLiteral("Zakupy"));
        click(f->lbEdycja);
        EXPECT_EQ(added->Dane.Dzial, QStringLiteral("Zakupy"));
        ExpectStoredAsLive(list, name + QStringLiteral(" / Edytuj dane"));

        select(added);
        confirming.Fill = typeInto("eFirma", name + QStringLiteral(" kopia"));
        click(f->lbDodajKopie);
        EXPECT_TRUE(stored().contains(name + QStringLiteral(" kopia")));
        ExpectStoredAsLive(list, name + QStringLiteral(" / Dodaj kopię"));

        if (auto *up = f->findChild<TvqxColorButton *>(QStringLiteral("bPrzenieswGore"))) {
            const QStringList before = PartyNames(list);
            click(up);
            EXPECT_NE(PartyNames(list), before);
            ExpectStoredAsLive(list, name + QStringLiteral(" / w górę"));
        }

        select(list.GetCurrent());
        confirming.Fill = nullptr;
        click(f->bUsun);
        EXPECT_FALSE(stored().contains(name + QStringLiteral(" kopia")));
        ExpectStoredAsLive(list, name + QStringLiteral(" / Usuń"));
    }

    // Every new-document dialog through OK, as the start page's tree opens it.
    int newForms = 0;
    for (int index = 0; index < NowModulCount; ++index) {
        const TNowModul &entry = GetNowModul(index);
        if (!IsNewDocumentFormRegistered(index) || entry.Kind == 0)
            continue;
        ++newForms;
        RunCommand([index] { OpenNewDocument(index); });
        CloseStrays();
        EXPECT_FALSE(AnyListLeftUnsaved()) << entry.Name.toStdString();
        if (tVqxList *list = FindListByKind(entry.Kind))
            ExpectStoredAsLive(*list, entry.Name);
    }
    EXPECT_GT(newForms, 20);

    // The editor of every stored document of the data set through OK.
    for (tVqxList *list : {InvoicesList(), PurchasesList(), WarehouseNotesList(), CustomerOrdersList(),
                           SupplierOrdersList()}) {
        for (qsizetype i = 0; i < list->Count(); ++i) {
            auto *document = dynamic_cast<TVqxCommonObject *>(list->GetItem(i));
            ASSERT_NE(document, nullptr);
            const QString road = document->GetText().left(60);
            RunCommand([document] { document->Edytuj(); });
            CloseStrays();
            EXPECT_FALSE(AnyListLeftUnsaved()) << road.toStdString();
            ExpectStoredAsLive(*list, road);
        }
    }
    std::printf("[confirmed] forms closed with OK: %s\n", qPrintable(confirming.Confirmed.join(QStringLiteral(", "))));
}

} // namespace

} // namespace ConfirmedRoadsTestFile
