// The invoices module's roads that need its list read whole or every row
// listed (a command on the picked document while the file is still read, a
// list that another copy changed, an export) go on a slice at a time while
// the window answers, the progress strip saying what they wait for.
#include "support/SeparatedText.h"
#include "documents/ListModuleTestSupport.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "data/SmallRows.h"
#include "app/SteppedListing.h"
#include "documents/ModulFaktury.h"
#include "support/EventWait.h"
#include "support/ScriptedUiHooks.h"
#include "ui/StepWork.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace {

struct InvoicesWaitForRead : ListModuleTest {
    // The module's read stays where the test left it until the test lets
    // it go on: "during the read" holds on a machine of any speed.
    InvoicesWaitForRead() { UseSmallestStepWorkSlices(true); }
    ~InvoicesWaitForRead() override { UseSmallestStepWorkSlices(false); }

    // count documents saved, the i-th numbered FV/i/2007, of 40 buyers.
    static void SaveDocuments(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto *d = new TFaktura;
            d->SetVatInvoice(true);
            d->SetNumber(QStringLiteral("FV/%1/2007").arg(i, 4, 10, QLatin1Char('0')));
            d->SetIssueDate(Today() - i % 10);
            d->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Nabywca %1").arg(i % 40);
            AddLine(*d, "1", QByteArray::number(10 + i % 97).constData(), 22);
            InvoicesList()->AddRaw(d);
        }
        ASSERT_TRUE(InvoicesList()->Save());
    }
    // The invoices given up and read again as the start page reads them,
    // its first slices only.
    static void StartPageBeginsTheRead()
    {
        InvoicesList()->Unload();
        FreeRetiredObjects();
        ASSERT_TRUE(InvoicesList()->StartSlicedLoad());
        for (int slice = 0; slice < 10; ++slice)
            InvoicesList()->ContinueSlicedLoad(0);
    }
    // The number of the document of the grid's row.
    static QString NumberOf(const TVqxGrid &sg, int row)
    {
        const auto *d = dynamic_cast<const TCustomFaktura *>(sg.RowObject(row));
        return d ? d->Number() : QString();
    }

    TReadHold read;
};

// A command on the picked document while the file is still read waits for
// the end of the read without freezing the window: the read goes on a slice
// at a time, the events run between the slices (the rows keep coming), the
// strip says what the command waits for, and then the command has the
// picked document as the list read whole holds it. Esc stops the wait, not
// the read.
TEST_F(InvoicesWaitForRead, ACommandDuringTheReadWaitsForItsEndInStepsWithThePickedDocument)
{
    const int count = 3000;
    SaveDocuments(count);
    StartPageBeginsTheRead();
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    ASSERT_TRUE(InvoicesList()->SlicedLoadPending());
    sg.SelectRow(3);
    sg.Click();
    const QString picked = NumberOf(sg, 3);
    ASSERT_FALSE(picked.isEmpty());

    // Esc: the command ends as the user's stop, the read goes on by itself.
    {
        TScriptedUiHooks ui;
        QApplication::postEvent(&sg, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        EXPECT_THROW(m->SelectedFaktura(), EVqxIntBreak);
        EXPECT_TRUE(InvoicesList()->NotLoaded());
        EXPECT_TRUE(ui.ProgressTexts.contains(QStringLiteral(u"Czekam na koniec odczytu faktur (Esc przerywa)")));
    }
    EXPECT_TRUE(InvoicesList()->SlicedLoadPending());

    // The read goes on once the window has answered during the wait.
    bool answeredDuringTheRead = false;
    QTimer::singleShot(0, m, [&] {
        answeredDuringTheRead = InvoicesList()->NotLoaded();
        read.Held = false;
    });
    TScriptedUiHooks ui;
    TCustomFaktura *d = m->SelectedFaktura(QStringLiteral(u"Czekam na koniec odczytu faktur, potem otworzę wybraną"));
    EXPECT_TRUE(answeredDuringTheRead);
    EXPECT_TRUE(ui.ProgressTexts.contains(
        QStringLiteral(u"Czekam na koniec odczytu faktur, potem otworzę wybraną (Esc przerywa)")));
    ASSERT_FALSE(InvoicesList()->NotLoaded());
    EXPECT_EQ(InvoicesList()->RawCount(), count);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Number(), picked);
    EXPECT_EQ(d->OwnerList, InvoicesList());
    EXPECT_EQ(InvoicesList()->IndexOf(d) >= 0, true);
    EXPECT_EQ(NumberOf(sg, sg.Row()), picked);
}

// The wait of a command during the read goes on past the read's end: the
// listing of the whole list takes its way down to the picked row in steps.
// The strip counts the whole wait on one scale, the read and then that way,
// and never runs back.
TEST_F(InvoicesWaitForRead, TheStripCountsTheWholeWaitOnOneScale)
{
    const int count = 3000;
    SaveDocuments(count);
    // Steps of a hundred entries, slices of the least the module reads: the
    // read and the way down each take many.
    struct TSmallSteps {
        TSmallSteps()
        {
            TSteppedListing::LimitStep(100);
            TShownListRead::UseSmallestSlices(true);
        }
        ~TSmallSteps()
        {
            TShownListRead::UseSmallestSlices(false);
            TSteppedListing::LimitStep(0);
        }
    } small;
    StartPageBeginsTheRead();
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    sg.SelectRow(3);
    sg.Click();
    const QString picked = NumberOf(sg, 3);
    ASSERT_FALSE(picked.isEmpty());

    read.Held = false;
    TScriptedUiHooks ui;
    TCustomFaktura *d = m->SelectedFaktura(QStringLiteral(u"Czekam na koniec odczytu faktur, potem otworzę wybraną"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Number(), picked);
    const QList<QPair<int, int>> &shown = ui.ProgressShown;
    ASSERT_FALSE(shown.isEmpty());
    // Both parts shown: the documents read, then the entries looked at past
    // the read's end.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const auto &p) { return p.first < count; }));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const auto &p) { return p.first > count; }));
    for (qsizetype i = 1; i < shown.size(); ++i) {
        const auto &[was, wasOf] = shown.at(i - 1);
        const auto &[now, nowOf] = shown.at(i);
        EXPECT_LE(qint64(was) * nowOf, qint64(now) * wasOf)
            << "step " << i << ": " << was << " of " << wasOf << ", then " << now << " of " << nowOf;
    }
}

// Nothing picked while the file is read: told at once, nothing waited for.
TEST_F(InvoicesWaitForRead, NothingPickedDuringTheReadIsToldAtOnce)
{
    SaveDocuments(3000);
    StartPageBeginsTheRead();
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    m->sg->SelectRow(-1);
    m->sg->setCurrentIndex(QModelIndex());
    try {
        m->SelectedFaktura();
        ADD_FAILURE() << "a document was given";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(u"Nie zaznaczono żadnej faktury!")));
    }
    EXPECT_TRUE(InvoicesList()->NotLoaded());
}

// The invoices file another copy wrote anew while this one was on the start
// page: the click reads it again as the start reads it, in slices, showing
// the first rows at once, and the module reads the rest (what that copy
// wrote, not what this one held).
TEST_F(InvoicesWaitForRead, AFileAnotherCopyChangedIsReadAgainInSlicesAtTheClick)
{
    const int count = 3000;
    SaveDocuments(count);
    const QString file = InvoicesList()->FileName;
    const QString theirs = m_home.Root() + QStringLiteral("theirs.dat");
    ASSERT_TRUE(QFile::copy(file, theirs));
    // This copy adds one more; the other copy's file (without it) then takes
    // the name, as its save renames a new file over it.
    auto *mine = new TFaktura;
    mine->SetNumber(QStringLiteral("FV/MOJA/2007"));
    mine->SetIssueDate(Today());
    InvoicesList()->Add(mine);
    ASSERT_TRUE(InvoicesList()->Save());
    InvoicesList()->Unlock();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(theirs, file));

    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(InvoicesList()->NotLoaded());
    EXPECT_TRUE(InvoicesList()->SlicedLoadPending());
    // The first listing shows what the first take read, however much the
    // machine read in its moment (the read is held there).
    std::vector<TVqxPersistent *> readSoFar;
    InvoicesList()->SlicedReadSoFar(readSoFar);
    EXPECT_FALSE(readSoFar.empty());
    EXPECT_EQ(m->sg->RowCount() - 2, qsizetype(readSoFar.size()));
    read.Held = false;
    WaitInEventLoop([] { return !InvoicesList()->NotLoaded(); });
    ASSERT_FALSE(InvoicesList()->NotLoaded());
    EXPECT_EQ(InvoicesList()->RawCount(), count);
    EXPECT_FALSE(InvoicesList()->NeedsSave());
    m->MakeListingWhole();
    EXPECT_EQ(m->sg->RowCount() - 2, count);
}

// An export while the file is still read waits for the end of the read and
// for the listing made whole, in steps, and writes every listed row.
TEST_F(InvoicesWaitForRead, AnExportDuringTheReadWritesTheWholeListing)
{
    const int count = 3000;
    SaveDocuments(count);
    StartPageBeginsTheRead();
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    const QString txt = m_home.Root() + QStringLiteral("faktury.txt");
    seam.ExpectSaveFile(txt).ExpectMessage(false, QStringLiteral(u"otworzyć ten plik?"));
    read.Held = false;
    m->ExportToTxt();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_FALSE(InvoicesList()->NotLoaded());
    EXPECT_FALSE(m->ListingInSteps());
    // Read as a spreadsheet reads it: the titles, a row per document (the
    // lines of its cells inside their fields), the footer; each row with the
    // titles' fields.
    const QList<QStringList> rows = ReadSeparatedRecords(DecodeCp1250(TTempProgramFolder::ReadFile(txt)), u'\t');
    ASSERT_EQ(rows.size(), count + 2);
    EXPECT_EQ(rows.at(count).first(), QString::number(count));
    for (const QStringList &row : rows)
        ASSERT_EQ(row.size(), rows.first().size()) << row.join(u'|').toStdString();
}

} // namespace
