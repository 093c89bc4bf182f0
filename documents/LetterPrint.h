#pragma once
// Letters and address pages for window envelopes: an A4 portrait page laid
// out so that, once folded, the recipient's address shows through the
// envelope's window. The window lies in a band of the sheet (the whole page,
// its upper half folded once for C5/B5, its upper third folded in three for
// DL), left or right, at the top, middle or bottom of the band; the shift of
// the print settings moves it. The side text (and the firm's logo) sits beside
// the window, the body begins under it and runs onto further pages.
//
// Paper codes: 0 and 2 the whole page, 1 and 3 the upper half, 4 the upper
// third. Position codes: 0 left top, 1 left middle, 2 left bottom, 3 right
// top, 4 right middle, 5 right bottom. Lengths in tenths of a millimetre from
// the sheet's corner.
#include <QRect>
#include <QString>
#include <QStringList>

struct TDane;
class tVqxObject;

// The height of the band of a paper code.
int LetterBandHeight(int paper);
// The window (900 x 460) placed in the band by the position code, before the
// shift.
QRect LetterWindowRect(int paper, int position);

struct TLetterLayout {
    int Paper = 3;
    int Position = 4;
};
// The layout chosen by the envelope options (KopertaDL, kopertaB5,
// OkienkoLewe, OkienkoDolne).
TLetterLayout LetterLayoutFromOptions();
// The layout of one of the ten envelope kinds of FillEnvelopeKinds; the
// options' layout for an index outside 0..9.
TLetterLayout LetterLayoutOfEnvelopeKind(int index);
// The ten envelope kinds offered to the user (the list is emptied first);
// the row's index is the kind.
void FillEnvelopeKinds(QStringList &kinds);

// Draws the page (print kind StronaAdresowa) and ends the printout; the engine's printed
// flag. A cancelled printer dialog raises the silent abort.
bool DrawLetterPage(int paper, int position, const QString &heading, const QString &address, const QString &body,
                    const QString &sideText, const QString &lineAbove);
// DrawLetterPage in the layout of the options.
bool PrintLetterLayout(const QString &heading, const QString &address, const QString &body, const QString &sideText,
                       const QString &lineAbove);
// A letter to the party: the plain body (line breaks kept) under the party's
// address block with salutation.
bool PrintLetterEx(const TDane &dane, const QString &heading, const QString &body, const QString &sideText,
                   const QString &lineAbove);
// The same in the layout of an explicit envelope kind (FillEnvelopeKinds).
bool PrintLetterExIn(int envelopeKind, const TDane &dane, const QString &heading, const QString &body,
                     const QString &sideText, const QString &lineAbove);
bool PrintLetter(const TDane &dane, const QString &heading, const QString &body);
// The template filled with the fields and printed as a letter in that many
// copies, the title naming the printout itself (its job and PDF file, through
// CleanPrintTitle); the printer is back at one copy on every path.
bool PrintTemplateLetter(const TDane &dane, const QString &title, const QString &mask, int copies,
                         const QStringList &fields);
// The document's address page: a letter to its contractor under its title
// with the text as body and the extra line above the address, that many
// copies. False for no document.
bool PrintDocumentAddressPage(tVqxObject *document, int copies, const QString &text, const QString &extra);

// Registers the letter printouts.
void RegisterLetterPrint();
