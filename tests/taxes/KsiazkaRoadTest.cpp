// The books' road in one program folder: June's invoice made in the invoice
// dialog, June's VAT-7 from the VAT register, then the book module on June:
// the combined import, the row and the footer, the book column written back
// into the invoice, the flat rate, a second import adding nothing, June
// closed, the PIT-5L data and page, the tax transfer, and the same book after
// a restart.
#include "ScriptedDialogSeam.h"
#include "support/SellerData.h"
#include "support/ErrorText.h"
#include "documents/DocumentTestSupport.h"
#include "documents/InvoiceDialogSupport.h"

#include "contacts/ContactsParts.h"
#include "core/Cp1250.h"
#include "core/TextMarkup.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/TaxData.h"
#include "documents/DocumentsParts.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelKontrahent.h"
#include "payments/NowyPrzelewPodatki.h"
#include "payments/PaymentsParts.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "app/PrintEngine.h"
#include "printing/PrintingStartup.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"
#include "taxes/DeklaracjaVat7.h"
#include "taxes/Ksiazka.h"
#include "taxes/ModulKsiega.h"
#include "taxes/ModulRejestrVAT.h"
#include "taxes/RejestrVat.h"
#include "taxes/TaxesParts.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/VqxGrid.h"

#include <QComboBox>
#include <QFile>

namespace {

// HtmlToText takes the grid's markup off and simplified() trims the ends and folds each run of
// whitespace into one space, so the cell checks compare words and figures, not layout.
QString Plain(const QString &cell) { return HtmlToText(cell).simplified(); }

// The fixture for the whole road: the constructor sets up the firm, the helpers drive the dialogs
// and the book window, and both work through the shared seam and book members.
class KsiazkaRoad : public DocumentTest {
protected:
    KsiazkaRoad()
        : DocumentTest({.Start = TDataSetup::TStart::DataLayer, .Parts = [] {
                            // ResetPrinters() runs before the registrations and again in the
                            // destructor, so the printers of one test are not carried into the
                            // next one in the same process.
                            ResetPrinters();
                            RegisterDocumentsParts();
                            RegisterContactsParts();
                            RegisterPaymentsParts();
                            RegisterPrintingParts();
                            RegisterTaxesParts();
                            Opcje().StanyMagazynowe = false;
                            Opcje().PoFakturzeKPjesliGotowka = false;
                        }})
    {
        // The unique_ptr owns the firm until Add() has returned; release() then gives up the
        // ownership, so the firm must be in the list before it is made current.
        auto firm = std::make_unique<tVqxItem>();
        firm->Dane.Firma = firm->Dane.Nazwa = QStringLiteral("Moja Firma");
        firm->Dane.Miasto = QStringLiteral("Warszawa");
        TSkarboweDane &t = firm->Skarbowe.Get();
        t.Nazwapelna = QStringLiteral("Moja Firma Jan Kowalski");
        t.Imie = QStringLiteral("Jan");
        t.Nazwisko = QStringLiteral("Kowalski");
        t.Kraj = QStringLiteral("Polska");
        t.Wojewodztwo = QStringLiteral("mazowieckie");
        t.Powiat = t.Gmina = t.Miejscowosc = t.Poczta = t.MiescowoscUrzedu = QStringLiteral("Warszawa");
        t.Ulica = QStringLiteral("Polna");
        t.NrDomu = QStringLiteral("1");
        t.KodPocztowy = QStringLiteral("00-950");
        t.NIP = QStringLiteral("526-025-02-74");
        t.REGON = QStringLiteral("012345678");
        t.UrzadSkarbowy = QStringLiteral(u"Urząd Skarbowy Warszawa-Mokotów");
        CompleteSellerData(firm->Dane);
        UsersList()->Add(firm.get());
        UsersList()->SetCurrent(firm.release());
    }
    ~KsiazkaRoad() override
    {
        UnregisterNewDocumentForms();
        UnregisterModuleForms();
        ResetPrinters();
    }

    // June's invoice typed in the dialog on 14-06-2007.
    void MakeInvoice()
    {
        // The buyer is captured by reference in the form script below, so it has to live until the
        // dialog has run.
        TDane buyer;
        buyer.ID = QStringLiteral("KLIEN");
        buyer.Firma = buyer.Nazwa = QStringLiteral("Klient Handlowy");
        buyer.Adres = QStringLiteral("ul. Polna 1");
        buyer.Kod = QStringLiteral("45-001");
        buyer.Miasto = QStringLiteral("Opole");
        // The script is only queued here and runs inside NowaFakturaVATDialog(). Three pieces at
        // 33,33 make the net 99,99 that the book, the PIT-5L data and the figures are later
        // checked against.
        seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [&](TVqxForm &form) {
            PanelKontrahentSetDane(buyer);
            TypeGoodsLine(form, 1, QStringLiteral("Projekt strony"), QStringLiteral("3"), QStringLiteral("szt."),
                          QStringLiteral("33,33"));
            TPrintSwitches quiet(true, true);
            PressButton(form, QStringLiteral("bOK"));
        });
        // A failed ASSERT leaves only this helper, not the calling test, so a test that goes on
        // after a failure here reports later errors that follow from it.
        ASSERT_TRUE(NowaFakturaVATDialog());
        ASSERT_TRUE(seam.AllAnswered());
    }
    // The combined import with sales and the deleting ticked; its summary.
    void Import(const char *result)
    {
        // The answers are queued in the order the click asks for them: first the check boxes, then
        // the summary, whose text ends with the result given, such as "1" for one entry added.
        seam.ExpectCheckBox(
                [](const TCheckBoxRequest &request, TCheckBoxResult &answer) {
                    answer.OK = true;
                    answer.State = request.State;
                    answer.State = {true, false, false, false, false, true};
                },
                QStringLiteral("Zasysanie"))
            .ExpectMessage(true, QStringLiteral(u"Zakończyłem zasysanie. Wynik: ") + QLatin1String(result));
        book->bWstawiZassijClick();
        EXPECT_TRUE(seam.AllAnswered());
    }
    QString Figure(const char *name) const
    {
        // findChild() searches by object name and gives null when there is no match, so the name
        // must be that of a clickable label inside the open book.
        return book->findChild<TvqxClickableLabel *>(QString::fromLatin1(name))->Caption();
    }
    void OpenJune()
    {
        // The window opens on the clock's month and one press of bPoprzedni steps back, so June is
        // reached only while the clock stands in July 2007. An earlier window held by book is
        // replaced.
        book = std::make_unique<TeModulKsiega>();
        book->resize(1200, 700);
        book->show();
        book->bPoprzedniClick();
    }
    // The code of the invoice's line as the documents list holds it.
    static int LineCode()
    {
        auto *invoice = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(0));
        // The cast gives null for an item that is not an invoice; that case and an invoice without
        // lines both return -1, which cannot be mistaken for the expected column code 1.
        return invoice && invoice->LineCount() ? invoice->Line(0)->BookColumn() : -1;
    }

    TScriptedDialogSeam seam;
    // Declared after the seam and therefore destroyed before it. It is empty until OpenJune() and
    // again between the reset and the reopening in the restart part.
    std::unique_ptr<TeModulKsiega> book;
};

TEST_F(KsiazkaRoad, JunesInvoiceInTheBookItsPit5LAndItsPayment)
{
    MakeInvoice();
    // The clock moves on after the invoice is made, because the VAT register and the book both
    // reach June by one step back from the current month.
    SetFixedClock(QDateTime(QDate(2007, 7, 2), QTime(9, 0)));

    // The VAT register's road to June's VAT-7.
    {
        TeModulRejestrVAT vat;
        vat.resize(1200, 700);
        vat.show();
        vat.bPoprzedniClick();
        // Four answers for two clicks: the import takes the check boxes as offered and reports one
        // new entry, then the closing is confirmed and the printing of the register refused.
        seam.ExpectCheckBox([](const TCheckBoxRequest &request,
                               TCheckBoxResult &answer) { answer.OK = true, answer.State = request.State; },
                            QStringLiteral("Zasysanie"))
            .ExpectMessage(true, QStringLiteral(u"Ilość dodanych nowych wpisów: 1"))
            .ExpectMessage(true, QStringLiteral(u"Czy zamknąć ten miesiąc?\r\nczerwiec 2007"))
            .ExpectMessage(false, QStringLiteral(u"Czy wydrukować rejestr?"));
        vat.bZassijClick();
        vat.bZamknijMiesiacClick();
        const QString file = ProgramFolder() + QStringLiteral("dane_vat_7.vqx");
        ASSERT_TRUE(WriteVAT7Data(&vat.MiesiacVAT(), file));
        // The line breaks on both sides make this a match of a whole line. 22% of 99,99 is
        // 21,9978, which rounds to 22,00.
        EXPECT_TRUE(DecodeCp1250(TTempProgramFolder::ReadFile(file)).contains(QStringLiteral(u"\r\n53=22,00 zł\r\n")));
        EXPECT_TRUE(seam.AllAnswered());
    }

    OpenJune();
    EXPECT_EQ(book->lbMiesiac->Caption(), QStringLiteral("<b></>czerwiec 2007"));
    Import("1");
    // The reference and the lambda below read the live grid of this window, so neither may be used
    // once book has been reset.
    const TVqxGrid &sg = *book->sg;
    ASSERT_EQ(sg.RowCount(), 5); // titles, the entry, three footer rows
    const auto cell = [&](int row, int col) { return Plain(sg.Cell(row, col)); };
    EXPECT_EQ(cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("14-06-2007"));
    // Spaces are removed before comparing, so the check does not depend on where the cell breaks
    // the document number.
    EXPECT_EQ(cell(1, 2).remove(u' '), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("Klient Handlowy"));
    EXPECT_EQ(cell(1, 5), QStringLiteral("Projekt strony"));
    EXPECT_EQ(cell(1, 6), QStringLiteral("99,99"));
    EXPECT_EQ(cell(1, 8), QStringLiteral("99,99"));
    // A column without an amount is shown blank, not as 0,00.
    EXPECT_EQ(cell(1, 9), QString());
    EXPECT_EQ(cell(2, 5), QStringLiteral(u"Suma miesiąca:"));
    EXPECT_EQ(cell(2, 6), QStringLiteral("99,99"));
    EXPECT_EQ(cell(3, 5), QStringLiteral(u"Poprzedni miesiąc:"));
    EXPECT_EQ(cell(4, 5), QStringLiteral(u"Suma od początku roku:"));
    EXPECT_EQ(cell(4, 8), QStringLiteral("99,99"));

    // Ctrl+S: the invoice is saved with the book column of its line.
    ASSERT_TRUE(SaveAllLists());
    // Only the document lists are dropped and read again, so LineCode() sees the column code that
    // was saved and not the one still in memory.
    FreeDocumentLists();
    StartDocumentLists();
    EXPECT_EQ(LineCode(), 1);

    // The flat rate is worked out on whole złoty: 99,99 is rounded to 100, and 19% of that gives
    // the 19,00 in the labels.
    seam.ExpectMessage(true, QStringLiteral(u"Czy ustawić podatek na liniowy 19%?"));
    book->PIT5Lliniowy191Click();
    EXPECT_EQ(Figure("lbPrzychodMc"), QStringLiteral(u"99,99 zł"));
    EXPECT_EQ(Figure("lbPodatekWgSkali"), QStringLiteral(u"19,00 zł"));
    EXPECT_EQ(Figure("lbZaliczkaZaplacona"), QStringLiteral(u"19,00 zł"));
    // The invoice was read again from the disk since the first import, so finding nothing new does
    // not rest on meeting the same invoice object.
    Import("0");
    // The year's earlier months, made empty by the column totals, are closed first.
    seam.ExpectMessage(true, QStringLiteral(u"Czy zamknąć ten miesiąc?\r\nczerwiec 2007"));
    // The question is asked before the earlier months are checked, so it needs an answer even
    // though the closing then fails with an error naming May, the nearest open month.
    EXPECT_TRUE(ErrorTextOf([&] { book->bZamknijMiesiacClick(); }).endsWith(QStringLiteral(u"miesiac maj 2007")));
    // The months are closed upwards from January, because a month cannot be closed while the one
    // before it is open.
    for (int month = 1; month <= 5; ++month) {
        book->SetCurrentDate(EncodeDate(2007, month, 1));
        seam.ExpectMessage(true, QStringLiteral(u"Czy zamknąć ten miesiąc?"))
            .ExpectMessage(false, QStringLiteral(u"Czy wydrukować książkę?"));
        book->bZamknijMiesiacClick();
    }
    book->SetCurrentDate(EncodeDate(2007, 6, 1));
    seam.ExpectMessage(true, QStringLiteral(u"Czy zamknąć ten miesiąc?\r\nczerwiec 2007"))
        .ExpectMessage(false, QStringLiteral(u"Czy wydrukować książkę?"));
    book->bZamknijMiesiacClick();
    // The settlement steps below start from a closed June, so the test stops here if the closing
    // failed.
    ASSERT_TRUE(book->MonthClosed());

    // PIT-5L: the data file and its page printed to "Plik PDF".
    const QString pdf = m_home.Root() + QStringLiteral("pit_5L.pdf");
    // Two dialogs answer one click: the printer dialog is accepted as it stands, then the "Plik
    // PDF" printer asks where to save.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); })
        .ExpectSaveFile(pdf, QStringLiteral("PDF"));
    book->bDrukujPIT5LClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(CurrentPrinterName(), QStringLiteral("Plik PDF"));
    EXPECT_TRUE(QFile::exists(pdf));
    const QString data = DecodeCp1250(TTempProgramFolder::ReadFile(ProgramFolder() + QStringLiteral("dane_pit_5L.vqx")));
    // The whole file must equal the stored one, so any change to its fields or to the firm's data
    // written in it needs the stored file changed too.
    EXPECT_EQ(data, DecodeCp1250(TTempProgramFolder::ReadFile(QStringLiteral(MORWEK_TESTS_DIR "/taxes/data" "/dane_pit_5L.vqx"))));
    // These lines are also covered by the comparison above, but here a failure names the line that
    // is wrong. The line breaks around each one stop "9=99,99 zł" from matching inside "19=99,99
    // zł".
    for (const char16_t *line : {u"4=6-2007", u"19=99,99 zł", u"21=99,99 zł", u"25=99,99 zł", u"27=100,00 zł",
                                 u"28=19,00 zł", u"30=19,00 zł", u"32=19,00 zł", u"33=19,00 zł", u"39=19,00 zł",
                                 u"41=19,00 zł"})
        EXPECT_TRUE(data.contains(QStringLiteral("\r\n") + QString::fromUtf16(line) + QStringLiteral("\r\n")))
            << QString::fromUtf16(line).toStdString();
    EXPECT_TRUE(QFile::exists(ProgramFolder() + QStringLiteral("pit_5L.htm")));

    // The tax transfer: the payment dialog with the flat rate's quick payment.
    seam.ExpectForm(QStringLiteral("TeNowyPrzelewPodatki"), [](TVqxForm &f) {
        // The cast is unchecked and rests on the seam having matched the form's name. The amount
        // offered is the 19 zł advance worked out for June.
        auto &form = static_cast<TeNowyPrzelewPodatki &>(f);
        EXPECT_EQ(form.cbSzybkaPlatnosc->currentText(), QStringLiteral(u"PPL za miesiąc"));
        EXPECT_EQ(form.ceKwotaZobow->Value(), Zl("19"));
        PressButton(form, QStringLiteral("bWstecz"));
    });
    book->bPrzelewdlaUSClick();
    EXPECT_TRUE(seam.AllAnswered());

    // A restart in the same folder: the book and the register hold the same.
    book.reset();
    ASSERT_TRUE(SaveAllLists());
    FinishDataLayer();
    FreeRetiredObjects();
    StartDataLayer();
    EXPECT_EQ(LineCode(), 1);
    OpenJune();
    EXPECT_TRUE(book->MonthClosed());
    // The count is asserted because the next line takes entry 0 without a check.
    ASSERT_EQ(book->MiesiacKsiazki().EntryCount(), 1);
    EXPECT_EQ(book->MiesiacKsiazki().Entry(0)->DocumentNumber(), QStringLiteral("Faktura/1/2007"));
    EXPECT_TRUE(book->MiesiacKsiazki().LinearTax());
    EXPECT_EQ(Figure("lbPrzychodMc"), QStringLiteral(u"99,99 zł"));
    EXPECT_EQ(Figure("lbZaliczkaZaplacona"), QStringLiteral(u"19,00 zł"));
    TMiesiacVAT *june = GetRejestrVAT().FindMonth(false, EncodeDate(2007, 6, 1));
    ASSERT_NE(june, nullptr);
    EXPECT_TRUE(june->Closed());
    EXPECT_EQ(june->EntryCount(), 1);
}

} // namespace
