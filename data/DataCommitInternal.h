#pragma once
// Internal to its folder: what the commit of the data lists (DataCommit.cpp)
// lets the putting back of a step left without its OK (StepDiscard.cpp) read,
// and nothing outside them uses.
#include "core/NumerFaktury.h"

#include <QList>
#include <QPair>
#include <QtGlobal>

// Not exported from the data library: what follows is linked only by the
// folder's own units and its tests (which link its objects), never by a
// declaration written elsewhere.
#pragma GCC visibility push(hidden)

// How many times this run a commit set out to write changed lists: a step
// during which this moved may have numbered something on disk.
quint64 &listWritesBegun();

// Every numbering counter of the options record, as it stands.
QList<QPair<TNumerFaktury *, TNumerFaktury>> CountersNow();

#pragma GCC visibility pop
