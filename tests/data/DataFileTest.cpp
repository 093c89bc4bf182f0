// Kind lists on their data files: paths, registers, loading, saving, backup
// copies, damaged files, passwords, reloading, locks between processes and
// saves killed half-way.
#include "DataChild.h"
#include "DataTestSupport.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/FileHelpers.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericSlotAccess.h"
#include "data/DataCommit.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/ListJournal.h"
#include "data/LogLinesWhenDurable.h"
#include "platform/AtomicFile.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/SeparatedText.h"
#include "support/TempFolder.h"
#include "support/sync/DiskFlushes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <functional>
#include <iterator>
#include <sys/stat.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace DataFileTestFile {

namespace {

TvqxGenericItem *NewItem(const QString &name)
{
    auto *item = new TvqxGenericItem;
    NumberedSlots(*item).SetStr(0, name);
    NumberedSlots(*item).SetStr(1, QStringLiteral(u"ul. Długa 1, 00-950 Warszawa"));
    return item;
}

QStringList NamesOf(tVqxList &list)
{
    QStringList names;
    for (qsizetype i = 0; i < list.RawCount(); ++i)
        if (auto *g = dynamic_cast<TvqxGenericItem *>(list.RawItem(i)))
            names << NumberedSlots(*g).GetStr(0);
    return names;
}

QByteArray ImageOf(tVqxList &list)
{
    tVqxStream s;
    list.SaveDataImage(s);
    return s.TakeBytes();
}

// A 16-bit generic list image holding the names.
QByteArray GenericImage(const QStringList &names)
{
    tVqxGenericLIst list;
    for (const QString &n : names)
        list.AddRaw(NewItem(n));
    return ImageOf(list);
}

QStringList Numbered(const QString &stem, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << stem + QString::number(i);
    return names;
}

class DataFileTest : public ::testing::Test {
protected:
    ~DataFileTest() override { SetDataFileWriteHook({}); }

    // The path of a kind's file in the identity folder.
    QString PathOf(int kind) const { return CurrentIdentityFolder + DataFileNames().at(kind); }
    QString Write(int kind, const QByteArray &bytes) const
    {
        return m_home.WriteFile(QStringLiteral("dane/Firma/") + DataFileNames().at(kind), bytes);
    }
    static QByteArray Read(const QString &path) { return TTempProgramFolder::ReadFile(path); }
    // Gives a file a new modification time, as another program's write would.
    static void Touch(const QString &path, int secondsLater)
    {
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QFileInfo(path).lastModified().addSecs(secondsLater), QFileDevice::FileModificationTime);
    }
    static QString ReadText(const QString &path) { return DecodeCp1250(Read(path)); }
    static QString ErrorLog() { return ReadText(ErrorLogFileName()); }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    FixedScrambler m_fixed;
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home};
};

} // namespace

TEST_F(DataFileTest, PathsOfKinds)
{
    EXPECT_EQ(DataFilePath(7), CurrentIdentityFolder + QStringLiteral("Faktury.dat"));
    EXPECT_EQ(DataFilePath(20), m_home.Program() + QStringLiteral("banki.dat")); // dictionary: program folder
    EXPECT_EQ(DataFilePath(0), QString());
    EXPECT_EQ(DataFilePath(79), QString());

    // An existing file is found whatever the case of its name.
    Write(4, QByteArray(6, '\0'));
    QFile::rename(PathOf(4), CurrentIdentityFolder + QStringLiteral(u"UŻYTKOWNICY.DAT"));
    EXPECT_EQ(DataFilePath(4), CurrentIdentityFolder + QStringLiteral(u"UŻYTKOWNICY.DAT"));

    DontTouchIdentity = true;
    EXPECT_EQ(DataFilePath(7), QString());
    DontTouchIdentity = false;

    // Without a usable identity the shell's chooser runs; without one the
    // operation stops.
    CurrentIdentityName.clear();
    EXPECT_THROW(DataFilePath(7), Exception);
    SetIdentityChooser([this] {
        CurrentIdentityName = QStringLiteral("Firma");
        CurrentIdentityFolder = m_home.Root() + QStringLiteral("dane/Firma/");
    });
    EXPECT_EQ(DataFilePath(7), CurrentIdentityFolder + QStringLiteral("Faktury.dat"));

    // The chooser found nothing: the user is told, and the program stops.
    SetIdentityChooser([] {});
    CurrentIdentityFolder = m_home.Root() + QStringLiteral("nie ma/");
    m_ui.ExpectMessage(false, QStringLiteral(u"Nie udało się utworzyć folderu bieżącej tożsamości"));
    EXPECT_THROW(DataFilePath(7), Exception);
    EXPECT_EQ(m_ui.HaltCount, 1);
    SetIdentityChooser({});
}

TEST_F(DataFileTest, CreateForKindWritesAMissingFileAndJoinsTheRegisters)
{
    {
        auto invoices = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        auto banks = tVqxList::CreateForKind(20); // dictionary, missing: not created
        auto plain = tVqxList::CreateForKind(0);

        EXPECT_EQ(Read(PathOf(7)), Bytes({0, 0, 0, 0, 0, 0, 0})); // empty body + sort order
        EXPECT_TRUE(ErrorLog().contains(QStringLiteral(u"Utworzyłem pustą bazę: ") + PathOf(7)));
        EXPECT_FALSE(QFileInfo::exists(m_home.Program() + QStringLiteral("banki.dat")));
        EXPECT_TRUE(invoices->BoundToKind);
        EXPECT_FALSE(invoices->Unloaded);
        EXPECT_TRUE(banks->Unloaded);
        EXPECT_TRUE(plain->FileName.isEmpty());

        EXPECT_EQ(DataListRegister(), QList<tVqxList *>{invoices.get()});
        EXPECT_EQ(DictionaryListRegister(), QList<tVqxList *>{banks.get()});
        EXPECT_EQ(FindListByKind(7), invoices.get());
        EXPECT_EQ(FindListByKind(20), banks.get());
        EXPECT_EQ(ListOfKind(7), invoices.get());
        EXPECT_EQ(FindListByKind(3), nullptr);

        // The first start says nothing of a dictionary that is not there
        // yet: an empty list, no file made.
        EXPECT_EQ(banks->Count(), 0);
        EXPECT_FALSE(banks->Unloaded);
        EXPECT_FALSE(QFileInfo::exists(m_home.Program() + QStringLiteral("banki.dat")));
        EXPECT_TRUE(m_ui.Hints.isEmpty());
        EXPECT_TRUE(m_ui.Messages().isEmpty());
    }
    EXPECT_TRUE(DataListRegister().isEmpty());
    EXPECT_TRUE(DictionaryListRegister().isEmpty());
    EXPECT_EQ(ListOfKind(7), nullptr);
}

TEST_F(DataFileTest, LoadsOnFirstUseLocksAndSavesWithABackupCopy)
{
    const QByteArray original = GenericImage(Numbered(QStringLiteral("Faktura "), 3));
    Write(7, original);
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    EXPECT_TRUE(list->Unloaded);
    EXPECT_EQ(list->RawCount(), 0);

    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(NamesOf(*list).last(), QStringLiteral("Faktura 3"));
    EXPECT_EQ(NumberedSlots(*dynamic_cast<TvqxGenericItem *>(list->GetCurrent())).GetStr(0), QStringLiteral("Faktura 3"));
    EXPECT_TRUE(list->Locked);
    EXPECT_TRUE(list->Touched);
    EXPECT_TRUE(list->IsFileBusy()); // its own lock counts
    const QString lockFile = PathOf(7) + QStringLiteral(".ini");
    EXPECT_EQ(ReadIniString(lockFile, QStringLiteral("Lock"), QStringLiteral("Data"), QString()),
              QStringLiteral("14-06-2007 12:00:00"));
    EXPECT_EQ(ReadIniString(lockFile, QStringLiteral("Lock"), QStringLiteral("Id"), QString()), QStringLiteral("Firma"));
    EXPECT_EQ(IniReadSectionKeys(lockFile, u"Lock"),
              (QStringList{"Data", "Machine", "User", "App", "Id", "Path"}));

    list->Add(NewItem(QStringLiteral("Faktura 4")));
    EXPECT_TRUE(list->NeedsSave());
    EXPECT_EQ(LastChangedKindName(), QStringLiteral("Faktury"));
    EXPECT_TRUE(AnyListNeedsSave());
    EXPECT_TRUE(SaveAllLists());
    EXPECT_FALSE(list->DataChanged);
    EXPECT_EQ(LastChangedKind(), 0);
    EXPECT_EQ(Read(PathOf(7)), ImageOf(*list));
    EXPECT_EQ(Read(CurrentIdentityFolder + QStringLiteral("Kopia Faktury.dat")), original);
    EXPECT_TRUE(m_ui.ProgressTexts.contains(QStringLiteral(u"Odczytuję ") + PathOf(7)));
    EXPECT_TRUE(m_ui.StatusTexts.contains(QStringLiteral(u"Odczytuję bazę danych ") + PathOf(7)));
    EXPECT_TRUE(m_ui.StatusTexts.contains(QStringLiteral(u"Tworzę listę Faktury  0 | 0 %")));
    EXPECT_TRUE(m_ui.StatusTexts.contains(QStringLiteral(u"Zapisuję do pliku ") + PathOf(7)));
    EXPECT_TRUE(m_ui.StatusTexts.contains(QStringLiteral("OK ") + PathOf(7) + QStringLiteral("  [4]")));

    // The lock passed to the new file and the lock file is still there.
    EXPECT_TRUE(list->Locked);
    EXPECT_TRUE(LockHoldsFile(list->LockHandle, PathOf(7)));
    EXPECT_TRUE(QFileInfo::exists(lockFile));

    // Lock twice keeps one handle; after Unlock the lock file is gone.
    const int handle = list->LockHandle;
    list->Lock();
    EXPECT_EQ(list->LockHandle, handle);
    list->Unlock();
    EXPECT_FALSE(list->Locked);
    EXPECT_FALSE(list->Touched);
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    EXPECT_FALSE(list->IsFileBusy());
    list->Unlock(); // nothing

    // Each lock writes the lock file anew, with no wait for the disk: it
    // only names the holder.
    const long long flushes = DiskFlushesAsked();
    list->Relock();
    EXPECT_EQ(DiskFlushesAsked(), flushes);
    EXPECT_TRUE(list->Locked);
    EXPECT_EQ(IniReadSectionKeys(lockFile, u"Lock"), (QStringList{"Data", "Machine", "User", "App", "Id", "Path"}));
    list->Relock();
    EXPECT_EQ(ReadIniString(lockFile, QStringLiteral("Lock"), QStringLiteral("Id"), QString()), QStringLiteral("Firma"));
    list->Unlock();
    EXPECT_FALSE(QFileInfo::exists(lockFile));

    // Relock of a file that was deleted only releases the lock.
    list->Lock();
    QFile::remove(PathOf(7));
    list->Relock();
    EXPECT_FALSE(list->Locked);
}

TEST_F(DataFileTest, BackupCopyOnlyOfFilesAbove199Bytes)
{
    for (const qsizetype size : {199, 200}) {
        SCOPED_TRACE(size);
        const QString path = PathOf(5);
        QFile::remove(BackupCopyNameOf(path));
        m_home.WriteFile(QStringLiteral("dane/Firma/Kasa.dat"), QByteArray(size, 'x'));
        tVqxList list;
        EXPECT_TRUE(list.SaveToFile(path, true));
        EXPECT_EQ(Read(BackupCopyNameOf(path)), size == 200 ? QByteArray(size, 'x') : QByteArray());
        EXPECT_EQ(Read(path), ImageOf(list));
    }
}

// The temporary files of a data file's writes, and of the files beside it,
// are told from the files of a data set.
TEST_F(DataFileTest, TheTemporaryFilesOfItsWritesAreToldFromTheDataSetsFiles)
{
    struct Case {
        const char *name;
        bool temporary;
    } const cases[] = {
        {".Faktury.dat.314318479750", true},         // a save's, a fold's prepared file
        {".Kopia Faktury.dat.2718281828", true},     // its backup copy on the way
        {".Faktury.dat.dopisane.Ab12Cd", true},      // a file beside it written whole
        {".Kopia Faktury.DAT.x9Y8z7", true},
        {"Faktury.dat", false},
        {".Faktury.dat", false},
        {".Faktury.dat.dopisane", false},
        {"Faktury.dat.314318479750", false},
        {".notatki.txt.123456", false},
        {".Faktury.dat.12ab", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsDataFileTemporary(QStringLiteral("/dane/Firma/") + QString::fromUtf8(c.name)), c.temporary)
            << c.name;
    // The name a prepared file really gets.
    TPreparedDataFile prepared;
    QString error;
    ASSERT_TRUE(BeginPreparedDataFile(PathOf(5), prepared, error)) << error.toStdString();
    EXPECT_TRUE(IsDataFileTemporary(QFile::decodeName(prepared.TempName)));
    DropPreparedDataFile(prepared);
}

TEST_F(DataFileTest, NotLockedAndDictionaryKindsStayUnlocked)
{
    for (const int kind : {3, 9, 20}) {
        SCOPED_TRACE(kind);
        const QString path = kind == 20 ? m_home.WriteFile(QStringLiteral("program/banki.dat"), GenericImage({"PKO"}))
                                        : Write(kind, GenericImage({"A"}));
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(kind);
        EXPECT_EQ(list->Count(), 1);
        EXPECT_FALSE(list->Locked);
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".ini")));
        // Locking all lists takes the data lists' locks, not the dictionaries'.
        LockAllLists();
        EXPECT_EQ(bool(list->Locked), kind != 20);
        UnlockAllLists();
        EXPECT_FALSE(list->Locked);
    }
}

TEST_F(DataFileTest, AddOnAnUnloadedListLoadsAndLeavesTheLockAsItWas)
{
    Write(7, GenericImage({"A", "B"}));
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    EXPECT_EQ(list->Add(NewItem(QStringLiteral("C"))), 2);
    EXPECT_EQ(NamesOf(*list), (QStringList{"A", "B", "C"}));
    EXPECT_FALSE(list->Locked);
    EXPECT_TRUE(list->DataChanged);
}

TEST_F(DataFileTest, ADeletedFileLeavesTheListLoadedEmptySoThatAdditionsAreSaved)
{
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    list->Unload();
    QFile::remove(PathOf(7));
    list->Add(NewItem(QStringLiteral("Nowa")));
    EXPECT_TRUE(list->Save());
    EXPECT_EQ(Read(PathOf(7)), ImageOf(*list));
}

TEST_F(DataFileTest, AListGrowsPast32767ObjectsInThe32BitFormOnlyWhenItMust)
{
    // A file of the 16-bit form, as written before, reads and is written in
    // that form while the list fits it.
    const QByteArray original = GenericImage({"A"});
    Write(7, original);
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    ASSERT_EQ(list->Count(), 1);
    list->MarkModified();
    ASSERT_TRUE(list->Save());
    EXPECT_EQ(Read(PathOf(7)), original);

    for (int i = 1; i <= 40000; ++i)
        list->Add(NewItem(QStringLiteral("Pozycja %1").arg(i)));
    ASSERT_TRUE(list->Save());
    const QByteArray wide = Read(PathOf(7));
    EXPECT_TRUE(wide.startsWith(QByteArray(WideListMark, sizeof WideListMark)));
    EXPECT_EQ(Read(CurrentIdentityFolder + QStringLiteral("Kopia Faktury.dat")), original);
    list.reset();

    auto back = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    ASSERT_EQ(back->Count(), 40001);
    const QStringList names = NamesOf(*back);
    EXPECT_EQ(names.first(), QStringLiteral("A"));
    for (int i = 1; i <= 40000; ++i)
        ASSERT_EQ(names.at(i), QStringLiteral("Pozycja %1").arg(i));
    EXPECT_TRUE(m_ui.Messages().isEmpty());

    // Back within the old limit, the file takes the 16-bit form again.
    while (back->RawCount() > 2)
        RetireObject(back->Delete(back->RawCount() - 1));
    ASSERT_TRUE(back->Save());
    EXPECT_EQ(Read(PathOf(7)), GenericImage({"A", "Pozycja 1"}));
}

TEST_F(DataFileTest, ATruncatedFileAsksKeepOrStop)
{
    const QByteArray full = GenericImage(Numbered(QStringLiteral("Pozycja "), 5));
    // Two whole records and a few bytes of the third (the two-record image
    // ends with the sort-order byte, which is not there in the damaged file).
    // The second counts as read only when a whole object follows it: it is
    // dropped with the third.
    const QByteArray damaged = full.left(GenericImage(Numbered(QStringLiteral("Pozycja "), 2)).size() - 1 + 10);

    {
        SCOPED_TRACE("no: the program ends");
        Write(7, damaged);
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        m_ui.ExpectMessage(false, QStringLiteral(u"Udało się odczytać 1 z 5 obiektów."));
        EXPECT_THROW(list->Count(), EReadError);
        EXPECT_EQ(m_ui.HaltCount, 1);
        // Asked with "Tak" and "Nie", the one that loses nothing the default.
        EXPECT_EQ(m_ui.DefaultNoMessages, m_ui.Messages());
        EXPECT_TRUE(list->Unloaded);
        list->Add(NewItem(QStringLiteral("Nowa")));
        EXPECT_FALSE(list->Save()); // nothing of a failed read is written
        EXPECT_EQ(Read(PathOf(7)), damaged);
    }
    {
        SCOPED_TRACE("yes: what was read is kept, the original is kept beside it");
        Write(7, damaged);
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        m_ui.ExpectMessage(true, QStringLiteral(u"Wystąpił błąd przy odczycie danych!\r\nUdało się odczytać 1 z 5 "
                                                u"obiektów."));
        EXPECT_EQ(list->Count(), 1);
        EXPECT_FALSE(list->Unloaded);
        EXPECT_TRUE(m_ui.Messages().last().contains(PathOf(7)));
        EXPECT_TRUE(m_ui.Messages().last().contains(QStringLiteral(u"Wybierz NIE, aby zakończyć działanie programu.")));
        EXPECT_TRUE(ErrorLog().contains(QStringLiteral(u"Udało się odczytać 1 z 5 obiektów.")));

        list->Add(NewItem(QStringLiteral("Nowa")));
        const QString original = PathOf(7) + QStringLiteral(u".oryginał-20070614_120000");
        m_ui.ExpectMessage(true, original);
        EXPECT_TRUE(list->Save());
        EXPECT_EQ(Read(original), damaged);
        EXPECT_EQ(Read(PathOf(7)), ImageOf(*list));
        EXPECT_EQ(NamesOf(*list), (QStringList{"Pozycja 1", "Nowa"}));

        // Only once: the next save is an ordinary one.
        list->Add(NewItem(QStringLiteral("Druga")));
        EXPECT_TRUE(list->Save());
        EXPECT_EQ(Read(original), damaged);
        EXPECT_EQ(Read(CurrentIdentityFolder + QStringLiteral(u"Kopia Faktury.dat")).size(),
                  GenericImage({"Pozycja 1", "Nowa"}).size());
    }
}

TEST_F(DataFileTest, AReadThatStopsBeforeTheEndOfTheFileIsAReadInPart)
{
    tVqxList plain;
    for (const QString &n : Numbered(QStringLiteral("Pozycja "), 3))
        plain.AddRaw(NewItem(n));
    const QByteArray sound = ImageOf(plain);
    QByteArray fewer = sound; // the count says 2 of the 3 records
    fewer[0] = 2;
    QByteArray negative = sound; // a count word of -2 reads no record
    negative[0] = char(0xFE);
    negative[1] = char(0xFF);
    const QByteArray cutInBlock = sound.chopped(9); // inside the last record's dates
    struct TCase {
        const char *Name;
        QByteArray Image;
        const char16_t *Said;
        qsizetype Kept;
    };
    for (const TCase &c : {TCase{"count lowered", fewer, u"Udało się odczytać 2 z 2 obiektów.", 2},
                           TCase{"negative count", negative, u"Udało się odczytać 0 z 0 obiektów.", 0},
                           // The last record is not whole: it is not kept.
                           TCase{"cut inside a block", cutInBlock, u"Plik kończy się w środku obiektu", 2}}) {
        SCOPED_TRACE(c.Name);
        for (const bool keep : {false, true}) {
            QDir(CurrentIdentityFolder).removeRecursively();
            QDir().mkpath(CurrentIdentityFolder);
            Write(3, c.Image);
            auto list = tVqxList::CreateForKind(3);
            m_ui.ExpectMessage(keep, QString::fromUtf16(c.Said));
            if (!keep) {
                EXPECT_THROW(list->Count(), EReadError);
                EXPECT_TRUE(list->Unloaded);
                list->MarkModified();
                EXPECT_FALSE(list->Save());
                EXPECT_EQ(Read(PathOf(3)), c.Image);
                continue;
            }
            EXPECT_EQ(list->Count(), c.Kept);
            list->Add(NewItem(QStringLiteral("Nowa")));
            const QString original = PathOf(3) + QStringLiteral(u".oryginał-20070614_120000");
            m_ui.ExpectMessage(true, original);
            EXPECT_TRUE(list->Save());
            EXPECT_EQ(Read(original), c.Image);
        }
    }

    // A 32-bit list passes the error on: nothing read, nothing written.
    TVqxList32 wide;
    wide.AddRaw(NewItem(QStringLiteral("A")));
    const QByteArray trailing = ImageOf(wide) + QByteArray("reszta");
    Write(3, trailing);
    auto list = tVqxList::CreateForKind<TVqxList32>(3);
    EXPECT_THROW(list->Count(), EReadError);
    EXPECT_FALSE(list->Save());
    EXPECT_EQ(Read(PathOf(3)), trailing);
}

// Three plain entries, each with a one-letter name and mark, as the list
// writes them. The low byte of the first entry's name length changed (1 to
// 255) makes that name run over the second entry's bytes; read on from
// there, the first entry ends two bytes before the second does, where the
// zeros of its last date read as a record of no object, and the third entry
// then reads whole up to the end of the file. The count the file states is
// not met by the entries read: damage, told like any other.
TEST_F(DataFileTest, AStatedCountTheEntriesReadDoNotMeetIsDamage)
{
    const QStringList names{"A", "B", "C"};
    const auto entry = [](const QString &name) {
        auto *item = NewItem(name);
        NumberedSlots(*item).SetStr(1, QStringLiteral("x"));
        return item;
    };
    {
        auto list = tVqxList::CreateForKind(3);
        for (const QString &n : names)
            list->Add(entry(n));
        ASSERT_TRUE(list->Save());
    }
    const QByteArray sound = Read(PathOf(3));
    ASSERT_EQ(sound.left(2), QByteArray::fromHex("0300"));
    ASSERT_EQ(sound.mid(8, 2), QByteArray::fromHex("0100")); // the first name's length
    QByteArray runOver = sound;
    runOver[8] = char(0xff);
    QByteArray raised = sound; // the count says 4 of the 3 records
    raised[0] = 4;
    // A body of three records, one of them no object.
    const auto withNoObject = [&](int at) {
        tVqxStream w;
        w.WriteInt16(3);
        w.WriteInt32(0);
        for (int i = 0; i < 3; ++i) {
            if (i == at) {
                w.WriteWord(0);
                continue;
            }
            std::unique_ptr<TvqxGenericItem> item(entry(names[i]));
            w.WriteObject(item.get(), nullptr);
        }
        return w.TakeBytes();
    };
    struct TCase {
        const char *Name;
        QByteArray Image;
        const char16_t *Said;
        QStringList Kept;
    };
    // The entry read before a record of no object is not known to be whole:
    // its end may have been misplaced, as in the first case.
    for (const TCase &c : {TCase{"a name's length changed", runOver, u"Udało się odczytać 0 z 3 obiektów.", {}},
                           TCase{"no object among the entries", withNoObject(1), u"W miejscu obiektu nr 2 (z 3 podanych w pliku)", {}},
                           TCase{"no object last", withNoObject(2), u"Udało się odczytać 1 z 3 obiektów.", {"A"}},
                           TCase{"count raised", raised, u"Udało się odczytać 2 z 4 obiektów.", {"A", "B"}}}) {
        SCOPED_TRACE(c.Name);
        for (const bool keep : {false, true}) {
            Write(3, c.Image);
            auto list = tVqxList::CreateForKind(3);
            m_ui.ExpectMessage(keep, QString::fromUtf16(c.Said));
            if (!keep) {
                EXPECT_THROW(list->Count(), EReadError);
                EXPECT_EQ(m_ui.HaltCount, 1);
                m_ui.HaltCount = 0;
                list->MarkModified();
                EXPECT_FALSE(list->Save());
                EXPECT_EQ(Read(PathOf(3)), c.Image);
                continue;
            }
            EXPECT_EQ(list->Count(), c.Kept.size());
            EXPECT_EQ(NamesOf(*list), c.Kept);
            list->Add(NewItem(QStringLiteral("Nowa")));
            const QString original = PathOf(3) + QStringLiteral(u".oryginał-20070614_120000");
            m_ui.ExpectMessage(true, original);
            EXPECT_TRUE(list->Save());
            EXPECT_EQ(Read(original), c.Image);
            ASSERT_TRUE(QFile::remove(original));
        }
    }

    // Read in slices (as at the start of the program), the same.
    Write(3, runOver);
    auto sliced = tVqxList::CreateForKind(3);
    ASSERT_TRUE(sliced->StartSlicedLoad());
    m_ui.ExpectMessage(true, QStringLiteral(u"Udało się odczytać 0 z 3 obiektów."));
    while (!sliced->ContinueSlicedLoad(-1)) {
    }
    EXPECT_EQ(sliced->Count(), 0);
    sliced.reset();

    // A list of the 32-bit form passes the error on: nothing read, nothing written.
    TVqxList32 wide;
    wide.AddRaw(entry(QStringLiteral("A")));
    tVqxStream w;
    wide.SaveToStream(w);
    QByteArray wideImage = w.TakeBytes();
    wideImage[0] = 2;
    wideImage += QByteArray(2, '\0');
    Write(3, wideImage);
    auto list = tVqxList::CreateForKind<TVqxList32>(3);
    EXPECT_THROW(list->Count(), EReadError);
    EXPECT_FALSE(list->Save());
    EXPECT_EQ(Read(PathOf(3)), wideImage);
    EXPECT_TRUE(m_ui.AllAnswered());
}

TEST_F(DataFileTest, PasswordQuestion)
{
    tVqxGenericLIst source;
    source.Password = QStringLiteral(u"tajne");
    source.AddRaw(NewItem(QStringLiteral("A")));
    Write(7, ImageOf(source));

    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    m_ui.ExpectPassword({QStringLiteral("zle"), QStringLiteral("tajne")},
                        QStringLiteral(u"Hasło blokuje dostęp do bazy danych.\r\n") + PathOf(7));
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Password, QStringLiteral("tajne"));

    Write(3, ImageOf(source));
    auto refused = tVqxList::CreateForKind<tVqxGenericLIst>(3);
    m_ui.ExpectPassword({QStringLiteral("zle")});
    try {
        refused->Count();
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral(u"%Hasło blokuje dostęp do bazy danych.\r\n") + PathOf(3));
    }
    EXPECT_TRUE(refused->Unloaded);
    EXPECT_FALSE(refused->Save());
}

TEST_F(DataFileTest, AnEmptyListKeepsItsPasswordHeader)
{
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    list->Password = QStringLiteral(u"tajne");
    list->MarkModified();
    EXPECT_TRUE(list->Save());
    EXPECT_TRUE(Read(PathOf(7)).startsWith(QByteArray(DataFileMagic, 13)));
    EXPECT_TRUE(list->HasHeader);

    auto again = std::make_unique<tVqxGenericLIst>();
    m_ui.ExpectPassword({QStringLiteral("tajne")});
    EXPECT_TRUE(again->LoadFromFile(PathOf(7), false));
    EXPECT_EQ(again->RawCount(), 0);
    EXPECT_EQ(again->Password, QStringLiteral("tajne"));
}

TEST_F(DataFileTest, AFileChangedOnDiskIsReadAgainAtTheNextCount)
{
    Write(3, GenericImage({"A"}));
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(3);
    ASSERT_EQ(list->Count(), 1);
    tVqxObject *given = list->GetItem(0);

    // Another copy of the program saves the contractors.
    tVqxGenericLIst other;
    other.AddRaw(NewItem(QStringLiteral("A")));
    other.AddRaw(NewItem(QStringLiteral("B")));
    ASSERT_TRUE(other.SaveToFile(PathOf(3), true));
    EXPECT_TRUE(list->ChangedOnDisk());
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(NamesOf(*list), (QStringList{"A", "B"}));
    EXPECT_EQ(RetiredObjectCount(), 1); // the old object waits for a safe point
    EXPECT_EQ(NumberedSlots(*dynamic_cast<TvqxGenericItem *>(given)).GetStr(0), QStringLiteral("A"));
    FreeRetiredObjects();

    // Without a remembered size and time nothing is read again.
    list->FileDate = 0;
    Touch(PathOf(3), 10);
    EXPECT_FALSE(list->ChangedOnDisk());
}

// A tool that sets a file's time changes nothing (what it holds is summed
// and found the same, and not summed again while its stamp stays so); a
// program that then rewrites its bytes in place, at the same size, changes
// it, and so it counts, asked once or again.
TEST_F(DataFileTest, AFileWhoseTimeMovedCountsAsChangedOnceItsBytesAreRewrittenAtTheSameSize)
{
    Write(3, GenericImage({"A"}));
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(3);
    ASSERT_EQ(list->Count(), 1);
    Touch(PathOf(3), 10);
    EXPECT_FALSE(list->ChangedOnDisk());
    EXPECT_FALSE(list->ChangedOnDisk());

    const QByteArray other = GenericImage({"B"});
    ASSERT_EQ(other.size(), QFileInfo(PathOf(3)).size());
    {
        QFile f(PathOf(3));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(other), other.size());
    }
    EXPECT_TRUE(list->ChangedOnDisk());
    EXPECT_TRUE(list->ChangedOnDisk());
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(NamesOf(*list), (QStringList{"B"}));
}

TEST_F(DataFileTest, UnsavedChangesOfAnUnlockedListAreKeptBeforeAReload)
{
    Write(3, GenericImage({"A"}));
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(3);
    ASSERT_EQ(list->Count(), 1);
    list->Add(NewItem(QStringLiteral("Moja zmiana")));
    const QByteArray mine = ImageOf(*list);

    tVqxGenericLIst other;
    other.AddRaw(NewItem(QStringLiteral("Cudza zmiana")));
    ASSERT_TRUE(other.SaveToFile(PathOf(3), false));

    const QString side = PathOf(3) + QStringLiteral(u".niezapisane-20070614_120000");
    m_ui.ExpectMessage(true, side);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(NamesOf(*list), QStringList{"Cudza zmiana"});
    EXPECT_EQ(Read(side), mine);
    EXPECT_FALSE(list->DataChanged);
    EXPECT_TRUE(m_ui.Messages().last().contains(QStringLiteral(u"został zmieniony przez inny program")));
}

TEST_F(DataFileTest, AReadOnlyFileIsBusy)
{
    const QString path = Write(7, GenericImage({"A"}));
    ::chmod(QFile::encodeName(path).constData(), 0444);
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    EXPECT_TRUE(list->IsFileBusy());
    try {
        list->Count();
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"Plik bazy danych ") + path +
                                         QStringLiteral(u" nie jest dostępny.")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"na komputerze (nieznanym), przez użytkownika (nieznanego) "
                                                        u"pracującego w tożsamości (nieznanej).")));
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(u"Poczekaj, aż plik będzie wolny.")));
    }
    EXPECT_TRUE(list->NotLoaded());

    // A dictionary is only ever read: a read-only one loads.
    const QString banks = m_home.WriteFile(QStringLiteral("program/banki.dat"), GenericImage({"PKO"}));
    ::chmod(QFile::encodeName(banks).constData(), 0444);
    EXPECT_EQ(tVqxList::CreateForKind<tVqxGenericLIst>(20)->Count(), 1);

    // Saving over it is refused with the who-holds-it text; the file stays.
    tVqxGenericLIst writer;
    m_ui.ExpectMessage(true, QStringLiteral(u"Nie mogę zapisać pliku ") + path);
    EXPECT_FALSE(writer.SaveToFile(path, true));
    EXPECT_EQ(Read(path), GenericImage({"A"}));
}

TEST_F(DataFileTest, AnotherProcessHoldingTheLock)
{
    const QByteArray original = GenericImage({"A"});
    const QString path = Write(7, original);
    QProcess child;
    StartDataChild(child, {QStringLiteral("hold"), CurrentIdentityFolder, QStringLiteral("Dziecko"),
                           QStringLiteral("KOMPUTER-DZIECKA")});
    ASSERT_TRUE(WaitForChildLine(child, QStringLiteral("LOCKED")));

    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    EXPECT_TRUE(list->IsFileBusy());
    try {
        list->Count();
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"na komputerze KOMPUTER-DZIECKA, przez użytkownika ") +
                                         UserLoginName() + QStringLiteral(u" pracującego w tożsamości Dziecko.")))
            << e.Message().toStdString();
    }
    EXPECT_TRUE(list->NotLoaded());
    EXPECT_THROW(list->Lock(), Exception);
    EXPECT_FALSE(list->Locked);
    m_ui.ExpectMessage(true, QStringLiteral(u"Nie mogę zapisać pliku ") + path);
    tVqxGenericLIst writer;
    EXPECT_FALSE(writer.SaveToFile(path, true));
    EXPECT_EQ(Read(path), original);

    child.write("unlock\n");
    ASSERT_TRUE(WaitForChildLine(child, QStringLiteral("UNLOCKED")));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".ini")));
    EXPECT_EQ(list->Count(), 1);
    EXPECT_TRUE(list->Locked);
    child.closeWriteChannel();
    EXPECT_TRUE(WaitForChildEnd(child));
}

TEST_F(DataFileTest, ASaveKilledAtAnyStepLeavesTheOldFileOrTheNewOne)
{
    const QByteArray original = GenericImage(Numbered(QStringLiteral("Stara "), 300));
    for (const char *step : {"temp", "chunk", "synced", "backup", "renamed"}) {
        SCOPED_TRACE(step);
        const QString path = Write(7, original);
        QFile::remove(BackupCopyNameOf(path));
        const QString expected = m_home.Root() + QStringLiteral("expected.bin");
        QProcess child;
        StartDataChild(child, {QStringLiteral("save"), CurrentIdentityFolder, QLatin1String(step), expected});
        ASSERT_TRUE(WaitForChildLine(child, QStringLiteral("AT ")));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(-1);

        const QByteArray now = Read(path);
        const QByteArray fresh = Read(expected);
        ASSERT_GT(fresh.size(), 1 << 20);
        if (QByteArrayView(step) == "renamed")
            EXPECT_TRUE(now == fresh);
        else
            EXPECT_TRUE(now == original);
        // The dead holder's lock ended with it; its lock file tells who it was.
        EXPECT_FALSE(IsDataFileBusy(path));
        EXPECT_TRUE(LockInfoText(path).contains(QStringLiteral("Dziecko")));
    }
}

// An addition or a removal is journalled once it is on disk, never when its
// step is taken back.
TEST_F(DataFileTest, DeletionsAndAdditionsGoToTheJournalWhenSwitchedOnOnceOnDisk)
{
    OpcjeProgramu().DziennikZapisujDodanie = true;
    OpcjeProgramu().DziennikZapisujUsuniecie = true;
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    const auto journal = [] { return ReadText(JournalFileName()); };
    TvqxGenericItem *item = NewItem(QStringLiteral("Faktura"));
    list->Add(item);
    EXPECT_FALSE(journal().contains(QStringLiteral("Co=dodanie")));
    ASSERT_TRUE(CommitChangedData());
    EXPECT_EQ(journal().count(QStringLiteral("Co=dodanie")), 1);

    // A step taken back: neither its addition nor its removal.
    {
        TStepTakeBack step;
        list->Add(NewItem(QStringLiteral("Cofnięta")));
        std::unique_ptr<TVqxPersistent> taken = list->Remove(list->GetItem(0));
        step.TakeBack();
    }
    ASSERT_TRUE(CommitChangedData());
    EXPECT_EQ(journal().count(QStringLiteral("Co=dodanie")), 1);
    EXPECT_FALSE(journal().contains(QStringLiteral(u"Co=usunięcie")));

    std::unique_ptr<TVqxPersistent> taken = list->Remove(list->GetItem(0));
    EXPECT_FALSE(journal().contains(QStringLiteral(u"Co=usunięcie")));
    ASSERT_TRUE(CommitChangedData());
    EXPECT_EQ(journal().count(QStringLiteral(u"Co=usunięcie")), 1);
    ResetOpcjeToDefaults();
}

// A step taken back drops the log lines it gave, and only those: the lines
// of a change made before it, still waiting for its commit, are written
// with that commit.
TEST_F(DataFileTest, AStepTakenBackDropsOnlyItsOwnLogLines)
{
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    const QString log = CurrentIdentityFolder + QStringLiteral("ruch.log");
    list->Add(NewItem(QStringLiteral("przed krokiem")));
    AppendLogLineWhenDurable(list.get(), log, QStringLiteral("przed krokiem"));
    {
        TStepTakeBack step;
        list->Add(NewItem(QStringLiteral("w kroku")));
        AppendLogLineWhenDurable(list.get(), log, QStringLiteral("w kroku"));
        step.TakeBack();
    }
    EXPECT_EQ(ReadText(log), QString());
    ASSERT_TRUE(CommitChangedData());
    EXPECT_EQ(ReadText(log), QStringLiteral("przed krokiem\r\n"));
}

// A step that keeps one object of a list holding nothing unsaved (an
// editor opened inside another form's step: the form changed its document
// in place, unmarked) images that object alone. Taken back, the list is
// exactly as the step found it whatever the step did to it: only the kept
// object changed (put back from its image), another object changed, one
// added or one removed (the list read again, the kept object put back in
// its place); nothing changed leaves every object as it was. The form's own
// change of the kept object stays, the list's marks are as before, and its
// file is untouched.
TEST_F(DataFileTest, AStepKeepingOneObjectPutsTheListBackAsItFoundIt)
{
    struct TCase {
        const char *name;
        std::function<void(tVqxList &, TvqxGenericItem &)> step;
    };
    const TCase cases[] = {
        {"nothing", [](tVqxList &, TvqxGenericItem &) {}},
        {"the kept object",
         [](tVqxList &, TvqxGenericItem &kept) { NumberedSlots(kept).SetStr(0, QStringLiteral("B w kroku")); }},
        {"another object",
         [](tVqxList &list, TvqxGenericItem &kept) {
             NumberedSlots(kept).SetStr(0, QStringLiteral("B w kroku"));
             NumberedSlots(*static_cast<TvqxGenericItem *>(list.GetItem(2))).SetStr(0, QStringLiteral("C w kroku"));
         }},
        {"an object added", [](tVqxList &list, TvqxGenericItem &) { list.Add(NewItem(QStringLiteral("D"))); }},
        {"an object removed",
         [](tVqxList &list, TvqxGenericItem &kept) {
             NumberedSlots(kept).SetStr(0, QStringLiteral("B w kroku"));
             std::unique_ptr<TVqxPersistent> gone = list.Delete(0);
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        Write(7, GenericImage({"A", "B", "C"}));
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        ASSERT_EQ(list->Count(), 3);
        const QByteArray file = Read(list->FileName);
        auto *kept = static_cast<TvqxGenericItem *>(list->GetItem(1));
        auto *other = list->GetItem(2);
        // The form around the step changes its object in place, unmarked.
        kept->SuppressChanged = 1;
        NumberedSlots(*kept).SetStr(0, QStringLiteral("B w formularzu"));
        kept->SuppressChanged = 0;
        ASSERT_TRUE(ListChangesDurable(*list));
        list->SetCurrent(other);
        const quint8 touched = list->Touched, changed = list->DataChanged;
        {
            TStepTakeBack step(list.get(), kept);
            c.step(*list, *kept);
            step.TakeBack();
        }
        EXPECT_EQ(NamesOf(*list),
                  (QStringList{QStringLiteral("A"), QStringLiteral("B w formularzu"), QStringLiteral("C")}));
        EXPECT_EQ(list->Touched, touched);
        EXPECT_EQ(list->DataChanged, changed);
        EXPECT_TRUE(ListChangesDurable(*list));
        EXPECT_EQ(list->IndexOf(list->GetCurrent()), 2);
        if (QByteArrayView(c.name) == "nothing") {
            EXPECT_EQ(list->GetItem(1), kept) << "nothing changed: nothing given up";
            EXPECT_EQ(list->GetItem(2), other);
        }
        ASSERT_TRUE(CommitChangedData());
        EXPECT_TRUE(Read(list->FileName) == file);
    }
}

// A record of log lines waiting for their commit that cannot be read (or
// names anything but data files and logs) is kept aside as found when a
// list of its folder is read: which of its lines tell changes on disk is
// not known, so none is written, and nothing is deleted.
TEST_F(DataFileTest, AnUnreadableRecordOfWaitingLogLinesIsKeptAside)
{
    Write(3, GenericImage({"A"}));
    const QString record = CurrentIdentityFolder + QStringLiteral("wiersze_logow.czeka");
    const QByteArray bytes = QByteArrayLiteral("VQXWIERSZE01 uszkodzony zapis");
    ASSERT_TRUE(WriteFileAtomically(record, bytes));
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(3);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_FALSE(QFileInfo::exists(record));
    const QStringList aside = QDir(CurrentIdentityFolder).entryList({QStringLiteral(u"wiersze_logow.czeka.oryginał-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(CurrentIdentityFolder + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
    EXPECT_FALSE(QFileInfo::exists(CurrentIdentityFolder + QStringLiteral("ruch_towarow.log")));
}

TEST_F(DataFileTest, DescribeAndExport)
{
    Write(3, GenericImage({"A", "B"}));
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(3);
    EXPECT_TRUE(list->Describe().startsWith(QStringLiteral(u"(baza nie jest załadowana do pamięci)\r\nplik zajmuje ")));
    list->Count();
    const QString text = list->Describe();
    EXPECT_TRUE(text.startsWith(QStringLiteral(u"baza zawiera 2 pozycje\r\nzajmuje ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(u"\r\nw pliku ") + PathOf(3))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(u"ostatnio zapisana: ")));
    tVqxList plain;
    EXPECT_TRUE(plain.Describe().startsWith(QStringLiteral(u"baza zawiera 0 pozycji\r\nplik: ")));

    const QString out = m_home.Root() + QStringLiteral("eksport.txt");
    m_ui.ExpectMessage(true, QStringLiteral(u"Wyeksportowałem bazę danych do pliku:\r\n") + out);
    EXPECT_TRUE(ExportListToText(list.get(), out, QLatin1Char(';')));
    const QStringList lines = ReadText(out).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("s")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral(u"A;ul. Długa 1, 00-950 Warszawa;")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("B;")));

    // An existing file is replaced only when the user agrees.
    m_ui.ExpectMessage(false, QStringLiteral(u"Plik już istnieje."));
    EXPECT_FALSE(ExportListToText(list.get(), out, QLatin1Char(';')));
}

// A field holding the separator, a quote or a line break is written as a
// spreadsheet reads it: every row read back has the header's columns and
// each field its own text (a CR LF of a field made one blank, as always).
TEST_F(DataFileTest, AnExportedFieldHoldingTheSeparatorAQuoteOrALineBreakKeepsItsRow)
{
    const QString names[] = {QStringLiteral(u"Firma; oddział 2"), QStringLiteral(u"Biuro \"Max\" s.c."),
                             QStringLiteral(u"Pierwsza linia\ndruga"), QStringLiteral(u"Tab\tw nazwie"),
                             QStringLiteral(u"Wiersz\r\nz końcem"), QStringLiteral(u"Zwykła")};
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(3);
    for (const QString &name : names)
        list->Add(NewItem(name));
    for (const QChar separator : {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(',')}) {
        SCOPED_TRACE(QString(separator).toStdString());
        const QString out = m_home.Root() + QStringLiteral("eksport.txt");
        QFile::remove(out);
        m_ui.ExpectMessage(true, QStringLiteral(u"Wyeksportowałem bazę danych do pliku:"));
        ASSERT_TRUE(ExportListToText(list.get(), out, separator));
        const QList<QStringList> rows = ReadSeparatedRecords(ReadText(out), separator);
        ASSERT_EQ(rows.size(), 1 + qsizetype(std::size(names)));
        for (qsizetype i = 1; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].size(), rows[0].size()) << i;
            QString expected = names[i - 1];
            expected.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            EXPECT_EQ(QString(rows[i].value(0)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), expected);
            EXPECT_EQ(rows[i].value(1), QStringLiteral(u"ul. Długa 1, 00-950 Warszawa"));
        }
    }
}

TEST_F(DataFileTest, SavingIntoAMissingFolder)
{
    tVqxGenericLIst list;
    list.AddRaw(NewItem(QStringLiteral("A")));

    const QString deep = m_home.Root() + QStringLiteral("nowy/folder/Faktury.dat");
    m_ui.ExpectMessage(true, deep + QStringLiteral(u": taka ścieżka nie istnieje. Zapisanie pliku nie będzie możliwe. "
                                                  u"\r\nCzy mam spróbować utworzyć taką ścieżkę?"));
    m_ui.ExpectMessage(true, QStringLiteral(u"Ścieżka została utworzona pomyślnie."));
    EXPECT_TRUE(list.SaveToFile(deep, true));
    EXPECT_EQ(Read(deep), ImageOf(list));

    // Refused: offered the program folder instead.
    const QString other = m_home.Root() + QStringLiteral("inny/Faktury.dat");
    m_ui.ExpectMessage(false, QStringLiteral(u"Czy mam spróbować utworzyć taką ścieżkę?"));
    m_ui.ExpectMessage(true, QStringLiteral(u"Czy mam spróbować zapisać plik w bieżącym katalogu programu?"));
    EXPECT_TRUE(list.SaveToFile(other, true));
    EXPECT_EQ(list.FileName, m_home.Program() + QStringLiteral("Faktury.dat"));
    EXPECT_EQ(Read(list.FileName), ImageOf(list));

    // Refused both times: the save fails and says so.
    m_ui.ExpectMessage(false, QStringLiteral(u"utworzyć taką ścieżkę"));
    m_ui.ExpectMessage(false, QStringLiteral(u"w bieżącym katalogu programu"));
    m_ui.ExpectMessage(true, QStringLiteral(u"Niestety, zapisanie danych nie było możliwe."));
    EXPECT_FALSE(list.SaveToFile(other, true));
}

TEST_F(DataFileTest, SavingTellsItsProgressEveryHundredthObject)
{
    tVqxList list;
    list.Kind = 7;
    for (int i = 0; i < 800; ++i)
        list.AddRaw(new tVqxObject);
    tVqxStream s;
    list.SaveToStream(s);
    // 100 of 800 is 12.5 % and 700 of 800 87.5 %: halves round up.
    QStringList expected;
    for (const char16_t *step : {u"0 | 0", u"100 | 13", u"200 | 25", u"300 | 38", u"400 | 50", u"500 | 63",
                                 u"600 | 75", u"700 | 88"})
        expected << QStringLiteral(u"Tworzę listę Faktury  ") + QString::fromUtf16(step) + QStringLiteral(" %");
    EXPECT_EQ(m_ui.StatusTexts, expected);
}

} // namespace DataFileTestFile
