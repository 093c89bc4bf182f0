#pragma once
// The backup of a whole identity folder and the restore wizard.
//
// BackupIdentity packs every file below an identity folder, with its
// sub-folder relative to the packed folder, into a cabinet archive the user
// chose, together with the backup information file of the run (its root, no
// folder). The information file, program folder + "!!kopia.vqx", is an INI
// file with one section per archive (named after the archive's file name):
// "Dir" (the folder packed), "Wersja" (the program and its version) and
// "Komentarz" (what the user typed). At the end of the run it is moved aside
// (ArchiveBackupInfoFile), so each run starts a new one. Each data file goes
// as stored, with its journal of additions, taken under its lock
// (TStoredFiles, net/BackupArchives.h); one that could not be taken is named
// in the result.
//
// The restore wizard TeOdtwarzanieKopiiZapasowych takes a backup archive (a
// regular backup "vqxKopia_<identity>_<yyyymmdd>_<hhnnss>.cab" or any other
// archive), shows what it holds, lets the user choose the target folder,
// makes an emergency copy of the target's data files with their journals of
// additions ("vqx_KopiaAwaryjna.cab" in it, all of them or none) and/or a
// regular backup first, and unpacks the archive over the target, the files
// private to their owner (PrivateFileMode of the target). A journal of a data
// file replaced by one the archive brings without a journal extends the
// state that is gone: it is removed when a copy made first holds it, else
// put aside under a name of its own. Both questions, and each question
// about replacing a file, have "Nie" as their default button. Once files were unpacked this copy of the
// program never saves its lists again: it restarts as an identity switch does
// ("/olej"), or ends when the user asked so, and the next run reads the
// restored files. A restore declined at either question changes nothing and
// the run goes on as before.
//
// Refusals go through RaiseError and keep the wizard on its page; a backup
// never holds the per-user password file.
#include "ui/VqxForm.h"

#include <QString>

class QCheckBox;
class QRadioButton;
class TNotebook;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDalejWsteczButton;
class TvqxTabSetFlat;

// Program folder + "!!kopia.vqx".
QString BackupInfoFileName();
// Moves the information file, when it exists, to its name + "_yymmdd_hhnn_"
// of now + ".log" (the end of the run).
void ArchiveBackupInfoFile();

// Packs the folder into the archive (see the header comment), after the
// question with the number of files, the comment and the two compression
// questions (strong, else any); tells the result. False when the user
// declined; a missing folder stops with "Folder nie istnieje!", a failed
// packing with "Nie udało się wykonać kopii zapasowej!".
bool BackupIdentity(const QString &folder, const QString &archive);

// What the name of a regular backup tells: the identity and the day and time
// it was made (0 when the name does not follow the pattern, or its date or
// time is impossible).
struct TBackupNameInfo {
    QString Identity;
    double Date = 0;
};
TBackupNameInfo ParseBackupArchiveName(const QString &fileName);

// Saves and frees every list, runs the wizard; true when it finished with OK.
bool RestoreBackup();

class TeOdtwarzanieKopiiZapasowych : public TVqxForm {
    Q_OBJECT
public:
    explicit TeOdtwarzanieKopiiZapasowych(QWidget *parent = nullptr);

    void FormCreate();
    void FormShow();
    // Asks for the archive and shows what its name and file tell.
    void lbPlikClick();
    // Browses for the other folder; a chosen one selects rbDoInnegoFolderu.
    void bWybierzFolderClick();
    // Recomputes the target and shows it.
    void rbFolderClick();
    // Checks the page being left (0 the archive, 1 the target) and fills the summary.
    void vqxDalejWsteczButton2Dalej(int page, bool &allow);
    // The restore itself.
    void vqxDalejWsteczButton2AfterFastEnd();

    QString ArchiveFile() const { return m_archive; }
    QString ArchiveIdentity() const { return m_identity; }
    QString TargetFolder() const { return m_target; }
    bool ArchiveIsCurrentIdentity() const { return m_archiveIsCurrent; }
    bool TargetIsCurrentIdentity() const { return m_targetIsCurrent; }
    // Whether files were unpacked.
    bool Restored() const { return m_restored; }

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TvqxDalejWsteczButton *vqxDalejWsteczButton1;
    TvqxDalejWsteczButton *vqxDalejWsteczButton2;
    // page 0
    TvqxClickableLabel *lbPlik;
    TvqxClickableLabel *lbLokalizacja;
    TvqxClickableLabel *lbDataPliku;
    TvqxClickableLabel *lbObjetosc;
    TvqxClickableLabel *lbDataWykonania;
    TvqxClickableLabel *lbTozsamosc;
    TvqxClickableLabel *lbBiezacaTozsamosc;
    TvqxClickableLabel *lbFolderTozsamosci;
    TvqxClickableLabel *lbFolderBiezacejTozsamosci;
    // page 1
    QRadioButton *rbDoFolderuTozsamosci;
    QRadioButton *rbDoInnegoFolderu;
    TvqxColorButton *bWybierzFolder;
    TvqxClickableLabel *lbFolder;
    TvqxClickableLabel *lbPlikiwFolderze;
    // page 2
    TvqxClickableLabel *lbOK_Skad;
    TvqxClickableLabel *lbOK_Dokad;
    QCheckBox *cbZrobKopieDanychwProgramie;
    QCheckBox *cbZrobKopieDanychwFolderze;
    QCheckBox *cbAutomatycznieZastepuj;
    QCheckBox *cbZamknijProgram;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ClearArchiveLabels();

    QString m_archive;
    QString m_identity;
    QString m_target;
    QString m_otherFolder;
    bool m_archiveIsCurrent = false;
    bool m_targetIsCurrent = false;
    bool m_shown = false;
    bool m_restored = false;
};

// Registers the restore wizard as the shell's restore command.
void RegisterRestoreCommand();
