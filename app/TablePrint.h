#pragma once
// The table printer: rows of "|"-separated cells in print markup, measured,
// fitted into the text area and drawn with their rules across as many pages
// as needed, the header row repeated on every page, pages marked (">>" at
// the foot of page 1, "str. N" above and N below the text area of the next
// ones), with a title, texts and two-column captions above and below.
//
// A row without "|" spans the whole table. More than 256 columns, or columns
// that cannot fit, raise "Tabela nie daje się wydrukować!…"; there is no row
// limit. The routines that begin a printout end it on every path.
#include "core/PrintFont.h"
#include "app/PrintEngine.h"

#include <QString>
#include <QStringList>

#include <optional>

class tVqxObject;

struct TTableSettings {
    bool Header = true;
    bool Footer = false;
    bool Frame = true;
    bool OuterVerticals = true;
    bool HorizontalRules = true;
    bool VerticalRules = true;
    int AutosizeColumn = -1; // -1 none, -2 all columns equal
    int Align = 0;           // 0 left, 1 right, 2 centred
    bool PageMarks = true;
    bool TitleOnPage1 = false;
    bool RuleAboveCaptions = false;
    bool RuleBelowCaptions = false;
    QString Title;
    QString TopText;
    QString BottomText;
    QString TopLeftCaption;
    QString TopRightCaption;
    QString BottomLeftCaption;
    QString BottomRightCaption;
    std::optional<TPrintFont> CaptionFont; // default "OpisFont"
    std::optional<TPrintFont> BodyFont;    // default "TextFont"
};

inline const QString TableTooWideMessage =
    QStringLiteral(u"Tabela nie daje się wydrukować!\r\nZmniejsz czcionkę albo wydrukuj w poziomie.");

// The table printer itself, into the open printout from y (which ends just
// below the last row); returns that position.
int PrintTableRows(int &y, TDeviceRect rect, const QStringList &rows, const TTableSettings &settings);
// PrintTableRows with page marks and left alignment.
int PrintTableEx(int &y, const TDeviceRect &rect, const QStringList &rows, TTableSettings settings);
// A whole printout: the document title (as plain text) names it; the table
// from the top of the text area with every rule, in the table fonts
// "BTableFont" and "BTableHeaderFont" unless the settings give fonts. True
// when printed.
bool PrintTable(tVqxObject *item, TPrintKind kind, const QStringList &rows, const QString &documentTitle,
                TTableSettings settings);
// The same a part at a time while the window answers (StepWork.h; a long
// listing's printout): after the printer dialog the table is laid out and
// drawn in slices and the printout ended by EndPrintDocumentInSteps. Esc is
// the silent abort: nothing printed, no file written.
bool PrintTableInSteps(tVqxObject *item, TPrintKind kind, const QStringList &rows, const QString &documentTitle,
                       TTableSettings settings);
// Two tables on one printout: the copy below the middle of the same sheet
// (with an optional cut line) when the first ends in the upper half, else on
// a new page.
bool PrintTableWithCopy(tVqxObject *item, TPrintKind kind, const QStringList &rows, const QStringList &secondRows,
                        const QString &documentTitle, const TTableSettings &first, const TTableSettings &second,
                        bool cutLine, bool copy, bool copyOnNewPage);
// A table of equal columns inside an open printout (invoice pages).
void DrawTableAt(int &y, const TDeviceRect &rect, const QStringList &rows, bool verticalRules, bool outerVerticals,
                 bool horizontalRules, bool frame, const TPrintFont *captionFont, const TPrintFont *bodyFont);
void DrawTwoColumnRow(int &y, const QString &left, const QString &right, const TDeviceRect &rect,
                      const TPrintFont &font);
void ReplaceFontPlaceholders(QString &text, const TPrintFont &a, const TPrintFont &b);

// A table block of the print markup: the rows and the "<table …>" line with its attributes.
void PrintMarkupTable(int &y, const TDeviceRect &rect, const QStringList &rows, const QString &tableLine);
