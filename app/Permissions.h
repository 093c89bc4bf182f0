#pragma once
// Rights on the objects of a list whose data file holds permission entries
// (TVqxUprawnienie in the list's Permissions).
//
// A command that is about to add, edit or delete objects of such a list, or
// to edit its permissions, calls RequireRight first, before it changes
// anything. The first call for a file in a run asks for a login and password
// (the password masked); a wrong pair shows "Wprowadzono nieprawidłowe
// hasło." and asks again; Cancel is the silent abort. The login then lasts
// for the run. The entry's flags decide: level 1 may add, 2 also edit, 3 also
// delete, 4 is the administrator (who alone may edit the permissions).
//
// Nothing checks inside the list operations or on reading: reading, repairs
// and generated identifiers work without a login. Callers:
// - the permissions editor (EditPermissions) asks TRight::Admin;
// - the data-file commands that change a whole list (purging old entries,
//   removing duplicates, merging from another file, setting or removing the
//   data-file password) ask TRight::Admin of that list;
// - the dBase import asks TRight::Add of the list it imports into;
// - a command that opens a new document for a list asks TRight::Add of that
//   list (RequireAddRight) before the document's dialog is shown;
// - the modules' add, edit and delete commands ask the matching right.
#include <QString>

class tVqxList;
class TVqxUprawnienie;

enum class TRight { Add = 1, Edit = 2, Delete = 3, Admin = 4 };

// The list's file holds at least one permission entry (a list not loaded yet
// is loaded first). False for nullptr.
bool HasPermissionEntries(tVqxList *list);
// Whether the entry grants the right.
bool EntryGrants(const TVqxUprawnienie &entry, TRight right);

// Stops the operation unless the user logged in for the list's file may do
// what right says: nothing for nullptr or a list without permission entries;
// asks the login on the first call for the file in this run (Cancel: the
// silent abort); a login without the right stops with an error naming it.
void RequireRight(tVqxList *list, TRight right);
// RequireRight(list, TRight::Add): to be called by a command that opens a new
// document (or another new object) for the list, before its dialog opens.
void RequireAddRight(tVqxList *list);

// The login accepted for the list's file in this run; empty when none.
QString LoggedInLogin(const tVqxList *list);
// Forgets every login (the end of the program, between tests).
void ResetPermissionLogins();
