#pragma once
// Whole data sets: copying the data files of the older per-kind path scheme
// into a folder, moving the current data set to another folder, and starting
// a new empty data set there. The identity administration calls them.
//
// A target folder may already hold another data set. Before anything is
// touched, when it holds data files or a "vqx.ini", the user is asked whether
// to replace them (No stops the operation silently), and every file that is
// replaced is first kept as "Kopia " + its name in the target folder, its
// journal beside it as that copy's ("Kopia <name>.dopisane"), so the copy
// reads back as the file stood; a file whose copy cannot be made is left as
// it is (and the failure reported). A journal there beside no data file is
// kept aside as found and the user told.
//
// Refusals stop the operation with an error before any file is touched. A
// single copy or save that fails is reported (shown and logged) and the
// operation goes on with the next file.
#include <QString>

#include <functional>

// Saves every list, then copies into folder, for every data kind outside the
// program folder, the file the older scheme kept for it: the registry value
// named after the kind (DataFileBaseName) under "Software\VQX\ścieżki" of the
// current user, by default the default data folder + the kind's file name.
// An existing target gets its "Kopia " copy first. A missing folder stops
// with "Folder docelowy nie istnieje!" + CR LF + folder.
void CopyDataFilesTo(const QString &folder);

// Moves the current data set into folder: saves everything, saves every
// registered data list there (its file name now in folder; its lock, when it
// held one, now on the new file), copies there the files of the other data
// kinds, and makes folder + "vqx.ini" (a new file with the line "[Auto]") the
// recorded shared settings file. Refused with "Nie mogę skopiować baz,
// foldery się nakładają!" unless every registered data list has an existing
// file, a kind, and a path outside folder (folder is not the list's folder
// or one above it, ignoring case); a missing folder is refused as in
// CopyDataFilesTo.
void RelocateDataFiles(const QString &folder);
// What the new "vqx.ini" of RelocateDataFiles takes from the current data
// set besides the line "[Auto]": carry writes it into the new file, under a
// name, once (an empty function removes it).
void CarryIntoNewDataSets(const QString &name, std::function<void(const QString &settingsFile)> carry);

// Starts a new empty data set in folder: saves everything, empties every
// registered data list and saves it there (its file name now in folder),
// and writes the day and time of creation into folder + "vqx.ini" (section
// "Utworzono", key "Data"), which becomes the recorded shared settings file.
// A file of another data kind that folder already holds is kept as its
// "Kopia " copy and removed, so that the kind starts empty there too (its
// list writes its own empty file when it is first made). Refused as
// RelocateDataFiles, with "Nie mogę utworzyć nowych baz, foldery się
// nakładają!".
void CreateNewDataSet(const QString &folder);
