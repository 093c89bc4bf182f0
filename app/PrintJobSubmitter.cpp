#include "app/PrintJobSubmitter.h"

#include "core/ErrorRoutines.h"
#include "ui/StepWork.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QVariant>

#include <cups/cups.h>

#include <chrono>
#include <future>

namespace {

// Where Qt's CUPS engine keeps the options its print dialog sets for CUPS
// (pages per sheet, odd or even pages, the job's hold, priority and banner
// pages, the printer's own options): a QStringList of names and values.
constexpr auto CupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

std::shared_ptr<TPrintJobSubmitter> &Registered()
{
    static std::shared_ptr<TPrintJobSubmitter> submitter;
    return submitter;
}

void SetOption(TPrintJob &job, const QString &name, const QString &value)
{
    // CUPS takes option names in any case, the last one given counting.
    for (auto &[have, was] : job.Options)
        if (have.compare(name, Qt::CaseInsensitive) == 0) {
            have = name;
            was = value;
            return;
        }
    job.Options.emplace_back(name, value);
}

// libcups: a connection of its own to the scheduler, the job made, the file
// streamed into it as its one document. A job whose document is not
// finished never prints, so a stop before the end drops it whole.
class TCupsJobSubmitter : public TPrintJobSubmitter {
public:
    TPrintJobResult Submit(const TPrintJob &job, const QString &pdfFile, const std::atomic<bool> &cancel,
                           std::atomic<qint64> &sent) override
    {
        TPrintJobResult result;
        QFile file(pdfFile);
        if (!file.open(QIODevice::ReadOnly)) {
            result.Error = file.errorString();
            return result;
        }
        // No password is ever asked on the console of a windowed program:
        // a queue that wants one refuses the job, which is told.
        cupsSetPasswordCB2([](const char *, http_t *, const char *, const char *, void *) -> const char * {
            return nullptr;
        }, nullptr);
        const QByteArray queue = job.Queue.toUtf8();
        const QByteArray title = job.Title.toUtf8();
        cups_option_t *options = nullptr;
        int count = 0;
        for (const auto &[name, value] : job.Options)
            count = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), count, &options);
        struct TOptions {
            int &Count;
            cups_option_t *&Options;
            ~TOptions() { cupsFreeOptions(Count, Options); }
        } freeOptions{count, options};

        http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
        if (!http) {
            result.Error = LastError(QStringLiteral("no connection to the CUPS scheduler"));
            return result;
        }
        const auto fail = [&](int jobId) {
            result.Error = LastError(QStringLiteral("the job was refused"));
            httpClose(http);
            if (jobId > 0)
                cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), jobId, 0);
            result.Outcome = TPrintJobResult::Failed;
            return result;
        };
        const int jobId = cupsCreateJob(http, queue.constData(), title.constData(), count, options);
        if (jobId <= 0)
            return fail(0);
        result.JobId = jobId;
        if (cupsStartDocument(http, queue.constData(), jobId, title.constData(), CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE)
            return fail(jobId);
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            if (cancel.load()) {
                // The request never finished: the scheduler drops the
                // document, and the job is cancelled besides.
                httpClose(http);
                cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), jobId, 0);
                result.Outcome = TPrintJobResult::Cancelled;
                return result;
            }
            const qint64 read = file.read(buffer.data(), qint64(buffer.size()));
            if (read < 0) {
                httpClose(http);
                cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), jobId, 0);
                result.Error = file.errorString();
                return result;
            }
            if (read == 0)
                break;
            if (cupsWriteRequestData(http, buffer.data(), size_t(read)) != HTTP_STATUS_CONTINUE)
                return fail(jobId);
            sent += read;
        }
        if (cupsFinishDocument(http, queue.constData()) > IPP_STATUS_OK_CONFLICTING)
            return fail(jobId);
        httpClose(http);
        result.Outcome = TPrintJobResult::Accepted;
        return result;
    }

private:
    static QString LastError(const QString &otherwise)
    {
        const QString error = QString::fromUtf8(cupsLastErrorString()).trimmed();
        return error.isEmpty() ? otherwise : error;
    }
};

} // namespace

void SetPrintJobSubmitter(std::shared_ptr<TPrintJobSubmitter> submitter) { Registered() = std::move(submitter); }

std::shared_ptr<TPrintJobSubmitter> PrintJobSubmitter()
{
    if (!Registered())
        RaiseError(QStringLiteral(u"Drukowanie na drukarce systemowej nie jest dostępne w tym programie."));
    return Registered();
}

void RegisterCupsJobSubmitter() { SetPrintJobSubmitter(std::make_shared<TCupsJobSubmitter>()); }

TPrintJob PrintJobOf(const QPrinter &printer, const QString &title, int copies, bool pagesChosen)
{
    TPrintJob job;
    job.Queue = printer.printerName().section(QLatin1Char('/'), 0, 0);
    job.Title = title;
    const QPageLayout layout = printer.pageLayout();
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    SetOption(job, QStringLiteral("media"), layout.pageSize().key());
    if (copies > 1) {
        SetOption(job, QStringLiteral("copies"), QString::number(copies));
        SetOption(job, QStringLiteral("Collate"),
                  printer.collateCopies() ? QStringLiteral("True") : QStringLiteral("False"));
    }
    const QString longEdge = QStringLiteral("two-sided-long-edge"), shortEdge = QStringLiteral("two-sided-short-edge");
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        SetOption(job, QStringLiteral("sides"), QStringLiteral("one-sided"));
        break;
    case QPrinter::DuplexAuto:
        // turned on the sheet's long side as it is read
        SetOption(job, QStringLiteral("sides"), landscape ? shortEdge : longEdge);
        break;
    case QPrinter::DuplexLongSide:
        SetOption(job, QStringLiteral("sides"), longEdge);
        break;
    case QPrinter::DuplexShortSide:
        SetOption(job, QStringLiteral("sides"), shortEdge);
        break;
    }
    // No "landscape": the file's pages are landscape themselves and CUPS
    // turns them onto the paper (Qt's engine sends it without a value,
    // which CUPS takes as "nolandscape").
    SetOption(job, QStringLiteral("print-color-mode"),
              printer.colorMode() == QPrinter::GrayScale ? QStringLiteral("monochrome") : QStringLiteral("color"));
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        SetOption(job, QStringLiteral("outputorder"), QStringLiteral("reverse"));
    // Pages picked by the range of Qt's dialog: printed by CUPS from the
    // whole file, unless the pages sent were already picked.
    if (!pagesChosen && printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty())
        SetOption(job, QStringLiteral("page-ranges"), printer.pageRanges().toString());
    const QStringList extra = printer.printEngine()->property(CupsOptionsProperty).toStringList();
    for (qsizetype i = 0; i + 1 < extra.size(); i += 2) {
        const QString &name = extra[i];
        if (pagesChosen && name.compare(QStringLiteral("page-ranges"), Qt::CaseInsensitive) == 0)
            continue;
        SetOption(job, name, extra[i + 1]);
    }
    return job;
}

QString PrintJobFailedText(const QString &queue, const QString &error)
{
    QString text = QStringLiteral(u"Nie udało się wysłać wydruku do drukarki %1.").arg(queue);
    if (!error.isEmpty())
        text += QStringLiteral(u"\r\nOdpowiedź systemu drukowania: ") + error;
    return text + QStringLiteral(u"\r\nNic nie zostało wydrukowane.");
}

void SubmitPrintJob(const TPrintJob &job, const QString &pdfFile, bool inSteps)
{
    const std::shared_ptr<TPrintJobSubmitter> submitter = PrintJobSubmitter();
    TPrintJobResult result;
    if (!inSteps) {
        const std::atomic<bool> never{false};
        std::atomic<qint64> sent{0};
        result = submitter->Submit(job, pdfFile, never, sent);
    } else {
        struct TShared {
            std::atomic<bool> Cancel{false};
            std::atomic<qint64> Sent{0};
        };
        const auto shared = std::make_shared<TShared>();
        const qint64 size = std::max<qint64>(1, QFileInfo(pdfFile).size());
        std::future<TPrintJobResult> sending = std::async(std::launch::async, [submitter, job, pdfFile, shared] {
            return submitter->Submit(job, pdfFile, shared->Cancel, shared->Sent);
        });
        // The sending is waited for whatever ends this routine.
        struct TWait {
            std::future<TPrintJobResult> &Sending;
            TShared &Shared;
            ~TWait()
            {
                if (Sending.valid()) {
                    Shared.Cancel = true;
                    Sending.wait();
                }
            }
        } wait{sending, *shared};
        const auto step = [&](qint64 budgetNs, TStepProgress &progress) {
            const bool stopping = shared->Cancel.load();
            progress = {std::min(shared->Sent.load(), size - 1), size,
                        stopping ? QStringLiteral(u"Przerywam wysyłanie wydruku")
                                 : QStringLiteral(u"Wysyłam wydruk do drukarki %1").arg(job.Queue),
                        !stopping};
            return sending.wait_for(std::chrono::nanoseconds(budgetNs)) == std::future_status::ready;
        };
        // Esc or a closed window: the job is dropped unless CUPS has it
        // already; either way the sending is waited for, the strip saying so.
        while (!RunInSteps(step))
            shared->Cancel = true;
        result = sending.get();
    }
    switch (result.Outcome) {
    case TPrintJobResult::Accepted:
        return;
    case TPrintJobResult::Cancelled:
        RaiseUserAbort();
    case TPrintJobResult::Failed:
        break;
    }
    RaiseError(PrintJobFailedText(job.Queue, result.Error));
}
