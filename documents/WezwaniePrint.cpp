/*
 * Builds a payment reminder from a TWezwanie and prints it or mails it as plain text.
 * AskWezwanieDoZaplaty fills the structure from a sales document and an input box, then hands it
 * to PrintWezwanieFromTemplate, which asks about a claim not yet due, turns the structure into
 * "key=value" fields with WezwaniePola and merges them into the template. A counter shared by the
 * TReminderNotDueAnswered objects silences that question, so the object must be alive before
 * ReminderWanted is called.
 */
#include "documents/WezwaniePrint.h"

#include "core/DateTimeFormat.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/RelativeDates.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "documents/Faktura.h"
#include "documents/LetterPrint.h"
#include "app/PrintTemplates.h"
#include "app/CommandRegistry.h"
#include "core/TaxTables.h"
#include "ui/InputBoxes.h"
#include "ui/WaitCursor.h"

#include <cmath>

const QString WezwanieMask = QStringLiteral("wzorzec_wezwanie_do_zaplaty*.vqx");

namespace {

// Both limits are compared with ">", so exactly 500 gets no register clause. An overdue claim of
// 300 gets the prosecution clause alone, one of 600 gets both.
const Money kRegisterClauseAbove = Money::FromInteger(500);
const Money kProsecutionClauseAbove = Money::FromInteger(250);
constexpr int kOverdueDays = 60;

QString InterestKindText(int kind)
{
    // Any kind other than contractual or tax arrears is described as statutory, so an unknown
    // number raises no error here.
    switch (kind) {
    case ikContractual:
        return Format(u"umowne wg stopy %g%% rocznie", {Opcje().StawkaOdsetek});
    case ikTaxArrears:
        return QStringLiteral(u"wg stopy dla należności podatkowych");
    default:
        return QStringLiteral("ustawowe");
    }
}

// The default cursor again when the reminder is done, whatever happened.
struct TCursorBack {
    ~TCursorBack() { RestoreDefaultCursor(); }
};

} // namespace

QString WezwanieKind(const TWezwanie &w)
{
    // The interest note is tested first, so it wins even when FinalDemand is set as well.
    if (w.InterestOnly)
        return QStringLiteral("Nota odsetkowa");
    return w.FinalDemand ? QStringLiteral(u"Wezwanie do zapłaty") : QStringLiteral("Monit");
}

QString WezwanieTitle(const TWezwanie &w)
{
    const QString number = w.DocumentNumber.trimmed();
    return number.isEmpty() ? WezwanieKind(w) : WezwanieKind(w) + u' ' + number;
}

// Both sides lose their time of day, so a claim due today has not passed yet, while a due date of
// 0 has.
bool DueDatePassed(TDateTime due) { return std::trunc(due) < std::trunc(Today()); }

namespace {
// A counter, not a flag: when two guards overlap, the end of the inner one must not bring the
// question back while the outer one still lives.
int g_notDueAnswered = 0;
} // namespace

TReminderNotDueAnswered::TReminderNotDueAnswered() { ++g_notDueAnswered; }
TReminderNotDueAnswered::~TReminderNotDueAnswered() { --g_notDueAnswered; }

bool ReminderWanted(TDateTime due, const QString &documentNumber)
{
    if (DueDatePassed(due) || g_notDueAnswered > 0)
        return true;
    return AskDefaultNo(QStringLiteral(u"Termin płatności jeszcze nie minął. Czy mimo to wysłać wezwanie?") +
                        kCrLfText + QStringLiteral(u"Termin płatności: ") + FormatDateLong(due) +
                        (documentNumber.isEmpty() ? QString() : QStringLiteral(", ") + documentNumber));
}

Money WezwanieInterest(const TWezwanie &w)
{
    // The interest base is what is still unpaid, and the truncated dates leave whole days only.
    return ComputeInterest(w.InterestKind, w.InterestOnly || w.AddInterest, w.MainAmount - w.AmountPaid,
                           Opcje().StawkaOdsetek, std::trunc(w.ReminderDate), std::trunc(w.DueDate));
}

QStringList WezwaniePola(const TWezwanie &w)
{
    const Money interest = WezwanieInterest(w);
    // With 1000 claimed, 400 paid and 12 of interest, the sum is 612, or just 12 for an interest
    // note.
    const Money sum = w.InterestOnly ? interest : w.MainAmount - w.AmountPaid + interest;
    QStringList f;
    const auto add = [&f](const char16_t *key, const QString &value) { f << QString::fromUtf16(key) + u'=' + value; };
    add(u"DATA", FormatDateLong(w.ReminderDate));
    AddDaneStdPola(f, QStringLiteral("WYSTAWCA"), w.Issuer, false, false, true);
    AddDaneStdPola(f, QStringLiteral("ODBIORCA"), w.Debtor, false, false, false);
    add(u"NAZWA", WezwanieKind(w));
    add(u"GÓRA", w.TopText);
    // Exactly one of the two tone fields is added; an interest note without FinalDemand gets the
    // polite one. A switch that is off leaves its field out of the list altogether, as with the
    // clauses below.
    if (!w.FinalDemand)
        add(u"UPRZEJME", QStringLiteral("TAK"));
    else
        add(u"GROŹNE", QStringLiteral("TAK"));
    if (w.RegisterClause)
        add(u"KLAUZULA-REJESTR", QStringLiteral("TAK"));
    if (w.ProsecutionClause)
        add(u"KLAUZULA-ŚCIGANIE", QStringLiteral("TAK"));
    add(u"PODPISANE", QStringLiteral("TAK"));
    add(u"KWOTA-GŁÓWNA", MoneyToText(w.MainAmount));
    add(u"KWOTA-ZAPŁACONO", MoneyToText(w.AmountPaid));
    add(u"KWOTA", MoneyToText(w.MainAmount - w.AmountPaid));
    add(u"ILEDNI", QStringLiteral("7"));
    add(u"DOTYCZY", w.Description);
    add(u"TERMIN-PŁATNOŚCI", FormatDateLong(w.DueDate));
    add(u"KIEDY", RelativeDateText(w.DueDate));
    add(u"RODZAJ-ODSETEK", InterestKindText(w.InterestKind));
    add(u"KWOTA-ODSETEK", MoneyToText(interest));
    add(u"SUMA", MoneyToText(sum));
    add(u"SUMA-SŁOWNIE", AmountInWords(sum));
    add(u"DÓŁ", w.BottomText);
    add(u"DODATKOWE", w.AdditionalText);
    return f;
}

void FillWezwaniePola(const TWezwanie &w, QString &out)
{
    // Emptied before loading, so a template error leaves the caller with an empty text and not the
    // previous one.
    out.clear();
    out = LoadPrintTemplate(WezwanieMask, WezwaniePola(w));
}

bool PrintWezwanieFromTemplate(const TWezwanie &w, bool sendByEmail)
{
    TCursorBack cursor;
    if (!ReminderWanted(w.DueDate, w.DocumentNumber))
        return false;
    const QString kind = WezwanieKind(w);
    if (sendByEmail) {
        // Nothing is filled for a mail that cannot be sent.
        auto &sendMail = ShellCommands().SendMail;
        if (!sendMail.IsRegistered())
            RaiseServiceUnavailable(sendMail.Description());
        QString text;
        FillWezwaniePola(w, text);
        return sendMail(w.Debtor.Nazwa, w.Debtor.Email, kind, HtmlToText(text), QString());
    }
    QString text;
    FillWezwaniePola(w, text);
    return PrintTemplateLetter(w.Debtor, WezwanieTitle(w), WezwanieMask, 1, WezwaniePola(w));
}

bool AskWezwanieDoZaplaty(TCustomFaktura *document, bool sendByEmail)
{
    if (!document)
        return false;
    RequireExchangeRate(*document);
    const Money gross = document->GetGrossTotal();
    // A remaining amount of zero makes the box propose the whole gross, so it never opens on a
    // zero claim unless the gross is zero too.
    Money outstanding = document->GetRemaining();
    if (outstanding == Money())
        outstanding = gross;
    const TDateTime due = document->DueDate();
    // Asked before the box, and only once.
    if (!ReminderWanted(due, document->Number()))
        return false;
    // Must stay a named variable: it has to live until PrintWezwanieFromTemplate returns, as that
    // function calls ReminderWanted again.
    const TReminderNotDueAnswered asked;
    // Strictly more than 60 days late: day 60 does not count, day 61 does. It presets the final
    // demand box and is a condition of both clauses.
    const bool overdue = Today() - kOverdueDays > due;
    TvqxInputBoxResult box;
    InputBoxMulti(QStringLiteral(u"Wezwanie do zapłaty"), QStringLiteral("Numer"),
                  QStringLiteral("Wezw/") + document->Number(), QStringLiteral("Opis"),
                  document->GetCaptionWithDue(), QString(), QString(), QStringLiteral(u"Dzień wystawienia"), Today(),
                  QStringLiteral(u"Pozostaje do zapłaty"), outstanding, QStringLiteral("Dolicz odsetki"), true,
                  QStringLiteral(u"Żądaj zapłaty samych odsetek"), false, QStringLiteral("Wezwanie ostateczne"),
                  overdue, box);
    if (!box.OK)
        return false;
    TWezwanie w;
    w.Issuer = document->DaneFirmy;
    w.Debtor = document->DaneKontrahenta;
    w.Description = box.Text2;
    w.ReminderDate = box.Data;
    w.DueDate = due;
    w.MainAmount = gross;
    w.InterestKind = ikStatutory;
    // Worked back from the amount left in the box, so that MainAmount less AmountPaid gives
    // exactly that amount. With a gross of 1000 and 400 entered, 600 counts as paid.
    w.AmountPaid = gross - box.Kwota1;
    w.AddInterest = box.Bool1;
    w.InterestOnly = box.Bool2;
    w.FinalDemand = box.Bool3;
    // The clauses go by the amount first proposed; a different amount typed into the box does not
    // change them.
    w.RegisterClause = overdue && outstanding > kRegisterClauseAbove;
    w.ProsecutionClause = overdue && outstanding > kProsecutionClauseAbove;
    w.DocumentNumber = document->Number();
    return PrintWezwanieFromTemplate(w, sendByEmail);
}
