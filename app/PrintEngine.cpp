#include "app/PrintEngine.h"
#include "app/PrintoutCount.h"

#include "core/Dane.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/ProgramInfo.h"
#include "core/ShellOpen.h"
#include "core/UiHooks.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"
#include "app/MarkupText.h"
#include "app/PrintJobSubmitter.h"
#include "app/PrintPage.h"
#include "app/CommandRegistry.h"
#include "platform/AtomicFile.h"
#include "platform/FinishedFile.h"
#include "ui/StepWork.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPointer>
#include <QPrinterInfo>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <limits>
#include <utility>

namespace {

struct TEngine {
    TPrintState State;
    std::unique_ptr<TPrintPageDevice> Device;
    std::unique_ptr<QPainter> Canvas;
    std::vector<std::unique_ptr<TPrintPage>> LastPages;
    int TextAlign = 0;
    bool CursorSet = false;
    TPreviewRunner Preview = nullptr;
    TPrinterDialogRunner Dialog = nullptr;
    // Pages being replayed on another thread (SendPagesToPrinterInSteps).
    int SendsUnderWay = 0;
};

TEngine &Engine()
{
    static TEngine engine;
    return engine;
}

struct TPrinters {
    // shared: a printer whose pages a thread replays is kept until it ends
    std::shared_ptr<QPrinter> Printer;
    QString Name;
    bool Landscape = false;
};

TPrinters &Printers()
{
    static TPrinters printers;
    return printers;
}

void SetPrintCursor(Qt::CursorShape shape)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    TEngine &e = Engine();
    if (e.CursorSet)
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    else
        QGuiApplication::setOverrideCursor(QCursor(shape));
    e.CursorSet = true;
}

void RestorePrintCursor()
{
    TEngine &e = Engine();
    if (e.CursorSet && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
    e.CursorSet = false;
}

double Round4(double x) { return std::round(x * 10000.0) / 10000.0; }

int RoundScaled(int value, double scale) { return int(RoundHalfUp((long double)value * scale)); }

// A printer set up as the engine needs it: its minimum margins (Qt's
// defaults would invent a border on every PDF), A4 colour for the PDF file.
std::unique_ptr<QPrinter> MakePrinter(const QString &name, bool landscape)
{
    std::unique_ptr<QPrinter> printer;
    if (name == PdfPrinterName()) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setColorMode(QPrinter::Color);
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    } else {
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        printer->setPageMargins(printer->pageLayout().minimumMargins(), printer->pageLayout().units());
    }
    printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer;
}

void ClearOpenState(TPrintState &s)
{
    TEngine &e = Engine();
    if (e.Canvas && e.Canvas->isActive())
        e.Canvas->end();
    e.Canvas.reset();
    e.Device.reset();
    s.Open = false;
    s.CurrentPage = nullptr;
    s.InvoiceMode = false;
    s.TableMode = false;
    s.NoBold = false;
    ForgetMeasuredTexts(); // what the printout measured is not kept after it
    RestorePrintCursor();
}

void StartRecordedPage()
{
    TEngine &e = Engine();
    TPrintState &s = e.State;
    auto page = std::make_unique<TPrintPage>();
    page->Size = e.Device->PageSize();
    page->Dpi = e.Device->Dpi();
    s.CurrentPage = page.get();
    s.Pages.push_back(std::move(page));
    e.Device->SetPage(s.CurrentPage);
}

// The file of a PDF printout without the dialog: the desktop folder, the
// title, never over an existing file.
QString SilentPdfFile(const QString &title)
{
    return UniqueFileName(DesktopFolder(), CleanPrintTitle(title), QStringLiteral(".pdf"));
}

} // namespace

TPrintState &PrintState() { return Engine().State; }

QPainter *PrintCanvas() { return Engine().Canvas.get(); }

const std::vector<std::unique_ptr<TPrintPage>> &LastPrintoutPages() { return Engine().LastPages; }

void SetPreviewRunner(TPreviewRunner runner) { Engine().Preview = runner; }
void SetPrinterDialogRunner(TPrinterDialogRunner runner) { Engine().Dialog = runner; }

// ---- Units ----

int MmToDeviceX(int tenths) { return int(RoundHalfUp((long double)tenths / 254.0L * PrintState().DpiX)); }
int MmToDeviceY(int tenths) { return int(RoundHalfUp((long double)tenths / 254.0L * PrintState().DpiY)); }
int PaperXToDevice(int tenths) { return MmToDeviceX(tenths) - PrintState().PhysOffset.x(); }
int DeviceToMmX(int units) { return int(RoundHalfUp((long double)units / PrintState().DpiX * 254.0L)); }
int DeviceToMmY(int units) { return int(RoundHalfUp((long double)units / PrintState().DpiY * 254.0L)); }

void ComputePageGeometry()
{
    TPrintState &s = PrintState();
    const int offX = RoundScaled(s.PhysOffset.x(), 1), offY = RoundScaled(s.PhysOffset.y(), 1);
    const int sheetW = s.PhysSize.width(), sheetH = s.PhysSize.height();
    const int pageW = RoundScaled(s.PrinterPageSize.width(), s.ScaleX);
    const int pageH = RoundScaled(s.PrinterPageSize.height(), s.ScaleY);
    s.PhysMargin = {offX, offY, sheetW - (pageW + offX), sheetH - (pageH + offY)};
    s.PageMargins = s.PhysMargin;
    const TOpcje &o = Opcje();
    int top, bottom, left, right;
    if (s.Kind == TPrintKind::Faktura) {
        top = o.GornyMarginesFaktury, bottom = o.DolnyMarginesFaktury, left = o.LewyMarginesFaktury,
        right = o.PrawyMarginesFaktury;
    } else if (s.Kind == TPrintKind::Tabela) {
        top = o.TabeleGornyMargines, bottom = o.TabeleDolnyMargines, left = o.TabeleLewyMargines,
        right = o.TabelePrawyMargines;
    } else {
        top = o.GornyMargines, bottom = o.DolnyMargines, left = o.LewyMargines, right = o.PrawyMargines;
    }
    s.PageMargins.Top = std::max(s.PageMargins.Top, MmToDeviceY(top * 10));
    s.PageMargins.Bottom = std::max(s.PageMargins.Bottom, MmToDeviceY(bottom * 10));
    s.PageMargins.Left = std::max(s.PageMargins.Left, MmToDeviceX(left * 10));
    if (s.PunchMarks)
        s.PageMargins.Left = std::max(s.PageMargins.Left, int(RoundHalfUp(0.8L * s.DpiX)));
    s.PageMargins.Right = std::max(s.PageMargins.Right, MmToDeviceX(right * 10));
    s.TextRect = {s.PageMargins.Left - offX, s.PageMargins.Top - offY, sheetW - s.PageMargins.Right - offX,
                  sheetH - s.PageMargins.Bottom - offY};
    s.PaperRect = {-offX, -offY, sheetW - offX, sheetH - offY};
    s.PrintableRectAbs = {offX, offY, offX + pageW, offY + pageH};
    s.PaperRectAbs = {0, 0, sheetW, sheetH};
    s.TextCentreX = (s.TextRect.Left + s.TextRect.Right) / 2;
    s.TextCentreY = (s.TextRect.Top + s.TextRect.Bottom) / 2;
    s.TextWidth = s.TextRect.Width();
    s.TextHeight = s.TextRect.Height();
}

void ReadPrinterMetrics()
{
    TPrintState &s = PrintState();
    QPrinter &printer = CurrentPrinter();
    // from the page's own millimetres: Qt's pixel rectangles come from whole points
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    s.DpiX = printer.logicalDpiX();
    s.DpiY = printer.logicalDpiY();
    auto px = [](qreal mm, int dpi) { return int(RoundHalfUp((long double)mm * dpi / 25.4L)); };
    s.PhysOffset = QPoint(px(paint.left() - full.left(), s.DpiX), px(paint.top() - full.top(), s.DpiY));
    s.PhysSize = QSize(px(full.width(), s.DpiX), px(full.height(), s.DpiY));
    s.PrinterPageSize = QSize(px(paint.width(), s.DpiX), px(paint.height(), s.DpiY));
    s.ScaleX = s.ScaleY = 1;
    ComputePageGeometry();
}

bool PrinterCanPrintColour() { return CurrentPrinter().colorMode() == QPrinter::Color; }

// ---- Printers ----

QString PdfPrinterName() { return QStringLiteral("Plik PDF"); }

QStringList PrinterNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.removeAll(PdfPrinterName());
    names << PdfPrinterName();
    return names;
}

namespace {

std::function<void()> &ReplayEndingHook()
{
    static std::function<void()> hook;
    return hook;
}

// The thread that replays long printouts, kept between them: a thread that
// drew text lets go of its fonts as it ends, which whoever joined it would
// wait for (a tenth of a second after a long printout); this one ends on
// its own once idle, or with the application.
QThreadPool &ReplayThread()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return *pool;
}

std::shared_ptr<QPrinter> HeldCurrentPrinter()
{
    CurrentPrinter();
    return Printers().Printer;
}

// While pages are replayed on another thread, no printout begins: the
// pages and the printer it reads stay as they are.
class TSendUnderWay {
public:
    TSendUnderWay() { ++Engine().SendsUnderWay; }
    ~TSendUnderWay() { --Engine().SendsUnderWay; }
    TSendUnderWay(const TSendUnderWay &) = delete;
    TSendUnderWay &operator=(const TSendUnderWay &) = delete;
};

} // namespace

QPrinter &CurrentPrinter()
{
    TPrinters &p = Printers();
    if (!p.Printer) {
        QString name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name))
            name = PdfPrinterName();
        p.Name = name;
        p.Printer = MakePrinter(name, p.Landscape);
    }
    return *p.Printer;
}

QString CurrentPrinterName()
{
    CurrentPrinter();
    return Printers().Name;
}

void SetCurrentPrinter(const QString &name)
{
    TPrinters &p = Printers();
    const QString chosen = PrinterNames().contains(name) ? name : PdfPrinterName();
    if (p.Printer && p.Name == chosen)
        return;
    p.Name = chosen;
    p.Printer = MakePrinter(chosen, p.Landscape);
}

bool CurrentPrinterIsPdf() { return CurrentPrinterName() == PdfPrinterName(); }

void SetPrinterLandscape(bool landscape)
{
    Printers().Landscape = landscape;
    CurrentPrinter().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool PrinterLandscape() { return CurrentPrinter().pageLayout().orientation() == QPageLayout::Landscape; }

void UsePrinter(const QString &name, std::unique_ptr<QPrinter> printer)
{
    TPrinters &p = Printers();
    p.Name = name;
    p.Printer = std::move(printer);
}

void ResetPrinters()
{
    Printers() = TPrinters();
    TEngine &e = Engine();
    if (e.State.Open)
        AbandonPrintDocument();
    e.LastPages.clear();
    e.State = TPrintState();
}

// ---- Job control ----

bool CheckPrinterNotBusy()
{
    if (!PrintState().Open && Engine().SendsUnderWay == 0)
        return true;
    AbandonPrintDocument();
    RaiseError(QStringLiteral(u"Drukarka jest zajęta przygotowywaniem innego wydruku.\r\nOdczekaj chwilę i "
                              u"ponownie spróbuj drukować."));
}

bool BeginPrintDocument(tVqxObject *item, TPrintKind kind, const QString &title)
{
    TEngine &e = Engine();
    TPrintState &s = e.State;
    // Pages being sent keep the state they are sent with.
    if (e.SendsUnderWay > 0)
        CheckPrinterNotBusy();
    s.Printed = false;
    s.Title = title;
    s.Kind = kind;
    s.Item = item;
    s.PageNumberOffset = 0;
    CheckPrinterNotBusy();
    s.InvoiceMode = kind == TPrintKind::Faktura;
    s.TableMode = kind == TPrintKind::Tabela;
    if (KindHasNoPunchMarks(kind))
        s.PunchMarks = false;
    else if (kind == TPrintKind::Tabela)
        s.PunchMarks = Opcje().TabelaDziurkiDziurkacza;
    else
        s.PunchMarks = Opcje().DziurkiDziurkacza;
    SetPrintCursor(Qt::WaitCursor);
    ReadPrinterMetrics();
    s.OutputFile.clear();
    s.EmfFileName.clear();
    // The copies a caller set on the printer (template printouts) are the
    // dialog's proposal.
    const int presetCopies = std::max(1, CurrentPrinter().copyCount());
    if (s.DialogSuppressed) {
        s.PreviewMode = s.EmfRequested;
        s.NotPrinted = false;
        s.Copies = presetCopies;
    } else {
        s.Copies = presetCopies;
        const bool chosen = e.Dialog ? e.Dialog(title) : false;
        if (!chosen) {
            RestorePrintCursor();
            RaiseUserAbort();
        }
        // the dialog may have chosen another printer or orientation
        ReadPrinterMetrics();
    }
    if (s.PreviewMode) {
        s.ScaleX = Round4(96.0 / s.DpiX);
        s.ScaleY = Round4(96.0 / s.DpiY);
        s.DpiX = s.DpiY = 96;
        s.PhysOffset = QPoint(RoundScaled(s.PhysOffset.x(), s.ScaleX), RoundScaled(s.PhysOffset.y(), s.ScaleY));
        s.PhysSize = QSize(RoundScaled(s.PhysSize.width(), s.ScaleX), RoundScaled(s.PhysSize.height(), s.ScaleY));
        ComputePageGeometry();
        e.Device = std::make_unique<TPrintPageDevice>(96, s.PhysSize);
    } else {
        if (CurrentPrinterIsPdf()) {
            if (s.DialogSuppressed) {
                s.OutputFile = SilentPdfFile(title);
            } else {
                RestorePrintCursor();
                s.OutputFile = AskPdfFileName(title);
            }
        }
        SetPrintCursor(Qt::BusyCursor);
        e.Device = std::make_unique<TPrintPageDevice>(s.DpiX, s.PrinterPageSize);
    }
    s.Pages.clear();
    e.LastPages.clear();
    ForgetMeasuredTexts();
    StartRecordedPage();
    s.Open = true;
    e.Canvas = std::make_unique<QPainter>(e.Device.get());
    QPainter &c = *e.Canvas;
    c.setBackgroundMode(Qt::TransparentMode);
    e.TextAlign = 0;
    SetCanvasFont(Opcje().TextFont);
    c.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    c.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    DrawPageDecorations();
    return true;
}

bool NewPrintPage()
{
    StartRecordedPage();
    DrawPageDecorations();
    return true;
}

int GetPrintPageNumber() { return int(PrintState().Pages.size()); }

int GetRelativePageNumber() { return GetPrintPageNumber() - PrintState().PageNumberOffset; }

void AbandonPrintDocument()
{
    TEngine &e = Engine();
    TPrintState &s = e.State;
    // A printout whose pages are being sent is not dropped under its sending.
    if (!s.Open || e.SendsUnderWay > 0)
        return;
    ClearOpenState(s);
    s.Pages.clear();
    s.PreviewMode = false;
    s.NotPrinted = false;
    s.DialogSuppressed = false;
    s.EmfRequested = false;
    s.Copies = 1;
}

namespace {

bool EndPrintout(bool inSteps)
{
    TEngine &e = Engine();
    TPrintState &s = e.State;
    if (!s.Open)
        return true;
    if (e.Canvas && e.Canvas->isActive())
        e.Canvas->end();
    RestorePrintCursor();
    std::vector<const TPrintPage *> pages;
    for (const auto &page : s.Pages)
        pages.push_back(page.get());
    bool abort = false;
    if (s.PreviewMode && s.EmfRequested) {
        s.EmfFileName = WithTrailingBackslash(ProgramFolder()) + CleanPrintTitle(s.Title) + QStringLiteral(".pdf");
        if (!WritePagesAsPdf(pages, s.EmfFileName, s.Title)) {
            UiHooks().MessageDialog(QStringLiteral(u"Nie udało się zapisać pliku ") + s.EmfFileName);
            s.EmfFileName.clear(); // no file to hand on
        }
        s.Printed = true;
    } else if (s.PreviewMode) {
        s.CurrentPage = pages.empty() ? nullptr : s.Pages.front().get();
        if (!s.NotPrinted && e.Preview) {
            try {
                e.Preview(QStringLiteral(u"Podgląd wydruku - ") + s.Title);
            } catch (const EVqxIntBreak &) {
            } catch (const Exception &error) {
                UiHooks().MessageDialog(error.Message());
            }
        }
        if (s.NotPrinted)
            s.Printed = true;
        else if (!s.Printed)
            abort = true;
    } else {
        try {
            if (inSteps)
                SendPagesToPrinterInSteps(pages, s.Title, s.Copies, s.OutputFile);
            else
                SendPagesToPrinter(pages, s.Title, s.Copies, s.OutputFile);
        } catch (...) {
            e.LastPages = std::move(s.Pages);
            ClearOpenState(s);
            throw;
        }
        s.Printed = true;
    }
    e.LastPages = std::move(s.Pages);
    s.Pages.clear();
    ClearOpenState(s);
    s.Copies = 1;
    if (abort)
        RaiseUserAbort();
    if (s.Printed)
        CountEndedPrintout(s.Title);
    if (s.Printed && OpcjeProgramu().DziennikZapisujDrukowanie) {
        try {
            TvqxStdDane data;
            data.Tytul = PrintKindName(s.Kind) + QLatin1Char(' ') + s.Title;
            AddJournalEntry(QStringLiteral("wydruk"), data);
        } catch (...) {
        }
    }
    if (s.Printed && OpcjeProgramu().opAutoZapisywaniePoWydruku)
        RequestDeferredSave();
    return true;
}

} // namespace

bool EndPrintDocument() { return EndPrintout(false); }

bool EndPrintDocumentInSteps() { return EndPrintout(true); }

TOpenPrintout::~TOpenPrintout()
{
    if (PrintState().Open)
        AbandonPrintDocument();
}

TPrintSwitches::TPrintSwitches(bool dialogSuppressed, bool emfRequested, bool noBold)
{
    TPrintState &s = PrintState();
    s.DialogSuppressed = dialogSuppressed;
    s.EmfRequested = emfRequested;
    s.PreviewMode = emfRequested;
    s.NoBold = noBold;
}

TPrintSwitches::~TPrintSwitches()
{
    TPrintState &s = PrintState();
    s.DialogSuppressed = false;
    s.EmfRequested = false;
    s.PreviewMode = false;
    s.NoBold = false;
    s.Copies = 1;
}

// ---- Canvas ----

QFont QFontFromPrintFont(const TPrintFont &font)
{
    QFont f(font.Name);
    f.setPointSizeF(font.Size > 0 ? font.Size : 8);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    return f;
}

void SetCanvasFont(const QFont &font, const QColor &color)
{
    if (QPainter *c = PrintCanvas())
        c->setFont(font);
    PrintState().FontColor = color;
}

void SetCanvasFont(const TPrintFont &font)
{
    const int c = font.Color;
    SetCanvasFont(QFontFromPrintFont(font), QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
}

void SaveCanvasState(QPainter &canvas, TLastDC &dc)
{
    dc.TextAlign = Engine().TextAlign;
    dc.FontColor = PrintState().FontColor;
    dc.Font = canvas.font();
    dc.PenColor = canvas.pen().color();
    dc.PenWidth = canvas.pen().widthF();
    dc.PenStyle = canvas.pen().style();
    dc.BrushColor = canvas.brush().color();
    dc.BrushStyle = canvas.brush().style();
}

void RestoreCanvasState(const TLastDC &dc, QPainter &canvas)
{
    Engine().TextAlign = dc.TextAlign;
    PrintState().FontColor = dc.FontColor;
    canvas.setFont(dc.Font);
    canvas.setPen(QPen(dc.PenColor, dc.PenWidth, dc.PenStyle));
    canvas.setBrush(QBrush(dc.BrushColor, dc.BrushStyle));
}

// ---- Drawing ----

int QtTextFlags(int format)
{
    int flags = 0;
    flags |= (format & tfCenter) ? Qt::AlignHCenter : (format & tfRight) ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (format & tfVCenter) ? Qt::AlignVCenter : (format & tfBottom) ? Qt::AlignBottom : Qt::AlignTop;
    if (format & tfWordBreak)
        flags |= Qt::TextWordWrap;
    if (format & tfSingleLine)
        flags |= Qt::TextSingleLine;
    if (format & tfNoClip)
        flags |= Qt::TextDontClip;
    // Without the no-prefix bit '&' marks an accelerator.
    if (!(format & tfNoPrefix))
        flags |= Qt::TextShowMnemonic;
    return flags;
}

bool DrawPageDecorations()
{
    TPrintState &s = PrintState();
    QPainter *c = PrintCanvas();
    if (!s.PunchMarks || !c)
        return false;
    const QPen saved = c->pen();
    c->setPen(QPen(Qt::black, MmToDeviceX(1)));
    const int x = PaperXToDevice(120);
    const int centre = (s.PaperRect.Top + s.PaperRect.Bottom) / 2;
    const int y1 = centre - MmToDeviceY(400);
    const int y2 = y1 + MmToDeviceY(810);
    for (int y : {y1, y2})
        c->drawEllipse(QRect(QPoint(x - MmToDeviceX(20), y - MmToDeviceY(20)),
                             QPoint(x + MmToDeviceX(30) - 1, y + MmToDeviceY(30) - 1)));
    for (int y : {centre, centre - MmToDeviceY(495), centre + MmToDeviceY(495)})
        c->drawLine(s.PaperRect.Left + MmToDeviceX(40), y, s.PaperRect.Left + MmToDeviceX(50), y);
    c->setPen(saved);
    // the vertical footer, reading upwards, centred on the sheet's middle
    TLastDC dc;
    SaveCanvasState(*c, dc);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(4);
    c->setFont(font);
    c->setPen(QPen(Qt::black));
    c->save();
    c->translate(x, centre);
    c->rotate(-90);
    const QString footer = PrintFooterText();
    const qreal width = QFontMetricsF(font, c->device()).horizontalAdvance(footer);
    c->drawText(QRectF(-width / 2 - 2, 0, width + 4, MmToDeviceY(30)), Qt::AlignHCenter | Qt::AlignTop, footer);
    c->restore();
    RestoreCanvasState(dc, *c);
    return true;
}

void DrawTextInRect(int *y, int left, int top, int right, int bottom, const QString &text, int format,
                    const TPrintFont *font, QSize &size)
{
    QPainter *c = PrintCanvas();
    if (!c) {
        size = QSize();
        return;
    }
    if (font)
        SetCanvasFont(*font);
    Engine().TextAlign = 0;
    const QString shown = text.isEmpty() ? QStringLiteral(" ") : text;
    format |= tfNoPrefix;
    const QRectF box(left, top, right - left, bottom - top);
    const QRectF used = c->boundingRect(box, QtTextFlags(format | tfNoClip), shown);
    if (!(format & tfCalcRect)) {
        const QPen saved = c->pen();
        c->setPen(PrintState().FontColor);
        c->drawText(box, QtTextFlags(format | tfNoClip), shown);
        c->setPen(saved);
    }
    size = QSize(qRound(used.width()), qRound(used.height()));
    if (y)
        *y += size.height();
}

void DrawTextBox(int *y, int left, int top, int right, const QString &text, int format, const TPrintFont *font,
                 QSize &size)
{
    const int reach = 5 * PrintState().DpiY;
    if (format & (tfBottom | tfVCenter))
        DrawTextInRect(y, left, top - reach, right, top, text, format, font, size);
    else
        DrawTextInRect(y, left, top, right, top + reach, text, format, font, size);
}

void DrawTextBoxPaged(int *y, int left, int top, int right, const QString &text, int format,
                      const TPrintFont *font, QSize &size)
{
    if (y && !text.isEmpty() && !(format & tfCalcRect)) {
        DrawTextBox(nullptr, left, top, right, text, format | tfCalcRect, font, size);
        if (*y + size.height() > PrintState().TextRect.Bottom) {
            QPainter *c = PrintCanvas();
            TLastDC dc;
            if (c)
                SaveCanvasState(*c, dc);
            NewPrintPage();
            if (c)
                RestoreCanvasState(dc, *c);
            *y = PrintState().TextRect.Top;
            top = *y;
        }
    }
    DrawTextBox(y, left, top, right, text, format, font, size);
}

void DrawHorizontalLine(int &y, int leftX, int gapBefore, int lineY, int gapAfter, int rightX)
{
    QPainter *c = PrintCanvas();
    y += MmToDeviceY(gapBefore);
    if (c) {
        const QPen saved = c->pen();
        QPen pen = saved;
        pen.setWidth(MmToDeviceX(1));
        c->setPen(pen);
        c->drawLine(leftX, lineY, rightX, lineY);
        c->setPen(saved);
    }
    y += MmToDeviceY(gapAfter);
}

void SetVerdanaFont()
{
    if (QPainter *c = PrintCanvas()) {
        QFont font = c->font();
        font.setFamily(QStringLiteral("Verdana"));
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        c->setFont(font);
    }
}

QString PrintFooterText() { return ProgramName() + QStringLiteral(" - ") + MakerSiteAddress(); }

QString CleanPrintTitle(const QString &title)
{
    const QString clean = FileNameFromText(title);
    return clean.isEmpty() ? QStringLiteral("wydruk") : clean;
}

QString AskPdfFileName(const QString &title)
{
    return AskSaveFileName(QStringLiteral("Zapisz wydruk jako PDF"),
                           WithTrailingBackslash(DesktopFolder()) + CleanPrintTitle(title) + QStringLiteral(".pdf"),
                           QStringLiteral("Pliki PDF|*.pdf"));
}

QString UniqueFileName(const QString &folder, const QString &name, const QString &extension)
{
    const QString base = WithTrailingBackslash(folder) + name;
    QString candidate = base + extension;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QStringLiteral(" (%1)").arg(n) + extension;
    return candidate;
}

bool WritePagesAsPdf(const std::vector<const TPrintPage *> &pages, const QString &fileName, const QString &title)
{
    if (pages.empty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    if (!PreparePrivateFile(fileName))
        return false;
    printer.setOutputFileName(fileName);
    printer.setDocName(title);
    const TPrintPage &first = *pages.front();
    const QSizeF mm(first.Size.width() * 25.4 / first.Dpi, first.Size.height() * 25.4 / first.Dpi);
    printer.setPageSize(QPageSize(mm, QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    ForgetShapedTexts();
    // pages recorded at 96 dpi hold printable-area coordinates: on the whole sheet they move by the offset
    const QPoint offset = first.Dpi == 96 ? PrintState().PhysOffset : QPoint();
    bool firstPage = true;
    for (const TPrintPage *page : pages) {
        if (!firstPage)
            printer.newPage();
        firstPage = false;
        painter.save();
        painter.scale(printer.logicalDpiX() / qreal(page->Dpi), printer.logicalDpiY() / qreal(page->Dpi));
        painter.translate(offset);
        ReplayPage(painter, *page, page->Dpi);
        painter.restore();
    }
    ForgetShapedTexts();
    return painter.end();
}

namespace {

// Sends pages to the current printer as one job (its PDF file for "Plik
// PDF"), collated copies replayed when the printer cannot make them itself.
// A PDF file sent in steps is written under a temporary name beside it and
// put in place only when whole (Finish), so that a stop leaves the file as
// it was. A CUPS printer's pages go into a temporary PDF file made as the
// printer's own job would be (its resolution, paper, orientation and
// colour), which Finish sends to the printer's queue as one job once it is
// whole: a stop or a failure before then sends nothing, and the file goes
// with this object.
//
// Into such a file of ours the pages are replayed on a thread of their own
// (ReplayOnThread): the painter begins, draws and ends there, with fonts of
// that thread (Qt paints on a PDF printer from any thread), while the
// window answers; ending a long PDF alone (its fonts, its page tree) would
// stand the window still for tens of milliseconds. The thread reads the
// pages and the printer only; both outlive it (the routine waits for it on
// every path, the printer is held, and no printout can begin meanwhile:
// CheckPrinterNotBusy). Anything else (Qt's own file, the preview's tests
// at once) replays here at once.
class TPageSend {
public:
    TPageSend(const std::vector<const TPrintPage *> &pages, const QString &jobTitle, int copies, const QString &pdfFile,
              bool aside, bool pagesChosen)
        : m_pages(pages)
        , m_held(HeldCurrentPrinter())
        , m_printer(*m_held)
        , m_pdfFile(pdfFile)
        , m_inSteps(aside)
    {
        m_printer.setDocName(jobTitle);
        if (CurrentPrinterIsPdf()) {
            if (aside && !pdfFile.isEmpty()) {
                const QFileInfo target(pdfFile);
                m_aside = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") +
                                                           target.fileName() + QStringLiteral(".XXXXXX"));
                if (!m_aside->open())
                    RaiseError(QStringLiteral(u"Nie mogę zapisać pliku %1: %2").arg(pdfFile, m_aside->errorString()));
                m_aside->close();
                m_printer.setOutputFileName(m_aside->fileName());
            } else {
                m_printer.setOutputFileName(pdfFile);
                PreparePrivateFile(m_printer.outputFileName());
            }
        } else if (PrinterSendsToQueue()) {
            StartQueueFile(jobTitle, copies, pagesChosen);
        }
        if (!Queued()) {
            m_printer.setCopyCount(copies);
            if (copies > 1 && !m_printer.supportsMultipleCopies()) {
                m_printer.setCopyCount(1);
                m_replays = copies;
            }
        }
        if (OnThread())
            return; // the painter begins on the replay's thread
        if (!m_painter.begin(&Target()))
            NotBegun();
        ForgetShapedTexts();
    }
    ~TPageSend()
    {
        if (m_painter.isActive()) {
            // Stopped or failed: the pages so far end in the file aside, which goes.
            m_painter.end();
            ForgetShapedTexts();
        }
        if (m_aside && !Queued())
            m_printer.setOutputFileName(m_pdfFile);
        m_printer.setCopyCount(1);
    }

    // Whether the current printer's pages go to its CUPS queue as a PDF
    // file of ours: a printer Qt's dialog sent to a file of its own
    // ("Drukuj do pliku") is written by Qt as before.
    static bool PrinterSendsToQueue()
    {
        return !CurrentPrinterIsPdf() && CurrentPrinter().outputFileName().isEmpty();
    }

    // Whether the pages go into a file of ours on a thread of their own.
    bool OnThread() const { return m_inSteps && m_aside; }

    bool Step(qint64 budgetNs, TStepProgress &progress)
    {
        QElapsedTimer timer;
        timer.start();
        const size_t total = Total();
        const auto left = [&] { return std::max<qint64>(0, budgetNs - timer.nsecsElapsed()); };
        progress = {qint64(m_sent), qint64(total) + 1, QStringLiteral(u"Drukuję")};
        // The texts shaped for the pages so far that a long printout gave
        // up go between its pages a part at a time, and in slices those
        // still kept once the last page is sent: freed at once they would
        // stand the window still for a second and more.
        if (!ForgetShapedTextsInStep(budgetNs, false))
            return false;
        QPrinter &target = Target();
        while (m_sent < total) {
            if (m_sent > 0)
                target.newPage();
            ReplayPage(m_painter, *m_pages[m_sent % m_pages.size()], target.logicalDpiX());
            ++m_sent;
            if (!ForgetShapedTextsInStep(left(), false) || timer.nsecsElapsed() >= budgetNs)
                break;
        }
        progress.Done = qint64(m_sent);
        if (m_sent < total)
            return false;
        return !m_inSteps || ForgetShapedTextsInStep(left(), true);
    }

    // The pages replayed and the painter ended on a thread of their own
    // while the window answers, the strip counting the pages. Esc or a
    // closed window is the silent abort once the thread has stopped:
    // nothing sent, the file aside gone with this object.
    void ReplayOnThread()
    {
        struct TShared {
            std::atomic<bool> Stop{false};
            std::atomic<qint64> Sent{0};
        };
        const auto shared = std::make_shared<TShared>();
        const auto promise = std::make_shared<std::promise<TReplayEnd>>();
        std::future<TReplayEnd> replay = promise->get_future();
        ReplayThread().start([this, shared, promise] {
            try {
                promise->set_value(Replay(shared->Stop, shared->Sent));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
        // The thread is waited for whatever ends this routine.
        struct TWait {
            std::future<TReplayEnd> &Replay;
            TShared &Shared;
            ~TWait()
            {
                if (Replay.valid()) {
                    Shared.Stop = true;
                    Replay.wait();
                }
            }
        } wait{replay, *shared};
        const qint64 total = qint64(Total()) + 1;
        const auto step = [&](qint64 budgetNs, TStepProgress &progress) {
            // Once stopped, the stop is under way: Esc has nothing more to stop.
            const bool stopping = shared->Stop.load();
            progress = {shared->Sent.load(), total,
                        stopping ? QStringLiteral(u"Przerywam drukowanie") : QStringLiteral(u"Drukuję"), !stopping};
            return replay.wait_for(std::chrono::nanoseconds(budgetNs)) == std::future_status::ready;
        };
        bool stopped = false;
        while (!RunInSteps(step)) {
            shared->Stop = true;
            stopped = true;
        }
        const TReplayEnd end = replay.get();
        if (stopped || end == TReplayEnd::Stopped)
            RaiseUserAbort();
        if (end == TReplayEnd::NotBegun)
            NotBegun();
        m_ended = end == TReplayEnd::Ended;
    }

    void Finish()
    {
        bool ended = m_ended;
        if (m_painter.isActive()) {
            ForgetShapedTexts();
            ended = m_painter.end();
        }
        m_printer.setCopyCount(1);
        if (Queued()) {
            if (!ended)
                RaiseError(QStringLiteral(u"Nie udało się przygotować wydruku dla drukarki %1.").arg(m_job.Queue));
            SubmitPrintJob(m_job, m_aside->fileName(), m_inSteps);
            if (OnThread())
                RemoveSentFileOnThread();
            return;
        }
        if (!m_aside)
            return;
        m_printer.setOutputFileName(m_pdfFile);
        const QFileInfo target(m_pdfFile);
        const QFile::Permissions mode =
            target.exists() ? QFile::permissions(m_pdfFile)
                            : (PrivateFileMode(target.absolutePath()) == 0660
                                   ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                   : QFile::ReadOwner | QFile::WriteOwner);
        m_aside->setPermissions(mode);
        // On the disk before it takes the name, on a thread of its own while
        // the window answers.
        const QString aside = m_aside->fileName();
        const QString pdf = m_pdfFile;
        if (!ended || !RunOnThreadInSteps<bool>(QStringLiteral(u"Zapisuję plik PDF"),
                                                [aside, pdf] { return PutFinishedFileInPlace(aside, pdf); }))
            RaiseError(QStringLiteral(u"Nie mogę zapisać pliku %1.").arg(m_pdfFile));
        m_aside->setAutoRemove(false);
    }

private:
    enum class TReplayEnd { Ended, NotEnded, NotBegun, Stopped };

    // The pages go into the queue's file (StartQueueFile), not the printer.
    bool Queued() const { return m_queued; }
    QPrinter &Target() { return Queued() ? *m_queueFile : m_printer; }
    size_t Total() const { return m_pages.size() * size_t(m_replays); }

    // The file the queue has taken goes on a thread of its own (removing
    // tens of megabytes takes a while), waited for as the window answers.
    void RemoveSentFileOnThread()
    {
        const QString name = m_aside->fileName();
        m_aside->setAutoRemove(false);
        m_aside.reset();
        std::future<bool> removing = std::async(std::launch::async, [name] { return QFile::remove(name); });
        // The job is the queue's already: Esc has nothing left to stop.
        WaitInSteps(QStringLiteral(u"Kończę drukowanie"), [&](qint64 budgetNs) {
            return removing.wait_for(std::chrono::nanoseconds(budgetNs)) == std::future_status::ready;
        });
        removing.get();
    }

    [[noreturn]] void NotBegun()
    {
        m_printer.setCopyCount(1);
        RaiseError(QStringLiteral(u"Nie udało się rozpocząć wydruku na drukarce ") + CurrentPrinterName() +
                   QLatin1Char('.'));
    }

    // On the replay's thread: every page into the target, the painter begun
    // and ended here, the runs shaped here forgotten here; stop is asked
    // between the pages (a stopped file is ended too, to be dropped whole).
    TReplayEnd Replay(const std::atomic<bool> &stop, std::atomic<qint64> &sent)
    {
        QPrinter &target = Target();
        QPainter painter;
        if (!painter.begin(&target))
            return TReplayEnd::NotBegun;
        ForgetShapedTexts();
        const size_t total = Total();
        const qreal dpi = target.logicalDpiX();
        for (size_t i = 0; i < total && !stop.load(); ++i) {
            if (i > 0)
                target.newPage();
            ReplayPage(painter, *m_pages[i % m_pages.size()], dpi);
            sent = qint64(i + 1);
        }
        ForgetShapedTexts();
        if (const auto &ending = ReplayEndingHook())
            ending();
        const bool ended = painter.end();
        // The file's printer goes here too: after a long job its engine
        // lets go of what it kept for the pages (a tenth of a second).
        if (Queued())
            m_queueFile.reset();
        if (stop.load())
            return TReplayEnd::Stopped;
        return ended ? TReplayEnd::Ended : TReplayEnd::NotEnded;
    }

    void StartQueueFile(const QString &jobTitle, int copies, bool pagesChosen)
    {
        // copies the printer cannot make are replayed into the file
        if (copies > 1 && !m_printer.supportsMultipleCopies()) {
            m_replays = copies;
            copies = 1;
        }
        m_job = PrintJobOf(m_printer, jobTitle, copies, pagesChosen);
        // the temporary folder, readable by the user alone
        m_aside = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/morwek-wydruk-XXXXXX.pdf"));
        if (!m_aside->open())
            RaiseError(QStringLiteral(u"Nie mogę utworzyć pliku tymczasowego wydruku: %1").arg(m_aside->errorString()));
        m_aside->close();
        m_queueFile = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_queued = true;
        QPrinter &file = *m_queueFile;
        file.setOutputFormat(QPrinter::PdfFormat);
        file.setResolution(m_printer.resolution());
        file.setPageLayout(m_printer.pageLayout());
        file.setColorMode(m_printer.colorMode());
        file.setDocName(jobTitle);
        file.setOutputFileName(m_aside->fileName());
    }

    std::vector<const TPrintPage *> m_pages;
    std::shared_ptr<QPrinter> m_held; // the printer, kept while its pages are replayed
    QPrinter &m_printer;
    QString m_pdfFile;
    bool m_inSteps;
    std::unique_ptr<QTemporaryFile> m_aside;
    TPrintJob m_job;
    std::unique_ptr<QPrinter> m_queueFile;
    bool m_queued = false; // the pages go into the queue's file
    QPainter m_painter;
    int m_replays = 1;
    size_t m_sent = 0;
    bool m_ended = false; // the replay's thread ended the file
};

} // namespace

void SetPrintReplayEndingHook(std::function<void()> hook) { ReplayEndingHook() = std::move(hook); }

void SendPagesToPrinter(const std::vector<const TPrintPage *> &pages, const QString &jobTitle, int copies,
                        const QString &pdfFile, bool pagesChosen)
{
    TPageSend send(pages, jobTitle, copies, pdfFile, false, pagesChosen);
    TStepProgress progress;
    while (!send.Step(std::numeric_limits<qint64>::max(), progress)) {
    }
    send.Finish();
}

void SendPagesToPrinterInSteps(const std::vector<const TPrintPage *> &pages, const QString &jobTitle, int copies,
                               const QString &pdfFile, bool pagesChosen)
{
    if (!CurrentPrinterIsPdf() && !TPageSend::PrinterSendsToQueue()) {
        // Qt writes the file its dialog chose itself: whole.
        SendPagesToPrinter(pages, jobTitle, copies, pdfFile, pagesChosen);
        return;
    }
    // No printout begins while the pages are read on another thread.
    const TSendUnderWay underWay;
    TPageSend send(pages, jobTitle, copies, pdfFile, true, pagesChosen);
    if (send.OnThread())
        send.ReplayOnThread();
    else
        RunInStepsOrAbort([&send](qint64 budgetNs, TStepProgress &progress) { return send.Step(budgetNs, progress); });
    send.Finish();
}
