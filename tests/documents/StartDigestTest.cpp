// The start page's document report after a restart: the invoices are on disk
// and nothing has read them yet; the report reads them itself once the page is
// on the screen, without the invoices module being opened.
#include "ScriptedDialogSeam.h"
#include "documents/DocumentTestSupport.h"

#include "core/TextMarkup.h"
#include "app/GridService.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "documents/DocumentsParts.h"
#include "shell/RaporcikDokumenty.h"
#include "support/EventWait.h"
#include "ui/StepWork.h"
#include "ui/ClickableLabel.h"
#include "ui/ReleaseLater.h"
#include "ui/HtmlComboBox.h"
#include "ui/VqxGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace StartDigestTestFile {

namespace {

class StartDigest : public DocumentTest {
protected:
    StartDigest()
    {
        RegisterPartyItemClass();
        RegisterDocumentsParts();
        StartDocumentLists();
        CreatePartyLists();
    }
    ~StartDigest() override
    {
        ResetDigestSources();
        for (int i = 0; i < 3; ++i)
            VqxWorkList(i).Clear();
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
    }

    // The program ends (the invoices saved) and starts again: fresh lists,
    // none of them read.
    static void Restart()
    {
        ASSERT_TRUE(InvoicesList()->Save());
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
        StartDocumentLists();
        CreatePartyLists();
    }

    static void Invoice(const QString &number, const QString &buyer)
    {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(number);
        d->SetIssueDate(Today());
        d->DaneKontrahenta.Edit().Firma = d->DaneKontrahenta.Edit().Nazwa = buyer;
        AddLine(*d, "3", "33,33", 22);
        InvoicesList()->Add(d);
    }

    // As many invoices as count (longer than a period described at once: the
    // fill takes turns of its own), the invoices' report shown.
    static void ShowLongFill(TeRaporcik_Dokumenty &digest, int count)
    {
        for (int i = 1; i <= count; ++i)
            Invoice(QStringLiteral("Faktura/%1/2007").arg(i), QStringLiteral("Alfa"));
        digest.cbCo->SetItemIndex(3);
        digest.resize(900, 400);
        digest.show();
    }

    // Runs the event loop until the count line holds text (by default, any
    // count); false after 30 s.
    static bool WaitForCount(TeRaporcik_Dokumenty &digest,
                             const QString &text = QStringLiteral(u"Ilość wyświetlonych dokumentów"))
    {
        // However long a busy machine takes: a count that comes returns at once.
        return WaitInEventLoop([&] { return digest.lbIle->Caption().contains(text); });
    }

    static QStringList Numbers(const TVqxGrid &sg)
    {
        QStringList numbers;
        for (int row = sg.FixedRows(); row < sg.RowCount() - sg.FixedFooters(); ++row)
            numbers << HtmlToText(sg.Cell(row, 1)).section(QStringLiteral("\r\n"), 0, 0);
        return numbers;
    }

    TScriptedDialogSeam seam;
};

TEST_F(StartDigest, AfterARestartTheReportListsTheInvoicesOnDisk)
{
    Invoice(QStringLiteral("Faktura/1/2007"), QStringLiteral("Alfa"));
    Invoice(QStringLiteral("Faktura/2/2007"), QStringLiteral("Beta"));
    Restart();
    ASSERT_TRUE(InvoicesList()->NotLoaded());

    TeRaporcik_Dokumenty digest;
    digest.cbCo->SetItemIndex(3); // the invoices: the cash desk and transfers are another folder's
    digest.resize(900, 400);
    digest.show();
    // The page is shown before the file is read; the report fills after.
    EXPECT_TRUE(InvoicesList()->NotLoaded());
    ASSERT_TRUE(WaitForCount(digest)) << digest.lbIle->Caption().toStdString();
    EXPECT_EQ(Numbers(*digest.sg), (QStringList{QStringLiteral("Faktura/2/2007"), QStringLiteral("Faktura/1/2007")}));
    EXPECT_TRUE(digest.lbIle->Caption().contains(QStringLiteral(u"dokumentów: 2")))
        << digest.lbIle->Caption().toStdString();
    // The report locks nothing it read: the invoices module takes the file as before.
    EXPECT_FALSE(InvoicesList()->Locked);
    EXPECT_EQ(InvoicesList()->Count(), 2);
}

TEST_F(StartDigest, TheInvoicesModuleOpenedWhileTheReportReadsGetsTheWholeList)
{
    constexpr int count = 200;
    for (int i = 1; i <= count; ++i)
        Invoice(QStringLiteral("Faktura/%1/2007").arg(i), QStringLiteral("Alfa"));
    Restart();

    TeRaporcik_Dokumenty digest;
    digest.cbCo->SetItemIndex(3);
    digest.show();
    // The report has read a first slice of the file ...
    ASSERT_TRUE(InvoicesList()->StartSlicedLoad());
    ASSERT_FALSE(InvoicesList()->ContinueSlicedLoad(0));
    EXPECT_TRUE(InvoicesList()->NotLoaded());
    EXPECT_EQ(InvoicesList()->RawCount(), 0);
    // ... when a module that reads its list whole takes the list: it gets
    // every invoice, once.
    InvoicesList()->Relock();
    EXPECT_FALSE(InvoicesList()->SlicedLoadPending());
    ASSERT_EQ(InvoicesList()->RawCount(), count);
    EXPECT_EQ(dynamic_cast<TFaktura *>(InvoicesList()->RawItem(count - 1))->Number(),
              QStringLiteral("Faktura/200/2007"));

    ASSERT_TRUE(WaitForCount(digest)) << digest.lbIle->Caption().toStdString();
    const QStringList numbers = Numbers(*digest.sg);
    EXPECT_EQ(numbers.size(), count);
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), count);
    EXPECT_EQ(InvoicesList()->Count(), count);
    InvoicesList()->Unlock();
}

TEST_F(StartDigest, AReportHiddenBeforeItFillsGoesOnWhenShownAgain)
{
    Invoice(QStringLiteral("Faktura/1/2007"), QStringLiteral("Alfa"));
    Restart();
    TeRaporcik_Dokumenty digest;
    digest.cbCo->SetItemIndex(3);
    digest.show();
    ASSERT_TRUE(digest.ReadPosted());
    // A module opened over the start page: when its turn comes, the report
    // neither reads nor fills.
    digest.hide();
    ASSERT_TRUE(WaitInEventLoop([&] { return !digest.ReadPosted(); }));
    EXPECT_TRUE(InvoicesList()->NotLoaded());
    EXPECT_FALSE(digest.lbIle->Caption().contains(QStringLiteral(u"Ilość wyświetlonych dokumentów")));
    digest.show();
    ASSERT_TRUE(WaitForCount(digest)) << digest.lbIle->Caption().toStdString();
    EXPECT_EQ(Numbers(*digest.sg), QStringList{QStringLiteral("Faktura/1/2007")});
}

// A command's wait (a backup from the reminder on this page) may hold the
// data files: the report reads nothing inside it, and reads and fills once
// the wait is over.
TEST_F(StartDigest, TheReportReadsNothingInsideACommandsWait)
{
    Invoice(QStringLiteral("Faktura/1/2007"), QStringLiteral("Alfa"));
    Invoice(QStringLiteral("Faktura/2/2007"), QStringLiteral("Beta"));
    Restart();
    TeRaporcik_Dokumenty digest;
    digest.cbCo->SetItemIndex(3);
    digest.show();
    ASSERT_TRUE(digest.ReadPosted());
    // The wait ends on a timer due after the report's turn to read.
    bool over = false;
    QTimer::singleShot(100, [&over] { over = true; });
    bool touched = false;
    WaitInSteps(QStringLiteral(u"Wykonuję kopię zapasową..."), [&](qint64) {
        touched = touched || !InvoicesList()->NotLoaded() || InvoicesList()->SlicedLoadPending();
        return over;
    });
    EXPECT_FALSE(touched);
    ASSERT_TRUE(WaitForCount(digest)) << digest.lbIle->Caption().toStdString();
    EXPECT_EQ(Numbers(*digest.sg).size(), 2);
}

TEST_F(StartDigest, ListsReadAlreadyFillTheReportAtOnce)
{
    Invoice(QStringLiteral("Faktura/1/2007"), QStringLiteral("Alfa"));
    TeRaporcik_Dokumenty digest;
    digest.cbCo->SetItemIndex(3);
    digest.show();
    EXPECT_EQ(Numbers(*digest.sg), QStringList{QStringLiteral("Faktura/1/2007")});
}

// A list longer than one part is looked through over turns of the event
// loop: the rows, their order, the count and the footer are those of the
// invoices collected at once, for every view of the invoices, and no file
// stays locked.
TEST_F(StartDigest, ALongListCollectedInPartsShowsWhatAtOnceShows)
{
    constexpr int count = 3500;
    for (int i = 1; i <= count; ++i) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(QStringLiteral("Faktura/%1/2007").arg((i * 7) % 1000));
        d->SetIssueDate(Today() - (i % 3 == 0 ? 400 : i % 4));
        d->DaneKontrahenta.Edit().Firma = d->DaneKontrahenta.Edit().Nazwa = QStringLiteral("Alfa");
        AddLine(*d, "1", QString::number(10 + i % 7).toLatin1().constData(), 22);
        d->SetPaid(i % 2 == 0); // paid
        InvoicesList()->Add(d);
    }
    // The cash desk and the transfers of another folder: two invoices again,
    // so their place after the invoices shows in the order.
    TDigestSources &src = DigestSources();
    src.CashEntries.Register([](double, double, tVqxList &into) { into.Add(InvoicesList()->GetItem(1)); });
    src.Transfers.Register([](double, double, tVqxList &into) { into.Add(InvoicesList()->GetItem(0)); });

    TeRaporcik_Dokumenty digest;
    digest.resize(900, 400);
    digest.show();
    const auto shown = [&digest] {
        QStringList rows;
        for (int row = 1; row < digest.sg->RowCount(); ++row)
            rows << QString::number(quintptr(digest.sg->RowObject(row))) + digest.sg->Cell(row, 0) +
                        digest.sg->Cell(row, 1) + digest.sg->Cell(row, 2) + digest.sg->Cell(row, 3);
        return rows << digest.lbIle->Caption();
    };
    for (const int choice : {0, 3, 4}) {
        SCOPED_TRACE(choice);
        digest.cbCo->SetItemIndex(choice);
        digest.Refresh();
        ASSERT_TRUE(WaitForCount(digest)) << digest.lbIle->Caption().toStdString();
        const QStringList inParts = shown();
        EXPECT_FALSE(InvoicesList()->Locked);
        const auto part = src.InvoicesPart.Register(nullptr);
        digest.Refresh();
        ASSERT_TRUE(WaitForCount(digest)) << digest.lbIle->Caption().toStdString();
        const QStringList atOnce = shown();
        src.InvoicesPart.Register(part);
        ASSERT_GT(atOnce.size(), 100);
        ASSERT_LT(atOnce.size(), count);
        EXPECT_EQ(inParts, atOnce);
    }
}

TEST_F(StartDigest, AnInvoiceFreedMeanwhileIsNeverHandedOutAndTheReportIsMadeAnew)
{
    constexpr int count = 3000;
    TeRaporcik_Dokumenty digest;
    ShowLongFill(digest, count);
    ASSERT_TRUE(WaitForCount(digest));
    const auto freeInvoice = [](qsizetype at) {
        std::unique_ptr<TVqxPersistent> gone = InvoicesList()->Delete(at);
        ASSERT_TRUE(gone);
    };
    const auto rowsInTheList = [&digest] {
        QSet<const tVqxObject *> listed;
        for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
            listed.insert(InvoicesList()->GetItem(i));
        for (int row = digest.sg->FixedRows(); row < digest.sg->RowCount() - digest.sg->FixedFooters(); ++row)
            if (const tVqxObject *object = digest.sg->RowObject(row); object && !listed.contains(object))
                return false;
        return true;
    };

    // Freed while the report is being made: it starts over. (A fast machine
    // may make it at once, before the invoice is freed: then the rows, asked
    // for, find it freed, as below. The line keeps the last count until the
    // report made anew shows its own.)
    digest.Refresh();
    freeInvoice(10);
    EXPECT_TRUE(rowsInTheList());
    EXPECT_TRUE(WaitForCount(digest, QStringLiteral(u"dokumentów: 2999"))) << digest.lbIle->Caption().toStdString();
    EXPECT_TRUE(rowsInTheList());

    // Freed after the fill: no row hands it out, and the report is made anew.
    freeInvoice(20);
    EXPECT_TRUE(rowsInTheList());
    QApplication::processEvents();
    EXPECT_TRUE(WaitForCount(digest, QStringLiteral(u"dokumentów: 2998"))) << digest.lbIle->Caption().toStdString();
    EXPECT_TRUE(rowsInTheList());
}

// A long report's fill dropped as the page is hidden mid-way (a module
// opened over the start page) hands what it holds of the period to the
// releasing thread: freeing rows and keys of 100,000 documents held the
// click that opened the module. (The releasing thread is kept busy by a job
// of the test's own meanwhile, so that what is handed off waits in its queue
// to be counted.)
TEST_F(StartDigest, AFillDroppedAsThePageIsHiddenIsFreedAwayFromTheWindow)
{
    constexpr int count = 3000;
    TeRaporcik_Dokumenty digest;
    ShowLongFill(digest, count);
    ASSERT_TRUE(WaitForCount(digest));

    struct TGate {
        std::mutex Mutex;
        std::condition_variable Opened;
        bool Open = false;
    };
    auto gate = std::make_shared<TGate>();
    struct TBlockingJob : TReleaseJob {
        std::shared_ptr<TGate> Gate;
        ~TBlockingJob() override
        {
            std::unique_lock lock(Gate->Mutex);
            Gate->Opened.wait(lock, [this] { return Gate->Open; });
        }
    };
    const auto openGate = [gate] {
        {
            std::lock_guard lock(gate->Mutex);
            gate->Open = true;
        }
        gate->Opened.notify_all();
        WaitForReleases();
    };
    auto blocking = std::make_unique<TBlockingJob>();
    blocking->Gate = gate;
    HandOffRelease(std::move(blocking));

    // Made anew: the fill goes on in a turn after this one, and the page is
    // hidden before it comes.
    digest.Refresh();
    ASSERT_TRUE(digest.Filling());
    const std::size_t before = PendingReleases();
    digest.hide();
    const bool dropped = WaitInEventLoop([&] { return !digest.Filling(); });
    const std::size_t after = PendingReleases();
    openGate();
    ASSERT_TRUE(dropped);
    EXPECT_GT(after, before);
    EXPECT_EQ(PendingReleases(), 0u);
}

// A report too long to make in one turn shows its rows, count and footer
// first and measures its columns in the turns after: once it is done, each
// column is as wide as one sized at once, and the footer sums what each row
// adds.
TEST_F(StartDigest, ALongReportFitsItsColumnsAfterItsRowsAreShown)
{
    constexpr int count = 3000;
    for (int i = 1; i <= count; ++i)
        Invoice(QStringLiteral("Faktura/%1/2007").arg(i), QStringLiteral("Alfa"));
    // One number far longer than the rest: the number column is as wide as it.
    Invoice(QStringLiteral("Faktura/bardzo-długi-numer-dokumentu/2007"), QStringLiteral("Beta"));
    TeRaporcik_Dokumenty digest;
    digest.cbCo->SetItemIndex(3);
    digest.resize(900, 400);
    digest.show();
    // The fill is told in a turn of its own before the rows come (one pass
    // of the event loop at a time: what a turn posts runs in the next).
    QElapsedTimer told;
    told.start();
    const auto caption = [&digest] { return digest.lbIle->Caption(); };
    while (!caption().contains(QStringLiteral(u"Wypełniam tabelkę...")) &&
           !caption().contains(QStringLiteral(u"Ilość wyświetlonych")) && told.elapsed() < kEventWaitBoundMs)
        QApplication::processEvents();
    EXPECT_TRUE(caption().contains(QStringLiteral(u"Wypełniam tabelkę..."))) << caption().toStdString();
    EXPECT_LT(digest.sg->RowCount(), count);
    ASSERT_TRUE(WaitForCount(digest, QStringLiteral(u"dokumentów: 3001"))) << digest.lbIle->Caption().toStdString();
    QElapsedTimer t;
    t.start();
    while (digest.Filling() && t.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(digest.Filling());

    const int numberWidth = digest.sg->ColWidth(1);
    AutoSizeGridColumns(digest.sg);
    EXPECT_EQ(numberWidth, digest.sg->ColWidth(1));
    EXPECT_GT(numberWidth, digest.sg->fontMetrics().horizontalAdvance(QStringLiteral("Faktura/bardzo-długi-numer")));

    struct TNoCells : TRowWriter {
        void SetCell(int, const QString &) override {}
    } cells;
    TGridSums sums{};
    const int footer = digest.sg->RowCount() - digest.sg->FixedFooters();
    for (int row = digest.sg->FixedRows(); row < footer; ++row)
        digest.FormatRow(digest.sg->RowObject(row), cells, sums);
    ASSERT_NE(sums[3], Money());
    EXPECT_EQ(digest.sg->Cell(footer, 3), GridFooterCell(MoneyToText(sums[3])));
}

// The start page's digest is left for the next page's: shown at once (in a
// turn after the page's show) while nothing it shows changed since, made
// anew after a new invoice, a payment or a buyer's change.
TEST_F(StartDigest, TheNextPagesDigestIsTheLastOnesUntilWhatItShowsChanges)
{
    TeRaporcik_Dokumenty::ForgetKeptDigest();
    // Longer than a period described at once: its columns are measured after.
    constexpr int count = 700;
    for (int i = 1; i <= count; ++i)
        Invoice(QStringLiteral("Faktura/%1/2007").arg(i), QStringLiteral("Alfa"));
    const auto page = [] {
        auto digest = std::make_unique<TeRaporcik_Dokumenty>();
        digest->SetKeptForNextPage(true);
        digest->cbCo->SetItemIndex(4); // the unpaid invoices
        digest->resize(900, 400);
        digest->show();
        // Neither made nor shown in the turn of the show.
        EXPECT_TRUE(digest->Filling());
        EXPECT_TRUE(WaitInEventLoop([&] { return !digest->Filling(); }));
        return digest;
    };
    const auto widths = [](const TeRaporcik_Dokumenty &digest) {
        QList<int> all;
        for (int c = 0; c < digest.sg->ColCount(); ++c)
            all << digest.sg->ColWidth(c);
        return all;
    };
    const auto cells = [](const TeRaporcik_Dokumenty &digest) {
        QStringList all;
        for (int row = 0; row < digest.sg->RowCount(); ++row)
            for (int col = 1; col < digest.sg->ColCount(); ++col)
                all << digest.sg->Cell(row, col);
        return all;
    };
    auto first = page();
    EXPECT_FALSE(first->FilledFromKept());
    const QStringList made = cells(*first);
    const QList<int> madeWidths = widths(*first);
    first.reset();
    auto again = page();
    EXPECT_TRUE(again->FilledFromKept());
    EXPECT_EQ(cells(*again), made);
    // The measured columns (the last takes the width left over).
    EXPECT_EQ(widths(*again).mid(0, 4), madeWidths.mid(0, 4));
    again.reset();

    const auto invoice = [](const QString &number) -> TFaktura * {
        for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
            if (auto *d = dynamic_cast<TFaktura *>(InvoicesList()->GetItem(i)); d && d->Number() == number)
                return d;
        return nullptr;
    };
    const struct {
        const char *What;
        std::function<void()> Change;
        int Rows;
        QString Shown, Gone;
    } changes[] = {
        {"a new invoice", [] { Invoice(QStringLiteral("Faktura/nowa/2007"), QStringLiteral("Gamma")); }, count + 1,
         QStringLiteral("Faktura/nowa/2007"), QString()},
        {"a payment",
         [&] {
             TFaktura *d = invoice(QStringLiteral("Faktura/nowa/2007"));
             d->Wplaty().Add(NewWplata(QStringLiteral("w"), RoundMoney(d->GetGrossTotal()), Today(), true, false, false)
                                 .release());
             d->SetPaid(true);
         },
         count, QString(), QStringLiteral("Faktura/nowa/2007")},
        {"a buyer's change",
         [&] { invoice(QStringLiteral("Faktura/5/2007"))->DaneKontrahenta.Edit().Firma = QStringLiteral("Omega"); },
         count, QStringLiteral("Omega"), QString()},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.What);
        c.Change();
        auto after = page();
        EXPECT_FALSE(after->FilledFromKept());
        EXPECT_EQ(after->sg->RowCount() - after->sg->FixedRows() - after->sg->FixedFooters(), c.Rows);
        const QString all = cells(*after).join(u'|');
        if (!c.Shown.isEmpty()) {
            EXPECT_TRUE(all.contains(c.Shown));
        }
        if (!c.Gone.isEmpty()) {
            EXPECT_FALSE(all.contains(c.Gone));
        }
        const QStringList madeAfter = cells(*after);
        after.reset();
        // Nothing changed since: the next page's is the same, kept.
        auto kept = page();
        EXPECT_TRUE(kept->FilledFromKept());
        EXPECT_EQ(cells(*kept), madeAfter);
    }
    TeRaporcik_Dokumenty::ForgetKeptDigest();
}

} // namespace

} // namespace StartDigestTestFile
