// The correcting-invoice wizard: the road from an invoice to a stored
// correction with its stock and payment, a currency invoice, rebuilding on
// the way back, and one correction even when a step after the add fails.
#include "documents/WizardTestSupport.h"
#include "data/DataCommit.h"
#include "support/TypedNumbers.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "data/SmallRows.h"
#include "documents/NowaFakturaKorygujaca.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/MonthCal.h"
#include "ui/Notebook.h"

#include <QCalendarWidget>
#include <QRadioButton>
#include <QTest>
#include <QTableWidget>

namespace {

class Correction : public WizardTest {
protected:
    // An invoice of quantity × price net at 22 %, in the invoices list.
    TFaktura *Invoice(const char *quantity, const char *price)
    {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(QStringLiteral("Faktura/1/2007"));
        d->SetIssueDate(EncodeDate(2007, 6, 1));
        d->SetSaleDate(EncodeDate(2007, 6, 1));
        d->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Nabywca Łąka");
        d->DaneFirmy.Edit().Firma = QStringLiteral("Moja Firma");
        AddLine(*d, quantity, price, 22, QStringLiteral("Krzesło"));
        InvoicesList()->Add(d);
        return d;
    }
    static void Type(TeNowaFakturaKorygujaca &w, int row, int col, const QString &text)
    {
        w.sg->item(row, col)->setText(text);
    }
    static int LogLines()
    {
        // The log as the end of the command or form leaves it: its commit writes
        // the lines of the changes it made durable.
        EXPECT_TRUE(CommitChangedData());
        return DecodeCp1250(TTempProgramFolder::ReadFile(StockLogFile())).count(QLatin1Char('\n'));
    }
    TFaktura *Made() const { return dynamic_cast<TFaktura *>(InvoicesList()->GetItem(InvoicesList()->Count() - 1)); }

};

TEST_F(Correction, QuantityFiveToThreeGivesMinusTwoLinesBackOnStock)
{
    TFaktura *source = Invoice("5", "10");
    source->TakeStockOff();
    ASSERT_EQ(WarehouseList(1)->Count(), 1);
    auto *goods = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0));
    const Money afterInvoice = goods->Quantity();
    const int logBefore = LogLines();

    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled);
        seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
            auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
            ASSERT_EQ(w.sg->rowCount(), 1);
            EXPECT_EQ(w.sg->item(0, TeNowaFakturaKorygujaca::colIlosc)->text(), QStringLiteral("5"));
            Type(w, 0, TeNowaFakturaKorygujaca::colIlosc, QStringLiteral("3"));
            EXPECT_EQ(w.ceSumaNetto->Value(), Zl("-20"));
            EXPECT_EQ(w.ceSumaVAT->Value(), Zl("-4,40"));
            EXPECT_EQ(w.ceSumaBrutto->Value(), Zl("-24,40"));
            // An unreadable cell keeps the line as it was.
            Type(w, 0, TeNowaFakturaKorygujaca::colCena, QStringLiteral("dziesięć"));
            EXPECT_EQ(w.ceSumaBrutto->Value(), Zl("-24,40"));
            Type(w, 0, TeNowaFakturaKorygujaca::colCena, QStringLiteral("10,00"));
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
            w.rbZaplacono->setChecked(settled);
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        });
        NowaKorekta(source);
        ASSERT_TRUE(seam.AllAnswered());
        TFaktura *k = Made();
        ASSERT_NE(k, source);
        EXPECT_EQ(k->Number(), QStringLiteral("FV-Kor/%1/2007").arg(settled ? 2 : 1));
        EXPECT_EQ(k->GetKindName(), QStringLiteral("Faktura VAT korekta"));
        EXPECT_EQ(k->FollowUpDocument(), QStringLiteral("Faktura/1/2007"));
        EXPECT_EQ(k->CorrectedIssueDate(), source->IssueDate());
        EXPECT_EQ(k->DaneKontrahenta->Firma, QStringLiteral(u"Nabywca Łąka"));
        EXPECT_TRUE(k->TextBeforeLines().contains(QStringLiteral("nr <b>Faktura/1/2007</b> z dnia 1 czerwca 2007")));
        EXPECT_EQ(k->GetNetTotal(), Zl("-20"));
        EXPECT_EQ(k->GetVatTotal(), Zl("-4,40"));
        EXPECT_EQ(k->GetGrossTotal(), Zl("-24,40"));
        if (settled) {
            ASSERT_EQ(k->Wplaty().Count(), 1);
            auto *payment = dynamic_cast<TWplata *>(k->Wplaty().GetItem(0));
            ASSERT_NE(payment, nullptr);
            EXPECT_EQ(payment->Title(), QStringLiteral("rozliczenie korekty"));
            EXPECT_TRUE(payment->Cash()) << "cash";
            EXPECT_EQ(k->GetPaymentsTotal(), Zl("-24,40"));
            EXPECT_EQ(k->PaymentForm(), QStringLiteral(u"gotówką"));
            EXPECT_TRUE(k->Paid());
        } else {
            EXPECT_EQ(k->Wplaty().Count(), 0);
            EXPECT_FALSE(k->Paid());
        }
    }
    EXPECT_EQ(printed, 2);
    EXPECT_EQ(InvoicesList()->Count(), 3);
    EXPECT_EQ(Opcje().NumerFaKor.Numer, 2);
    // The first correction put the 5 back and took 3 off; the second found
    // the invoice's stock already put back.
    EXPECT_EQ(goods->Quantity(), afterInvoice + Zl("2"));
    EXPECT_EQ(LogLines(), logBefore + 2);
}

// A line's quantity typed after the correction: the value the rule reads,
// shown in the cell as taken, or refused naming the row, the column and the
// text before anything is issued (never the quantity it had before).
TEST_F(Correction, ATypedQuantityIsTakenAsShownOrRefusedByName)
{
    TFaktura *source = Invoice("5", "10");
    for (const TTypedNumber &row : TypedNumbers()) {
        const TTypedNumber n = row.On(TTypedRoad::Cell);
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        const qsizetype before = InvoicesList()->Count();
        seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
            auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
            Type(w, 0, TeNowaFakturaKorygujaca::colIlosc, text);
            if (!n.Value) {
                seam.ExpectMessage(true, QStringLiteral(u"Wiersz 1 („Krzesło”): ") +
                                             TypedNumberRefusalPart(n, QStringLiteral(u"Ilość")));
                PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
                EXPECT_EQ(w.nb->PageIndex(), 1) << "the lines stay on the screen";
                EXPECT_EQ(form.ModalResult(), mrNone);
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
                QTest::keyClick(&form, Qt::Key_Escape);
                return;
            }
            EXPECT_EQ(w.sg->item(0, TeNowaFakturaKorygujaca::colIlosc)->text(),
                      text.contains(QLatin1Char('.')) ? TypedNumberCellText(TypedNumberValue(n)) : TypedNumberShown(n))
                << "the value taken is shown";
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        });
        NowaKorekta(source);
        ASSERT_TRUE(seam.AllAnswered());
        if (!n.Value) {
            EXPECT_EQ(InvoicesList()->Count(), before) << "nothing issued";
            continue;
        }
        ASSERT_EQ(InvoicesList()->Count(), before + 1);
        EXPECT_EQ(Made()->Line(0)->Quantity(), TypedNumberValue(n));
        EXPECT_EQ(Made()->GetNetTotal(), MoneyProduct(TypedNumberValue(n) - Zl("5"), Zl("10"), kStepGrosz));
    }
}

TEST_F(Correction, EscClosesEveryPageAskingFirstWhenTheLinesWouldBeLost)
{
    TFaktura *source = Invoice("5", "10");
    // The first page names the button it stands beside; Esc there is its Anuluj.
    seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
        QStringList captions;
        for (auto *label : form.findChildren<TvqxClickableLabel *>())
            captions << label->Caption();
        EXPECT_TRUE(captions.contains(QStringLiteral(u"Naciśnij <b>Start</b>, aby skopiować pozycje faktury do "
                                                     u"korekty.")))
            << captions.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(form.findChild<QAbstractButton *>(QStringLiteral("vqxDalejWsteczButton2"))->text(),
                  QStringLiteral("&Start >"));
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(form.ModalResult(), mrCancel);
    });
    NowaKorekta(source);
    ASSERT_TRUE(seam.AllAnswered());

    // On the lines and on the last page Back turns pages: Esc closes the
    // wizard, with the question first, and Nie keeps it open where it was.
    for (const int page : {1, 2}) {
        SCOPED_TRACE(page);
        seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
            auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
            for (int i = 0; i < page; ++i)
                PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
            ASSERT_EQ(w.nb->PageIndex(), page);
            seam.ExpectMessage(false, QStringLiteral(u"Porzucić zmiany?"));
            QTest::keyClick(&form, Qt::Key_Escape);
            EXPECT_EQ(form.ModalResult(), mrNone);
            EXPECT_EQ(w.nb->PageIndex(), page) << "Esc never turns the page back";
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            QTest::keyClick(&form, Qt::Key_Escape);
            EXPECT_EQ(form.ModalResult(), mrCancel);
        });
        NowaKorekta(source);
        ASSERT_TRUE(seam.AllAnswered());
    }
    EXPECT_EQ(InvoicesList()->Count(), 1) << "no correction made";
    EXPECT_EQ(Opcje().NumerFaKor.Numer, 0);
}

TEST_F(Correction, EuroInvoiceIsCorrectedAtItsRate)
{
    TFaktura *source = Invoice("2", "100");
    source->SetCurrencyIndex(1);
    source->SetExchangeRate(Zl("4"));
    source->SetRateTable(QStringLiteral("Tabela 1/A/NBP/2007"));
    EXPECT_EQ(source->GetNetTotal(), Zl("800"));
    seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        Type(w, 0, TeNowaFakturaKorygujaca::colIlosc, QStringLiteral("1"));
        EXPECT_EQ(w.ceSumaBrutto->Value(), Zl("-488"));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
    });
    EXPECT_TRUE(ShowNowaFakturaKorygujaca(source));
    TFaktura *k = Made();
    EXPECT_EQ(k->CurrencyIndex(), 1);
    EXPECT_EQ(k->RateTable(), QStringLiteral("Tabela 1/A/NBP/2007"));
    EXPECT_EQ(k->GetNetTotalInCurrency(), Zl("-100"));
    EXPECT_EQ(k->GetNetTotal(), Zl("-400"));
    EXPECT_EQ(k->GetVatTotal(), Zl("-88"));
    EXPECT_EQ(k->GetGrossTotal(), Zl("-488"));
}

TEST_F(Correction, TheRateColumnShowsAndReadsRatesByName)
{
    const struct {
        int stored;
        const char16_t *shown, *typed;
        int read;
    } cases[] = {
        {kVatExempt, u"zw.", u"nie podl.", kVatNotSubject},
        {kVatNotSubject, u"nie podl.", u"zw.", kVatExempt},
        {kVatMargin, u"marża", u"23%", 23},
        {22, u"22", u"np", kVatNotSubject},
        {22, u"22", u"marża", 22}, // a rate of a margin invoice's line alone: not taken
    };
    for (const auto &c : cases) {
        TFaktura *source = Invoice("5", "10");
        source->Line(0)->SetVatRate(Money::FromInteger(c.stored));
        seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
            auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
            EXPECT_EQ(w.sg->item(0, TeNowaFakturaKorygujaca::colVAT)->text(), QString::fromUtf16(c.shown));
            EXPECT_EQ(w.Korekta()->Line(0)->VatRate(), Money::FromInteger(c.stored)) << "read back as it was";
            Type(w, 0, TeNowaFakturaKorygujaca::colVAT, QString::fromUtf16(c.typed));
            EXPECT_EQ(w.Korekta()->Line(0)->VatRate(), Money::FromInteger(c.read));
            form.SetModalResult(mrCancel);
        });
        EXPECT_FALSE(ShowNowaFakturaKorygujaca(source));
        EXPECT_TRUE(seam.AllAnswered());
    }
}

TEST_F(Correction, GoingBackRebuildsAndWithoutVatTheRateStaysZero)
{
    TFaktura *source = Invoice("5", "10");
    source->SetWithoutVat(true);
    seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        Type(w, 0, TeNowaFakturaKorygujaca::colIlosc, QStringLiteral("4"));
        Type(w, 0, TeNowaFakturaKorygujaca::colVAT, QStringLiteral("22"));
        EXPECT_EQ(w.Korekta()->Line(0)->VatRate(), Money());
        EXPECT_EQ(w.ceSumaBrutto->Value(), Zl("-10"));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton1"));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        EXPECT_EQ(w.sg->item(0, TeNowaFakturaKorygujaca::colIlosc)->text(), QStringLiteral("5"));
        EXPECT_EQ(w.ceSumaBrutto->Value(), Money());
        // Without lines the last page refuses and nothing is stored.
        w.sg->setRowCount(0);
        w.Korekta()->Pozycje().FreeItems();
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        seam.ExpectMessage(true, QStringLiteral(u"Dokument sprzedaży musi zawierać przynajmniej jedną pozycję!"));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        EXPECT_EQ(InvoicesList()->Count(), 1);
        PressButton(form, QStringLiteral("vqxDalejWsteczButton1"));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton1"));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton1"));
    });
    EXPECT_FALSE(ShowNowaFakturaKorygujaca(source));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(InvoicesList()->Count(), 1);
    EXPECT_EQ(Opcje().NumerFaKor.Numer, 0);
    EXPECT_EQ(printed, 0);
}

// A correction falls due by the corrected invoice's payment term counted from
// its own issue date, which the calendar may move; a due date before the
// issue is refused and nothing is stored.
TEST_F(Correction, TheDueDateRunsFromTheCorrectionsOwnIssue)
{
    TFaktura *source = Invoice("5", "10"); // issued on 1 June 2007
    source->SetDueDate(EncodeDate(2007, 6, 15));
    seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
        EXPECT_EQ(w.eTerminPlatnosci->Date(), EncodeDate(2007, 6, 28)) << "today, 14 June, and 14 days";
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        Type(w, 0, TeNowaFakturaKorygujaca::colIlosc, QStringLiteral("3"));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        w.deDataWystawienia->Calendar()->setSelectedDate(QDate(2007, 6, 20));
        EXPECT_EQ(w.eTerminPlatnosci->Date(), EncodeDate(2007, 7, 4));
        w.eTerminPlatnosci->SetDate(EncodeDate(2007, 6, 15));
        seam.ExpectMessage(true, QStringLiteral(u"Termin płatności korekty nie może być wcześniejszy niż data jej "
                                                u"wystawienia (20 czerwca 2007)."));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(InvoicesList()->Count(), 1);
        w.eTerminPlatnosci->SetDate(EncodeDate(2007, 7, 4));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
    });
    NowaKorekta(source);
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(InvoicesList()->Count(), 2);
    EXPECT_EQ(Made()->IssueDate(), EncodeDate(2007, 6, 20));
    EXPECT_EQ(Made()->DueDate(), EncodeDate(2007, 7, 4));
}

// A margin invoice is corrected in the margin scheme: the correction's VAT is
// the change of the line's margin (1 220,00 over a purchase of 1 000,00 down
// to 900,00: from 220,00 to nothing), not of its price. A line at "marża"
// (as a margin invoice's goods are kept) passes the lines' check and the
// finish as the sums read it, and keeps its rate.
TEST_F(Correction, AMarginInvoiceIsCorrectedOnItsMargin)
{
    const struct {
        int rate;
        const char16_t *shown;
    } cases[] = {{22, u"22"}, {kVatMargin, u"marża"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate);
        InvoicesList()->Clear();
        auto *source = new TFaVATmarza;
        source->SetVatInvoice(true);
        source->SetGrossPrices(true);
        source->SetNumber(QStringLiteral("FM/1/2007"));
        source->SetIssueDate(EncodeDate(2007, 6, 1));
        source->DaneKontrahenta.Edit().Firma = QStringLiteral("Nabywca");
        AddLine(*source, "1", "1220", c.rate, QStringLiteral("Samochód"))->SetPurchasePrice(Zl("1000"));
        InvoicesList()->Add(source);
        seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
            auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
            EXPECT_EQ(w.sg->item(0, TeNowaFakturaKorygujaca::colVAT)->text(), QString::fromUtf16(c.shown));
            Type(w, 0, TeNowaFakturaKorygujaca::colCena, QStringLiteral("900"));
            EXPECT_EQ(w.ceSumaVAT->Value(), Zl("-39,67"));
            EXPECT_EQ(w.ceSumaBrutto->Value(), Zl("-320"));
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        });
        NowaKorekta(source);
        ASSERT_TRUE(seam.AllAnswered());
        ASSERT_EQ(InvoicesList()->Count(), 2);
        TFaktura *k = Made();
        ASSERT_NE(k, source);
        EXPECT_TRUE(k->IsFaVATmarza());
        EXPECT_EQ(k->GetKindName(), QStringLiteral(u"Faktura VAT marża korekta"));
        EXPECT_EQ(k->GetVatTotal(), Zl("-39,67"));
        EXPECT_EQ(k->Line(0)->VatRate(), Money::FromInteger(c.rate));
    }
}

// A seam whose answer to the stock question fails, as a stock operation that
// breaks half-way would.
class TFailingStockSeam : public TScriptedDialogSeam {
public:
    bool MessageDialog(const QString &text) override
    {
        if (text.startsWith(QStringLiteral(u"Czy przywrócić stany magazynowe?")))
            RaiseError(QStringLiteral(u"Baza towarów nie jest dostępna."));
        return TScriptedDialogSeam::MessageDialog(text);
    }
};

TEST_F(Correction, AFailureAfterTheAddClosesWithOneCorrection)
{
    TFaktura *source = Invoice("5", "10");
    source->TakeStockOff();
    Opcje().PytajoMagazyn = true;
    TFailingStockSeam failing;
    bool closedByOk = false;
    failing.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        Type(w, 0, TeNowaFakturaKorygujaca::colIlosc, QStringLiteral("3"));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        failing.ExpectMessage(true, QStringLiteral(u"Baza towarów nie jest dostępna."));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        closedByOk = form.ModalResult() == mrOk;
    });
    EXPECT_TRUE(ShowNowaFakturaKorygujaca(source));
    EXPECT_TRUE(failing.AllAnswered());
    EXPECT_TRUE(closedByOk);
    EXPECT_EQ(InvoicesList()->Count(), 2);
    EXPECT_EQ(Made()->Number(), QStringLiteral("FV-Kor/1/2007"));
    EXPECT_EQ(Opcje().NumerFaKor.Numer, 1);
}

TEST_F(Correction, WithoutASourceTheUserPicksAVatInvoice)
{
    Invoice("1", "10");
    auto *bill = new TFaktura;
    bill->SetWithoutVat(true);
    bill->SetNumber(QStringLiteral("RK/1/2007"));
    AddLine(*bill, "1", "5", -2);
    InvoicesList()->Add(bill);
    // The bill is newer, yet the first (only) entry offered is the invoice.
    seam.ExpectPick(0, QStringLiteral(u"Wybierz fakturę"));
    seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
        ASSERT_NE(w.Source(), nullptr);
        EXPECT_EQ(w.Source()->Number(), QStringLiteral("Faktura/1/2007"));
        PressButton(form, QStringLiteral("vqxDalejWsteczButton1"));
    });
    EXPECT_FALSE(ShowNowaFakturaKorygujaca(nullptr));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(InvoicesList()->Count(), 2);
}

} // namespace
