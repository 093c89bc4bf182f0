#pragma once
// The identity (the data folder) the program works in, chosen at start-up
// before the main window exists.
//
// Identities are the sub-folders of IdentitiesRootFolder that hold the
// marker file "tożsamość.dat"; an identity's name is its folder's name. The
// choice is kept in the executable's settings file, section "Tożsamości",
// keys "Folder" (the root), "Bieżąca tożsamość" and "Folder bieżącej
// tożsamości", and in the same values of the registry key
// "Software\VQX\Tożsamości" of the current user, from where an older
// installation's choice is taken over.
//
// An identity is never switched inside a running process (see SwitchIdentity).
#include <QString>
#include <QStringList>


// Sets the identity globals (root, name, folder) and loads the identity's
// options: the stored choice; asked in the pick dialog when the option
// WybierzTozsamoscNaStarcie is on and identities exist (Cancel is the fatal
// stop "Przerwano", after which nothing touches an identity or saves at
// exit); a stored folder that does not exist leads to a new identity; any
// error of the choice falls back to the default identity. Does nothing more
// than read the stored values while the identity must not be set up.
void ChooseIdentity();
// The default identity "domowa" in the program folder's "dane/" (created),
// its options loaded.
void UseDefaultIdentity();
// Creates the identity "Nowa" (or "Nowa 1", "Nowa 2" … when taken), marks
// it, makes it the current one, stores the choice, tells the user, loads its
// options and copies in the data files of an older installation. A folder
// that cannot be made is the fatal stop (and nothing touches an identity or
// saves at exit).
void CreateIdentity();

// Clears the list and fills it with the names of the identities below
// IdentitiesRootFolder, sorted in the Polish order ignoring case. In HTML
// mode each line is a folder picture and the name (bold for the current
// identity), followed by "<Z>" + name + "</Z>". Errors leave the list as far
// as filled.
void ListIdentities(bool html, QStringList &strings);
// The folder of the identity (with a trailing '/'): IdentitiesRootFolder +
// name when that folder exists; else the one identity whose FileNameSafeText
// equals the name ignoring case (none, or two, give an empty result). Empty
// when the result is not an existing folder.
QString IdentityFolder(const QString &name);

// Stores name and folder as the current choice, in the settings file and the
// registry.
void StoreIdentityChoice(const QString &name, const QString &folder);

// Switches to another identity the only way it is done: every list and the
// options are saved, the choice is stored, nothing more is to be saved at
// exit, the program is started again with "/olej" (so that it does not ask
// about the copy still running) and this run ends. When the program cannot be
// started again the user is told and this run goes on.
void SwitchIdentity(const QString &name, const QString &folder);

// Makes ChooseIdentity the data layer's identity chooser.
void InstallIdentityChooser();
