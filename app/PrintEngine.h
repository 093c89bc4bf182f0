#pragma once
// The print engine: the one printout that can be open at a time.
//
// BeginPrintDocument asks where to print (the printer dialog), works out the
// page geometry and opens a list of recorded pages (PrintPage.h): at 96 dpi
// in metafile mode (preview, "nie drukuj", files), at the printer's
// resolution in printer mode. Callers draw on PrintCanvas() in device units
// with the geometry of PrintState(); NewPrintPage starts the next page with
// its punch marks; EndPrintDocument shows the preview, writes the file or
// replays the pages into the printer, writes the activity journal and asks
// the shell to save after printing. Nothing is sent before the end, so a
// printout that fails half-way sends nothing.
//
// Every routine that begins a printout ends it on every path: TOpenPrintout
// abandons a printout that an exception leaves open (nothing sent, caller
// switches cleared), so the next printout starts normally. Caller switches
// are set through TPrintSwitches, which always clears them.
//
// Lengths given by callers are tenths of a millimetre. GUI thread only (a
// long printout's pages are replayed into their file on a thread of their
// own, SendPagesToPrinterInSteps).
#include "app/PrintKinds.h"
#include "core/PrintFont.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class tVqxObject;
struct TPrintPage;

// A rectangle in device units with Windows' edges: right and bottom are the
// first units outside.
struct TDeviceRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TDeviceRect &) const = default;
};

struct TPrintState {
    QString Title;
    TPrintKind Kind = TPrintKind::Wydruk;
    tVqxObject *Item = nullptr;
    bool PreviewMode = false;
    bool NotPrinted = false;
    bool Printed = false;
    bool DialogSuppressed = false;
    bool EmfRequested = false;
    QString EmfFileName;
    bool InvoiceMode = false;
    bool TableMode = false;
    bool NoBold = false;
    bool PunchMarks = true;
    int PageNumberOffset = 0;
    int Copies = 1; // copies chosen in the printer dialog

    // Geometry (device units).
    int DpiX = 96;
    int DpiY = 96;
    double ScaleX = 1;
    double ScaleY = 1;
    QPoint PhysOffset;
    QSize PhysSize;
    QSize PrinterPageSize; // the printer's printable page, unscaled
    TDeviceRect PhysMargin;
    TDeviceRect PageMargins;
    TDeviceRect TextRect;
    TDeviceRect PaperRect;
    TDeviceRect PrintableRectAbs;
    TDeviceRect PaperRectAbs;
    int TextCentreX = 0;
    int TextCentreY = 0;
    int TextWidth = 0;
    int TextHeight = 0;

    // The canvas's text colour (fonts carry theirs; QPainter draws text with the pen).
    QColor FontColor = Qt::black;

    // The open printout.
    bool Open = false;
    std::vector<std::unique_ptr<TPrintPage>> Pages;
    TPrintPage *CurrentPage = nullptr;
    QString OutputFile; // the PDF file of the "Plik PDF" printer
};

TPrintState &PrintState();
// The canvas of the open printout (nullptr when none is open).
QPainter *PrintCanvas();

// ---- Job control ----

// Opens the printout (see above). A printout still open raises "Drukarka jest
// zajęta…" (after abandoning it); a cancelled printer dialog or PDF file
// dialog raises the silent abort. Returns true.
bool BeginPrintDocument(tVqxObject *item, TPrintKind kind, const QString &title);
bool NewPrintPage();
// Ends the printout: preview, "nie drukuj", files or the printer. Raises the
// silent abort when the preview was closed without printing or confirming.
bool EndPrintDocument();
// The same while the window answers (StepWork.h): the pages of the "Plik
// PDF" printer written into its file on a thread of their own, the file put
// in place only when whole; those of a CUPS printer into a temporary PDF
// file so, sent to its queue only when whole. Esc is the silent abort: the
// file as it was, nothing printed.
bool EndPrintDocumentInSteps();
// Drops the open printout without sending anything and clears the caller
// switches, the preview and "nie drukuj"; nothing when none is open or
// while its pages are being sent.
void AbandonPrintDocument();
// True when no printout is open and no pages are being sent; otherwise
// abandons the open one (not one being sent) and raises the busy error.
bool CheckPrinterNotBusy();
int GetPrintPageNumber();
int GetRelativePageNumber();

// Abandons the printout when it is still open as the object ends (an
// exception passing through the routine that began it).
class TOpenPrintout {
public:
    TOpenPrintout() = default;
    ~TOpenPrintout();
    TOpenPrintout(const TOpenPrintout &) = delete;
    TOpenPrintout &operator=(const TOpenPrintout &) = delete;
};

// Sets the caller switches for the printouts of its life and always clears
// them (with the copies) when it ends.
class TPrintSwitches {
public:
    TPrintSwitches(bool dialogSuppressed, bool emfRequested, bool noBold = false);
    ~TPrintSwitches();
    TPrintSwitches(const TPrintSwitches &) = delete;
    TPrintSwitches &operator=(const TPrintSwitches &) = delete;
};

// ---- Units and geometry ----

int MmToDeviceX(int tenths);
int MmToDeviceY(int tenths);
int PaperXToDevice(int tenths);
int DeviceToMmX(int units);
int DeviceToMmY(int units);
void ReadPrinterMetrics();
void ComputePageGeometry();
bool PrinterCanPrintColour();

// ---- Printers ----

// "Plik PDF": the printer writing PDF files, always present.
QString PdfPrinterName();
// The CUPS printers, then "Plik PDF".
QStringList PrinterNames();
QString CurrentPrinterName();
// Makes the printer of that name current (unknown names: "Plik PDF").
void SetCurrentPrinter(const QString &name);
QPrinter &CurrentPrinter();
bool CurrentPrinterIsPdf();
// Landscape or portrait for the current printer.
void SetPrinterLandscape(bool landscape);
bool PrinterLandscape();
// Makes the printer given current under that name, as one of the CUPS
// printers (tests: this machine has none).
void UsePrinter(const QString &name, std::unique_ptr<QPrinter> printer);
// Forgets the printer state (tests, end of the program).
void ResetPrinters();

// ---- Canvas ----

// A QFont of the print font (colour apart).
QFont QFontFromPrintFont(const TPrintFont &font);
// Makes the font the canvas font, its colour the text colour.
void SetCanvasFont(const TPrintFont &font);
void SetCanvasFont(const QFont &font, const QColor &color);

struct TLastDC {
    int TextAlign = 0;
    QColor FontColor;
    QFont Font;
    // pen and brush
    QColor PenColor;
    qreal PenWidth = 0;
    Qt::PenStyle PenStyle = Qt::SolidLine;
    QColor BrushColor;
    Qt::BrushStyle BrushStyle = Qt::SolidPattern;
};
void SaveCanvasState(QPainter &canvas, TLastDC &dc);
void RestoreCanvasState(const TLastDC &dc, QPainter &canvas);

// ---- Drawing ----

// The text-format bits of the callers: 1 centre, 2 right, 4 vertical centre,
// 8 bottom, 16 word break, 32 single line, 256 no clip, 1024 calculate only,
// 2048 no prefix.
enum TTextFormat {
    tfCenter = 1,
    tfRight = 2,
    tfVCenter = 4,
    tfBottom = 8,
    tfWordBreak = 16,
    tfSingleLine = 32,
    tfNoClip = 256,
    tfCalcRect = 1024,
    tfNoPrefix = 2048,
};
int QtTextFlags(int format);

bool DrawPageDecorations();
// The size is (width, height) of the text in device units.
void DrawTextBox(int *y, int left, int top, int right, const QString &text, int format, const TPrintFont *font,
                 QSize &size);
void DrawTextBoxPaged(int *y, int left, int top, int right, const QString &text, int format,
                      const TPrintFont *font, QSize &size);
void DrawTextInRect(int *y, int left, int top, int right, int bottom, const QString &text, int format,
                    const TPrintFont *font, QSize &size);
void DrawHorizontalLine(int &y, int leftX, int gapBefore, int lineY, int gapAfter, int rightX);
void SetVerdanaFont();
QString PrintFooterText();

// The file name of a title (FileNameFromText: "Faktura VAT Faktura/2/2026"
// gives "Faktura VAT Faktura-2-2026"); "wydruk" when nothing is left.
QString CleanPrintTitle(const QString &title);
// The PDF file of the "Plik PDF" printer, asked with the title's name in the
// desktop folder; cancel is the silent abort.
QString AskPdfFileName(const QString &title);
// folder + name + extension, with " (2)", " (3)" … added before the
// extension while such a file exists.
QString UniqueFileName(const QString &folder, const QString &name, const QString &extension);

// Sends the pages to the current printer as one job (its PDF file for
// "Plik PDF"); copies the printer cannot make are replayed, collated. A CUPS
// printer's pages go to its queue as one PDF file of ours, sent once whole
// (PrintJobSubmitter.h), with the choices of the printer dialogs;
// pagesChosen: the pages given are already the ones the user picked, so no
// page range of Qt's dialog applies to them again.
void SendPagesToPrinter(const std::vector<const TPrintPage *> &pages, const QString &jobTitle, int copies,
                        const QString &pdfFile, bool pagesChosen = false);
// The same while the window answers (EndPrintDocumentInSteps): into a file
// of ours (the "Plik PDF" printer's, a CUPS printer's) the pages are
// replayed on a thread of their own, which the routine waits for on every
// path (no printout begins meanwhile, CheckPrinterNotBusy); a CUPS
// printer's file is then sent on a thread of its own with the progress
// strip; Esc before CUPS takes the job sends nothing.
void SendPagesToPrinterInSteps(const std::vector<const TPrintPage *> &pages, const QString &jobTitle, int copies,
                               const QString &pdfFile, bool pagesChosen = false);
// Tests: called on the thread that replays a printout's pages into its file
// (SendPagesToPrinterInSteps) after the last page, before the file is
// ended; none by default.
void SetPrintReplayEndingHook(std::function<void()> hook);
// Replays the pages into a PDF file (A4-sized from the page sizes); false on failure.
bool WritePagesAsPdf(const std::vector<const TPrintPage *> &pages, const QString &fileName, const QString &title);

// The preview window's entry (set by the preview's unit): shows the pages
// modally; the engine's Printed / PreviewMode / NotPrinted tell the outcome.
using TPreviewRunner = void (*)(const QString &caption);
void SetPreviewRunner(TPreviewRunner runner);
// Printer dialog entry (set by the dialog's unit).
using TPrinterDialogRunner = bool (*)(const QString &title);
void SetPrinterDialogRunner(TPrinterDialogRunner runner);
// The number of pages of the last ended printout and its page texts per page
// (kept for tests and the mail of a printout until the next one begins).
const std::vector<std::unique_ptr<TPrintPage>> &LastPrintoutPages();
