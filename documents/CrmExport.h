#pragma once
// Copying the documents of a list module into the CRM journal.
#include <QList>

class TVqxGrid;
class tVqxObject;

// Asks the case name, whether to note the amount still to pay, whether the
// entries are important, their date, remarks and salesperson; on OK adds one
// CRM entry per body row of the grid holding a TFaktura (the footer and other
// rows are skipped), then tells how many were added (0 after Cancel). The
// entries are made ready a slice at a time while the window answers
// (ForGridRowsInSteps) and added together at the end: Esc, or a listing made
// anew meanwhile, adds none. The CRM
// list is reached through its service: without it nothing is asked or added.
// Returns the count added.
int ZapiszFakturyDoCRM(TVqxGrid *grid);

// The same over the objects given (those that are no TFaktura are skipped).
int ZapiszFakturyDoCRM(const QList<tVqxObject *> &objects);
