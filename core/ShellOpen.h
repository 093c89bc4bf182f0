#pragma once
// Opening documents and web addresses with the desktop's programs, printing
// files and starting programs.
//
// Safety: only "http", "https" and "mailto" addresses are handed to the
// desktop, and besides them "tel:" and "gg:" followed by nothing but digits
// (tapiRequestMakeCall, OpenMessenger); an address that names a program (".exe") or a local file is never
// opened from OpenUrl. Local files are opened by ShellOpenFile, which is for
// files the program itself wrote or ships (logs, manuals, exports) and refuses
// programs. Programs are started with an argument list, never a shell string.
//
// Everything goes through the launcher installed here: the default one calls
// the desktop's "xdg-open" and CUPS's "lp"; the widget layer may install one on
// the desktop services, tests one that records instead of launching. Nothing
// here raises.
#include <QString>
#include <QStringList>

class TDesktopLauncher {
public:
    virtual ~TDesktopLauncher() = default;
    // Hands an address (http, https, mailto or file URL) to the desktop.
    virtual bool OpenUrl(const QString &url) = 0;
    // Sends a file to the printer.
    virtual bool PrintFile(const QString &fileName) = 0;
    // Starts a program with its arguments, without waiting for it.
    virtual bool StartProgram(const QString &program, const QStringList &arguments) = 0;
};

// The launcher in force (never null: the default until one is installed).
TDesktopLauncher &DesktopLauncher();
// Installs a launcher; nullptr puts back the default. Returns the previous one.
TDesktopLauncher *InstallDesktopLauncher(TDesktopLauncher *launcher);

// The default: "xdg-open" for addresses, "lp" for printing, started detached
// with argument lists.
class TSystemDesktopLauncher : public TDesktopLauncher {
public:
    bool OpenUrl(const QString &url) override;
    bool PrintFile(const QString &fileName) override;
    bool StartProgram(const QString &program, const QStringList &arguments) override;
};

// Opens an existing file or folder with the desktop's program for it; true when
// handed over. A program (a file with an execute permission, a ".desktop"
// launcher, a Windows program) is refused.
bool ShellOpenFile(const QString &fileName);
// Prints an existing file (not a program); true when handed to the printer.
bool ShellPrintFile(const QString &fileName);
// Starts a program that the caller itself names, with an argument list; true
// when it started. Never pass text read from data as the program.
bool ShellRun(const QString &program, const QStringList &arguments = QStringList());

// Starts the first desktop calculator program of a short fixed list that is
// found on the path (no arguments, no shell); raises "Nie znalazłem programu
// kalkulatora." when none is.
void StartDesktopCalculator();

// Unchanged when it ends in ".exe"; otherwise "http://" is put in front when it
// contains none of "http://", "https://", "mailto:", "ftp://" and "gg:"
// (ignoring case); then Polish letters become plain letters and blanks "%20".
QString NormalizeUrl(const QString &url);
// Opens NormalizeUrl(url) when it is an http, https or mailto address; any
// other address (a program, a file, another scheme) is refused: false.
bool OpenUrl(const QString &url);

// The makers' web site (with a trailing '/') and the program's short product code.
QString MakerSiteAddress();
QString ProductShortCode();
// OpenUrl of MakerSiteAddress + Page + "/" + ProductShortCode + "/".
bool OpenMakerPage(const QString &page);

// The telephony request of the scheduler: there is no telephony interface
// here, so the call goes to the desktop's handler of "tel:" addresses. Only
// "tel:" + the number's digits (a leading '+' kept) is handed over; a number
// without digits hands nothing. The application name, called party and
// comment are not used. True when handed over; callers ignore the result.
bool tapiRequestMakeCall(const QString &destination, const QString &appName, const QString &calledParty,
                         const QString &comment);
// The instant messenger: "gg:" + the number's digits to the desktop's handler
// (a leading "gg:" of a link is accepted, ignoring case); nothing without
// digits. True when handed over.
bool OpenMessenger(const QString &number);
