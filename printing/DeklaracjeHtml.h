#pragma once
// Tax declaration forms as HTML pages. A declaration's data ("[Dane]", one
// numbered key per field of the form) are saved beside the program as
// "dane_" + form + ".vqx"; the form's template (form + ".vqx" in the program
// folder) is rendered into form + ".htm" there, with the style sheet
// "pit_vqx.css" beside it, and the page is offered for printing or viewing.
//
// Template lines, blanks trimmed: empty ones and those starting with '<' or
// '/' pass as written, except the table marks "<table1>", "<table2>",
// "</table1>", "</table2>"; "row=text" is a table row with one cell (no text:
// the row stays open for the cells that follow), "col=text" or
// "col=width,text" a cell (width 1..99 becomes "width=n%"), "title=text" the
// page title, any other "key=text" the text alone; in every line that does
// not pass as written '|' becomes "<br>". Fields "[key]" (or
// "[key:comment]") are filled from the data afterwards.
//
// The data's values are text: '&', '<', '>' and '"' are escaped before they
// enter the page ('[' too, so that a value is never taken for a field); an
// empty or missing value prints as " &nbsp;".
#include <QString>
#include <QStringList>

// Saves the lines as the data file, renders the page and offers it
// (OfferHtmlFile). A page that was not written raises "Generowanie deklaracji
// nie powiodło się.\r\n" + the page's file.
void GenerateDeclaration(const QStringList &lines, const QString &form);
// The same with the lines of a data file.
void GenerateDeclarationFromFile(const QString &dataFile, const QString &form);
// Saves declaration data lines as a data file: Windows-1250, CR LF, replacing
// an older file atomically.
void SaveDeclarationData(const QString &dataFile, const QStringList &lines);
// The page from the template and the data file's section "Dane", values in
// bold when asked; then the browser's page set-up in the registry store (no
// header or footer, 10 mm margins).
void RenderDeclarationHtml(const QString &templateFile, const QString &outputFile, const QString &dataFile,
                           bool bold);
// The page from the template with the fields given as keys and values
// (values as they stand: the caller escapes them). A missing template gives
// an empty page, still written.
void RenderDeclarationTemplate(const QString &templateFile, const QString &outputFile, const QStringList &keys,
                               const QStringList &values, bool bold);
// The rendered lines of a template (without the page frame and the fields).
QStringList RenderDeclarationLines(const QStringList &templateLines);
// "[X] caption" or "[  ] caption": a check box in declaration data.
QString CheckboxMark(const QString &caption, bool ticked);
// The style sheet's file name in the program folder, written there at start
// where it is missing.
void InstallDeclarationStyleSheet();
