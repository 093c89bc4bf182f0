// A printout for a CUPS printer: its pages go into a PDF file of ours, sent
// to the printer's queue as one job once whole, with the choices of the
// printer dialogs. This machine has no printer: a printer that keeps what
// its dialogs set as Qt's CUPS engine keeps it stands in for one, and a
// recording submitter for the queue.
#include "support/PrintTestSupport.h"
#include "support/ErrorText.h"
#include "support/ScriptedUiHooks.h"

#include "core/Exceptions.h"
#include "app/PrintJobSubmitter.h"
#include "app/PrintMarkup.h"
#include "app/PrintoutCount.h"
#include "ui/StepWork.h"
#include "ui/VqxForm.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QKeyEvent>
#include <QPaintEngine>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <mutex>
#include <thread>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PrintJobTestFile {

namespace {

constexpr auto CupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Keeps the properties a printer's dialogs set, as Qt's CUPS engine does
// (the page layout whole, the options for CUPS as a list); it is never
// painted on.
class TQueueEngine : public QPaintEngine, public QPrintEngine {
public:
    QPageLayout Layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                       QPageLayout::Millimeter};
    QHash<int, QVariant> Values;

    bool begin(QPaintDevice *) override { return false; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    Type type() const override { return QPaintEngine::User; }

    void setProperty(PrintEnginePropertyKey key, const QVariant &value) override
    {
        switch (key) {
        case PPK_QPageLayout:
            Layout = value.value<QPageLayout>();
            break;
        case PPK_QPageSize:
            Layout.setPageSize(value.value<QPageSize>());
            break;
        case PPK_QPageMargins: {
            const auto margins = value.value<std::pair<QMarginsF, QPageLayout::Unit>>();
            Layout.setUnits(margins.second);
            Layout.setMargins(margins.first);
            break;
        }
        case PPK_Orientation:
            Layout.setOrientation(QPageLayout::Orientation(value.toInt()));
            break;
        default:
            Values[key] = value;
        }
    }
    QVariant property(PrintEnginePropertyKey key) const override
    {
        switch (key) {
        case PPK_QPageLayout:
            return QVariant::fromValue(Layout);
        case PPK_SupportsMultipleCopies:
            return true;
        case PPK_NumberOfCopies:
            return 1;
        case PPK_Resolution:
            return Values.value(key, 300);
        case PPK_CopyCount:
        case PPK_CollateCopies:
        case PPK_Duplex:
        case PPK_ColorMode:
        case PPK_PageOrder:
            return Values.value(key, 0);
        default:
            return Values.value(key);
        }
    }
    bool newPage() override { return true; }
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric id) const override
    {
        const int dpi = property(PPK_Resolution).toInt();
        switch (id) {
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return dpi;
        case QPaintDevice::PdmWidth:
            return Layout.paintRectPixels(dpi).width();
        case QPaintDevice::PdmHeight:
            return Layout.paintRectPixels(dpi).height();
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmNumColors:
            return INT_MAX;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }
    QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }
};

struct TQueueEngineHolder {
    TQueueEngine Engine;
};

// A printer of the CUPS queue given (the engine outlives the printer).
class TQueuePrinter : private TQueueEngineHolder, public QPrinter {
public:
    explicit TQueuePrinter(const QString &queue) : QPrinter(QPrinter::HighResolution)
    {
        setEngines(&Engine, &Engine);
        Engine.Values[QPrintEngine::PPK_PrinterName] = queue;
        Engine.Values[QPrintEngine::PPK_CollateCopies] = true;
        Engine.Values[QPrintEngine::PPK_ColorMode] = int(QPrinter::Color);
    }
    // As Qt's dialog stores the options it sets for CUPS.
    void SetCupsOptions(const QStringList &options) { printEngine()->setProperty(CupsOptions, options); }
};

QStringList OptionTexts(const TPrintJob &job)
{
    QStringList texts;
    for (const auto &[name, value] : job.Options)
        texts << name + QLatin1Char('=') + value;
    return texts;
}

// Records each job and what its file held when it came; answers as told.
class TRecordingSubmitter : public TPrintJobSubmitter {
public:
    struct TCall {
        TPrintJob Job;
        QString File;
        int Pages = 0;
        bool Whole = false;
        QString PageSize; // pdfinfo's, when it is installed
        QByteArray Bytes;
    };

    TPrintJobResult::TOutcome Answer = TPrintJobResult::Accepted;
    QString Error;
    // Holds the job until it is cancelled (a slow queue).
    bool WaitForCancel = false;
    std::atomic<bool> Started{false};

    TPrintJobResult Submit(const TPrintJob &job, const QString &pdfFile, const std::atomic<bool> &cancel,
                           std::atomic<qint64> &sent) override
    {
        TCall call;
        call.Job = job;
        call.File = pdfFile;
        const QByteArray bytes = TTempProgramFolder::ReadFile(pdfFile);
        call.Bytes = bytes;
        call.Whole = bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
        call.Pages = PdfPageCount(pdfFile);
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+(.*)")).match(PdfInfo(pdfFile));
        call.PageSize = size.hasMatch() ? size.captured(1).trimmed() : QString();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.push_back(call);
        }
        Started = true;
        sent += bytes.size() / 2;
        TPrintJobResult result;
        if (WaitForCancel) {
            while (!cancel.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            result.Outcome = TPrintJobResult::Cancelled;
            return result;
        }
        result.Outcome = Answer;
        result.Error = Error;
        result.JobId = Answer == TPrintJobResult::Accepted ? 17 : 0;
        return result;
    }

    std::vector<TCall> Calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<TCall> m_calls;
};

class PrintJob : public TPrintTest {
protected:
    PrintJob()
    {
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
        SetPrintJobSubmitter(submitter);
        UseSmallestStepWorkSlices(true);
    }
    ~PrintJob() override
    {
        UseSmallestStepWorkSlices(false);
        SetPrintJobSubmitter(nullptr);
        qputenv("TMPDIR", m_oldTmp);
    }

    // The queue's printer made current (paper and orientation as given).
    TQueuePrinter &UseQueue(const QString &queue, QPageSize::PageSizeId paper = QPageSize::A4,
                            bool landscape = false)
    {
        auto printer = std::make_unique<TQueuePrinter>(queue);
        printer->setResolution(150);
        printer->setPageSize(QPageSize(paper));
        TQueuePrinter &held = *printer;
        UsePrinter(queue, std::move(printer));
        SetPrinterLandscape(landscape);
        return held;
    }

    // A printout of that many pages without the dialog, ended in slices or whole.
    static void PrintPages(int pages, bool inSteps, int copies = 1)
    {
        TPrintSwitches switches(true, false);
        CurrentPrinter().setCopyCount(copies);
        TOpenPrintout open;
        BeginPrintDocument(nullptr, TPrintKind::Wydruk, QStringLiteral("Wykaz faktur"));
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                NewPrintPage();
            QSize size;
            DrawTextBox(nullptr, PrintState().TextRect.Left, PrintState().TextRect.Top, PrintState().TextRect.Right,
                        QStringLiteral("Strona %1").arg(page), 0, nullptr, size);
        }
        if (inSteps)
            EndPrintDocumentInSteps();
        else
            EndPrintDocument();
    }

    // The printout's files left in the temporary folder.
    QStringList FilesLeft() const { return QDir(m_tmp.path()).entryList(QDir::Files | QDir::Hidden); }

    std::shared_ptr<TRecordingSubmitter> submitter = std::make_shared<TRecordingSubmitter>();

private:
    QTemporaryDir m_tmp;
    QByteArray m_oldTmp;
};

} // namespace

// What the dialogs left on the printer goes with the job, each once: a
// range of Qt's dialog only when the pages sent are not picked already,
// the options Qt's dialog keeps for CUPS after ours (theirs win).
TEST_F(PrintJob, TheJobCarriesWhatTheDialogsSetOnThePrinter)
{
    struct TCase {
        const char *Name;
        std::function<void(TQueuePrinter &)> Set;
        int Copies;
        bool PagesChosen;
        QStringList Expected;
    };
    const QStringList plain{"media=A4", "sides=one-sided", "print-color-mode=color"};
    const TCase cases[] = {
        {"plain", [](TQueuePrinter &) {}, 1, false, plain},
        {"copies uncollated, both sides, grey",
         [](TQueuePrinter &p) {
             p.setCollateCopies(false);
             p.setDuplex(QPrinter::DuplexAuto);
             p.setColorMode(QPrinter::GrayScale);
         },
         3, false,
         {"media=A4", "copies=3", "Collate=False", "sides=two-sided-long-edge", "print-color-mode=monochrome"}},
        {"landscape turns on the short edge",
         [](TQueuePrinter &p) {
             p.setPageOrientation(QPageLayout::Landscape);
             p.setDuplex(QPrinter::DuplexAuto);
         },
         1, false, {"media=A4", "sides=two-sided-short-edge", "print-color-mode=color"}},
        {"collated copies, short edge, reversed, Letter",
         [](TQueuePrinter &p) {
             p.setPageSize(QPageSize(QPageSize::Letter));
             p.setDuplex(QPrinter::DuplexShortSide);
             p.setPageOrder(QPrinter::LastPageFirst);
         },
         2, false,
         {"media=Letter", "copies=2", "Collate=True", "sides=two-sided-short-edge", "print-color-mode=color",
          "outputorder=reverse"}},
        {"the range of Qt's dialog",
         [](TQueuePrinter &p) {
             p.setPrintRange(QPrinter::PageRange);
             p.setFromTo(2, 4);
         },
         1, false, plain + QStringList{"page-ranges=2-4"}},
        {"the range of Qt's dialog, the pages picked already",
         [](TQueuePrinter &p) {
             p.setPrintRange(QPrinter::PageRange);
             p.setFromTo(2, 4);
         },
         1, true, plain},
        {"the options Qt's dialog keeps for CUPS",
         [](TQueuePrinter &p) {
             p.SetCupsOptions({"number-up", "2", "page-set", "odd", "page-ranges", "3-5", "job-priority", "80",
                               "Print-Color-Mode", "monochrome"});
         },
         1, false,
         {"media=A4", "sides=one-sided", "Print-Color-Mode=monochrome", "number-up=2", "page-set=odd",
          "page-ranges=3-5", "job-priority=80"}},
        {"the options Qt's dialog keeps for CUPS, the pages picked already",
         [](TQueuePrinter &p) { p.SetCupsOptions({"number-up", "2", "page-ranges", "3-5", "page-set", "odd"}); },
         1, true, plain + QStringList{"number-up=2", "page-set=odd"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TQueuePrinter printer(QStringLiteral("Biuro/dwustronnie"));
        c.Set(printer);
        const TPrintJob job = PrintJobOf(printer, QStringLiteral("Wykaz faktur"), c.Copies, c.PagesChosen);
        EXPECT_EQ(job.Queue, QStringLiteral("Biuro"));
        EXPECT_EQ(job.Title, QStringLiteral("Wykaz faktur"));
        EXPECT_EQ(OptionTexts(job), c.Expected);
    }
}

// The pages go into a file of the printer's paper and orientation, sent
// once whole (every page, the file ended) and once only, with the copies
// for CUPS to make; the file goes afterwards. Whole or in slices (the file
// then written on a thread of its own) alike, the same file.
TEST_F(PrintJob, APrintoutGoesToTheQueueAsOneWholeFileAfterItsLastPage)
{
    // What differs from one writing to the next: the time, the identity.
    const auto withoutStamps = [](const QByteArray &pdf) {
        QString text = QString::fromLatin1(pdf);
        text.replace(QRegularExpression(QStringLiteral("D:\\d{14}[^)]*")), QStringLiteral("D:"));
        text.replace(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT[0-9:.+Z-]+")), QStringLiteral("T"));
        text.replace(QRegularExpression(QStringLiteral("uuid:[0-9a-fA-F-]+")), QStringLiteral("uuid:"));
        text.replace(QRegularExpression(QStringLiteral("/ID \\[<[0-9a-fA-F]*> ?<[0-9a-fA-F]*>\\]")), QStringLiteral("/ID"));
        return text.toLatin1();
    };
    std::vector<QByteArray> files;
    for (const bool inSteps : {true, false}) {
        SCOPED_TRACE(inSteps ? "in slices" : "whole");
        UseQueue(QStringLiteral("Biuro"), QPageSize::A5, true);
        const int before = EndedPrintoutCount();
        PrintPages(7, inSteps, 2);
        const std::vector<TRecordingSubmitter::TCall> calls = submitter->Calls();
        ASSERT_EQ(calls.size(), 1u);
        const TRecordingSubmitter::TCall &call = calls.front();
        EXPECT_TRUE(call.Whole);
        EXPECT_EQ(call.Pages, 7);
        if (!call.PageSize.isEmpty()) {
            EXPECT_TRUE(call.PageSize.startsWith(QStringLiteral("595 x 420"))) << call.PageSize.toStdString();
        }
        EXPECT_EQ(call.Job.Queue, QStringLiteral("Biuro"));
        EXPECT_EQ(call.Job.Title, QStringLiteral("Wykaz faktur"));
        EXPECT_EQ(OptionTexts(call.Job), (QStringList{"media=A5", "copies=2", "Collate=True", "sides=one-sided",
                                                      "print-color-mode=color"}));
        EXPECT_FALSE(QFile::exists(call.File));
        EXPECT_EQ(FilesLeft(), QStringList());
        EXPECT_TRUE(PrintState().Printed);
        EXPECT_EQ(EndedPrintoutCount(), before + 1);
        files.push_back(withoutStamps(call.Bytes));
        ResetPrinters();
        SetPrintJobSubmitter(nullptr);
        SetPrintJobSubmitter(submitter = std::make_shared<TRecordingSubmitter>());
    }
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], files[1]);
}

// Esc while the pages are written sends nothing; Esc while the file is sent
// drops the job before the queue takes it. Neither leaves a file, neither
// counts as printed.
TEST_F(PrintJob, EscBeforeTheQueueTookTheJobSendsNothingAndLeavesNoFile)
{
    UseQueue(QStringLiteral("Biuro"));
    QWidget window;
    const int before = EndedPrintoutCount();
    QApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_THROW(PrintPages(30, true), EVqxIntBreak);
    EXPECT_TRUE(submitter->Calls().empty());
    EXPECT_EQ(FilesLeft(), QStringList());
    EXPECT_EQ(EndedPrintoutCount(), before);

    submitter->WaitForCancel = true;
    TScriptedUiHooks hooks;
    QTimer esc;
    QObject::connect(&esc, &QTimer::timeout, &window, [&] {
        if (!submitter->Started)
            return;
        esc.stop();
        QApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    esc.start(1);
    EXPECT_THROW(PrintPages(3, true), EVqxIntBreak);
    ASSERT_EQ(submitter->Calls().size(), 1u);
    EXPECT_TRUE(submitter->Calls().front().Whole);
    // the strip said it sent
    EXPECT_TRUE(hooks.ProgressTexts.contains(QStringLiteral(u"Wysyłam wydruk do drukarki Biuro (Esc przerywa)")))
        << hooks.ProgressTexts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(FilesLeft(), QStringList());
    EXPECT_FALSE(PrintState().Printed);
    EXPECT_EQ(EndedPrintoutCount(), before);
}

// A job the queue refuses is told in Polish with the print system's words,
// and the printout is not printed; the file goes. Without a submitter the
// printer is refused as clearly.
TEST_F(PrintJob, AJobTheQueueRefusesIsToldAndNotCountedAsPrinted)
{
    submitter->Answer = TPrintJobResult::Failed;
    submitter->Error = QStringLiteral("The printer or class does not exist.");
    for (const bool inSteps : {true, false}) {
        SCOPED_TRACE(inSteps ? "in slices" : "whole");
        UseQueue(QStringLiteral("Biuro"));
        const int before = EndedPrintoutCount();
        EXPECT_EQ(ErrorTextOf([inSteps] { PrintPages(2, inSteps); }),
                  QStringLiteral(u"Nie udało się wysłać wydruku do drukarki Biuro.\r\n"
                                 u"Odpowiedź systemu drukowania: The printer or class does not exist.\r\n"
                                 u"Nic nie zostało wydrukowane."));
        EXPECT_FALSE(PrintState().Printed);
        EXPECT_EQ(EndedPrintoutCount(), before);
        EXPECT_EQ(FilesLeft(), QStringList());
    }
    SetPrintJobSubmitter(nullptr);
    EXPECT_EQ(ErrorTextOf([] { PrintPages(1, true); }),
              QStringLiteral(u"Drukowanie na drukarce systemowej nie jest dostępne w tym programie."));
    EXPECT_EQ(FilesLeft(), QStringList());
}

// Qt's dialog behind "Opcje drukarki..." shows our copies and its choice
// comes back to ours, so that the printout makes the copies chosen there.
TEST_F(PrintJob, TheCopiesChosenInQtsDialogArePrinted)
{
    const QString pdf = tmp.Root() + QStringLiteral("kopie.pdf");
    int shownByQt = 0;
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [&](TVqxForm &form) {
        FindControl<QSpinBox>(form, QStringLiteral("ceKopie"))->setValue(2);
        QTimer qtDialog;
        QObject::connect(&qtDialog, &QTimer::timeout, &form, [&] {
            auto *pd = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!pd)
                return;
            qtDialog.stop();
            auto *copies = pd->findChild<QSpinBox *>(QStringLiteral("copies"));
            if (copies) {
                shownByQt = copies->value();
                copies->setValue(3);
            }
            pd->accept();
        });
        qtDialog.start(1);
        PressButton(form, QStringLiteral("bOpcjeDrukarki"));
        EXPECT_EQ(FindControl<QSpinBox>(form, QStringLiteral("ceKopie"))->value(), 3);
        PressButton(form, QStringLiteral("bWydrukuj"));
    });
    seam.ExpectSaveFile(pdf);
    PrintMarkup(nullptr, QStringLiteral("Kopie"), QStringLiteral("Jedna strona"));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(shownByQt, 2);
    // "Plik PDF" makes the copies itself, collated
    EXPECT_EQ(PdfPageCount(pdf), 3);
}

} // namespace PrintJobTestFile
