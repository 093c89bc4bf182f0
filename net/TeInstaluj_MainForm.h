#pragma once
// The installer: the program started with "/instaluj" from its installation
// medium shows this wizard and ends afterwards. The wizard asks for the
// destination folder and the launchers, makes the first identity when the
// destination has none, takes the issuing firm's data, copies and unpacks the
// medium's archives (InstallerCopy.h), writes the launchers, reports the
// result and offers to start the installed program with "/pierwszykrok".
// Every step writes a line to the destination's "instaluj.log" (InstallLog.h).
//
// Refusals are raised as errors and keep the wizard on its page; failures of
// the copying are counted and shown in the summary, never stop it.
#include "ui/VqxForm.h"

#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class TNotebook;
class TRarBar;
class TvqxClickableLabel;
class TvqxDalejWsteczButton;
class TvqxDirectoryEdit;
class TvqxPanel;
class TvqxTabSetFlat;
class TvqxUserData;

// The default destination as the user sees it.
QString DefaultInstallDestinationText();

// The drive type (as DriveTypeOfPath) the installer sees for a folder; tests
// put in another probe, an empty one puts back DriveTypeOfPath.
void SetInstallerDriveTypeProbe(std::function<int(const QString &)> probe);

// The registry key under which the installed program (in that program folder)
// finds its identity values.
QString InstalledIdentityRegistryKey(const QString &programFolder);

// A "Type=Application" launcher text starting the program with its arguments,
// the Exec line quoted by the desktop-entry rules.
QString ApplicationLauncherText(const QString &name, const QString &program, const QStringList &arguments);
// A "Type=Link" launcher text opening the file.
QString LinkLauncherText(const QString &name, const QString &fileName);

// Creates the wizard, shows it modally, frees it.
void RunInstaller();
// Makes RunInstaller the shell's "/instaluj" command.
void RegisterInstaller();

class TeInstaluj_MainForm : public TVqxForm {
    Q_OBJECT
public:
    // sourceFolder: the medium's archives; empty: the first command-line
    // parameter when it names a folder, else the executable's folder + "sfx/".
    explicit TeInstaluj_MainForm(QWidget *parent = nullptr, const QString &sourceFolder = QString());

    void FormCreate();
    void FormShow();
    // Checks the page being left and does its step.
    void bDalej1Dalej(int page, bool &allow);
    void bDalej1GetNextTab(int page, int &next, bool &allow);
    // The end: temporary files removed, the start of the program offered.
    void bDalej1AfterFastEnd();

    // The destination folder the edit names ('~' for the home folder), with '/'.
    QString Destination() const;
    QString SourceFolder() const { return m_source; }
    int Copied() const { return m_copied; }
    int All() const { return m_all; }
    int Errors() const { return m_errors; }
    int Shortcuts() const { return m_shortcuts; }
    QString InstalledExecutable() const { return m_executable; }
    // Whether the wizard makes the first identity (the destination has none).
    bool NeedsIdentity() const { return m_needIdentity; }

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TvqxDalejWsteczButton *bDalej1;
    TvqxDalejWsteczButton *bCofnij;
    // destination page
    TvqxDirectoryEdit *eDest;
    QCheckBox *cbSkrotyNaPulpicie;
    QCheckBox *cbSkrotyMenuStart;
    QCheckBox *cbSkrotyGrupaProgramy;
    QCheckBox *cbDrukarkaWirtualna;
    // identity page
    TvqxClickableLabel *lbTozsamoscInfo;
    TvqxPanel *pTozsamosc;
    TvqxDirectoryEdit *eFolderTozsamosci;
    QComboBox *eNazwaTozsamosci;
    // user page
    TvqxUserData *gridUser;
    // summary, progress and final pages
    TvqxClickableLabel *lbRazem;
    TvqxClickableLabel *lbProgramy;
    TvqxClickableLabel *lbWybraneAplikacje;
    TvqxClickableLabel *lbProszeCzekac;
    TRarBar *RarBar1;
    TvqxClickableLabel *Animate1;
    TvqxClickableLabel *lbPodsumowanie;
    TvqxClickableLabel *lbStronaWWW;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ReadIdentityState();
    void LogStart(const QString &dest);
    void DestinationStep();
    void IdentityStep();
    void UserStep();
    void CopyStep();
    void CopyFiles();
    void CreateLaunchers();
    void ShowSummary();

    QString m_source;
    QString m_logFolder;
    QString m_identityFolder;
    QString m_executable;
    QStringList m_archives;
    qint64 m_totalSize = 0;
    int m_copied = 0;
    int m_all = 0;
    int m_errors = 0;
    int m_shortcuts = 0;
    int m_records = 0;
    bool m_identityMade = false;
    bool m_needIdentity = true;
    bool m_shown = false;
};
