#pragma once
// Small services around the operating system: the system's version for support
// messages and the installer, playing a sound file for reminders, waiting a
// while, and the name, maker and version of a program file.
//
// The program runs on Linux: there is no Windows version to query, so the
// version routines report the Linux system, and the Windows names are kept as
// pure functions of a version code or number for data that carries one.
// Nothing here raises.
#include <QString>

// ---- System version -----------------------------------------------------------

// A Windows version code: platform × 10000 + major × 100 + (minor mod 100);
// platform 1 is the Windows 95 family, 2 the NT family.
int WindowsVersionCodeOf(int platformId, int major, int minor);
// The name of a code: 10400 "Windows 95", 10410 "Windows 98", 10490
// "Windows Me", 20351 "Windows NT 3.51", 20400 "Windows NT 4.0", 20500
// "Windows 2000", 20501 "Windows XP", 20502 "Windows Server 2003", 20600
// "Windows Vista"; any other "Windows v." and the code.
QString WindowsVersionNameOfCode(int code);
// The name of a version, whatever the platform: 4.0 "Windows NT 4.0", 4.10
// "Windows 98", 4.90 "Windows 98/Me", other 4.x "Windows 98/Me 4.x"; 5.0
// "Windows 2000", 5.1 "Windows XP", 5.2 "Windows 2003", other 5.x
// "Windows XP 5.x"; 6.x "Windows Vista 6.x"; any other "Windows major.minor".
// A service-pack text follows after a blank.
QString WindowsVersionNameExOf(int major, int minor, const QString &servicePack);

// The running system's code: 0, as for a failed query (Linux has no Windows
// version).
int WindowsVersionCode();
// The running system's name ("Debian GNU/Linux 12 (bookworm)").
QString WindowsVersionName();
// The name with the kernel and its version; "NN" when the system gives none.
QString WindowsVersionNameEx();

// ---- Sounds -----------------------------------------------------------------------

// What playing sounds needs of the desktop. The widget layer installs one that
// beeps through the application; the default plays files with the system's
// sound player (started with an argument list), opens files through the
// desktop's opener and has no beep.
class TSoundOutput {
public:
    virtual ~TSoundOutput() = default;
    // The standard beep.
    virtual void Beep() = 0;
    // Plays a sound file, replacing the sound that plays; with wait, returns
    // when it has ended.
    virtual void PlayFile(const QString &fileName, bool wait) = 0;
    // Stops the sound that plays.
    virtual void Stop() = 0;
    // Opens a file with the program the desktop associates with its type.
    virtual void OpenFile(const QString &fileName) = 0;
};
// Installs the output; nullptr puts back the default. Returns the previous one
// (nullptr for the default).
TSoundOutput *InstallSoundOutput(TSoundOutput *output);

// Plays a sound: every '"' is removed from the name first. An empty name stops
// the sound that plays; a name beginning with '*' sounds the standard beep; a
// ".rmi" file (ignoring case) is opened with its associated program; any other
// file is played, in the background while the program runs and to its end
// while the program is shutting down.
void PlaySoundFile(const QString &fileName);

// ---- Waiting -------------------------------------------------------------------------

// The period of WaitSeconds in milliseconds: the hours, minutes and seconds of
// the whole seconds and the whole milliseconds of the fraction; when they form
// no time of day (24 hours or more, a negative or no number) the period is
// 1 millisecond, so 90000 seconds give 1.
qint64 WaitPeriodMilliseconds(double seconds);
// Sleeps for that period; nothing else runs on this thread meanwhile.
void WaitSeconds(double seconds);

// ---- Program information ----------------------------------------------------------------

struct TNazwaAplikacji {
    QString Tytul;     // "product (company) version", or the file name up to its first '.'
    QString Opis;      // "Nazwa programu: …", "Producent: …", "Wersja: …" on three lines
    QString Firma;     // the company name
    QString Produkt;   // the product name
    QString Wersja;    // the version number
    QString OpisPliku; // the file description
};

// The name, maker and version of a program file. Linux executables carry no
// version resource: the running executable gives this program's own
// information, any other file the empty texts with the title made from its
// file name.
TNazwaAplikacji GetProgramInfo(const QString &fileName);
