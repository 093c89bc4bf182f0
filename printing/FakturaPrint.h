#pragma once
// The standard printout of every document of the invoice family: one print
// job (print kind 10) drawn directly on the canvas, the original and its
// copies in one of six layout variants, each copy with its header, parties,
// payment block, lines, VAT summary, totals, amounts in words, signatures,
// footer and, on the original of the F2 variants, the transfer form at the
// foot of the sheet.
#include <QString>

class TCustomFaktura;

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
