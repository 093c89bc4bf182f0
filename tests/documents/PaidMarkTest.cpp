// A document the user marks paid has its payment recorded at once, by every
// road that marks it: the listing, the settlements and the next reading of
// the files show the same paid amount, remainder and payments. A warehouse
// note's mark (a WZ done, a stocktaking settled) is no payment, then or
// after a reading.
#include "documents/ListModuleTestSupport.h"

#include "core/DateTimeFormat.h"
#include "data/DataLists.h"
#include "data/SmallRows.h"
#include "documents/EdycjaFaktury.h"
#include "documents/FakturaRR.h"
#include "documents/MojaNowaFaktura.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "ui/CurrencyEdit.h"
#include "ui/LookupCombo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <functional>

namespace {

// What the listing and the settlements read of a document's payment.
struct TPaidState {
    bool Paid = false;
    Money Remaining;
    QStringList Payments; // amount, date, cash / transfer, title

    bool operator==(const TPaidState &) const = default;
};

void PrintTo(const TPaidState &s, std::ostream *out)
{
    *out << (s.Paid ? "paid" : "unpaid") << ", remaining " << MoneyToText(s.Remaining).toStdString() << ", ["
         << s.Payments.join(QStringLiteral("; ")).toStdString() << "]";
}

TPaidState StateOf(const TCustomFaktura &d)
{
    TPaidState s;
    s.Paid = d.Paid();
    s.Remaining = d.GetRemaining();
    for (qsizetype i = 0; i < d.Wplaty().RawCount(); ++i)
        if (auto *w = dynamic_cast<const TWplata *>(d.Wplaty().RawItem(i)))
            s.Payments << QStringLiteral("%1 %2 %3%4 %5")
                              .arg(MoneyToText(w->Amount()), FormatDateShort(w->RowDate()),
                                   w->Cash() ? QStringLiteral("gotówka") : QString(),
                                   w->Transfer() ? QStringLiteral("przelew") : QString(), w->Title());
    return s;
}

class PaidMark : public ListModuleTest {
protected:
    PaidMark()
    {
        DocumentsServices().PrintFakturaFormAuto.Register([](tVqxObject *, bool) { return true; });
        DocumentsServices().ShowNewPrzelewFor.Register([](const TDane &, const QString &, Money, TDateTime) { return true; });
        Opcje().PoFakturzeKPjesliGotowka = false;
        Opcje().PoFakturzeRozliczenieZaplaty = false;
        Opcje().PoFakturzeDrukujPoleceniePrzelewu = false;
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        UsersList()->Add(user);
        TDane contractor;
        contractor.Firma = contractor.Nazwa = QStringLiteral("Hurtownia Papieru");
        contractor.NIP = QStringLiteral("123-456-32-18");
        ContractorsList()->SetCurrent(ContractorsList()->GetItem(AddContractor(contractor)));
    }

    // The quick wizard of an invoice or a bill: a buyer, one line of
    // 1 × 100,00 zł, "Zapłacono" ticked, in cash.
    void QuickWizard(bool bill)
    {
        seam.ExpectForm(QString::fromLatin1(bill ? "TeMojNowyRachunek" : "TeMojaNowaFaktura"), [](TVqxForm &form) {
            auto &w = static_cast<TeMojaNowaFaktura &>(form);
            const auto next = [&form] { PressButton(form, QStringLiteral("bDalej1")); };
            next();
            w.eNazwa->setText(QStringLiteral("Odbiorca"));
            w.eMiasto->setText(QStringLiteral("Opole"));
            w.eNIP->setText(QStringLiteral("5260250274"));
            next();
            w.goods.eTowar->setEditText(QStringLiteral("Papier"));
            w.goods.cbJM->setEditText(QStringLiteral("szt."));
            w.goods.eCena->SetValue(Zl("100"));
            w.eIlosc->SetValue(Zl("1"));
            if (w.goods.cbVAT)
                w.goods.cbVAT->setEditText(QStringLiteral("22%"));
            w.vqxClickableLabel6Click();
            next();
            w.rbGotowka->setChecked(true);
            w.cbZaplacono->setChecked(true);
            next();
        });
        bill ? MojNowyRachunek() : MojaNowaFaktura();
    }
    static void TypeLine(TVqxForm &form)
    {
        TePanelTowary &t = *form.findChild<TePanelTowary *>();
        if (t.RowCount() < 2)
            t.sg->setRowCount(2);
        t.SetCell(1, TePanelTowary::colNazwa, QStringLiteral("Papier"));
        t.SetCell(1, TePanelTowary::colIlosc, QStringLiteral("1"));
        t.SetCell(1, TePanelTowary::colJm, QStringLiteral("szt."));
        t.SetCell(1, TePanelTowary::colCena, QStringLiteral("100"));
        t.SetCell(1, TePanelTowary::colVAT, QStringLiteral("22"));
        t.Recalculate();
    }
    // The payment panel on "zapłacono" (its usual default), in cash.
    static void PaidOnThePanel() { PanelPlatnosciSetTerms(0, 0, false, QStringLiteral(u"gotówką"), true); }
    static TCustomFaktura *Last(tVqxList *list)
    {
        return list->Count() ? dynamic_cast<TCustomFaktura *>(list->GetItem(list->Count() - 1)) : nullptr;
    }
    static TFaktura *Stored(tVqxList *list, TFaktura *d)
    {
        d->SetIssueDate(Today());
        d->DaneKontrahenta.Edit().Firma = QStringLiteral("Hurtownia Papieru");
        AddLine(*d, "1", "100", 22, QStringLiteral("Papier"));
        list->Add(d);
        return d;
    }
};

TEST_F(PaidMark, EveryRoadThatMarksADocumentPaidRecordsItsPaymentAndAReadingKeepsIt)
{
    const TDateTime today = Today();
    const struct {
        const char *Road;
        tVqxList *(*List)();
        std::function<TCustomFaktura *()> Make;
        bool Payable; // false: a warehouse note, whose mark is no payment
    } roads[] = {
        {"the quick invoice, \"Zapłacono\"", InvoicesList,
         [this] {
             QuickWizard(false);
             return Last(InvoicesList());
         },
         true},
        {"the quick bill, \"Zapłacono\"", InvoicesList,
         [this] {
             QuickWizard(true);
             return Last(InvoicesList());
         },
         true},
        {"the new invoice, paid on the panel", InvoicesList,
         [this] {
             seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [](TVqxForm &form) {
                 TypeLine(form);
                 PaidOnThePanel();
                 PressButton(form, QStringLiteral("bOK"));
             });
             NowaFakturaVATDialog();
             return Last(InvoicesList());
         },
         true},
        {"a new supplier order, left on \"zapłacono\"", SupplierOrdersList,
         [this] {
             seam.ExpectForm(QStringLiteral("TeNoweZamowienieDlaDostawcy"), [](TVqxForm &form) {
                 TypeLine(form);
                 PaidOnThePanel();
                 PressButton(form, QStringLiteral("bOK"));
             });
             OpenNewDocument(53);
             return Last(SupplierOrdersList());
         },
         true},
        {"the VAT-RR module, \"Tak\" to marking it paid", RrInvoicesList,
         [this] {
             auto *d = new TFaktura;
             d->SetVatInvoice(true);
             d->SetRrInvoice(true);
             d->SetNumber(QStringLiteral("RR/1/2007"));
             d->SetIssueDate(Today());
             d->DaneFirmy.Edit().Firma = QStringLiteral("Jan Rolnik");
             AddLine(*d, "1", "100", 22, QStringLiteral("Jabłka"));
             RrInvoicesList()->Add(d);
             auto *m = Open<TeModulFakturyRR>(230);
             m->sg->SelectRow(1);
             seam.ExpectMessage(true, QStringLiteral(u"Czy oznaczyć tę fakturę jako opłaconą?"));
             m->bPrzelewZaFaktureClick();
             return d;
         },
         true},
        {"the document editor, \"rozliczony\" ticked", InvoicesList,
         [this] {
             auto *d = new TFaktura;
             d->SetVatInvoice(true);
             d->SetNumber(QStringLiteral("FV/9/2007"));
             d->SetPaymentForm(QStringLiteral("przelewem"));
             Stored(InvoicesList(), d);
             seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [](TVqxForm &form) {
                 static_cast<TeEdycjaFaktury &>(form).cbRozliczony->setChecked(true);
                 PressButton(form, QStringLiteral("bOK"));
             });
             EdytujFakture(d);
             return d;
         },
         true},
        {"a WZ note (done)", WarehouseNotesList,
         [] {
             auto *wz = new TWZtka;
             wz->SetNumber(QStringLiteral("WZ/1/2007"));
             wz->SetPaid(true); // as the WZ dialog stores every note
             return Stored(WarehouseNotesList(), wz);
         },
         false},
        {"a settled stocktaking", WarehouseNotesList,
         [] {
             auto *rm = new TRemanent;
             rm->SetNumber(QStringLiteral("RM/1/2007"));
             rm->SetPaid(true);
             rm->SetPaymentDate(Today());
             return Stored(WarehouseNotesList(), rm);
         },
         false},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.Road);
        TCustomFaktura *made = road.Make();
        ASSERT_TRUE(seam.AllAnswered());
        ASSERT_NE(made, nullptr);
        const Money gross = RoundMoney(made->GetGrossTotal());
        ASSERT_GT(gross, Money());
        const TPaidState before = StateOf(*made);
        EXPECT_TRUE(before.Paid) << "the list's \"Zapł.\"";
        EXPECT_EQ(before.Remaining, road.Payable ? Money() : gross);
        if (road.Payable) {
            EXPECT_EQ(before.Payments.size(), 1);
            EXPECT_TRUE(before.Payments.value(0).startsWith(MoneyToText(gross) + u' ' + FormatDateShort(today) + u' '))
                << before.Payments.value(0).toStdString();
        } else {
            EXPECT_TRUE(before.Payments.isEmpty());
        }

        const QString number = made->Number();
        ASSERT_TRUE(SaveAllLists());
        // The program closed (its modules first) and started again.
        ResetModuleHost();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleHostWindow().HostPanel = host.get();
        FreeDocumentLists();
        StartDocumentLists();
        const TCustomFaktura *read = nullptr;
        for (qsizetype i = 0; i < road.List()->Count(); ++i)
            if (auto *d = dynamic_cast<const TCustomFaktura *>(road.List()->GetItem(i)); d && d->Number() == number)
                read = d;
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(StateOf(*read), before) << "read again";
    }
}

} // namespace
