#pragma once
// Text and cell-markup helpers: the safe message formatter, markup to plain
// text, builders of grid cell texts, filling, joining and wrapping, quoting for
// export files, size texts, colour shading and small tests of texts.
//
// Cell markup is the small HTML-like dialect the grids and labels display:
// "<br>" line break, "</>" end of a cell text (every cell builder closes its
// result with it), "<b>", "<u>", "<s>" runs, "<font color=\"#A61A32\">" the red
// of negative amounts, "<p align=\"alRight\"></>" right alignment. A shortened
// text always ends with "…".
//
// Positions are 1-based where a comment speaks of a position. Every routine
// here is pure and never raises.
#include "core/Format.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>
#include <optional>

class Money;

// CR LF, the line break of the program's texts, and the cell-markup prefixes
// of right alignment and of right-aligned bold, for the sources that build
// messages and grid cells.
inline const QString kCrLfText = QStringLiteral("\r\n");
inline const QString kCellRight = QStringLiteral("<p align=\"alRight\"></>");
inline const QString kCellRightBold = QStringLiteral("<p align=\"alRight\"></><b></>");

// ---- Formatting and conversion -------------------------------------------

// Format with every text argument longer than 1024 characters first cut by
// TruncateWithEllipsis(1024). Never raises: when formatting fails the result
// is the error message, CR LF and the format.
QString FormatSafe(QStringView format, std::initializer_list<FormatArg> args);
QString FormatSafe(QStringView format, const FormatArg *args, qsizetype count);

// Markup (cell markup or plain HTML) to plain text: line and table breaks
// become CR LF or tabs, head, form, script and style blocks are dropped, every
// tag is removed (with keepBasicTags "<b>", "<i>", "<u>", "<hr>" and their
// closing tags stay, and "<br>" is dropped like any other tag), the entities
// &lt; &gt; &copy; &para; &nbsp; &amp; are decoded, runs of blanks become one,
// dashes, bullets and middle dots become '-'.
void HtmlToTextInPlace(QString &text, bool keepBasicTags);
QString HtmlToText(QStringView html);
// The first line of HtmlToText(html) (up to its first CR LF), the same text,
// found without converting the whole when what comes before the first "<br>"
// is plain cell markup (for sorting many grid cells).
QString HtmlToTextFirstLine(QStringView html);
// The same first line when it is one run of html's own characters (only
// plain cell tags around it, nothing inside to convert): a view into html,
// nothing copied. Empty when it is no such run (HtmlToTextFirstLine then
// makes the text).
std::optional<QStringView> HtmlFirstLineRun(QStringView html);
// Every line trimmed; each non-empty line with tabs, '|' and "<BR>" made
// blanks and converted by HtmlToTextInPlace; all lines joined, each followed
// by a blank.
QString HtmlToOneLine(QStringView html);
// Deletes, at most 2048 times, the stretch from the first openTag (ignoring
// case) through the first closeTag after it; stops when either is missing.
void RemoveTaggedBlocks(QStringView openTag, QStringView closeTag, QString &text);
// The trimmed value of the first name="..." (or name=value, up to a blank, ','
// or '>') in the markup, the name ignoring case; empty when absent.
QString HtmlAttributeValue(QStringView name, QStringView html);
// The trimmed text between "<z>" and "</z>" (ignoring case), else between
// "<?" and "?>", else empty.
QString TextBetweenMarkers(QStringView text);
// "<A HREF=\"scheme:value\">value</A>", empty for an empty value.
QString HtmlSchemeLink(QStringView scheme, QStringView value);
// The first count characters of the buffer with every NUL made CR LF; empty
// for no buffer.
QString NulSeparatedToLines(const char16_t *buffer, qsizetype count);
// A NUL-terminated text; empty for nullptr.
QString PCharToText(const char16_t *text);

// ---- Cell builders -------------------------------------------------------

// Text from data (a file name, a party's name) made safe to put into markup:
// every '&' becomes "&amp;" and every '<' "&lt;", so it cannot open a tag or a
// link; HtmlToText and the cell renderer show it as it was.
QString EscapeMarkup(QStringView text);
// The same; a text with nothing to escape (nearly every number and name) is
// shared, not copied: a sort of 100,000 rows makes no texts.
QString EscapeMarkupOrShare(const QString &text);

// CR LF becomes "<br>", every other character below code 32 a blank, "</>"
// appended; empty stays empty.
QString TextToCellLine(QStringView text);
// The text unchanged when max <= 0 or it is not longer than max; else cut to
// max characters, shortened further while it is longer than max - 3 and does
// not end with a blank, and "…" appended (so "Ala ma kota i psa" at 10 gives
// "Ala ma …"; a cut that ends on a blank may come out one longer than max).
QString TruncateWithEllipsis(int max, QStringView text);
// A negative amount text in the red of negative amounts, closed with "</b>";
// another non-empty text followed by "</b>"; empty stays empty.
QString AmountCellHtml(QStringView amountText);
// Plain text with line breaks made blanks, cut to 3 × width, with "<br>"
// inserted at the positions width, 2 × width and 3 × width of the text as it
// stands after each insertion (only where the text is longer); "</>" appended.
QString WrapCellThreeLines(int width, QStringView text);
// Two, three or four cell lines: each part loses one leading and one trailing
// CR LF, goes through TextToCellLine and TruncateWithEllipsis(width); the first
// part is bold when boldFirst; the non-empty parts joined by "<br>", "</>"
// appended.
QString CellTwoLines(int width, QStringView first, QStringView second, bool boldFirst);
QString CellThreeLines(int width, QStringView first, QStringView second, QStringView third, bool boldFirst);
QString CellFourLines(int width, QStringView first, QStringView second, QStringView third, QStringView fourth,
                      bool boldFirst);
// CR LF made ", ", cut by TruncateWithEllipsis(width); when longer than
// breakAt, the last blank at or before position breakAt becomes "<br>" (html)
// or CR LF; html appends "</b>".
QString BreakTextNear(int width, int breakAt, QStringView text, bool html);
// BreakTextNear(width, width / 2, text, true) followed by "</b>".
QString ShortBoldCell(int width, QStringView text);
// Every non-empty line underlined.
void UnderlineLines(QStringList &lines);
// Every line struck out as a cell line of its plain text; a line that held
// "right" (ignoring case) gets the right alignment prefix.
void StrikeOutLines(QStringList &lines);

// ---- Filling to a width, joining, wrapping -------------------------------

// The text padded with ch on the left or the right to at least width
// characters; a longer text stays whole.
QString PadWithChar(QChar ch, bool padLeft, int width, QStringView text);
QString PadWithBlanks(bool padLeft, int width, QStringView text);
// A non-empty text padded with blanks on the right; an empty one becomes width
// underscores.
QString PadOrUnderline(int width, QStringView text);
// a alone when b is empty, b alone when a is empty, else a, separator (and a
// blank after a comma) and b; then every CR LF becomes the separator.
QString JoinTwo(QStringView a, QStringView b, QChar separator);
// The non-empty parts joined by " | " when the separator is '|', else by the
// separator and a blank; then runs of blanks become one.
QString JoinThree(QStringView a, QStringView b, QStringView c, QChar separator);
// Nothing for an empty part; the part alone into an empty text; else text,
// separator, part.
void AppendWithSeparator(QString &text, QStringView part, QStringView separator);
// AppendWithSeparator with CR LF.
void AppendLine(QString &text, QStringView line);
// Lines of at most width characters, broken before the last word delimiter
// (control characters, blank, ASCII punctuation, bullet, dashes, code 255) of
// each width-long stretch, joined by CR LF.
QString WordWrapText(int width, QStringView text);
// A text split for two 50-character print fields: whole up to 50 characters;
// up to 100 at the last blank at or before position 51 (the first line keeps
// the blank, the second is trimmed) unless that leaves a second line over 50
// or there is no blank, then characters 1-50 and 51-100; longer texts are cut
// into 1-50 and 51-100 and the rest dropped.
QString FirstLineOf50(QStringView text);
QString SecondLineOf50(QStringView text);

// ---- Quoting and small conversions ---------------------------------------

// SafeTextWithBlanks of the text in double quotes (fields of export files).
QString QuotedSafeText(QStringView text);
// Line breaks removed, QuotedSafeText, upper case (bank export fields).
QString QuotedUpperText(QStringView text);
// The file name of an address: lower case, after the last '/', before '?',
// reduced to the characters of a safe file name.
QString FileNameFromUrl(QStringView url);
// The text in plain Latin letters with every blank written "%20".
QString PlainUrlText(QStringView text);
// "%d bajt(y/ów)"/"%d B" up to 1024, then kilo-, mega- and gigabytes with one
// decimal ("2,4 kilobajta"/"2,4 kB"; a number with a decimal part takes the
// genitive singular).
QString SizeText(qint64 bytes, bool longWords);
// Empty for 0; above 1000 g the kilograms (to the money precision) as the
// shortest amount text and " kg" ("1,5 kg"); otherwise the grams and " g"
// ("1000 g").
QString WeightText(Money grams);
// Windows colour values (0x00BBGGRR) with red, green and blue each multiplied
// by 1/1.05 or by 1.05, rounded half up and capped at 255.
int DarkerColor(int colour);
int LighterColor(int colour);
QString TextIf(bool flag, QStringView text);
// "OK" or empty.
QString OkIf(bool flag);
// "tak" or "nie".
QString YesNoText(bool flag);
// Whether the text converts to a signed 32-bit integer: an optional sign, then
// decimal digits, or hexadecimal digits after '$' or "0x" (up to FFFFFFFF,
// which reads as -1). No blanks are allowed.
bool IsIntegerText(QStringView text);
// Whether the text holds a digit and no letter and reads as a decimal number:
// optional blanks around, an optional sign, digits with at most one decimal
// separator, ',' or '.'. Thousands separators are not accepted.
bool IsNumberText(QStringView text);
// Neither a letter nor a digit.
bool IsNotAlphaNumeric(QChar ch);
// Lines containing the text ignoring case: their number (0 without a list),
// the index of the first (-1 when none or without a list).
int CountLinesContaining(const QStringList *lines, QStringView text);
int IndexOfLineContaining(const QStringList *lines, QStringView text);
