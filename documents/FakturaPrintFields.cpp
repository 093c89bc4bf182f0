// A document's print fields, its filled templates and its print and mail
// entry points.
#include "documents/Faktura.h"

#include "core/Currencies.h"
#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/CommonObject.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/PrintFields.h"
#include "documents/DocumentsParts.h"
#include "app/CommandRegistry.h"
#include "documents/TowaryItem.h"
#include "documents/FakturaPrintout.h"
#include "documents/LetterPrint.h"
#include "app/PrintEngine.h"
#include "app/PrintMarkup.h"
#include "app/PrintTemplates.h"
#include "documents/WezwaniePrint.h"

#include <QFileInfo>

namespace {

// A zero date stands for a date that was not set: it gives an empty value, so the template field
// stays blank where formatting the zero would print a meaningless day.
QString DateField(TDateTime date) { return date == 0 ? QString() : FormatDateByOption(date); }

} // namespace

// Builds the KEY=value list that FillTemplate hands to the template loader. Ordinary keys are
// added even when their value is empty, while the =TAK flags are added when their condition holds,
// so a template can test for their presence. What s held before is lost. A currency document
// without a rate raises here, before a single field is added.
void TCustomFaktura::GetPolaWydruku(QStringList &s) const
{
    s.clear();
    // The amounts below are złoty: a template is never filled with a currency
    // document's amounts taken for złoty.
    RequireExchangeRate(*this);
    // The key literals carry their own equals sign. The value goes in as it is, so text typed by
    // the user has to pass EscapeMarkup at the call; amounts and dates are formatted here and go
    // in plain.
    const auto add = [&s](const char16_t *key, const QString &value) { s << QString::fromUtf16(key) + value; };
    const Money gross = GetGrossTotal(), net = GetNetTotal(), vat = GetVatTotal();
    add(u"NUMER=", EscapeMarkup(Number()));
    add(u"NAZWA=", EscapeMarkup(GetKindName()));
    add(u"TYTUL-PRZELEWU=", EscapeMarkup(GetCaptionWithDue()));
    add(u"DATA=", LowerText(FormatDateTime(u"dddd, d mmmm yyyy, h:nn", Now())));
    add(u"DATA-WYSTAWIENIA=", DateField(IssueDate()));
    add(u"DATA-SPRZEDAŻY=", DateField(SaleDate()));
    add(u"DATA-WYSYŁKI=", DateField(DispatchDate()));
    add(u"DATA-ZAMÓWIENIA=", DateField(OrderDate()));
    add(u"DATA-ZAPŁATY=", DateField(PaymentDate()));
    add(u"TREŚĆ=", EscapeMarkup(GetLinesText()));
    // Net 100 with gross 123 sets the flag; net 100 with gross 100 leaves the whole line out, it
    // does not write an empty value.
    if (gross != net)
        s << QStringLiteral("STOPKA=TAK");
    // SUMA follows the document's price basis, so it matches the line values: gross when prices
    // include VAT, otherwise net. BRUTTO below is the gross total in both cases.
    add(u"SUMA=", MoneyToText(PricesIncludeVat() ? gross : net));
    add(u"BRUTTO=", MoneyToText(gross));
    add(u"BRUTTO-SŁOWNIE=", AmountInWords(gross));
    if (Discount() > Money())
        s << QStringLiteral("JEST-RABAT=TAK");
    add(u"RABAT-SUMA=", MoneyToText(GetDiscountAmount(true)));
    add(u"RABAT-KWOTA=", MoneyToText(GetDiscountAmount(false)));
    add(u"RABAT-PROCENT=", Discount() == Money() ? QString() : CurrToStrShort(Discount()));
    add(u"VAT=", MoneyToText(vat));
    add(u"NETTO=", MoneyToText(net));
    add(u"FORMA-PŁATNOŚCI=", EscapeMarkup(PaymentForm()));
    add(u"TERMIN-PŁATNOŚCI=", DateField(DueDate()));
    add(u"POZOSTAJE-DO-ZAPŁATY=", MoneyToText(GetRemaining()));
    add(u"FORMA-DOSTAWY=", EscapeMarkup(DeliveryForm()));
    add(u"TEKST-PRZED=", EscapeMarkup(TextBeforeLines()));
    add(u"TEKST-PO=", EscapeMarkup(TextAfterLines()));
    const int currency = CurrencyIndex();
    // Index 0 is złoty and has no rate to print. The index is tested before CurrencyDefinition is
    // asked for it, and without a usable currency none of the keys in this block exist in the
    // list.
    if (currency != 0 && ExchangeRate() != Money() && IsCurrencyIndex(currency)) {
        const TDefinicjaWaluty &c = CurrencyDefinition(currency);
        s << QStringLiteral("JEST-WALUTA=TAK");
        // The code is cut to ten characters before it is escaped; cutting afterwards could split
        // an escape sequence in the middle.
        add(u"WALUTA=", EscapeMarkup(c.Kod.left(10)));
        // The rate is stated for the definition's number of units: 100 units, code HUF and rate
        // 1.15 give "100 HUF=" followed by that rate and zł. Code and rate are filled by one
        // two-argument call, so a percent sign in the code is not taken for a placeholder.
        add(u"KURS=", QStringLiteral(u"%1 %2=%3 zł").arg(c.Jednostki).arg(EscapeMarkup(c.Kod), CurrToStrShort(ExchangeRate())));
        add(u"TABELA=", EscapeMarkup(RateTable()));
        add(u"RAZEM=", MoneyToText(gross));
    }
    if (Paid())
        s << QStringLiteral("ZAPŁACONO=TAK");
    // Both parties go through the same helper under their own prefix. The last argument differs:
    // for the buyer it follows the option, for the seller it is switched on.
    AddDaneStdPola(s, QStringLiteral("NABYWCA"), DaneKontrahenta, true, VatInvoice(), Opcje().DrukujKontoKontrahenta);
    AddDaneStdPola(s, QStringLiteral("SPRZEDAWCA"), DaneFirmy, true, VatInvoice(), true);
    add(u"CENY=", PricesIncludeVat() ? QStringLiteral("brutto") : QStringLiteral("netto"));
    if (Correction()) {
        s << QStringLiteral("KOREKTA=TAK");
        add(u"TYTUŁ-KOREKTY=", EscapeMarkup(CorrectionTitle()));
    }
}

// Fills the template in two stages: LoadPrintTemplate gets the single fields, then the list
// sections are expanded in the returned text. The foreign invoices, the warranty card and the
// confirmations all get their text here, so a change in field names or section names affects all
// of them.
QString TCustomFaktura::FillTemplate(const QString &mask) const
{
    QStringList fields;
    GetPolaWydruku(fields);
    QString text = LoadPrintTemplate(mask, fields);
    ExpandListSection(QStringLiteral("TOWAR"), text, &Pozycje());
    // The VAT sections expand the rate rows held by the document, so the rows are built from the
    // current lines first; otherwise the section would show whatever the last build left.
    RebuildPodsumowanie();
    ExpandListSection(QStringLiteral("VAT"), text, &Podsumowanie());
    // The K sections of a correction run over the same two lists as the plain ones; the section
    // name is what tells the expansion apart. For other documents these sections are not expanded.
    if (Correction()) {
        ExpandListSection(QStringLiteral("KTOWAR"), text, &Pozycje());
        ExpandListSection(QStringLiteral("KVAT"), text, &Podsumowanie());
    }
    return text;
}

// Printed belongs to the shared print state and may still be true from an earlier job, so it is
// reset before the call. The result is true when either the service or the flag reports a
// printout. Any variant other than 0 asks for a duplicate.
bool TCustomFaktura::PrintDocument(int variant)
{
    // Variant 1 is the duplicate.
    PrintState().Printed = false;
    return DocumentsServices().PrintFakturaFormAuto(this, variant != 0) || PrintState().Printed;
}

namespace {

// The printout's one-shot switches for one call, cleared on every path (also
// when the printout never began).
bool PrintWithSwitches(TCustomFaktura &document, bool noOriginal, bool noCopies)
{
    struct TClear {
        ~TClear() { SuppressOriginal = SuppressCopies = false; }
    } clear;
    SuppressOriginal = noOriginal;
    SuppressCopies = noCopies;
    return document.PrintDocument(0);
}

} // namespace

// copiesMarking arrives in PrintFakturaForm as the layout variant, so the caller chooses the
// layout directly and neither the layout options nor the special case for warehouse documents is
// consulted.
bool TCustomFaktura::PrintWithCopies(bool duplicate, int copiesMarking)
{
    PrintState().Printed = false;
    return DocumentsServices().PrintFakturaForm(this, duplicate, copiesMarking) || PrintState().Printed;
}

// Prints the original without its copies. A pro forma ignores both switches and comes out as
// usual.
bool TCustomFaktura::PrintFirstCopyOnly() { return PrintWithSwitches(*this, false, true); }

// Prints the copies without the original. With no copies configured the printout begins no job and
// the result is false, except for a pro forma, which ignores the switches.
bool TCustomFaktura::PrintCopyOnly() { return PrintWithSwitches(*this, true, false); }

// The template is filled before PrintMarkup is entered, so a document refused for its missing
// exchange rate raises without starting a printout.
bool TCustomFaktura::PrintWarrantyCard()
{
    return PrintMarkup(this, QStringLiteral("Gwarancja"), FillTemplate(QStringLiteral("wzorzec_faktury_gwarancja.vqx")));
}

namespace {

// Mode 1 mails the text, mode 2 prints it as a letter and any other value opens the preview. The
// bold switch is shared by all template filling, so the previous setting is put back both after
// success and before an exception is passed on, and the output step already runs with the caller's
// setting.
bool PrintForeignInvoice(TCustomFaktura &d, int mode, const QString &mask, const QString &subject)
{
    // The foreign templates are filled without bold.
    const bool before = PrintTemplateWithoutBold();
    SetPrintTemplateWithoutBold(true);
    QString text;
    try {
        text = d.FillTemplate(mask);
    } catch (...) {
        SetPrintTemplateWithoutBold(before);
        throw;
    }
    SetPrintTemplateWithoutBold(before);
    switch (mode) {
    case 1:
        // Mail comes with the mail service; the buyer's address is checked first.
        return d.SendEmailToBuyer(subject + d.Number(), HtmlToText(text), QString());
    case 2:
        // The document kind was settled by choosing a foreign template, so force is true; without
        // it PrintAsLetter would refuse anything but a VAT invoice or a rachunek.
        return d.PrintAsLetter(true, text, d.GetFirmaBlock());
    default:
        return d.ShowHtmlPreview(text);
    }
}

} // namespace

bool TCustomFaktura::PrintGermanInvoice(int mode)
{
    // The subject ends with a space because the document number is appended straight to it: number
    // 7/A gives "Rechnung 7/A".
    return PrintForeignInvoice(*this, mode, QStringLiteral("wzorzec_faktury_rechnung*.vqx"), QStringLiteral("Rechnung "));
}

bool TCustomFaktura::PrintEnglishInvoice(int mode)
{
    return PrintForeignInvoice(*this, mode, QStringLiteral("wzorzec_faktury_invoice*.vqx"), QStringLiteral("Invoice "));
}

// Returns the seller's data as markup, so the plain fields added here are escaped one by one. On
// an RR invoice the seller is the farmer; the identity card line is then written in any case,
// while issue date, issuer and PESEL appear when filled in.
QString TCustomFaktura::GetFirmaBlock() const
{
    const TDane &firma = DaneFirmy;
    QString html = DaneHtmlForDocument(firma, EuDocument());
    if (DaneHasShippingAddress(firma))
        html += QStringLiteral("<br>adres do korespondencji: ") + EscapeMarkup(DaneShippingAddressLine(firma));
    if (IsRR()) {
        // The farmer's identity, which the buyer issuing the invoice must state.
        html += QStringLiteral("<br>Numer dowodu osobistego: ") + EscapeMarkup(firma.Dowod);
        if (!firma.DowodDataW.isEmpty())
            html += QStringLiteral(" wydany ") + EscapeMarkup(firma.DowodDataW);
        if (!firma.DowodWystawca.isEmpty())
            html += QStringLiteral(" wydany przez ") + EscapeMarkup(firma.DowodWystawca);
        if (!firma.PESEL.isEmpty())
            html += QStringLiteral("<br>PESEL: ") + EscapeMarkup(firma.PESEL);
    }
    return html;
}

QString TCustomFaktura::GetKontrahentBlock() const
{
    const TOpcje &o = Opcje();
    // The issuing buyer of an RR invoice pays the farmer: its account prints.
    return FormatDaneHtml(DaneKontrahenta, o.DrukujIDkontrahenta, /*invoiceFont*/ true, /*showCar*/ true,
                          /*showMobile*/ false, o.DrukujNumerTelefonuKontrahenta, IsRR() || o.DrukujKontoKontrahenta,
                          EuDocument());
}

// Returns false without printing for a document that is neither a VAT invoice nor a rachunek,
// unless force is set. The body and the sender block are expected to be markup made by the caller.
bool TCustomFaktura::PrintAsLetter(bool force, const QString &body, const QString &senderBlock)
{
    if (!IsFakturaVAT() && !IsRachunek() && !force)
        return false;
    return PrintLetterEx(DaneKontrahenta, GetTitle(), body, senderBlock, GetKindName() + QLatin1Char(' ') + Number());
}

bool TCustomFaktura::ShowHtmlPreview(const QString &markup)
{
    return PrintMarkupEx(this, TPrintKind::Faktura, GetTitle(), markup, &Opcje().TextFont, -1, 2, 0);
}

// Code 3 takes precedence over the user's option: it applies when the document needs the PKWiU
// column and prints without prices. Otherwise the option chooses between 2 and 1.
int TCustomFaktura::GetPrintLayoutCode() const
{
    if (NeedsPkwiuColumn() && PrintsWithoutPrices())
        return 3;
    return Opcje().DrukujPKWiUwJednejLinii ? 2 : 1;
}

// Checks the address, asks the user, then sends. False covers a bad address, a refusal, a
// cancellation and a failed send alike, so a caller cannot tell them apart; the user has already
// seen a message for the bad address and for the failure.
bool TCustomFaktura::SendEmailToBuyer(const QString &subject, const QString &body, const QString &attachment)
{
    const QString address = DaneKontrahenta->Email;
    TUiHooks &ui = UiHooks();
    if (!IsValidEmail(address)) {
        ui.MessageDialog(QStringLiteral(u"%Nie podano prawidłowego adresu e-mail w danych klienta."));
        return false;
    }
    if (!ui.MessageDialog(QStringLiteral(u"Czy wysłać mail do klienta?\r\n") + address + QStringLiteral("\r\n") +
                          subject + QStringLiteral("\r\n") + body))
        return false;
    try {
        return ShellCommands().SendMail(DaneDisplayName(DaneKontrahenta), address, subject, body, attachment);
    } catch (const EVqxIntBreak &) {
        return false; // the user cancelled: nothing to show
    } catch (const std::exception &e) {
        // Gives the message exactly one leading percent sign, the same mark as in the address
        // message above: "no server" and "%no server" both become "%no server". An empty text is
        // fine, since its first character is the terminating zero.
        ui.MessageDialog(QStringLiteral("%") + QString::fromUtf8(e.what()).remove(0, e.what()[0] == '%' ? 1 : 0));
        return false;
    }
}

// ---- Confirmations ----------------------------------------------------------------

QString TFaktura::FillOrderConfirmation() const { return FillTemplate(QStringLiteral(u"wzorzec_potwierdzenie_zamówienia*.vqx")); }
// The printed and the mailed form of a confirmation take their text from the same Fill method, so
// paper and mail cannot drift apart.
QString TFaktura::FillIssueConfirmation() const { return FillTemplate(QStringLiteral("wzorzec_potwierdzenie_wystawienia*.vqx")); }
QString TFaktura::FillDispatchConfirmation() const { return FillTemplate(QStringLiteral(u"wzorzec_potwierdzenie_wysyłki*.vqx")); }
QString TFaktura::FillPaymentConfirmation() const { return FillTemplate(QStringLiteral(u"wzorzec_potwierdzenie_zapłaty*.vqx")); }
QString TFaktura::FillOfferForOrder() const { return FillTemplate(QStringLiteral(u"wzorzec_oferta_do_zamówienia*.vqx")); }

bool TFaktura::PrintIssueConfirmation()
{
    return PrintMarkup(this, Number() + QStringLiteral(" - Potwierdzenie wystawienia"), FillIssueConfirmation());
}
bool TFaktura::PrintOrderConfirmation()
{
    return PrintMarkup(this, Number() + QStringLiteral(u" - Potwierdzenie zamówienia"), FillOrderConfirmation());
}
bool TFaktura::PrintPaymentConfirmation()
{
    return PrintMarkup(this, Number() + QStringLiteral(u" - Potwierdzenie zapłaty"), FillPaymentConfirmation());
}
bool TFaktura::PrintDispatchConfirmation()
{
    return PrintMarkup(this, Number() + QStringLiteral(u" - Potwierdzenie wysyłki"), FillDispatchConfirmation());
}

bool TFaktura::EmailIssueConfirmation()
{
    // The mail body is plain text, so the filled markup goes through HtmlToText first; the same
    // text is shown to the user in the question before sending.
    return SendEmailToBuyer(GetKindName() + QLatin1Char(' ') + Number() + QStringLiteral(" - Potwierdzenie wystawienia"),
                            HtmlToText(FillIssueConfirmation()), QString());
}
bool TFaktura::EmailOrderConfirmation()
{
    return SendEmailToBuyer(QStringLiteral(u"Potwierdzenie zamówienia"), HtmlToText(FillOrderConfirmation()), QString());
}
bool TFaktura::EmailPaymentConfirmation()
{
    return SendEmailToBuyer(QStringLiteral(u"Potwierdzenie zapłaty"), HtmlToText(FillPaymentConfirmation()), QString());
}
bool TFaktura::EmailDispatchConfirmation()
{
    return SendEmailToBuyer(QStringLiteral(u"Potwierdzenie wysyłki"), HtmlToText(FillDispatchConfirmation()), QString());
}
bool TFaktura::EmailDocumentWithConfirmation()
{
    // The original goes along as a page file; when it cannot be printed the
    // buyer still gets the confirmation, without the attachment.
    QString file;
    try {
        // fileMode lives only inside this try block, so it is gone before the mail is sent, also
        // when printing throws.
        TPrintSwitches fileMode(true, true);
        // The file name is taken only when this printout succeeded and the file is really on disk;
        // otherwise the name stays empty and the mail goes without an attachment.
        if (PrintFirstCopyOnly() && QFileInfo(PrintState().EmfFileName).isFile())
            file = PrintState().EmfFileName;
    } catch (const std::exception &e) {
        LogError(QStringLiteral(u"Wydruk do załącznika dokumentu ") + Number() + QStringLiteral(": ") +
                 QString::fromUtf8(e.what()));
    }
    return SendEmailToBuyer(GetKindName() + QLatin1Char(' ') + Number() + QStringLiteral(" - Potwierdzenie wystawienia"),
                            HtmlToText(FillIssueConfirmation()), file);
}
// The address is checked here as well, ahead of SendEmailToBuyer, so a buyer without a valid
// address is passed over quietly instead of bringing up a message after each issued document.
bool TFaktura::SendIssueConfirmationByOptions()
{
    const TOpcje &o = Opcje();
    if (!o.PotwierdzMailemWystawienieFaktury || !IsValidEmail(DaneKontrahenta->Email))
        return false;
    return o.DodajFaktureWzalaczniku ? EmailDocumentWithConfirmation() : EmailIssueConfirmation();
}

// For callers whose own work must not fail because of a mail: the result is dropped and whatever
// is thrown ends up in the log. Sending errors are already handled in SendEmailToBuyer, so what
// arrives here comes mainly from filling the template, such as a missing exchange rate.
void TFaktura::SendIssueConfirmationLogged()
{
    try {
        SendIssueConfirmationByOptions();
    } catch (const Exception &e) {
        LogError(QStringLiteral("ERR@MAIL: ") + Number() + QLatin1Char('\t') + e.Message());
    } catch (const std::exception &e) {
        LogError(QStringLiteral("ERR@MAIL: ") + Number() + QLatin1Char('\t') + QString::fromUtf8(e.what()));
    } catch (...) {
        LogError(QStringLiteral("ERR@MAIL: ") + Number());
    }
}
bool TFaktura::EmailOfferForOrder()
{
    return SendEmailToBuyer(QStringLiteral(u"Oferta do zamówienia ") + Number(), HtmlToText(FillOfferForOrder()),
                            QString());
}
namespace {

// The form printout under a title of its own, never as a duplicate.
bool PrintTitled(TFaktura &d, const QString &title)
{
    PrintState().Printed = false;
    // The layout comes straight from the option, so the rule that gives warehouse documents a
    // layout of their own does not apply to these titles.
    return DocumentsServices().PrintFakturaFormEx(&d, false, DocumentsServices().GetCopiesMarkingOption(), title) ||
           PrintState().Printed;
}

} // namespace

bool TFaktura::PrintOffer() { return PrintTitled(*this, QStringLiteral("Oferta")); }
bool TFaktura::PrintCostEstimate() { return PrintTitled(*this, QStringLiteral("Kosztorys")); }

// For a stock-taking, Paid means that it has been settled: then the settlement is printed, before
// that the counting sheet. Whether anything was printed is not passed on.
void TRemanent::Drukuj()
{
    if (Paid())
        DrukujRozliczenieSpisu();
    else
        DrukujArkuszSpisu();
}

bool TRemanent::DrukujArkuszSpisu()
{
    // The flag is the only result used here, so it has to be cleared first; a true left by an
    // earlier job would be returned as success.
    PrintState().Printed = false;
    DocumentsServices().PrintSpisZNatury(this);
    return PrintState().Printed;
}

bool TRemanent::DrukujRozliczenieSpisu()
{
    PrintState().Printed = false;
    DocumentsServices().PrintRemanent(this);
    return PrintState().Printed;
}

// Printing and mailing share one dialogue for the demand; the second argument tells it which of
// the two is wanted.
bool TFaktura::PrintPaymentDemand() { return AskWezwanieDoZaplaty(this, false); }
bool TFaktura::EmailPaymentDemand() { return AskWezwanieDoZaplaty(this, true); }
