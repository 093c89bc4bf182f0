#include "DataTestSupport.h"

#include "core/Dates.h"
#include "core/Exceptions.h"
#include "data/GenericSlotAccess.h"
#include "data/GenericItems.h"
#include "data/SharedParty.h"
#include "data/RetiredObjects.h"
#include "data/VqxStream.h"
#include "support/ScriptedUiHooks.h"

#include <QDirIterator>
#include <algorithm>
#include <functional>
#include <random>
#include <set>

namespace {

TvqxGenericItem *NewItem(const QString &name, qint64 amount = 0)
{
    auto *item = new TvqxGenericItem;
    NumberedSlots(*item).SetStr(0, name);
    NumberedSlots(*item).SetStr(2, QStringLiteral(u"ul. Długa 1"));
    NumberedSlots(*item).SetCurr(0, Money::FromUnits(amount));
    NumberedSlots(*item).SetDate(0, EncodeDate(2007, 6, 14));
    NumberedSlots(*item).SetBool(1, true);
    return item;
}

QString NameOf(tVqxObject *o)
{
    auto *g = dynamic_cast<TvqxGenericItem *>(o);
    return g ? NumberedSlots(*g).GetStr(0) : QString();
}

QByteArray ImageOf(tVqxList &list)
{
    tVqxStream s;
    list.SaveDataImage(s);
    return s.TakeBytes();
}

template <class List> std::unique_ptr<List> LoadImage(const QByteArray &bytes)
{
    auto list = std::make_unique<List>();
    tVqxStream s(bytes);
    list->LoadDataImage(s);
    EXPECT_EQ(s.Remaining(), 0);
    return list;
}

template <class List> void ExpectRewriteIdentical(const QByteArray &bytes)
{
    auto list = LoadImage<List>(bytes);
    EXPECT_EQ(ImageOf(*list).toHex().toStdString(), bytes.toHex().toStdString());
}

// An object that refuses to be removed.
class TBound : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    bool CanDelete() const override { return false; }
};
VQX_DEFINE_CLASS(TBound, TvqxGenericItem)

// Counts its destructions.
class TCounted : public tVqxObject {
public:
    VQX_DECLARE_CLASS()
    static inline int Alive = 0;
    TCounted() { ++Alive; }
    ~TCounted() override { --Alive; }
};
VQX_DEFINE_CLASS(TCounted, tVqxObject)

class ListTest : public ::testing::Test {
protected:
    void TearDown() override { FreeRetiredObjects(); }
    FixedScrambler m_fixed;
};

} // namespace

TEST_F(ListTest, GoldenImagesRoundTrip)
{
    tVqxList list16;
    list16.ListValue = 0x11223344;
    list16.AddRaw(NewItem(QStringLiteral(u"Żabka"), 1250000));
    list16.AddRaw(NewItem(QStringLiteral("Kowalski"), -100));
    list16.AddRaw(new tVqxMikroSlownikItem);
    ExpectGolden(QStringLiteral("list16.bin"), ImageOf(list16));

    TVqxList32 list32;
    list32.ListValue = -1;
    list32.AddRaw(NewItem(QStringLiteral("pierwszy")));
    list32.AddRaw(new tVqxBigItem);
    ExpectGolden(QStringLiteral("list32.bin"), ImageOf(list32));

    tVqxGenericLIst sorted;
    sorted.SortOrder = 3;
    sorted.AddRaw(NewItem(QStringLiteral("b")));
    sorted.AddRaw(NewItem(QStringLiteral("a")));
    ExpectGolden(QStringLiteral("sorted.bin"), ImageOf(sorted));

    tVqxList secured;
    secured.Password = QStringLiteral(u"tajne hasło");
    secured.HeaderText2 = QStringLiteral("drugi");
    secured.HeaderText4 = QStringLiteral("czwarty");
    secured.HeaderBlock[0] = 1;
    secured.HeaderBlock[512] = 0xEE;
    secured.Permissions = std::make_unique<tVqxList>(&secured);
    auto *admin = new TVqxUprawnienie;
    admin->Login = QStringLiteral("admin");
    admin->Haslo = QStringLiteral(u"źdźbło");
    admin->SetLevel(4);
    admin->ExtraText[3] = QStringLiteral("dodatkowy");
    admin->ExtraBytes[250] = 0x5A;
    auto *clerk = new TVqxUprawnienie;
    clerk->Login = QStringLiteral("ania");
    clerk->Haslo = QStringLiteral("x");
    clerk->SetLevel(1);
    clerk->AllowAdmin = 2; // a raw byte as another writer may leave it
    secured.Permissions->AddRaw(admin);
    secured.Permissions->AddRaw(clerk);
    secured.AddRaw(NewItem(QStringLiteral("chroniony")));
    const QByteArray securedImage = ImageOf(secured);
    EXPECT_EQ(secured.HasHeader, 1);
    EXPECT_EQ(securedImage.left(13), QByteArray(DataFileMagic, 13));
    ExpectGolden(QStringLiteral("header.bin"), securedImage);

    ExpectRewriteIdentical<tVqxList>(ReadGolden(QStringLiteral("list16.bin")));
    ExpectRewriteIdentical<TVqxList32>(ReadGolden(QStringLiteral("list32.bin")));
    ExpectRewriteIdentical<tVqxGenericLIst>(ReadGolden(QStringLiteral("sorted.bin")));
    ExpectRewriteIdentical<tVqxList>(ReadGolden(QStringLiteral("header.bin")));

    auto back = LoadImage<tVqxList>(ReadGolden(QStringLiteral("header.bin")));
    EXPECT_EQ(back->HasHeader, 1);
    EXPECT_EQ(back->Password, QStringLiteral(u"tajne hasło"));
    EXPECT_EQ(back->HeaderText3, QString());
    EXPECT_EQ(back->HeaderText4, QStringLiteral("czwarty"));
    EXPECT_EQ(back->HeaderBlock[512], 0xEE);
    ASSERT_NE(back->Permissions, nullptr);
    ASSERT_EQ(back->Permissions->RawCount(), 2);
    auto *p = dynamic_cast<TVqxUprawnienie *>(back->Permissions->RawItem(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Haslo, QStringLiteral(u"źdźbło"));
    EXPECT_EQ(p->Level(), 4);
    EXPECT_EQ(p->ExtraText[3], QStringLiteral("dodatkowy"));
    EXPECT_EQ(p->ExtraBytes[250], 0x5A);
    EXPECT_EQ(back->RawCount(), 1);
    EXPECT_EQ(LoadImage<tVqxGenericLIst>(ReadGolden(QStringLiteral("sorted.bin")))->SortOrder, 3);
    EXPECT_EQ(LoadImage<TVqxList32>(ReadGolden(QStringLiteral("list32.bin")))->ListValue, -1);
}

TEST_F(ListTest, HeaderIsWrittenWhenAPasswordOrPermissionListExists)
{
    // A password with no objects keeps its header (and so the password).
    tVqxList empty;
    empty.Password = QStringLiteral("x");
    const QByteArray image = ImageOf(empty);
    EXPECT_TRUE(image.startsWith(QByteArray(DataFileMagic, 13)));
    auto back = LoadImage<tVqxList>(image);
    EXPECT_EQ(back->Password, QStringLiteral("x"));
    EXPECT_EQ(back->RawCount(), 0);
    ASSERT_NE(empty.Permissions, nullptr); // an empty permission list was made for the header
    EXPECT_EQ(empty.Permissions->Owner, &empty);

    // An empty permission list and no password: header all the same.
    tVqxList permitted;
    permitted.Permissions = std::make_unique<tVqxList>(&permitted);
    permitted.AddRaw(NewItem(QStringLiteral("a")));
    EXPECT_TRUE(ImageOf(permitted).startsWith(QByteArray(DataFileMagic, 13)));

    // Neither: the bare body.
    tVqxList plain;
    plain.AddRaw(NewItem(QStringLiteral("a")));
    EXPECT_EQ(ImageOf(plain).left(2), Bytes({1, 0}));
    EXPECT_EQ(plain.HasHeader, 0);
}

TEST_F(ListTest, ImagesWithoutTheMagicAreBodies)
{
    // 13 bytes that are not the magic ("VQXLIST@2007" and a zero) start a body.
    tVqxList one;
    one.AddRaw(NewItem(QStringLiteral("VQXLIST@2007")));
    QByteArray image = ImageOf(one);
    auto back = LoadImage<tVqxList>(image);
    EXPECT_EQ(back->HasHeader, 0);
    EXPECT_EQ(NameOf(back->GetItem(0)), QStringLiteral("VQXLIST@2007"));
    // Shorter than the magic: an empty list body.
    auto empty = LoadImage<tVqxList>(Bytes({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(empty->RawCount(), 0);
}

TEST_F(ListTest, ReadingAHeaderAgainReplacesThePermissions)
{
    tVqxList secured;
    secured.Password = QStringLiteral("p");
    secured.Permissions = std::make_unique<tVqxList>();
    secured.Permissions->AddRaw(new TVqxUprawnienie);
    secured.AddRaw(NewItem(QStringLiteral("a")));
    const QByteArray image = ImageOf(secured);
    tVqxList list;
    for (int i = 0; i < 2; ++i) {
        tVqxStream s(image);
        list.ClearQuiet();
        list.LoadDataImage(s);
    }
    EXPECT_EQ(list.Permissions->RawCount(), 1);
    EXPECT_EQ(list.RawCount(), 1);
}

TEST_F(ListTest, BodyReading)
{
    // Count 3, the second record no object: two objects, the last one current.
    tVqxStream w;
    w.WriteInt16(3);
    w.WriteInt32(5);
    TvqxGenericItem *first = NewItem(QStringLiteral("pierwszy"));
    TvqxGenericItem *third = NewItem(QStringLiteral("trzeci"));
    w.WriteObject(first, nullptr);
    w.WriteWord(0);
    w.WriteObject(third, nullptr);
    delete first;
    delete third;
    const QByteArray body = w.TakeBytes();

    tVqxList list;
    tVqxStream r(body);
    list.LoadFromStream(r);
    ASSERT_EQ(list.RawCount(), 2);
    EXPECT_EQ(list.ListValue, 5);
    EXPECT_EQ(NameOf(list.GetItem(0)), QStringLiteral("pierwszy"));
    EXPECT_EQ(NameOf(list.GetCurrent()), QStringLiteral("trzeci"));
    EXPECT_EQ(list.GetItem(1)->OwnerList, &list);
    EXPECT_EQ(list.Touched, 0); // reading marks nothing
    EXPECT_EQ(list.GetItem(2), nullptr);

    // The 32-bit form leaves the current item as it was.
    TVqxList32 wide;
    wide.AddRaw(NewItem(QStringLiteral("było")));
    tVqxStream w32;
    TVqxList32 source;
    source.AddRaw(NewItem(QStringLiteral("x")));
    source.SaveToStream(w32);
    EXPECT_EQ(w32.Bytes().left(12), Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    tVqxStream r32(w32.Bytes());
    wide.LoadFromStream(r32);
    EXPECT_EQ(wide.RawCount(), 2);
    EXPECT_EQ(NameOf(wide.GetCurrent()), QStringLiteral("było"));

    // A negative count reads no object.
    tVqxList negative;
    tVqxStream rn(Bytes({0xFF, 0xFF, 1, 0, 0, 0, 0x39, 0x30}));
    negative.LoadFromStream(rn);
    EXPECT_EQ(negative.RawCount(), 0);
    EXPECT_EQ(negative.ListValue, 1);
}

TEST_F(ListTest, DamagedBodiesRaiseAndKeepWhatWasRead)
{
    tVqxList source;
    source.AddRaw(NewItem(QStringLiteral("a")));
    source.AddRaw(NewItem(QStringLiteral("b")));
    const QByteArray body = ImageOf(source);

    // Cut inside the second object's texts.
    tVqxList list;
    tVqxStream r(body.left(body.size() - 240));
    EXPECT_THROW(list.LoadFromStream(r), EReadError);
    EXPECT_EQ(list.RawCount(), 1);

    // A 32-bit count of two thousand million with nothing behind it.
    TVqxList32 wide;
    tVqxStream rw(Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0xC7, 0x02}));
    EXPECT_THROW(wide.LoadFromStream(rw), EReadError);
    EXPECT_EQ(wide.RawCount(), 0);
}

// A list that may hold only Limit entries.
class TListOfThree : public tVqxList {
public:
    qsizetype Limit = 3;
    qsizetype MaxEntries() const override { return Limit; }
};

TEST_F(ListTest, A16BitListPast32767ObjectsIsWrittenInThe32BitFormBehindItsMark)
{
    tVqxList list;
    for (int i = 0; i < 32767; ++i)
        list.AddRaw(new tVqxObject);
    tVqxStream narrow;
    list.SaveToStream(narrow);
    EXPECT_EQ(narrow.Size(), 6 + 32767 * 2);
    EXPECT_TRUE(narrow.Bytes().startsWith(Bytes({0xFF, 0x7F, 0, 0, 0, 0})));

    list.AddRaw(new tVqxObject);
    list.ListValue = 7;
    tVqxStream wide;
    list.SaveToStream(wide);
    EXPECT_EQ(wide.Size(), 8 + 12 + 32768 * 2);
    EXPECT_TRUE(wide.Bytes().startsWith(QByteArray(WideListMark, sizeof WideListMark) +
                                        Bytes({0x00, 0x80, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0})));
    for (auto *back : {new tVqxList, static_cast<tVqxList *>(new tVqxSortedList)}) {
        std::unique_ptr<tVqxList> owned(back);
        tVqxStream out;
        list.SaveToStream(out);
        if (dynamic_cast<tVqxSortedList *>(back))
            out.WriteByte(3);
        tVqxStream in(out.Bytes());
        back->LoadFromStream(in);
        EXPECT_EQ(back->RawCount(), 32768);
        EXPECT_EQ(back->ListValue, 7);
        EXPECT_EQ(in.Remaining(), 0);
    }

    TVqxList32 always;
    for (int i = 0; i < 32768; ++i)
        always.AddRaw(new tVqxObject);
    tVqxStream w;
    always.SaveToStream(w);
    EXPECT_EQ(w.Size(), 12 + 32768 * 2); // its own form, without the mark
    TVqxList32 back;
    tVqxStream r(w.Bytes());
    back.LoadFromStream(r);
    EXPECT_EQ(back.RawCount(), 32768);
}

TEST_F(ListTest, AFullListRefusesTheNextEntryWithAMessage)
{
    TListOfThree list;
    for (int i = 0; i < 3; ++i)
        list.Add(new TvqxGenericItem);
    for (const auto &add : std::initializer_list<std::function<void(tVqxObject *)>>{
             [&](tVqxObject *o) { list.Add(o); }, [&](tVqxObject *o) { list.AddRaw(o); },
             [&](tVqxObject *o) { list.Insert(0, o); }}) {
        auto extra = std::make_unique<TvqxGenericItem>();
        try {
            add(extra.get());
            ADD_FAILURE() << "added";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral(u"Lista jest pełna: mieści najwyżej 3 pozycji."))) << e.Message().toStdString();
        }
        EXPECT_EQ(list.RawCount(), 3);
        EXPECT_EQ(extra->OwnerList, nullptr);
    }
    // A work list refers to objects and is never written: no limit.
    auto work = tVqxList::CreateWorkList();
    for (int i = 0; i < 4; ++i)
        work->AddRaw(list.RawItem(0));
    EXPECT_EQ(work->RawCount(), 4);

    // A list that holds more than it may (its limit lowered) is not written.
    list.Limit = 2;
    tVqxStream refused;
    EXPECT_THROW(list.SaveToStream(refused), EvqxException);
    EXPECT_EQ(refused.Size(), 0);
}

TEST_F(ListTest, OwnershipOfEntries)
{
    TCounted::Alive = 0;
    {
        tVqxList owner;
        auto *a = new TCounted;
        auto *b = new TCounted;
        owner.Add(a);
        owner.Add(b);
        EXPECT_EQ(a->OwnerList, &owner);

        // A work list refers only: no owner set, nothing freed, nothing marked.
        std::unique_ptr<tVqxList> work = tVqxList::CreateWorkList();
        work->Add(a);
        EXPECT_EQ(a->OwnerList, &owner);
        EXPECT_EQ(work->Touched, 0);
        EXPECT_EQ(work->GetCurrent(), nullptr);
        work->Clear();
        work.reset();
        EXPECT_EQ(TCounted::Alive, 2);

        // Another owning list refers to an object that already has a list.
        {
            tVqxList other;
            other.Add(b);
            EXPECT_EQ(b->OwnerList, &owner);
        }
        EXPECT_EQ(TCounted::Alive, 2);

        // Removing hands the object over.
        std::unique_ptr<TVqxPersistent> taken = owner.Remove(a);
        EXPECT_EQ(taken.get(), a);
        EXPECT_EQ(a->OwnerList, nullptr);
        EXPECT_EQ(owner.RawCount(), 1);
        EXPECT_EQ(owner.Remove(a), nullptr);
        taken.reset();
        EXPECT_EQ(TCounted::Alive, 1);
    }
    EXPECT_EQ(TCounted::Alive, 0);
}

TEST_F(ListTest, GivenUpObjectsWaitInTheRetireBin)
{
    TCounted::Alive = 0;
    tVqxList list;
    auto *a = new TCounted;
    auto *b = new TCounted;
    list.Add(a);
    list.Add(b);
    list.Clear();
    EXPECT_EQ(list.RawCount(), 0);
    EXPECT_EQ(list.GetCurrent(), nullptr);
    EXPECT_EQ(RetiredObjectCount(), 2);
    EXPECT_EQ(TCounted::Alive, 2); // still there for whoever points to them

    list.Add(b); // taken back before the safe point
    EXPECT_EQ(RetiredObjectCount(), 1);
    FreeRetiredObjects();
    EXPECT_EQ(TCounted::Alive, 1);
    EXPECT_EQ(list.RawItem(0), b);
    EXPECT_EQ(b->OwnerList, &list);
}

// A list's entries given up together, thousands of them in no order of
// their addresses, are each found in the bin (the block is sorted to be
// searched); an object never given up is not, and those taken back by a
// list leave it and stay when the rest is freed.
TEST_F(ListTest, ThousandsGivenUpTogetherAreEachFoundInTheBin)
{
    TCounted::Alive = 0;
    constexpr int count = 10000;
    std::vector<TCounted *> objects;
    for (int i = 0; i < count; ++i)
        objects.push_back(new TCounted);
    std::vector<TCounted *> shuffled = objects;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(20071));
    tVqxList list;
    for (TCounted *o : shuffled)
        list.Add(o);
    list.Clear();
    ASSERT_EQ(RetiredObjectCount(), count);
    int found = 0;
    for (const TCounted *o : objects)
        found += ObjectRetired(o) ? 1 : 0;
    EXPECT_EQ(found, count);
    TCounted never;
    EXPECT_FALSE(ObjectRetired(&never));

    for (int at : {0, count / 2, count - 1})
        list.Add(shuffled[size_t(at)]);
    EXPECT_EQ(RetiredObjectCount(), count - 3);
    for (int at : {0, count / 2, count - 1})
        EXPECT_FALSE(ObjectRetired(shuffled[size_t(at)]));
    FreeRetiredObjects();
    EXPECT_EQ(TCounted::Alive, 3 + 1);
    EXPECT_EQ(list.RawCount(), 3);
}

// What nothing can reach leaves the bin at once and is freed a slice at a
// time, each slice bounded by its time (with no time at all: one object),
// oldest first; what a list still refers to stays in
// the bin, and a slice frees nothing given up after the release.
TEST_F(ListTest, ReleasedObjectsAreFreedInBoundedSlices)
{
    TCounted::Alive = 0;
    tVqxList list;
    for (int i = 0; i < 100; ++i)
        list.Add(new TCounted);
    tVqxObject *referred = list.GetItem(7);
    tVqxList refers; // another list's entries: it does not own them
    refers.Add(referred);
    list.Clear();
    const quint64 upTo = RetireGeneration();
    auto *later = new TCounted;
    list.Add(later);
    list.Clear(); // given up after the release's bound
    ASSERT_EQ(TCounted::Alive, 101);

    EXPECT_EQ(ReleaseRetiredUpTo(upTo), 99);
    EXPECT_EQ(ReleasedObjectCount(), 99);
    EXPECT_EQ(TCounted::Alive, 101) << "released, not freed yet";
    EXPECT_TRUE(ObjectRetired(referred)) << "a list refers to it";
    EXPECT_TRUE(ObjectRetired(later));
    EXPECT_EQ(RetiredObjectCount(), 2);

    // A slice looks at the clock after every object it frees: one whose
    // time is up frees that one alone (never a fixed count, which on a slow
    // allocator outlasts the slice many times).
    EXPECT_EQ(FreeReleasedFor(0), 1);
    EXPECT_EQ(TCounted::Alive, 100);
    qsizetype slices = 1;
    while (ReleasedObjectCount() > 0) {
        EXPECT_EQ(FreeReleasedFor(0), 1);
        ++slices;
    }
    EXPECT_EQ(slices, 99);
    EXPECT_EQ(TCounted::Alive, 2);
    EXPECT_EQ(FreeReleasedFor(0), 0);
    refers.ClearQuiet();
    EXPECT_EQ(FreeRetiredUpTo(RetireGeneration()), 2);
    EXPECT_EQ(TCounted::Alive, 0);

    // The program's end frees what was released and not freed yet.
    list.Add(new TCounted);
    list.Clear();
    ReleaseRetiredUpTo(RetireGeneration());
    ASSERT_EQ(TCounted::Alive, 1);
    FreeRetiredObjects();
    EXPECT_EQ(TCounted::Alive, 0);
    EXPECT_EQ(ReleasedObjectCount(), 0);
}

// Freeing what nothing can reach changes no data anyone reads: the lists
// inside the objects freed (a document's lines) go without moving the
// data's stamp, which everything worked out of the lists shown is kept
// against; a list's entries freed while the list lives still move it.
TEST_F(ListTest, FreeingReleasedObjectsLeavesTheDataStampAsItWas)
{
    class TWithLines : public TCounted {
    public:
        tVqxList Lines{this};
    };
    TCounted::Alive = 0;
    tVqxList list;
    for (int i = 0; i < 40; ++i) {
        auto *document = new TWithLines;
        document->Lines.Add(new TCounted);
        document->Lines.Add(new TCounted);
        list.Add(document);
    }
    list.Clear();
    ReleaseRetiredUpTo(RetireGeneration());
    const quint64 stamp = DataChangeStamp();
    while (ReleasedObjectCount() > 0)
        FreeReleasedFor(0);
    EXPECT_EQ(TCounted::Alive, 0);
    EXPECT_EQ(DataChangeStamp(), stamp);

    TWithLines alive;
    alive.Lines.Add(new TCounted);
    const quint64 before = DataChangeStamp();
    alive.Lines.FreeItems();
    EXPECT_NE(DataChangeStamp(), before);
}

// Whoever keeps objects of a list with its stamp learns from the stamp
// alone whether one of them may be gone: it changes exactly when an entry
// leaves (or the entries are put in another order as a whole), and no two
// lists share one.
TEST_F(ListTest, EntriesStampChangesExactlyWhenAnEntryLeaves)
{
    struct TStep {
        const char *What;
        std::function<void(tVqxList &, tVqxObject *first)> Do;
        bool Changes;
    };
    const TStep steps[] = {
        {"Add", [](tVqxList &l, tVqxObject *) { l.Add(new tVqxObject); }, false},
        {"AddRaw", [](tVqxList &l, tVqxObject *) { l.AddRaw(new tVqxObject); }, false},
        {"Insert", [](tVqxList &l, tVqxObject *) { l.Insert(0, new tVqxObject); }, false},
        {"Move", [](tVqxList &l, tVqxObject *) { l.Move(0, 2); }, false},
        {"Sort", [](tVqxList &l, tVqxObject *) { l.Sort([](tVqxObject *, tVqxObject *) { return 0; }); }, false},
        {"SetCurrent", [](tVqxList &l, tVqxObject *first) { l.SetCurrent(first); }, false},
        {"Remove of an outsider", [](tVqxList &l, tVqxObject *) {
             tVqxObject outsider;
             EXPECT_EQ(l.Remove(&outsider), nullptr);
         }, false},
        {"Delete", [](tVqxList &l, tVqxObject *) { std::unique_ptr<TVqxPersistent> gone = l.Delete(1); }, true},
        {"Remove", [](tVqxList &l, tVqxObject *first) { RetireObject(l.Remove(first)); }, true},
        {"Clear", [](tVqxList &l, tVqxObject *) { l.Clear(); }, true},
        {"ClearQuiet", [](tVqxList &l, tVqxObject *) { l.ClearQuiet(); }, true},
        {"FreeItems", [](tVqxList &l, tVqxObject *) { l.FreeItems(); }, true},
        {"Unload", [](tVqxList &l, tVqxObject *) { l.Unload(); }, true},
        // Positions kept by a holder mean other entries after these.
        {"ReorderEntries", [](tVqxList &l, tVqxObject *) { EXPECT_TRUE(l.ReorderEntries({2, 0, 1})); }, true},
        {"MoveEntriesTo", [](tVqxList &l, tVqxObject *) {
             tVqxList other;
             EXPECT_TRUE(l.MoveEntriesTo(other, {1}));
             other.ClearQuiet();
         }, true},
    };
    std::set<quint64> seen;
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.What);
        tVqxList list;
        auto *first = new tVqxObject;
        list.Add(first);
        list.Add(new tVqxObject);
        list.Add(new tVqxObject);
        const quint64 before = list.EntriesStamp();
        EXPECT_TRUE(seen.insert(before).second) << "a new list has a stamp of its own";
        step.Do(list, first);
        EXPECT_EQ(list.EntriesStamp() != before, step.Changes);
        if (step.Changes) {
            EXPECT_TRUE(seen.insert(list.EntriesStamp()).second) << "never one given before";
        }
    }
    // A work list too: taking its references out changes its stamp.
    auto work = tVqxList::CreateWorkList();
    tVqxObject kept;
    work->AddRaw(&kept);
    const quint64 before = work->EntriesStamp();
    work->ClearQuiet();
    EXPECT_NE(work->EntriesStamp(), before);
}

namespace {
QStringList NamesOf(tVqxList &list)
{
    QStringList names;
    for (qsizetype i = 0; i < list.RawCount(); ++i)
        names << NameOf(list.GetItem(i));
    return names;
}
} // namespace

// Entries put in a new order or handed to another list where they stand:
// the same objects, owned as before, none given up to the retire bin, the
// current ones where a refill would leave them; anything but a proper
// order or set of positions changes nothing.
TEST_F(ListTest, EntriesReorderedOrMovedWhereTheyStand)
{
    tVqxList list;
    std::vector<tVqxObject *> items;
    for (const char *name : {"A", "B", "C", "D"}) {
        items.push_back(NewItem(QLatin1String(name)));
        list.Add(items.back());
    }
    list.SetCurrent(items[1]);
    const std::vector<std::vector<qsizetype>> refused{{}, {0, 1, 2}, {0, 1, 2, 4}, {0, 1, 1, 2}, {-1, 0, 1, 2}};
    for (const std::vector<qsizetype> &order : refused) {
        const quint64 stamp = list.EntriesStamp();
        EXPECT_FALSE(list.ReorderEntries(order));
        EXPECT_EQ(NamesOf(list), (QStringList{"A", "B", "C", "D"}));
        EXPECT_EQ(list.EntriesStamp(), stamp);
    }
    ASSERT_TRUE(list.ReorderEntries({2, 0, 3, 1}));
    EXPECT_EQ(NamesOf(list), (QStringList{"C", "A", "D", "B"}));
    EXPECT_EQ(list.GetCurrent(), items[1]);
    for (tVqxObject *item : items)
        EXPECT_EQ(item->OwnerList, &list);
    EXPECT_EQ(RetiredObjectCount(), 0);

    // A reference (an entry another list owns) goes as a reference.
    tVqxList other, archive;
    auto *reference = NewItem(QStringLiteral("R"));
    other.Add(reference);
    list.AddRaw(reference);
    archive.Add(NewItem(QStringLiteral("X")));
    const std::vector<std::vector<qsizetype>> wrong{{3, 1}, {1, 1}, {5}, {-1}};
    for (const std::vector<qsizetype> &positions : wrong) {
        EXPECT_FALSE(list.MoveEntriesTo(archive, positions));
        EXPECT_EQ(NamesOf(list), (QStringList{"C", "A", "D", "B", "R"}));
        EXPECT_EQ(NamesOf(archive), QStringList{"X"});
    }
    EXPECT_FALSE(list.MoveEntriesTo(list, {1}));
    const quint64 archiveStamp = archive.EntriesStamp(), stamp = list.EntriesStamp();
    // The user's pick stays picked where it stays, not the last entry left.
    list.SetCurrent(items[2]);
    ASSERT_TRUE(list.MoveEntriesTo(archive, {1, 4}));
    EXPECT_EQ(NamesOf(list), (QStringList{"C", "D", "B"}));
    EXPECT_EQ(NamesOf(archive), (QStringList{"X", "A", "R"}));
    EXPECT_EQ(items[0]->OwnerList, &archive);
    EXPECT_EQ(reference->OwnerList, &other);
    EXPECT_EQ(list.GetCurrent(), items[2]);
    EXPECT_EQ(archive.GetCurrent(), reference);
    EXPECT_NE(list.EntriesStamp(), stamp);
    EXPECT_EQ(archive.EntriesStamp(), archiveStamp);
    EXPECT_EQ(RetiredObjectCount(), 0);
    // The archive frees what it took as its own, and only that.
    EXPECT_EQ(archive.Remove(reference), nullptr);
    EXPECT_NE(archive.Remove(items[0]), nullptr);
}

// What is worked out from stored values alone may be kept while the data
// change stamp stays: it changes with every value an item stores (whether
// or not its list is told) and every entry an owning list gains, loses or
// moves, with a party given to an object, and with nothing that only reads
// or only refers.
TEST_F(ListTest, DataChangeStampChangesWithEveryStoredValueAndOwnedEntry)
{
    struct TFixture {
        tVqxList List;
        TvqxGenericItem *First = nullptr;
        tVqxMikroItem Small;
        TSharedDane Party;
        std::unique_ptr<tVqxList> Work = tVqxList::CreateWorkList();
    };
    struct TStep {
        const char *What;
        std::function<void(TFixture &)> Do;
        bool Changes;
    };
    const auto quietly = [](tVqxObject &o, const std::function<void()> &change) {
        o.SuppressChanged = 1;
        change();
        o.SuppressChanged = 0;
    };
    const TStep steps[] = {
        {"SetCurr", [](TFixture &f) { NumberedSlots(*f.First).SetCurr(2, Money::FromInteger(7)); }, true},
        {"SetCurr, changes not told",
         [&](TFixture &f) { quietly(*f.First, [&] { NumberedSlots(*f.First).SetCurr(2, Money::FromInteger(7)); }); }, true},
        {"SetStr", [](TFixture &f) { NumberedSlots(*f.First).SetStr(0, QStringLiteral("x")); }, true},
        {"SetBool", [](TFixture &f) { NumberedSlots(*f.First).SetBool(4, true); }, true},
        {"SetExtFlag", [](TFixture &f) { NumberedSlots(*f.First).SetExtFlag(2, 1); }, true},
        {"a small item's amount, not told",
         [&](TFixture &f) { quietly(f.Small, [&] { NumberedSlots(f.Small).SetCurr(0, Money::FromInteger(5)); }); }, true},
        {"an item read",
         [](TFixture &f) {
             TvqxGenericItem other;
             NumberedSlots(other).SetCurr(1, Money::FromInteger(3));
             tVqxStream out;
             other.SaveToStream(out);
             tVqxStream in(out.Bytes());
             const quint64 before = DataChangeStamp();
             f.First->LoadFromStream(in);
             EXPECT_NE(DataChangeStamp(), before);
         },
         true},
        {"CopyDataFrom",
         [](TFixture &f) {
             TvqxGenericItem other;
             NumberedSlots(other).SetCurr(5, Money::FromInteger(9));
             const quint64 before = DataChangeStamp();
             f.First->CopyDataFrom(&other);
             EXPECT_NE(DataChangeStamp(), before);
         },
         true},
        {"Add", [](TFixture &f) { f.List.Add(new TvqxGenericItem); }, true},
        {"AddRaw", [](TFixture &f) { f.List.AddRaw(new TvqxGenericItem); }, true},
        {"Insert", [](TFixture &f) { f.List.Insert(0, new TvqxGenericItem); }, true},
        {"Move", [](TFixture &f) { f.List.Move(0, 2); }, true},
        {"Sort", [](TFixture &f) { f.List.Sort([](tVqxObject *, tVqxObject *) { return 0; }); }, true},
        {"Delete", [](TFixture &f) { std::unique_ptr<TVqxPersistent> gone = f.List.Delete(1); }, true},
        {"ClearQuiet", [](TFixture &f) { f.List.ClearQuiet(); }, true},
        {"FreeItems", [](TFixture &f) { f.List.FreeItems(); }, true},
        {"a party given", [](TFixture &f) { f.Party = TDane(); }, true},
        {"a party shared from another holder", [](TFixture &f) { f.Party = TSharedDane(TDane()); }, true},
        {"a party given out to be changed", [](TFixture &f) { f.Party.Edit(); }, true},
        {"reads", [](TFixture &f) {
             EXPECT_EQ(NumberedSlots(*f.First).GetCurr(2) + NumberedSlots(f.Small).GetCurr(0), Money());
             EXPECT_EQ(f.List.RawItem(0), f.First);
             EXPECT_TRUE(f.Party->Nazwa.isEmpty() && f.Party.Get().Nazwa.isEmpty());
         }, false},
        {"a value set to what it is", [](TFixture &f) { NumberedSlots(*f.First).SetCurr(2, NumberedSlots(*f.First).GetCurr(2)); }, false},
        {"SetCurrent", [](TFixture &f) { f.List.SetCurrent(f.First); }, false},
        {"an item written", [](TFixture &f) {
             tVqxStream out;
             f.First->SaveToStream(out);
         }, false},
        {"a work list's references", [](TFixture &f) {
             f.Work->AddRaw(f.First);
             f.Work->Sort([](tVqxObject *, tVqxObject *) { return 0; });
             f.Work->ClearQuiet();
         }, false},
        {"a party copied out", [](TFixture &f) {
             const TSharedDane copy(f.Party);
             EXPECT_TRUE(copy.SharesBodyWith(f.Party) || !f.Party.IsEdited());
         }, false},
    };
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.What);
        TFixture f;
        f.First = new TvqxGenericItem;
        f.List.Add(f.First);
        f.List.Add(new TvqxGenericItem);
        f.List.Add(new TvqxGenericItem);
        const quint64 before = DataChangeStamp();
        step.Do(f);
        EXPECT_EQ(DataChangeStamp() != before, step.Changes);
    }
}

// A change is told to every object above the one changed, through the
// lists that own them, and to no other; an object that comes to hold, in a
// list below it, an entry another list owns is marked untraced for good.
TEST_F(ListTest, AChangeIsToldToEveryOwnerAboveIt)
{
    // top owns a list holding middle, which owns a list holding leaf.
    TvqxGenericItem top, other;
    tVqxList topList(&top), otherList(&other);
    auto *middle = new TvqxGenericItem;
    topList.Add(middle);
    tVqxList middleList(middle);
    auto *leaf = new TvqxGenericItem;
    middleList.Add(leaf);
    auto *stranger = new TvqxGenericItem;
    otherList.Add(stranger);

    struct TStep {
        const char *What;
        std::function<void()> Do;
        bool Top, Middle, Other;
    };
    const TStep steps[] = {
        {"the leaf's value, not told",
         [&] {
             leaf->SuppressChanged = 1;
             NumberedSlots(*leaf).SetCurr(0, Money::FromInteger(1));
             leaf->SuppressChanged = 0;
         },
         true, true, false},
        {"an entry added below", [&] { middleList.AddRaw(new TvqxGenericItem); }, true, true, false},
        {"an entry moved below", [&] { middleList.Move(0, 1); }, true, true, false},
        {"the middle read", [&] {
             tVqxStream out;
             TvqxGenericItem().SaveToStream(out);
             tVqxStream in(out.Bytes());
             middle->LoadFromStream(in);
         }, true, true, false},
        {"the other's entry", [&] { NumberedSlots(*stranger).SetStr(1, QStringLiteral("x")); }, false, false, true},
        {"a party", [&] { TSharedDane party; party = TDane(); }, false, false, false},
    };
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.What);
        const quint64 before = DataChangeStamp();
        const quint64 topAt = top.ChangedAt, middleAt = middle->ChangedAt, otherAt = other.ChangedAt;
        step.Do();
        EXPECT_GT(DataChangeStamp(), before);
        EXPECT_EQ(top.ChangedAt != topAt, step.Top);
        EXPECT_EQ(middle->ChangedAt != middleAt, step.Middle);
        EXPECT_EQ(other.ChangedAt != otherAt, step.Other);
        if (step.Top) {
            EXPECT_EQ(top.ChangedAt, DataChangeStamp());
        }
    }
    EXPECT_GT(PartyChangeStamp(), 0u);
    EXPECT_FALSE(top.Untraced || middle->Untraced || other.Untraced);

    // The stranger held below the middle as well: its changes go up the
    // other's way, so the middle and the top are untraced from now on.
    middleList.AddRaw(stranger);
    EXPECT_TRUE(middle->Untraced && top.Untraced);
    EXPECT_FALSE(other.Untraced);
    middleList.AddRaw(leaf); // twice in its own list: still traced there
    EXPECT_EQ(leaf->OwnerList, &middleList);
    // A work list's references mark nothing.
    TvqxGenericItem loose;
    tVqxList looseList(&loose);
    auto work = tVqxList::CreateWorkList();
    work->AddRaw(stranger);
    EXPECT_FALSE(loose.Untraced);
    std::unique_ptr<TVqxPersistent> gone = middleList.Remove(stranger); // not owned here: nothing to free
}

TEST_F(ListTest, MarkingAndCurrentItem)
{
    tVqxList kindList;
    kindList.Kind = 7;
    SetLastChangedKind(0);
    TvqxGenericItem *a = NewItem(QStringLiteral("a"));
    kindList.Add(a);
    EXPECT_EQ(kindList.Touched, 1);
    EXPECT_EQ(kindList.DataChanged, 1);
    EXPECT_EQ(LastChangedKind(), 7);
    EXPECT_EQ(LastChangedKindName(), QStringLiteral("Faktury"));
    EXPECT_EQ(kindList.GetCurrent(), a);

    // A change to a line marks the document and the document's list.
    tVqxList docs;
    auto *doc = new TvqxGenericItem;
    docs.AddRaw(doc);
    tVqxList lines(doc);
    TvqxGenericItem *line = NewItem(QStringLiteral("linia"));
    lines.AddRaw(line);
    EXPECT_EQ(docs.Touched, 0);
    NumberedSlots(*line).SetStr(0, QStringLiteral("zmiana"));
    EXPECT_EQ(lines.Touched, 1);
    EXPECT_EQ(docs.Touched, 1);
    EXPECT_EQ(docs.DataChanged, 0); // only kind lists count as changed data

    // The current item follows the entries.
    TvqxGenericItem *b = NewItem(QStringLiteral("b"));
    kindList.Insert(0, b);
    EXPECT_EQ(kindList.GetCurrent(), b);
    kindList.SetCurrent(a);
    EXPECT_EQ(kindList.GetCurrent(), a);
    TvqxGenericItem stranger;
    kindList.SetCurrent(&stranger);
    EXPECT_EQ(kindList.GetCurrent(), nullptr);
    kindList.SetCurrent(a);
    std::unique_ptr<TVqxPersistent> gone = kindList.Delete(1);
    EXPECT_EQ(gone.get(), a);
    EXPECT_EQ(kindList.GetCurrent(), nullptr);
    EXPECT_THROW((void)kindList.Delete(5), Exception);
}

TEST_F(ListTest, ObjectsThatCannotBeDeletedStay)
{
    tVqxList list;
    auto *bound = new TBound;
    list.Add(bound);
    list.Touched = 0;
    EXPECT_THROW((void)list.Remove(bound), Exception);
    EXPECT_THROW((void)list.Delete(0), Exception);
    EXPECT_EQ(list.RawCount(), 1);
    EXPECT_EQ(bound->OwnerList, &list);
    EXPECT_EQ(list.Touched, 0);
}

TEST_F(ListTest, SearchingWalkingSorting)
{
    tVqxList list;
    for (const char *name : {"c", "a", "b", "a"})
        list.AddRaw(NewItem(QString::fromLatin1(name)));
    auto isA = [](tVqxObject *o) { return NameOf(o) == QStringLiteral("a"); };
    EXPECT_EQ(list.FindFirst(isA, 0), list.GetItem(1));
    EXPECT_EQ(list.FindFirst(isA, 1), list.GetItem(3));
    EXPECT_EQ(list.FindFirst(isA, 2), nullptr);

    std::unique_ptr<tVqxList> work = tVqxList::CreateWorkList();
    EXPECT_EQ(list.Filter(*work, isA), 2);
    EXPECT_EQ(work->RawItem(0), list.GetItem(1));

    QString order;
    list.ForEach([&order](tVqxObject *o) { order += NameOf(o); }, 1);
    EXPECT_EQ(order, QStringLiteral("abac"));

    list.Move(0, 3);
    EXPECT_EQ(NameOf(list.GetItem(3)), QStringLiteral("c"));
    tVqxObject *firstA = list.GetItem(0);
    list.Sort([](tVqxObject *x, tVqxObject *y) { return NameOf(x).compare(NameOf(y)); });
    order.clear();
    list.ForEach([&order](tVqxObject *o) { order += NameOf(o); }, 0);
    EXPECT_EQ(order, QStringLiteral("aabc"));
    EXPECT_EQ(list.GetItem(0), firstA); // stable

    EXPECT_EQ(list.AddUnique(firstA), 0);
    EXPECT_EQ(list.RawCount(), 4);
    EXPECT_EQ(list.Add(nullptr), -1);
}

TEST_F(ListTest, PermissionLevels)
{
    TVqxUprawnienie p;
    const struct {
        int level;
        quint8 add, edit, del, admin;
    } cases[] = {{1, 1, 0, 0, 0}, {2, 1, 1, 0, 0}, {3, 1, 1, 1, 0}, {4, 1, 1, 1, 1}, {9, 1, 1, 1, 1}, {0, 1, 0, 0, 0}};
    for (const auto &c : cases) {
        p.SetLevel(c.level);
        EXPECT_EQ(p.AllowAdd, c.add) << c.level;
        EXPECT_EQ(p.AllowEdit, c.edit) << c.level;
        EXPECT_EQ(p.AllowDelete, c.del) << c.level;
        EXPECT_EQ(p.AllowAdmin, c.admin) << c.level;
        EXPECT_EQ(p.Level(), qBound(1, c.level, 4));
    }
}

TEST_F(ListTest, EditingAPermission)
{
    TVqxUprawnienie p;
    p.Login = QStringLiteral("jan");
    p.Haslo = QStringLiteral("stare");
    p.SetLevel(3);
    TScriptedUiHooks ui;
    auto answer = [](QString login, QString password, QString repeated, int level) {
        return [=](const TInputBoxRequest &request, TInputBoxResult &result) {
            EXPECT_EQ(request.ListIndex[0], 2); // preset from the flags
            EXPECT_EQ(request.Text[1], QStringLiteral("stare"));
            EXPECT_EQ(request.Text[2], QStringLiteral("stare"));
            result.OK = true;
            result.Text = {login, password, repeated};
            result.ItemIndex[0] = level - 1;
        };
    };
    const struct {
        QString login, password, repeated;
        const char16_t *error;
    } refused[] = {{"", "a", "a", u"Musisz podać login!"},
                   {"jan", "", "", u"Musisz hasło!"},
                   {"jan", "a", "b", u"Musisz podać dwukrotnie to samo hasło!"}};
    for (const auto &c : refused) {
        ui.ExpectInputBox(answer(c.login, c.password, c.repeated, 4), QStringLiteral("Edycja uprawnienia"));
        try {
            p.Edit();
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QLatin1Char('%') + QString::fromUtf16(c.error));
        }
        EXPECT_EQ(p.Login, QStringLiteral("jan"));
        EXPECT_EQ(p.Level(), 3);
    }
    ui.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.OK = false; }); // Cancel
    EXPECT_FALSE(p.Edit());
    ui.ExpectInputBox(answer(QStringLiteral("anna"), QStringLiteral("nowe"), QStringLiteral("nowe"), 4));
    EXPECT_TRUE(p.Edit());
    EXPECT_EQ(p.Login, QStringLiteral("anna"));
    EXPECT_EQ(p.Haslo, QStringLiteral("nowe"));
    EXPECT_EQ(p.Level(), 4);
}

TEST_F(ListTest, DictionaryAndUnlockedKinds)
{
    int dictionaries = 0, unlocked = 0;
    for (int kind = 0; kind < DataKindCount; ++kind) {
        dictionaries += IsDictionaryKind(kind);
        unlocked += IsNotLockedKind(kind);
    }
    EXPECT_EQ(dictionaries, 15);
    EXPECT_EQ(unlocked, 13);
    EXPECT_TRUE(IsDictionaryKind(74));
    EXPECT_FALSE(IsDictionaryKind(75));
    EXPECT_TRUE(IsNotLockedKind(54));
}

// Every file of the corpus goes through the data-file reader: it reads or
// raises the reader's own errors, nothing else.
TEST_F(ListTest, CorpusOfDamagedImages)
{
    int files = 0;
    QDirIterator it(GoldenPath(QStringLiteral("corpus")), QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ++files;
        for (int wide = 0; wide < 2; ++wide) {
            std::unique_ptr<tVqxList> list =
                wide ? std::unique_ptr<tVqxList>(new TVqxList32) : std::make_unique<tVqxList>();
            tVqxStream s(bytes);
            try {
                list->LoadDataImage(s);
                tVqxStream again;
                list->SaveDataImage(again);
            } catch (const EReadError &) {
            } catch (const EvqxException &) {
            }
        }
        FreeRetiredObjects();
    }
    EXPECT_GT(files, 5);
}
