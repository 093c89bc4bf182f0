/*
 * Turns a contract and its bills into printouts by two routes. The contract text becomes a list of
 * KEY=value fields, handed to the template printer together with a file mask chosen by kind. The
 * bill, the receipt and the two settlements are instead built as one markup string each, starting
 * with the common header, and go to PrintDocument. The builders only read the contract and bill
 * they get; the Print functions look up a bill's contract first and then call the builder.
 * RegisterContractDocuments ties the Print functions to the staff slots, so it has to run before
 * those slots are used.
 */
#include "staff/ContractDocuments.h"

#include "core/DateTimeFormat.h"
#include "core/Format.h"
#include "core/NumberWords.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "data/DataLayerStartup.h"
#include "data/PartyTexts.h"
#include "data/PrintFields.h"
#include "data/Services.h"
#include "app/PrintMarkup.h"
#include "app/PrintTemplates.h"
#include "staff/CivilContracts.h"
#include "staff/StaffSlots.h"
#include "staff/Umowa.h"

namespace {

constexpr int kLineGap = 2; // 0,2 mm

// The value goes in as it is. Callers wrap free text in EscapeMarkup themselves, while dates,
// amounts and fixed phrases are passed straight through.
void AddField(QStringList &fields, const QString &key, const QString &value)
{
    fields.append(key + QLatin1Char('=') + value);
}

// A false condition adds no entry at all, not a "no" value, so a flag that is off shows only by
// its key being absent.
void AddFlag(QStringList &fields, const QString &key, bool condition)
{
    if (condition)
        fields.append(key + QStringLiteral("=TAK"));
}

// A date of 0 means none and gives an empty text, so callers can pass unset dates without a test
// of their own.
QString DocumentDateText(TDateTime date) { return date == 0 ? QString() : FormatDateLong(date); }

// Joins the three parts first and escapes the whole once, so the result is ready markup and must
// not be escaped again. The commas stay even when a part is empty.
QString OfficeAddress(const TUmowa &c)
{
    const TSkarboweDane &t = c.DaneSkarbowe;
    return EscapeMarkup(t.AdresUrzedu + QStringLiteral(", ") + t.KodUrzedu + QStringLiteral(", ") + t.MiescowoscUrzedu);
}

// "w ciągu 1 dnia", "w ciągu 14 dni".
QString WithinDays(int days) { return FormatCountWord(u"w ciągu %d %s", u"dnia", u"dni", days, u"dni"); }

// The contract number is escaped here because ContractDocumentHeader puts the subtitle into the
// markup unchanged.
QString Subtitle(const TUmowa &c)
{
    return Format(u"do umowy %s nr %s", {c.ContractKindText(true), EscapeMarkup(c.Number())});
}

// The last step shared by the four direct documents. Their font, line gap and print kind are set
// here alone, so a change affects all of them.
bool PrintDocument(tVqxObject *item, const QString &title, const QString &text)
{
    return PrintMarkupEx(item, TPrintKind::Umowa, title, text, &Opcje().TextFont, -1, kLineGap, 0);
}

// The label has to bring the | that splits the line into two cells. Text after the | stands before
// the value in the second cell, as in "Wypłata przelewem|termin: " followed by the date.
QString Row(const QString &label, const QString &value)
{
    return label + QStringLiteral("<p align=\"alRight\"></>") + value;
}

// The settlement table's amount rows (totals of one bill or of all).
void AddAmountRows(QStringList &lines, const TKwotyRachunku &k, bool wholeContract)
{
    // Label and index are paired only by standing in the same call, so a row that is moved or
    // added must keep both together.
    auto row = [&](const char16_t *label, int index) {
        lines << Row(QString::fromUtf16(label), MoneyToText(k[size_t(index)]));
    };
    row(u"Kwota brutto:|", krBrutto);
    // The insurance rows appear only when the sum for ZUS is above zero; otherwise the table goes
    // straight from the gross amount to the income. The test looks at the sum, so single rows
    // inside the block may still show zero.
    if (k[krDlaZUS] > Money()) {
        row(u"ZUS ze środków Wykonawcy:|", krSkladkiZleceniobiorcy);
        row(u"- emerytalne:|", krEmerytalnaZleceniobiorca);
        row(u"- rentowe:|", krRentowaZleceniobiorca);
        row(u"- zdrowotne:|", krZdrowotna);
        row(u"- - z tego do odliczenia:|", krZdrowotnaOdliczana);
        row(u"- chorobowe:|", krChorobowa);
        row(u"ZUS ze środków Zleceniodawcy:|", krSkladkiZleceniodawcy);
        row(u"- emerytalne:|", krEmerytalnaZleceniodawca);
        row(u"- rentowe:|", krRentowaZleceniodawca);
        row(u"- wypadkowe:|", krWypadkowa);
        row(u"- FP:|", krFunduszPracy);
        row(u"- FGŚP:|", krFGSP);
        row(u"Suma dla ZUS:|", krDlaZUS);
        lines << QStringLiteral(" | ");
    }
    row(u"Dochód:|", krDochod);
    row(u"Koszty uzyskania:|", krKoszty);
    row(u"Podatek:|", krPodatek);
    row(u"Zaliczka na PIT:|", krZaliczka);
    row(u"Suma dla US:|", krDlaUrzedu);
    lines << QStringLiteral(" | ");
    // Only this label depends on the scope: one bill shows what is left to pay out, the whole
    // contract shows the net payouts of its bills.
    row(wholeContract ? u"Wypłaty netto:|" : u"Pozostaje do wypłaty netto:|", krNetto);
}

// Both settlement builders put this line after the header and append the matching closing tag as
// their last entry. The list entries in between are the table's rows.
const QString kTableOpen = QStringLiteral("<table singleline=true header=false frame=false colspacing=20 rowspacing=0>");

// The name comes from the Zleceniodawca party, and both settlements use this as their last row.
QString ResponsiblePerson(const TUmowa &c)
{
    return Row(QStringLiteral("Osoba odpowiedzialna:|"), EscapeMarkup(DanePersonName(c.Zleceniodawca)));
}

// The counter is local, so the caller's own numbering neither affects the receipt nor is changed
// by it. The text in first must be ready markup, while the bill's note is escaped here. A cash
// contract with no receipt note gives three paragraphs: the opening text, the cash line and the
// statement that the contract is settled.
void PrintReceiptLines(QString &t, const TUmowa &c, const TRachunekUmowy &bill, const QString &first)
{
    int n = 0;
    AddParagraph(t, n, true, first);
    AddParagraph(t, n, !c.ByTransfer(), QStringLiteral(u"Wynagrodzenie otrzymałem w gotówce."));
    AddParagraph(t, n, true,
                 QStringLiteral(u"Przyjmując niniejsze wynagrodzenie uznaję umowę za rozliczoną, a świadczenie za "
                                u"spełnione w całości."));
    AddParagraph(t, n, !bill.ReceiptNote().isEmpty(), EscapeMarkup(bill.ReceiptNote()));
}

// Figures and words both come from the same krNetto amount, so the two cannot disagree.
QString NetReceiptText(const TRachunekUmowy &bill)
{
    return Format(u"<b>%s</b> (słownie: %s).",
                  {MoneyToText(bill.Amount(krNetto)), AmountInWords(bill.Amount(krNetto))});
}

} // namespace

// Whatever is neither specific work nor employment falls to the last mask. ContractTextFields
// tests the kinds in the same order, so the template chosen and the kind flag in its fields agree;
// a new kind has to be added in both places.
QString ContractTemplateMask(const TUmowa &c)
{
    if (c.IsSpecificWork())
        return QStringLiteral("wzorzec_umowa_o_dzielo*.vqx");
    if (c.IsEmployment())
        return QStringLiteral("wzorzec_umowa_o_prace*.vqx");
    return QStringLiteral("wzorzec_umowa_zlecenie*.vqx");
}

// Fills one flat list for all three kinds of contract, so many fields have no bearing on the kind
// being printed. Text fields added through AddField are present even when empty, whereas flags
// appear only when set.
QStringList ContractTextFields(const TUmowa &c)
{
    QStringList f;
    AddDaneStdPola(f, QStringLiteral("ZLECENIODAWCA"), c.Zleceniodawca, false, false, true);
    AddDaneStdPola(f, QStringLiteral("WYKONAWCA"), c.Zleceniobiorca, false, false, true);
    AddField(f, QStringLiteral("NAZWA-UMOWY"), c.ContractKindText());
    AddField(f, QStringLiteral("NUMER"), EscapeMarkup(c.Number()));
    AddField(f, QStringLiteral(u"MIEJSCOWOŚĆ"), EscapeMarkup(c.Place()));
    AddField(f, QStringLiteral("DATA"), DocumentDateText(c.DrawnUpDate()));
    AddField(f, QStringLiteral(u"URZĄD-SKARBOWY-NAZWA"), EscapeMarkup(c.DaneSkarbowe.UrzadSkarbowy));
    AddField(f, QStringLiteral(u"URZĄD-SKARBOWY-ADRES"), OfficeAddress(c));
    AddField(f, QStringLiteral(u"URZĄD-SKARBOWY-KONTO-PIT"), EscapeMarkup(c.PitAccount()));
    AddField(f, QStringLiteral(u"NAGŁÓWEK"), EscapeMarkup(c.Heading()));
    // The subject goes in under both keys whatever the kind, so each template can use its own
    // wording.
    AddField(f, QStringLiteral(u"DZIEŁO"), EscapeMarkup(c.Subject()));
    AddField(f, QStringLiteral(u"CZYNNOŚCI"), EscapeMarkup(c.Subject()));
    // Exactly one kind flag is added, with ZLECENIE as the fallback.
    if (c.IsSpecificWork())
        AddFlag(f, QStringLiteral(u"DZIEŁO"), true);
    else if (c.IsEmployment())
        AddFlag(f, QStringLiteral("PRACA"), true);
    else
        AddFlag(f, QStringLiteral("ZLECENIE"), true);
    AddField(f, QStringLiteral("TERMIN-OD"), DocumentDateText(c.TermFrom()));
    // Only employment spells out an open end. For the other kinds a missing end date leaves
    // TERMIN-DO empty.
    if (c.IsEmployment() && c.TermTo() == 0)
        AddField(f, QStringLiteral("TERMIN-DO"), QStringLiteral(u"na czas nieokreślony"));
    else
        AddField(f, QStringLiteral("TERMIN-DO"), DocumentDateText(c.TermTo()));

    // The pay modes have a priority: fixed, then monthly, then rate. If fixed and rate were both
    // set, pay would be the fixed sum and only WYNAGRODZENIE-KWOTOWE would be added. With no mode
    // set the amount is zero and WYNAGRODZENIE-OPISOWE marks pay described in words, so one of the
    // three flags is there in each case.
    const bool fixed = c.FixedPayMode(), monthly = c.MonthlyPayMode(), byRate = c.RateMode();
    const Money pay = fixed ? c.FixedPay() : monthly ? c.MonthlyPay() : byRate ? c.PayRate() : Money();
    AddField(f, QStringLiteral("WYNAGRODZENIE"), MoneyToText(pay));
    AddField(f, QStringLiteral(u"WYNAGRODZENIE-SŁOWNIE"), AmountInWords(pay));
    AddFlag(f, QStringLiteral("WYNAGRODZENIE-KWOTOWE"), fixed || monthly);
    AddFlag(f, QStringLiteral("WYNAGRODZENIE-STAWKA"), !fixed && !monthly && byRate);
    AddFlag(f, QStringLiteral("WYNAGRODZENIE-OPISOWE"), !fixed && !monthly && !byRate);

    // Each row pairs a template key with the contract's yes/no slot that switches it. The
    // employment table is applied to every kind of contract, so what keeps those clauses out of
    // other contracts is the slots being off or the template not using the keys.
    static const struct {
        const char16_t *Key;
        TUmowa::Slot Flag;
    } employment[] = {{u"WYNAGRODZENIE-TAJNE", TUmowa::PaySecretSlot},
                      {u"KLAUZULA-REGULAMIN", TUmowa::ClauseWorkRulesSlot},
                      {u"KLAUZULA-KONKURENCJA", TUmowa::ClauseNoCompetitionSlot},
                      {u"KLAUZULA-TAJEMNICA", TUmowa::ClauseSecrecySlot},
                      {u"KLAUZULA-KOMPUTER", TUmowa::ClauseComputerSlot},
                      {u"KLAUZULA-INTERNET", TUmowa::ClauseInternetSlot},
                      {u"KLAUZULA-DOBREIMIE", TUmowa::ClauseGoodNameSlot},
                      {u"KLAUZULA-WYPOWIEDZENIE", TUmowa::ClauseNoticeSlot}},
      clauses[] = {{u"KLAUZULA-SZKODA", TUmowa::ClauseDamageSlot},
                   {u"KLAUZULA-TERMIN", TUmowa::ClauseTermSlot},
                   {u"KLAUZULA-WINA", TUmowa::ClauseFaultSlot},
                   {u"KLAUZULA-FORMAPISEMNA", TUmowa::ClauseWrittenFormSlot},
                   {u"KLAUZULA-EMAIL", TUmowa::ClauseInstructionsSlot},
                   {u"KLAUZULA-KC", TUmowa::ClauseCivilCodeSlot}};
    for (const auto &e : employment)
        AddFlag(f, QString::fromUtf16(e.Key), c.GetMBool(e.Flag));

    AddField(f, QStringLiteral("MIEJSCE"), EscapeMarkup(c.WorkPlace()));
    AddField(f, QStringLiteral("WYMIAR"), EscapeMarkup(c.WorkingTime()));
    AddField(f, QStringLiteral("STANOWISKO"), EscapeMarkup(c.JobTitle()));
    AddField(f, QStringLiteral("ROZPOCZECIE"), EscapeMarkup(c.WorkStart()));
    AddField(f, QStringLiteral("WYNAGRODZENIE-OPIS"), EscapeMarkup(c.PayDescription()));
    // The rate is given here in any pay mode, while WYNAGRODZENIE above holds it only in rate
    // mode.
    AddField(f, QStringLiteral("STAWKA"), MoneyToText(c.PayRate()));
    AddField(f, QStringLiteral(u"STAWKA-SŁOWNIE"), AmountInWords(c.PayRate()));
    AddField(f, QStringLiteral("STAWKA-ZA"), EscapeMarkup(c.RateDescription()));

    // Follows the same priority as the pay above, so the wording fits the amount. Three monthly
    // payments give "przez 3 miesiące od" and the date of the first payment, five give "przez 5
    // miesięcy od". Only the description is free text and needs escaping.
    QString formula;
    if (fixed)
        formula = QStringLiteral("jednorazowo");
    else if (monthly)
        formula = FormatCountWord(u"przez %d %s", u"miesiąc", u"miesiące", c.MonthlyPayments(), u"miesięcy") +
                  QStringLiteral(" od ") + DocumentDateText(c.FirstPaymentDate());
    else if (byRate)
        formula = QStringLiteral(u"co miesiąc");
    else
        formula = EscapeMarkup(c.PayDescription());
    AddField(f, QStringLiteral(u"FORMUŁA-PŁATNOŚCI"), formula);

    AddField(f, QStringLiteral(u"WYPŁATA-ILEDNI"), QString::number(c.DaysToPay()));
    AddFlag(f, QStringLiteral("PRAWA-AUTORSKIE"), c.AuthorsRights());
    AddField(f, QStringLiteral("KOSZTY-UZYSKANIA-PROCENT"), Format(u"%n%%", {c.CostsRate()}));
    AddField(f, QStringLiteral(u"WYPŁATA-JAK"),
             c.ByTransfer() ? QStringLiteral("w formie przelewu na rachunek bankowy Wykonawcy")
                            : QStringLiteral(u"w gotówce do rąk Wykonawcy"));
    for (const auto &e : clauses)
        AddFlag(f, QString::fromUtf16(e.Key), c.GetMBool(e.Flag));

    AddField(f, QStringLiteral("ILE-EGZ"), QString::number(c.Copies()));
    // Each line of the additional provisions becomes a paragraph of its own.
    QStringList extra;
    // Blank lines are dropped, so they make no empty paragraphs. Escaping happens line by line
    // after the split, which keeps the prefix as markup and the provision itself as plain text.
    // With no provisions the field is still added, with an empty value.
    for (const QString &line : TemplateLines(c.AdditionalProvisions()))
        if (!line.trimmed().isEmpty())
            extra << QStringLiteral(u"</b>[§] ") + EscapeMarkup(line);
    AddField(f, QStringLiteral("DODATKOWE"), extra.join(QStringLiteral("\r\n")));
    return f;
}

// The short name may hold markup, so it is turned into plain text for the title. The number of
// copies printed is the same c.Copies() that the text states under ILE-EGZ.
bool PrintContractText(TUmowa &c)
{
    return PrintTemplateCopies(&c, HtmlToText(c.GetKrotkaNazwa()), ContractTemplateMask(c), c.Copies(),
                               ContractTextFields(c));
}

// Appends to t and inserts title and subtitle as they come, so callers must escape them
// beforehand. The details of the Wykonawca come in optional blocks: one filled value is enough to
// show the birth or the identity line, and its other values then print as empty.
void ContractDocumentHeader(const TUmowa &c, const QString &title, const QString &subtitle, QString &t,
                            TDateTime date)
{
    const TDane &w = c.Zleceniobiorca;
    t += Format(u"<titlefont>%s</font><br>", {title});
    if (!subtitle.isEmpty())
        t += subtitle + QStringLiteral("<hr>");
    t += Format(u"<right>%s, %s<br><left><br>",
                {EscapeMarkup(c.Place()), date == 0 ? QStringLiteral(u"_ _ – _ _ – _ _ _ _r.") : FormatDateLong(date)});
    t += Format(u"<opisfont>Zleceniodawca:<textfont><br>%s<br><br><opisfont>Wykonawca:<textfont><br>Imię i "
                u"nazwisko: <b>%s %s</b><br>Adres: <b>%s, %s %s</b><br>telefon: %s · %s · e-mail: %s</b><br>",
                {DaneSummaryHtml(c.Zleceniodawca), EscapeMarkup(w.Imie), EscapeMarkup(w.Nazwisko), EscapeMarkup(w.Adres), EscapeMarkup(w.Kod),
                 EscapeMarkup(w.Miasto), EscapeMarkup(w.Telefon), EscapeMarkup(w.Komorka), EscapeMarkup(w.Email)});
    if (w.DataUrodzenia != 0 || !w.MiejsceUrodzenia.isEmpty() || !w.ImieOjcaMatki.isEmpty())
        t += Format(u"Data urodzenia: %s · miejsce: %s · imiona rodziców: %s</b><br>",
                    {DocumentDateText(w.DataUrodzenia), EscapeMarkup(w.MiejsceUrodzenia), EscapeMarkup(w.ImieOjcaMatki)});
    if (!w.PESEL.isEmpty() || !w.NIP.isEmpty() || !w.Dowod.isEmpty())
        t += Format(u"PESEL: <b>%s</b> · NIP: <b>%s</b> · dowód osobisty: %s<br>",
                    {EscapeMarkup(w.PESEL), EscapeMarkup(w.NIP), EscapeMarkup(w.Dowod)});
    // The office's name alone decides; an address or account without a name is not printed.
    if (!c.DaneSkarbowe.UrzadSkarbowy.isEmpty())
        t += Format(u"<opisfont>Urząd skarbowy właściwy w sprawie podatku dochodowego:<textfont><br><b>%s</b>, "
                    u"%s<br>konto: %s<hr><br>",
                    {EscapeMarkup(c.DaneSkarbowe.UrzadSkarbowy), OfficeAddress(c), EscapeMarkup(c.PitAccount())});
    t += QStringLiteral("<br><br>");
}

// The counter moves only when the condition holds, so skipped paragraphs leave no gap: with the
// counter at 2, a false condition keeps it at 2 and the next true one prints § 3. The paragraph is
// inserted unescaped. Callers build it even when the condition is false, so the expression passed
// must cope with zero dates and empty notes.
void AddParagraph(QString &text, int &counter, bool condition, const QString &paragraph)
{
    if (!condition)
        return;
    ++counter;
    text += Format(u"<b> § %d</b> ·   ", {counter}) + paragraph + QStringLiteral("<br>");
}

// Lays out the contractor's statement in numbered paragraphs, then the confirmation by the
// Zleceniodawca and, unless the bill is paid by transfer, the receipt. Alternative wordings are
// written as neighbouring calls whose conditions exclude one another, so one counter numbers
// whichever variant applies.
QString BillMarkup(const TUmowa &c, const TRachunekUmowy &bill)
{
    QString t;
    const QString title = QStringLiteral("Rachunek ") + EscapeMarkup(bill.Number());
    const TDateTime billDate = bill.BillDate(), dueDate = bill.DueDate();
    const int days = c.DaysToPay();
    ContractDocumentHeader(c, title, Subtitle(c), t, billDate);
    const QString contract = Format(u"%s nr %s z dnia %s.<br>", {c.ContractKindText(true), EscapeMarkup(c.Number()),
                                                                 DocumentDateText(c.DrawnUpDate())});
    const QString payment = QStringLiteral(u"Zgodnie z umową, wypłata wynagrodzenia winna nastąpić ");
    int n = 0;
    AddParagraph(t, n, c.IsSpecificWork(),
                 QStringLiteral(u"Wykonawca oświadcza, że wykonał oznaczone dzieło, zgodnie z umową ") + contract);
    AddParagraph(t, n, !c.IsSpecificWork(),
                 QStringLiteral(u"Wykonawca niniejszym oświadcza, że wykonał następujące czynności zgodnie z umową ") +
                     contract);
    AddParagraph(t, n, true,
                 Format(u"Wykonawca wnioskuje o wypłatę wynagrodzenia określonego w umowie na kwotę <b>%s</b> brutto "
                        u"(słownie: %s), z potrąceniem należności publicznoprawnych.",
                        {MoneyToText(bill.Amount(krBrutto)), AmountInWords(bill.Amount(krBrutto))}));
    // Exactly one of these three payment paragraphs prints. A dated bill without a due date gets a
    // computed one: dated the 1st with 14 days to pay, it names the 15th. A dated bill with a due
    // date shows that date, and an undated bill gives only the period. For an undated bill the
    // computed date is still formed here, from 0 plus the days, and then thrown away.
    AddParagraph(t, n, billDate != 0 && dueDate == 0,
                 payment + WithinDays(days) +
                     Format(u" - to jest do dnia %s.", {DocumentDateText(billDate + days)}));
    AddParagraph(t, n, billDate != 0 && dueDate != 0, payment + Format(u"do dnia %s.", {DocumentDateText(dueDate)}));
    AddParagraph(t, n, billDate == 0,
                 payment + WithinDays(days) + QStringLiteral(" od daty wystawienia niniejszego rachunku."));
    if (c.ByTransfer()) {
        const QString account = c.Zleceniobiorca.Konto;
        // The bank is looked up only when there is an account number; otherwise its name stays
        // empty.
        const QString bank = account.isEmpty() ? QString() : Services().BankBranchName(account);
        AddParagraph(t, n, true,
                     Format(u"Wypłata wynagrodzenia netto nastąpi w formie przelewu na rachunek bankowy Wykonawcy - "
                            u"<b>%s</b> w %s.",
                            {EscapeMarkup(account), EscapeMarkup(bank)}));
    } else {
        AddParagraph(t, n, true, QStringLiteral(u"Wypłata wynagrodzenia netto nastąpi w gotówce do rąk Wykonawcy."));
    }
    AddParagraph(t, n, !bill.BillNote().isEmpty(), EscapeMarkup(bill.BillNote()));
    t += QStringLiteral("<right><br>Podpis Wykonawcy<br><left><br><hr><left>");
    t += QStringLiteral("<br><br>");
    t += QStringLiteral(u"Potwierdzam wykonanie umowy i zlecam wypłatę wynagrodzenia.<br>");
    t += QStringLiteral(u"<br><right>Podpis i pieczęć Zleceniodawcy<br><left><br><br><hr>");
    if (!bill.ByTransfer()) {
        // The receipt's paragraphs are numbered from 1 again.
        t += QStringLiteral("<br><titlefont>Pokwitowanie<br><br><textfont>");
        PrintReceiptLines(t, c, bill,
                          QStringLiteral(u"Kwituję niniejszym odbiór wynagrodzenia w kwocie netto ") +
                              NetReceiptText(bill));
        t += QStringLiteral("<right><br>Data i podpis Wykonawcy");
    }
    return t;
}

// Dated by the payment, not by the bill. It shares PrintReceiptLines and NetReceiptText with the
// receipt at the end of BillMarkup; only the opening paragraph differs, because here it also has
// to name the contract.
QString ReceiptMarkup(const TUmowa &c, const TRachunekUmowy &bill)
{
    QString t;
    ContractDocumentHeader(c, QStringLiteral("Pokwitowanie"), Subtitle(c), t, bill.PaymentDate());
    t += Format(u"do rachunku %s z dnia %s<br>", {EscapeMarkup(bill.Number()), DocumentDateText(bill.BillDate())});
    PrintReceiptLines(t, c, bill,
                      Format(u"Kwituję niniejszym odbiór wynagrodzenia<br>z tytułu umowy %s nr <b>%s</b> z dnia "
                             u"%s<br>- w kwocie netto ",
                             {c.ContractKindText(true), EscapeMarkup(c.Number()), DocumentDateText(c.DrawnUpDate())}) +
                          NetReceiptText(bill));
    t += QStringLiteral("<right><br>Data i podpis Wykonawcy<br><left><br><hr><left>");
    return t;
}

// The header is running text and the rest is a table, so the lines are kept in a list and joined
// at the end. The bill's number and date are appended to the first entry, ahead of the table's
// opening tag, which keeps them out of the rows.
QString BillSettlementMarkup(const TUmowa &c, const TRachunekUmowy &bill)
{
    QString t;
    ContractDocumentHeader(c, QStringLiteral("Rozliczenie umowy"), Subtitle(c), t, bill.BillDate());
    QStringList lines{
        t + Format(u"do rachunku %s z dnia %s", {EscapeMarkup(bill.Number()), DocumentDateText(bill.BillDate())}),
        kTableOpen};
    AddAmountRows(lines, bill.Kwoty, false);
    lines << Row(c.ByTransfer() ? QStringLiteral("Wypłata przelewem|termin: ")
                                : QStringLiteral(u"Wypłata gotówką|termin: "),
                 DocumentDateText(bill.DueDate()))
          << Row(QStringLiteral(u"Wypłacono:|"), DocumentDateText(bill.PaymentDate())) << ResponsiblePerson(c)
          << QStringLiteral("</table>");
    return lines.join(QStringLiteral("\r\n"));
}

// Lists the bills and then sums them with the same rows as a single bill's settlement. A contract
// with no bills skips the list but still prints the summary.
QString ContractSettlementMarkup(const TUmowa &c)
{
    QString t;
    ContractDocumentHeader(c, QStringLiteral("Rozliczenie umowy"), Subtitle(c), t, c.DrawnUpDate());
    QStringList lines{t, kTableOpen};
    if (c.BillCount() > 0) {
        lines << QStringLiteral(u"Wykaz rachunków do umowy:|");
        for (int i = 0; i < c.BillCount(); ++i) {
            // The pointer is used without a test, so this relies on Bill returning an entry for
            // each index below BillCount.
            const TRachunekUmowy &bill = *c.Bill(i);
            // The payment date only once the bill is paid.
            const TDateTime paid = bill.Paid() ? bill.PaymentDate() : 0;
            // For an unpaid bill the date is 0, which leaves nothing after "zapłata:".
            lines << Format(u"- %s|z dnia %s - zapłata: %s",
                            {EscapeMarkup(bill.Number()), DocumentDateText(bill.BillDate()), DocumentDateText(paid)});
        }
    }
    lines << QStringLiteral(" | ") << QStringLiteral(u"Podsumowanie rachunków:| ");
    AddAmountRows(lines, SumContractBills(c), true);
    lines << ResponsiblePerson(c) << QStringLiteral("</table>");
    return lines.join(QStringLiteral("\r\n"));
}

// The contract is fetched before any markup is built, so a bill without one stops here. The bill,
// not its contract, is passed on as the printed object.
void PrintBill(TRachunekUmowy &bill)
{
    TUmowa &c = bill.OwnerContract();
    PrintDocument(&bill, QStringLiteral("Rachunek ") + bill.Number(), BillMarkup(c, bill));
}

// The title carries the contract's number, unlike PrintBill, which uses the bill's own.
void PrintReceipt(TRachunekUmowy &bill)
{
    TUmowa &c = bill.OwnerContract();
    PrintDocument(&bill, QStringLiteral("Pokwitowanie ") + c.Number(), ReceiptMarkup(c, bill));
}

void PrintBillSettlement(TRachunekUmowy &bill)
{
    TUmowa &c = bill.OwnerContract();
    PrintDocument(&bill, QStringLiteral("Rozliczenie ") + c.Number(), BillSettlementMarkup(c, bill));
}

// The printed object is the contract itself, so this works without any bill.
void PrintContractSettlement(TUmowa &c)
{
    PrintDocument(&c, QStringLiteral("Rozliczenie ") + c.Number(), ContractSettlementMarkup(c));
}

// Each slot gets a small wrapper; the one around PrintContractText drops its result, so a caller
// of the slot does not learn whether printing took place.
void RegisterContractDocuments()
{
    StaffSlots().PrintContract.Register([](TUmowa &c) { PrintContractText(c); });
    StaffSlots().PrintContractSettlement.Register([](TUmowa &c) { PrintContractSettlement(c); });
    StaffSlots().PrintBill.Register([](TRachunekUmowy &b) { PrintBill(b); });
    StaffSlots().PrintReceipt.Register([](TRachunekUmowy &b) { PrintReceipt(b); });
    StaffSlots().PrintBillSettlement.Register([](TRachunekUmowy &b) { PrintBillSettlement(b); });
    // Registering writes no files by itself: the templates are installed only when the data layer
    // runs its start steps.
    AddDataLayerStep([] { InstallContractTemplates(); }, [] {});
}
