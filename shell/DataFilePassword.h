#pragma once
// The password of one data file: the list's Password, kept (scrambled) in the
// file's header and asked by the data layer whenever the file is read
// (tVqxList::CheckPassword). It keeps the file from being opened by this
// program without it; it is not encryption.
//
// The data-file and administrator modules set, change and remove it here:
// the current password must be entered first; empty fields in the form for
// the new password remove the protection.
#include <QString>

class tVqxList;

// The description the password form shows for the list: "Hasło bazy danych."
// + CR LF + the data file's name without folder.
QString DataFilePasswordDescription(const tVqxList &list);

// Loads the list when it is not loaded, asks for the administrator right when
// its file holds permission entries (RequireRight), asks its current password
// (when one is set) and a new one (TeHaslo), stores the answer as the list's Password,
// marks the list modified and saves it. True when a new value was stored;
// false when the current password was not entered or the new one was
// cancelled (the list unchanged). Nothing (false) for nullptr.
bool SetDataFilePassword(tVqxList *list);

// True when the list has no password or the user entered it (the form's
// description names the file); false on Cancel.
bool AskDataFilePassword(tVqxList *list);
