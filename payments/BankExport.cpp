#include "payments/BankExport.h"

#include "core/CodePages.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "data/PartyTexts.h"
#include "payments/DefBanki.h"
#include "payments/Przelewy.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"
#include "ui/InputBoxes.h"

#include <QFileInfo>
#include <QStringBuilder>

#include <algorithm>

namespace {

// ---- Elixir-O -------------------------------------------------------------

// A text from data made safe for the record: a quote would end the field, a
// '|' would start another part and a line break would end the record.
QString Mended(const QString &text)
{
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

QString SortCodeOf(const QString &account, const QString &error)
{
    TBankSkladnikiNumeruKonta parts;
    SplitAccountNumber(account, parts);
    if (parts.SortCode.isEmpty())
        RaiseError(error);
    return parts.SortCode;
}

QString Quoted(const QString &text) { return u'"' % text % u'"'; }

// ---- Videotel -------------------------------------------------------------

const QString LineMark = QStringLiteral("???");

bool KeptInQ(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ' ||
               u == u'-' || u == u'.' || u == u'_' || u == u'?';
    return c.isLetter();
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

// QU: line breaks become the line mark, then Q, then upper case.
QString QU(const QString &text) { return UpperText(Q(LineBreaksTo(text, LineMark))); }

// W of a plain text: at most 102 characters (ending at a blank when one lies
// within the last three), in pieces of 34 joined by the line mark.
QString WrapPlain(const QString &plain)
{
    QString text = LineBreaksTo(plain, QStringLiteral(" "));
    constexpr int Piece = 34, Most = 3 * Piece;
    if (text.size() > Most) {
        text.truncate(Most);
        for (int k = 0; k <= 3; ++k)
            if (text.at(Most - 1 - k) == u' ') {
                text.truncate(Most - k);
                break;
            }
    }
    QStringList pieces;
    for (qsizetype at = 0; at < text.size(); at += Piece)
        pieces.append(text.mid(at, Piece));
    return pieces.join(LineMark);
}

QString W(const QString &text) { return WrapPlain(HtmlToText(text)); }

// B: the party's short block as plain text.
QString B(const TDane &party) { return HtmlToText(DaneShortHtml(party)); }

QString Bank(const TDane &party) { return BankBranchName(party.Konto); }

const QString Tail = QStringLiteral("\"N\" \"\" \"N\"");

QString OrdinaryLine(const TCustomPrzelew &p, const QString &field3)
{
    const TDane &from = p.Zleceniodawca, &to = p.Odbiorca;
    const QString payment = Bank(from) % u' ' % QU(WrapPlain(B(from))) % u' ' % Q(from.Konto) % u' ' %
                            QU(W(p.Tytul())) % u' ' % Q(QStringLiteral("PLN")) % u' ' % QU(to.Nazwa);
    return Q(Bank(to) % u' ' % QU(to.Nazwa)) % u' ' % Q(to.Konto) % u' ' % field3 % u' ' %
           Q(MoneyToDotText(p.Kwota())) % u' ' % Q(payment) % u' ' % QU(WrapPlain(B(to))) % u' ' % Tail;
}

// The fields the tax and ZUS lines share around their recipient and
// identifier fields.
QString OfficeLine(const TCustomPrzelew &p, const QString &recipientName, const QString &identifier,
                   const QString &office)
{
    const TDane &from = p.Zleceniodawca, &to = p.Odbiorca;
    return Q(Bank(to)) % u' ' % recipientName % u' ' % Q(to.Konto) % u" 1 " % Q(MoneyToDotText(p.Kwota())) % u' ' %
           Q(Bank(from) % u' ' % QU(from.Nazwa)) % u' ' % Q(from.Konto) % u' ' % Q(identifier) % u" \"PLN\" \"" %
           office % u"\" \"" % office % u"\" " % Tail;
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
    const QString payerSort = SortCodeOf(payer.Konto, QStringLiteral("Brak numeru rachunku zleceniodawcy!"));
    const QString recipientSort = SortCodeOf(recipient.Konto, QStringLiteral("Brak numeru rachunku odbiorcy!"));
    const QString payerName = Mended(payer.Nazwa), payerPlace = Mended(payer.Kod + u' ' + payer.Miasto);
    const QString recipientPlace = Mended(recipient.Kod + u' ' + recipient.Miasto);
    const QString mendedTitle = Mended(title);
    // Grosze with any fraction of a grosz cut off toward zero.
    const qint64 grosze = amount.Units() / 100;
    const QString assembled =
        u"110," % FormatDateTime(u"yyyymmdd", date) % u',' % QString::number(grosze) % u',' % payerSort % u",0," %
        Quoted(DigitsOnly(payer.Konto)) % u',' % Quoted(DigitsOnly(recipient.Konto)) % u',' %
        Quoted(Cut(payerName, 1, 35) % u'|' % Cut(payerName, 36, 35) % u'|' % Cut(Mended(payer.Adres), 1, 35) % u'|' %
               Cut(payerPlace, 1, 35)) %
        u',' %
        Quoted(Cut(Mended(recipient.Imie), 1, 10) % u' ' % Cut(Mended(recipient.Nazwisko), 1, 24) % u'|' %
               Cut(Mended(recipient.Nazwa), 1, 35) % u'|' % Cut(Mended(recipient.Adres), 1, 35) % u'|' %
               Cut(recipientPlace, 1, 35)) %
        u",0," % recipientSort % u',' %
        Quoted(Cut(mendedTitle, 1, 35) % u'|' % Cut(mendedTitle, 36, 35) % u'|' % Cut(mendedTitle, 71, 35) % u'|' %
               Cut(mendedTitle, 106, 35)) %
        u",\"\",\"\",\"51\"";
    line = PlainLettersText(QString(assembled).replace(u' ', u'_'));
}

QString TCustomPrzelew::VideoTelString() const { return OrdinaryLine(*this, QStringLiteral("75")); }

QString TPrzelewLokator::VideoTelString() const
{
    // The bank's key of the tenant payment is asked every time the line is
    // built; a cancel keeps the default.
    QString key;
    InputBoxText(QStringLiteral("Podaj klucz"), MoneyToText(Kwota()) % u' ' % Odbiorca.Nazwa % u' ' % Tytul(),
                 QStringLiteral("1"), key);
    return OrdinaryLine(*this, key);
}

QString TPrzelewPodatki::VideoTelString() const
{
    return OfficeLine(*this, QU(WrapPlain(B(Odbiorca))),
                      podID() % LineMark % podTypID() % LineMark % podOkres() % LineMark % podFormularz() % LineMark %
                          podZobowiazanie(),
                      QStringLiteral("US"));
}

QString TPrzelewZUS::VideoTelString() const
{
    return OfficeLine(*this, QU(QStringLiteral(u"Zakład Ubezpieczeń Społecznych")),
                      Zleceniodawca.NIP % LineMark % zusTypIDuzup() % zusIDuzup() % LineMark % zusDeklaracja() %
                          zusNrDekl(),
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
    ElixirLine(przelew->Zleceniodawca, przelew->Odbiorca, przelew->Tytul(), line, przelew->Kwota(), przelew->Data());
    AppendToChosenFile(line, QStringLiteral("Plik Elixir-O"), QStringLiteral(".xir"),
                       QStringLiteral("Pliki Elixir|*.xir|Pliki tekstowe|*.txt"));
    return true;
}

bool ExportPrzelewVideotel(TCustomPrzelew *przelew)
{
    if (!przelew)
        return false;
    // The line first: a transfer without one writes nothing.
    const QString line = przelew->VideoTelString();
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
    for (qsizetype i = 0; i < count; ++i) {
        auto *p = dynamic_cast<TCustomPrzelew *>(transfers->RawItem(i));
        if (!p || !OfKind(p, kind))
            continue;
        try {
            lines.append(p->VideoTelString());
            ++transferLines;
        } catch (const Exception &e) {
            if (IsSilentAbort(e))
                throw;
            // A transfer without a Videotel line (a postal order) is left out.
        }
    }
    return lines;
}

void WriteVideotelFile(const QString &fileName, const QStringList &lines)
{
    SaveTextFile(fileName, lines.join(QStringLiteral("\r\n")));
}

qsizetype ExportPrzelewyVideotel(tVqxList *transfers, TVideotelKind kind)
{
    qsizetype written = 0;
    const QStringList lines = VideotelFileLines(transfers, kind, written);
    if (written == 0)
        RaiseError(QStringLiteral(u"Nie wyeksportowałem żadnych przelewów!"));
    const QString fileName = AskSaveFileName(QStringLiteral("Nazwa pliku"), DesktopFolder(),
                                             QStringLiteral("Pliki tekstowe TXT|*.txt|Inne pliki|*.*"));
    WriteVideotelFile(fileName, lines);
    return written;
}
