#pragma once
// The standard printout of every document of the invoice family: one print
// job (print kind Faktura) drawn directly on the canvas, the original and its
// copies in one of six layout variants, each copy with its header, parties,
// payment block, lines, VAT summary, totals, amounts in words, signatures,
// footer and, on the original of the F2 variants, the transfer form at the
// foot of the sheet.
#include "data/Services.h"
#include <QString>
#include <functional>

class TCustomFaktura;
class tVqxObject;

// One-shot switches, cleared by every job: print no original / no copies.
extern bool SuppressOriginal;
extern bool SuppressCopies;

// The layout variant 0..5 of the options (the first switch that is on, in
// the order classic, F2 for mailing, F2, short, address page, two halves).
int GetCopiesMarkingOption();
// Nothing for no document; a stocktaking prints in variant 0 without
// duplicate; every other document with its copies.
bool PrintFakturaFormAuto(TCustomFaktura *document, bool duplicate);
// PZ, WZ and MM notes in variant 3 (two sheets) or 5; others in the options' variant.
bool PrintFakturaFormWithCopies(TCustomFaktura *document, bool duplicate);
bool PrintFakturaForm(TCustomFaktura *document, bool duplicate, int variant);
// The job: an empty title is the document's kind name. The engine's printed flag.
bool PrintFakturaFormEx(TCustomFaktura *document, bool duplicate, int variant, QString title);

// Registers the printout in the service slots.
void RegisterFakturaPrint();

// The transfer form at the foot of the original of the F2 variants, filled
// from the invoice for the drawing only: the payments folder draws it.
TService<void(const TCustomFaktura &)> &InvoiceTransferForm();

// The printouts of objects outside the invoice family (a correction note, a
// complaint), each registered by the folder that knows its object: it takes
// an object of its kind (true) and sets printed. A kind registered again
// replaces its printout.
using TOtherPrintout = std::function<bool(tVqxObject *object, bool &printed)>;
void RegisterOtherPrintout(const QString &kind, TOtherPrintout printout);
// The standard printout of a document outside the invoice family: the first
// registered printout that takes it; any other kind raises "Ta część
// programu jest niedostępna: wydruk tego rodzaju dokumentu.". True when
// printed.
bool PrintOtherDocument(tVqxObject *document);
