// The document editor, the line editor and the payments dialog.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "documents/DocumentTestSupport.h"

#include "core/Cp1250.h"
#include "core/Currencies.h"
#include "core/ExchangeRates.h"
#include "data/PartyRecord.h"
#include "data/SmallRows.h"
#include "documents/EdycjaFaktury.h"
#include "shell/GridService.h"
#include "documents/ZaplataZaFakture.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/VqxPanel.h"
#include "ui/VqxGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class Editors : public DocumentTest {
protected:
    Editors() { StartDocumentLists(); }
    ~Editors() override { FinishExchangeRates(); }

    TFaktura *Invoice(const char *price)
    {
        auto *d = new TFaktura;
        d->SetBool(0, true);
        d->SetStr(0, QStringLiteral("Faktura/7/2007"));
        d->SetDate(0, Today());
        AddLine(*d, "1", price, 22, QStringLiteral("Alfa"));
        InvoicesList()->Add(d);
        return d;
    }
    static void AddPayment(TCustomFaktura &d, const char *amount)
    {
        d.Wplaty().AddRaw(NewWplata(QStringLiteral("zaliczka"), Zl(amount), Today(), true, false, false).release());
        d.SetExtFlag(3, 1);
    }
    TScriptedDialogSeam seam;
};

TEST_F(Editors, CurrencyIsKeptOrClearedOnOk)
{
    const int eur = 22;
    TFaktura *d = Invoice("10");
    d->SetInt(1, eur);
    d->SetCurr(6, Zl("3,9"));
    d->SetStr(5, QStringLiteral("7/A/NBP/2007"));
    seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bOK")); });
    EXPECT_TRUE(EdytujFakture(d));
    EXPECT_EQ(d->GetInt(1), eur);
    EXPECT_EQ(d->GetCurr(6), Zl("3,9"));
    EXPECT_EQ(d->GetStr(5), QStringLiteral("7/A/NBP/2007"));

    seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [](TVqxForm &form) {
        auto &e = static_cast<TeEdycjaFaktury &>(form);
        e.cbFakturaWalutowa->setChecked(false);
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(EdytujFakture(d));
    EXPECT_EQ(d->GetInt(1), 0);
    EXPECT_EQ(d->GetCurr(6), Money());
    EXPECT_EQ(d->GetStr(5), QString());
}

TEST_F(Editors, PayerSalespersonAdvanceAndBookingAreWrittenBack)
{
    TFaktura *d = Invoice("10");
    TDane payer;
    payer.Firma = QStringLiteral(u"Płatnik sp. z o.o.");
    payer.NIP = QStringLiteral("1234567890");
    d->SetStr(6, DaneToTextRow(payer));
    d->SetStr(9, QStringLiteral("Jan"));
    {
        TeEdycjaFaktury editor(d);
        EXPECT_TRUE(editor.cbInnyPlatnik->isChecked());
        EXPECT_TRUE(editor.pZakupowa->isHidden()) << "only for a purchase invoice";
        EXPECT_FALSE(editor.pKsiegowanie->isHidden());
        EXPECT_EQ(editor.eHandlowiec->currentText(), QStringLiteral("Jan"));
        editor.eHandlowiec->setCurrentText(QStringLiteral("Anna"));
        editor.cbFaZaliczkowa->setChecked(true);
        editor.eInnaDataKsiegowaniaDoVAT->SetDate(Today() + 5);
        editor.bOKClick();
    }
    TDane kept;
    DaneFromTextRow(d->GetStr(6), kept);
    EXPECT_EQ(kept.Firma, payer.Firma) << "the payer kept";
    EXPECT_EQ(kept.NIP, payer.NIP);
    EXPECT_EQ(d->GetStr(9), QStringLiteral("Anna"));
    EXPECT_EQ(d->GetExtFlag(5), 1);
    EXPECT_EQ(d->GetExtFlag(6), 0);
    EXPECT_EQ(d->GetDate(10), Today() + 5);
    EXPECT_EQ(d->GetDate(8), TDateTime());
    {
        TeEdycjaFaktury editor(d);
        editor.cbInnyPlatnik->setChecked(false);
        editor.bOKClick();
    }
    EXPECT_EQ(d->GetStr(6), QString()) << "no other payer";

    TFakturaZakupowa purchase;
    AddLine(purchase, "1", "10", 22, QStringLiteral("Alfa"));
    purchase.SetInt(3, 1);
    TeEdycjaFaktury editor(&purchase);
    EXPECT_FALSE(editor.pZakupowa->isHidden());
    EXPECT_TRUE(editor.rbKsiegujBrutto->isChecked());
    editor.rbKsiegujNetto->setChecked(true);
    editor.bOKClick();
    EXPECT_EQ(purchase.GetInt(3), 3);
}

TEST_F(Editors, LineCommandsKeepTheStockInStep)
{
    TFaktura *d = Invoice("10");
    d->TakeStockOff();
    ASSERT_TRUE(d->GetBool(3));
    const auto logLines = [] {
        return DecodeCp1250(TTempProgramFolder::ReadFile(StockLogFile())).split(QStringLiteral("\r\n"),
                                                                                 Qt::SkipEmptyParts);
    };
    const qsizetype before = logLines().size();
    TeEdycjaFaktury editor(d);
    seam.ExpectForm(QStringLiteral("TeEdycjaPozycjiFaktury"), [](TVqxForm &form) {
        auto &p = static_cast<TeEdycjaPozycjiFaktury &>(form);
        p.eTowarNazwa->setText(QStringLiteral("Beta"));
        p.eTowarEan->setText(QStringLiteral("BETA"));
        p.eTowarJm->setText(QStringLiteral("szt."));
        p.eCena->SetValue(Zl("5"));
        p.ceIlosc->SetValue(Zl("2"));
        p.eStawkaVAT->SetValue(Zl("22"));
        PressButton(form, QStringLiteral("bOK"));
    });
    editor.bDodajClick();
    ASSERT_EQ(d->LineCount(), 2);
    const QStringList log = logLines();
    // Alfa back (+1), then Alfa (-1) and Beta (-2) off again.
    ASSERT_EQ(log.size() - before, 3) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log[before].contains(QStringLiteral("\t1\t1\t")));
    EXPECT_TRUE(log[before + 1].contains(QStringLiteral("\t1\t-1\t0\t")));
    EXPECT_TRUE(log[before + 2].contains(QStringLiteral("BETA\t2\t-2\t0\t")));
    EXPECT_TRUE(d->GetBool(3));

    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć tę pozycję faktury?"));
    SelectGridObject(editor.sg, d->Line(1));
    editor.bUsunClick();
    EXPECT_EQ(d->LineCount(), 1);
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć tę pozycję faktury?"));
    SelectGridObject(editor.sg, d->Line(0));
    EXPECT_EQ(ErrorTextOf([&editor] { editor.bUsunClick(); }),
              QStringLiteral(u"Nie możesz usunąć jedynej pozycji faktury!"));
    EXPECT_EQ(d->LineCount(), 1);
}

TEST_F(Editors, PaymentsSettleWhatIsPaidAndOverpaid)
{
    for (const char *extra : {"60", "60,01"}) {
        TFaktura *d = Invoice("81,97"); // 100,00 gross at 22 %
        ASSERT_EQ(d->GetGrossTotal(), Zl("100"));
        AddPayment(*d, "40");
        seam.ExpectForm(QStringLiteral("TeZaplataZaFakture"), [this, extra](TVqxForm &form) {
            auto &z = static_cast<TeZaplataZaFakture &>(form);
            EXPECT_EQ(z.lbPozostajeDoZAplaty->text(), MoneyToText(Zl("60")));
            seam.ExpectInputBox([extra](const TInputBoxRequest &r, TInputBoxResult &res) {
                EXPECT_EQ(r.Amount[0], Zl("60").Units());
                res.Amount[0] = Zl(extra).Units();
            });
            z.bDodajZaliczkiWplatyClick();
            PressButton(form, QStringLiteral("bOK"));
        });
        EXPECT_TRUE(ShowZaplataZaFakture(d));
        EXPECT_TRUE(d->GetBool(6)) << extra;
        EXPECT_EQ(d->GetExtFlag(3), 1);
    }
    TFaktura *advance = Invoice("10");
    advance->SetExtFlag(5, 1);
    EXPECT_EQ(ErrorTextOf([advance] { ShowZaplataZaFakture(advance); }),
              QStringLiteral(u"Faktura zaliczkowa może potwierdzać tylko pojedynczą płatność!"));
}

TEST_F(Editors, AReceiptForAPaymentNamesTheCashDocumentItMade)
{
    TFaktura *d = Invoice("81,97");
    AddPayment(*d, "40");
    auto *payment = dynamic_cast<TWplata *>(d->Wplaty().RawItem(0));
    ASSERT_TRUE(payment);
    TvqxGenericItem kp; // stands for the receipt the cash wizard records
    kp.SetStr(0, QStringLiteral("KP/3/2007"));
    kp.SetDate(1, EncodeDate(2007, 6, 13));
    QList<Money> asked;
    bool recorded = false;
    Services().ShowNewKPFor.Register([&](const TDane &, const QString &, Money amount) {
        asked << amount;
        return recorded;
    });
    Services().LastKP.Register([&]() -> tVqxObject * { return recorded ? &kp : nullptr; });
    seam.ExpectForm(QStringLiteral("TeZaplataZaFakture"), [&](TVqxForm &form) {
        auto &z = static_cast<TeZaplataZaFakture &>(form);
        SelectGridObject(z.sg, payment);
        // Cancelled in the wizard: the payment stays as it was.
        z.bDrukujKPClick();
        EXPECT_FALSE(payment->GetBool(4));
        recorded = true;
        z.bDrukujKPClick();
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(ShowZaplataZaFakture(d));
    EXPECT_EQ(asked, (QList<Money>{Zl("40"), Zl("40")}));
    EXPECT_TRUE(payment->GetBool(4));
    EXPECT_EQ(payment->GetStr(2), QStringLiteral("KP/3/2007"));
    EXPECT_EQ(payment->GetDate(1), EncodeDate(2007, 6, 13));
}

// Lines typed in the line editor: the document's existing lines, then the
// typed line; the message expected, or none.
TEST_F(Editors, TheLineEditorRefusesAmountsBeyondTheRange)
{
    const struct {
        const char *What;
        std::vector<std::pair<const char *, const char *>> Existing; // quantity, price at 0 %
        const char *Quantity, *Price;
        int Rate;
        const char *Error; // empty: accepted
    } cases[] = {
        {"999 999 999,99 x 1 000 000 at 22 %", {}, "1000000", "999999999,99", 22, "Wartość pozycji „Beta”"},
        {"a second line of 500 000 000 000 000 at 0 %", {{"1000000000", "500000"}}, "1000000000", "500000", 0,
         "Suma dokumentu przekracza zakres kwot programu"},
        {"800 000 000 000 000 at 22 %", {}, "1000000000", "800000", 22, "Wartość pozycji „Beta”"},
        {"2 147 483 647 x 2 147 483 647", {}, "2147483647", "2147483647", 22, "Wartość pozycji „Beta”"},
        {"a quantity beyond what a line can count", {}, "2147483648", "1", 22, "Ilość w pozycji „Beta”"},
        {"999 999 999,99 x 1000 at 22 %", {}, "1000", "999999999,99", 22, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TFaktura doc;
        for (const auto &[quantity, price] : c.Existing)
            AddLine(doc, quantity, price, 0, QStringLiteral("Alfa"));
        TTowaryItem line(&doc);
        TeEdycjaPozycjiFaktury editor(&line, &doc);
        editor.eTowarNazwa->setText(QStringLiteral("Beta"));
        editor.eTowarEan->setText(QStringLiteral("BETA"));
        editor.eTowarJm->setText(QStringLiteral("szt."));
        editor.eCena->SetValue(Zl(c.Price));
        editor.ceIlosc->SetValue(Zl(c.Quantity));
        editor.eStawkaVAT->SetValue(Money::FromInteger(c.Rate));
        const QString error = ErrorTextOf([&] { editor.bOKClick(); });
        if (*c.Error) {
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.Error))) << error.toStdString();
            EXPECT_EQ(line.GetCurr(0), Money()) << "nothing written";
            EXPECT_EQ(line.GetStr(0), QString());
        } else {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(line.GetCurr(0), Zl(c.Price));
        }
    }
}

TEST_F(Editors, TheDocumentEditorRefusesADiscountThatTakesTheTotalBeyondTheRange)
{
    TFaktura *d = Invoice("10");
    d->Line(0)->SetCurr(2, Zl("1000000000"));
    d->Line(0)->SetCurr(0, Zl("500000"));
    d->Line(0)->SetCurr(1, Money());
    TeEdycjaFaktury editor(d);
    editor.eRabat->SetValue(Zl("-90")); // a surcharge of 90 %
    editor.ceNumerFaktury->setText(QStringLiteral("Faktura/8/2007"));
    const QString error = ErrorTextOf([&] { editor.bOKClick(); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Suma dokumentu przekracza zakres kwot programu"))) << error.toStdString();
    EXPECT_EQ(d->GetCurr(3), Money()) << "nothing written";
    EXPECT_EQ(d->GetStr(0), QStringLiteral("Faktura/7/2007"));
    editor.eRabat->SetValue(Zl("-80"));
    EXPECT_EQ(ErrorTextOf([&] { editor.bOKClick(); }), QString());
    EXPECT_EQ(d->GetGrossTotal(), Zl("900000000000000"));
}

} // namespace
