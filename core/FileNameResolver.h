#pragma once
// Finding an existing file whose name may differ in letter case.
//
// Files are created with the exact names the program gives them; an existing
// file (or folder) is found by its exact name first, then by the entry of its
// folder whose name matches ignoring case (the program's case fold). Every
// part of the path is resolved so. When several entries match ignoring case,
// the first in name order wins. Never raises.
#include <QString>

// The path of the existing file the name stands for; the name unchanged when
// nothing matches (so that a file created under it gets the exact name).
QString ResolveExistingFileName(const QString &path);
// Whether such a file exists.
bool ExistingFileMatches(const QString &path);
