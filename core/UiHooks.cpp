#include "core/UiHooks.h"

#include "core/ProgramInfo.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdlib>

Q_LOGGING_CATEGORY(lcHeadless, "morwek.headless", QtWarningMsg)

namespace {

THeadlessUiHooks &headless()
{
    static THeadlessUiHooks h;
    return h;
}
TUiHooks *&current()
{
    static TUiHooks *h = nullptr;
    return h;
}

// Trims every character up to the blank from both ends (line ends included).
QString trimControl(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

} // namespace

// ---- The message text ---------------------------------------------------------

QString WithoutMessageMarkers(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && QStringView(u"!*%@").contains(text.at(i)))
        ++i;
    return text.mid(i);
}

void SplitMessageText(const QString &text, QString &headline, QString &body)
{
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    const QString head = cr < 0 ? text : text.left(cr);
    body = trimControl(text.mid(head.size() + 2));
    headline = trimControl(head);
}

namespace {

// The line of the headline or body that begins with words (ignoring case),
// e.g. "Wybierz TAK, aby …"; empty when none does.
QString answerLine(const QString &headline, const QString &body, QStringView words)
{
    for (const QString &text : {headline, body})
        for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(words, Qt::CaseInsensitive))
                return line.trimmed().toString();
    return QString();
}

} // namespace

TMessageLayout LayoutMessage(const QString &caption, const QString &headline, const QString &body)
{
    TMessageLayout m;
    m.Body = body;
    if (!body.contains(QStringLiteral(":\\")))
        m.Body.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));

    const QChar question = QLatin1Char('?');
    const QChar warning = QLatin1Char('!');
    if (caption.contains(question) || headline.contains(question))
        m.Glyph = TMessageGlyph::Question;
    else if (caption.contains(warning) || headline.contains(warning))
        m.Glyph = TMessageGlyph::Warning;
    else if (headline.startsWith(QLatin1Char('*')))
        m.Glyph = TMessageGlyph::Information;

    // A message that tells the user what "Tak" and what "Nie" do ("Wybierz
    // TAK, aby …") is a question whatever its headline: both answers it
    // names are shown.
    const QString yesLine = answerLine(headline, body, u"wybierz tak");
    const bool namesAnswers = !yesLine.isEmpty() || !answerLine(headline, body, u"wybierz nie").isEmpty();
    // '%' anywhere in the leading markers ("*%": a report with the
    // information glyph) keeps the box to its OK button.
    qsizetype markers = 0;
    while (markers < headline.size() && QStringView(u"!*%@").contains(headline.at(markers)))
        ++markers;
    const bool okAlone = QStringView(headline).left(markers).contains(QLatin1Char('%'));
    m.ShowCancel = namesAnswers || ((headline.contains(question) || body.contains(question) ||
                                     (!headline.contains(warning) && !body.isEmpty())) &&
                                    !okAlone);

    QString h = headline;
    for (const char marker : {'!', '*', '%', '@'})
        if (h.startsWith(QLatin1Char(marker)))
            h.remove(0, 1);
    m.Headline = h;
    m.YesNoButtons = namesAnswers || h.contains(question);
    // "Nie" is the default also when the "Tak" the text describes loses or
    // overwrites something.
    m.DefaultNo = m.YesNoButtons && m.ShowCancel &&
                  (IsDestructiveQuestion(h) || IsDestructiveQuestion(yesLine) || DefaultNoAsked());
    return m;
}

bool IsDestructiveQuestion(const QString &headline)
{
    const QString lower = headline.toLower();
    for (const char16_t *stem : {u"usun", u"usuń", u"kasow", u"skasuj", u"zastąp", u"zastap", u"nadpis", u"zniszcz",
                                  u"utraci", u"porzuc", u"porzuć"})
        if (lower.contains(QStringView(stem)))
            return true;
    return false;
}

namespace {
int &defaultNoDepth()
{
    static int depth = 0;
    return depth;
}
} // namespace

bool AskDefaultNo(const QString &text)
{
    // The flag lives only while this question is shown: a question asked from
    // inside it (none is) would be laid out the same way.
    ++defaultNoDepth();
    struct Leave {
        ~Leave() { --defaultNoDepth(); }
    } leave;
    return UiHooks().MessageDialog(text);
}

bool DefaultNoAsked() { return defaultNoDepth() > 0; }

TMessageLayout ParseMessageText(const QString &text)
{
    QString headline;
    QString body;
    SplitMessageText(text, headline, body);
    return LayoutMessage(ProgramName(), headline, body);
}

// ---- The hooks in force ---------------------------------------------------------

TUiHooks &UiHooks()
{
    TUiHooks *h = current();
    return h ? *h : headless();
}

TUiHooks *InstallUiHooks(TUiHooks *hooks)
{
    TUiHooks *prev = current();
    current() = hooks;
    return prev;
}

QString ClipboardText() { return UiHooks().GetClipboardText(); }

bool CopyTextToClipboard(const QString &text)
{
    UiHooks().SetClipboardText(text);
    return true;
}

// ---- The headless default ---------------------------------------------------------

bool THeadlessUiHooks::MessageDialog(const QString &text)
{
    qCInfo(lcHeadless) << "message:" << text;
    return false;
}

TInputBoxResult THeadlessUiHooks::InputBox(const TInputBoxRequest &request)
{
    qCInfo(lcHeadless) << "input box:" << request.Caption;
    return {};
}

int THeadlessUiHooks::PickFromList(const QStringList &, const QString &caption, const QString &title, int)
{
    qCInfo(lcHeadless) << "pick:" << caption << title;
    return -1;
}

QString THeadlessUiHooks::AskOpenFileName(const QString &title, const QString &, const QString &)
{
    qCInfo(lcHeadless) << "open file:" << title;
    return {};
}

QString THeadlessUiHooks::AskSaveFileName(const QString &title, const QString &, const QString &)
{
    qCInfo(lcHeadless) << "save file:" << title;
    return {};
}

QString THeadlessUiHooks::AskFolder(const QString &, const QString &caption)
{
    qCInfo(lcHeadless) << "folder:" << caption;
    return {};
}

bool THeadlessUiHooks::AskPassword(const QString &description, const std::function<bool(const QString &)> &)
{
    qCInfo(lcHeadless) << "password:" << description;
    return false;
}

void THeadlessUiHooks::Terminate()
{
    qCInfo(lcHeadless) << "terminate";
    if (QCoreApplication::instance())
        QCoreApplication::quit();
}

void THeadlessUiHooks::Halt() { std::exit(1); }
