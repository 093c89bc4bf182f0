// The invoice archive opened on a file not read yet reads it a slice at a
// time while the window answers: the rows grow as the documents come, the
// view follows the newest, and the listing at the end is the file's. A
// command on the picked document waits for the rest with the progress strip;
// Esc and leaving the module during the read leave the list whole or unread,
// never half read.
#include "documents/ListModuleTestSupport.h"

#include "core/ErrorRoutines.h"
#include "documents/ModulArchiwumFaktur.h"
#include "app/ShownListRead.h"
#include "app/SteppedListing.h"
#include "documents/DocumentFilters.h"
#include "support/EventWait.h"
#include "support/ScriptedUiHooks.h"
#include "ui/StepWork.h"
#include "ui/VqxBelkaFiltrujaca.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {

struct ArchiveRead : ListModuleTest {
    ArchiveRead()
    {
        UseSmallestStepWorkSlices(true);
        TShownListRead::UseSmallestSlices(true);
    }
    ~ArchiveRead() override
    {
        UseSmallestStepWorkSlices(false);
        TShownListRead::UseSmallestSlices(false);
    }

    // count documents saved to the archive's file, the i-th numbered
    // FA/i/2007 and issued i % days days ago, then the archive given up:
    // not read.
    static void ArchiveOnDiskOnly(int count, int days = 1)
    {
        tVqxList *archive = InvoiceArchiveList();
        for (int i = 0; i < count; ++i) {
            auto *d = new TFaktura;
            d->SetVatInvoice(true);
            d->SetNumber(QStringLiteral("FA/%1/2007").arg(i, 4, 10, QLatin1Char('0')));
            d->SetIssueDate(Today() - i % days);
            d->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Nabywca %1").arg(i % 40);
            AddLine(*d, "1", QByteArray::number(10 + i % 97).constData(), 22);
            archive->AddRaw(d);
        }
        ASSERT_TRUE(archive->Save());
        archive->Unload();
        FreeRetiredObjects();
        ASSERT_TRUE(archive->NotLoaded());
    }
    // The opened module (every document issued today: its period lists all).
    TeModulArchiwumFaktur *OpenAll() { return Open<TeModulArchiwumFaktur>(202); }
    static int BodyRows(const TVqxGrid &sg) { return sg.Model().LastBodyRow() - sg.Model().FirstBodyRow() + 1; }
    static QString NumberOf(const TVqxGrid &sg, int row)
    {
        const auto *d = dynamic_cast<const TCustomFaktura *>(sg.RowObject(row));
        return d ? d->Number() : QString();
    }
    static QStringList GridNumbers(const TVqxGrid &sg)
    {
        QStringList numbers;
        for (int row = sg.Model().FirstBodyRow(); row <= sg.Model().LastBodyRow(); ++row)
            numbers << NumberOf(sg, row);
        return numbers;
    }
    // The rows, the count and the net sum the module's filters list from the
    // archive read whole, made at once.
    struct TWhole {
        std::vector<tVqxObject *> Rows;
        QString Sum;
    };
    static TWhole WholeListing(TeModulArchiwumFaktur &m)
    {
        const std::unique_ptr<tVqxList> found = tVqxList::CreateWorkList();
        const TOkres period = m.belka->GetRange();
        FilterArchiwum(*found, m.eNumer->text(), m.eNabywca->text(), m.eTowar->text(), period.Start, period.End);
        TWhole whole;
        Money net;
        for (qsizetype i = 0; i < found->RawCount(); ++i) {
            auto *d = static_cast<TCustomFaktura *>(found->RawItem(i));
            whole.Rows.push_back(d);
            Money n, v, g;
            d->GetTotals(n, v, g);
            net += n;
        }
        whole.Sum = Plain(MoneyToText(net));
        return whole;
    }
    static std::vector<tVqxObject *> GridObjects(const TVqxGrid &sg)
    {
        std::vector<tVqxObject *> objects;
        for (int row = sg.Model().FirstBodyRow(); row <= sg.Model().LastBodyRow(); ++row)
            objects.push_back(sg.RowObject(row));
        return objects;
    }
    static QString Footer(const TVqxGrid &sg, int col) { return Plain(sg.Cell(sg.RowCount() - sg.FixedFooters(), col)); }
    static QStringList ListNumbers(tVqxList &list)
    {
        QStringList numbers;
        for (qsizetype i = 0; i < list.Count(); ++i)
            if (auto *d = dynamic_cast<TCustomFaktura *>(list.GetItem(i)))
                numbers << d->Number();
        return numbers;
    }
};

// The open reads a first screen only; the rest comes a slice at a time, the
// event loop turning between slices and the rows growing, the newest row
// picked and in view. At the end the list is read whole, the rows are its
// entries in their order (the same objects), the footer counts them all, and
// the file read again from scratch holds the same documents.
TEST_F(ArchiveRead, OpenedUnreadItListsTheDocumentsAsTheyAreReadAndEndsAsTheFile)
{
    const int count = 2500;
    ArchiveOnDiskOnly(count);
    tVqxList *archive = InvoiceArchiveList();
    auto *m = OpenAll();
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    ASSERT_TRUE(m->ReadUnderWay());
    EXPECT_TRUE(archive->NotLoaded());
    EXPECT_LT(BodyRows(sg), count);

    // What each turn of the event loop sees while the read goes on.
    std::vector<int> rowsSeen;
    bool newestFollowed = true;
    QTimer ping;
    QObject::connect(&ping, &QTimer::timeout, [&] {
        if (!m->ReadUnderWay())
            return;
        rowsSeen.push_back(BodyRows(sg));
        const int last = sg.Model().LastBodyRow();
        // The last body row picked, at the bottom of the view (over the footer).
        const int bottom = sg.rowAt(sg.viewport()->height() - 1);
        newestFollowed = newestFollowed && sg.Row() == last && bottom >= last - 1 && bottom < sg.RowCount();
        EXPECT_TRUE(archive->NotLoaded());
    });
    ping.start(0);
    ASSERT_TRUE(WaitInEventLoop([&] { return !m->ReadUnderWay(); }));
    ping.stop();
    ASSERT_GE(rowsSeen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(rowsSeen.begin(), rowsSeen.end()));
    EXPECT_GE(std::set<int>(rowsSeen.begin(), rowsSeen.end()).size(), 3u) << "the rows grew as the file was read";
    EXPECT_LT(rowsSeen.front(), count);
    EXPECT_TRUE(newestFollowed);

    ASSERT_FALSE(archive->NotLoaded());
    ASSERT_EQ(archive->RawCount(), count);
    ASSERT_EQ(BodyRows(sg), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(sg.RowObject(sg.Model().FirstBodyRow() + i), archive->RawItem(i)) << "row " << i;
    const int footer = sg.RowCount() - sg.FixedFooters();
    EXPECT_EQ(Plain(sg.Cell(footer, 0)), QString::number(count));
    Money net;
    for (qsizetype i = 0; i < archive->RawCount(); ++i) {
        Money n, v, g;
        static_cast<TCustomFaktura *>(archive->RawItem(i))->GetTotals(n, v, g);
        net += n;
    }
    EXPECT_EQ(Plain(sg.Cell(footer, 4)), Plain(MoneyToText(net)));
    // No column but the stretched buyer's is narrower than its widest cell
    // (the numbers and the footer grew since the first screen was fitted).
    for (int col : {0, 1, 3, 4})
        EXPECT_GE(sg.ColWidth(col), sg.WidestCellOf(col) + 4) << "column " << col;
    // The newest picked, the list's current one.
    EXPECT_EQ(sg.Row(), sg.Model().LastBodyRow());
    EXPECT_EQ(archive->GetCurrent(), archive->RawItem(count - 1));
    // A row written when shown is the document's.
    const int top = sg.Model().FirstBodyRow();
    EXPECT_TRUE(Plain(sg.Cell(top, 1)).startsWith(QStringLiteral("FA/0000/2007")));
    EXPECT_TRUE(Plain(sg.Cell(top, 2)).startsWith(QStringLiteral(u"Nabywca 0")));

    // The file read again whole from scratch: the same documents, in the
    // order the grid shows them.
    const QStringList shown = GridNumbers(sg);
    CloseEmbeddedForm(host.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    archive->Unload();
    FreeRetiredObjects();
    archive->Load();
    EXPECT_EQ(ListNumbers(*archive), shown);
}

// A command on the picked document during the read waits for the rest a
// slice at a time, the strip saying so, and acts on that document as the
// list read whole holds it; Esc stops the wait, not the read. Nothing picked
// is told at once.
TEST_F(ArchiveRead, ACommandDuringTheReadWaitsForItsEndInStepsWithThePickedDocument)
{
    const int count = 2500;
    ArchiveOnDiskOnly(count);
    tVqxList *archive = InvoiceArchiveList();
    auto *m = OpenAll();
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    ASSERT_TRUE(m->ReadUnderWay());
    const int pickedRow = sg.Model().FirstBodyRow() + 3;
    sg.SelectRow(pickedRow);
    sg.Click();
    const QString picked = NumberOf(sg, pickedRow);
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_TRUE(archive->NotLoaded()) << "a click reads nothing whole";

    {
        TScriptedUiHooks ui;
        QApplication::postEvent(&sg, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        EXPECT_THROW(m->SelectedFaktura(), EVqxIntBreak);
        EXPECT_TRUE(archive->NotLoaded());
        EXPECT_TRUE(
            ui.ProgressTexts.contains(QStringLiteral(u"Czekam na koniec odczytu archiwum faktur (Esc przerywa)")));
    }
    EXPECT_TRUE(m->ReadUnderWay());
    EXPECT_TRUE(archive->SlicedLoadPending());

    bool answeredDuringTheRead = false;
    QTimer::singleShot(0, m, [&] { answeredDuringTheRead = archive->NotLoaded(); });
    TScriptedUiHooks ui;
    TCustomFaktura *d = m->SelectedFaktura();
    EXPECT_TRUE(answeredDuringTheRead);
    ASSERT_FALSE(archive->NotLoaded());
    EXPECT_FALSE(m->ReadUnderWay());
    EXPECT_EQ(archive->RawCount(), count);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Number(), picked);
    EXPECT_EQ(d->OwnerList, archive);
    EXPECT_GE(archive->IndexOf(d), 0);
    EXPECT_EQ(NumberOf(sg, sg.Row()), picked) << "the picked row stays picked";
    EXPECT_EQ(BodyRows(sg), count);
}

// Leaving the module during the read leaves the archive unread (its read
// goes on at the next opening) and frees nothing a module still shows; the
// program closing during the read (the lists destroyed with a module open)
// likewise.
TEST_F(ArchiveRead, LeavingDuringTheReadLeavesTheArchiveUnreadAndTheNextOpeningEndsIt)
{
    const int count = 2500;
    ArchiveOnDiskOnly(count);
    tVqxList *archive = InvoiceArchiveList();
    auto *m = OpenAll();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(WaitInEventLoop([&] { return BodyRows(*m->sg) > 200 || !m->ReadUnderWay(); }));
    ASSERT_TRUE(m->ReadUnderWay());

    CloseEmbeddedForm(host.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(archive->NotLoaded());
    EXPECT_FALSE(archive->Locked);
    QCoreApplication::processEvents();
    EXPECT_TRUE(archive->NotLoaded()) << "nothing reads on once the module is gone";

    // Opened again: the rows of the read so far at once, the rest read on.
    auto *again = OpenAll();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->ReadUnderWay());
    ASSERT_TRUE(WaitInEventLoop([&] { return !again->ReadUnderWay(); }));
    EXPECT_EQ(BodyRows(*again->sg), count);
    EXPECT_EQ(archive->RawCount(), count);

    // The program closes (the fixture's end) with the module open and a
    // read under way.
    CloseEmbeddedForm(host.get());
    archive->Unload();
    FreeRetiredObjects();
    auto *third = OpenAll();
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->ReadUnderWay());
}

// Steps limited to a run of 300 entries each: a list of 2,500 is listed in
// steps, each a turn of the event loop.
struct TSmallListingSteps {
    TSmallListingSteps() { TSteppedListing::LimitStep(300); }
    ~TSmallListingSteps() { TSteppedListing::LimitStep(0); }
};

// A number or a buyer typed and Enter, or the period changed, after the read
// or during it: the rows are found in steps while the grid shows the last
// listing with its footer, then shown, their sum counted ("liczę…") in the
// steps after; the end is the listing made whole at once, its rows in the
// archive's order, its footer's count and net sum. After the read the
// picked document stays picked; during the read the view follows the
// newest, and the documents read meanwhile are listed too.
TEST_F(ArchiveRead, AFilterOrThePeriodListedAgainInStepsEndsAsTheListingMadeWhole)
{
    const int count = 2500;
    // Issued up to nine days ago.
    ArchiveOnDiskOnly(count, 10);
    tVqxList *archive = InvoiceArchiveList();
    TSmallListingSteps smallSteps;
    const auto number = [](TeModulArchiwumFaktur &m) {
        m.eNumer->setText(QStringLiteral("FA/1"));
        Q_EMIT m.eNumer->returnPressed();
    };
    const auto buyer = [](TeModulArchiwumFaktur &m) {
        m.eNabywca->setText(QStringLiteral("Nabywca 1"));
        Q_EMIT m.eNabywca->returnPressed();
    };
    // The week before this one (4 to 10 June 2007): issued four to nine days ago.
    const auto week = [](TeModulArchiwumFaktur &m) {
        m.belka->SelectWeek();
        m.belka->GoPrevious();
    };
    const struct {
        const char *Name;
        bool DuringRead;
        std::function<void(TeModulArchiwumFaktur &)> Apply;
    } cases[] = {{"a number and Enter after the read", false, number},
                 {"the week before after the read", false, week},
                 {"a buyer and Enter during the read", true, buyer},
                 {"the week before during the read", true, week}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto *m = OpenAll();
        ASSERT_NE(m, nullptr);
        TVqxGrid &sg = *m->sg;
        // FA/1505: issued five days ago, passes every filter here.
        tVqxObject *picked = nullptr;
        if (c.DuringRead) {
            ASSERT_TRUE(WaitInEventLoop([&] { return BodyRows(sg) > 600 || !m->ReadUnderWay(); }));
            ASSERT_TRUE(m->ReadUnderWay());
        } else {
            ASSERT_TRUE(WaitInEventLoop([&] { return !m->ReadUnderWay() && !m->ListingInSteps(); }));
            picked = archive->RawItem(1505)->AsObject();
            sg.SelectRow(RowOf(sg, picked));
            sg.Click();
        }
        const std::vector<tVqxObject *> lastRows = GridObjects(sg);
        const QString lastCount = Footer(sg, 0), lastSum = Footer(sg, 4);
        c.Apply(*m);
        ASSERT_TRUE(m->ListingInSteps());
        // One turn of the event loop at a time until the listing is whole.
        int lastTurns = 0, turns = 0;
        bool newShown = false;
        for (; turns < 100000 && (m->ReadUnderWay() || m->ListingInSteps()); ++turns) {
            if (!newShown && GridObjects(sg) == lastRows) {
                ++lastTurns;
                ASSERT_EQ(Footer(sg, 0), lastCount);
                ASSERT_EQ(Footer(sg, 4), lastSum);
            } else {
                newShown = true;
                // Counted as far as listed until the listing is whole.
                ASSERT_EQ(Footer(sg, 4), ListingCountingText()) << turns;
                if (picked) {
                    ASSERT_EQ(GridSelectedObject(&sg), picked);
                }
            }
            QApplication::processEvents();
        }
        ASSERT_FALSE(m->ReadUnderWay());
        ASSERT_FALSE(m->ListingInSteps());
        EXPECT_GT(lastTurns, 1) << "the rows were found in steps, the last listing shown meanwhile";
        EXPECT_TRUE(newShown);

        ASSERT_EQ(archive->RawCount(), count);
        const TWhole whole = WholeListing(*m);
        ASSERT_GT(whole.Rows.size(), 200u);
        ASSERT_LT(whole.Rows.size(), size_t(count));
        EXPECT_TRUE(GridObjects(sg) == whole.Rows);
        EXPECT_EQ(Footer(sg, 0), QString::number(whole.Rows.size()));
        EXPECT_EQ(Footer(sg, 4), whole.Sum);
        // The pick kept, or the newest followed.
        EXPECT_EQ(GridSelectedObject(&sg), picked ? picked : whole.Rows.back());
        const int at = sg.currentIndex().row();
        EXPECT_GE(at, sg.rowAt(0));
        EXPECT_LE(at, sg.rowAt(sg.viewport()->height() - 1));

        CloseEmbeddedForm(host.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        archive->Unload();
        FreeRetiredObjects();
    }
}

// The archive opened again once it is read (left and opened anew): its rows
// are found in steps after the click, a turn of the event loop at a time,
// the footer counting meanwhile; the end is the archive whole in its order,
// its count and net sum, the newest picked.
TEST_F(ArchiveRead, OpenedAgainOnceReadItIsListedInStepsAndEndsAsTheArchive)
{
    const int count = 2500;
    ArchiveOnDiskOnly(count);
    tVqxList *archive = InvoiceArchiveList();
    TSmallListingSteps smallSteps;
    auto *first = OpenAll();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(WaitInEventLoop([&] { return !first->ReadUnderWay() && !first->ListingInSteps(); }));
    CloseEmbeddedForm(host.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(archive->NotLoaded());

    auto *m = OpenAll();
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    EXPECT_FALSE(m->ReadUnderWay());
    ASSERT_TRUE(m->ListingInSteps());
    EXPECT_LT(BodyRows(sg), count) << "not listed whole in the click";
    int turns = 0;
    for (; turns < 100000 && m->ListingInSteps(); ++turns) {
        if (BodyRows(sg) < count) {
            ASSERT_TRUE(Footer(sg, 0).endsWith(QStringLiteral(u"…"))) << turns;
        }
        QApplication::processEvents();
    }
    ASSERT_FALSE(m->ListingInSteps());
    EXPECT_GT(turns, 2);
    const TWhole whole = WholeListing(*m);
    ASSERT_EQ(whole.Rows.size(), size_t(count));
    EXPECT_TRUE(GridObjects(sg) == whole.Rows);
    EXPECT_EQ(Footer(sg, 0), QString::number(count));
    EXPECT_EQ(Footer(sg, 4), whole.Sum);
    EXPECT_EQ(GridSelectedObject(&sg), whole.Rows.back());
}

// A journal's later image of a document taken in while the listing is made
// again (the list's entry replaced, as the fold of another copy's change
// replaces it), of a document the search has already found: the search goes
// again and the listing ends with the image, its amount in the footer's sum.
TEST_F(ArchiveRead, AJournalsImageTakenInWhileTheListingIsMadeAgainIsListed)
{
    const int count = 2500;
    ArchiveOnDiskOnly(count);
    tVqxList *archive = InvoiceArchiveList();
    TSmallListingSteps smallSteps;
    auto *m = OpenAll();
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    ASSERT_TRUE(WaitInEventLoop([&] { return !m->ReadUnderWay() && !m->ListingInSteps(); }));
    const std::vector<tVqxObject *> lastRows = GridObjects(sg);
    m->eNumer->setText(QStringLiteral("FA/2"));
    Q_EMIT m->eNumer->returnPressed();
    ASSERT_TRUE(m->ListingInSteps());
    QApplication::processEvents();
    ASSERT_TRUE(GridObjects(sg) == lastRows) << "the search goes on";

    // The newest, looked at first: FA/2499 with a line of 1000,00.
    const qsizetype newest = count - 1;
    auto *old = static_cast<TCustomFaktura *>(archive->RawItem(newest));
    auto *image = new TFaktura;
    image->SetVatInvoice(true);
    image->SetNumber(old->Number());
    image->SetIssueDate(old->IssueDate());
    image->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Nabywca zmieniony");
    AddLine(*image, "1", "1000", 22);
    RetireObject(archive->ReplaceRaw(newest, image));

    ASSERT_TRUE(WaitInEventLoop([&] { return !m->ListingInSteps(); }));
    const TWhole whole = WholeListing(*m);
    ASSERT_EQ(whole.Rows.size(), 500u);
    ASSERT_EQ(whole.Rows.back(), image);
    EXPECT_TRUE(GridObjects(sg) == whole.Rows);
    EXPECT_EQ(RowOf(sg, old), -1);
    EXPECT_EQ(Footer(sg, 0), QStringLiteral("500"));
    EXPECT_EQ(Footer(sg, 4), whole.Sum);
}

// A command on the picked document while a listing's rows are still found
// (the grid shows the last listing) waits for them with the progress strip,
// then acts on that document, picked in the new listing.
TEST_F(ArchiveRead, ACommandWhileTheRowsAreFoundWaitsForThemWithTheStrip)
{
    const int count = 2500;
    ArchiveOnDiskOnly(count);
    tVqxList *archive = InvoiceArchiveList();
    TSmallListingSteps smallSteps;
    auto *m = OpenAll();
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    ASSERT_TRUE(WaitInEventLoop([&] { return !m->ReadUnderWay() && !m->ListingInSteps(); }));
    // FA/2100: passes the filter below.
    tVqxObject *picked = archive->RawItem(2100)->AsObject();
    sg.SelectRow(RowOf(sg, picked));
    sg.Click();
    m->eNumer->setText(QStringLiteral("FA/2"));
    Q_EMIT m->eNumer->returnPressed();
    ASSERT_TRUE(m->ListingInSteps());
    const std::vector<tVqxObject *> lastRows = GridObjects(sg);
    ASSERT_EQ(int(lastRows.size()), count) << "the last listing shown meanwhile";

    TScriptedUiHooks ui;
    TCustomFaktura *d = m->SelectedFaktura();
    EXPECT_TRUE(ui.ProgressTexts.contains(QStringLiteral(u"Przygotowuję listę archiwum faktur (Esc przerywa)")));
    EXPECT_EQ(d, picked);
    EXPECT_EQ(BodyRows(sg), 500) << "the new listing shown";
    EXPECT_EQ(GridSelectedObject(&sg), picked);
}

} // namespace
