// The journal of additions beside a data file: appended objects are made
// durable without writing the file whole, read back and folded in at the
// next load; a torn or stale journal loses nothing that was durable.
#include "DataChild.h"
#include "DataTestSupport.h"

#include "core/Crc32c.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericSlotAccess.h"
#include "data/DataCommit.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/JournalInternal.h"
#include "data/ListJournalHooks.h"
#include "data/PartyItem.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/KilledChildren.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <array>
#include <csignal>
#include <map>
#include <cstring>
#include <random>

namespace ListJournalTestFile {

namespace {

class ListJournal : public ::testing::Test {
protected:
    // The two lists a commit of several lists changes, as a folder starts:
    // the invoices with "Z", the stock (kind 9) with "S" counting 100.
    static void WriteInvoicesAndStock()
    {
        auto invoices = Open();
        Add(*invoices, QStringLiteral("Z"));
        ASSERT_TRUE(invoices->Save());
        auto stock = tVqxList::CreateForKind<tVqxGenericLIst>(9);
        stock->Relock();
        NumberedSlots(*Add(*stock, QStringLiteral("S"))).SetCurr(0, Money::FromInteger(100));
        ASSERT_TRUE(stock->Save());
        invoices->Unlock();
        stock->Unlock();
    }
    // The invoices list read from its file and holding its lock, as the
    // module shows it.
    static std::unique_ptr<tVqxList> Open()
    {
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        list->Relock();
        return list;
    }
    static TvqxGenericItem *Add(tVqxList &list, const QString &name) { return AddPlainItem(list, name); }
    static QStringList Names(tVqxList &list) { return PlainNames(list); }
    static QStringList NamesInFileAlone(const QString &fileName) { return PlainNamesInFileAlone(fileName); }
    // "Z" written in the file (Base), then added journalled by one commit
    // (the journal: Unmarked); then a full save that folds it in: the
    // journal as that save leaves it at its rename (Marked), and the file
    // it wrote (Folded).
    struct TFoldedJournal {
        QString File, Journal;
        QByteArray Base, Unmarked, Marked, Folded;
    };
    static void JournalAndItsFold(const QStringList &added, TFoldedJournal &out)
    {
        auto list = Open();
        out.File = list->FileName;
        out.Journal = JournalNameOf(out.File);
        Add(*list, QStringLiteral("Z"));
        ASSERT_TRUE(list->Save());
        out.Base = TTempProgramFolder::ReadFile(out.File);
        for (const QString &name : added)
            Add(*list, name);
        ASSERT_TRUE(CommitChangedData());
        out.Unmarked = TTempProgramFolder::ReadFile(out.Journal);
        list->MarkModified();
        SetDataFileWriteHook([&](const char *step) {
            if (std::strcmp(step, "renamed") == 0)
                out.Marked = TTempProgramFolder::ReadFile(out.Journal);
        });
        ASSERT_TRUE(list->Save());
        SetDataFileWriteHook({});
        out.Folded = TTempProgramFolder::ReadFile(out.File);
        list->Unlock();
    }

    void EmptyIdentityFolder()
    {
        QDir folder(m_home.Root() + QStringLiteral("dane/Firma"));
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
            folder.remove(name);
    }
    // The identity's folder emptied, then base written as the invoices file
    // and journal beside it.
    void PlaceFileAndJournal(const QByteArray &base, const QByteArray &journal)
    {
        EmptyIdentityFolder();
        m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat"), base);
        m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat.dopisane"), journal);
    }
    // The list read with the journal as it lies now: names read, and in the
    // file alone after; the journal gone, kept aside byte for byte (up to
    // the bound) with a message when keptAside, else not kept at all.
    void ExpectReadBack(const QStringList &names, bool keptAside)
    {
        QDir folder(m_home.Root() + QStringLiteral("dane/Firma"));
        const QString journal = folder.filePath(QStringLiteral("Faktury.dat.dopisane"));
        const QByteArray onDisk = TTempProgramFolder::ReadFile(journal);
        if (keptAside)
            m_ui.ExpectMessage(true, QStringLiteral(u"nie został dołączony do pliku danych w całości"));
        auto list = Open();
        EXPECT_EQ(Names(*list), names);
        // A journal read whole is taken over as it lies; a full save folds
        // it in.
        if (!keptAside && QFileInfo::exists(journal)) {
            list->MarkModified();
            EXPECT_TRUE(list->Save());
        }
        // Whatever was read is in the file, and the journal is gone.
        EXPECT_EQ(NamesInFileAlone(list->FileName), names);
        EXPECT_FALSE(QFileInfo::exists(journal));
        const QStringList aside = folder.entryList({QStringLiteral(u"Faktury.dat.dopisane.oryginał-*")});
        if (keptAside) {
            ASSERT_EQ(aside.size(), 1);
            const QString kept = folder.filePath(aside.first());
            EXPECT_EQ(QFileInfo(kept).size(), onDisk.size());
            if (onDisk.size() < JournalCeilingBytes) {
                EXPECT_EQ(TTempProgramFolder::ReadFile(kept), onDisk);
            }
        } else {
            EXPECT_TRUE(aside.isEmpty());
        }
        EXPECT_TRUE(m_ui.AllAnswered());
        list->Unlock();
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home};
};

} // namespace

TEST_F(ListJournal, AdditionsAreJournalledAndTakenOverAtTheNextLoad)
{
    QString file, journal;
    {
        auto list = Open();
        file = list->FileName;
        journal = JournalNameOf(file);
        const TFileStamp written = FileStampOf(file);
        Add(*list, QStringLiteral("A"));
        ASSERT_TRUE(CommitChangedData());

        // Additions, and changes of one of them before and after it was
        // journalled: the journal, the file untouched.
        TvqxGenericItem *b = Add(*list, QStringLiteral("B"));
        NumberedSlots(*b).SetStr(1, QStringLiteral("zmienione przed zapisem"));
        b->Changed();
        Add(*list, QStringLiteral("C"));
        ASSERT_TRUE(CommitChangedData());
        EXPECT_FALSE(AnyListLeftUnsaved());
        NumberedSlots(*b).SetStr(1, QStringLiteral("zmienione po dodaniu"));
        b->Changed();
        EXPECT_TRUE(AnyListLeftUnsaved());
        ASSERT_TRUE(CommitChangedData());
        EXPECT_TRUE(FileStampOf(file) == written);
        EXPECT_TRUE(QFileInfo::exists(journal));
        // The moments that save every changed list still write it whole.
        EXPECT_TRUE(list->DataChanged);
        // Killed here: nothing else is written.
        list->Unlock();
    }
    const TFileStamp written = FileStampOf(file);
    const QByteArray journalled = TTempProgramFolder::ReadFile(journal);
    {
        auto again = Open();
        EXPECT_EQ(Names(*again), (QStringList{"A", "B", "C"}));
        EXPECT_EQ(NumberedSlots(*static_cast<TvqxGenericItem *>(again->GetItem(1))).GetStr(1),
                  QStringLiteral("zmienione po dodaniu"));
        // Taken over as it lies: nothing written, the list unchanged.
        EXPECT_TRUE(FileStampOf(file) == written);
        EXPECT_EQ(TTempProgramFolder::ReadFile(journal), journalled);
        EXPECT_FALSE(again->NeedsSave());
        // The next commits append to it: an addition, a change of an object
        // the journal added and of one the file holds.
        Add(*again, QStringLiteral("D"));
        auto *b = static_cast<TvqxGenericItem *>(again->GetItem(1));
        NumberedSlots(*b).SetStr(1, QStringLiteral("zmienione w drugim przebiegu"));
        b->Changed();
        ASSERT_TRUE(CommitChangedData());
        auto *a = static_cast<TvqxGenericItem *>(again->GetItem(0));
        NumberedSlots(*a).SetStr(0, QStringLiteral("A2"));
        a->Changed();
        ASSERT_TRUE(CommitChangedData());
        EXPECT_TRUE(FileStampOf(file) == written);
        EXPECT_GT(TTempProgramFolder::ReadFile(journal).size(), journalled.size());
        again->Unlock();
    }
    // Read again: the same documents.
    {
        auto third = Open();
        EXPECT_EQ(Names(*third), (QStringList{"A2", "B", "C", "D"}));
        EXPECT_EQ(NumberedSlots(*static_cast<TvqxGenericItem *>(third->GetItem(1))).GetStr(1),
                  QStringLiteral("zmienione w drugim przebiegu"));
        // A full save folds it in: the file holds them and the journal is gone.
        third->MarkModified();
        ASSERT_TRUE(third->Save());
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(NamesInFileAlone(file), (QStringList{"A2", "B", "C", "D"}));
        third->Unlock();
    }
    EXPECT_TRUE(m_ui.Messages().isEmpty());
}

TEST_F(ListJournal, AnyOtherChangeIsAFullSave)
{
    auto list = Open();
    Add(*list, QStringLiteral("A"));
    TvqxGenericItem *b = Add(*list, QStringLiteral("B"));
    ASSERT_TRUE(list->Save());
    const QString journal = JournalNameOf(list->FileName);

    const auto expectFullSave = [&](const QStringList &expected) {
        const TFileStamp before = FileStampOf(list->FileName);
        ASSERT_TRUE(CommitChangedData());
        EXPECT_FALSE(FileStampOf(list->FileName) == before);
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(NamesInFileAlone(list->FileName), expected);
    };
    // A change of an object in the file after the entries were sorted out
    // of the file's order, with an addition.
    Add(*list, QStringLiteral("C"));
    list->Sort([](tVqxObject *x, tVqxObject *y) {
        return -NumberedSlots(*static_cast<TvqxGenericItem *>(x)).GetStr(0).compare(NumberedSlots(*static_cast<TvqxGenericItem *>(y)).GetStr(0));
    });
    NumberedSlots(*b).SetStr(0, QStringLiteral("B2"));
    b->Changed();
    expectFullSave({"C", "B2", "A"});
    // A deletion of an object added since.
    TvqxGenericItem *d = Add(*list, QStringLiteral("D"));
    RetireObject(list->Remove(d));
    expectFullSave({"C", "B2", "A"});
    // A deletion of an object of the file whose change was journalled.
    NumberedSlots(*b).SetStr(0, QStringLiteral("B3"));
    ASSERT_TRUE(CommitChangedData());
    ASSERT_TRUE(QFileInfo::exists(journal));
    RetireObject(list->Remove(b));
    expectFullSave({"C", "A"});
    // A list marked by hand.
    Add(*list, QStringLiteral("E"));
    list->MarkModified();
    expectFullSave({"C", "A", "E"});
    // More objects of the file changed at once than are journalled as images.
    for (int i = 0; i < MostJournalledImages; ++i)
        Add(*list, QStringLiteral("F%1").arg(i));
    ASSERT_TRUE(list->Save());
    for (qsizetype i = 0; i < list->Count(); ++i)
        NumberedSlots(*static_cast<TvqxGenericItem *>(list->GetItem(i))).SetStr(1, QStringLiteral("zmienione"));
    const TFileStamp before = FileStampOf(list->FileName);
    ASSERT_TRUE(CommitChangedData());
    EXPECT_FALSE(FileStampOf(list->FileName) == before);
    EXPECT_FALSE(QFileInfo::exists(journal));
}

// Giving a list up after a step (leaving a module, the end of a modal run or
// of a step that held the list: SaveAndUnlock) leaves what the step's OK
// journalled beside the file, so that nobody waits for the whole file to be
// written; a change not durable yet is written whole then, the journal
// folded in with it. A save of every list that the program makes on its own
// leaves the journal too (and journals what is not durable yet, as a step's
// commit does); the one the user asks for folds it in.
TEST_F(ListJournal, GivingAListUpLeavesItsJournalToASaveOfEveryList)
{
    auto list = Open();
    const QString file = list->FileName;
    const QString journal = JournalNameOf(file);
    const TFileStamp written = FileStampOf(file);
    Add(*list, QStringLiteral("A"));
    ASSERT_TRUE(CommitChangedData());
    list->SaveAndUnlock();
    EXPECT_FALSE(list->Locked);
    EXPECT_FALSE(IsDataFileBusy(file));
    EXPECT_TRUE(FileStampOf(file) == written);
    EXPECT_TRUE(QFileInfo::exists(journal));
    SaveAllLists(TJournalled::Leave);
    EXPECT_TRUE(FileStampOf(file) == written);
    EXPECT_TRUE(QFileInfo::exists(journal));
    EXPECT_TRUE(list->NeedsSave());
    SaveAllLists();
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(NamesInFileAlone(file), (QStringList{"A"}));
    EXPECT_FALSE(list->NeedsSave());

    // Not durable: written whole, with what the journal held before it.
    list->Relock();
    Add(*list, QStringLiteral("B"));
    ASSERT_TRUE(CommitChangedData());
    Add(*list, QStringLiteral("C"));
    list->SaveAndUnlock();
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(NamesInFileAlone(file), (QStringList{"A", "B", "C"}));
    EXPECT_FALSE(list->NeedsSave());
    // The save after a printout makes a change that is not durable yet
    // durable as a step's commit does: journalled beside the file it leaves
    // as it is.
    list->Relock();
    Add(*list, QStringLiteral("D"));
    list->Unlock();
    SaveAllLists(TJournalled::Leave);
    EXPECT_TRUE(ListChangesDurable(*list));
    EXPECT_EQ(NamesInFileAlone(file), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(QFileInfo::exists(journal));
    EXPECT_TRUE(m_ui.Messages().isEmpty());
    list.reset();
    EXPECT_EQ(Names(*Open()), (QStringList{"A", "B", "C", "D"}));
}

// A journal beside a file that is neither the one it extends nor the one a
// full save marked it folded into is kept aside and told, whatever entries
// the file holds: equal entries prove nothing (an entry added twice).
TEST_F(ListJournal, AJournalOfAnotherFormOfTheFileIsKeptAsideWhateverTheFileHolds)
{
    // "Z" in the file, "A" journalled; the journal as it was before the
    // save that folded it in, and as the save left it at its rename.
    TFoldedJournal j;
    JournalAndItsFold({"A"}, j);
    if (HasFatalFailure())
        return;
    const QString &file = j.File;
    const QByteArray &base = j.Base, &unmarked = j.Unmarked, &marked = j.Marked, &folded = j.Folded;
    ASSERT_EQ(folded, PlainFileBytes({"Z", "A"}));
    ASSERT_GT(marked.size(), unmarked.size());
    QByteArray oneByteChanged = folded;
    oneByteChanged[oneByteChanged.size() - 1] = char(oneByteChanged.back() ^ 0x01);
    struct TCase {
        const char *What;
        QByteArray File, Journal;
        QStringList Names;
        bool KeptAside;
    };
    const QList<TCase> cases{
        {"unmarked, its entry in the file", folded, unmarked, {"Z", "A"}, true},
        {"unmarked, its entry typed twice", PlainFileBytes({"Z", "A", "A"}), unmarked, {"Z", "A", "A"}, true},
        {"marked, beside the file it names", folded, marked, {"Z", "A"}, false},
        {"marked, beside the file it extends (the rename never came)", base, marked, {"Z", "A"}, false},
        {"marked, beside another file with equal entries", PlainFileBytes({"Z", "A", "A"}), marked, {"Z", "A", "A"}, true},
        {"marked, beside its file with a byte changed", oneByteChanged, marked, {}, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        PlaceFileAndJournal(c.File, c.Journal);
        if (c.Names.isEmpty()) {
            // Whatever the reader makes of the changed byte, the journal is
            // not taken as folded in.
            m_ui.ExpectMessage(true, QStringLiteral(u"nie został dołączony do pliku danych w całości"));
            auto list = Open();
            EXPECT_TRUE(m_ui.AllAnswered());
            EXPECT_EQ(QDir(QFileInfo(file).path()).entryList({QStringLiteral(u"Faktury.dat.dopisane.oryginał-*")}).size(),
                      1);
            list->Unlock();
            continue;
        }
        ExpectReadBack(c.Names, c.KeptAside);
    }
}

// A journal that could not be kept aside (neither renamed nor copied: a
// folder the program cannot write) stays where it is, as found: no OK and no
// full save removes it, though either writes the file whole; once it can be
// kept aside, the next reading tells it again and keeps it aside byte for
// byte.
TEST_F(ListJournal, AJournalThatCouldNotBeKeptAsideIsNeverRemoved)
{
    TFoldedJournal j;
    JournalAndItsFold({"A"}, j);
    if (HasFatalFailure())
        return;
    // A journal of another form of the file: kept aside and told.
    PlaceFileAndJournal(PlainFileBytes({"Y"}), j.Unmarked);
    JournalInternal::SetJournalCallFaults([&](const char *call, const QString &path) {
        return std::strcmp(call, "keep aside") == 0 && path == j.Journal ? EACCES : 0;
    });
    m_ui.ExpectMessage(true, QStringLiteral(u"nie zostanie usunięty"));
    auto list = Open();
    JournalInternal::SetJournalCallFaults({});
    EXPECT_EQ(Names(*list), (QStringList{"Y"}));
    Add(*list, QStringLiteral("B"));
    ASSERT_TRUE(CommitChangedData());
    list->MarkModified();
    ASSERT_TRUE(list->Save());
    EXPECT_EQ(NamesInFileAlone(j.File), (QStringList{"Y", "B"}));
    EXPECT_EQ(TTempProgramFolder::ReadFile(j.Journal), j.Unmarked);
    EXPECT_TRUE(m_ui.AllAnswered());
    list->Unlock();
    list.reset();
    ExpectReadBack({"Y", "B"}, true);
}

// A full save that folds the journal in writes the file, marks the journal
// as folded into it, renames it over the old one, then removes the journal.
// Killed between the rename and the removal, it leaves the journal beside
// the file it was folded into, whatever the save changed besides (the entry
// whose OK made it, entries the user removed or changed, journalled or
// not): such a journal goes without a word.
TEST_F(ListJournal, AJournalLeftByASaveCutShortAfterItsRenameGoesWithoutAWord)
{
    struct TCase {
        const char *What;
        std::function<void(tVqxList &)> Change; // before the full save
        QStringList Names;
    };
    const auto item = [](tVqxList &list, qsizetype i) { return static_cast<TvqxGenericItem *>(list.GetItem(i)); };
    const QList<TCase> cases{
        {"the entry of the OK after them", [](tVqxList &list) { Add(list, QStringLiteral("C")); },
         {"Z", "A", "B", "C"}},
        {"an entry of the file removed",
         [&](tVqxList &list) { RetireObject(list.Remove(item(list, 0))); }, {"A", "B"}},
        {"nothing but the save", [](tVqxList &) {}, {"Z", "A", "B"}},
        {"a journalled entry changed since",
         [&](tVqxList &list) {
             NumberedSlots(*item(list, 2)).SetStr(0, QStringLiteral("B2"));
             item(list, 2)->Changed();
         },
         {"Z", "A", "B2"}},
        {"a journalled entry removed since",
         [&](tVqxList &list) { RetireObject(list.Remove(item(list, 1))); }, {"Z", "B"}},
    };
    QDir folder(m_home.Root() + QStringLiteral("dane/Firma/"));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
            folder.remove(name);
        QString journal;
        {
            auto list = Open();
            journal = JournalNameOf(list->FileName);
            Add(*list, QStringLiteral("Z"));
            ASSERT_TRUE(list->Save());
            Add(*list, QStringLiteral("A"));
            Add(*list, QStringLiteral("B"));
            ASSERT_TRUE(CommitChangedData());
            c.Change(*list);
            list->MarkModified();
            // The journal as a kill right after the rename leaves it: taken
            // there, put back after the save removed it.
            QByteArray journalled;
            SetDataFileWriteHook([&](const char *step) {
                if (std::strcmp(step, "renamed") == 0)
                    journalled = TTempProgramFolder::ReadFile(journal);
            });
            ASSERT_TRUE(CommitChangedData());
            SetDataFileWriteHook({});
            ASSERT_FALSE(journalled.isEmpty());
            ASSERT_FALSE(QFileInfo::exists(journal));
            m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat.dopisane"), journalled);
            list->Unlock();
        }
        auto list = Open();
        EXPECT_EQ(Names(*list), c.Names);
        EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_TRUE(folder.entryList({QStringLiteral(u"Faktury.dat.dopisane.oryginał-*")}).isEmpty());
        list->Unlock();
    }
}

namespace {

// One record of the journal as it lies on disk: an appended object, or
// (kind 0x9B) a later image of the object at position slot of the file,
// whose check sums the mark first; any other kind is summed as an image.
QByteArray Frame(quint32 number, quint32 slot, const QByteArray &object, int kind = 0x9A)
{
    QByteArray head;
    for (quint32 v : {number, slot, quint32(object.size())})
        for (int i = 0; i < 4; ++i)
            head.append(char(v >> (8 * i)));
    const QByteArray mark = Bytes({0x00, 0xD0, 0x50, kind});
    const quint32 seed = kind == 0x9A ? 0 : Crc32c(mark.constData(), mark.size());
    const quint32 check = Crc32c(object.constData(), object.size(), Crc32c(head.constData(), head.size(), seed));
    QByteArray out = mark + head;
    for (int i = 0; i < 4; ++i)
        out.append(char(check >> (8 * i)));
    return out + object;
}

QByteArray ItemRecord(const QString &name)
{
    TvqxGenericItem item;
    NumberedSlots(item).SetStr(0, name);
    return RecordBytes(&item);
}

// A journal of the form before ("VQXDOPISANE2": the name of the file, no
// slots), naming the file of these bytes, with these records.
QByteArray EarlierFormJournal(const QByteArray &file, const QByteArray &records)
{
    QByteArray journal("VQXDOPISANE2");
    for (int i = 0; i < 8; ++i)
        journal.append(char(quint64(file.size()) >> (8 * i)));
    const quint32 sum = Crc32c(file.constData(), file.size());
    for (int i = 0; i < 4; ++i)
        journal.append(char(sum >> (8 * i)));
    return journal + records;
}

// The journal's header: the name of the file (24 bytes), then two slots of
// how far it is confirmed.
constexpr qsizetype kJournalHeader = 56;

// The journal as the program leaves it once an append of all of it is
// confirmed: its length in the slot of the next turn.
QByteArray ConfirmedWhole(QByteArray journal)
{
    const auto turnAt = [&](int slot) { return qFromLittleEndian<quint32>(journal.constData() + 24 + 16 * slot + 8); };
    const quint32 turn = qMax(turnAt(0), turnAt(1)) + 1;
    QByteArray slot;
    for (int i = 0; i < 8; ++i)
        slot.append(char(quint64(journal.size()) >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        slot.append(char(turn >> (8 * i)));
    const quint32 check = Crc32c(slot.constData(), 12, Crc32c(journal.constData(), 24));
    for (int i = 0; i < 4; ++i)
        slot.append(char(check >> (8 * i)));
    journal.replace(24 + 16 * qsizetype(turn % 2), 16, slot);
    return journal;
}

// Where each record of a journal begins (and, last, where the journal ends).
QList<qsizetype> RecordStarts(const QByteArray &journal)
{
    QList<qsizetype> starts;
    for (qsizetype at = kJournalHeader; at + 20 <= journal.size();) {
        starts << at;
        at += 20 + qFromLittleEndian<quint32>(journal.constData() + at + 12);
    }
    starts << journal.size();
    return starts;
}

} // namespace

// The data file holds "Z"; its journal the additions A, B and C. Each case
// damages the journal (or the file's copy) in one way: the records that are
// whole are folded in, and any journal not folded in whole is kept aside
// byte for byte and the user is told.
TEST_F(ListJournal, EachDamagedOrForeignJournalCostsAtMostItsDamagedRecords)
{
    QString file, journal;
    QByteArray base, sound, beforeC, allInFile;
    {
        auto list = Open();
        file = list->FileName;
        journal = JournalNameOf(file);
        Add(*list, QStringLiteral("Z"));
        ASSERT_TRUE(list->Save());
        for (const char *name : {"A", "B", "C"}) {
            beforeC = TTempProgramFolder::ReadFile(journal);
            Add(*list, QLatin1String(name));
            ASSERT_TRUE(CommitChangedData());
        }
        base = TTempProgramFolder::ReadFile(file);
        sound = TTempProgramFolder::ReadFile(journal);
        // Written whole: the file holds what the journal holds.
        ASSERT_TRUE(list->Save());
        allInFile = TTempProgramFolder::ReadFile(file);
        list->Unlock();
    }
    const QList<qsizetype> at = RecordStarts(sound);
    ASSERT_EQ(at.size(), 4);
    ASSERT_EQ(beforeC.size(), at[2]);
    const auto flip = [&](qsizetype offset) {
        QByteArray d = sound;
        d[offset] = char(d[offset] ^ 0x10);
        return d;
    };
    const auto zeros = [&](qsizetype from, qsizetype to) {
        QByteArray d = sound;
        for (qsizetype i = from; i < qMin(to, d.size()); ++i)
            d[i] = '\0';
        return d;
    };
    const auto replaceRecord1 = [&](const QByteArray &record) {
        return ConfirmedWhole(sound.left(at[1]) + record + sound.mid(at[2]));
    };
    // The last append as a kill leaves it: the journal confirmed up to B,
    // and the first keep bytes of C's record.
    const auto cutAppend = [&](qsizetype keep) { return beforeC + sound.mid(at[2], keep); };
    QByteArray oldForm;
    struct TCase {
        const char *What;
        std::function<QByteArray()> Journal;
        QStringList Names;
        bool KeptAside;
        std::function<void()> Before = {};
    };
    const QList<TCase> cases{
        {"intact", [&] { return sound; }, {"Z", "A", "B", "C"}, false},
        {"mark of record 2 of 3", [&] { return flip(at[1] + 1); }, {"Z", "A", "C"}, true},
        {"number of record 2 of 3", [&] { return flip(at[1] + 4); }, {"Z", "A", "C"}, true},
        {"slot of record 2 of 3", [&] { return flip(at[1] + 8); }, {"Z", "A", "C"}, true},
        {"length of record 2 of 3", [&] { return flip(at[1] + 12); }, {"Z", "A", "C"}, true},
        {"check of record 2 of 3", [&] { return flip(at[1] + 16); }, {"Z", "A", "C"}, true},
        {"object of record 2 of 3", [&] { return flip(at[1] + 23); }, {"Z", "A", "C"}, true},
        {"last record cut short", [&] { return sound.left(sound.size() - 3); }, {"Z", "A", "B"}, true},
        {"the last mark's last byte zeroed", [&] { return zeros(at[2] + 3, at[2] + 4); }, {"Z", "A", "B"}, true},
        {"a mark's first bytes then zeros over the last record", [&] { return zeros(at[2] + 2, at[3]); },
         {"Z", "A", "B"}, true},
        {"zeros over the last record's start", [&] { return zeros(at[2], at[2] + 8); }, {"Z", "A", "B"}, true},
        {"a zero-filled sector from the last record on", [&] { return zeros(at[2], at[2] + 512); }, {"Z", "A", "B"},
         true},
        {"a zeroed end of the journal", [&] { return zeros(at[1] + 7, at[3]); }, {"Z", "A"}, true},
        {"the journal cut to its header", [&] { return sound.left(kJournalHeader); }, {"Z"}, true},
        {"bytes after the last record, confirmed", [&] { return ConfirmedWhole(sound + QByteArray(50, 'x')); },
         {"Z", "A", "B", "C"}, true},
        {"bytes after the last record, never confirmed", [&] { return sound + QByteArray(50, 'x'); },
         {"Z", "A", "B", "C"}, false},
        {"a slot damaged", [&] { return flip(24 + 3); }, {"Z", "A", "B", "C"}, true},
        {"the other slot damaged", [&] { return flip(40 + 9); }, {"Z", "A", "B", "C"}, true},
        {"an append killed before its last byte", [&] { return cutAppend(at[3] - at[2] - 1); }, {"Z", "A", "B"}, false},
        {"an append killed in its object", [&] { return cutAppend(25); }, {"Z", "A", "B"}, false},
        {"an append killed in its head", [&] { return cutAppend(3); }, {"Z", "A", "B"}, false},
        {"an append written whole, not yet confirmed", [&] { return cutAppend(at[3] - at[2]); }, {"Z", "A", "B"},
         false},
        {"an object of another class",
         [&] {
             tVqxItem party;
             NumberedSlots(party).SetStr(0, QStringLiteral("Kontrahent"));
             return replaceRecord1(Frame(1, 1, RecordBytes(&party)));
         },
         {"Z", "A", "C"}, true},
        {"an object and 50 bytes more", [&] { return replaceRecord1(Frame(1, 1, ItemRecord("B") + QByteArray(50, 'x'))); },
         {"Z", "A", "C"}, true},
        {"half an object", [&] { return replaceRecord1(Frame(1, 1, ItemRecord("B").left(9))); }, {"Z", "A", "C"}, true},
        {"header of a file written since", [&] { return sound; }, {"Y"}, true,
         [&] {
             auto other = std::make_unique<tVqxGenericLIst>();
             auto *y = new TvqxGenericItem;
             NumberedSlots(*y).SetStr(0, QStringLiteral("Y"));
             other->AddRaw(y);
             tVqxStream image;
             other->SaveDataImage(image);
             m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat"), image.TakeBytes());
         }},
        {"header of a copied file", [&] { return sound; }, {"Z", "A", "B", "C"}, false,
         [&] {
             // cp -p: the same bytes in a new file (another inode) with
             // another time.
             const QString copy = file + QStringLiteral(".kopia");
             ASSERT_TRUE(QFile::copy(file, copy));
             QFile::remove(file);
             ASSERT_TRUE(QFile::rename(copy, file));
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5)), QFileDevice::FileModificationTime));
         }},
        {"the header's name damaged, its records all in the file",
         [&] {
             QByteArray d = sound;
             for (int i = 12; i < 24; ++i)
                 d[i] = char(d[i] ^ 0x5A);
             return d;
         },
         {"Z", "A", "B", "C"}, true,
         [&] { m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat"), allInFile); }},
        {"the form before, without confirmed lengths",
         [&] { return EarlierFormJournal(base, Frame(0, 0, ItemRecord("A"))); },
         {"Z", "A"}, false},
        {"over the bound", [&] { return sound.left(24); }, {"Z"}, true,
         [&] {
             QFile f(journal);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.resize(JournalCeilingBytes + 1));
         }},
        {"the earlier form, naming the file", [&] { return oldForm; }, {"Z", "A"}, false,
         [&] {
             const TFileStamp stamp = FileStampOf(file);
             QByteArray old("VQXDOPISANE1");
             for (quint64 v : {stamp.Device, stamp.Inode, quint64(stamp.Size), quint64(stamp.ModifiedNs)})
                 for (int i = 0; i < 8; ++i)
                     old.append(char(v >> (8 * i)));
             const QByteArray body = Bytes({0, 0, 0, 0}) + ItemRecord("A");
             for (int i = 0; i < 4; ++i)
                 old.append(char(body.size() >> (8 * i)));
             quint32 crc = 0xFFFFFFFFu;
             for (char c : body) {
                 crc ^= quint8(c);
                 for (int k = 0; k < 8; ++k)
                     crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
             }
             crc ^= 0xFFFFFFFFu;
             for (int i = 0; i < 4; ++i)
                 old.append(char(crc >> (8 * i)));
             oldForm = old + body;
             m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat.dopisane"), oldForm);
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        PlaceFileAndJournal(base, c.Journal());
        if (c.Before)
            c.Before();
        ExpectReadBack(c.Names, c.KeptAside);
    }
    // A kill at every byte of the last append: silent, C not read.
    for (qsizetype keep = 0; keep <= at[3] - at[2]; ++keep) {
        SCOPED_TRACE(testing::Message() << "append killed after " << keep << " bytes");
        PlaceFileAndJournal(base, cutAppend(keep));
        ExpectReadBack({"Z", "A", "B"}, false);
    }
}

// The first append writes the journal's header and its records at once,
// then confirms them. Killed within the header, it leaves the header's
// beginning, alone or followed by zeros (the rest of its page): nothing was
// confirmed, and it goes without a word. A journal that confirmed records
// is told when its header is damaged, also with zeros after the damage.
TEST_F(ListJournal, AFirstAppendKilledInItsHeaderGoesWithoutAWord)
{
    QByteArray base, confirmed;
    {
        auto list = Open();
        Add(*list, QStringLiteral("Z"));
        ASSERT_TRUE(list->Save());
        base = TTempProgramFolder::ReadFile(list->FileName);
        Add(*list, QStringLiteral("A"));
        ASSERT_TRUE(CommitChangedData());
        confirmed = TTempProgramFolder::ReadFile(JournalNameOf(list->FileName));
        list->Unlock();
    }
    // The header as the first append writes it, before its confirmation
    // takes the second slot: both slots alike.
    const QByteArray fresh = confirmed.left(40) + confirmed.mid(24, 16);
    ASSERT_EQ(fresh.size(), kJournalHeader);
    for (qsizetype cut = 0; cut < kJournalHeader && !HasFailure(); ++cut)
        for (qsizetype zeros : {0, 1, 300, 4096}) {
            SCOPED_TRACE(testing::Message() << "header cut after " << cut << " bytes, then " << zeros << " zeros");
            PlaceFileAndJournal(base, fresh.left(cut) + QByteArray(zeros, '\0'));
            ExpectReadBack({"Z"}, false);
        }
    const auto zeroedFrom = [&](qsizetype from) { return confirmed.left(from) + QByteArray(confirmed.size() - from, '\0'); };
    const struct {
        const char *What;
        QByteArray Journal;
        QStringList Names;
    } told[] = {
        {"the confirming slot zeroed", confirmed.left(40) + QByteArray(16, '\0') + confirmed.mid(kJournalHeader),
         {"Z", "A"}},
        {"zeros from the confirming slot's check on", zeroedFrom(52), {"Z"}},
        {"zeros over the name's sum, the record whole",
         confirmed.left(20) + QByteArray(4, '\0') + confirmed.mid(24), {"Z"}},
    };
    for (const auto &c : told) {
        SCOPED_TRACE(c.What);
        PlaceFileAndJournal(base, c.Journal);
        ExpectReadBack(c.Names, true);
    }
}

// The reading of a journal found beside the file is one table (the
// journal's form; whether its fold mark or its header names the file read;
// whether anything in it was confirmed; whether it is damaged) giving one of
// five outcomes. Each row is walked through real files, a file holding "Z"
// and a journal beside it, and what the list holds, what the user is told
// and what lies on disk after the reading are checked against the row's
// outcome.
TEST_F(ListJournal, EachRowOfTheReadingTableDoesWhatItSays)
{
    TFoldedJournal j;
    JournalAndItsFold({"A", "B"}, j);
    if (HasFatalFailure())
        return;
    const QString &file = j.File, &journal = j.Journal;
    const QByteArray &base = j.Base, &sound = j.Unmarked, &marked = j.Marked, &folded = j.Folded;
    ASSERT_GT(marked.size(), sound.size());
    const QList<qsizetype> at = RecordStarts(sound);
    ASSERT_EQ(at.size(), 3);
    // A file written since, holding "Y".
    const QByteArray other = PlainFileBytes({"Y"});
    const QByteArray recordA = Frame(0, 0, ItemRecord("A"));
    QByteArray damagedB = sound;
    damagedB[at[1] + 23] = char(damagedB[at[1] + 23] ^ 0x10);
    enum class TOutcome { DropSilently, KeepAsideAndTell, FoldIn, FoldInKeepAsideAndTell, TakeOver };
    struct TRow {
        const char *What;
        QByteArray File, Journal;
        TOutcome Outcome;
        QStringList Names;
        std::function<void()> Before = {};
    };
    const QList<TRow> rows{
        {"any form, its fold mark names the file read", folded, marked, TOutcome::DropSilently, {"Z", "A", "B"}},
        {"unreadable (over the bound)", base, sound.left(24), TOutcome::KeepAsideAndTell, {"Z"},
         [&] {
             QFile f(journal);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.resize(JournalCeilingBytes + 1));
         }},
        {"empty: a first header cut short", base, sound.left(20) + QByteArray(100, '\0'), TOutcome::DropSilently,
         {"Z"}},
        {"current, nothing confirmed (the records past the slots)", base,
         ConfirmedWhole(sound.left(kJournalHeader)) + sound.mid(kJournalHeader), TOutcome::DropSilently, {"Z"}},
        {"current, names another file, confirmed", other, sound, TOutcome::KeepAsideAndTell, {"Y"}},
        {"current, names the file, confirmed, damaged", base, damagedB, TOutcome::FoldInKeepAsideAndTell, {"Z", "A"}},
        {"current, names the file, confirmed, whole", base, sound, TOutcome::TakeOver, {"Z", "A", "B"}},
        {"earlier, names another file, nothing in it", base, EarlierFormJournal(other, {}), TOutcome::DropSilently, {"Z"}},
        {"earlier, names another file, a record", base, EarlierFormJournal(other, recordA), TOutcome::KeepAsideAndTell, {"Z"}},
        {"earlier, names the file, damaged", base, EarlierFormJournal(base, recordA + QByteArray(30, 'x')),
         TOutcome::FoldInKeepAsideAndTell, {"Z", "A"}},
        {"earlier, names the file, whole", base, EarlierFormJournal(base, recordA), TOutcome::FoldIn, {"Z", "A"}},
        {"unknown form", base, QByteArray("VQXDOPISANE9") + sound.mid(12), TOutcome::KeepAsideAndTell, {"Z"}},
    };
    QDir folder(QFileInfo(file).path());
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.What);
        PlaceFileAndJournal(row.File, row.Journal);
        if (row.Before)
            row.Before();
        const QByteArray journalBefore = TTempProgramFolder::ReadFile(journal);
        const qint64 journalSize = QFileInfo(journal).size();
        const bool told = row.Outcome == TOutcome::KeepAsideAndTell || row.Outcome == TOutcome::FoldInKeepAsideAndTell;
        const bool written = row.Outcome == TOutcome::FoldIn || row.Outcome == TOutcome::FoldInKeepAsideAndTell;
        const qsizetype messagesBefore = m_ui.Messages().size();
        if (told)
            m_ui.ExpectMessage(true, QStringLiteral(u"nie został dołączony do pliku danych w całości"));
        auto list = Open();
        EXPECT_EQ(Names(*list), row.Names);
        EXPECT_TRUE(m_ui.AllAnswered());
        EXPECT_EQ(m_ui.Messages().size(), messagesBefore + (told ? 1 : 0)) << m_ui.Messages().join(u'\n').toStdString();
        // The file: written whole with what was folded in, else as it was.
        if (written) {
            EXPECT_EQ(NamesInFileAlone(file), row.Names);
        } else {
            EXPECT_EQ(TTempProgramFolder::ReadFile(file), row.File);
        }
        // The journal: stays, as it was, only when taken over.
        if (row.Outcome == TOutcome::TakeOver) {
            EXPECT_EQ(TTempProgramFolder::ReadFile(journal), journalBefore);
        } else {
            EXPECT_FALSE(QFileInfo::exists(journal));
        }
        // Kept aside, byte for byte, exactly when told.
        const QStringList aside = folder.entryList({QStringLiteral(u"Faktury.dat.dopisane.oryginał-*")});
        if (told) {
            ASSERT_EQ(aside.size(), 1);
            const QString kept = folder.filePath(aside.first());
            EXPECT_EQ(QFileInfo(kept).size(), journalSize);
            if (journalSize <= JournalCeilingBytes) {
                EXPECT_EQ(TTempProgramFolder::ReadFile(kept), journalBefore);
            }
        } else {
            EXPECT_TRUE(aside.isEmpty());
        }
        list->Unlock();
    }
}

// The message counts the records that could not be read, never bytes: a
// record whose number was made up (its check made to fit) skips no record,
// and a damaged stretch costs no more records than it could have held.
TEST_F(ListJournal, TheMessageCountsTheRecordsThatCouldNotBeRead)
{
    QString file;
    {
        auto list = Open();
        file = list->FileName;
        Add(*list, QStringLiteral("Z"));
        ASSERT_TRUE(list->Save());
        list->Unlock();
    }
    const QByteArray base = TTempProgramFolder::ReadFile(file);
    const QByteArray header = EarlierFormJournal(base, {});
    const auto record = [](quint32 number, quint32 slot, const char *name) {
        return Frame(number, slot, ItemRecord(QLatin1String(name)));
    };
    struct TCase {
        const char *What;
        QByteArray Records;
        QStringList Names;
        int Unread; // -1: no message
    };
    const QList<TCase> cases{
        {"one record numbered 0xFFFFFFFF", record(0xFFFFFFFFu, 0, "A"), {"Z", "A"}, -1},
        {"a last record numbered 0xFFFFFFFF", record(0, 0, "A") + record(1, 1, "B") + record(0xFFFFFFFFu, 2, "C"),
         {"Z", "A", "B", "C"}, -1},
        {"a record numbered 0xFFFFFFFF before one numbered in step",
         record(0, 0, "A") + record(0xFFFFFFFFu, 1, "B") + record(2, 2, "C"), {"Z", "A", "B"}, 1},
        {"a damaged record between two whole ones",
         record(0, 0, "A") + QByteArray(record(1, 1, "B")).replace(25, 1, "?") + record(2, 2, "C"), {"Z", "A", "C"}, 1},
        {"a few bytes numbered as a million records", record(0, 0, "A") + QByteArray(30, 'x') + record(1000000, 1, "C"),
         {"Z", "A", "C"}, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        PlaceFileAndJournal(base, header + c.Records);
        if (c.Unread >= 0)
            m_ui.ExpectMessage(true, QStringLiteral(u"Zapisy, których nie udało się odczytać: %1.").arg(c.Unread));
        auto list = Open();
        EXPECT_EQ(Names(*list), c.Names);
        EXPECT_TRUE(m_ui.AllAnswered());
        if (c.Unread < 0) {
            EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
        }
        list->Unlock();
    }
}

// An OK never writes the file whole for the journal's bound: a journal past
// it (the idle fold did not run yet) still takes the OKs' appends, is taken
// over as it lies by the next read, and waits for the idle fold; only the
// ceiling far above makes an OK a full save.
TEST_F(ListJournal, AJournalPastItsBoundTakesAppendsUntilItsCeiling)
{
    auto list = Open();
    const QString journal = JournalNameOf(list->FileName);
    Add(*list, QStringLiteral("Z"));
    ASSERT_TRUE(list->Save());
    const TFileStamp file = FileStampOf(list->FileName);
    int added = 0;
    // Each commit appends four objects of a megabyte.
    const auto commitFour = [&] {
        for (int i = 0; i < 4; ++i)
            NumberedSlots(*Add(*list, QStringLiteral("N%1").arg(added++))).SetStr(1, QString(1 << 20, QLatin1Char('x')));
        return CommitChangedData();
    };
    qint64 size = 0;
    while (size <= JournalLimitBytes + (qint64(4) << 20)) {
        ASSERT_TRUE(commitFour());
        ASSERT_GT(QFileInfo(journal).size(), size);
        size = QFileInfo(journal).size();
        ASSERT_TRUE(FileStampOf(list->FileName) == file) << "written whole at " << size;
    }
    list->Unlock();
    list.reset();
    list = Open();
    EXPECT_EQ(Names(*list).size(), added + 1);
    EXPECT_TRUE(FileStampOf(list->FileName) == file);
    EXPECT_TRUE(JournalWaitsForFold(*list));
    // Up to the ceiling, appends; the OK that would pass it writes the file.
    for (;;) {
        ASSERT_TRUE(commitFour());
        if (!QFileInfo::exists(journal))
            break;
        ASSERT_LE(QFileInfo(journal).size(), JournalCeilingBytes);
        ASSERT_GT(QFileInfo(journal).size(), size);
        size = QFileInfo(journal).size();
        ASSERT_TRUE(FileStampOf(list->FileName) == file);
    }
    EXPECT_GT(size + (qint64(5) << 20), JournalCeilingBytes);
    EXPECT_EQ(NamesInFileAlone(list->FileName).size(), added + 1);
    list->Unlock();
}

// Attacks on a journal of five records: every one-bit flip, then random
// damage (bytes changed, cut, inserted, removed). Every record whose bytes
// are whole on disk is folded in or kept aside with a message; none is lost.
TEST_F(ListJournal, NoRecordWholeOnDiskIsLostWhateverDamagesTheJournal)
{
    QString file, journal;
    QByteArray base, sound;
    const QStringList added{"A", "B", "C", "D", "E"};
    {
        auto list = Open();
        file = list->FileName;
        journal = JournalNameOf(file);
        Add(*list, QStringLiteral("Z"));
        ASSERT_TRUE(list->Save());
        for (const QString &name : added) {
            Add(*list, name);
            ASSERT_TRUE(CommitChangedData());
        }
        list->Unlock();
        base = TTempProgramFolder::ReadFile(file);
        sound = TTempProgramFolder::ReadFile(journal);
    }
    const QList<qsizetype> at = RecordStarts(sound);
    ASSERT_EQ(at.size(), added.size() + 1);
    QDir folder(QFileInfo(file).absolutePath());

    struct TFigures {
        int Tried = 0, Whole = 0, Folded = 0, KeptAside = 0, Lost = 0;
    } f;
    // One attack: the journal replaced by damaged; the records whose bytes
    // lie untouched in it (record k spans at[k]..at[k+1] of the sound one,
    // shifted by shift when it lies after the damage at from..to).
    const auto attack = [&](const QByteArray &damaged, qsizetype from, qsizetype to) {
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
            folder.remove(name);
        m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat"), base);
        m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat.dopisane"), damaged);
        RecordingHooks hooks;
        hooks.Reply = true;
        QStringList names;
        {
            auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
            list->Relock();
            names = Names(*list);
            list->Unlock();
        }
        const QStringList aside = folder.entryList({QStringLiteral(u"Faktury.dat.dopisane.oryginał-*")});
        const bool kept = aside.size() == 1 && !hooks.Messages.isEmpty() &&
                          TTempProgramFolder::ReadFile(folder.filePath(aside.first())) == damaged;
        ++f.Tried;
        for (qsizetype k = 0; k < added.size(); ++k) {
            const bool whole = at[k + 1] <= from || at[k] >= to;
            if (!whole)
                continue;
            ++f.Whole;
            if (names.contains(added[k]))
                ++f.Folded;
            else if (kept)
                ++f.KeptAside;
            else {
                ++f.Lost;
                ADD_FAILURE() << "record " << k << " lost, damage at " << from << ".." << to;
            }
        }
        // Nothing that was not in the journal is read from it.
        EXPECT_EQ(names.first(), QStringLiteral("Z"));
        EXPECT_LE(names.size(), added.size() + 1);
    };
    // One bit of each byte by default (every bit, and as many random
    // attacks as it says, with MORWEK_JOURNAL_ATTACKS set).
    const int asked = qEnvironmentVariableIntValue("MORWEK_JOURNAL_ATTACKS");
    for (qsizetype i = 0; i < sound.size() && !HasFailure(); ++i)
        for (int bit = asked > 0 ? 0 : int(i % 8); bit < (asked > 0 ? 8 : int(i % 8) + 1); ++bit) {
            QByteArray d = sound;
            d[i] = char(d[i] ^ (1 << bit));
            // A flip in the header leaves every record whole, but no longer
            // tied to the file or confirmed.
            attack(d, i < kJournalHeader ? 0 : i, i + 1);
        }
    std::mt19937 rng(69);
    const int random = asked > 0 ? asked : 500;
    for (int n = 0; n < random && !HasFailure(); ++n) {
        QByteArray d = sound;
        const qsizetype p = qsizetype(rng() % quint32(sound.size()));
        const qsizetype len = 1 + qsizetype(rng() % 40);
        qsizetype from = p, to = p + 1;
        switch (n % 4) {
        case 0: // cut short
            d.truncate(p);
            to = sound.size();
            break;
        case 1: // bytes changed
            for (qsizetype i = p; i < qMin(p + len, d.size()); ++i)
                d[i] = char(rng());
            to = p + len;
            break;
        case 2: // bytes inserted
            d.insert(p, QByteArray(len, char(rng())));
            to = p;
            break;
        default: // bytes removed
            d.remove(p, len);
            to = p + len;
            break;
        }
        if (from < kJournalHeader)
            from = 0;
        attack(d, from, to);
    }
    std::printf("[ journal attacks ] tried %d, records whole on disk %d: folded in %d, kept aside with a message %d, "
                "lost %d\n",
                f.Tried, f.Whole, f.Folded, f.KeptAside, f.Lost);
    EXPECT_EQ(f.Lost, 0);
}

// Objects of the file changed, alone and with additions: each commit
// appends their new images to the journal (the file untouched); read back,
// each object's last image stands at its place and the additions after the
// file's objects, whatever the order of the steps.
TEST_F(ListJournal, ChangedObjectsOfTheFileAreJournalledAsImagesAndReadBack)
{
    // Steps: "+X" adds X; "X=v" sets X's second text to v; "X!" tells X
    // changed with nothing changed; "|" commits.
    const struct {
        const char *What;
        const char *Steps;
        QStringList Read; // name:second text, in the list's order
        int Records;      // in the journal before it is read back
    } cases[] = {
        {"change", "A=1 |", {"A:1", "B:"}, 1},
        {"change, change again", "A=1 | A=2 |", {"A:2", "B:"}, 2},
        {"two changes in one step", "A=1 A=2 |", {"A:2", "B:"}, 1},
        {"change, change back", "B=1 | B= |", {"A:", "B:"}, 2},
        {"an unchanged image is not written again", "B=1 | B! | B! |", {"A:", "B:1"}, 1},
        {"add, then change of the file's", "+C | B=1 |", {"A:", "B:1", "C:"}, 2},
        {"change, add after, change the added", "B=1 | +C | C=1 | B=2 |", {"A:", "B:2", "C:1"}, 4},
        {"add and change in one step", "+C B=1 A=1 |", {"A:1", "B:1", "C:"}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        EmptyIdentityFolder();
        QString file, journal;
        TFileStamp written;
        {
            auto list = Open();
            file = list->FileName;
            journal = JournalNameOf(file);
            Add(*list, QStringLiteral("A"));
            Add(*list, QStringLiteral("B"));
            ASSERT_TRUE(list->Save());
            written = FileStampOf(file);
            const auto named = [&](const QString &name) {
                for (qsizetype i = 0; i < list->Count(); ++i)
                    if (auto *item = static_cast<TvqxGenericItem *>(list->GetItem(i)); NumberedSlots(*item).GetStr(0) == name)
                        return item;
                return static_cast<TvqxGenericItem *>(nullptr);
            };
            for (const QString &step : QString::fromLatin1(c.Steps).split(QLatin1Char(' '))) {
                if (step == QLatin1String("|")) {
                    ASSERT_TRUE(CommitChangedData());
                    EXPECT_FALSE(AnyListLeftUnsaved());
                } else if (step.startsWith(QLatin1Char('+'))) {
                    Add(*list, step.mid(1));
                } else if (step.endsWith(QLatin1Char('!'))) {
                    named(step.left(1))->Changed();
                } else {
                    NumberedSlots(*named(step.left(1))).SetStr(1, step.mid(2));
                }
            }
            EXPECT_TRUE(FileStampOf(file) == written);
            EXPECT_EQ(RecordStarts(TTempProgramFolder::ReadFile(journal)).size() - 1, c.Records);
            // Killed here: nothing else is written.
            list->Unlock();
        }
        auto again = Open();
        QStringList read;
        for (qsizetype i = 0; i < again->Count(); ++i) {
            const auto *item = static_cast<TvqxGenericItem *>(again->GetItem(i));
            read << NumberedSlots(*item).GetStr(0) + QLatin1Char(':') + NumberedSlots(*item).GetStr(1);
        }
        EXPECT_EQ(read, c.Read);
        // Taken over as it lies; a full save folds it in: the file holds
        // them and the journal is gone.
        EXPECT_TRUE(FileStampOf(file) == written);
        again->MarkModified();
        ASSERT_TRUE(again->Save());
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(NamesInFileAlone(file).size(), c.Read.size());
        EXPECT_TRUE(m_ui.Messages().isEmpty());
        again->Unlock();
    }
}

// The data file holds "Z" and "Y"; its journal the addition of "A" and an
// image of "Y" renamed "Y2". Each case damages or forges one record: the
// other is still folded in, and the journal is kept aside byte for byte with
// a message. No damaged record is read as the other kind.
TEST_F(ListJournal, EachDamagedOrForeignImageCostsOnlyItself)
{
    QString file, journal;
    QByteArray base, sound;
    {
        auto list = Open();
        file = list->FileName;
        journal = JournalNameOf(file);
        Add(*list, QStringLiteral("Z"));
        TvqxGenericItem *y = Add(*list, QStringLiteral("Y"));
        ASSERT_TRUE(list->Save());
        Add(*list, QStringLiteral("A"));
        ASSERT_TRUE(CommitChangedData());
        NumberedSlots(*y).SetStr(0, QStringLiteral("Y2"));
        ASSERT_TRUE(CommitChangedData());
        list->Unlock();
        base = TTempProgramFolder::ReadFile(file);
        sound = TTempProgramFolder::ReadFile(journal);
    }
    const QList<qsizetype> at = RecordStarts(sound);
    ASSERT_EQ(at.size(), 3);
    ASSERT_EQ(sound.at(at[1] + 3), char(0x9B));
    const auto flip = [&](qsizetype offset, int bits = 0x10) {
        QByteArray d = sound;
        d[offset] = char(d[offset] ^ bits);
        return d;
    };
    const auto image = [&](const QByteArray &record) { return ConfirmedWhole(sound.left(at[1]) + record); };
    const struct {
        const char *What;
        QByteArray Journal;
        QStringList Names;
        bool KeptAside;
    } cases[] = {
        {"intact", sound, {"Z", "Y2", "A"}, false},
        {"a later image after it", ConfirmedWhole(sound + Frame(2, 1, ItemRecord("Y3"), 0x9B)), {"Z", "Y3", "A"},
         false},
        {"check of the image", flip(at[1] + 16), {"Z", "Y", "A"}, true},
        {"object of the image", flip(at[1] + 23), {"Z", "Y", "A"}, true},
        {"position of the image", flip(at[1] + 8, 0x01), {"Z", "Y", "A"}, true},
        {"the image's mark made an addition's", flip(at[1] + 3, 0x01), {"Z", "Y", "A"}, true},
        {"the addition's mark made an image's", flip(at[0] + 3, 0x01), {"Z", "Y2"}, true},
        {"a record of a kind not known", image(Frame(1, 1, ItemRecord("Y2"), 0x9C)), {"Z", "Y", "A"}, true},
        {"an image of a position past the file (a deleted object)", image(Frame(1, 7, ItemRecord("Y2"), 0x9B)),
         {"Z", "Y", "A"}, true},
        {"an image of another class",
         image([] {
             tVqxItem party;
             NumberedSlots(party).SetStr(0, QStringLiteral("Kontrahent"));
             return Frame(1, 1, RecordBytes(&party), 0x9B);
         }()),
         {"Z", "Y", "A"}, true},
        {"the image cut short", sound.left(sound.size() - 2), {"Z", "Y", "A"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        PlaceFileAndJournal(base, c.Journal);
        ExpectReadBack(c.Names, c.KeptAside);
    }
}

// A copy killed while it appends big records (each many pages long, so the
// kill often falls inside its write): the next read folds in every record
// whose commit returned, and what the cut append left goes without a word.
TEST_F(ListJournal, AnAppendCutShortByAKillGoesWithoutAWord)
{
    std::mt19937 rng(std::random_device{}());
    std::vector<TKillLane> lanes(1);
    lanes[0].Folder = CurrentIdentityFolder;
    int committed = 0;
    const auto start = [](QProcess &child, const QString &folder) {
        StartDataChild(child, {QStringLiteral("journal"), folder});
    };
    const auto check = [&](TKillLane &l) {
        QStringList expected{QStringLiteral("Z")};
        for (const QByteArray &line : l.Out.split('\n'))
            if (line.startsWith("COMMITTED "))
                expected << QString::fromLatin1(line.mid(10));
        committed += int(expected.size()) - 1;
        {
            auto list = Open();
            const QStringList names = Names(*list);
            EXPECT_EQ(names.mid(0, expected.size()), expected);
            EXPECT_LE(names.size(), expected.size() + 1);
            list->Unlock();
        }
        EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
        EmptyIdentityFolder();
        return expected.size() > 1;
    };
    TKillPlan plan;
    plan.Step = std::chrono::microseconds(20000);
    RunKills(lanes, rng, start, check, [](int kills) { return kills >= 40; }, plan);
    std::printf("[ kills ] 40, records committed before them %d\n", committed);
}

// One step changes two lists (an addition to the invoices and a stock
// counted down; the stock journalled or written whole; with a deletion the
// invoices written whole), and the copy is killed at each step of that
// commit: the next start finds both changes or neither, without a word, and
// nothing of the commit is left beside the files.
TEST_F(ListJournal, ListsChangedByOneStepAreOnDiskTogetherOrNotAtAll)
{
    const QDir folder(m_home.Root() + QStringLiteral("dane/Firma"));
    int killed = 0;
    for (const char *how : {"journal", "full", "delete"})
        for (const char *step : {"written", "made", "confirmed", "renamed"}) {
            SCOPED_TRACE(testing::Message() << how << " at " << step);
            EmptyIdentityFolder();
            ASSERT_NO_FATAL_FAILURE(WriteInvoicesAndStock());
            QProcess child;
            StartDataChild(child, {QStringLiteral("together"), CurrentIdentityFolder, QLatin1String(how),
                                   QLatin1String(step)});
            QByteArray out;
            ASSERT_TRUE(ReadChildUntil(child, out, "\n")) << out.constData();
            ASSERT_TRUE(out.startsWith("AT ") || out.startsWith("DONE")) << out.constData();
            killed += out.startsWith("AT ");
            KillChild(child);

            auto invoices = Open();
            auto stock = tVqxList::CreateForKind<tVqxGenericLIst>(9);
            stock->Relock();
            const QStringList names = Names(*invoices);
            const Money counter = NumberedSlots(*static_cast<TvqxGenericItem *>(stock->GetItem(0))).GetCurr(0);
            // Made once its record is written.
            const bool made = qstrcmp(step, "written") != 0 || out.contains("DONE");
            const QStringList before{"Z", "D0"};
            const QStringList after = qstrcmp(how, "delete") == 0 ? QStringList{"Z", "D1"} : QStringList{"Z", "D0", "D1"};
            EXPECT_EQ(names, made ? after : before);
            EXPECT_EQ(counter, Money::FromInteger(made ? 98 : 99));
            EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
            EXPECT_EQ(folder.entryList({QStringLiteral("*grupa*")}), QStringList());
            invoices->Unlock();
            stock->Unlock();
        }
    // Every step of a commit that has it was reached.
    EXPECT_EQ(killed, 3 + 4 + 4);
}

namespace {

// Commits of two lists cut short by a kill, each in a folder of its own
// (children in parallel), for the tests below.
struct TCutCommit {
    const char *How;  // as the "together" child takes it
    const char *Step; // the step of its second commit it is killed at
    QString Folder;
    QByteArray Out;
};

// The files of a folder: name -> stamp and bytes.
std::map<QString, std::pair<TFileStamp, QByteArray>> FolderFiles(const QString &folder)
{
    std::map<QString, std::pair<TFileStamp, QByteArray>> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        files[name] = {FileStampOf(dir.filePath(name)), TTempProgramFolder::ReadFile(dir.filePath(name))};
    return files;
}

// The record in the form of the earlier versions: the magic ending in "Z"
// and each file named by the absolute path of the copy that wrote it (here
// a folder this machine does not have).
QByteArray OldFormRecord(const QByteArray &record, const QString &writerFolder)
{
    QByteArray out("VQXZATWIERDZ");
    qint64 at = 12;
    const quint32 count = qFromLittleEndian<quint32>(record.constData() + at);
    out += record.mid(at, 4);
    at += 4;
    for (quint32 i = 0; i < count; ++i) {
        const char kind = record.at(at);
        const quint32 length = qFromLittleEndian<quint32>(record.constData() + at + 1);
        const QByteArray path = (writerFolder + QString::fromUtf8(record.mid(at + 5, length))).toUtf8();
        out += kind;
        char size[4];
        qToLittleEndian<quint32>(quint32(path.size()), size);
        out += QByteArray(size, 4) + path;
        at += 5 + length;
        const qint64 rest = kind == 1 ? 24 + 12 : 24;
        out += record.mid(at, rest);
        at += rest;
    }
    char sum[4];
    qToLittleEndian<quint32>(Crc32c(out.constData(), out.size()), sum);
    return out + QByteArray(sum, 4);
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

bool RunTool(const QString &program, const QStringList &arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

// A copy that keeps only the bytes: new files with the modes new files get.
bool CopyBytesOnly(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QString &name : QDir(from).entryList(QDir::Files | QDir::Hidden)) {
        QFile out(to + QLatin1Char('/') + name);
        if (!out.open(QIODevice::WriteOnly) || out.write(TTempProgramFolder::ReadFile(from + QLatin1Char('/') + name)) < 0)
            return false;
    }
    return true;
}

} // namespace

class CutCommits : public ListJournal {
protected:
    // Each commit's folder set up with "Z" and "D0" in the invoices and the
    // stock at 99 (the first commit made), its child run to the step of the
    // second commit and killed there, all children at once.
    void CutAll(std::vector<TCutCommit> &cuts)
    {
        const QString identity = CurrentIdentityFolder;
        for (size_t i = 0; i < cuts.size(); ++i) {
            cuts[i].Folder = m_home.Root() + QStringLiteral("dane/Cut%1/").arg(i);
            QDir().mkpath(cuts[i].Folder);
            CurrentIdentityFolder = cuts[i].Folder;
            ASSERT_NO_FATAL_FAILURE(WriteInvoicesAndStock());
        }
        CurrentIdentityFolder = identity;
        std::vector<std::unique_ptr<QProcess>> children;
        for (TCutCommit &cut : cuts) {
            children.push_back(std::make_unique<QProcess>());
            StartDataChild(*children.back(),
                           {QStringLiteral("together"), cut.Folder, QLatin1String(cut.How), QLatin1String(cut.Step)});
        }
        for (size_t i = 0; i < cuts.size(); ++i) {
            ASSERT_TRUE(ReadChildUntil(*children[i], cuts[i].Out, "\n")) << cuts[i].Out.constData();
            ASSERT_TRUE(cuts[i].Out.startsWith("AT ")) << cuts[i].Out.constData();
            KillChild(*children[i]);
        }
    }
    // The invoices' names and the stock read from folder.
    QPair<QStringList, Money> ReadAt(const QString &folder)
    {
        const QString identity = CurrentIdentityFolder;
        CurrentIdentityFolder = folder;
        auto invoices = Open();
        auto stock = tVqxList::CreateForKind<tVqxGenericLIst>(9);
        stock->Relock();
        const QPair<QStringList, Money> read{
            Names(*invoices), NumberedSlots(*static_cast<TvqxGenericItem *>(stock->GetItem(0))).GetCurr(0)};
        invoices->Unlock();
        stock->Unlock();
        CurrentIdentityFolder = identity;
        return read;
    }
    static QPair<QStringList, Money> Expected(const TCutCommit &cut, bool made)
    {
        if (!made)
            return {QStringList{"Z", "D0"}, Money::FromInteger(99)};
        return {qstrcmp(cut.How, "delete") == 0 ? QStringList{"Z", "D1"} : QStringList{"Z", "D0", "D1"},
                Money::FromInteger(98)};
    }
};

// A commit cut at each of its steps, its folder then read through another
// path (a link to it) and as copies made four ways, and, where the record
// was made, as a copy whose record has the form of the earlier versions
// (files named by the writer's absolute paths): each reads what the folder
// read in place reads, without a word, and no read of a copy touches the
// folder it was copied from.
TEST_F(CutCommits, ACopyMoveOrOtherPathOfTheFolderFinishesTheCommitAlike)
{
    std::vector<TCutCommit> cuts;
    for (const char *how : {"journal", "full", "delete"})
        for (const char *step : {"written", "made", "confirmed"})
            cuts.push_back({how, step, QString(), QByteArray()});
    CutAll(cuts);
    const QString copies = m_home.Root() + QStringLiteral("kopie/");
    QDir().mkpath(copies);
    for (size_t i = 0; i < cuts.size(); ++i) {
        const TCutCommit &cut = cuts[i];
        SCOPED_TRACE(testing::Message() << cut.How << " at " << cut.Step);
        const QString from = QDir::cleanPath(cut.Folder);
        const QString to = copies + QString::number(i);
        const auto before = FolderFiles(from);
        const bool made = qstrcmp(cut.Step, "written") != 0;
        ASSERT_EQ(before.count(QStringLiteral("zatwierdzenie.grupa")), made ? 1u : 0u);

        std::vector<std::pair<QString, QString>> ways; // name, folder
        ASSERT_TRUE(RunTool(QStringLiteral("cp"), {QStringLiteral("-a"), from, to + QStringLiteral("-a")}));
        ways.emplace_back(QStringLiteral("cp -a"), to + QStringLiteral("-a"));
        ASSERT_TRUE(RunTool(QStringLiteral("cp"), {QStringLiteral("-r"), from, to + QStringLiteral("-r")}));
        ways.emplace_back(QStringLiteral("cp -r"), to + QStringLiteral("-r"));
        const QString tar = to + QStringLiteral(".tar");
        QDir().mkpath(to + QStringLiteral("-tar"));
        ASSERT_TRUE(RunTool(QStringLiteral("tar"), {QStringLiteral("-C"), QFileInfo(from).path(), QStringLiteral("-cf"),
                                                    tar, QFileInfo(from).fileName()}));
        ASSERT_TRUE(RunTool(QStringLiteral("tar"), {QStringLiteral("-C"), to + QStringLiteral("-tar"),
                                                    QStringLiteral("-xf"), tar}));
        ways.emplace_back(QStringLiteral("tar"), to + QStringLiteral("-tar/") + QFileInfo(from).fileName());
        ASSERT_TRUE(CopyBytesOnly(from, to + QStringLiteral("-bajty")));
        ways.emplace_back(QStringLiteral("bytes only"), to + QStringLiteral("-bajty"));
        if (made) {
            ASSERT_TRUE(RunTool(QStringLiteral("cp"), {QStringLiteral("-a"), from, to + QStringLiteral("-dawny")}));
            const QString record = to + QStringLiteral("-dawny/zatwierdzenie.grupa");
            WriteBytes(record, OldFormRecord(TTempProgramFolder::ReadFile(record),
                                                                  QStringLiteral("/srv/inny-komputer/dane/Firma/")));
            ways.emplace_back(QStringLiteral("record of the earlier form"), to + QStringLiteral("-dawny"));
        }
        for (const auto &[way, folder] : ways) {
            SCOPED_TRACE(way.toStdString());
            EXPECT_EQ(ReadAt(folder + QLatin1Char('/')), Expected(cut, made));
            EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*grupa*")}, QDir::Files | QDir::Hidden), QStringList());
        }
        EXPECT_TRUE(FolderFiles(from) == before) << "the original folder was touched";

        // Another path to the folder itself (another mount point of it).
        const QString link = to + QStringLiteral("-link");
        ASSERT_TRUE(QFile::link(from, link));
        EXPECT_EQ(ReadAt(link + QLatin1Char('/')), Expected(cut, made));
        EXPECT_EQ(ReadAt(cut.Folder), Expected(cut, made));
        EXPECT_EQ(QDir(from).entryList({QStringLiteral("*grupa*")}, QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
    }
}

// A made commit whose part cannot be used, each in a folder of its own: it
// is told once, with the files it concerns; the record, the waiting files
// and the journals as found are kept aside byte for byte; and the commit is
// applied in none of its parts while none was on disk, else in all the
// usable ones. A damaged record read again later deletes nothing.
TEST_F(CutCommits, AMadeCommitWithAPartThatCannotBeUsedIsToldAndKeptAside)
{
    struct TCase {
        const char *What;
        const char *How;
        const char *Step;
        std::function<void(const QDir &)> Damage;
        const char *Told;
        bool Applied; // the invoices' part on disk before the damage
    };
    const auto cut = [](const QString &file, qint64 by) {
        QFile f(file);
        ASSERT_TRUE(f.resize(f.size() - by));
    };
    const auto flip = [](const QString &file, qint64 at) {
        QByteArray bytes = TTempProgramFolder::ReadFile(file);
        bytes[at < 0 ? bytes.size() + at : at] ^= 0x20;
        WriteBytes(file, bytes);
    };
    const std::vector<TCase> cases{
        {"waiting file with a byte changed", "full", "made",
         [&](const QDir &d) { flip(d.filePath(QStringLiteral("Towary.dat.grupa")), -7); }, "suma kontrolna", false},
        {"waiting file cut short", "full", "made",
         [&](const QDir &d) { cut(d.filePath(QStringLiteral("Towary.dat.grupa")), 9); }, "bajtów zamiast", false},
        {"waiting file removed", "full", "made",
         [](const QDir &d) { QFile::remove(d.filePath(QStringLiteral("Towary.dat.grupa"))); }, "nie ma pliku Towary.dat.grupa",
         false},
        {"waiting file removed after the journal was confirmed", "full", "confirmed",
         [](const QDir &d) { QFile::remove(d.filePath(QStringLiteral("Towary.dat.grupa"))); }, "nie ma pliku Towary.dat.grupa",
         true},
        {"journal cut below the length confirmed", "journal", "made",
         [&](const QDir &d) { cut(d.filePath(QStringLiteral("Faktury.dat.dopisane")), 3); }, "jest ucięty", false},
        {"record damaged", "full", "made",
         [&](const QDir &d) { flip(d.filePath(QStringLiteral("zatwierdzenie.grupa")), 20); }, "jest uszkodzony", false},
    };
    std::vector<TCutCommit> cuts;
    for (const TCase &c : cases)
        cuts.push_back({c.How, c.Step, QString(), QByteArray()});
    CutAll(cuts);
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase &c = cases[i];
        SCOPED_TRACE(c.What);
        const QDir folder(cuts[i].Folder);
        c.Damage(folder);
        // The parts as found.
        std::map<QString, QByteArray> found;
        for (const QString &name : folder.entryList({QStringLiteral("*.grupa"), QStringLiteral("*.dopisane")}, QDir::Files))
            found[name] = TTempProgramFolder::ReadFile(folder.filePath(name));
        const qsizetype told = m_ui.Messages().size();
        m_ui.ExpectMessage(true, QString::fromUtf8(c.Told));
        const auto read = ReadAt(cuts[i].Folder);
        EXPECT_TRUE(m_ui.AllAnswered());
        ASSERT_EQ(m_ui.Messages().size(), told + 1) << m_ui.Messages().join(u'\n').toStdString();
        const QString message = m_ui.Messages().last();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.Told))) << message.toStdString();
        // Nothing half applied: the stock moves with the invoices or not at all.
        if (c.Applied)
            EXPECT_EQ(read.first, (QStringList{"Z", "D0", "D1"}));
        else
            EXPECT_EQ(read, Expected(cuts[i], false));
        if (qstrcmp(c.How, "full") == 0 && !c.Applied && qstrcmp(c.What, "record damaged") != 0) {
            EXPECT_TRUE(message.contains(QStringLiteral("Faktury.dat"))) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("Towary.dat"))) << message.toStdString();
        }
        const auto keptAside = [&] {
            for (const auto &[name, bytes] : found) {
                bool kept = false;
                for (const QString &aside : folder.entryList({name + QStringLiteral(u".oryginał-*")}, QDir::Files))
                    kept = kept || TTempProgramFolder::ReadFile(folder.filePath(aside)) == bytes;
                EXPECT_TRUE(kept) << name.toStdString() << " not kept aside as found";
            }
        };
        keptAside();
        EXPECT_EQ(folder.entryList({QStringLiteral("*.grupa")}, QDir::Files), QStringList());
        // Read again: nothing more told, nothing kept aside is gone, the same read.
        EXPECT_EQ(ReadAt(cuts[i].Folder), read);
        EXPECT_EQ(m_ui.Messages().size(), told + 1);
        keptAside();
    }
}

// A journal cut shorter than its own slots confirm, after the commit that
// confirmed it was made: the commit's part and the list's reading give the
// same answer, damaged (one check of the slots for both). The commit tells
// the part unusable and applies the others (one was on disk already); the
// reading of the list folds in its whole records and keeps it aside, told.
TEST_F(CutCommits, AJournalShorterThanItsSlotsIsDamagedForTheCommitAsForTheListsRead)
{
    std::vector<TCutCommit> cuts{{"journal", "confirmed", QString(), QByteArray()}};
    CutAll(cuts);
    const QString journal = cuts[0].Folder + QStringLiteral("Faktury.dat.dopisane");
    {
        QFile f(journal);
        ASSERT_TRUE(f.resize(f.size() - 3));
    }
    const qsizetype told = m_ui.Messages().size();
    m_ui.ExpectMessage(true, QStringLiteral(u"jest ucięty"));
    m_ui.ExpectMessage(true, QStringLiteral(u"dziennik jest krótszy, niż podaje nagłówek"));
    const auto read = ReadAt(cuts[0].Folder);
    EXPECT_TRUE(m_ui.AllAnswered());
    ASSERT_EQ(m_ui.Messages().size(), told + 2) << m_ui.Messages().join(u'\n').toStdString();
    EXPECT_TRUE(m_ui.Messages()[told].contains(QStringLiteral(u"Faktury.dat.dopisane jest ucięty")))
        << m_ui.Messages()[told].toStdString();
    EXPECT_EQ(read, qMakePair(QStringList{"Z", "D0"}, Money::FromInteger(98)));
    // Read again: nothing more told.
    EXPECT_EQ(ReadAt(cuts[0].Folder), read);
    EXPECT_EQ(m_ui.Messages().size(), told + 2);
}


// Three steps each count the stock down and give the stock log a line of
// it; the copy is killed at every call of a write step in turn (the record
// of the lines, the commit, the lines' append), then the next start reads
// the stock: the log holds the line of every change on disk exactly once,
// in order, and none of a change that is not, and nothing is left beside
// the files.
TEST_F(ListJournal, StockLogLinesGoWithTheirCommitOrAtTheNextStart)
{
    const QDir folder(m_home.Root() + QStringLiteral("dane/Firma"));
    const auto logText = [] {
        QFile file(CurrentIdentityFolder + QStringLiteral("ruch_towarow.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };
    for (const char *how : {"journal", "full", "together"}) {
        // Per kill point (the step the child stood at): tried, told, lost.
        std::map<std::string, std::array<int, 3>> figures;
        bool done = false;
        for (int call = 1; !done && call < 400; ++call) {
            SCOPED_TRACE(testing::Message() << how << " at call " << call);
            const qsizetype toldBefore = m_ui.Messages().size();
            EmptyIdentityFolder();
            ASSERT_NO_FATAL_FAILURE(WriteInvoicesAndStock());
            QProcess child;
            StartDataChild(child, {QStringLiteral("stocklog"), CurrentIdentityFolder, QLatin1String(how),
                                   QString::number(call)});
            QByteArray out;
            ASSERT_TRUE(ReadChildUntil(child, out, "\n")) << out.constData();
            ASSERT_TRUE(out.startsWith("AT ") || out.startsWith("DONE")) << out.constData();
            KillChild(child);
            done = out.startsWith("DONE");
            const std::string point = done ? std::string("none") : out.split(' ').value(1).toStdString();

            auto stock = tVqxList::CreateForKind<tVqxGenericLIst>(9);
            stock->Relock();
            const Money counter = NumberedSlots(*static_cast<TvqxGenericItem *>(stock->GetItem(0))).GetCurr(0);
            stock->Unlock();
            int made = -1;
            for (int k = 0; k <= 3; ++k)
                if (counter == Money::FromInteger(100 - k))
                    made = k;
            ASSERT_GE(made, 0);
            QString expected;
            for (int k = 1; k <= made; ++k)
                expected += QStringLiteral("ruch %1: %2 -> %3\r\n").arg(k).arg(101 - k).arg(100 - k);
            const QString log = logText();
            std::array<int, 3> &f = figures[point];
            ++f[0];
            f[1] += m_ui.Messages().size() != toldBefore;
            f[2] += log != expected;
            EXPECT_EQ(log, expected);
            EXPECT_EQ(m_ui.Messages().size(), toldBefore) << m_ui.Messages().join(u'\n').toStdString();
            EXPECT_EQ(folder.entryList({QStringLiteral("*.czeka*"), QStringLiteral("*grupa*")}), QStringList());
        }
        EXPECT_TRUE(done);
        for (const auto &[point, f] : figures)
            std::printf("[ kills ] %s at %s: tried %d, told %d, lost %d\n", how, point.c_str(), f[0], f[1], f[2]);
    }
}

} // namespace ListJournalTestFile
