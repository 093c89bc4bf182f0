#include "payments/BankExport.h"

#include "core/CodePages.h"
#include "core/Cp1250.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/PartyTexts.h"
#include "payments/DefBanki.h"
#include "payments/Przelewy.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"
#include "ui/InputBoxes.h"
#include "ui/StepWork.h"

#include <QFileInfo>
#include <QStringBuilder>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// ---- Letters a bank file can carry ------------------------------------------

// The text with each letter that Windows-1250 cannot store written in its
// Latin form when it has one: its compatibility decomposition without the
// accents, when that holds only letters of the code page ("ñ" gives "n",
// "å" "a", "ﬁ" "fi"). A letter without such a form ("Ж") stays as it is, for
// the caller to refuse.
QString WithLatinForms(const QString &text)
{
    const auto storable = [](QChar c) { return c.unicode() < 0x80 || IsCp1250Char(c); };
    if (std::all_of(text.cbegin(), text.cend(), storable))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, width);
        i += width - 1;
        if (storable(one.at(0)) || !one.at(0).isLetter()) {
            out += one;
            continue;
        }
        QString latin;
        for (QChar c : one.normalized(QString::NormalizationForm_KD))
            if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
                c.category() != QChar::Mark_Enclosing)
                latin += c;
        const bool usable = !latin.isEmpty() && std::all_of(latin.cbegin(), latin.cend(), [&](QChar c) {
            return c.isLetter() && storable(c);
        });
        out += usable ? latin : one;
    }
    return out;
}

// ---- Elixir-O -------------------------------------------------------------

// A text from data made safe for the record: a quote would end the field, a
// '|' would start another part and a line break would end the record; a
// letter outside the code page is written in its Latin form.
QString Mended(const QString &source)
{
    const QString text = WithLatinForms(source);
    const auto special = [](QChar c) { return c == u'"' || c == u'|' || c == u'\r' || c == u'\n' || c == u'\t'; };
    if (std::none_of(text.cbegin(), text.cend(), special))
        return text;
    QString out(text.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"')
            *to++ = u'\'';
        else if (c == u'|')
            *to++ = u'/';
        else if (c == u'\r') {
            *to++ = u' ';
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n' || c == u'\t')
            *to++ = u' ';
        else
            *to++ = c;
    }
    out.truncate(to - out.constData());
    return out;
}

// Characters first..first+count-1 (1-based) of the mended text.
QString Cut(const QString &mended, int first, int count) { return mended.mid(first - 1, count); }

// The texts of the record, mended, with the room each has in it and the
// field a message names.
enum TElixirTextIndex { etPayerName, etPayerStreet, etPayerPlace, etFirstName, etSurname, etRecipientName,
                        etRecipientStreet, etRecipientPlace, etTitle, etCount };
struct TElixirText {
    QString Text;
    int Room;
    const char16_t *Field;
};
using TElixirTexts = std::array<TElixirText, etCount>;

TElixirTexts ElixirTexts(const TDane &payer, const TDane &recipient, const QString &title)
{
    return {{{Mended(payer.Nazwa), 70, u"nazwa zleceniodawcy"},
             {Mended(payer.Adres), 35, u"adres zleceniodawcy"},
             {Mended(payer.Kod + u' ' + payer.Miasto), 35, u"kod pocztowy i miejscowość zleceniodawcy"},
             {Mended(recipient.Imie), 10, u"imię odbiorcy"},
             {Mended(recipient.Nazwisko), 24, u"nazwisko odbiorcy"},
             {Mended(recipient.Nazwa), 35, u"nazwa odbiorcy"},
             {Mended(recipient.Adres), 35, u"adres odbiorcy"},
             {Mended(recipient.Kod + u' ' + recipient.Miasto), 35, u"kod pocztowy i miejscowość odbiorcy"},
             {Mended(title), 140, u"tytuł przelewu"}}};
}

// A text of the record in parts of 35 (the payer's name in two, the title in
// four), joined by '|'; the first and the surname have rooms of their own.
QString ElixirParts(const TElixirText &t)
{
    QStringList parts;
    for (int first = 1; first <= t.Room; first += 35)
        parts.append(Cut(t.Text, first, std::min(35, t.Room)));
    return parts.join(u'|');
}

// The sort code of an account; empty when the account holds no digits.
QString SortCodeOf(const QString &account)
{
    TBankSkladnikiNumeruKonta parts;
    SplitAccountNumber(account, parts);
    return parts.SortCode;
}

QString Quoted(const QString &text) { return u'"' % text % u'"'; }

// The first character of a text from data that the record cannot carry: a
// control character (line breaks and tabs are mended before), or one the
// Windows-1250 file cannot store, which would be written as '?' without a
// word. Polish letters are fine: they become plain letters afterwards.
QString BankRecordFault(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            return QStringLiteral(u"znak sterujący (kod %1)").arg(int(u));
        if (!IsCp1250Char(c)) {
            char32_t code = u;
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(c, text.at(i + 1));
            return QStringLiteral(u"znak spoza strony kodowej Windows-1250 (U+%1)")
                .arg(QString::number(qulonglong(code), 16).toUpper().rightJustified(4, u'0'));
        }
    }
    return QString();
}

// A text of data shown inside a message: what the record cannot carry as '?'.
QString BankTextShown(const QString &text)
{
    QString out;
    for (QChar c : text.left(40)) {
        const char16_t u = c.unicode();
        out += (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || !IsCp1250Char(c)) ? QChar(u'?') : c;
    }
    return out;
}

// The transfer as a message names it: "z dnia … na kwotę … dla „…”". The
// amount is shown as it is, a fraction of a grosz included, so that a message
// about the amount never shows another one.
QString TransferShown(const TDane &recipient, Money amount, TDateTime date)
{
    QString who = BankTextShown(recipient.Nazwa.trimmed());
    if (who.isEmpty())
        who = BankTextShown((recipient.Imie + u' ' + recipient.Nazwisko).trimmed());
    const QString when =
        std::trunc(date) >= 1 ? QStringLiteral(u"z dnia ") + FormatDateIso(date) : QStringLiteral(u"bez daty");
    return QStringLiteral(u"%1 na kwotę %2 dla „%3”").arg(when, PriceToText(amount), who);
}

// Raises for a transfer a bank file will not carry: "Przelewu z dnia … na
// kwotę … dla „…” nie można zapisać " + where + ": " + why.
[[noreturn]] void RefuseBankFile(const TDane &recipient, Money amount, TDateTime date, const QString &where,
                                 const QString &why)
{
    RaiseError(QStringLiteral(u"Przelewu %1 nie można zapisać %2: ").arg(TransferShown(recipient, amount, date), where) +
               why);
}

// Grosze in the record: the bank reads at most 15 digits.
constexpr qint64 ElixirMostGrosze = 999'999'999'999'999;

// Raises, before anything is written, when the record would not carry the
// transfer as it is: the message names the transfer and the field.
void CheckElixirRecord(const TDane &payer, const TDane &recipient, const QString &title, Money amount,
                       TDateTime date, qint64 grosze, const QString &payerSort, const QString &recipientSort)
{
    // A day before 1 January 1900 is no date a transfer was given: the
    // record would carry 18991230 or earlier.
    const bool dated = std::trunc(date) >= 1;
    const auto refuse = [&](const QString &why) {
        RefuseBankFile(recipient, amount, date, QStringLiteral(u"w formacie Elixir-O"), why);
    };
    if (!dated)
        refuse(QStringLiteral(u"przelew nie ma daty."));
    if (payerSort.isEmpty())
        refuse(QStringLiteral("Brak numeru rachunku zleceniodawcy!"));
    if (recipientSort.isEmpty())
        refuse(QStringLiteral("Brak numeru rachunku odbiorcy!"));
    // The bank clears only 26-digit NRBs; any other number would be read
    // with a sort code taken from its first digits.
    if (!IsValidNrb(payer.Konto))
        refuse(QStringLiteral(u"numer rachunku zleceniodawcy nie jest poprawnym numerem NRB (26 cyfr z cyframi "
                              u"kontrolnymi, z „PL” lub bez)."));
    if (!IsValidNrb(recipient.Konto))
        refuse(QStringLiteral(u"numer rachunku odbiorcy nie jest poprawnym numerem NRB (26 cyfr z cyframi "
                              u"kontrolnymi, z „PL” lub bez)."));
    if (amount < Money())
        refuse(QStringLiteral(u"kwota jest ujemna."));
    if (amount == Money())
        refuse(QStringLiteral(u"kwota jest zerowa."));
    // The record carries whole grosze, cut toward zero.
    if (grosze == 0)
        refuse(QStringLiteral(u"kwota jest mniejsza niż 1 grosz (format Elixir-O zapisuje pełne grosze)."));
    if (grosze > ElixirMostGrosze)
        refuse(QStringLiteral(u"kwota jest za duża (najwyżej 15 cyfr w groszach)."));
    const std::pair<const QString *, const char16_t *> fields[] = {
        {&payer.Nazwa, u"nazwa zleceniodawcy"},
        {&payer.Adres, u"adres zleceniodawcy"},
        {&payer.Kod, u"kod pocztowy zleceniodawcy"},
        {&payer.Miasto, u"miejscowość zleceniodawcy"},
        {&recipient.Imie, u"imię odbiorcy"},
        {&recipient.Nazwisko, u"nazwisko odbiorcy"},
        {&recipient.Nazwa, u"nazwa odbiorcy"},
        {&recipient.Adres, u"adres odbiorcy"},
        {&recipient.Kod, u"kod pocztowy odbiorcy"},
        {&recipient.Miasto, u"miejscowość odbiorcy"},
        {&title, u"tytuł przelewu"},
    };
    for (const auto &field : fields) {
        const QString fault = BankRecordFault(Mended(*field.first));
        if (!fault.isEmpty())
            refuse(QStringLiteral(u"pole „%1” zawiera %2.").arg(QString::fromUtf16(field.second), fault));
    }
}

// ---- Videotel -------------------------------------------------------------

const QString LineMark = QStringLiteral("???");

bool KeptInQ(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ' ||
               u == u'-' || u == u'.' || u == u'_' || u == u'?';
    // Letters as the Windows code page defines them: one it cannot store
    // would reach the file as '?'.
    return c.isLetter() && IsCp1250Char(c);
}

// Q: letters, digits, blank, '-', '.', '_' and '?' kept, the rest dropped,
// then quoted.
QString Q(const QString &text)
{
    QString out(text.size() + 2, Qt::Uninitialized);
    QChar *to = out.data();
    *to++ = u'"';
    for (QChar c : text)
        if (KeptInQ(c))
            *to++ = c;
    *to++ = u'"';
    out.truncate(to - out.constData());
    return out;
}

QString LineBreaksTo(const QString &text, const QString &with)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), with);
    out.replace(u'\r', with);
    out.replace(u'\n', with);
    return out;
}

// What Q drops without loss of meaning: quotes of any kind, the comma,
// semicolon, exclamation mark and brackets, control and invisible format
// characters. Any other sign that Q would drop changes what the text says
// ("1/2007", "10 $", "A&B", "50%", a picture) and has to be written in a form
// the format takes, or written out by the user.
bool DroppedByQ(char32_t u)
{
    if (u < 0x20 || u == 0x7F)
        return true;
    if (u < 0x80)
        return QStringView(u"\"'`,;!()[]{}").contains(QChar(char16_t(u)));
    const QChar::Category kind = QChar::category(u);
    if (kind == QChar::Other_Control || kind == QChar::Other_Format)
        return true;
    return u <= 0xFFFF && QStringView(u"„”“«»‘’‚‹›").contains(QChar(char16_t(u)));
}

// Appends a word that stands for a sign, set apart from its neighbours by
// blanks (next: the character after the sign, 0 at the end).
void AppendSignWord(QString &out, const QString &word, QChar next)
{
    if (!out.isEmpty() && !out.back().isSpace())
        out += u' ';
    out += word;
    if (!next.isNull() && !next.isSpace())
        out += u' ';
}

// A sign Q drops that still parts what stands on its sides: a blank that
// is not a line break (a tab), or a sign between two digits ("10,50",
// "1;2"), whose dropping would join two numbers into another one.
bool PartsWhatQJoins(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c == u'\t' || c == u'\v' || c == u'\f')
        return true;
    if (c.unicode() >= 0x80 || c.unicode() < 0x20 || !DroppedByQ(c.unicode()))
        return false;
    return i > 0 && i + 1 < text.size() && text.at(i - 1).isDigit() && text.at(i + 1).isDigit();
}

// The text with each sign that Q would drop and that has a form Q keeps
// written in it: "/" as "-", ":" as ".", "&" as "i", "+" as "plus", "$" as
// "USD", "#" as "nr", "€" as "EUR", "№" as "Nr", dashes as '-', a comma
// between digits as '.' (the decimal point of "10,50"), another sign Q drops
// between digits and tabs and other blanks as ' ', and a sign whose
// compatibility form holds only what Q keeps ("™", "…", "²") in that form.
// Other signs stay, for the caller to refuse.
QString WithSignForms(const QString &text)
{
    const auto plain = [](QChar c) {
        return c.unicode() < 0x80 ? KeptInQ(c) || DroppedByQ(c.unicode()) : c.isLetter();
    };
    bool allPlain = true;
    for (qsizetype i = 0; i < text.size() && allPlain; ++i)
        allPlain = plain(text.at(i)) && !PartsWhatQJoins(text, i);
    if (allPlain)
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (PartsWhatQJoins(text, i)) {
            out += c == u',' ? u'.' : u' ';
            continue;
        }
        if (plain(c) || c.isSurrogate() || DroppedByQ(c.unicode())) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case u'/':
            out += u'-';
            continue;
        case u':':
            out += u'.';
            continue;
        case u'&':
            AppendSignWord(out, QStringLiteral("i"), next);
            continue;
        case u'+':
            AppendSignWord(out, QStringLiteral("plus"), next);
            continue;
        case u'$':
            AppendSignWord(out, QStringLiteral("USD"), next);
            continue;
        case u'#':
            AppendSignWord(out, QStringLiteral("nr"), next);
            continue;
        case u'€':
            out += QStringLiteral("EUR");
            continue;
        case u'№':
            out += QStringLiteral("Nr");
            continue;
        case u'\u2010': case u'\u2011': case u'\u2012': case u'\u2013': case u'\u2014': case u'\u2212':
            out += u'-';
            continue;
        default:
            break;
        }
        if (c.isSpace()) {
            out += u' ';
            continue;
        }
        const QString form = QString(c).normalized(QString::NormalizationForm_KD);
        const bool usable = form != QString(c) && std::all_of(form.cbegin(), form.cend(), KeptInQ);
        out += usable ? form : QString(c);
    }
    return out;
}

// The texts written in another form while Videotel lines are built, so that
// an export shows them before anything is written: each, while it lives,
// collects what the lines built meanwhile wrote differently.
class TVideotelForms {
public:
    TVideotelForms() : m_outer(s_current) { s_current = this; }
    ~TVideotelForms() { s_current = m_outer; }
    TVideotelForms(const TVideotelForms &) = delete;
    TVideotelForms &operator=(const TVideotelForms &) = delete;
    static void Note(const QString &change)
    {
        if (s_current && !s_current->Changes.contains(change))
            s_current->Changes.append(change);
    }
    QStringList Changes;

private:
    TVideotelForms *m_outer;
    static thread_local TVideotelForms *s_current;
};

thread_local TVideotelForms *TVideotelForms::s_current = nullptr;

// Whether the user lets the forms collected be written; true when there are
// none.
bool ConfirmVideotelForms(const TVideotelForms &forms)
{
    return forms.Changes.isEmpty() ||
           UiHooks().MessageDialog(QStringLiteral(u"Format Videotel nie przyjmuje niektórych znaków tekstów "
                                                  u"przelewu. Zapisać je w postaci, którą przyjmuje?\r\n") +
                                   forms.Changes.join(QStringLiteral("\r\n")));
}

// QU: line breaks become the line mark, then Q, then upper case.
QString QU(const QString &text) { return UpperText(Q(LineBreaksTo(text, LineMark))); }

constexpr int WrapPiece = 34, WrapLines = 3;

// The lines of a text in at most `lines` lines of 34, each ending between
// words (the blank goes) where what follows still fits the lines left, else
// cut at 34; the longest first line that lets the rest fit is taken. Nothing
// when the text fits in no such way. Whether the rest fits counts the blank
// each later break drops: a rest of 69 fits two lines as 34 + blank + 34.
std::optional<QStringList> WrapLinesOf(QStringView rest, int lines)
{
    if (rest.size() <= WrapPiece)
        return QStringList{rest.toString()};
    if (lines <= 1)
        return std::nullopt;
    for (qsizetype at = WrapPiece; at > 0; --at) {
        if (rest.at(at) != u' ')
            continue;
        if (std::optional<QStringList> after = WrapLinesOf(rest.mid(at + 1), lines - 1)) {
            after->prepend(rest.left(at).toString());
            return after;
        }
    }
    if (std::optional<QStringList> after = WrapLinesOf(rest.mid(WrapPiece), lines - 1)) {
        after->prepend(rest.left(WrapPiece).toString());
        return after;
    }
    return std::nullopt;
}

// W of a plain text: at most 102 characters (ending at a blank when one lies
// within the last three), in lines of at most 34 joined by the line mark
// (WrapLinesOf): a line ends between words where what follows still fits the
// lines left; otherwise, and in a word longer than a line, it is cut at 34,
// so the field holds as much of the text as before.
QString WrapPlain(const QString &plain)
{
    QString text = LineBreaksTo(plain, QStringLiteral(" "));
    constexpr int Most = WrapLines * WrapPiece;
    if (text.size() > Most) {
        text.truncate(Most);
        for (int k = 0; k <= 3; ++k)
            if (text.at(Most - 1 - k) == u' ') {
                text.truncate(Most - k);
                break;
            }
    }
    // 102 characters always fit three lines cut at 34.
    return WrapLinesOf(text, WrapLines).value_or(QStringList{text}).join(LineMark);
}

QString W(const QString &text) { return WrapPlain(HtmlToText(text)); }

// B: the party's short block as plain text.
QString B(const TDane &party) { return HtmlToText(DaneShortHtml(party)); }

QString Bank(const TDane &party) { return BankBranchName(party.Konto); }

const QString Tail = QStringLiteral("\"N\" \"\" \"N\"");

// A transfer's texts as its Videotel line carries them. Q keeps only letters
// of the code page: a letter outside it is written in its Latin form, and
// one without such a form, or a text of which Q would keep nothing, refuses
// the transfer naming the field, so no name reaches the bank shortened or
// empty.
class TVideotelTexts {
public:
    explicit TVideotelTexts(const TCustomPrzelew &p)
        : m_transfer(p), From(party(p.Zleceniodawca, u"zleceniodawcy")), To(party(p.Odbiorca, u"odbiorcy"))
    {
    }
    // The title, for the lines that carry it (those of tax and ZUS transfers
    // carry their identifiers instead, and a title the program made for them).
    QString Title() const { return Text(m_transfer.Title(), QStringLiteral(u"tytuł przelewu")); }
    QString Text(const QString &text, const QString &field) const
    {
        const QString latin = WithSignForms(WithLatinForms(text));
        for (const char32_t u : latin.toUcs4()) {
            const QString shown = QString::fromUcs4(&u, 1),
                          code = QString::number(qulonglong(u), 16).toUpper().rightJustified(4, u'0');
            if (QChar::isLetter(u) && (u > 0xFFFF || !KeptInQ(QChar(char16_t(u)))))
                refuse(QStringLiteral(u"pole „%1” zawiera literę „%2” (U+%3), której nie da się zapisać literą "
                                      u"łacińską.")
                           .arg(field, shown, code));
            if (!QChar::isLetter(u) && (u > 0xFFFF || !KeptInQ(QChar(char16_t(u)))) && !DroppedByQ(u))
                refuse(QStringLiteral(u"pole „%1” zawiera znak „%2” (U+%3), którego ten format nie przyjmuje; "
                                      u"zapisz go słowami.")
                           .arg(field, shown, code));
        }
        if (!text.trimmed().isEmpty() && Q(LineBreaksTo(latin, LineMark)).size() == 2)
            refuse(QStringLiteral(u"pole „%1” nie zawiera żadnej litery ani cyfry.").arg(field));
        if (latin != text)
            TVideotelForms::Note(QStringLiteral(u"Przelew %1, pole „%2”: „%3” zapisane jako „%4”")
                                     .arg(TransferShown(m_transfer.Odbiorca, m_transfer.Amount(), m_transfer.DocDate()),
                                          field, BankTextShown(text), BankTextShown(latin)));
        return latin;
    }

private:
    [[noreturn]] void refuse(const QString &why) const
    {
        RefuseBankFile(m_transfer.Odbiorca, m_transfer.Amount(), m_transfer.DocDate(), QStringLiteral(u"w pliku Videotel"),
                       why);
    }
    TDane party(const TDane &source, const char16_t *whose) const
    {
        TDane d = source;
        const QString of = QString::fromUtf16(whose);
        for (const auto &[field, name] : {std::pair{&TDane::Nazwa, u"nazwa"}, std::pair{&TDane::Firma, u"firma"},
                                          std::pair{&TDane::Imie, u"imię"}, std::pair{&TDane::Nazwisko, u"nazwisko"},
                                          std::pair{&TDane::Adres, u"adres"}, std::pair{&TDane::Kod, u"kod pocztowy"},
                                          std::pair{&TDane::Miasto, u"miejscowość"}, std::pair{&TDane::NIP, u"NIP"},
                                          std::pair{&TDane::Konto, u"numer rachunku"}})
            d.*field = Text(source.*field, QString::fromUtf16(name) + u' ' + of);
        return d;
    }

    const TCustomPrzelew &m_transfer;

public:
    const TDane From, To;
};

QString OrdinaryLine(const TCustomPrzelew &p, const QString &field3)
{
    const TVideotelTexts t(p);
    const QString payment = Bank(t.From) % u' ' % QU(WrapPlain(B(t.From))) % u' ' % Q(t.From.Konto) % u' ' %
                            QU(W(t.Title())) % u' ' % Q(QStringLiteral("PLN")) % u' ' % QU(t.To.Nazwa);
    return Q(Bank(t.To) % u' ' % QU(t.To.Nazwa)) % u' ' % Q(t.To.Konto) % u' ' % field3 % u' ' %
           Q(MoneyToDotText(p.Amount())) % u' ' % Q(payment) % u' ' % QU(WrapPlain(B(t.To))) % u' ' % Tail;
}

// The fields the tax and ZUS lines share around their recipient and
// identifier fields; the identifier's parts are joined by the line mark.
QString OfficeLine(const TVideotelTexts &t, Money amount, const QString &recipientName,
                   const QList<std::pair<QString, const char16_t *>> &identifier, const QString &office)
{
    QStringList parts;
    for (const auto &[text, field] : identifier)
        parts.append(t.Text(text, QString::fromUtf16(field)));
    return Q(Bank(t.To)) % u' ' % recipientName % u' ' % Q(t.To.Konto) % u" 1 " % Q(MoneyToDotText(amount)) % u' ' %
           Q(Bank(t.From) % u' ' % QU(t.From.Nazwa)) % u' ' % Q(t.From.Konto) % u' ' % Q(parts.join(LineMark)) %
           u" \"PLN\" \"" % office % u"\" \"" % office % u"\" " % Tail;
}

QString SuggestedName(const QString &extension)
{
    return ProgramFolder() + QFileInfo(ExecutableFileName()).completeBaseName() + extension;
}

void AppendToChosenFile(const QString &line, const QString &caption, const QString &extension,
                        const QString &filter)
{
    const QString fileName = AskSaveFileName(caption, SuggestedName(extension), filter);
    if (!AppendLineToFile(fileName, line))
        RaiseError(QStringLiteral(u"Nie udało się dopisać przelewu do pliku ") + fileName);
}

bool OfKind(const TCustomPrzelew *p, TVideotelKind kind)
{
    switch (kind) {
    case TVideotelKind::Tax:
        return dynamic_cast<const TPrzelewPodatki *>(p);
    case TVideotelKind::Zus:
        return dynamic_cast<const TPrzelewZUS *>(p);
    case TVideotelKind::Tenant:
        return dynamic_cast<const TPrzelewLokator *>(p);
    case TVideotelKind::Ordinary:
        return dynamic_cast<const TPrzelew *>(p);
    }
    return false;
}

} // namespace

void ElixirLine(const TDane &payer, const TDane &recipient, const QString &title, QString &line, Money amount,
                TDateTime date)
{
    const QString payerSort = SortCodeOf(payer.Konto), recipientSort = SortCodeOf(recipient.Konto);
    const TElixirTexts t = ElixirTexts(payer, recipient, title);
    // Grosze with any fraction of a grosz cut off toward zero.
    const qint64 grosze = amount.Units() / 100;
    CheckElixirRecord(payer, recipient, title, amount, date, grosze, payerSort, recipientSort);
    const QString assembled =
        u"110," % FormatDateTime(u"yyyymmdd", date) % u',' % QString::number(grosze) % u',' % payerSort % u",0," %
        Quoted(DigitsOnly(payer.Konto)) % u',' % Quoted(DigitsOnly(recipient.Konto)) % u',' %
        Quoted(ElixirParts(t[etPayerName]) % u'|' % ElixirParts(t[etPayerStreet]) % u'|' %
               ElixirParts(t[etPayerPlace])) %
        u',' %
        Quoted(ElixirParts(t[etFirstName]) % u' ' % ElixirParts(t[etSurname]) % u'|' %
               ElixirParts(t[etRecipientName]) % u'|' % ElixirParts(t[etRecipientStreet]) % u'|' %
               ElixirParts(t[etRecipientPlace])) %
        u",0," % recipientSort % u',' % Quoted(ElixirParts(t[etTitle])) % u",\"\",\"\",\"51\"";
    line = PlainLettersText(QString(assembled).replace(u' ', u'_'));
}

QStringList ElixirShortenedTexts(const TDane &payer, const TDane &recipient, const QString &title)
{
    QStringList shortened;
    for (const TElixirText &t : ElixirTexts(payer, recipient, title))
        if (t.Text.size() > t.Room)
            shortened.append(QStringLiteral(u"%1: zapisane %2 z %3 znaków, „%4”")
                                 .arg(QString::fromUtf16(t.Field))
                                 .arg(t.Room)
                                 .arg(t.Text.size())
                                 .arg(t.Text.left(t.Room)));
    return shortened;
}

QString TCustomPrzelew::VideoTelString() const { return OrdinaryLine(*this, QStringLiteral("75")); }

QString TPrzelewLokator::VideoTelString() const
{
    // The bank's key of the tenant payment is asked every time the line is
    // built; a cancel keeps the default.
    QString key;
    InputBoxText(QStringLiteral("Podaj klucz"), MoneyToText(Amount()) % u' ' % Odbiorca.Nazwa % u' ' % Title(),
                 QStringLiteral("1"), key);
    // The key is the one unquoted field the user types: a blank or a quote in
    // it would shift every later field of the line, so it is one word of
    // plain letters and digits, or refused.
    key = key.trimmed();
    const bool plain = !key.isEmpty() && std::all_of(key.cbegin(), key.cend(), [](QChar c) {
        return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-' || c == u'.' || c == u'_');
    });
    if (!plain)
        RaiseError(QStringLiteral(u"Klucz przelewu dla „%1” może zawierać tylko litery, cyfry i znaki - . _ "
                                  u"(bez odstępów i cudzysłowów).")
                       .arg(BankTextShown(Odbiorca.Nazwa)));
    return OrdinaryLine(*this, key);
}

QString TPrzelewPodatki::VideoTelString() const
{
    const TVideotelTexts t(*this);
    return OfficeLine(t, Amount(), QU(WrapPlain(B(t.To))),
                      {{podID(), u"identyfikator"},
                       {podTypID(), u"typ identyfikatora"},
                       {podOkres(), u"okres"},
                       {podFormularz(), u"symbol formularza"},
                       {podZobowiazanie(), u"identyfikacja zobowiązania"}},
                      QStringLiteral("US"));
}

QString TPrzelewZUS::VideoTelString() const
{
    const TVideotelTexts t(*this);
    return OfficeLine(t, Amount(), QU(QStringLiteral(u"Zakład Ubezpieczeń Społecznych")),
                      {{t.From.NIP, u"NIP zleceniodawcy"},
                       {zusTypIDuzup() + zusIDuzup(), u"identyfikator uzupełniający"},
                       {zusDeklaracja() + zusNrDekl(), u"deklaracja"}},
                      QStringLiteral("ZUS"));
}

QString TPrzekazPocztowy::VideoTelString() const
{
    RaiseError(QStringLiteral(u"Przekazu pocztowego nie można wyeksportować do pliku Videotel!"));
}

bool ExportPrzelewElixir(TCustomPrzelew *przelew)
{
    if (!przelew || &przelew->ClassType() != &TPrzelew::Class)
        RaiseError(QStringLiteral(u"Do formatu Elixir-O można wyeksportować tylko zwykłe przelewy!"));
    QString line;
    ElixirLine(przelew->Zleceniodawca, przelew->Odbiorca, przelew->Title(), line, przelew->Amount(), przelew->DocDate());
    // The record keeps its layout, so a longer text is cut to its field: the
    // user sees what the bank will get before anything is written.
    const QStringList shortened = ElixirShortenedTexts(przelew->Zleceniodawca, przelew->Odbiorca, przelew->Title());
    if (!shortened.isEmpty() &&
        !UiHooks().MessageDialog(
            QStringLiteral(u"Teksty przelewu %1 są dłuższe niż ich pola w formacie Elixir-O. Zapisać przelew ze "
                           u"skróconymi tekstami?\r\n")
                .arg(TransferShown(przelew->Odbiorca, przelew->Amount(), przelew->DocDate())) +
            shortened.join(QStringLiteral("\r\n"))))
        return false;
    AppendToChosenFile(line, QStringLiteral("Plik Elixir-O"), QStringLiteral(".xir"),
                       QStringLiteral("Pliki Elixir|*.xir|Pliki tekstowe|*.txt"));
    return true;
}

bool ExportPrzelewVideotel(TCustomPrzelew *przelew)
{
    if (!przelew)
        return false;
    // The line first: a transfer without one writes nothing, nor one whose
    // texts the user would not have written in the forms the format takes.
    const TVideotelForms forms;
    const QString line = przelew->VideoTelString();
    if (!ConfirmVideotelForms(forms))
        return false;
    AppendToChosenFile(line, QStringLiteral("Plik VideoTel"), QStringLiteral(".imp"),
                       QStringLiteral("Pliki Videotel|*.imp|Pliki tekstowe|*.txt"));
    return true;
}

QStringList VideotelFileLines(tVqxList *transfers, TVideotelKind kind, qsizetype &transferLines)
{
    QStringList lines;
    transferLines = 0;
    if (kind == TVideotelKind::Zus)
        lines.append(QStringLiteral("\"ZUS\" \"1\""));
    else if (kind == TVideotelKind::Tax)
        lines.append(QStringLiteral("\"PUS\" \"1\""));
    if (!transfers)
        return lines;
    const qsizetype count = transfers->RawCount();
    lines.reserve(lines.size() + count);
    // A slice at a time, the file written only after the last: a stop
    // leaves no file.
    const quint64 stamp = transfers->EntriesStamp();
    ForEachInSteps(
        count, QStringLiteral(u"Przygotowuję plik Videotel"),
        [&](qsizetype i) {
            auto *p = dynamic_cast<TCustomPrzelew *>(transfers->RawItem(i));
            // A postal order has no Videotel line and is left out; any other
            // refusal (a tenant key that would break the line) stops the export
            // before the file is written, so no transfer vanishes from it unseen.
            if (!p || !OfKind(p, kind) || dynamic_cast<const TPrzekazPocztowy *>(p))
                return;
            lines.append(p->VideoTelString());
            ++transferLines;
        },
        [&] { return transfers->EntriesStamp() == stamp && transfers->RawCount() == count; });
    return lines;
}

void WriteVideotelFile(const QString &fileName, const QStringList &lines)
{
    SaveTextFile(fileName, lines.join(QStringLiteral("\r\n")));
}

qsizetype ExportPrzelewyVideotel(tVqxList *transfers, TVideotelKind kind)
{
    qsizetype written = 0;
    const TVideotelForms forms;
    const QStringList lines = VideotelFileLines(transfers, kind, written);
    if (written == 0)
        RaiseError(QStringLiteral(u"Nie wyeksportowałem żadnych przelewów!"));
    if (!ConfirmVideotelForms(forms))
        return 0;
    const QString fileName = AskSaveFileName(QStringLiteral("Nazwa pliku"), DesktopFolder(),
                                             QStringLiteral("Pliki tekstowe TXT|*.txt|Inne pliki|*.*"));
    WriteVideotelFile(fileName, lines);
    return written;
}
