/*
 * Builds the notice strip, day text, user label and month calendar at the top of the start page,
 * and decides which notice the strip carries. AddInfoPanel creates a hidden form and moves its
 * container pp onto the page, while the form keeps the state and the handlers. CheckNotice picks a
 * notice when one is due; SetNotice records it in m_notice before ShowNotice draws it and, for the
 * two network notices, calls the service within the same call. When that call returns, ShowNotice
 * moves on through SetNotice. The button and the check box act on whatever m_notice holds at the
 * click.
 */
#include "shell/InfoPanels.h"

#include "net/BackupArchives.h"
#include "net/ProgramUpdate.h"
#include "net/VqxDownloadFile.h"

#include "core/CalendarTexts.h"
#include "core/Cp1250.h"
#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ExchangeRates.h"
#include "core/Options.h"
#include "core/PrintFont.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/WorkingDays.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "app/CommandRegistry.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "shell/VqxDm.h"
#include "ui/ClickableLabel.h"
#include "ui/MonthCal.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <algorithm>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>

namespace {

// Handed out by reference so that AddInfoPanel can put a new panel in. The QPointer turns null by
// itself when the panel is destroyed along with its start page, so callers test it instead of
// being told.
QPointer<TeVqxGornyPanel> &infoPanel()
{
    static QPointer<TeVqxGornyPanel> panel;
    return panel;
}

// The texts carry '|' as their line separator; "a|b" becomes "a", CR LF, "b". The parameter is a
// copy, so the caller's text keeps its bars.
QString WithLineBreaks(QString text) { return text.replace(QLatin1Char('|'), QStringLiteral("\r\n")); }

quint32 Rgb(int r, int g, int b) { return quint32(ColorRGB(r, g, b)); }

QString UnavailableText(const char16_t *service)
{
    return QStringLiteral(u"Ta część programu jest niedostępna: ") + QString::fromUtf16(service) +
           QLatin1Char('.');
}

} // namespace




// All visible parts are built below pp and not directly below the form, so that AddInfoPanel can
// move the whole content with one setParent. The handlers capture this form, so it has to live as
// long as pp is in use.
TeVqxGornyPanel::TeVqxGornyPanel(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeVqxGornyPanel"));
    resize(640, 150);

    pp = new TvqxPanel(this, alClient);
    pp->setObjectName(QStringLiteral("pp"));

    panelInfo = new TvqxPanel(pp, alTop);
    panelInfo->setObjectName(QStringLiteral("panelInfo"));
    panelInfo->setFixedHeight(44);
    bButton = new TvqxClickableLabel(panelInfo);
    bButton->setObjectName(QStringLiteral("bButton"));
    SetAlign(bButton, alRight);
    bButton->SetBorder(true);
    bButton->SetHover(true);
    bButton->SetAlignment(Qt::AlignCenter);
    bButton->setContentsMargins(6, 8, 6, 8);
    bButton->SetOnClick([this] { bButtonClick(); });
    cbCheckBox = new QCheckBox(panelInfo);
    cbCheckBox->setObjectName(QStringLiteral("cbCheckBox"));
    SetAlign(cbCheckBox, alRight);
    // Qt emits clicked for the user's click but not for setChecked, so resetting the box from code
    // does not lead back into cbCheckBoxClick.
    ConnectGuarded(cbCheckBox, &QCheckBox::clicked, this, [this] { cbCheckBoxClick(); });
    lbInfo = new TvqxClickableLabel(panelInfo);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    SetAlign(lbInfo, alClient);
    lbInfo->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbInfo->SetBoldRight(true);
    lbInfo->setContentsMargins(6, 0, 6, 0);

    pKalendarz = new TvqxPanel(pp, alRight);
    pKalendarz->setObjectName(QStringLiteral("pKalendarz"));
    DeData = new TMonthCalendar(pKalendarz);
    DeData->setObjectName(QStringLiteral("DeData"));
    SetAlign(DeData, alClient);
    // As wide as the calendar needs for whole day names, 200 at the least.
    pKalendarz->setFixedWidth(std::max(200, DeData->sizeHint().width()));

    pLewy = new TvqxPanel(pp, alLeft);
    pLewy->setObjectName(QStringLiteral("pLewy"));
    pLewy->setFixedWidth(170);
    // "zmień" keeps its distance from the day text beside it.
    pLewy->setContentsMargins(0, 0, 10, 0);
    lbUseCaption = new TvqxClickableLabel(pLewy);
    lbUseCaption->setObjectName(QStringLiteral("lbUseCaption"));
    SetAlign(lbUseCaption, alTop);
    lbUseCaption->SetCaption(QStringLiteral(u"Wystawiający:"));
    lbUser = new TvqxClickableLabel(pLewy);
    lbUser->setObjectName(QStringLiteral("lbUser"));
    SetAlign(lbUser, alTop);
    lbUser->SetWordWrap(true);

    pSrodek = new TvqxPanel(pp, alClient);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    lbData = new TvqxClickableLabel(pSrodek);
    lbData->setObjectName(QStringLiteral("lbData"));
    SetAlign(lbData, alClient);
    lbData->SetWordWrap(true);
    lbData->setContentsMargins(6, 4, 6, 4);

    pmData = new QMenu(this);
    pmData->setObjectName(QStringLiteral("pmData"));
    KopiujdoSchowka1 = pmData->addAction(QStringLiteral("&Kopiuj do Schowka"));
    KopiujdoSchowka1->setObjectName(QStringLiteral("KopiujdoSchowka1"));
    ConnectGuarded(KopiujdoSchowka1, &QAction::triggered, this, [this] { KopiujdoSchowka1Click(); });
    lbData->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in the label's own coordinates, while popup expects screen coordinates.
    connect(lbData, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmData->popup(lbData->mapToGlobal(pos)); });

    DeData->SetOnSelChange([this](TMonthCalendar *, double start, double) { DeDataSelChange(start); });

    // Has to stay last: it fills the calendar, the labels and the notice strip, which must all
    // exist by then.
    FormCreate();
}

TeVqxGornyPanel::~TeVqxGornyPanel() = default;

// Brings the finished controls to their first state: today selected, its text shown, the user
// label filled and no notice pending.
void TeVqxGornyPanel::FormCreate()
{
    const double today = Today();
    DeData->SetMinDate(FirstDayOfMonth(today));
    DeData->SetMinDate(0);
    DeData->SetDate(today);
    // Called directly, so that the day text and m_date are set whether or not SetDate reports a
    // change of selection.
    DeDataSelChange(today);
    const bool hideUser = Opcje().UkryjPanelWyboruUzytkownika;
    lbUseCaption->setVisible(!hideUser);
    lbUser->setVisible(!hideUser);
    // Without the main data module there is no user to assign; that case, like an error of the
    // assignment, leaves the label as it is and does not stop the panel from being made.
    try {
        if (TqVqx_dm::Instance())
            AssignLastUser(lbUser);
    } catch (...) {
    }
    // Runs while the constructor is still active, so this class's own SetNotice is used even if a
    // derived class overrides it.
    SetNotice(NoticeNone);
}

// Keeps the date in m_date for the clipboard command. The caption is shortened while the line
// separators are still single bars, so the cut cannot fall between a CR and its LF; the tool tip
// carries the whole text.
void TeVqxGornyPanel::DeDataSelChange(double date)
{
    m_date = date;
    const QString text = DayInfoText(date);
    lbData->SetCaption(WithLineBreaks(TruncateWithEllipsis(200, text)));
    lbData->setToolTip(WithLineBreaks(text));
}

// Builds the text anew from m_date instead of taking the caption, so the clipboard gets the whole
// text even where the label shows a shortened one.
void TeVqxGornyPanel::KopiujdoSchowka1Click() { CopyTextToClipboard(WithLineBreaks(DayInfoText(m_date))); }

void TeVqxGornyPanel::lbWalutyStrDblClick() { ShowModuleForm(ModuleFormClass(240)); }

// With a backup on day 100 and an interval of 7, day 106 gives 106 < 106 and no reminder, day 107
// gives 106 < 107 and the reminder is due. The data is looked at only once the date condition
// holds.
bool TeVqxGornyPanel::BackupReminderDue()
{
    // Nothing to keep yet (a fresh start): no reminder.
    return LastBackupDate() + OpcjeProgramu().KopiaZapasowaCoIle - 1 < DateOnly(Now()) && !DataSetHoldsNothing();
}

// Sets at most one notice per call, in the order rates, update check, backup. The returns after
// the first two leave the others to a later call, even though a network notice may already be over
// when SetNotice comes back.
void TeVqxGornyPanel::CheckNotice()
{
    // A backup made meanwhile (from the menu, or a restore's own copy) ends
    // the reminder: it no longer says it is time for one.
    if (m_notice == NoticeBackup) {
        try {
            if (!BackupReminderDue())
                SetNotice(NoticeNone);
        } catch (...) {
        }
        return;
    }
    // A notice still on show, such as an update offer waiting for an answer, is not replaced.
    if (m_notice != NoticeNone)
        return;
    try {
        const bool offline = IsOffline();
        const double now = Now();
        const double today = DateOnly(now);
        const TOpcjeProgramu &switches = OpcjeProgramu();
        // Times are fractions of a day, so 8.0 / 24 is eight in the morning, and exactly 8:00 does
        // not count yet. LatestRatesDate must be before today, so rates already dated today start
        // no download.
        if (!offline && IsWorkingDay(today) && today > LatestRatesDate && switches.PobierzKursyWalut &&
            TimeOnly(now) > 8.0 / 24 && !NoticeShownThisRun(NoticeRates)) {
            SetNotice(NoticeRates);
            return;
        }
        TInfoPanelServices &services = InfoPanelServices();
        // Without a registered date service the last check counts as day 0, so the date does not
        // hold the check back; the mark kept for this run still limits it to one.
        const int lastCheck = services.LastUpdateCheck.IsRegistered() ? services.LastUpdateCheck() : 0;
        if (!offline && switches.AktualizacjeAutomatyczne && today > lastCheck &&
            !NoticeShownThisRun(NoticeUpdateCheck)) {
            SetNotice(NoticeUpdateCheck);
            return;
        }
        if (BackupReminderDue())
            SetNotice(NoticeBackup);
    } catch (...) {
    }
}

// m_notice is set before anything is drawn, because ShowNotice may call back into SetNotice and a
// running update check compares m_notice to see whether it was stopped.
void TeVqxGornyPanel::SetNotice(int notice)
{
    m_notice = notice;
    {
        const QSignalBlocker block(cbCheckBox);
        cbCheckBox->setChecked(false);
    }
    // The test keeps the number inside the bitset, whose set would throw otherwise. The mark is
    // made before the service runs, so a failed download or check is not repeated in this run
    // either.
    if (notice >= 0 && notice < int(m_shown.size()))
        m_shown.set(size_t(notice));
    try {
        ShowNotice(notice);
    } catch (...) {
    }
}

// Draws one notice and, for the rate download and the update check, also carries out the work.
// Those branches show their waiting text first and then call SetNotice from inside, so on return
// m_notice may differ from the argument.
void TeVqxGornyPanel::ShowNotice(int notice)
{
    TInfoPanelServices &services = InfoPanelServices();
    // An empty caption hides its control, so each notice states with {} that it has no check box
    // or no button.
    auto show = [this](const QString &text, TVqxGlyphType glyph, const QString &check, const QString &button,
                       TVqxGlyphType buttonGlyph) {
        lbInfo->SetTextAndGlyph(text, glyph);
        cbCheckBox->setText(check);
        // As wide as its caption: the docked box otherwise keeps the width of
        // the first caption it was laid out with.
        cbCheckBox->setFixedWidth(cbCheckBox->sizeHint().width() + 8);
        cbCheckBox->setVisible(!check.isEmpty());
        bButton->SetTextAndGlyph(button, buttonGlyph);
        // The same for the button: a panel made anew with each start page
        // is laid out before its button has grown to its caption, which
        // then wraps onto three lines in a narrow window.
        bButton->setFixedWidth(bButton->sizeHint().width());
        bButton->setVisible(!button.isEmpty());
    };
    switch (notice) {
    case NoticeNone:
        panelInfo->SetColor(Rgb(0xE3, 0xE8, 0xCE));
        show(QStringLiteral("Morwek 2007|") + FormatDateLong(Today()), b_VQX_Big, {},
             QStringLiteral(u"Odwiedź naszą stronę"), b_WWW);
        break;
    case NoticeRates:
        panelInfo->SetColor(Rgb(0xE3, 0xF1, 0xFE));
        // The notice stays up with an OK button, which bButtonClick handles in its default branch
        // by going back to NoticeNone.
        if (!services.DownloadRates.IsRegistered()) {
            show(UnavailableText(services.DownloadRates.Description()), b_INfo, {}, QStringLiteral("OK"), b_None);
            break;
        }
        show(QStringLiteral(u"Trwa pobieranie aktualnych kursów walut z serwera NBP..."), b_Wait_WWW, {}, {}, b_None);
        try {
            services.DownloadRates();
        } catch (...) {
        }
        // Reached after success and failure alike, so the waiting text does not stay on the strip.
        SetNotice(NoticeNone);
        break;
    case NoticeUpdateCheck:
        panelInfo->SetColor(Rgb(0xE3, 0xF1, 0xFE));
        if (!services.CheckForUpdate.IsRegistered()) {
            show(UnavailableText(services.CheckForUpdate.Description()), b_INfo, {}, QStringLiteral("OK"), b_None);
            break;
        }
        show(QStringLiteral(u"Teraz sprawdzam, czy jest dostępna nowa aktualizacja..."), b_Wait_WWW,
             QStringLiteral("przerwij"), {}, b_None);
        // Emptied before the call, so that Offer does not go on returning an earlier result while
        // the new check runs or after it has failed.
        m_offer = TUpdateOffer{};
        try {
            m_offer = services.CheckForUpdate();
        } catch (...) {
            m_offer = TUpdateOffer{};
        }
        // A stop ticked meanwhile has shown notice 0 already.
        if (m_notice == NoticeUpdateCheck)
            SetNotice(m_offer.Available ? NoticeUpdate : NoticeNone);
        break;
    case NoticeUpdate:
        panelInfo->SetColor(Rgb(0xE3, 0xF1, 0xFE));
        // The option changes only the button's caption; bButtonClick runs the same fast update for
        // both.
        show(QStringLiteral(u"Jest nowa aktualizacja.|") + m_offer.Size + QStringLiteral(", ") + m_offer.Date, b_INfo,
             QStringLiteral(u"nie chcę aktualizować"),
             OpcjeProgramu().opAktualizacjaAktualizator ? QStringLiteral("Aktualizuj!") : QStringLiteral("Pobierz!"),
             b_WWW);
        break;
    case NoticeBackup:
        show(QStringLiteral(u"Czas wykonać kopię zapasową."), b_INfo, QStringLiteral(u"nie dzisiaj"),
             QStringLiteral(u"Wykonaj kopię"), b_Beta);
        break;
    default:
        break;
    }
}

// Each branch clears the notice only after its command has returned; a command that throws leaves
// it standing. A backup that was not made after all is still due by its date, so a later
// CheckNotice brings the reminder back.
void TeVqxGornyPanel::bButtonClick()
{
    switch (m_notice) {
    case NoticeNone:
        OpenMakerPage(QStringLiteral("indeks"));
        break;
    case NoticeUpdate: {
        // The makers' separate updater is not part of this program: the fast
        // update runs (it saves every list itself before it unpacks anything,
        // as from the menu).
        ShellCommands().FastUpdate();
        SetNotice(NoticeNone);
        break;
    }
    case NoticeBackup:
        ShellCommands().MakeBackup(true, true, false, false, true);
        SetNotice(NoticeNone);
        break;
    default:
        // A notice whose service is not there yet.
        SetNotice(NoticeNone);
        break;
    }
}

void TeVqxGornyPanel::cbCheckBoxClick()
{
    // Only ticking the box is a request; a click that removes the tick does nothing.
    if (!cbCheckBox->isChecked())
        return;
    // After a "no" the notice stays, and the box must be empty again: the next click would
    // otherwise remove the tick and be ignored above.
    const auto untick = [this] {
        const QSignalBlocker block(cbCheckBox);
        cbCheckBox->setChecked(false);
    };
    switch (m_notice) {
    case NoticeRates:
    case NoticeUpdateCheck:
        // The stop request goes out first, then the notice is cleared. The update check in
        // ShowNotice finds m_notice changed when its call returns and leaves its result unshown.
        if (InfoPanelServices().StopNetwork.IsRegistered())
            InfoPanelServices().StopNetwork();
        SetNotice(NoticeNone);
        break;
    case NoticeUpdate:
        if (UiHooks().MessageDialog(QStringLiteral(u"Czy pominąć tę aktualizację? Nie zalecamy!") + QStringLiteral("\r\n") +
                                    QStringLiteral(u"Program nie będzie już przypominał o tej aktualizacji. "
                                                   u"Aktualizację możesz zawsze uruchomić ręcznie z menu Pomoc."))) {
            // The declined offer's stamp is stored before the notice goes, so an error in writing
            // leaves the offer on the strip.
            WriteFileAtomically(ProgramFolder() + QString::fromUtf16(ProgramArchiveStampName),
                                EncodeCp1250(m_offer.Stamp));
            // The message about the refusal is optional: neither a missing service nor an error in
            // sending keeps the notice from being cleared.
            try {
                if (ShellCommands().SendLogToMaker.IsRegistered())
                    ShellCommands().SendLogToMaker(QStringLiteral("NieChceAktualizacji"), m_offer.Stamp);
            } catch (...) {
            }
            SetNotice(NoticeNone);
        } else {
            untick();
        }
        break;
    case NoticeBackup:
        if (UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno nie chcesz dziś wykonać kopii zapasowej?") + QStringLiteral("\r\n") +
                                    QStringLiteral(u"O bezpieczeństwie danych przeczytasz na naszej stronie: ") +
                                    MakerSiteAddress())) {
            // Declining stores today as the backup date. With an interval of 1 or more,
            // BackupReminderDue is then false for today, so the next check does not bring the
            // reminder straight back.
            StoreLastBackupDate(int(Today()));
            SetNotice(NoticeNone);
        } else {
            untick();
        }
        break;
    default:
        untick();
        break;
    }
}

TeVqxGornyPanel *InfoPanel() { return infoPanel(); }

int CurrentNotice() { return infoPanel() ? infoPanel()->Notice() : 0; }

// Returns null without a page and the existing panel when it already belongs to this page. For
// another page a new panel is made and takes over the shared pointer, so InfoPanel then answers
// with the new one.
TeVqxGornyPanel *AddInfoPanel(QWidget *startPage)
{
    if (!startPage)
        return nullptr;
    // The start page asks at every show; it keeps the one panel it has.
    if (TeVqxGornyPanel *existing = infoPanel(); existing && existing->parentWidget() == startPage)
        return existing;
    auto *panel = CreateForm<TeVqxGornyPanel>(startPage);
    panel->hide();
    // From here on pp is a child of the start page and no longer of the hidden form. Qt hides a
    // widget when its parent changes, hence the show further down.
    panel->pp->setParent(startPage);
    SetAlign(panel->pp, alTop);
    // Tall enough for the notice strip over a whole month of the calendar.
    panel->pp->setFixedHeight(std::max(150, panel->panelInfo->height() + panel->DeData->sizeHint().height()));
    panel->pp->show();
    // The page's exchange-rate line is the panel's: a double-click on it
    // opens the currency module.
    if (auto *rates = startPage->findChild<TvqxClickableLabel *>(QStringLiteral("lbWalutyStr")))
        QObject::connect(rates, &TvqxClickableLabel::DoubleClicked, panel,
                         [panel] { GuardedCall([panel] { panel->lbWalutyStrDblClick(); }); });
    infoPanel() = panel;
    return panel;
}

// The handler looks the panel up at each call instead of keeping a pointer, so one registration
// serves start pages made later and does nothing while there is no panel.
void RegisterInfoPanel()
{
    ShellCommands().RefreshTopPanel.Register([] {
        if (TeVqxGornyPanel *panel = infoPanel())
            panel->CheckNotice();
    });
}
