#pragma once
// The find-my-data wizard: searches a chosen folder tree for identity folders
// (folders holding "tożsamość.dat"), shows the data files of the one the user
// picks, and makes it the current identity, its parent folder becoming the
// identities folder. Like an identity switch, the change takes effect by
// restarting the program ("/olej"); this copy ends without saving again.
//
// The search does not follow symbolic links (so it cannot run in circles),
// visits each real folder once, leaves out virtual file systems (/proc, /sys
// and the like) and can be stopped (bPrzerwij, Esc, closing the window): what
// was found so far is kept.
//
// Refusals go through RaiseError and keep the wizard on its page; No at the
// last question changes nothing.
#include "ui/VqxForm.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDirTree;
class TNotebook;
class TVqxWizardTree;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDalejWsteczButton;
class TvqxHTMListbox;
class TvqxTabSetFlat;

// Whether the folder lies on a virtual file system (proc, sysfs, devtmpfs,
// cgroup …), by the system's table of mounts; "/proc" and "/sys" always do.
bool IsVirtualFileSystemFolder(const QString &folder);
// Every identity marker file below root (its name matched ignoring case),
// sorted. keepGoing is asked before each folder is read (with that folder);
// false stops the search and keeps what was found.
QStringList FindIdentityMarkers(const QString &root, const std::function<bool(const QString &folder)> &keepGoing);

class TeSzukajMoichDanych : public TVqxForm {
    Q_OBJECT
public:
    explicit TeSzukajMoichDanych(QWidget *parent = nullptr);

    void FormCreate();
    // Saves and frees every list, shows the current values and points the
    // tree at the identities folder.
    void FormShow();
    void DirTree1Change();
    // After arriving at a page: page 1 runs the search.
    void bDalejAfterDalej(int page);
    // Before leaving a page: page 1 needs a chosen identity, whose data files
    // then fill page 2.
    void bDalejDalej(int page, bool &allow);
    // Makes the chosen identity current and restarts the program.
    void bDalejAfterFastEnd();

    // The full names of the marker files found, in the order of lbTozsamosci.
    const QStringList &Found() const { return m_found; }
    // The chosen identity folder (with a trailing '/') and its data files.
    QString ChosenFolder() const { return m_folder; }
    const QStringList &DataFiles() const { return m_files; }
    bool Searching() const { return m_searching; }

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TVqxWizardTree *wt;
    TvqxDalejWsteczButton *bWstecz;
    TvqxDalejWsteczButton *bDalej;
    // page 0
    TDirTree *DirTree1;
    TvqxClickableLabel *lbDir;
    TvqxClickableLabel *lbAktualnyFolderTozsamosci;
    TvqxClickableLabel *lbAktualnaTozsamosc;
    TvqxClickableLabel *lbAktualnyFolderWybranejTozsamosci;
    // page 1
    TvqxClickableLabel *lbCzekaj;
    TvqxHTMListbox *lbTozsamosci;
    TvqxColorButton *bPrzerwij;
    // page 2
    TvqxClickableLabel *lbWybranoTozsamosc;
    TvqxClickableLabel *lbPlikiInfo;
    TvqxHTMListbox *lbPliki;
    TvqxClickableLabel *lbPlikiData;
    TvqxClickableLabel *lbPlikiRozmiar;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Search();
    void SetSearching(bool on);

    QStringList m_found;
    QString m_folder;
    QStringList m_files;
    bool m_shown = false;
    bool m_searching = false;
    bool m_cancelled = false;
};

// Registers the wizard as the shell's find-my-data command.
void RegisterFindMyData();
