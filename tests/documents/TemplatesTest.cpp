// Print templates: finding the file, the program's own templates, a
// document's print fields and its line and VAT sections.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "documents/DocumentTestSupport.h"

#include "core/Cp1250.h"
#include "data/PrintFields.h"
#include "platform/ProgramFolder.h"
#include "app/PrintEngine.h"
#include "app/PrintTemplates.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

namespace {

class Templates : public DocumentTest {
protected:
    static void Write(const QString &name, const QByteArray &bytes)
    {
        QFile f(ProgramFolder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The main road's invoice: one line of 3 x 33,33 at 22 %, parties without accounts.
    static std::unique_ptr<TFaktura> MainRoadInvoice()
    {
        auto d = std::make_unique<TFaktura>();
        d->SetVatInvoice(true);
        d->SetNumber(QStringLiteral("Faktura/1/2007"));
        d->SetIssueDate(Today());
        d->SetSaleDate(Today());
        d->SetDueDate(Today());
        d->DaneFirmy.Edit().Firma = QStringLiteral("Moja Firma");
        d->DaneKontrahenta.Edit().Firma = QStringLiteral("Odbiorca");
        d->DaneKontrahenta.Edit().NIP = QStringLiteral("526-000-12-46");
        AddLine(*d, "3", "33,33", 22, QStringLiteral("Projekt strony"));
        return d;
    }
    TScriptedDialogSeam seam;
};

TEST_F(Templates, TheUsersCopyWinsOneFileIsUsedTwoAreChosen)
{
    Write(QStringLiteral("wzorzec_kp_a.vqx"), EncodeCp1250(u"Pierwszy [NAZWA] żółw"));
    EXPECT_EQ(LoadPrintTemplate(QStringLiteral("WZORZEC_KP*.vqx"), {QStringLiteral("NAZWA=x")}),
              QStringLiteral(u"Pierwszy <b>x</b> żółw"));
    Write(QStringLiteral("wzorzec_kp_b.vqx"), "Drugi");
    seam.ExpectPick(1, QStringLiteral("Wybierz plik"));
    EXPECT_EQ(LoadPrintTemplate(QStringLiteral("wzorzec_kp*.vqx"), {}), QStringLiteral("Drugi"));
    Write(QStringLiteral("moj_wzorzec_kp.vqx"), "moj");
    EXPECT_EQ(LoadPrintTemplate(QStringLiteral("wzorzec_kp*.vqx"), {}), QStringLiteral("moj"));
    Write(QStringLiteral(u"mój_wzorzec_kp.vqx"), QStringLiteral(u"mój żółw").toUtf8());
    EXPECT_EQ(LoadPrintTemplate(QStringLiteral("wzorzec_kp*.vqx"), {}), QStringLiteral(u"mój żółw"));

    EXPECT_TRUE(ErrorTextOf([] { LoadPrintTemplate(QStringLiteral("wzorzec_brak*.vqx"), {}); })
                    .startsWith(QStringLiteral(u"Nie znalazłem pliku wzorca.")));
    Write(QStringLiteral("wzorzec_pusty.vqx"), "");
    EXPECT_EQ(ErrorTextOf([] { LoadPrintTemplate(QStringLiteral("wzorzec_pusty.vqx"), {}); }),
              QStringLiteral("Wzorzec jest pusty!"));
    // A failed printout leaves the printer at one copy.
    EXPECT_FALSE(ErrorTextOf([] {
                     PrintTemplateCopies(nullptr, QStringLiteral("t"), QStringLiteral("wzorzec_pusty.vqx"), 2, {});
                 }).isEmpty());
    EXPECT_EQ(CurrentPrinter().copyCount(), 1);
}

TEST_F(Templates, SectionsRepeatOncePerLineAndVatRow)
{
    auto d = MainRoadInvoice();
    AddLine(*d, "1", "10", 7, QStringLiteral("Drugi"));
    AddLine(*d, "2", "5", 22, QStringLiteral("Trzeci"));
    Write(QStringLiteral("wzorzec_test.vqx"),
          EncodeCp1250(u"[NUMER]\r\n[IF:NABYWCA-NIP]NIP: [NABYWCA-NIP]\r\n[TOWAR-LP] [TOWAR-NAZWA]\r\n"
                       u"[TOWAR-LP] drugi\r\n[VAT-LP] [VAT-STAWKA]\r\n[KTOWAR-NAZWA]\r\n"));
    const QStringList lines = TemplateLines(d->FillTemplate(QStringLiteral("wzorzec_test.vqx")));
    ASSERT_GE(lines.size(), 9) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("<b>Faktura/1/2007</b>"));
    EXPECT_EQ(lines[1], QStringLiteral("NIP: <b>526-000-12-46</b>"));
    EXPECT_EQ(lines[2], QStringLiteral("<b>1</b> <b>Projekt strony</b>"));
    EXPECT_EQ(lines[3], QStringLiteral("<b>2</b> <b>Drugi</b>"));
    EXPECT_EQ(lines[4], QStringLiteral("<b>3</b> <b>Trzeci</b>"));
    EXPECT_EQ(lines[5], QStringLiteral("[TOWAR-LP] drugi")) << "only the first section repeats";
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("<b>1</b> ")));
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("<b>2</b> ")));
    EXPECT_EQ(lines[8], QStringLiteral("[KTOWAR-NAZWA]")) << "no correction: one line as it is";

    d->DaneKontrahenta.Edit().NIP.clear();
    EXPECT_FALSE(d->FillTemplate(QStringLiteral("wzorzec_test.vqx")).contains(QStringLiteral("NIP")));
}

TEST_F(Templates, PrintFieldsFollowTheDocument)
{
    auto d = MainRoadInvoice();
    QStringList fields;
    d->GetPolaWydruku(fields);
    EXPECT_TRUE(fields.contains(QStringLiteral("STOPKA=TAK")));
    EXPECT_FALSE(fields.contains(QStringLiteral("JEST-WALUTA=TAK")));
    EXPECT_EQ(PrintFieldValue(fields, QStringLiteral("BRUTTO")), MoneyToText(Zl("121,99")));
    EXPECT_EQ(PrintFieldValue(fields, QStringLiteral("CENY")), QStringLiteral("netto"));
    d->SetNumber(QStringLiteral("<b>1</b>"));
    d->GetPolaWydruku(fields);
    EXPECT_EQ(PrintFieldValue(fields, QStringLiteral("NUMER")), QStringLiteral("&lt;b>1&lt;/b>"));

    TFaktura noVat;
    TPozycjaFields f;
    f.Name = QStringLiteral("A");
    f.Quantity = Zl("1");
    f.Price = Zl("10");
    f.VatRate = VatRateFromText(u"zw");
    noVat.AddPozycja(f);
    noVat.SetWithoutVat(true);
    noVat.GetPolaWydruku(fields);
    EXPECT_FALSE(fields.contains(QStringLiteral("STOPKA=TAK")));

    TParagon receipt;
    EXPECT_FALSE(receipt.PrintAsLetter(false, QStringLiteral("x"), QString()));
}

TEST_F(Templates, PartyBlocksOfThePrintout)
{
    auto d = MainRoadInvoice();
    TDane &firma = d->DaneFirmy.Edit();
    firma.Adres = QStringLiteral("Długa 1");
    firma.Kod = QStringLiteral("45-001");
    firma.Miasto = QStringLiteral("Opole");
    firma.NIP = QStringLiteral("754-000-00-02");
    firma.Telefon = QStringLiteral("77 400 00 00");
    firma.Komorka = QStringLiteral("600 000 000");
    firma.Samochod = QStringLiteral("OP 12345");
    firma.Dowod = QStringLiteral("ABC123456");
    TDane &kontrahent = d->DaneKontrahenta.Edit();
    kontrahent.Adres = QStringLiteral("Krótka 2");
    kontrahent.Kod = QStringLiteral("48-300");
    kontrahent.Miasto = QStringLiteral("Nysa");
    kontrahent.ID = QStringLiteral("K7");
    kontrahent.Telefon = QStringLiteral("77 433 00 00");
    kontrahent.Samochod = QStringLiteral("ONY 1234");
    kontrahent.Konto = QStringLiteral("12345678901234567890123456");

    // A plain invoice: the firm with its contact lines, without vehicle or
    // mobile; the buyer with its vehicle, without telephone, ID or account.
    EXPECT_EQ(d->GetFirmaCaption(), QStringLiteral("Sprzedawca"));
    EXPECT_EQ(d->GetFirmaBlock(), QStringLiteral(u"<fakturatextfont></i><b>Moja Firma</b><br>Długa 1, 45-001 Opole<br>"
                                                 u"NIP: 754-000-00-02<br>tel.: 77 400 00 00<br>"));
    EXPECT_EQ(d->GetKontrahentCaption(), QStringLiteral("Nabywca:"));
    EXPECT_EQ(d->GetKontrahentBlock(),
              QStringLiteral(u"<fakturatextfont></i><b>Odbiorca</b><br>Krótka 2, 48-300 Nysa<br>NIP: 526-000-12-46<br>"
                             u"<br>numer rejestracyjny pojazdu: ONY 1234"));
    Opcje().DrukujIDkontrahenta = true;
    Opcje().DrukujNumerTelefonuKontrahenta = true;
    const QString withOptions = d->GetKontrahentBlock();
    EXPECT_TRUE(withOptions.contains(QStringLiteral("ID: K7<br>")));
    EXPECT_TRUE(withOptions.contains(QStringLiteral("tel.: 77 433 00 00")));
    EXPECT_FALSE(withOptions.contains(QStringLiteral("konto:")));
    firma.AdresWysylki = QStringLiteral("Pocztowa 3");
    firma.KodWysylki = QStringLiteral("45-002");
    firma.MiastoWysylki = QStringLiteral("Opole");
    EXPECT_TRUE(d->GetFirmaBlock().endsWith(QStringLiteral("<br>adres do korespondencji: 45-002 Opole, Pocztowa 3")));

    // An RR invoice: the own-firm party is the farmer, with the identity card
    // and PESEL; the issuing buyer's account prints for the payment.
    Services().FormatAccountNumber.Register([](const QString &konto) { return konto; });
    d->SetRrInvoice(true);
    firma.AdresWysylki.clear();
    firma.DowodDataW = QStringLiteral("01-02-2003");
    firma.DowodWystawca = QStringLiteral("Prezydent Miasta Opola");
    firma.PESEL = QStringLiteral("70010112345");
    EXPECT_EQ(d->GetFirmaCaption(), QStringLiteral(u"Sprzedawca - Rolnik ryczałtowy:"));
    EXPECT_EQ(d->GetKontrahentCaption(), QStringLiteral("Nabywca - Wystawca dokumentu"));
    EXPECT_TRUE(d->GetFirmaBlock().endsWith(
        QStringLiteral(u"<br>Numer dowodu osobistego: ABC123456 wydany 01-02-2003 wydany przez Prezydent Miasta Opola"
                       u"<br>PESEL: 70010112345")));
    EXPECT_TRUE(d->GetKontrahentBlock().contains(QStringLiteral("konto: ")));
    d->SetRrInvoice(false);
    EXPECT_FALSE(d->GetFirmaBlock().contains(QStringLiteral("dowodu")));

    // Data never turns into markup.
    kontrahent.Firma = QStringLiteral("<b>X</b> & Syn");
    kontrahent.Miasto = QStringLiteral("<br>Nysa");
    const QString block = d->GetKontrahentBlock();
    EXPECT_TRUE(block.contains(QStringLiteral("<b>&lt;b>X&lt;/b> &amp; Syn</b>"))) << block.toStdString();
    EXPECT_TRUE(block.contains(QStringLiteral("48-300 &lt;br>Nysa")));
    firma.DowodWystawca = QStringLiteral("<i>Urząd</i>");
    d->SetRrInvoice(true);
    EXPECT_TRUE(d->GetFirmaBlock().contains(QStringLiteral(u"wydany przez &lt;i>Urząd&lt;/i>")));
}

TEST_F(Templates, EveryProgramTemplateFillsTheMainRoadInvoice)
{
    InstallProgramTemplates();
    // An existing file is never replaced.
    Write(QStringLiteral("wzorzec_faktury_invoice.vqx"), "moje [NUMER]");
    InstallProgramTemplates();
    auto d = MainRoadInvoice();
    for (const QString &name : ProgramTemplateNames()) {
        ASSERT_TRUE(QFile::exists(ProgramFolder() + name)) << name.toStdString();
        // The payment reminder is filled with the reminder's fields, not a document's.
        if (name.startsWith(QStringLiteral("wzorzec_wezwanie_do_zaplaty")))
            continue;
        // The CRM letter is filled with a journal entry's fields.
        if (name.startsWith(QStringLiteral("wzorzec_pisma")))
            continue;
        // The cash documents are filled with a cash entry's fields.
        if (name == QStringLiteral("wzorzec_kp.vqx") || name == QStringLiteral("wzorzec_kw.vqx"))
            continue;
        // The subscription contract is filled with a subscription's fields.
        if (name.startsWith(QStringLiteral("wzorzec_umowa_abonamentowa")))
            continue;
        const QString text = d->FillTemplate(name);
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral(u"\\[[A-ZĄĆĘŁŃÓŚŹŻ#§-]+\\]"))))
            << name.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Faktura/1/2007"))) << name.toStdString();
    }
    EXPECT_EQ(TTempProgramFolder::ReadFile(ProgramFolder() + QStringLiteral("wzorzec_faktury_invoice.vqx")),
              QByteArray("moje [NUMER]"));
}

} // namespace
