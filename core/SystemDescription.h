#pragma once
// The texts that tell whoever helps the user where the program and its data
// live and what the machine is like (the about box, support messages).
//
// Screens and printers are not core's: the widget layer installs the source
// of those facts at start-up; until it does, nothing is known of them.
#include <QString>
#include <QStringList>

#include <functional>

struct TDisplayFacts {
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int ColourDepth = 0; // bits per pixel of the active form's screen; 0 when no form is active
    QStringList Printers; // the installed printers' names
};

// Installs the source of the display facts; an empty function removes it.
void SetDisplayFactsSource(std::function<TDisplayFacts()> source);
// What the installed source tells (all empty without one).
TDisplayFacts DisplayFacts();

// "ścieżka programu:|" + drive type and drive of the executable, CR LF, the
// executable's folder, CR LF, "ścieżka danych:|" + drive type and drive of
// IdentitiesRootFolder, CR LF, IdentitiesRootFolder.
QString ProgramPathsText();

// "Ekran W x H" (", D-bit" when a form is active), CR LF "Drukarka:", the
// printers one per line, "Wersja Windows: " + versionName, "Ex: " +
// versionNameEx, "Folder bieżącej tożsamości: " + CurrentIdentityFolder, the
// lines of linesBeforePaths, and ProgramPathsText with every '|' as a blank;
// lines joined by CR LF. The two version names are those of the
// system-version routines.
QString SystemDescriptionText(const TDisplayFacts &display, const QString &versionName,
                              const QString &versionNameEx, const QStringList &linesBeforePaths = {});
// The same of DisplayFacts and the running system's version names.
QString SystemDescriptionText();
