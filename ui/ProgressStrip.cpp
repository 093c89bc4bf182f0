/*
 * Shows progress, waiting texts, hints and the idle status line in one label. That is the label
 * registered by RegisterStatusLabel or, for progress and waiting texts when there is none, the
 * label of a small strip window made on demand. The functions share one state: the label, the
 * strip and the start time of the current run. The first ShowProgress of a run sets the start
 * time, later calls estimate the remaining time from it, and ClearProgress ends the run. The sink
 * at the end passes the UI hooks on to these same functions.
 */
#include "ui/ProgressStrip.h"

#include "core/DateTimeFormat.h"
#include "core/ProgramInfo.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "ui/ClickableLabel.h"
#include "ui/StatusSink.h"
#include "ui/VqxApplication.h"
#include "ui/VqxPanel.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

// The QPointers turn null when their widget is destroyed, so a deleted status label makes progress
// fall back to the strip. A Start of 0 means that no run is being timed.
struct TStripState {
    QPointer<TvqxClickableLabel> Label;
    QPointer<TeDm_Splash> Splash;
    TDateTime Start = 0;
};

TStripState &State()
{
    static TStripState s;
    return s;
}

// Tested before touching widgets, so that progress reported before the application object exists
// or while it is being torn down does nothing.
bool ApplicationGoing() { return QCoreApplication::instance() && !QCoreApplication::closingDown(); }

constexpr double MsPerDay = 86400000.0;

// The label that shows progress: the registered one, else the strip's.
TvqxClickableLabel *ProgressLabel()
{
    if (State().Label)
        return State().Label;
    // Asking for the label therefore makes the strip visible. ClearProgress reads the state
    // directly instead, so ending a run does not open a strip.
    ShowSplash();
    return State().Splash ? State().Splash->lbInfo : nullptr;
}

} // namespace

// Assumes a steady pace. Position 25 of 100 after 30 s leaves 30000 x (4 - 1) = 90000 ms, which is
// over a minute and so is counted in minutes: 1.5, rounded to 2.
QString ProgressEstimate(int position, int maximum, TDateTime start, TDateTime now)
{
    // Too near either end there is no estimate, nor without a start time or when the run has
    // passed midnight. The qint64 keeps maximum - 2 from overflowing.
    if (!(position > 2 && position < qint64(maximum) - 2) || start == 0 || DateOnly(start) != DateOnly(now))
        return {};
    const double elapsedMs = std::round((now - start) * MsPerDay);
    if (elapsedMs <= 0)
        return {};
    const double remainingMs = elapsedMs * (double(maximum) / double(position) - 1.0);
    const double unitMs = remainingMs > 60000.0 ? 60000.0 : 1000.0;
    const double units = std::nearbyint(remainingMs / unitMs);
    // One unit or less gives no text: 61000 ms rounds to 1 minute and returns an empty string.
    if (!(units > 1))
        return {};
    // DurationText is given days, the unit of TDateTime, hence the division.
    return QStringLiteral("jeszcze ok. ") + DurationText(units * unitMs / MsPerDay);
}

void RegisterStatusLabel(TvqxClickableLabel *label) { State().Label = label; }

TvqxClickableLabel *StatusLabel() { return State().Label; }

TDateTime ProgressStartTime() { return State().Start; }

TeDm_Splash *SplashStrip() { return State().Splash; }

void ShowSplash()
{
    TStripState &s = State();
    if (!s.Splash)
        s.Splash = new TeDm_Splash();
    // ClearProgress may have just started the hiding timer; without this stop the strip would
    // vanish in the middle of the next run.
    s.Splash->Timer1->stop();
    if (!s.Splash->isVisible())
        s.Splash->show();
}

void ShowProgress(int position, int maximum, const QString &text)
{
    if (!ApplicationGoing())
        return;
    // Reaching the maximum ends the run, and so does 0 of 0, so an empty job never opens the
    // strip.
    if (position == maximum) {
        ClearProgress();
        return;
    }
    TStripState &s = State();
    const TDateTime now = Now();
    const QString estimate = ProgressEstimate(position, maximum, s.Start, now);
    if (s.Start == 0)
        s.Start = now;
    // The text is escaped so that characters in it are not taken for markup; only the <b> put
    // before it is meant as such.
    if (TvqxClickableLabel *label = ProgressLabel())
        label->ShowProgress(position, maximum, QStringLiteral("<b>") + EscapeMarkup(text) + QLatin1Char('|') + estimate);
    if (position < maximum)
        SetWaitCursor();
    else
        RestoreDefaultCursor();
}

// For work without a known length. It leaves the start time alone, so timing begins with the first
// ShowProgress.
void SetProgressText(const QString &text)
{
    if (!ApplicationGoing())
        return;
    SetWaitCursor();
    if (TvqxClickableLabel *label = ProgressLabel())
        label->ShowWait(QStringLiteral("<b>") + EscapeMarkup(text));
}

void ShowProgressText(const QString &text) { SetProgressText(text); }

void ClearProgress()
{
    if (!ApplicationGoing())
        return;
    TStripState &s = State();
    try {
        if (s.Label) {
            s.Label->ResetProgress();
            s.Label->SetTextAndGlyph(QString(), b_Info2);
            s.Start = 0;
        } else if (s.Splash) {
            s.Splash->lbInfo->ResetProgress();
            s.Splash->lbInfo->SetCaption(QString());
            // The strip is hidden only when the timer fires, so runs following closely on each
            // other keep it on screen without flicker.
            s.Splash->Timer1->start();
            s.Start = 0;
        }
    } catch (...) {
    }
    // Exceptions from the label are swallowed above so that the wait cursor is taken back in any
    // case.
    RestoreDefaultCursor();
}

// The text passed in is ignored; the line is composed from the program name, date and time.
void RefreshStatusLine(const QString &)
{
    if (!ApplicationGoing())
        return;
    TvqxClickableLabel *label = State().Label;
    if (!label)
        return;
    // Only a label with one of these glyphs is overwritten; with another one both text and cursor
    // stay. The list must contain b_Info2, set by ClearProgress, and b_VQX_Big2, set below, or the
    // line could not be refreshed after them.
    switch (label->Glyph()) {
    case b_Help:
    case b_Help2:
    case b_INfo:
    case b_Info2:
    case b_VQX:
    case b_VQX_Big:
    case b_VQX_Big2:
    case b_VQX_Big3:
        break;
    default:
        return;
    }
    const TDateTime now = Now();
    const QString line = QStringLiteral("   ") + ProgramName() + QStringLiteral("  ||  ") +
                         LowerText(FormatDateLong(now)) + QStringLiteral("  |  ") + FormatDateTime(u"hh:nn", now);
    label->SetTextAndGlyph(line, b_VQX_Big2);
    RestoreDefaultCursor();
}

// Keeps the part before the first line break of either kind: "A<br>B\r\nC" is cut to "A<br>B" and
// then to "A". Without a registered label the hint is dropped, not shown in the strip.
void ShowStatusHint(const QString &hint)
{
    if (!ApplicationGoing())
        return;
    QString line = hint;
    const qsizetype cr = line.indexOf(QStringLiteral("\r\n"));
    if (cr >= 0)
        line.truncate(cr);
    const qsizetype br = line.indexOf(QStringLiteral("<br>"), 0, Qt::CaseInsensitive);
    if (br >= 0)
        line.truncate(br);
    RestoreDefaultCursor();
    if (TvqxClickableLabel *label = State().Label)
        label->ShowHelp(line);
}

void ProgressEventWithText(QObject *, const QString &text, int position, int maximum)
{
    ShowProgress(position, maximum, text);
}

void ProgressEvent(QObject *, int position, int maximum) { ShowProgress(position, maximum, QString()); }

// ---- The sink of the UI hooks ----------------------------------------------------------

namespace {

// The :: is essential: inside the class the plain names mean the members, and ShowProgress would
// call itself without end.
class TProgressStripSink : public TStatusSink {
public:
    void ShowStatusText(const QString &text) override { ::RefreshStatusLine(text); }
    void SetApplicationHint(const QString &text) override { ShowStatusHint(text); }
    void ShowProgress(int position, int maximum, const QString &text) override
    {
        ::ShowProgress(position, maximum, text);
    }
    void SetProgressText(const QString &text) override { ::SetProgressText(text); }
    void ClearProgress() override { ::ClearProgress(); }
    void RefreshStatusLine() override { ::RefreshStatusLine(); }
};

} // namespace

void InstallProgressStrip()
{
    // Static because the registry is given its address, which must stay valid after this function
    // returns.
    static TProgressStripSink sink;
    RegisterStatusSink(&sink);
}

// ---- TeDm_Splash ----------------------------------------------------------------------------

TeDm_Splash::TeDm_Splash() : TVqxForm(nullptr)
{
    // The strip floats above the program's windows but must not take the keyboard focus from the
    // one being worked in, hence these flags and the attribute below.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(480, 26);

    vqxPanel1 = new TvqxPanel(this, alTop);
    vqxPanel1->setObjectName(QStringLiteral("vqxPanel1"));
    vqxPanel1->resize(480, 1);
    vqxPanel1->SetColor(0x808080);
    vqxPanel3 = new TvqxPanel(this, alBottom);
    vqxPanel3->setObjectName(QStringLiteral("vqxPanel3"));
    vqxPanel3->resize(480, 1);
    vqxPanel3->SetColor(0x808080);
    pSrodek = new TvqxPanel(this, alClient);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));

    lbInfo = new TvqxClickableLabel(pSrodek);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->SetHtmlAware(true);
    lbInfo->SetAutoSize(false);
    lbInfo->SetInnerBorder(4);
    lbInfo->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetAlign(lbInfo, alClient);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    FinishConstruction();
}

void TeDm_Splash::showEvent(QShowEvent *e)
{
    TVqxForm::showEvent(e);
    FormShow();
}

// Runs on each show event, not while the strip stays visible. It lays the strip along the bottom
// of the main form: a client area 700 high puts a 26 high strip at 674, converted to screen
// coordinates as the strip is a window of its own. Without a main form it keeps its size and
// place.
void TeDm_Splash::FormShow()
{
    QWidget *main = TVqxApplication::MainForm();
    if (!main)
        return;
    const QRect client = main->contentsRect();
    resize(client.width(), height());
    move(main->mapToGlobal(QPoint(client.left(), client.top() + client.height() - height())));
}

void TeDm_Splash::Timer1Timer()
{
    // A QTimer repeats unless told otherwise; stopping it makes this a single hiding per
    // ClearProgress.
    Timer1->stop();
    hide();
}
