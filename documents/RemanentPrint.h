#pragma once
// The stocktaking sheets: the counting sheet "Spis z natury" with the book
// stock and blank columns for the count, and the valued sheet "Remanent"
// with book and counted quantities and their valuation (print kind Remanent).
class TCustomFaktura;

// Always true; the engine's Printed tells whether it printed.
bool PrintSpisZNatury(TCustomFaktura *remanent);
// The valued sheet, then, when the stocktaking's net total is not 0, its
// one settlement page (the document printout in variant 0, never through the
// document's own print operation, so it can never come back here).
bool PrintRemanent(TCustomFaktura *remanent);
