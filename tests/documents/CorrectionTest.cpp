// The correcting-invoice wizard: the road from an invoice to a stored
// correction with its stock and payment, a currency invoice, rebuilding on
// the way back, and one correction even when a step after the add fails.
#include "documents/WizardTestSupport.h"
#include "data/DataCommit.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "data/SmallRows.h"
#include "documents/DocumentCommands.h"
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

#include <functional>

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
    // FM/9/2007 or FV/9/2007: two chests of drawers at 610,00 (a margin
    // invoice's gross over a purchase of 500,00), in the invoices list.
    static TFaktura *Chests(bool margin, bool gross)
    {
        TFaktura *d = margin ? new TFaVATmarza : new TFaktura;
        d->SetVatInvoice(true);
        d->SetGrossPrices(gross);
        d->SetNumber(margin ? QStringLiteral("FM/9/2007") : QStringLiteral("FV/9/2007"));
        d->SetIssueDate(EncodeDate(2007, 6, 1));
        d->SetSaleDate(EncodeDate(2007, 6, 1));
        d->DaneKontrahenta.Edit().Firma = QStringLiteral("Nabywca");
        AddLine(*d, "2", margin || !gross ? "610" : "744,20", margin ? kVatMargin : 22, QStringLiteral("Komoda"))
            ->SetPurchasePrice(Zl("500"));
        InvoicesList()->Add(d);
        return d;
    }
    // A correction of the source through the wizard: its first page names
    // the earlier corrections (none: no text), its line shows shown and gets
    // typed; the correction made.
    TFaktura *Issue(TCustomFaktura *source, const QStringList &earlier, const char *shown, const char *typed)
    {
        const qsizetype before = InvoicesList()->Count();
        seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
            auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
            const QString named = w.lbKorekty->Caption();
            EXPECT_EQ(w.lbKorekty->isHidden(), earlier.isEmpty()) << named.toStdString();
            for (const QString &number : earlier)
                EXPECT_TRUE(named.contains(QStringLiteral("<b>") + number + QStringLiteral("</b>")))
                    << named.toStdString();
            EXPECT_EQ(named.count(QStringLiteral("<b>")), earlier.size()) << named.toStdString();
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
            EXPECT_EQ(w.sg->item(0, TeNowaFakturaKorygujaca::colIlosc)->text(), QString::fromLatin1(shown));
            Type(w, 0, TeNowaFakturaKorygujaca::colIlosc, QString::fromLatin1(typed));
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
        });
        NowaKorekta(source);
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_EQ(InvoicesList()->Count(), before + 1);
        return Made();
    }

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
            // The second starts from the 3 the first left, and takes 2 more.
            EXPECT_EQ(w.sg->item(0, TeNowaFakturaKorygujaca::colIlosc)->text(),
                      settled ? QStringLiteral("3") : QStringLiteral("5"));
            Type(w, 0, TeNowaFakturaKorygujaca::colIlosc, settled ? QStringLiteral("1") : QStringLiteral("3"));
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
    // Each correction gave back the 2 it took from the invoice.
    EXPECT_EQ(goods->Quantity(), afterInvoice + Zl("4"));
    EXPECT_EQ(LogLines(), logBefore + 2);
}

// A line's quantity typed after the correction: the value the rule reads,
// shown in the cell as taken, or refused naming the row, the column and the
// text before anything is issued (never the quantity it had before); a
// quantity below nothing is refused naming the row.
TEST_F(Correction, ATypedQuantityIsTakenAsShownOrRefusedByName)
{
    TFaktura *source = Invoice("5", "10");
    for (const TTypedNumber &row : TypedNumbers()) {
        const TTypedNumber n = row.On(TTypedRoad::Cell);
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        const bool refused = !n.Value || TypedNumberValue(n) < Money();
        const qsizetype before = InvoicesList()->Count();
        seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
            auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
            Type(w, 0, TeNowaFakturaKorygujaca::colIlosc, text);
            if (refused) {
                seam.ExpectMessage(true, QStringLiteral(u"Wiersz 1 („Krzesło”): ") +
                                             (n.Value ? QStringLiteral(u"ilość po korekcie nie może być mniejsza od zera")
                                                      : TypedNumberRefusalPart(n, QStringLiteral(u"Ilość"))));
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
        if (refused) {
            EXPECT_EQ(InvoicesList()->Count(), before) << "nothing issued";
            continue;
        }
        ASSERT_EQ(InvoicesList()->Count(), before + 1);
        EXPECT_EQ(Made()->Line(0)->Quantity(), TypedNumberValue(n));
        EXPECT_EQ(Made()->GetNetTotal(), MoneyProduct(TypedNumberValue(n) - Zl("5"), Zl("10"), kStepGrosz));
        // Deleted, so the next one starts from the invoice's 5 again.
        RetireObject(InvoicesList()->Remove(Made()));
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
        if (text.startsWith(QStringLiteral(u"Czy zdjąć stany magazynowe?")))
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

// Two chests sold, one given back by each of two corrections: the second
// starts from the one the first left, so the invoice with its corrections
// ends at nothing and the stock has both back. Margin and plain, prices
// gross and net, and in euro at the invoice's rate.
TEST_F(Correction, TwoCorrectionsOfOneInvoiceGiveBackWhatWasSoldOnce)
{
    const struct {
        const char *name;
        bool margin, gross, euro;
        const char *net, *vat, *grossTotal; // of each correction, in złoty
    } cases[] = {
        {"margin gross", true, true, false, "-590,17", "-19,83", "-610"},
        {"margin net", true, false, false, "-590,17", "-19,83", "-610"},
        {"plain net", false, false, false, "-610", "-134,20", "-744,20"},
        {"plain gross", false, true, false, "-610", "-134,20", "-744,20"},
        {"plain net in euro", false, false, true, "-2440", "-536,80", "-2976,80"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InvoicesList()->Clear();
        TFaktura *source = Chests(c.margin, c.gross);
        if (c.euro) {
            source->SetCurrencyIndex(1);
            source->SetExchangeRate(Zl("4"));
            source->SetRateTable(QStringLiteral("Tabela 1/A/NBP/2007"));
        }
        source->TakeStockOff();
        TTowaryItem *goods = source->Line(0)->GetPowiazanyTowar();
        ASSERT_NE(goods, nullptr);
        const Money afterInvoice = goods->Quantity();

        TFaktura *first = Issue(source, {}, "2", "1");
        TFaktura *second = Issue(source, {first->Number()}, "1", "0");
        EXPECT_EQ(first->GetNetTotal(), Zl(c.net));
        EXPECT_EQ(first->GetVatTotal(), Zl(c.vat));
        // The second's net and VAT may differ by the grosz of the margin's
        // rounding; the sums below take it back.
        EXPECT_EQ(first->GetGrossTotal(), Zl(c.grossTotal));
        EXPECT_EQ(second->GetGrossTotal(), Zl(c.grossTotal));
        // The second states the figures the first left as its "before".
        EXPECT_EQ(second->Line(0)->QuantityBefore(), Zl("1"));
        EXPECT_EQ(second->GetGrossTotalBefore(), -Zl(c.grossTotal));
        EXPECT_EQ(source->GetGrossTotal() + first->GetGrossTotal() + second->GetGrossTotal(), Money());
        EXPECT_EQ(source->GetVatTotal() + first->GetVatTotal() + second->GetVatTotal(), Money());
        EXPECT_EQ(source->GetNetTotal() + first->GetNetTotal() + second->GetNetTotal(), Money());
        EXPECT_EQ(goods->Quantity(), afterInvoice + Zl("2"));
        EXPECT_TRUE(source->StockSettled()) << "the invoice's own stock stays booked";
        // A third starts from nothing left and names both.
        seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
            auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
            EXPECT_TRUE(w.lbKorekty->Caption().contains(first->Number()));
            EXPECT_TRUE(w.lbKorekty->Caption().contains(second->Number()));
            PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
            EXPECT_EQ(w.sg->item(0, TeNowaFakturaKorygujaca::colIlosc)->text(), QStringLiteral("0"));
            EXPECT_EQ(w.ceSumaBrutto->Value(), Money());
            form.SetModalResult(mrCancel);
        });
        EXPECT_FALSE(ShowNowaFakturaKorygujaca(source));
        EXPECT_TRUE(seam.AllAnswered());
    }
}

// Deleting a correction gives back the stock it moved, no more, and the next
// correction starts from those still present. A correction stored before
// (which put the invoice's stock back and took its own quantities off) still
// counts as the stock booked.
TEST_F(Correction, ADeletedCorrectionLeavesTheOthersToStartFrom)
{
    TFaktura *source = Chests(false, false);
    source->TakeStockOff();
    TTowaryItem *goods = source->Line(0)->GetPowiazanyTowar();
    ASSERT_NE(goods, nullptr);
    const Money afterInvoice = goods->Quantity();
    TFaktura *first = Issue(source, {}, "2", "1");
    const QString firstNumber = first->Number();
    TFaktura *second = Issue(source, {firstNumber}, "1", "0");
    ASSERT_EQ(goods->Quantity(), afterInvoice + Zl("2"));

    seam.ExpectMessage(true, QStringLiteral("Usunąć?")).ExpectMessage(true, QStringLiteral("Stany magazynowe"));
    ASSERT_TRUE(DeleteDocumentAsked(InvoicesList(), second, QStringLiteral("Usunąć?")));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(goods->Quantity(), afterInvoice + Zl("1"));
    second = Issue(source, {firstNumber}, "1", "0");
    EXPECT_EQ(second->GetGrossTotal(), Zl("-744,20"));

    // The first deleted: the second's change is all that is left.
    seam.ExpectMessage(true, QStringLiteral("Usunąć?")).ExpectMessage(true, QStringLiteral("Stany magazynowe"));
    ASSERT_TRUE(DeleteDocumentAsked(InvoicesList(), first, QStringLiteral("Usunąć?")));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(goods->Quantity(), afterInvoice + Zl("1"));
    TFaktura *third = Issue(source, {second->Number()}, "1", "0");
    EXPECT_EQ(goods->Quantity(), afterInvoice + Zl("2"));
    EXPECT_EQ(source->GetGrossTotal() + second->GetGrossTotal() + third->GetGrossTotal(), Money());

    // As stored before: the invoice's stock put back, its correction's taken.
    InvoicesList()->Clear();
    source = Chests(false, false);
    source->SetNumber(QStringLiteral("FV/10/2007"));
    source->Line(0)->SetCode(goods->Code());
    auto *old = new TFaktura;
    old->SetCorrection(true);
    old->SetVatInvoice(true);
    old->SetNumber(QStringLiteral("FV-Kor/7/2007"));
    old->SetFollowUpDocument(source->Number());
    old->SetCorrectedIssueDate(source->IssueDate());
    AddLine(*old, "1", "610", 22, QStringLiteral("Komoda"))->SetQuantityBefore(Zl("2"));
    old->Line(0)->SetPriceBefore(Zl("610"));
    old->Line(0)->SetVatRateBefore(Zl("22"));
    old->SetStockSettled(true);
    InvoicesList()->Add(old);
    const Money before = goods->Quantity();
    Issue(source, {QStringLiteral("FV-Kor/7/2007")}, "1", "0");
    EXPECT_EQ(goods->Quantity(), before + Zl("1"));
}

// The lines before a correction add up every correction still issued for the
// invoice, from the archive and the list: a price change, a line added, a
// rate and the document discount; one stored from the invoice itself (not
// from the correction before it) adds its own change too, as the books do.
// Corrections of another invoice, or of another issue of its number, stay out.
TEST_F(Correction, TheLinesBeforeAddUpTheCorrectionsIssued)
{
    TFaktura *source = Chests(false, false);
    AddLine(*source, "1", "100", 22, QStringLiteral("Lampa"));
    source->Line(1)->SetCode(QStringLiteral("LAMPA"));
    int made = 0;
    const auto correction = [&](tVqxList *list, TDateTime issued, const QString &of, TDateTime ofIssued) {
        auto *k = new TFaktura;
        k->SetCorrection(true);
        k->SetVatInvoice(true);
        k->SetNumber(QStringLiteral("FV-Kor/%1/2007").arg(++made));
        k->SetIssueDate(issued);
        k->SetFollowUpDocument(of);
        k->SetCorrectedIssueDate(ofIssued);
        list->Add(k);
        return k;
    };
    // line: name, quantity before and after, price before and after, rate before and after.
    const auto line = [](TFaktura &k, const QString &name, const char *q0, const char *q1, const char *p0,
                         const char *p1, int r0, int r1) {
        TTowaryItem *l = AddLine(k, q1, p1, r1, name);
        l->SetQuantityBefore(Zl(q0));
        l->SetPriceBefore(Zl(p0));
        l->SetVatRateBefore(Money::FromInteger(r0));
    };
    const TDateTime june1 = EncodeDate(2007, 6, 1);
    // Archived, the oldest: chests 610 → 500, transport added, discount 0 → 5.
    TFaktura *k1 = correction(InvoiceArchiveList(), EncodeDate(2007, 6, 5), source->Number(), june1);
    line(*k1, QStringLiteral("Komoda"), "2", "2", "610", "500", 22, 22);
    line(*k1, QStringLiteral("Lampa"), "1", "1", "100", "100", 22, 22);
    line(*k1, QStringLiteral("Transport"), "0", "1", "0", "50", 22, 22);
    k1->SetDiscount(Zl("5"));
    // From the first: a chest back, the lamp at 7 %.
    TFaktura *k2 = correction(InvoicesList(), EncodeDate(2007, 6, 10), source->Number(), june1);
    line(*k2, QStringLiteral("Komoda"), "2", "1", "500", "500", 22, 22);
    line(*k2, QStringLiteral("Lampa"), "1", "1", "100", "100", 22, 7);
    line(*k2, QStringLiteral("Transport"), "1", "1", "50", "50", 22, 22);
    k2->SetDiscountBefore(Zl("5"));
    k2->SetDiscount(Zl("5"));
    // Not of this invoice: another number, the number's issue of another year.
    line(*correction(InvoicesList(), june1, QStringLiteral("FV/99/2007"), june1), QStringLiteral("Komoda"), "2",
         "0", "610", "610", 22, 22);
    line(*correction(InvoicesList(), june1, source->Number(), EncodeDate(2006, 6, 1)), QStringLiteral("Komoda"),
         "2", "0", "610", "610", 22, 22);

    struct TLine {
        const char *name, *quantity, *price;
        int rate;
    };
    const auto check = [&](const QStringList &numbers, const std::vector<TLine> &expected, const char *discount) {
        TFaktura k;
        k.SetCorrection(true);
        EXPECT_EQ(StartFromCorrected(*source, EarlierCorrections(*source), k), numbers);
        ASSERT_EQ(k.LineCount(), qsizetype(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            const TTowaryItem &l = *k.Line(qsizetype(i));
            SCOPED_TRACE(l.Name().toStdString());
            EXPECT_EQ(l.Name(), QString::fromLatin1(expected[i].name));
            EXPECT_EQ(l.QuantityBefore(), Zl(expected[i].quantity));
            EXPECT_EQ(l.PriceBefore(), Zl(expected[i].price));
            EXPECT_EQ(l.VatRateBefore(), Money::FromInteger(expected[i].rate));
            EXPECT_EQ(l.Quantity(), l.QuantityBefore()) << "after as before until typed";
            EXPECT_EQ(l.Price(), l.PriceBefore());
            EXPECT_EQ(l.VatRate(), l.VatRateBefore());
        }
        EXPECT_EQ(k.DiscountBefore(), Zl(discount));
        EXPECT_EQ(k.GetGrossTotal(), Money()) << "nothing changed yet";
    };
    check({QStringLiteral("FV-Kor/1/2007"), QStringLiteral("FV-Kor/2/2007")},
          {{"Komoda", "1", "500", 22}, {"Lampa", "1", "100", 7}, {"Transport", "1", "50", 22}}, "5");

    // Made from the invoice itself, as before: one more chest back.
    line(*correction(InvoicesList(), EncodeDate(2007, 6, 12), source->Number(), 0), QStringLiteral("Komoda"), "2",
         "1", "610", "610", 22, 22);
    check({QStringLiteral("FV-Kor/1/2007"), QStringLiteral("FV-Kor/2/2007"), QStringLiteral("FV-Kor/5/2007")},
          {{"Komoda", "0", "500", 22}, {"Lampa", "1", "100", 7}, {"Transport", "1", "50", 22}}, "5");

    // The archived one deleted: its price, transport and discount are gone.
    RetireObject(InvoiceArchiveList()->Remove(k1));
    check({QStringLiteral("FV-Kor/2/2007"), QStringLiteral("FV-Kor/5/2007")},
          {{"Komoda", "0", "610", 22}, {"Lampa", "1", "100", 7}}, "0");
}

// A correction's stock road moves each line by its change: a chest back
// from the two sold, and the lamp it left as it was neither moves nor gets
// a goods record; put back (as deleting it does) it takes the chest again.
TEST_F(Correction, ACorrectionMovesTheStockByItsChange)
{
    TFaktura *source = Chests(false, false);
    source->TakeStockOff();
    TTowaryItem *goods = source->Line(0)->GetPowiazanyTowar();
    ASSERT_NE(goods, nullptr);
    const Money afterInvoice = goods->Quantity();
    const qsizetype records = WarehouseList(1)->Count();
    const int logBefore = LogLines();
    auto *k = new TFaktura;
    k->SetCorrection(true);
    k->SetNumber(QStringLiteral("FV-Kor/1/2007"));
    TTowaryItem *chest = AddLine(*k, "1", "610", 22, QStringLiteral("Komoda"));
    chest->SetCode(goods->Code());
    chest->SetQuantityBefore(Zl("2"));
    AddLine(*k, "1", "80", 22, QStringLiteral("Lampa"))->SetQuantityBefore(Zl("1"));
    InvoicesList()->Add(k);
    k->TakeStockOff();
    EXPECT_EQ(goods->Quantity(), afterInvoice + Zl("1"));
    EXPECT_EQ(WarehouseList(1)->Count(), records) << "no record for the lamp";
    EXPECT_EQ(LogLines(), logBefore + 1);
    EXPECT_TRUE(k->StockSettled());
    k->RestoreStock();
    EXPECT_EQ(goods->Quantity(), afterInvoice);
    EXPECT_EQ(LogLines(), logBefore + 2);
}

// A correction belongs to the invoice it was made from, by the invoice's
// key: the next one starts from it after the invoice is redated or
// renumbered, also as read again from the files. One stored without the key
// is found by the number and issue date it names, as before.
TEST_F(Correction, ACorrectionStaysWithTheInvoiceItWasMadeFrom)
{
    const struct {
        const char *name;
        std::function<void(TFaktura &)> change;
        bool readAgain;
    } roads[] = {
        {"redated", [](TFaktura &d) { d.SetIssueDate(EncodeDate(2007, 6, 2)); }, false},
        {"renumbered", [](TFaktura &d) { d.SetNumber(QStringLiteral("FV/9A/2007")); }, false},
        {"redated, read again", [](TFaktura &d) { d.SetIssueDate(EncodeDate(2007, 6, 2)); }, true},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        InvoicesList()->Clear();
        TFaktura *source = Chests(false, false);
        TFaktura *first = Issue(source, {}, "2", "1");
        EXPECT_NE(first->CorrectedKey(), 0);
        EXPECT_EQ(first->CorrectedKey(), source->RegisterKey());
        road.change(*source);
        source->Changed();
        if (road.readAgain) {
            ASSERT_TRUE(CommitChangedData());
            FreeDocumentLists();
            StartDocumentLists();
            ASSERT_EQ(InvoicesList()->Count(), 2);
            source = dynamic_cast<TFaktura *>(InvoicesList()->GetItem(0));
            first = dynamic_cast<TFaktura *>(InvoicesList()->GetItem(1));
            ASSERT_TRUE(source && first);
        }
        TFaktura *second = Issue(source, {first->Number()}, "1", "0");
        EXPECT_EQ(second->GetGrossTotal(), Zl("-744,20"));
        EXPECT_EQ(source->GetGrossTotal() + first->GetGrossTotal() + second->GetGrossTotal(), Money());
    }

    // Stored without the key: its number and issue date are the invoice's.
    InvoicesList()->Clear();
    TFaktura *source = Chests(false, false);
    auto *old = new TFaktura;
    old->SetCorrection(true);
    old->SetVatInvoice(true);
    old->SetNumber(QStringLiteral("FV-Kor/99/2007"));
    old->SetFollowUpDocument(source->Number());
    old->SetCorrectedIssueDate(source->IssueDate());
    TTowaryItem *line = AddLine(*old, "1", "610", 22, QStringLiteral("Komoda"));
    line->SetQuantityBefore(Zl("2"));
    line->SetPriceBefore(Zl("610"));
    line->SetVatRateBefore(Zl("22"));
    InvoicesList()->Add(old);
    ASSERT_EQ(old->CorrectedKey(), 0);
    TFaktura *second = Issue(source, {old->Number()}, "1", "0");
    EXPECT_EQ(second->GetGrossTotal(), Zl("-744,20"));
}

// Two invoices under one number and date (a number typed by hand) to two
// buyers: each one's corrections are its own.
TEST_F(Correction, TwoInvoicesOfOneNumberKeepTheirCorrectionsApart)
{
    TFaktura *a = Chests(false, false);
    a->DaneKontrahenta.Edit().Firma = QStringLiteral("Nabywca A");
    auto *b = new TFaktura;
    b->SetVatInvoice(true);
    b->SetNumber(a->Number());
    b->SetIssueDate(a->IssueDate());
    b->SetSaleDate(a->SaleDate());
    b->DaneKontrahenta.Edit().Firma = QStringLiteral("Nabywca B");
    AddLine(*b, "3", "500", 22, QStringLiteral("Komoda"));
    InvoicesList()->Add(b);
    ASSERT_NE(a->RegisterKey(), b->RegisterKey());

    TFaktura *ofA = Issue(a, {}, "2", "1");
    TFaktura *ofB = Issue(b, {}, "3", "2");
    EXPECT_EQ(ofB->GetGrossTotal(), Zl("-610"));
    EXPECT_EQ(Issue(a, {ofA->Number()}, "1", "0")->GetGrossTotal(), Zl("-744,20"));
    EXPECT_EQ(Issue(b, {ofB->Number()}, "2", "0")->GetGrossTotal(), Zl("-1220"));
}

// An invoice with corrections is not deleted: they would be left correcting
// nothing, and its own lines would give back the stock on top of what they
// gave. The refusal names them before anything is asked; deleted first,
// each gives back its change, then the invoice its own.
TEST_F(Correction, AnInvoiceIsDeletedOnlyAfterItsCorrections)
{
    TFaktura *source = Chests(false, false);
    source->TakeStockOff();
    TTowaryItem *goods = source->Line(0)->GetPowiazanyTowar();
    ASSERT_NE(goods, nullptr);
    const Money sold = goods->Quantity();
    const auto refused = [&](const QString &numbers, const char *back) {
        SCOPED_TRACE(numbers.toStdString());
        EXPECT_EQ(ErrorTextOf([&] { DeleteInvoiceCommand(source); }),
                  QStringLiteral(u"Nie możesz usunąć faktury z korektami!\r\nUsuń najpierw korekty: ") + numbers +
                      QStringLiteral("."));
        EXPECT_TRUE(seam.AllAnswered()) << seam.Messages().join(QStringLiteral(" | ")).toStdString();
        EXPECT_GE(InvoicesList()->IndexOf(source), 0);
        EXPECT_TRUE(source->StockSettled());
        EXPECT_EQ(goods->Quantity(), sold + Zl(back));
    };
    TFaktura *first = Issue(source, {}, "2", "1");
    refused(QStringLiteral("FV-Kor/1/2007"), "1");
    TFaktura *second = Issue(source, {first->Number()}, "1", "0");
    refused(QStringLiteral("FV-Kor/1/2007, FV-Kor/2/2007"), "2");

    const auto deleted = [&](TFaktura *document, const char *back) {
        seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?"))
            .ExpectMessage(true, QStringLiteral("Stany magazynowe"));
        ASSERT_TRUE(DeleteInvoiceCommand(document));
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_LT(InvoicesList()->IndexOf(document), 0);
        EXPECT_EQ(goods->Quantity(), sold + Zl(back));
    };
    deleted(second, "1");
    refused(QStringLiteral("FV-Kor/1/2007"), "1");
    deleted(first, "0");
    deleted(source, "2");
    EXPECT_EQ(InvoicesList()->Count(), 0);
}

} // namespace
