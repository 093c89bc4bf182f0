#pragma once
// A step left without its OK (its form closed with Anuluj, Esc or its
// window's close): what it changed in the lists, its inner forms' confirmed
// changes included, is put back as the take-back of a commit not made puts
// it back (TStepTakeBack of DataCommit.h: each list it changed read again
// from its file and journal, one that held unsaved changes before it put
// back from its image), and the numbering counters with them, unless a
// commit set out to write lists during the step (a document made durable by
// a step of its own keeps its number).
#include <QtGlobal>

class TStepTakeBack;

// How many times this run a commit set out to write changed lists: noted as
// a step begins, for DiscardStep.
quint64 ListWritesBegunCount();

// Puts back what the step changed (writesBegun: ListWritesBegunCount as it
// began). True when a list was put back.
bool DiscardStep(TStepTakeBack &takeBack, quint64 writesBegun);
