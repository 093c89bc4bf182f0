#pragma once
// The start page's information panel: today's date with its calendar facts
// and a month calendar, the current user, and one notice at a time — the
// exchange-rate download, the update check and offer, the backup reminder.
//
// Notices: 0 none (the program's name and today's date, a link to the
// makers' site), 1 rate download, 2 update check, 3 update available,
// 6 backup reminder. CheckNotice (the main data module's timer) chooses the
// next one while none is shown; 1 and 2 are offered at most once per run, 6
// at every tick until a backup is made or declined for the day.
//
// The rate download and the update check need the network services, which
// register themselves in InfoPanelServices(); until they do, their notice
// says that the service is not available yet. The offline state is the
// program's own (IsOffline of the main data module).
#include "data/Services.h"
#include "app/StartPageServices.h"
#include "ui/VqxForm.h"

#include <QString>

#include <bitset>

class QAction;
class QCheckBox;
class QMenu;
class TMonthCalendar;
class TVqxToolbarButton;
class TvqxClickableLabel;
class TvqxPanel;


// Notices.
enum : int { NoticeNone = 0, NoticeRates = 1, NoticeUpdateCheck = 2, NoticeUpdate = 3, NoticeBackup = 6 };


class TeVqxGornyPanel : public TVqxForm {
    Q_OBJECT
public:
    explicit TeVqxGornyPanel(QWidget *parent = nullptr);
    ~TeVqxGornyPanel() override;

    TvqxPanel *pp;
    TvqxPanel *pLewy;
    TvqxClickableLabel *lbUseCaption;
    TvqxClickableLabel *lbUser;
    TvqxClickableLabel *lbData;
    TvqxPanel *pSrodek;
    TvqxPanel *pKalendarz;
    TMonthCalendar *DeData;
    TvqxPanel *panelInfo;
    TvqxClickableLabel *lbInfo;
    TvqxClickableLabel *bButton;
    QCheckBox *cbCheckBox;
    QMenu *pmData;
    QAction *KopiujdoSchowka1;

    int Notice() const { return m_notice; }
    bool NoticeShownThisRun(int notice) const { return m_shown.test(size_t(notice)); }
    double SelectedDate() const { return m_date; }
    const TUpdateOffer &Offer() const { return m_offer; }

    // The timer's check (see the header comment); errors swallowed.
    void CheckNotice();
    // Shows the notice; errors swallowed.
    virtual void SetNotice(int notice);
    // Whether the backup is due (the days set since the last one passed) and
    // there is something to keep.
    static bool BackupReminderDue();

    void DeDataSelChange(double date);
    void KopiujdoSchowka1Click();
    void lbWalutyStrDblClick();
    void bButtonClick();
    void cbCheckBoxClick();

private:
    void FormCreate();
    void ShowNotice(int notice);

    int m_notice = 0;
    std::bitset<8> m_shown;
    double m_date = 0;
    TUpdateOffer m_offer;
};

// The information panel of the start page; null when none.
TeVqxGornyPanel *InfoPanel();
// The notice shown (0 without information panel).
int CurrentNotice();
// Creates the information panel owned by the start page and moves its panel
// pp onto the start page (docked at the top of it).
TeVqxGornyPanel *AddInfoPanel(QWidget *startPage);
// Registers CheckNotice of the live information panel as the timer's
// RefreshTopPanel.
void RegisterInfoPanel();
