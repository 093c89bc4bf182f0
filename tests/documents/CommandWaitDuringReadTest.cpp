// Commands that wait in steps while the invoices module reads its list in
// slices (a backup, the move to the archive with its backup, a restore with
// its backup, another command holding the invoices file): the read waits for
// each such wait's end quietly (none of its slices runs inside another
// command's wait, where the files may be held by that command and a slice's
// failure would stand in the middle of the command), and goes on afterwards
// to the whole list, without a word. Every wait lets the events run at
// least once (TurnEventsFirstInEveryWait), so what would run inside a wait
// runs there on a machine of any speed.
#include "documents/ListModuleTestSupport.h"

#include "core/Dates.h"
#include "core/Settings.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/ModulFaktury.h"
#include "net/BackupArchives.h"
#include "net/CabFile.h"
#include "app/CommandRegistry.h"
#include "app/GridService.h"
#include "shell/OdtwarzanieKopiiZapasowych.h"
#include "support/EventWait.h"
#include "ui/StepWork.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

struct CommandWaitDuringRead : ListModuleTest {
    static constexpr int kCount = 3000;

    CommandWaitDuringRead()
    {
        UseSmallestStepWorkSlices(true);
        TurnEventsFirstInEveryWait(true);
        TShownListRead::UseSmallestSlices(true);
        // Every slice the module's view tries to read between the slices of
        // a wait (by its own turn, not the wait's slice) is counted: inside
        // another command's wait there must be none.
        TShownListRead::HoldReadsWhile([this] {
            if (StepWorkUnderWay() != 0 && StepWorkSliceRunning() == 0)
                ++viewSlicesInAWait;
            if (StepWorkSliceRunning() != 0)
                ++waitSlices;
            return held;
        });
        ShellCommands().MakeBackup.Register([](bool ask, bool place, bool exe, bool dictionaries, bool archives) {
            MakeBackup(ask, place, exe, dictionaries, archives);
        });
    }
    ~CommandWaitDuringRead() override
    {
        ShellCommands().MakeBackup.Register([](bool, bool, bool, bool, bool) {});
        TShownListRead::HoldReadsWhile({});
        TShownListRead::UseSmallestSlices(false);
        TurnEventsFirstInEveryWait(false);
        UseSmallestStepWorkSlices(false);
    }

    // kCount invoices, every third issued last year, saved; then given up
    // and read again in slices as the start page begins it, and the module
    // opened on the read under way (held where it is).
    TeModulFaktury *OpenDuringTheRead()
    {
        const TDateTime lastYear = EncodeDate(YearOf(Today()) - 1, 6, 15);
        for (int i = 0; i < kCount; ++i) {
            auto *d = new TFaktura;
            d->SetVatInvoice(true);
            d->SetNumber(QStringLiteral("FV/%1/2007").arg(i, 4, 10, QLatin1Char('0')));
            d->SetIssueDate(i % 3 == 0 ? lastYear : Today());
            d->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Nabywca %1").arg(i % 40);
            AddLine(*d, "1", QByteArray::number(10 + i % 97).constData(), 22);
            InvoicesList()->AddRaw(d);
        }
        EXPECT_TRUE(InvoicesList()->Save());
        InvoicesList()->Unload();
        FreeRetiredObjects();
        EXPECT_TRUE(InvoicesList()->StartSlicedLoad());
        for (int slice = 0; slice < 10; ++slice)
            InvoicesList()->ContinueSlicedLoad(0);
        auto *m = Open<TeModulFaktury>(212);
        EXPECT_TRUE(InvoicesList()->SlicedLoadPending());
        return m;
    }
    // The read goes on by itself once no command waits: to the whole list
    // of count documents, locked (unless the command left it unlocked), its
    // rows listed (this year's: the listing's period).
    void ExpectTheReadEndsWhole(TeModulFaktury &m, qsizetype count, bool locked = true)
    {
        held = false;
        ASSERT_TRUE(WaitInEventLoop([] { return !InvoicesList()->NotLoaded(); }));
        EXPECT_EQ(InvoicesList()->RawCount(), count);
        EXPECT_EQ(InvoicesList()->Locked, locked);
        m.MakeListingWhole();
        EXPECT_EQ(m.sg->RowCount() - 2, kCount - kCount / 3);
    }
    static QByteArray FileInArchive(const QString &archive, const QString &name)
    {
        QTemporaryDir out;
        TCABFile cab;
        cab.CABFile = archive;
        cab.TargetPath = out.path();
        EXPECT_TRUE(cab.ExtractFile(name)) << name.toStdString();
        return TTempProgramFolder::ReadFile(out.path() + QLatin1Char('/') + name);
    }

    bool held = true;
    int viewSlicesInAWait = 0;
    int waitSlices = 0;
};

// The backup the reminder offers, made while the list is read: the archive
// holds the invoices file as it is on the disk, and the read waits for the
// backup's end, then reads on to the whole list.
TEST_F(CommandWaitDuringRead, ABackupDuringTheRead)
{
    TeModulFaktury *m = OpenDuringTheRead();
    ASSERT_NE(m, nullptr);
    const QString archive = m_home.Root() + QStringLiteral("kopia.cab");
    seam.ExpectMessage(true, QStringLiteral(u"Pora wykonać kopię zapasową"))
        .ExpectSaveFile(archive, QStringLiteral("Lokalizacja kopii zapasowej"))
        .ExpectMessage(true, QStringLiteral(u"Kopia zapasowa została wykonana pomyślnie."));
    held = false;
    EXPECT_TRUE(MakeBackup(true, true, false, false, false));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(viewSlicesInAWait, 0);
    EXPECT_EQ(FileInArchive(archive, QStringLiteral("Faktury.dat")),
              TTempProgramFolder::ReadFile(InvoicesList()->FileName));
    ExpectTheReadEndsWhole(*m, kCount);
}

// "Przenieś do archiwum faktury z zeszłych lat" while the list is read, with
// the backup before the move: the move has the whole list (its own read of
// the rest), the backup holds both files as they were before the move, and
// no slice of the module's read runs inside any of the command's waits.
TEST_F(CommandWaitDuringRead, AMoveToTheArchiveWithItsBackupDuringTheRead)
{
    TeModulFaktury *m = OpenDuringTheRead();
    ASSERT_NE(m, nullptr);
    const QByteArray before = TTempProgramFolder::ReadFile(InvoicesList()->FileName);
    const QString archive = m_home.Root() + QStringLiteral("kopia.cab");
    const int moved = kCount / 3;
    seam.ExpectMessage(true, QStringLiteral(u"Czy przenieść faktury z zeszłych lat do archium?"))
        .ExpectMessage(true, QStringLiteral(u"Pora wykonać kopię zapasową"))
        .ExpectSaveFile(archive, QStringLiteral("Lokalizacja kopii zapasowej"))
        .ExpectMessage(true, QStringLiteral(u"Kopia zapasowa została wykonana pomyślnie."))
        .ExpectMessage(true, QStringLiteral(u"przeniosłem do archiwum %1 faktur").arg(moved));
    held = false;
    auto *command = m->findChild<QAction *>(QStringLiteral("Przeniedoarchiwum1"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(viewSlicesInAWait, 0);
    EXPECT_EQ(FileInArchive(archive, QStringLiteral("Faktury.dat")), before);
    EXPECT_EQ(InvoiceArchiveList()->Count(), moved);
    // The move lets its lists go unlocked at its end.
    ExpectTheReadEndsWhole(*m, kCount - moved, false);
}

// A restore started while the list is read, into another folder, with the
// regular backup first: the folder gets the archive's files, and the read of
// the current identity's list waits for all of the restore's waits.
TEST_F(CommandWaitDuringRead, ARestoreDuringTheRead)
{
    TeModulFaktury *m = OpenDuringTheRead();
    ASSERT_NE(m, nullptr);
    QString restored;
    {
        TScriptedDialogSeam quiet;
        ASSERT_TRUE(MakeBackup(false, false, false, false, false));
        restored = LastBackupFile();
    }
    const QString target = m_home.Root() + QStringLiteral("odtworzone/");
    ASSERT_TRUE(QDir().mkpath(target));
    const QString backup = m_home.Root() + QStringLiteral("kopia.cab");
    seam.ExpectForm(QStringLiteral("TeOdtwarzanieKopiiZapasowych"),
                    [](TVqxForm &f) {
                        PressButton(f, QStringLiteral("vqxDalejWsteczButton2"));
                        PressButton(f, QStringLiteral("bWybierzFolder"));
                        PressButton(f, QStringLiteral("vqxDalejWsteczButton2"));
                        FindControl<QCheckBox>(f, QStringLiteral("cbZrobKopieDanychwProgramie"))->setChecked(true);
                        FindControl<QCheckBox>(f, QStringLiteral("cbAutomatycznieZastepuj"))->setChecked(true);
                        FindControl<QCheckBox>(f, QStringLiteral("cbZamknijProgram"))->setChecked(true);
                        PressButton(f, QStringLiteral("vqxDalejWsteczButton2"));
                    })
        .ExpectOpenFile(restored)
        .ExpectFolder(target)
        .ExpectMessage(true, QStringLiteral("Czy na pewno odtworzyć"))
        .ExpectSaveFile(backup, QStringLiteral("Lokalizacja kopii zapasowej"))
        .ExpectMessage(true, QStringLiteral(u"Kopia zapasowa została wykonana pomyślnie."))
        .ExpectMessage(true, QStringLiteral("Czy wypakować wszystkie pliki z kopii zapasowej?"))
        .ExpectMessage(true, QStringLiteral(u"Wypakowałem pliki z archiwum."));
    held = false;
    const bool dontSave = DontSaveOnExit;
    RestoreBackup();
    DontSaveOnExit = dontSave;
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(seam.HaltCount, 1);
    EXPECT_EQ(viewSlicesInAWait, 0);
    EXPECT_EQ(TTempProgramFolder::ReadFile(target + QStringLiteral("Faktury.dat")),
              TTempProgramFolder::ReadFile(InvoicesList()->FileName));
    EXPECT_EQ(FileInArchive(backup, QStringLiteral("Faktury.dat")),
              TTempProgramFolder::ReadFile(InvoicesList()->FileName));
    ExpectTheReadEndsWhole(*m, kCount);
}

// A command of the module itself that waits for the read (one on the
// picked invoice) reads on in its slices; the view's own turns between them
// read nothing more (the window would stand still for a slice of each at
// once), and the command has the picked invoice of the list read whole.
TEST_F(CommandWaitDuringRead, TheModulesOwnWaitForItsReadReadsInItsSlicesAlone)
{
    // The wait's first slice comes first, as in the program.
    TurnEventsFirstInEveryWait(false);
    TeModulFaktury *m = OpenDuringTheRead();
    ASSERT_NE(m, nullptr);
    m->sg->SelectRow(3);
    m->sg->Click();
    const auto *picked = dynamic_cast<const TCustomFaktura *>(GridSelectedObject(m->sg));
    ASSERT_NE(picked, nullptr);
    const QString number = picked->Number();
    held = false;
    TCustomFaktura *d = m->SelectedFaktura();
    EXPECT_GT(waitSlices, 0);
    EXPECT_EQ(viewSlicesInAWait, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Number(), number);
    ExpectTheReadEndsWhole(*m, kCount);
}

// The read's last slice is due while another command waits holding the
// invoices file (as a backup holds it while it copies it): that slice would
// end the read and take the file's lock, find the file busy and tell "nie
// jest dostępny", a message both false (the file is held by this program)
// and standing inside the wait. It waits quietly instead, and after the wait
// ends the read, the file locked, with nothing told.
TEST_F(CommandWaitDuringRead, TheLastSliceWaitsForAWaitHoldingTheFile)
{
    TeModulFaktury *m = OpenDuringTheRead();
    ASSERT_NE(m, nullptr);
    tVqxList &invoices = *InvoicesList();
    // Read up to its last slice (a slice reads sixteen documents at least).
    qint64 read = 0, count = 0;
    invoices.SlicedReadProgress(read, count);
    ASSERT_EQ(count, kCount);
    while (read + 16 < count) {
        invoices.ContinueSlicedLoad(0);
        invoices.SlicedReadProgress(read, count);
    }
    ASSERT_TRUE(invoices.SlicedLoadPending());
    held = false;
    // As a backup does: this program's locks released, the file then held
    // by the command until the end of its wait.
    UnlockAllLists();
    const int holder = LockDataFile(invoices.FileName);
    ASSERT_GE(holder, 0);
    int steps = 0;
    WaitInSteps(QStringLiteral(u"Kopiuję pliki"), [&](qint64) {
        if (++steps < 20)
            return false;
        ::close(holder);
        return true;
    });
    EXPECT_EQ(viewSlicesInAWait, 0);
    EXPECT_TRUE(invoices.NotLoaded());
    EXPECT_TRUE(invoices.SlicedLoadPending());
    ExpectTheReadEndsWhole(*m, kCount);
    // Told nothing, then or after (a message kept for after the wait
    // would come at the next turns of the event loop).
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace
