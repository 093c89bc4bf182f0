/*
 * Prints documents in two parts, where the second is a copy or a coupon to send back. A printout
 * fills the shared lists behind TwoCopyRows and, for the balance, TwoCopySecondRows, builds the
 * settings for the upper and the lower part and hands all of it to printTwoCopies. Rows are print
 * markup with '|' between cells, so free text put into them here goes through cell(). The lists
 * last as long as the program and the next printout overwrites them, so printouts must not
 * overlap.
 */
#include "printing/DokumentyDwaOdcinki.h"

#include "core/DateTimeFormat.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "documents/SmallDocuments.h"
#include "documents/FakturaPrintout.h"
#include "printing/DowodyWewnetrzne.h"
#include "documents/LetterPrint.h"
#include "app/TablePrint.h"
#include "ui/PickDialog.h"

namespace {

// A data text in print markup; in a table cell no "|" of data either.
QString cell(const QString &text) { return EscapeMarkup(text).replace(u'|', u'/'); }

// The names are escaped one by one, and the blank between them is there even when one is empty.
QString personName(const TDane &dane) { return EscapeMarkup(dane.Imie) + u' ' + EscapeMarkup(dane.Nazwisko); }

// The switches every two-copy printout shares: all rules on, the title on
// page 1, the rest per printout.
TTableSettings twoCopySettings(bool header, bool footer, bool ruleAbove, bool ruleBelow, int autosize)
{
    TTableSettings s;
    s.Header = header;
    s.Footer = footer;
    s.TitleOnPage1 = true;
    s.VerticalRules = s.OuterVerticals = s.HorizontalRules = s.Frame = true;
    s.RuleAboveCaptions = ruleAbove;
    s.RuleBelowCaptions = ruleBelow;
    s.AutosizeColumn = autosize;
    return s;
}

// The table printer with the cut line; the engine's printed flag.
bool printTwoCopies(tVqxObject *item, TPrintKind kind, const QStringList &rows, const QStringList &secondRows,
                    const QString &title, const TTableSettings &first, const TTableSettings &second, bool copy,
                    bool copyOnNewPage)
{
    PrintTableWithCopy(item, kind, rows, secondRows, title, first, second, true, copy, copyOnNewPage);
    // The outcome comes from the shared print state, so it has to be read before another print
    // starts.
    return PrintState().Printed;
}

const QString kBalanceHeading = QStringLiteral("Wezwanie do potwierdzenia salda");

} // namespace

// One list for the whole program, made at the first call. A reference to it shows the rows of the
// latest printout, since the functions below replace the rows rather than add to them.
QStringList &TwoCopyRows()
{
    static QStringList rows;
    return rows;
}

// Filled here only for the balance confirmation, whose lower part shows the amounts the other way
// round; the other printouts pass their first list for both parts.
QStringList &TwoCopySecondRows()
{
    static QStringList rows;
    return rows;
}

// Both parts are alike, so one list and one settings object serve twice, and twoCopies is handed
// on as the switch for the copy. The rows are taken as they come: the caller puts '|' between
// cells and escapes the data.
bool PrintPolecenieKsiegowania(const TDane &party, const QString &number, const QString &remarks,
                               TDateTime issueDate, TDateTime bookingDate, const QStringList &rows, bool twoCopies)
{
    QStringList &list = TwoCopyRows();
    // Assigned, not appended: this drops the rows of the printout before, and it also works when
    // the caller passes TwoCopyRows() itself.
    list = rows;
    TTableSettings s = twoCopySettings(true, true, false, false, 2);
    s.TopText = QStringLiteral("<titlefont>PK: Polecenie księgowania nr </b>") + EscapeMarkup(number);
    s.BottomText = EscapeMarkup(remarks);
    s.TopLeftCaption = DaneShortHtml(party);
    s.TopRightCaption = QStringLiteral("data wystawienia:<br><b>") + FormatDateLong(issueDate) +
                        QStringLiteral(u"</b><br>zaksięgować pod datą:<br><b>") + FormatDateLong(bookingDate) +
                        QStringLiteral("</b><br>");
    s.BottomLeftCaption = QStringLiteral(u"<opisfont>Załączników:<ind x=\"10%%\">Sporządził:<ind x=\"20%%\">"
                                         u"Sprawdził:<ind x=\"30%%\">Zatwierdził:<br><br><ind x=\"10%%\">") +
                          personName(party);
    s.BottomRightCaption = QStringLiteral(u"<titlefont>Zaksięgowano</font><br><opisfont>Data:<ind x=\"10%%\">"
                                          u"Dziennik:<ind x=\"20%%\">Strona:<ind x=\"30%%\">Podpis:<br><br>");
    return printTwoCopies(nullptr, TPrintKind::PolecenieKsiegowania, list, list, QStringLiteral("PK ") + number, s, s, twoCopies, false);
}

// Each cell carries its own caption above its value, so the table is printed without a header row.
// Both parts share the rows and differ only in TopText.
bool PrintZlecenieSerwisowe(const TDane &firm, const TDane &client, const TZlecenieSerwisoweDane &o)
{
    QStringList &rows = TwoCopyRows();
    rows.clear();
    rows << QStringLiteral(u"Nazwa sprzętu:<br>") + cell(o.Nazwa) + QStringLiteral("|Typ<br>") + cell(o.Typ) +
                QStringLiteral("|Marka<br>") + cell(o.Marka);
    rows << QStringLiteral("Model:<br>") + cell(o.Model) + QStringLiteral("|Nr fabryczny:<br>") +
                cell(o.NrFabryczny) + QStringLiteral(u"|Wartość sprzętu:<br>") + MoneyTextOrEmpty(o.WartoscSprzetu);
    // A warranty repair names the guarantor instead of the costs. The final '|' adds an empty
    // third cell, so the row is as wide as the ones around it.
    if (o.Gwarancyjna)
        rows << QStringLiteral("Rodzaj naprawy:<br><b>gwarancyjna</b>|Gwarant:<br>") + cell(o.Gwarant) + u'|';
    else
        rows << QStringLiteral(u"Wartość sprzętu:<br>") + MoneyTextOrEmpty(o.WartoscSprzetu) +
                    QStringLiteral("|Szacunkowy koszt naprawy:<br>") + MoneyTextOrEmpty(o.SzacunkowyKoszt) +
                    QStringLiteral("|Maksymalny koszt naprawy:<br>") + MoneyTextOrEmpty(o.MaksymalnyKoszt);
    rows << QStringLiteral("Opis uszkodzenia:<br>") + cell(o.OpisUszkodzenia) + QStringLiteral("|Uwagi:<br>") +
                cell(o.Uwagi) + QStringLiteral("|Inne:<br>") + cell(o.Inne);
    rows << QStringLiteral(u"Data przyjęcia:<br>") + FormatDateFull(o.DataPrzyjecia) +
                QStringLiteral("|Termin naprawy:<br><b>") + FormatDateFull(o.TerminNaprawy);

    TTableSettings first = twoCopySettings(false, false, true, false, -1);
    first.TopLeftCaption = QStringLiteral(u"<opisfont>Zakład:<br><textFont>") +
                           FormatDaneHtml(firm, false, true, false, true, true, true, false) +
                           QStringLiteral("<br>telefon: <b>") + EscapeMarkup(firm.Telefon) + QStringLiteral("</b> ") +
                           EscapeMarkup(firm.Komorka);
    first.TopRightCaption = QStringLiteral("<opisfont>Zleceniodawca:<br><textFont>") +
                            FormatDaneHtml(client, Opcje().DrukujIDkontrahenta, true, false, true, true, false, false);
    const QString heading = QStringLiteral("<titlefont>Zlecenie serwisowe ") + EscapeMarkup(o.NrZlecenia) +
                            QStringLiteral("<opisfont><br>");
    first.BottomText =
        QStringLiteral(u"<opisfont><br>Opis uszkodzeń według oświadczenia klienta. W przypadku rezygnacji z naprawy "
                       u"klient może zostać obciążony kosztami ekspertyzy. Wyrażam zgodę na przetwarzanie danych "
                       u"osobowych dla potrzeb realizacji zlecenia.");
    // The further consent has to be added before the settings are copied to second, so that the
    // customer's part and the workshop's part both carry it.
    if (o.ZgodaNaDalszeNaprawy)
        first.BottomText += QStringLiteral(u" Wyrażam zgodę na dokonanie napraw uszkodzeń nie wymienionych "
                                           u"w niniejszym zleceniu, a zauważonych przez serwis.");
    first.BottomLeftCaption = QStringLiteral("Podpis przyjmującego<br><br><br>") + personName(firm);
    first.BottomRightCaption = QStringLiteral("Podpis klienta<br><br><br>") + personName(client);
    // Copied before TopText is set: what both parts share has to be set above this line, and what
    // is set below it reaches one part only.
    TTableSettings second = first;
    first.TopText = heading + QStringLiteral(u"Oryginał. Pokwitowanie dla klienta. Wydanie sprzętu za zwrotem "
                                             u"niniejszego pokwitowania.");
    second.TopText = heading + QStringLiteral(u"Kopia. Zlecenie dla zakładu, dla klienta przy odbiorze.");
    // The copy is asked for on each service order; the option only chooses whether it goes on a
    // new page.
    return printTwoCopies(nullptr, TPrintKind::Kwit, rows, rows, QStringLiteral("Kwit ") + o.NrZlecenia, first, second, true,
                          Opcje().ZlecenieNaDwochKartkach);
}

bool PrintNotaKorygujaca(const TNotaKorygujaca &note)
{
    QStringList &rows = TwoCopyRows();
    rows.clear();
    // The first row holds the captions, as the settings below ask for a header.
    rows << QStringLiteral(u"Nazwa dokumentu|Numer|Data wystawienia|Data sprzedaży");
    rows << cell(note.InvoiceKind()) + u'|' + cell(note.InvoiceNumber()) + u'|' + FormatDateLong(note.InvoiceIssueDate()) + u'|' +
                FormatDateLong(note.InvoiceSaleDate());

    // The references issuer and recipient bind either to this local copy or to note.Dane; both
    // last until the function returns.
    const TDane own = GetOrCreateCurrentUser()->Dane;
    const bool returned = note.Returned();
    // For a returned note the roles swap: the note's party is the issuer and the current user the
    // recipient. The code below goes by these two names alone, so the addresses, the signature and
    // both coupons follow.
    const TDane &issuer = returned ? note.Dane : own;
    const TDane &recipient = returned ? own : note.Dane;
    const QString issuerText = QStringLiteral("<textfont>") + DaneShortHtml(issuer) + QStringLiteral("<br>");
    const QString recipientText = QStringLiteral("<textfont>") + DaneShortHtml(recipient) + QStringLiteral("<br>");
    const QString number = EscapeMarkup(note.Number());

    TTableSettings first = twoCopySettings(true, false, true, true, 0);
    first.TopText = QStringLiteral(u"<titlefont>Nota korygująca ") + number +
                    QStringLiteral(u"<br><textfont>W związku ze stwierdzeniem błędu w formalnej części dokumentu "
                                   u"sprzedaży, wystawiamy niniejszą notę korygującą. Ten odcinek należy "
                                   u"dołączyć do dokumentu sprzedaży. Dolny odcinek należy podpisać "
                                   u"i pilne odesłać na nasz adres.");
    // The date line goes in front of the finished text: it switches to the right edge and then
    // back to the left for what follows. A date of 0 leaves it out.
    if (note.NoteDate() != 0)
        first.TopText = QStringLiteral("<right><textfont>data wystawienia: <b>") + FormatDateLong(note.NoteDate()) +
                        QStringLiteral("</b><br><br><left>") + first.TopText;
    first.BottomText = QStringLiteral(u"<textfont>Wystawił:<ind x=\"40%%\">Pieczęć:<br><textfont>") +
                       EscapeMarkup(DanePersonName(issuer));
    first.BottomLeftCaption =
        QStringLiteral("<br>Treść do sprostowania - JEST:<br><b>") + EscapeMarkup(note.WrongText()) + QStringLiteral("<br>");
    first.BottomRightCaption =
        QStringLiteral(u"<br>Treść prawidłowa - POWINNO BYĆ:<br><b>") + EscapeMarkup(note.CorrectText()) + QStringLiteral("<br>");
    // The copy keeps the two bottom captions with the wrong and the correct text, so both coupons
    // state the same correction. TopText, BottomText and the two top captions are set anew for the
    // lower one.
    TTableSettings second = first;
    first.TopLeftCaption = QStringLiteral("<opisfont>Wystawca:<textfont><br>") + issuerText;
    first.TopRightCaption = QStringLiteral("<opisfont>Odcinek dla:<textfont><br>") + recipientText;
    second.TopText = QStringLiteral(u"<right><textfont>data: ______________________<br><br><left><titlefont>"
                                    u"Potwierdzenie noty korygującej ") +
                     number +
                     QStringLiteral(u"<br><textfont>Prosimy podpisać i odesłać niniejszy odcinek na adres wystawcy.");
    second.BottomText = QStringLiteral(u"<textfont>Akceptuję treść noty korygującej:<ind x=\"40%%\">Pieczęć<br>");
    // On the lower coupon the recipient stands first, as the one who confirms, and the issuer is
    // the one it goes back to.
    second.TopLeftCaption = QStringLiteral(u"<opisfont>Potwierdzający:<textfont><br>") + recipientText;
    second.TopRightCaption = QStringLiteral("<opisfont>Odcinek dla:<textfont><br>") + issuerText;
    // The table printer takes a pointer to a non-const object, hence the cast; the other printouts
    // here pass no object.
    return printTwoCopies(const_cast<TNotaKorygujaca *>(&note), TPrintKind::NotaKorygujaca, rows, rows, QStringLiteral("Nota ") + note.Number(),
                          first, second, true, false);
}

// Prints the account as the issuer sees it above and its mirror image below, then, if asked for
// and if the table was printed, a covering letter with the address. The result speaks of the table
// only: a letter left out does not change it.
bool PrintPotwierdzenieSalda(const TDane &issuer, const TDane &addressee, const QString &title,
                             TDateTime issueDate, Money due, Money received, const QString &dueAccount,
                             const QString &receivedAccount, bool withAddressPage)
{
    const Money balance = due - received;
    const Money zero;
    QStringList &rows = TwoCopyRows();
    rows.clear();
    rows << QStringLiteral("Tytułem|<right>Winien|<right>Ma");
    rows << cell(title) + QStringLiteral("|<right>") + MoneyToText(due) + QStringLiteral("|<right>") +
                MoneyToText(received);
    // The balance goes on the lighter side so that both columns come to the same sum. With due 100
    // and received 60 it is 40 and stands under Ma; with 60 and 100 it is -40 and prints as 40
    // under Winien.
    if (balance == zero)
        rows << QStringLiteral("<right>SALDO|<center>=|<center>=");
    else if (balance > zero)
        rows << QStringLiteral("<right>SALDO: |-|<b>") + MoneyToText(balance);
    else
        rows << QStringLiteral("<right>SALDO: |<b>") + MoneyToText(-balance) + QStringLiteral("|-");
    // One account is enough for this row; the other cell then stays empty. Only the upper part
    // gets it, so the two lists can differ in length.
    if (!dueAccount.isEmpty() || !receivedAccount.isEmpty())
        rows << QStringLiteral("<right><opisfont>Konto:|<center><opisfont>") + cell(dueAccount) +
                    QStringLiteral("|<center><opisfont>") + cell(receivedAccount);

    // The second copy as the addressee sees it.
    QStringList &second = TwoCopySecondRows();
    second.clear();
    second << QStringLiteral("Tytułem|Winien|Ma");
    // The amounts change sides, and the balance with them: for due 100 and received 60 this part
    // shows 60 under Winien, 100 under Ma and the balance of 40 under Winien.
    second << cell(title) + QStringLiteral("|<right>") + MoneyToText(received) + QStringLiteral("|<right>") +
                  MoneyToText(due);
    if (balance == zero)
        second << QStringLiteral("<right>SALDO: |<center>=|<center>=");
    else if (balance > zero)
        second << QStringLiteral("<right>SALDO: |<right><b>") + MoneyToText(balance) + QStringLiteral("|-");
    else
        second << QStringLiteral("<right>SALDO: |-|<right><b>") + MoneyToText(-balance);

    const QString issuerText = QStringLiteral("<textfont>") + DaneShortHtml(issuer) + QStringLiteral("<br><br>");
    const QString addresseeText = QStringLiteral("<textfont>") + DaneShortHtml(addressee) + QStringLiteral("<br><br>");

    TTableSettings one = twoCopySettings(true, false, true, true, 0);
    one.TopText =
        QStringLiteral(u"<titlefont>Wezwanie do potwierdzenia salda<br><textfont>Zgodnie z ustawą o rachunkowości, "
                       u"prosimy o potwierdzenie salda naszych rozliczeń. <b>Prosimy podpisać i odesłać</b> dolną "
                       u"część niniejszego pisma, nie później niż w ciągu 7 dni od daty jego otrzymania.<br>"
                       u"<opisfont>Górną część prosimy dołączyć do Waszych dokumentów księgowych. Potwierdzenie "
                       u"jest obowiązkowe, ustawa nie przewiduje możliwości akceptu milczącego. W razie "
                       u"stwierdzenia niezgodności prosimy o przekreślenie potwierdzenia i opisanie niezgodności "
                       u"na odwrocie, albo wystawienie poprawnego potwierdzenia z Waszej strony. ");
    // Asks for payment only when due exceeds received. The sentence stays out of the lower part
    // because two gets a TopText of its own.
    if (balance > zero)
        one.TopText += QStringLiteral(u"<br><TextFont><b>Prosimy o niezwłoczne uregulowanie naszych należności.</b>");
    if (issueDate != 0)
        one.TopText = QStringLiteral("<right><textfont>data wystawienia: <b>") + FormatDateFull(issueDate) +
                      QStringLiteral("</b><br><br><left>") + one.TopText;
    one.BottomText = QStringLiteral(u"<textfont>Wystawił:<ind x=\"25%\">Zatwierdził:<ind x=\"50%\"><br><textfont>") +
                     personName(issuer);
    one.TopLeftCaption = QStringLiteral("<opisfont>Wystawca:<textfont><br>") + issuerText;
    one.TopRightCaption = QStringLiteral("<opisfont>Adresat:<textfont><br>") + addresseeText;
    // The four texts set so far are all replaced below; what the copy keeps is the switches.
    TTableSettings two = one;
    two.TopText = QStringLiteral(u"<right><textfont>data wystawienia: ______________________<br><br><left>"
                                 u"<titlefont>Zwrotne potwierdzenie salda<br><textfont>Prosimy podpisać i odesłać "
                                 u"niniejszy odcinek na adres wystawcy.");
    two.BottomText = QStringLiteral(u"<textfont>Pieczęć wystawcy:<ind x=\"50%\">Potwierdzam saldo:<ind x=\"80%\">"
                                    u"Zatwierdził:<br><ind x=\"50%\">") +
                     personName(addressee);
    // The addressee issues the confirmation, so it stands as "Wystawca" here, and the issuer's
    // address is where the coupon is sent.
    two.TopLeftCaption = QStringLiteral("<opisfont>Wystawca:<textfont><br>") + addresseeText;
    two.TopRightCaption = QStringLiteral(u"<opisfont>Odesłać na adres:<textfont><br>") + issuerText;

    const bool printed =
        printTwoCopies(nullptr, TPrintKind::PotwierdzenieSalda, rows, second, QStringLiteral("Potw.salda"), one, two, true, false);
    if (!withAddressPage || !printed)
        return printed;

    // The address page: the envelope picked drives the letter's layout.
    QStringList kinds;
    FillEnvelopeKinds(kinds);
    const int kind = PickIndex(kinds, QStringLiteral("Okienko"), QStringLiteral("Wybierz rodzaj strony adresowej"), -1);
    // An answer outside the list ends without a letter but still reports the table as printed.
    if (kind < 0 || kind >= kinds.size())
        return printed;
    // The position in kinds is taken as the envelope kind itself, so the list must be offered in
    // the order FillEnvelopeKinds gives, neither sorted nor filtered.
    const TLetterLayout layout = LetterLayoutOfEnvelopeKind(kind);
    const QString body =
        QStringLiteral(u"<titlefont>Wezwanie do potwierdzenia salda<br><textfont>Zgodnie z ustawą o rachunkowości, "
                       u"przesyłamy w załączeniu wezwanie do potwierdzenie salda naszych rozliczeń.<br>   "
                       u"<b>Prosimy podpisać i odesłać</b> dolną część załączonego pisma, nie później niż w ciągu 7 "
                       u"dni od daty jego otrzymania. Górną część prosimy dołączyć do Waszych dokumentów "
                       u"księgowych.<br>   Potwierdzenie jest obowiązkowe, ustawa nie przewiduje możliwości "
                       u"akceptu milczącego. W razie stwierdzenia niezgodności prosimy o pilny kontakt.<br>   "
                       u"Z góry dziękujemy za terminowe odesłanie potwierdzenia.<br><ind x=\"50%%\">Z poważaniem<br>"
                       u"<ind x=\"50%%\">") +
        personName(issuer) + QStringLiteral("<br><ind x=\"50%%\">") + EscapeMarkup(issuer.Firma);
    // Set before the page is drawn, so that the letter does not depend on the orientation used
    // before it.
    SetPrinterLandscape(false);
    DrawLetterPage(layout.Paper, layout.Position, kBalanceHeading, DaneAddressBlockHtml(addressee), body,
                   QStringLiteral("nadawca:<br>") + DaneAddressBlockHtml(issuer), kBalanceHeading);
    return printed;
}

// Registers a callback that answers whether the document is a TNotaKorygujaca and, if so, prints
// it and stores the outcome in printed. For another type, or for null, dynamic_cast gives null:
// the answer is false and printed is left as it was.
void RegisterNoteOfCorrectionPrintout()
{
    RegisterOtherPrintout(QStringLiteral("nota korygująca"), [](tVqxObject *document, bool &printed) {
        auto *note = dynamic_cast<TNotaKorygujaca *>(document);
        if (note)
            printed = PrintNotaKorygujaca(*note);
        return note != nullptr;
    });
}
