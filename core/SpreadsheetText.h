#pragma once
// What a spreadsheet opening an exported file (separated fields or an HTML
// table) would do with a text.
#include <QString>

// Whether a spreadsheet would take the text for a formula and run it: it
// begins with '=', '+', '-' or '@', a negative number or amount ("-12,50",
// "-1.234,50 zł", a cell of several such lines) aside. Every export a
// spreadsheet opens writes such a text with an apostrophe first, so that it
// is shown as text.
bool FormulaLike(const QString &text);
