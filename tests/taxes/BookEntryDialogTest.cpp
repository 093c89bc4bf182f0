// The book entry dialog, and an entry typed in it through the month's
// computation and settlement to a restart.
#include "KsiazkaTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/PanelKontrahent.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "printing/PrintingStartup.h"
#include "taxes/KsiazkaNowyWpis.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/VqxPanel.h"
#include "documents/DocumentsParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

using BookValue = TBookMonthValue;

namespace {

class BookEntryDialog : public KsiazkaTest {
protected:
    BookEntryDialog()
    {
        RegisterDocumentClasses();
        StartDocumentLists();
        auto contractor = std::make_unique<tVqxItem>();
        contractor->Dane = Party("Klient Handlowy");
        ContractorsList()->Add(contractor.get());
        ContractorsList()->SetCurrent(contractor.release());
    }
    ~BookEntryDialog() override { FreeDocumentLists(); }

    // An entry of the month with the amount in one column.
    static TWpisKsiazki &AddEntry(TMiesiacKsiazka &month, TKolumnaKsiazki column, const char *amount)
    {
        auto entry = std::make_unique<TWpisKsiazki>();
        entry->SetDescription(QStringLiteral("Transport"));
        entry->SetDocumentNumber(QStringLiteral("F/9"));
        entry->SetAmount(column, Zl(amount));
        entry->SetEntryDate(EncodeDate(2007, 6, 20));
        entry->SetEventDate(EncodeDate(2007, 6, 19));
        return *month.AddEntry(std::move(entry));
    }

    TScriptedDialogSeam seam;
};

TEST_F(BookEntryDialog, AnEntryTypedInTheDialogIsComputedSettledAndKept)
{
    TMiesiacKsiazka &june = Month(2007, 6, true);
    seam.ExpectForm(QStringLiteral("TeNowyWpisKsiazka"), [](TVqxForm &form) {
        EXPECT_EQ(form.Control<TvqxDateEdit>(QStringLiteral("eDataWpisu"))->Date(), EncodeDate(2007, 7, 2));
        form.Control<TvqxDateEdit>(QStringLiteral("eDataZdarzenia"))->SetDate(EncodeDate(2007, 6, 14));
        form.Control<QLineEdit>(QStringLiteral("eNumerDokumentu"))->setText(QStringLiteral("Faktura/1/2007"));
        form.Control<QPlainTextEdit>(QStringLiteral("mTresc"))->setPlainText(QStringLiteral("Projekt strony"));
        form.Control<TvqxCurrencyEdit>(QStringLiteral("eSprzedazTowarow"))->setText(QStringLiteral("99,99"));
        EXPECT_EQ(form.Control<TvqxCurrencyEdit>(QStringLiteral("eRazemPrzychody"))->Value(), Zl("99,99"));
        PressButton(form, QStringLiteral("bZapisz"));
    });
    ASSERT_TRUE(NewBookEntry(&june));
    ASSERT_EQ(june.EntryCount(), 1);
    GetKsiazka().ComputeMonth(&june);
    const TWpisKsiazki *entry = june.Entry(0);
    EXPECT_EQ(entry->OrdinalNumber(), 1);
    EXPECT_EQ(entry->Dane.Firma, QStringLiteral("Klient Handlowy"));
    EXPECT_EQ(entry->EventDate(), EncodeDate(2007, 6, 14));
    EXPECT_FALSE(entry->Automatic());
    for (const auto &[value, amount] :
         {std::pair{BookValue::Revenue, "99,99"}, {BookValue::YearTaxBase, "99,99"},
          {BookValue::YearTaxBaseRounded, "100,00"}, {BookValue::YearTax, "19,00"}, {BookValue::AdvanceDue, "19,00"},
          {BookValue::ToPay, "19,00"}})
        EXPECT_EQ(june.V(value), Zl(amount)) << "the value that should be " << amount;

    june.ShowSettlement();
    ASSERT_EQ(Printed.size(), 1);
    const QString page = Printed.front().Markup;
    for (const char16_t *text : {u"KPiR - Rozliczenie miesiąca czerwiec 2007", u"Uwaga: miesiąc jeszcze nie jest zamknięty",
                                 u"Podatek liniowy 19%:", u"19,00 zł", u"Do zapłaty za czerwiec 2007:"})
        EXPECT_TRUE(page.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();

    Restart();
    TMiesiacKsiazka *again = GetKsiazka().GetMonth(EncodeDate(2007, 6, 1), true, false);
    ASSERT_EQ(again->EntryCount(), 1);
    const TWpisKsiazki *kept = again->Entry(0);
    EXPECT_EQ(kept->DocumentNumber(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(kept->Description(), QStringLiteral("Projekt strony"));
    EXPECT_EQ(kept->Amount(kkSprzedazTowarow), Zl("99,99"));
    EXPECT_EQ(kept->Dane.Firma, QStringLiteral("Klient Handlowy"));
    EXPECT_EQ(kept->OrdinalNumber(), 1);
    EXPECT_EQ(again->V(BookValue::ToPay), Zl("19,00"));
    EXPECT_EQ(again->V(BookValue::YearTaxBase), Zl("99,99"));

    again->SetLinearTax(false);
    GetKsiazka().ComputeMonth(again);
    EXPECT_EQ(again->V(BookValue::YearTax), Money()) << "below the scale's free amount";
}

TEST_F(BookEntryDialog, EditingWritesIntoTheEntryAndKeepsItsAutomaticFlag)
{
    TMiesiacKsiazka &june = Month(2007, 6);
    TWpisKsiazki &entry = AddEntry(june, kkPozostaleWydatki, "50");
    entry.SetAutomatic(true);
    entry.Dane = Party("Dostawca");
    seam.ExpectForm(QStringLiteral("TeNowyWpisKsiazka"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowyWpisKsiazka &>(form);
        EXPECT_EQ(f.mTresc->toPlainText(), QStringLiteral("Transport"));
        EXPECT_EQ(f.eRazemWydatki->Value(), Zl("50"));
        EXPECT_EQ(f.eDataZdarzenia->Date(), EncodeDate(2007, 6, 19));
        f.mTresc->setPlainText(QStringLiteral("Transport towaru"));
        f.eZakupTowarow->setText(QStringLiteral("10,01"));
        PressButton(form, QStringLiteral("bZapisz"));
    });
    EXPECT_TRUE(EditBookEntry(&june, &entry));
    ASSERT_EQ(june.EntryCount(), 1) << "an edit adds no copy";
    EXPECT_EQ(june.Entry(0), &entry);
    EXPECT_EQ(entry.Description(), QStringLiteral("Transport towaru"));
    EXPECT_EQ(entry.Amount(kkZakupTowarow), Zl("10,01"));
    EXPECT_EQ(entry.Amount(kkPozostaleWydatki), Zl("50"));
    EXPECT_TRUE(entry.Automatic());
    EXPECT_EQ(entry.Dane.Firma, QStringLiteral("Dostawca"));

    june.SetClosed(true);
    EXPECT_EQ(ErrorTextOf([&] { EditBookEntry(&june, &entry); }),
              QStringLiteral(u"Nie wolno edytować wpisów zamkniętego miesiąca!"));
    EXPECT_FALSE(ErrorTextOf([&] { NewBookEntry(&june); }).isEmpty());
    EXPECT_FALSE(NewBookEntry(nullptr));

    seam.ExpectForm(QStringLiteral("TeNowyWpisKsiazka"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowyWpisKsiazka &>(form);
        EXPECT_EQ(f.windowTitle(), QStringLiteral(u"Szczegóły wpisu (bez edycji)"));
        EXPECT_FALSE(f.pSrodek->isEnabled());
        EXPECT_FALSE(f.pLewy->isEnabled());
        EXPECT_TRUE(f.bZapisz->isHidden());
        EXPECT_TRUE(f.bDrukujJakoDW->isHidden());
        EXPECT_EQ(f.lbNumer->text(), QString()) << "not numbered yet";
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    ShowBookEntryReadOnly(&entry);
}

TEST_F(BookEntryDialog, TheEntryPrintsAsAnInternalReceipt)
{
    RegisterPrintingParts();
    TMiesiacKsiazka &june = Month(2007, 6);
    TWpisKsiazki &incidental = AddEntry(june, kkKosztyUboczne, "12,30");
    incidental.SetAmount(kkInne, Zl("5"));
    TWpisKsiazki &revenue = AddEntry(june, kkPozostalePrzychody, "80");
    revenue.SetAmount(kkWynagrodzenia, Zl("1"));
    TWpisKsiazki &none = AddEntry(june, kkInne, "7");
    const struct {
        TWpisKsiazki *entry;
        const char16_t *column;
        const char16_t *kind;
    } cases[] = {{&incidental, u"11: koszty uboczne zakupu", u"Oświadczenie"},
                 {&revenue, u"8: pozostała sprzedaż", u"Zestawienie sprzedaży nieudokumentowanej"}};
    for (const auto &c : cases) {
        std::unique_ptr<TeNowyWpisKsiazka> f(CreateForm<TeNowyWpisKsiazka>(&june, c.entry));
        f->show();
        TPrintSwitches quiet(true, true);
        f->bDrukujJakoDWClick();
        const QString page = PageTexts(*LastPrintoutPages().front()).join(u'\n');
        EXPECT_TRUE(page.contains(QString::fromUtf16(c.column))) << page.toStdString();
        EXPECT_TRUE(page.contains(QString::fromUtf16(c.kind))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("F/9")));
    }
    std::unique_ptr<TeNowyWpisKsiazka> f(CreateForm<TeNowyWpisKsiazka>(&june, &none));
    f->show();
    EXPECT_EQ(ErrorTextOf([&] { f->bDrukujJakoDWClick(); }),
              QStringLiteral(u"Nie ma do czego wydrukować dowodu wewnętrznego!"));

    // The number button looks the typed number up among the sales documents.
    f->eNumerDokumentu->setText(QStringLiteral("FV/404/2007"));
    EXPECT_TRUE(ErrorTextOf([&] { f->eNumerDokumentuButtonClick(); })
                    .startsWith(QStringLiteral(u"Nie znalazłem dokumentu o numerze FV/404/2007")));
    auto invoice = std::make_unique<TFaktura>();
    invoice->SetNumber(QStringLiteral("FV/404/2007"));
    InvoicesList()->Add(invoice.release());
    int printed = 0;
    DocumentsServices().PrintFakturaFormAuto.Register([&printed](tVqxObject *, bool) {
        ++printed;
        return true;
    });
    f->eNumerDokumentuButtonClick();
    EXPECT_EQ(printed, 1);
}

} // namespace
