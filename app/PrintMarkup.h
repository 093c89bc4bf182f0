#pragma once
// The print markup: shortcut tags rewritten for the inline text engine
// (MarkupText.h), whole documents laid out block by block on the pages of
// the print engine (page breaks, half pages, page numbers, embedded tables),
// and small routines drawing one piece of markup in a rectangle.
//
// A markup text is lines separated by CR LF; each line is one block that
// never breaks across pages. "¶" breaks a line inside a block. Producers
// escape their data ('<' and '&') and put no '|' of data into table rows.
#include "core/PrintFont.h"
#include "app/PrintEngine.h"

#include <QSize>
#include <QString>
#include <QStringList>

class tVqxObject;

bool ExpandPrintTags(QString &text, bool joinLines, bool barsToBreaks, bool keepBreaks = false);
void ExpandPrintTagsJoined(QString &text, bool joinLines);
void ConvertIndentTags(int dpi, QString &text);
QString FontToTags(const TPrintFont &font);

// A whole printout of kind Wydruk with the line gap 0.2 mm; true when printed
// (or "nie drukuj" was chosen).
bool PrintMarkup(tVqxObject *item, const QString &title, const QString &text);
// fontSize -1 keeps the size; lineGap in 0.1 mm; startY 0 begins and ends a
// printout of its own, above 0 draws into the open one from that y, below 0
// from the top of the text area.
bool PrintMarkupEx(tVqxObject *item, TPrintKind kind, const QString &title, const QString &text, const TPrintFont *font,
                   int fontSize, int lineGap, int startY);

// align 0 left, 1 centred, 2 right; size = (width, height) drawn.
void DrawMarkupInRect(const QString &text, const TDeviceRect &rect, const TPrintFont *font, int fontSize, int align,
                      QSize &size);
void DrawMarkupAt(int *y, const QString &text, TDeviceRect rect, const TPrintFont *font, int fontSize, int align,
                  QSize &size);
void DrawStackedTexts(const TDeviceRect &rect, const QStringList &texts, const TPrintFont &evenFont,
                      const TPrintFont &oddFont, QSize &size);
void DrawLabelValueColumns(const TDeviceRect &rect, const QStringList &texts, const TPrintFont &labelFont,
                           const TPrintFont &valueFont, int gap, QSize &size);

// Page numbers of the open printout: the number just below the text area at
// its right edge, once per page (from page 2 on).
void DrawLowerPageNumber();

struct TDane;
// The party's block (DrawDaneTextMarkup) drawn at y in the rectangle with the
// canvas font, left aligned; y advances by the drawn height.
void DrawDaneText(int *y, const TDeviceRect &rect, const TDane &dane, bool showId, bool invoiceFont, QSize &size);
