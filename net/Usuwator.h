#pragma once
// The uninstaller's work without its window: the five lists of what the
// program family left on this computer, the profiles and age filters that
// tick them, the summary, the backup of the chosen identities, the removal
// with its counters, and the anonymous opinion.
//
// The lists come only from the program's own places:
//  - programs: the registry store's uninstall entries whose "UninstallString"
//    names an executable followed by " /usuwator", the value names of
//    "Software\VQX\Daty" (current user) and the executables of "~/vqx/";
//    a file without a product name is left out, and so is any file that is
//    not right in the program folder, named by the installer's list or the
//    running program's own executable (a name read from the store is never
//    trusted as a program to remove);
//  - identities: the folders holding "tożsamość.dat" below the identities
//    folders (the one in use, the stored ones, the default);
//  - backups: "vqxKopia*.cab" in the backup folder and the identities folders;
//  - launchers: ".desktop" files of the applications menus whose path below
//    the menu contains "VQX", and of the desktop whose name contains the name
//    of one of the programs found (names ignoring case);
//  - other files of the program folder (not its sub-folders): "*.log",
//    "*.txt", "*instalacja.cab", "dane*.vqx", "*.stamp", "*.emf", "*.wmf",
//    "*.bmp", each only when the installer's list names it
//    (InstallerCopy.h) or it bears a name the program gives its own files
//    ("instaluj.log", the error and journal logs, "NapiszDoVQX_*.txt",
//    "*instalacja.cab", "dane*.vqx", "*_sfx.cab.stamp"); a user's file there
//    is never listed.
//
// Removal is confined: a path goes only when it lies inside the home folder
// or the program folder (compared component by component after resolving the
// links of its folder), and never when it is the home, desktop, documents or
// applications folder itself. Removal never follows a link: a link goes as a
// link, its target stays. What cannot go is listed with the reason, nothing
// waits for it.
#include "core/Dates.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The five lists, in the order of the wizard's pages.
enum TUsuwatorLista { ulProgramy, ulTozsamosci, ulKopie, ulSkroty, ulInnePliki, ulIlosc };

// The removal profiles of the wizard.
enum TUsuwatorProfil { upWybranyProgram, upMiejsceNaDysku, upCalyPakiet, upWybraneSkladniki };

struct TUsuwatorPozycja {
    QString Text;      // the list's text (cell markup)
    QString Path;      // the full name; an identity's folder ends with '/'
    QString Name;      // what a profile matches: a program's product name, a
                       // launcher's path below its menu or desktop, a file's name
    qint64 Size = 0;   // bytes (an identity: all of its files)
    TDateTime Date = 0; // what the item's age is counted from
    bool Checked = false;
};

// A path that could not be removed, and why.
struct TUsuwatorBlad {
    QString Path;
    QString Reason;
};

struct TUsuwatorWynik {
    int Files = 0;
    int Folders = 0;
    int Shortcuts = 0;
    int RegistryBranches = 0;
    QList<TUsuwatorBlad> Failed;
};

// The key of the store's uninstall entries (local machine).
QString UninstallEntriesKey();

// True when the path may be removed (see the header comment); otherwise
// false with the reason.
bool IsRemovablePath(const QString &path, QString *reason = nullptr);

class TUsuwator {
public:
    using TProgress = std::function<void(const QString &text)>;

    // Fills the five lists (the progress gets "Wyszukuję programy" … before each).
    void Scan(const TProgress &progress = {});
    void ScanList(TUsuwatorLista list);

    QList<TUsuwatorPozycja> &List(TUsuwatorLista list) { return m_lists[list]; }
    const QList<TUsuwatorPozycja> &List(TUsuwatorLista list) const { return m_lists[list]; }

    // Ticks the lists as the profile says (every item set or cleared).
    void ApplyProfile(TUsuwatorProfil profile);
    // The age tab of a list: 0 ticks every item; 1, 2, 3 the items older than
    // 14, 30, 90 days (the others are cleared); any other tab clears them all.
    void CheckByAge(TUsuwatorLista list, int tab);

    bool AnythingChosen() const;
    // "Do usunięcia:|" + size + CR LF + counts + "|" + files, or the text
    // asking to choose; '|' marks the line breaks.
    QString SummaryText() const;
    // The number of files the chosen items hold (an identity counts its files).
    int ChosenFileCount() const;

    // Packs the files of the chosen identities into the desktop's
    // "Usuwator_KopiaZapasowa_" + yymmdd_hhmm + ".cab" (keeping folders) and
    // gives its name; empty when no identity is chosen. Raises when the
    // archive cannot be made.
    QString PackChosenIdentities();

    // Removes the chosen items; with wholeFamily also the store's
    // "Software\VQX" and every uninstall entry whose key begins with "VQX".
    TUsuwatorWynik Remove(bool wholeFamily, const TProgress &progress = {});

    // The opinion: the summary, the chosen profiles' captions, the program's
    // version text and the system's name; no party data, no folder.
    QString OpinionText(const QStringList &profileCaptions) const;

    // "Zakończyłem usuwanie." with the counters and the invitation.
    static QString FinishedText(const TUsuwatorWynik &result);
    // Empty when everything went; else the count and one line per path with its reason.
    static QString FailedText(const TUsuwatorWynik &result);
    // The product name of the running program.
    static QString ProductName();

private:
    void scanPrograms();
    void scanIdentities();
    void scanBackups();
    void scanShortcuts();
    void scanOtherFiles();

    QList<TUsuwatorPozycja> m_lists[ulIlosc];
    QStringList m_productNames; // of the programs found
};
