// OK of a new VAT invoice until the dialog has closed and the invoice is
// durable on disk: the invoices list of 10,000 and of 100,000 invoices (three
// lines each) read from its file, then one invoice of three lines typed into
// the dialog, OK pressed through the real modal run. The timed part runs
// from the press of OK to the return of ShowModal: the invoice made and added,
// the invoice appended to the journal beside the invoices file and flushed to
// the disk, then the options record with the counter. For comparison, the
// whole-file save that the journal spares (at 10,000: the stored form of the
// invoices list holds at most 32,767): one invoice added, the invoices file
// written whole (temporary file flushed to the disk, backup link,
// rename, folder flushed). The files live on the disk of the temporary
// folder ($TMPDIR).
//
// A payment recorded at 10,000 and at 100,000 invoices read from their file
// (written whole first, also at 100,000): the payments dialog of one invoice
// through the real modal run, "Nowa wpłata", OK of the payment as proposed,
// then OK of the dialog, each on another invoice each time. PaymentOk times
// the payment's OK until the command that added it has made it durable (the
// document's new image in the journal); PaymentsDialogOk the dialog's OK
// until its modal run returned with the settled document durable. Each row
// gives the other figure as a counter, and how many times the invoices file
// was written whole (full_saves: none is wanted).
#include "BenchDocumentLists.h"
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelTowary.h"
#include "documents/ZaplataZaFakture.h"
#include "platform/AtomicFile.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DialogSeam.h"
#include "ui/InputBoxes.h"
#include "ui/SlotGuard.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace {

void FillInvoices(int count)
{
    tVqxList *list = InvoicesList();
    for (int i = 0; i < count; ++i) {
        auto *doc = new TFaktura;
        doc->SetNumber(QStringLiteral("Faktura/%1/2007").arg(i + 1));
        doc->SetVatInvoice(true);
        doc->SetIssueDate(Today() - i % 365);
        doc->SetDueDate(doc->IssueDate() + 14);
        doc->DaneFirmy.Edit().Firma = QStringLiteral("Moja Firma");
        doc->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Zakład Usługowo-Handlowy nr %1").arg(i % 5000);
        doc->DaneKontrahenta.Edit().Adres = QStringLiteral(u"ul. Świętokrzyska %1").arg(i % 200);
        doc->DaneKontrahenta.Edit().Miasto = QStringLiteral(u"Kraków");
        doc->DaneKontrahenta.Edit().NIP = QStringLiteral("526-000-%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
        AddBenchLines(*doc, i);
        list->AddRaw(doc);
    }
    Opcje().NumerFa.Numer = count;
}

// The invoices list of count invoices as after a start, holding its lock as
// the module shows it: saved and read again. Unless stored is asked, a list
// of more than 32,767 is only filled in memory (what a new invoice's OK
// writes does not depend on the file).
void PrepareInvoices(int count, bool stored = false)
{
    auto *user = new tVqxItem;
    user->Dane.Firma = QStringLiteral("Moja Firma");
    UsersList()->Add(user);
    Opcje().NumerFa.Numer = 0;
    InvoicesList()->Relock();
    FillInvoices(count);
    if (count > 32767 && !stored) {
        UsersList()->Save();
        return;
    }
    InvoicesList()->MarkModified();
    InvoicesList()->Save();
    FreeDocumentLists();
    StartDocumentLists();
    InvoicesList()->Relock();
}

void OkBench(benchmark::State &state, int count)
{
    TBenchDocumentLists data;
    TRealDialogSeam seam;
    TDialogSeam *previous = InstallDialogSeam(&seam);
    PrepareInvoices(count);

    for (auto _ : state) {
        auto dialog = std::make_unique<TeNowaFakturaVAT>();
        TePanelTowary *panel = dialog->findChild<TePanelTowary *>();
        panel->sg->setRowCount(4);
        for (int row = 1; row <= 3; ++row) {
            panel->SetCell(row, TePanelTowary::colNazwa, QStringLiteral("Pozycja %1").arg(row));
            panel->SetCell(row, TePanelTowary::colIlosc, QString::number(row));
            panel->SetCell(row, TePanelTowary::colJm, QStringLiteral("szt."));
            panel->SetCell(row, TePanelTowary::colCena, QStringLiteral("12,50"));
            panel->SetCell(row, TePanelTowary::colVAT, QStringLiteral("22"));
        }
        panel->Recalculate();
        TDane buyer;
        buyer.Firma = QStringLiteral(u"Zakład Usługowy „Nabywca”");
        buyer.Adres = QStringLiteral(u"ul. Długa 1");
        buyer.Kod = QStringLiteral("00-950");
        buyer.Miasto = QStringLiteral("Warszawa");
        buyer.NIP = QStringLiteral("526-000-12-46");
        PanelKontrahentSetDane(buyer);
        QElapsedTimer timer;
        QTimer::singleShot(0, dialog.get(), [&] {
            timer.start();
            dialog->bOK->click();
        });
        const int result = dialog->ShowModal();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (result != mrOk || AnyListLeftUnsaved()) {
            state.SkipWithError("the invoice was not saved");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["invoices"] = double(InvoicesList()->Count());
    state.counters["file_MB"] = double(QFileInfo(InvoicesList()->FileName).size()) / 1e6;
    InstallDialogSeam(previous);
}

void WholeFileBench(benchmark::State &state, int count)
{
    TBenchDocumentLists data;
    PrepareInvoices(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto *d = new TFaktura;
        d->SetNumber(QStringLiteral("Faktura/%1/2007").arg(InvoicesList()->Count() + 1));
        InvoicesList()->Add(d);
        state.ResumeTiming();
        if (!InvoicesList()->Save()) {
            state.SkipWithError("not saved");
            break;
        }
    }
    state.counters["file_MB"] = double(QFileInfo(InvoicesList()->FileName).size()) / 1e6;
}

// The payment's box is the program's own; anything else asked is answered
// as a program without a window would.
class TPaymentBoxHooks : public THeadlessUiHooks {
public:
    TInputBoxResult InputBox(const TInputBoxRequest &request) override { return DialogSeam().InputBox(request); }
};

// Presses OK of the modal dialog shown when the event loop runs next.
void PressModalOk(QElapsedTimer &timer)
{
    QTimer::singleShot(0, [&timer] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *ok = modal ? modal->findChild<TvqxColorButton *>(QStringLiteral("bOK")) : nullptr;
        timer.start();
        if (ok)
            ok->click();
    });
}

void PaymentBench(benchmark::State &state, int count, bool dialogOk)
{
    TBenchDocumentLists data;
    TRealDialogSeam seam;
    TDialogSeam *previous = InstallDialogSeam(&seam);
    TPaymentBoxHooks hooks;
    TUiHooks *previousHooks = InstallUiHooks(&hooks);
    RegisterInputBoxForms();
    PrepareInvoices(count, true);
    const QString file = InvoicesList()->FileName;
    const TFileStamp prepared = FileStampOf(file);
    int next = count / 2;
    double paymentSeconds = 0, dialogSeconds = 0;
    for (auto _ : state) {
        auto *d = static_cast<TCustomFaktura *>(InvoicesList()->GetItem(next++ % count));
        QElapsedTimer payment, dialog;
        double paymentTime = 0;
        QTimer::singleShot(0, [&] {
            auto *z = qobject_cast<TeZaplataZaFakture *>(QApplication::activeModalWidget());
            if (!z)
                return;
            PressModalOk(payment);
            z->bDodajZaliczkiWplatyClick();
            paymentTime = double(payment.nsecsElapsed()) / 1e9;
            dialog.start();
            z->bOK->click();
        });
        bool paid = false;
        RunCommand([&] { paid = ShowZaplataZaFakture(d); });
        const double dialogTime = double(dialog.nsecsElapsed()) / 1e9;
        if (!paid || !d->Paid() || d->Wplaty().Count() != 1 || AnyListLeftUnsaved()) {
            state.SkipWithError("the payment was not recorded");
            break;
        }
        paymentSeconds += paymentTime;
        dialogSeconds += dialogTime;
        state.SetIterationTime(dialogOk ? dialogTime : paymentTime);
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters[dialogOk ? "payment_ok_ms" : "dialog_ok_ms"] = (dialogOk ? paymentSeconds : dialogSeconds) * 1e3 / n;
    state.counters["full_saves"] = FileStampOf(file) == prepared ? 0 : 1;
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
    InstallUiHooks(previousHooks);
    InstallDialogSeam(previous);
}

void BM_OkTenThousand(benchmark::State &state) { OkBench(state, 10000); }
void BM_OkHundredThousand(benchmark::State &state) { OkBench(state, 100000); }
void BM_WholeFileSaveTenThousand(benchmark::State &state) { WholeFileBench(state, 10000); }
void BM_PaymentOkTenThousand(benchmark::State &state) { PaymentBench(state, 10000, false); }
void BM_PaymentOkHundredThousand(benchmark::State &state) { PaymentBench(state, 100000, false); }
void BM_PaymentsDialogOkTenThousand(benchmark::State &state) { PaymentBench(state, 10000, true); }
void BM_PaymentsDialogOkHundredThousand(benchmark::State &state) { PaymentBench(state, 100000, true); }

} // namespace

BENCHMARK(BM_OkTenThousand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_OkHundredThousand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_WholeFileSaveTenThousand)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PaymentOkTenThousand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_PaymentOkHundredThousand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PaymentsDialogOkTenThousand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_PaymentsDialogOkHundredThousand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
