#include "documents/InvoiceBatch.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/RelativeDates.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/CommitGroup.h"
#include "data/ListFileInSteps.h"
#include "data/ListJournal.h"
#include "data/Services.h"
#include "app/AppServices.h"
#include "documents/DocumentsParts.h"
#include "documents/CrmExport.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/WezwaniePrint.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "app/PrintEngine.h"
#include "app/PrinterDialog.h"
#include "app/CommandRegistry.h"
#include "ui/ListDialogs.h"
#include "ui/ProgressStrip.h"
#include "ui/StepWork.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The progress strip of a batch, cleared on every way out.
struct TProgressCleared {
    TProgressCleared() = default;
    TProgressCleared(const TProgressCleared &) = delete;
    TProgressCleared &operator=(const TProgressCleared &) = delete;
    ~TProgressCleared() { ClearProgress(); }
};

struct TQuickActionDef {
    const char16_t *Name;
    bool Printer; // the printer dialog once before the documents
};

const TQuickActionDef QuickActions[qaCount] = {
    {u"Faktury", true},
    {u"Oryginały faktur", true},
    {u"Kopie faktur", true},
    {u"Duplikaty faktur", true},
    {u"Strony adresowe", true},
    {u"Przelewy", true},
    {u"Wezwania do zapłaty", true},
    {u"Wezwania niemailowe", true},
    {u"Wezwania mailowe", false},
    {u"Potwierdzenia mailem", false},
    {u"Potwierdzenia wysyłki", false},
    {u"Potwierdzenia zapłaty", false},
};

// The service the action's documents go through; raised before the first
// document when it is not there yet, rather than once per document.
void RequireQuickActionService(int action)
{
    const auto require = [](const auto &service) {
        if (!service.IsRegistered())
            RaiseServiceUnavailable(service.Description());
    };
    TDocumentsServices &s = DocumentsServices();
    switch (action) {
    case qaFaktury:
    case qaOryginaly:
    case qaKopie:
    case qaDuplikaty:
        require(s.PrintFakturaFormAuto);
        break;
    case qaStronyAdresowe:
        require(s.PrintAddressPage);
        break;
    case qaPrzelewy:
        require(s.NewPrzelew);
        require(s.PrintStandardForm);
        break;
    case qaWezwania:
    case qaWezwaniaNiemailowe:
    case qaWezwaniaMailowe:
        require(s.InvoiceLetter);
        break;
    default:
        require(AppServices().SendMailMapi);
        break;
    }
}

bool IsReminderAction(int action)
{
    return action == qaWezwania || action == qaWezwaniaNiemailowe || action == qaWezwaniaMailowe;
}

// Whether the reminder action makes a letter for the document: any invoice
// for the printed reminders, only one whose buyer has no valid address for
// "Wezwania niemailowe", only one with it for the mailed ones.
bool ReminderGoesTo(int action, const TCustomFaktura &d)
{
    if (!IsReminderAction(action) || !dynamic_cast<const TFaktura *>(&d))
        return false;
    const bool mail = IsValidEmail(d.DaneKontrahenta->Email);
    return action == qaWezwania || (action == qaWezwaniaMailowe) == mail;
}

// The reminders of documents whose due date has not passed are asked about
// once for the batch: "Tak" makes them all without asking each, "Nie" (the
// default) leaves them out of the batch.
void AskAboutRemindersNotYetDue(int action, QList<TCustomFaktura *> &chosen,
                                std::optional<TReminderNotDueAnswered> &answered)
{
    if (!IsReminderAction(action))
        return;
    QStringList listed;
    for (const TCustomFaktura *d : std::as_const(chosen))
        if (ReminderGoesTo(action, *d) && !DueDatePassed(d->DueDate()))
            listed.append(d->GetCaptionWithDue());
    if (listed.isEmpty())
        return;
    if (AskDefaultNo(QStringLiteral(u"Termin płatności jeszcze nie minął dla tych dokumentów. Czy mimo to wysłać "
                                    u"do nich wezwania?") +
                     kCrLfText + listed.join(kCrLfText) + kCrLfText +
                     QStringLiteral(u"Nie: wezwania do tych dokumentów zostaną pominięte."))) {
        answered.emplace();
        return;
    }
    chosen.removeIf([action](const TCustomFaktura *d) {
        return ReminderGoesTo(action, *d) && !DueDatePassed(d->DueDate());
    });
}

// The action on one document: whether an operation was done.
bool RunQuickActionOn(int action, TCustomFaktura &d)
{
    switch (action) {
    case qaFaktury:
        return d.PrintDocument(0);
    case qaOryginaly:
        return d.PrintOriginalOnly();
    case qaKopie:
        return d.PrintCopyOnly();
    case qaDuplikaty:
        return d.PrintDuplicate();
    case qaStronyAdresowe:
        return DocumentsServices().PrintAddressPage(&d, 1, QString(), QString());
    case qaPrzelewy:
        RequireExchangeRate(d);
        return d.CreatePrzelew(d.GetCaptionWithDue(), d.IsCashPayment(), false, d.GetRemaining());
    default:
        break;
    }
    // The letters and mails are the invoices' own.
    auto *f = dynamic_cast<TFaktura *>(&d);
    if (!f)
        return false;
    const bool mail = IsValidEmail(f->DaneKontrahenta->Email);
    switch (action) {
    case qaWezwania:
    case qaWezwaniaNiemailowe:
    case qaWezwaniaMailowe:
        // Only a reminder printed or sent counts: a cancelled box or a No is
        // no operation.
        return ReminderGoesTo(action, d) &&
               DocumentsServices().InvoiceLetter(f, action == qaWezwaniaMailowe ? PaymentReminderMail
                                                                                 : PaymentReminderPrint);
    case qaPotwierdzeniaMailem:
        return mail && f->MailIssueConfirmation();
    case qaPotwierdzeniaWysylki:
        return f->DispatchDate() != 0 && f->MailShippingConfirmation();
    case qaPotwierdzeniaZaplaty:
        // Nothing paid yet: no confirmation.
        if (f->GetGrossTotal() <= f->GetRemaining() && !f->Paid())
            return false;
        return f->MailPaymentConfirmation();
    default:
        return false;
    }
}

// The documents the command concerns: all given, or those ticked in the
// multi-select dialog (all ticked at first; Cancel ends silently). None is
// the error.
QList<TCustomFaktura *> ChosenDocuments(const QList<tVqxObject *> &documents, bool choose, const QString &caption,
                                        const QString &prompt)
{
    TStringsWithObjects items;
    items.reserve(documents.size());
    for (tVqxObject *object : documents)
        if (auto *d = dynamic_cast<TCustomFaktura *>(object))
            items.append({d->Number(), d});
    if (choose && !items.isEmpty()) {
        TStringsWithObjects selection;
        if (!MultiSelectDialog(&items, &selection, caption, prompt, true))
            RaiseUserAbort();
        items = std::move(selection);
    }
    if (items.isEmpty())
        RaiseError(QStringLiteral(u"Nie wybrano żadnych faktur!"));
    QList<TCustomFaktura *> chosen;
    chosen.reserve(items.size());
    for (const TStringWithObject &item : items)
        chosen.append(static_cast<TCustomFaktura *>(item.Object));
    return chosen;
}

QString QuickActionReport(qsizetype documents, int operations, TDateTime elapsed)
{
    QString text = QStringLiteral(u"Zakończyłem Szybką Akcję™.") + kCrLfText;
    if (operations == 0)
        return text + QStringLiteral(u"Nie wykonałem żadnych czynności.") + kCrLfText +
               QStringLiteral(u"Ilość przetworzonych faktur: ") + QString::number(documents) + kCrLfText +
               QStringLiteral(u"Sprawdź komunikaty w logu programu.");
    const double seconds = elapsed * 86400.0 / operations;
    // Two decimals as a rule; an average under half a hundredth is given to
    // the ten-thousandth, so that the line never lacks its number.
    const double hundredths = std::round(seconds * 100) / 100;
    const Money average = Money::FromValue(hundredths != 0 ? hundredths : seconds);
    return text + QStringLiteral(u"Ilość faktur: ") + QString::number(documents) + kCrLfText +
           QStringLiteral(u"Ilość wykonanych operacji: ") + QString::number(operations) + kCrLfText +
           QStringLiteral("Czas trwania: ") + DurationText(elapsed) + kCrLfText + QStringLiteral(u"Średni czas: ") +
           (average == Money() ? QStringLiteral("0") : CurrToStrShort(average)) + QStringLiteral(u" sek/fakturę");
}

QString MoveReport(qsizetype moved)
{
    if (moved == 0)
        return QStringLiteral(u"Nie przeniosłem żadnych faktur.");
    return QStringLiteral(u"Operacja wykonana pomyślnie, przeniosłem do archiwum %1 faktur.").arg(moved) + kCrLfText +
           QStringLiteral(u"W archiwum masz teraz %1 faktur, a na liście faktur zostało %2 pozycji.")
               .arg(InvoiceArchiveList()->Count())
               .arg(InvoicesList()->Count());
}

const QString MoveSentences = QStringLiteral(u"Operacja pozwoli zaoszczędzić miejsce i przyspieszy pracę programu. "
                                             u"Archiwalnych faktur nie można edytować, ale będziesz mógł wydrukować "
                                             u"duplikaty i zobaczyć podsumowania miesięczne.");

// The backup before a move; cancelling its file dialog ends the command.
void BackupBeforeMove(bool dictionaries)
{
    ShellCommands().MakeBackup(true, true, false, dictionaries, true);
}

} // namespace

QString QuickActionName(int action)
{
    if (action < 0 || action >= qaCount)
        RaiseInternalError(QStringLiteral("3043"), QStringLiteral(u"Nieznana akcja Szybkiej Akcji."));
    return QStringLiteral("Vizive Vevev - ") + QString::fromUtf16(QuickActions[action].Name);
}

int RunQuickAction(int action, const QList<tVqxObject *> &documents, bool chooseDocuments)
{
    const QString name = QuickActionName(action);
    RequireQuickActionService(action);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy wykonać następującą akcję?") + kCrLfText + name + kCrLfText +
                                 QStringLiteral(u"- faktury do przerobienia: ") + QString::number(documents.size())))
        return 0;
    QList<TCustomFaktura *> chosen =
        ChosenDocuments(documents, chooseDocuments, name, QStringLiteral(u"Wybierz, których faktur ma dotyczyć"));
    std::optional<TReminderNotDueAnswered> notDueAnswered;
    AskAboutRemindersNotYetDue(action, chosen, notDueAnswered);
    const TDateTime start = Now();
    if (QuickActions[action].Printer && !ShowPrinterDialog(name))
        return 0;
    int operations = 0;
    {
        // Each document prints where the one dialog said, without asking again.
        const TPrintSwitches switches(QuickActions[action].Printer, false);
        const TProgressCleared progress;
        const qsizetype count = chosen.size();
        qsizetype i = 0;
        bool cancelled = false;
        // A slice of documents at a time while the window answers; Esc (or
        // a preview closed) ends the batch after the document under way.
        RunInSteps([&](qint64 budgetNs, TStepProgress &done) {
            QElapsedTimer timer;
            timer.start();
            while (i < count && !cancelled) {
                TCustomFaktura *d = chosen[i++];
                try {
                    if (RunQuickActionOn(action, *d))
                        ++operations;
                } catch (const EVqxIntBreak &) {
                    // The user cancelled (a preview closed): the batch ends here.
                    cancelled = true;
                } catch (const std::exception &e) {
                    const auto *ours = dynamic_cast<const Exception *>(&e);
                    LogError(d->GetTitle() + QLatin1Char('\t') +
                             (ours ? ours->Message() : QString::fromUtf8(e.what())));
                }
                if (timer.nsecsElapsed() >= budgetNs)
                    break;
            }
            done = {i, count, i < count ? chosen[i]->GetTitle() : QString()};
            return i >= count || cancelled;
        });
    }
    UiHooks().MessageDialog(QuickActionReport(chosen.size(), operations, Now() - start));
    return operations;
}

void ShowAddressLabels(const QList<tVqxObject *> &documents, bool chooseDocuments)
{
    auto &labels = AppServices().ShowAddressLabelsFor;
    if (!labels.IsRegistered())
        RaiseServiceUnavailable(labels.Description());
    const QList<TCustomFaktura *> chosen = ChosenDocuments(documents, chooseDocuments, QStringLiteral("Vizive Vevev"),
                                                           QStringLiteral("Wybierz nalepki adresowe"));
    // Copies of the parties, a slice at a time: the documents stay as they are.
    QList<TDane> parties;
    parties.reserve(chosen.size());
    const tVqxList *list = InvoicesList();
    const quint64 stamp = list ? list->EntriesStamp() : 0;
    ForEachInSteps(
        chosen.size(), QStringLiteral(u"Przygotowuję nalepki adresowe"),
        [&](qsizetype i) { parties.append(chosen[i]->DaneKontrahenta); },
        [&] { return !list || list->EntriesStamp() == stamp; });
    labels(parties);
}

namespace {

// A stable sort a slice at a time: runs of the items sorted, then merged
// two by two, pass by pass, each merge a part at a time too (equal items
// keep their order, as in std::stable_sort), so that 100,000 of them never
// keep the window waiting.
template <class T, class Less>
void StableSortInSteps(std::vector<T> &items, Less less, const QString &text)
{
    constexpr qsizetype kRun = 2048;
    const qsizetype n = qsizetype(items.size());
    std::vector<T> merged(items.size());
    qsizetype passes = 1;
    for (qsizetype w = kRun; w < n; w *= 2)
        ++passes;
    qsizetype width = 0, at = 0, pass = 0; // width 0: the runs are being sorted
    // The pair of runs being merged: its bounds and where each stands.
    qsizetype mid = 0, end = 0, left = 0, right = 0, out = 0;
    bool merging = false;
    const auto it = [](std::vector<T> &v, qsizetype i) { return v.begin() + i; };
    RunInStepsOrAbort([&](qint64 budgetNs, TStepProgress &progress) {
        QElapsedTimer timer;
        timer.start();
        do {
            if (width == 0) {
                const qsizetype end = std::min(at + kRun, n);
                std::stable_sort(it(items, at), it(items, end), less);
                at = end;
                if (at >= n) {
                    width = kRun;
                    at = 0;
                    ++pass;
                }
            } else {
                // A pair of runs merged a part at a time (a pass's last pair
                // is the whole list): from the left run while the right
                // one's item is not less, as std::merge keeps equal items.
                if (!merging) {
                    mid = std::min(at + width, n);
                    end = std::min(at + 2 * width, n);
                    left = at;
                    right = mid;
                    out = at;
                    merging = true;
                }
                for (int part = 0; part < 512 && out < end; ++part, ++out)
                    merged[size_t(out)] = std::move(
                        right >= end || (left < mid && !less(items[size_t(right)], items[size_t(left)]))
                            ? items[size_t(left++)]
                            : items[size_t(right++)]);
                if (out >= end) {
                    merging = false;
                    at = end;
                    if (at >= n) {
                        items.swap(merged);
                        width *= 2;
                        at = 0;
                        ++pass;
                    }
                }
            }
        } while (width < n && timer.nsecsElapsed() < budgetNs);
        progress = {pass, passes, text};
        return width >= n;
    });
}

// The invoices list's new order (for each place, the position its entry
// has now): the keys made a slice at a time, the list itself left as it
// is, so that a stop leaves it in its order.
std::vector<qsizetype> InvoicesSorted(bool byNumber)
{
    ShowProgress(1, 5, QStringLiteral(u"Przygotowuję listę faktur"));
    tVqxList *list = InvoicesList();
    const qsizetype count = list->Count();
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(size_t(count));
    const quint64 stamp = list->EntriesStamp();
    ForEachInSteps(
        count, QStringLiteral(u"Przygotowuję listę faktur"),
        [&](qsizetype i) {
            QString key;
            if (auto *d = dynamic_cast<TCustomFaktura *>(list->RawItem(i))) {
                const TDateTime date = d->IssueDate();
                // Fixed widths, so that the text order is the order of the numbers.
                key = byNumber ? QString::number(YearMonthKey(date)) + DocNumberSortKey(d->Number())
                               : QStringLiteral("%1").arg(qint64(std::floor(date)), 7, 10, QLatin1Char('0'));
            }
            keys.emplace_back(std::move(key), i);
        },
        [&] { return list->EntriesStamp() == stamp && list->RawCount() == count; });
    ShowProgress(2, 5, QStringLiteral(u"Sortuję faktury"));
    StableSortInSteps(
        keys,
        [](const auto &a, const auto &b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; },
        QStringLiteral(u"Sortuję faktury"));
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const auto &entry : keys)
        order.push_back(entry.second);
    return order;
}

// Joined on every way out.
struct TJoinedThreads {
    std::vector<std::thread> Threads;
    TJoinedThreads() = default;
    TJoinedThreads(const TJoinedThreads &) = delete;
    TJoinedThreads &operator=(const TJoinedThreads &) = delete;
    ~TJoinedThreads() { Join(); }
    void Join()
    {
        for (std::thread &t : Threads)
            if (t.joinable())
                t.join();
    }
};

// The new files written a part at a time while the window answers (Esc:
// the silent abort, nothing put in place), then flushed to the disk on a
// thread of their own while it answers still. With commit, it is then
// prepared here and made on a thread of its own too (its waits for the disk
// nobody's): Esc before that still leaves nothing done; once the commit is
// being made it is waited for (the window answering) and the work goes on,
// so that nothing made is left half done. False (error set) when a write
// failed or the commit was not made.
bool WriteFilesInSteps(const std::vector<TListFileInSteps *> &files, const QString &text, QString &error,
                       TListFilesCommit *commit = nullptr)
{
    enum { kWriting, kFlushing, kFlushed, kCommitting, kDone, kFailed };
    std::atomic<int> state{kWriting};
    QString threadError;
    TJoinedThreads threads;
    qsizetype total = 0;
    for (const TListFileInSteps *file : files)
        total += file->Count();
    size_t at = 0;
    const auto done = [&] {
        qsizetype written = 0;
        for (const TListFileInSteps *file : files)
            written += file->Written();
        return written;
    };
    const auto step = [&](qint64 budgetNs, TStepProgress &progress) {
        // A commit being made is waited for: Esc no longer stops anything.
        progress = {done(), total, text, state.load() != kCommitting};
        switch (state.load()) {
        case kWriting: {
            bool whole = false;
            if (!files[at]->Step(budgetNs, whole, error)) {
                state = kFailed;
                return true;
            }
            if (whole && ++at == files.size()) {
                state = kFlushing;
                threads.Threads.emplace_back([&] {
                    bool ok = true;
                    for (TListFileInSteps *file : files)
                        ok = ok && file->Flush(threadError);
                    state = ok ? kFlushed : kFailed;
                });
            }
            progress = {done(), total, text};
            return false;
        }
        case kFlushed:
            if (!commit) {
                state = kDone;
                return true;
            }
            if (!commit->Prepare(error)) {
                state = kFailed;
                return true;
            }
            state = kCommitting;
            threads.Threads.emplace_back([&] { state = commit->Make(threadError) ? kDone : kFailed; });
            return false;
        case kFlushing:
        case kCommitting:
            // Nothing to do here but let the window answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return false;
        default:
            return true;
        }
    };
    bool whole = RunInSteps(step);
    // Stopped while the commit is made: waited for all the same.
    while (!whole && state.load() == kCommitting)
        whole = RunInSteps([&](qint64, TStepProgress &progress) {
            progress = {done(), total, text, false};
            if (state.load() == kCommitting) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return false;
            }
            return true;
        });
    threads.Join();
    if (state.load() == kDone)
        return true;
    if (state.load() == kFailed) {
        if (error.isEmpty())
            error = threadError;
        return false;
    }
    RaiseUserAbort();
    return false;
}

// Disk work that must not be left half done (a file put in place, a
// commit's renames), on a thread of its own while the window answers, the
// strip as given but without Esc (it has nothing to stop). The lists it works for are left
// alone meanwhile (the user's input is held off).
void OnThreadInSteps(const TStepProgress &shown, const std::function<void()> &work)
{
    std::atomic<bool> ended{false};
    TJoinedThreads thread;
    thread.Threads.emplace_back([&] {
        work();
        ended = true;
    });
    const auto step = [&](qint64, TStepProgress &progress) {
        progress = shown;
        progress.EscStops = false;
        if (ended.load())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return false;
    };
    RunInSteps(step);
    thread.Join();
}

// The invoices list's file in its new order written so (WriteFilesInSteps),
// then put in place on a thread of its own while the window answers, and
// only then the list reordered where its entries stand. False when it
// could not be written so: the list is then reordered all the same,
// changed, for the ordinary save as it is let go (or, changed meanwhile,
// left as it is, which is told).
bool SaveInvoicesInSteps(tVqxList &list, const std::vector<qsizetype> &order, quint64 stamp)
{
    TListFileInSteps file(list, order);
    QString error;
    const QString text = QStringLiteral(u"Zapisuję zmiany");
    bool put = file.Begin(error) && WriteFilesInSteps({&file}, text, error) && file.PreparePut(true);
    if (put) {
        OnThreadInSteps({0, 0, text}, [&file] { file.MakePut(); });
        put = file.FinishPut();
    }
    if (put)
        return true;
    if (!error.isEmpty())
        LogError(QStringLiteral(u"Nie zapisałem pliku po częściach (zapisuję go w całości): ") + list.FileName +
                 QLatin1Char('\t') + error);
    if (!file.Reordered()) {
        if (list.EntriesStamp() != stamp || !list.ReorderEntries(order))
            RaiseError(ListChangedText());
        list.MarkModified();
    }
    return false;
}

// The documents moved as one commit of both lists, as MoveFakturySaved
// moves them, but the two new files written ahead while the window answers
// (from the entries each list will hold) and the commit made on a thread
// of its own, so that the move in memory (the entries handed from the one
// list to the other where they stand) and the renames are all that is left
// for the end. Where they cannot be written or used so, the move goes as
// always. The documents come in the list's order (InvoicesPicked).
bool MoveInvoicesSavedInSteps(const QList<TCustomFaktura *> &moving, tVqxList *from, tVqxList *to)
{
    to->Count();
    from->Count();
    if (qsizetype(moving.size()) > to->MaxEntries() - to->RawCount())
        return MoveFakturySaved(moving, from, to); // which tells it
    // As the move in memory will leave them: the archive's entries, then
    // those moved in the invoices' order; the invoices without them.
    std::vector<TVqxPersistent *> toEntries, kept;
    std::vector<qsizetype> positions;
    toEntries.reserve(size_t(to->RawCount() + moving.size()));
    kept.reserve(size_t(from->RawCount()));
    positions.reserve(size_t(moving.size()));
    const quint64 toStamp = to->EntriesStamp(), fromStamp = from->EntriesStamp();
    const qsizetype toCount = to->RawCount(), fromCount = from->RawCount();
    const auto unchanged = [&] {
        return to->EntriesStamp() == toStamp && to->RawCount() == toCount && from->EntriesStamp() == fromStamp &&
               from->RawCount() == fromCount;
    };
    ForEachInSteps(
        toCount, QStringLiteral(u"Przygotowuję archiwum faktur"), [&](qsizetype i) { toEntries.push_back(to->RawItem(i)); },
        unchanged);
    // The documents moved are met in the same order as the walk meets them:
    // no set of 50,000 of them made at once (tens of milliseconds of the
    // window's time).
    qsizetype next = 0;
    ForEachInSteps(
        fromCount, QStringLiteral(u"Przygotowuję archiwum faktur"),
        [&](qsizetype i) {
            TVqxPersistent *item = from->RawItem(i);
            if (next < moving.size() && item == moving.at(next)) {
                toEntries.push_back(item);
                positions.push_back(i);
                ++next;
            } else {
                kept.push_back(item);
            }
        },
        unchanged);
    // Not in the list's order, or not all of the list: moved as always.
    if (next != moving.size())
        return MoveFakturySaved(moving, from, to);
    TListFileInSteps toFile(*to, std::move(toEntries)), fromFile(*from, std::move(kept));
    TListFilesCommit commit({&toFile, &fromFile});
    QString error;
    const bool written = toFile.Begin(error) && fromFile.Begin(error) &&
                         WriteFilesInSteps({&toFile, &fromFile}, QStringLiteral(u"Zapisuję archiwum i listę faktur"),
                                           error, &commit);
    if (!written || !commit.Made()) {
        if (!error.isEmpty())
            LogError(QStringLiteral(u"Nie zapisałem plików po częściach (zapisuję je w całości): ") + error);
        return MoveFakturySaved(moving, from, to);
    }
    // Made and on the disk: the entries go where the files have them, then
    // the renames. A list changed meanwhile (which the held input does not
    // let happen) is read again instead: the reading finishes the commit.
    if (!unchanged() || !from->MoveEntriesTo(*to, positions)) {
        LogError(QStringLiteral(u"Lista faktur zmieniła się w trakcie przenoszenia; wczytuję ją ponownie."));
        from->Unload();
        to->Unload();
        return true;
    }
    from->MarkModified();
    to->MarkModified();
    // The renames on a thread of their own while the window answers.
    if (commit.BeginFinish()) {
        OnThreadInSteps({0, 0, QStringLiteral(u"Zapisuję archiwum i listę faktur")}, [&commit] { commit.MakeFinish(); });
        commit.EndFinish();
    }
    return true;
}

} // namespace

qsizetype MoveInvoicesToArchive(const std::function<bool(const TCustomFaktura &)> &which)
{
    tVqxList *from = InvoicesList(), *to = InvoiceArchiveList();
    // Unlocked on every path; the move saves what it changed (a move that
    // failed leaves both as they were).
    struct TListsReleased {
        tVqxList *From, *To;
        ~TListsReleased()
        {
            for (tVqxList *list : {To, From})
                try {
                    list->Unlock();
                } catch (...) {
                }
        }
    } released{from, to};
    to->Relock();
    from->Relock();
    const QList<TCustomFaktura *> moving = InvoicesPicked(which);
    if (moving.isEmpty())
        return 0;
    if (!MoveInvoicesSavedInSteps(moving, from, to))
        RaiseError(QStringLiteral(u"Nie udało się zapisać archiwum faktur; faktury zostały na liście."));
    return moving.size();
}

QList<TCustomFaktura *> InvoicesPicked(const std::function<bool(const TCustomFaktura &)> &which)
{
    tVqxList *list = InvoicesList();
    QList<TCustomFaktura *> picked;
    const qsizetype count = list->Count();
    const quint64 stamp = list->EntriesStamp();
    ForEachInSteps(
        count, QStringLiteral(u"Wybieram faktury"),
        [&](qsizetype i) {
            if (auto *d = dynamic_cast<TCustomFaktura *>(list->RawItem(i)))
                if (which(*d))
                    picked.append(d);
        },
        [&] { return list->EntriesStamp() == stamp && list->RawCount() == count; });
    return picked;
}

void MoveEarlierYearsToArchive()
{
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy przenieść faktury z zeszłych lat do archium?") + kCrLfText +
                                 MoveSentences + kCrLfText + QStringLiteral(u"Czy kontynuować?")))
        return;
    BackupBeforeMove(false);
    const int year = YearOf(Today());
    const qsizetype moved = MoveInvoicesToArchive([year](const TCustomFaktura &d) { return YearOf(d.IssueDate()) < year; });
    UiHooks().MessageDialog(QStringLiteral("%") + MoveReport(moved));
}

void MoveOlderInvoicesToArchive()
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Today(), year, month, day);
    month -= 2;
    if (month < 1) {
        month += 12;
        --year;
    }
    TInputBoxRequest request;
    request.Caption = QStringLiteral(u"Jakie faktury przenieść?");
    request.BoolCaption[0] = QStringLiteral(u"Tylko rozliczone i zapłacone");
    request.DateCaption = QStringLiteral(u"Faktury starsze niż");
    request.Date = LastDayOfMonth(EncodeDate(year, month, 1));
    const TInputBoxResult answer = UiHooks().InputBox(request);
    if (!answer.OK)
        return;
    const TDateTime limit = answer.Date;
    const bool paidOnly = answer.Bool[0];
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy przenieść do archiwum faktury wystawione do ") +
                                 FormatDateShort(limit) + QStringLiteral(u" włącznie (") + RelativeDateText(limit) +
                                 QStringLiteral(")?") + kCrLfText + MoveSentences + kCrLfText +
                                 QStringLiteral(u"Czy kontynuować?")))
        return;
    BackupBeforeMove(true);
    const qsizetype moved = MoveInvoicesToArchive([limit, paidOnly](const TCustomFaktura &d) {
        if (std::floor(d.IssueDate()) > std::floor(limit))
            return false;
        return !paidOnly || (d.Paid() && d.MarkedPaid());
    });
    UiHooks().MessageDialog(QStringLiteral("%") + MoveReport(moved));
}

void SortInvoicesInMemory(bool byNumber)
{
    tVqxList *list = InvoicesList();
    const std::vector<qsizetype> order = InvoicesSorted(byNumber);
    ShowProgress(3, 5, QStringLiteral(u"Przygotowuję posortowaną listę faktur"));
    list->ReorderEntries(order);
}

void SortInvoicesList(bool byNumber)
{
    const TProgressCleared progress;
    ShowProgress(0, 5, QStringLiteral(u"Przygotowuję operację sortowania"));
    tVqxList &list = *InvoicesList();
    // Held for the command and let go at its end; a list the steps could
    // not write is saved then, whole, as always.
    const TListHeld held(&list);
    const quint64 stamp = list.EntriesStamp();
    const qsizetype count = list.Count();
    const std::vector<qsizetype> order = InvoicesSorted(byNumber);
    if (list.EntriesStamp() != stamp || list.RawCount() != count)
        RaiseError(ListChangedText());
    ShowProgress(4, 5, QStringLiteral(u"Zapisuję zmiany"));
    SaveInvoicesInSteps(list, order, stamp);
}
