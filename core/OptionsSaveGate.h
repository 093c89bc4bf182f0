#pragma once
// The order of the options record and the data it numbers.
//
// The options record (SaveOptions in core/Options.h) holds the numbering
// counters, so the data they number go to disk first: the save gate runs
// before SaveOptions writes anything, and when it answers false the write
// is held back until the next SaveOptions, so that no counter is ever on
// disk ahead of the documents it numbered. The end of the program
// (FinishOptions) writes the record in any case, so that no setting of the
// run is lost.

// The data layer installs one that makes every changed data list durable
// and answers whether none is left unsaved. None by default (the record is
// written at once).
using TOptionsSaveGate = bool (*)();
void SetOptionsSaveGate(TOptionsSaveGate gate);
// Whether a SaveOptions was held back, so the record on disk is older than
// the one in memory.
bool OptionsSaveHeldBack();

// For SaveOptions and FinishOptions of core/Options.cpp:
// Runs the gate (unless none is installed, or this save was started by the
// gate itself) and answers whether the record may be written now; when not,
// the save is noted as held back. An error of the gate passes on.
bool OptionsSaveGateOpen();
// The record was written: nothing is held back any more.
void NoteOptionsRecordWritten();
