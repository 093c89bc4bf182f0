#pragma once
// A printout for a CUPS printer goes to it as one finished PDF file: the
// print engine writes the file (a slice at a time where the printout is
// long) and only then hands it to the printer's queue as one job, with the
// choices of the printer dialogs as the job's options. Qt's own CUPS engine
// sends its job inside QPainter::end() on the window's thread and cannot
// take a job back, so a long printout sent through it would either stand
// the window still or, stopped half-way, print half.
//
// The sending itself sits behind TPrintJobSubmitter: the real one talks to
// CUPS through libcups and is registered at start-up
// (RegisterCupsJobSubmitter); without one, a printout to a printer raises a
// clear error, never a printout shown as done.
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

class QPrinter;

struct TPrintJob {
    QString Queue; // the CUPS queue (of an instance "queue/instance", the queue)
    QString Title;
    // name and value, each name once (later choices replace earlier ones)
    std::vector<std::pair<QString, QString>> Options;
};

struct TPrintJobResult {
    enum TOutcome { Accepted, Cancelled, Failed };
    TOutcome Outcome = Failed;
    int JobId = 0;
    QString Error; // the print system's own words on a failure (often English)
};

class TPrintJobSubmitter {
public:
    virtual ~TPrintJobSubmitter() = default;
    // Sends the PDF file as one job. May run on a thread of its own and then
    // touches nothing of the program's. cancel is asked between the parts
    // of the file: true drops the job before CUPS takes it (Cancelled,
    // nothing printed); sent counts the bytes sent so far.
    virtual TPrintJobResult Submit(const TPrintJob &job, const QString &pdfFile, const std::atomic<bool> &cancel,
                                   std::atomic<qint64> &sent) = 0;
};

// Registers the submitter (nullptr: none).
void SetPrintJobSubmitter(std::shared_ptr<TPrintJobSubmitter> submitter);
// The registered submitter; raises a clear error when there is none.
std::shared_ptr<TPrintJobSubmitter> PrintJobSubmitter();
// Registers the one that sends to CUPS (start-up).
void RegisterCupsJobSubmitter();

// The job of a printout on that printer as its dialogs left it: the queue,
// the title, the paper, copies (and collating), both sides, the colour, the
// orientation, the order, the pages the dialog chose and the options Qt's
// dialog keeps for CUPS. pagesChosen: the pages sent are already the ones
// the user chose (the preview's range), so no range of the dialog applies.
TPrintJob PrintJobOf(const QPrinter &printer, const QString &title, int copies, bool pagesChosen);

// Sends the whole PDF file of a printout as the job and returns once CUPS
// has taken it. inSteps: on a thread of its own while the window answers,
// the progress strip saying it sends; Esc before CUPS took the job drops
// it (the silent abort, nothing printed). Otherwise at once. A job CUPS did
// not take raises PrintJobFailedText.
void SubmitPrintJob(const TPrintJob &job, const QString &pdfFile, bool inSteps);
// "Nie udało się wysłać wydruku do drukarki <queue>." with the print
// system's words after it.
QString PrintJobFailedText(const QString &queue, const QString &error);
