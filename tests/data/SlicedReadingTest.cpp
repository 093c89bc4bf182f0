// Reading a kind list's data file in slices: until the last record is read
// the list is unloaded and empty, then it holds exactly what Load makes of
// the file; whatever loads the list meanwhile gets the whole list, once.
#include "DataTestSupport.h"

#include "core/Exceptions.h"
#include "core/NumberPatterns.h"
#include "core/Options.h"
#include "data/GenericSlotAccess.h"
#include "data/DocumentNumbers.h"
#include "data/DataCommit.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/ListJournal.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QFileInfo>

#include <functional>
#include <limits>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace SlicedReadingTestFile {

namespace {

constexpr int kKind = 7;
constexpr int kCount = 1000;

// The data-file image of a plain list of generic items named "Pozycja 0" ...
// (a password in the header when given).
QByteArray ImageOf(int count, const QString &password = QString())
{
    tVqxList list;
    list.ListValue = 4242;
    list.Password = password;
    for (int i = 0; i < count; ++i) {
        auto *item = new TvqxGenericItem;
        NumberedSlots(*item).SetStr(0, QStringLiteral("Pozycja %1").arg(i));
        list.AddRaw(item);
    }
    tVqxStream s;
    list.SaveDataImage(s);
    return s.TakeBytes();
}

QStringList NamesOf(const tVqxList &list)
{
    QStringList names;
    for (qsizetype i = 0; i < list.RawCount(); ++i)
        if (auto *g = dynamic_cast<TvqxGenericItem *>(list.RawItem(i)))
            names << NumberedSlots(*g).GetStr(0);
    return names;
}

QStringList ExpectedNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Pozycja %1").arg(i);
    return names;
}

class SlicedReading : public ::testing::Test {
protected:
    QString Write(const QByteArray &bytes) const
    {
        return m_home.WriteFile(QStringLiteral("dane/Firma/") + DataFileNames().at(kKind), bytes);
    }
    // Reads in slices of the fewest records (no time allowed) until loaded;
    // the number of slices. Between slices the list must look unread.
    static int ReadInSlices(tVqxList &list)
    {
        int slices = 1;
        while (!list.ContinueSlicedLoad(0)) {
            ++slices;
            EXPECT_TRUE(list.NotLoaded());
            EXPECT_EQ(list.RawCount(), 0);
            EXPECT_EQ(list.RawItem(0), nullptr);
            EXPECT_TRUE(list.SlicedLoadPending());
            if (slices > kCount)
                break;
        }
        return slices;
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home};
};

} // namespace

TEST_F(SlicedReading, TheListEndsAsLoadLeavesIt)
{
    Write(ImageOf(kCount));
    QStringList loadedNames;
    qsizetype loadedCurrent = -1;
    {
        auto loaded = tVqxList::CreateForKind(kKind);
        ASSERT_EQ(loaded->Count(), kCount);
        loadedNames = NamesOf(*loaded);
        loadedCurrent = loaded->IndexOf(loaded->GetCurrent());
    }

    auto list = tVqxList::CreateForKind(kKind);
    ASSERT_TRUE(list->StartSlicedLoad());
    EXPECT_TRUE(list->NotLoaded());
    EXPECT_GT(ReadInSlices(*list), 10);
    EXPECT_FALSE(list->SlicedLoadPending());
    EXPECT_FALSE(list->NotLoaded());
    EXPECT_EQ(NamesOf(*list), loadedNames);
    EXPECT_EQ(loadedNames, ExpectedNames(kCount));
    EXPECT_EQ(list->IndexOf(list->GetCurrent()), loadedCurrent);
    EXPECT_EQ(list->ListValue, 4242);
    for (qsizetype i = 0; i < list->RawCount(); ++i)
        ASSERT_EQ(list->GetItem(i)->OwnerList, list.get()) << i;
    // Held as a loaded list is: locked, not changed, the file's stamp taken.
    EXPECT_TRUE(list->Locked);
    EXPECT_FALSE(list->DataChanged);
    EXPECT_FALSE(list->ChangedOnDisk());
    EXPECT_GT(list->FileSize, 0);
    EXPECT_EQ(list->Count(), kCount);
    EXPECT_TRUE(m_ui.Shown().isEmpty());

    // What is added is saved with what was read.
    auto *added = new TvqxGenericItem;
    NumberedSlots(*added).SetStr(0, QStringLiteral("Nowa"));
    list->Add(added);
    ASSERT_TRUE(list->Save());
    list.reset();
    auto again = tVqxList::CreateForKind(kKind);
    EXPECT_EQ(again->Count(), kCount + 1);
    EXPECT_EQ(NamesOf(*again).last(), QStringLiteral("Nowa"));
}

TEST_F(SlicedReading, WhatLoadsTheListMeanwhileGetsItWholeAndOnce)
{
    Write(ImageOf(kCount));
    const struct {
        const char *What;
        std::function<void(tVqxList &)> Use;
    } ways[] = {
        {"Count", [](tVqxList &l) { EXPECT_EQ(l.Count(), kCount); }},
        {"GetItem", [](tVqxList &l) { EXPECT_NE(l.GetItem(kCount - 1), nullptr); }},
        {"Relock (a module opened)", [](tVqxList &l) { l.Relock(); }},
        {"Count under the lock of a module showing the read",
         [](tVqxList &l) {
             l.Lock();
             EXPECT_EQ(l.Count(), kCount);
             EXPECT_TRUE(l.Locked);
         }},
        {"Add", [](tVqxList &l) {
             auto *item = new TvqxGenericItem;
             NumberedSlots(*item).SetStr(0, QStringLiteral("Nowa"));
             EXPECT_EQ(l.Add(item), kCount);
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.What);
        auto list = tVqxList::CreateForKind(kKind);
        ASSERT_TRUE(list->StartSlicedLoad());
        ASSERT_FALSE(list->ContinueSlicedLoad(0));
        way.Use(*list);
        EXPECT_FALSE(list->SlicedLoadPending());
        EXPECT_EQ(NamesOf(*list).mid(0, kCount), ExpectedNames(kCount));
        const qsizetype count = list->RawCount();
        // The digest's next turn finds the list read: nothing is added twice.
        EXPECT_TRUE(list->ContinueSlicedLoad(0));
        EXPECT_FALSE(list->StartSlicedLoad());
        EXPECT_EQ(list->RawCount(), count);
        list->DataChanged = 0;
    }
}

TEST_F(SlicedReading, WhatIsReadSoFarIsWhatTheListWillHold)
{
    Write(ImageOf(kCount));
    auto list = tVqxList::CreateForKind(kKind);
    std::vector<TVqxPersistent *> soFar;
    EXPECT_EQ(list->SlicedReadSoFar(soFar), 0);
    EXPECT_EQ(list->SlicedReadHold(), nullptr);
    ASSERT_TRUE(list->StartSlicedLoad());
    const std::shared_ptr<const void> hold = list->SlicedReadHold();
    EXPECT_NE(hold, nullptr);
    for (int slice = 0; slice < 3; ++slice)
        list->ContinueSlicedLoad(0);
    // All but the last record read, which a damaged one after it may drop.
    const qsizetype first = list->SlicedReadSoFar(soFar);
    EXPECT_EQ(first, qsizetype(soFar.size()));
    EXPECT_GT(first, 0);
    EXPECT_LT(first, kCount);
    list->ContinueSlicedLoad(0);
    const qsizetype more = list->SlicedReadSoFar(soFar, first);
    EXPECT_GT(more, first);
    ASSERT_EQ(qsizetype(soFar.size()), more);
    EXPECT_TRUE(list->NotLoaded());
    EXPECT_EQ(list->SlicedReadHold(), hold);
    ReadInSlices(*list);
    EXPECT_EQ(list->SlicedReadHold(), nullptr);
    ASSERT_EQ(list->RawCount(), kCount);
    for (qsizetype i = 0; i < more; ++i)
        ASSERT_EQ(list->RawItem(i), soFar[size_t(i)]) << i;

    list.reset(); // and its lock

    // A read dropped meanwhile: the objects shown stay while they are held.
    auto dropped = tVqxList::CreateForKind(kKind);
    ASSERT_TRUE(dropped->StartSlicedLoad());
    dropped->ContinueSlicedLoad(0);
    std::shared_ptr<const void> held = dropped->SlicedReadHold();
    soFar.clear();
    ASSERT_GT(dropped->SlicedReadSoFar(soFar), 0);
    dropped->Unload();
    EXPECT_EQ(dropped->SlicedReadHold(), nullptr);
    EXPECT_EQ(NumberedSlots(*static_cast<TvqxGenericItem *>(soFar.front())).GetStr(0), QStringLiteral("Pozycja 0"));
    held.reset();
}

TEST_F(SlicedReading, UnloadOrReadingAnotherFileDropsTheRead)
{
    Write(ImageOf(kCount));
    const QString other = m_home.WriteFile(QStringLiteral("inna.dat"), ImageOf(3));
    const struct {
        const char *What;
        std::function<void(tVqxList &)> Drop;
        qsizetype Holds;
    } ways[] = {
        {"Unload", [](tVqxList &l) { l.Unload(); }, 0},
        {"LoadFromFile", [&](tVqxList &l) { ASSERT_TRUE(l.LoadFromFile(other, false)); }, 3},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.What);
        auto list = tVqxList::CreateForKind(kKind);
        ASSERT_TRUE(list->StartSlicedLoad());
        ASSERT_FALSE(list->ContinueSlicedLoad(0));
        way.Drop(*list);
        EXPECT_FALSE(list->SlicedLoadPending());
        EXPECT_EQ(list->RawCount(), way.Holds);
        EXPECT_EQ(list->ContinueSlicedLoad(0), !list->NotLoaded());
        EXPECT_EQ(list->RawCount(), way.Holds);
    }
    // After an unload the list reads its file as always.
    auto list = tVqxList::CreateForKind(kKind);
    ASSERT_TRUE(list->StartSlicedLoad());
    list->Unload();
    EXPECT_EQ(list->Count(), kCount);
}

TEST_F(SlicedReading, ListsThatCannotBeReadInSlicesAreLeftToLoad)
{
    const struct {
        const char *What;
        QByteArray Image;
        std::function<std::unique_ptr<tVqxList>()> Make;
    } cases[] = {
        // The password question belongs to Load.
        {"password", ImageOf(5, QStringLiteral("tajne")), [] { return tVqxList::CreateForKind(kKind); }},
        // A sorted list reads its order after the body.
        {"sorted list", ImageOf(5),
         [] { return std::unique_ptr<tVqxList>(tVqxList::CreateForKind<tVqxGenericLIst>(kKind)); }},
        {"loaded already", ImageOf(5), [] {
             auto list = tVqxList::CreateForKind(kKind);
             list->Count();
             return list;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        Write(c.Image);
        auto list = c.Make();
        EXPECT_FALSE(list->StartSlicedLoad());
        EXPECT_FALSE(list->SlicedLoadPending());
    }
    // Without a file (or a list bound to no kind) there is nothing to read.
    tVqxList unbound;
    EXPECT_FALSE(unbound.StartSlicedLoad());
}

TEST_F(SlicedReading, ADamagedFileAsksAsLoadDoes)
{
    // The file ends inside record 700.
    const QByteArray whole = ImageOf(kCount);
    QByteArray cut = whole.left(whole.size() * 7 / 10);
    Write(cut);
    qsizetype readByLoad = 0;
    {
        m_ui.ExpectMessage(true, QStringLiteral(u"Wystąpił błąd przy odczycie danych!"));
        auto loaded = tVqxList::CreateForKind(kKind);
        readByLoad = loaded->Count();
        ASSERT_TRUE(m_ui.AllAnswered());
        loaded->DataChanged = 0;
    }
    ASSERT_GT(readByLoad, 500);
    const QString question = QStringLiteral(u"Udało się odczytać %1 z %2 obiektów.").arg(readByLoad).arg(kCount);

    // Kept: the part read, as Load keeps it.
    m_ui.ExpectMessage(true, question);
    auto kept = tVqxList::CreateForKind(kKind);
    ASSERT_TRUE(kept->StartSlicedLoad());
    ReadInSlices(*kept);
    EXPECT_TRUE(m_ui.AllAnswered());
    EXPECT_EQ(NamesOf(*kept), ExpectedNames(int(readByLoad)));
    EXPECT_FALSE(kept->NotLoaded());
    kept->DataChanged = 0;
    kept.reset();

    // Refused: the read stops, the list stays unloaded and is not read in part.
    m_ui.ExpectMessage(false, question);
    auto refused = tVqxList::CreateForKind(kKind);
    ASSERT_TRUE(refused->StartSlicedLoad());
    bool stopped = false;
    try {
        while (!refused->ContinueSlicedLoad(0)) {
        }
    } catch (const Exception &) {
        stopped = true;
    }
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(m_ui.AllAnswered());
    EXPECT_TRUE(refused->NotLoaded());
    EXPECT_FALSE(refused->SlicedLoadPending());
    EXPECT_EQ(refused->RawCount(), 0);
    m_ui.HaltCount = 0;
}

// The kind's counters end as Load leaves them, although a read in slices
// notes the numbers as it makes the documents: also when the pattern changes
// while the list is being read, and when the reader does not know an entry.
TEST_F(SlicedReading, CountersCatchUpAsLoadDoes)
{
    const TOpcje kept = Opcje();
    const TNumerFaktury pattern = Opcje().NumerFa;
    const TNumerFaktury other{QStringLiteral("Inna/"), pattern.Po, 0};
    // The reader knows the entries holding a number in their second text.
    RegisterKindNumbering(kKind, &TOpcje::NumerFa, [](TVqxPersistent *entry, QString &number) {
        const auto *item = dynamic_cast<TvqxGenericItem *>(entry);
        if (!item || NumberedSlots(*item).GetStr(1).isEmpty())
            return false;
        number = NumberedSlots(*item).GetStr(1);
        return true;
    });
    // Numbers of both patterns, the highest far from the end of the list.
    const auto image = [&](bool unknownEntry, int highest) {
        tVqxList list;
        for (int i = 0; i < kCount; ++i) {
            auto *item = new TvqxGenericItem;
            NumberedSlots(*item).SetStr(0, QStringLiteral("Pozycja %1").arg(i));
            const int n = i == 100 ? highest : i + 1;
            const bool unknown = unknownEntry && i == 500;
            NumberedSlots(*item).SetStr(1, unknown ? QString()
                                    : NumerFakturyToText(TNumerFaktury{i % 3 ? pattern.Przed : other.Przed,
                                                                       pattern.Po, n}));
            list.AddRaw(item);
        }
        tVqxStream s;
        list.SaveDataImage(s);
        return s.TakeBytes();
    };
    const struct {
        const char *What;
        int Counter;
        bool UnknownEntry;
        bool PatternChanged;
        int Expected;
        int Highest = 4711;
    } cases[] = {
        {"behind its documents", 5, false, false, 4711},
        {"ahead of them", 9000, false, false, 9000},
        {"the pattern changed meanwhile", 5, false, true, 1000},
        {"an entry the reader does not know", 5, true, false, 4711},
        // A number the counter cannot take is not counted: the next number
        // would overflow.
        {"a document numbered beyond the range", 5, false, false, 999, std::numeric_limits<int>::max()},
        {"a document at the range's end", 5, false, false, kLastSchemeNumber, kLastSchemeNumber},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        Write(image(c.UnknownEntry, c.Highest));
        // Load, with the pattern as it is when the read ends.
        Opcje().NumerFa = c.PatternChanged ? other : pattern;
        Opcje().NumerFa.Numer = c.Counter;
        tVqxList::CreateForKind(kKind)->Count();
        const int byLoad = Opcje().NumerFa.Numer;
        EXPECT_EQ(byLoad, c.Expected);

        Opcje().NumerFa = pattern;
        Opcje().NumerFa.Numer = c.Counter;
        auto list = tVqxList::CreateForKind(kKind);
        ASSERT_TRUE(list->StartSlicedLoad());
        ASSERT_FALSE(list->ContinueSlicedLoad(0));
        if (c.PatternChanged)
            Opcje().NumerFa.Przed = other.Przed;
        ReadInSlices(*list);
        EXPECT_EQ(list->RawCount(), kCount);
        EXPECT_EQ(Opcje().NumerFa.Numer, byLoad);
    }
    Opcje() = kept;
}

// A journal's images take the places of objects just read: those nobody was
// shown are freed at once (the read never holds the objects replaced beside
// those that replace them); those a view of the read under way was given
// wait in the retire bin, whole, for as long as the view may point to them.
TEST_F(SlicedReading, ObjectsAJournalReplacesWaitOnlyWhereAViewWasShownThem)
{
    Write(ImageOf(kCount));
    QStringList expected = ExpectedNames(kCount);
    {
        auto list = tVqxList::CreateForKind(kKind);
        list->Relock();
        for (qsizetype i : {qsizetype(0), qsizetype(kCount - 1)}) {
            auto *item = static_cast<TvqxGenericItem *>(list->GetItem(i));
            expected[i] = QStringLiteral("Zmieniona %1").arg(i);
            NumberedSlots(*item).SetStr(0, expected[i]);
            item->Changed();
        }
        ASSERT_TRUE(CommitChangedData());
        ASSERT_TRUE(QFileInfo::exists(JournalNameOf(list->FileName)));
    }
    FreeRetiredObjects();
    // Read whole: nobody was shown anything.
    {
        auto list = tVqxList::CreateForKind(kKind);
        list->Relock();
        EXPECT_EQ(NamesOf(*list), expected);
        EXPECT_EQ(RetiredObjectCount(), 0);
    }
    FreeRetiredObjects();
    // Read in slices, the first entries shown meanwhile.
    auto list = tVqxList::CreateForKind(kKind);
    ASSERT_TRUE(list->StartSlicedLoad());
    for (int slice = 0; slice < 3; ++slice)
        list->ContinueSlicedLoad(0);
    std::vector<TVqxPersistent *> soFar;
    ASSERT_GT(list->SlicedReadSoFar(soFar), 0);
    ASSERT_LT(qsizetype(soFar.size()), kCount - 1);
    ReadInSlices(*list);
    EXPECT_EQ(NamesOf(*list), expected);
    EXPECT_EQ(RetiredObjectCount(), 1);
    EXPECT_EQ(NumberedSlots(*static_cast<TvqxGenericItem *>(soFar.front())).GetStr(0), QStringLiteral("Pozycja 0"));
    EXPECT_TRUE(m_ui.Shown().isEmpty());
}

} // namespace SlicedReadingTestFile
