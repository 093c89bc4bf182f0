/*
 * Checks how generic items keep, compare, copy, export and store their numbered values. A typical
 * test sets slots through NumberedSlots, writes the item with SavedBytes, loads those bytes into a
 * blank item with ReadBack and compares values or bytes, so the byte layout is pinned from both
 * sides. Golden files hold the layouts still between builds, and CountingList stands as the owner
 * of an item to show when a change is passed on. The last tests go below the items to the text
 * storage, where packed or equal texts share one block and a change to one holder must not reach
 * another.
 */
#include "DataTestSupport.h"

#include "core/Dates.h"
#include "data/GenericSlotAccess.h"
#include "data/GenericItems.h"
#include "support/ErrorText.h"
#include "support/sync/DiskFlushes.h"

#include <QTemporaryDir>

#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace {

// Values in every field, with Polish letters, negatives, times of day.
template <class Item> void FillGeneric(Item &item)
{
    // The texts mix letters outside ASCII with plain ones and leave gaps (2 and 4 to 9 stay
    // empty), so both filled and zero-length texts are stored. Indexes 0 and 10 are the first and
    // last text.
    NumberedSlots(item).SetStr(0, QStringLiteral(u"Przedsiębiorstwo Handlowe „Żuraw” Sp. z o.o."));
    NumberedSlots(item).SetStr(1, QStringLiteral(u"ul. Świętokrzyska 12/4"));
    NumberedSlots(item).SetStr(3, QStringLiteral("00-950"));
    NumberedSlots(item).SetStr(10, QStringLiteral("koniec"));
    NumberedSlots(item).SetInt(0, 12);
    // The smallest 32-bit integer. It is written as a subtraction because 2147483648 does not fit
    // an int, so a minus in front of it would negate a wider type.
    NumberedSlots(item).SetInt(7, -2147483647 - 1);
    NumberedSlots(item).SetExtFlag(0, 0xAB);
    NumberedSlots(item).SetExtFlag(7, 1);
    // Four different bytes, so a swapped byte order would show in the golden file.
    item.ExtraInt = 0x01020304;
    NumberedSlots(item).SetCurr(0, Money::FromUnits(12345678));
    NumberedSlots(item).SetCurr(10, Money::FromUnits(-5));
    NumberedSlots(item).SetBool(0, true);
    NumberedSlots(item).SetBool(10, true);
    NumberedSlots(item).SetDate(0, EncodeDate(2007, 6, 14));
    // The fraction is the time of day, so 0.5 is noon. A writer that kept whole days would lose
    // it.
    NumberedSlots(item).SetDate(10, EncodeDate(2007, 1, 5) + 0.5);
}

// Reads a bare record, without an object header, into a new item. The check on Remaining proves
// that the reader took the whole record; it does not prove that the record was complete, since a
// record ending inside the numbers is accepted too.
template <class Item> std::unique_ptr<Item> ReadBack(const QByteArray &bytes)
{
    tVqxStream r(bytes);
    auto item = std::make_unique<Item>();
    item->LoadFromStream(r);
    EXPECT_EQ(r.Remaining(), 0);
    return item;
}

// The bytes, read into a blank object and written again, come out the same.
template <class Item> void ExpectRewriteIdentical(const QByteArray &bytes)
{
    // Compared as hex text so that a failure prints readable bytes.
    EXPECT_EQ(SavedBytes(*ReadBack<Item>(bytes)).toHex().toStdString(), bytes.toHex().toStdString());
}

// Counts the change notices that reach the owning list. The base method is still called, so the
// list behaves as an ordinary one while it is being watched.
class CountingList : public tVqxList {
public:
    int Marks = 0;
    void MarkModified() override
    {
        ++Marks;
        tVqxList::MarkModified();
    }
};

} // namespace

// The size is the sum of the blocks: 11 empty texts of 2 length bytes (22), 8 integers (32), 8
// flags (8), ExtraInt (4), 11 amounts (88), 11 booleans (11) and 11 dates (88). Later tests
// compute their offsets from the same order.
TEST(GenericItems, EmptyItemIs253Bytes)
{
    TvqxGenericItem item;
    EXPECT_EQ(SavedBytes(item), QByteArray(253, '\0'));
}

TEST(GenericItems, GoldenRoundTrips)
{
    // Must live until the last write of this test: dictionary texts are scrambled with a random
    // shift, and both the golden comparison and the rewrite need the same shift every time.
    FixedScrambler fixed;

    TvqxGenericItem generic;
    FillGeneric(generic);
    tVqxBigItem big;
    FillGeneric(big);
    NumberedSlots(big).SetBStr(0, QStringLiteral(u"duży"));
    // Index 30 is the last one of the B slots; 31 is refused, as the range test shows.
    NumberedSlots(big).SetBStr(30, QStringLiteral("B30"));
    NumberedSlots(big).SetBInt(30, 30);
    NumberedSlots(big).SetBCurr(15, Money::FromInteger(1500));
    NumberedSlots(big).SetBBool(30, true);
    NumberedSlots(big).SetBDate(1, EncodeDate(2006, 12, 31));
    tVqxMegaItem mega;
    FillGeneric(mega);
    // The M slots run from 0 to 250, and both ends are used here so that a block written one value
    // short or long changes the golden file.
    NumberedSlots(mega).SetMStr(250, QStringLiteral("M250"));
    NumberedSlots(mega).SetMInt(0, -1);
    NumberedSlots(mega).SetMCurr(250, Money::FromUnits(1));
    NumberedSlots(mega).SetMBool(125, true);
    NumberedSlots(mega).SetMDate(250, EncodeDate(1999, 12, 31) + 0.75);
    tVqxMikroItem mikro;
    NumberedSlots(mikro).SetStr(3, QStringLiteral(u"Rata 3"));
    NumberedSlots(mikro).SetInt(2, 3);
    NumberedSlots(mikro).SetCurr(0, Money::FromInteger(100));
    NumberedSlots(mikro).SetBool(0, true);
    NumberedSlots(mikro).SetBool(6, true);
    NumberedSlots(mikro).SetDate(3, EncodeDate(2007, 3, 31));
    tVqxGenSlownikItem gen;
    // Dictionary items are filled through their public arrays rather than numbered setters.
    gen.Str[0] = QStringLiteral(u"Gdańsk");
    gen.Str[6] = QStringLiteral(u"pomorskie");
    gen.Bytes1 = {1, 2, 3};
    gen.Bytes3[11] = 0xFF;
    gen.Bytes4[0] = 9;
    tVqxMaxSlownikItem max;
    max.Str[0] = QStringLiteral("58");
    max.Str[14] = QStringLiteral(u"Gdańsk");
    max.Bytes[14] = 7;
    tVqxMikroSlownikItem small;
    small.Str = {QStringLiteral("22"), QStringLiteral("Warszawa")};

    // These comparisons come first so that, when golden files are being created, they exist before
    // the reads below. A failed assertion inside ExpectGolden leaves only that helper, and the
    // remaining comparisons still run.
    ExpectGolden(QStringLiteral("generic.bin"), SavedBytes(generic));
    ExpectGolden(QStringLiteral("big.bin"), SavedBytes(big));
    ExpectGolden(QStringLiteral("mega.bin"), SavedBytes(mega));
    ExpectGolden(QStringLiteral("mikro.bin"), SavedBytes(mikro));
    ExpectGolden(QStringLiteral("genslownik.bin"), SavedBytes(gen));
    ExpectGolden(QStringLiteral("maxslownik.bin"), SavedBytes(max));
    ExpectGolden(QStringLiteral("mikroslownik.bin"), SavedBytes(small));

    ExpectRewriteIdentical<TvqxGenericItem>(ReadGolden(QStringLiteral("generic.bin")));
    ExpectRewriteIdentical<tVqxBigItem>(ReadGolden(QStringLiteral("big.bin")));
    ExpectRewriteIdentical<tVqxMegaItem>(ReadGolden(QStringLiteral("mega.bin")));
    ExpectRewriteIdentical<tVqxMikroItem>(ReadGolden(QStringLiteral("mikro.bin")));
    ExpectRewriteIdentical<tVqxGenSlownikItem>(ReadGolden(QStringLiteral("genslownik.bin")));
    ExpectRewriteIdentical<tVqxMaxSlownikItem>(ReadGolden(QStringLiteral("maxslownik.bin")));
    ExpectRewriteIdentical<tVqxMikroSlownikItem>(ReadGolden(QStringLiteral("mikroslownik.bin")));

    // The values come back, dictionary texts unscrambled.
    auto g = ReadBack<TvqxGenericItem>(ReadGolden(QStringLiteral("generic.bin")));
    // IsSame passes over the flags and ExtraInt, so those two are compared by hand on the next
    // lines.
    EXPECT_TRUE(g->IsSame(&generic));
    EXPECT_EQ(NumberedSlots(*g).GetExtFlag(0), 0xAB);
    EXPECT_EQ(g->ExtraInt, 0x01020304);
    EXPECT_EQ(NumberedSlots(*g).GetDate(10), EncodeDate(2007, 1, 5) + 0.5);
    EXPECT_TRUE(ReadBack<tVqxMegaItem>(ReadGolden(QStringLiteral("mega.bin")))->IsSame(&mega));
    EXPECT_EQ(ReadBack<tVqxGenSlownikItem>(ReadGolden(QStringLiteral("genslownik.bin")))->Str[0],
              QStringLiteral(u"Gdańsk"));
}

TEST(GenericItems, RawBooleanFlagAndDateBytesSurviveARewrite)
{
    // The boolean block of a generic item starts at 22 + 32 + 8 + 4 + 88.
    QByteArray bytes(253, '\0');
    // Boolean 0 lies at byte 154. The value 2 must read as true and yet be written back as 2, so
    // the raw byte has to be kept rather than reduced to 0 or 1.
    bytes[22 + 32 + 8 + 4 + 88] = char(2);
    bytes[22 + 32] = char(0xFF);
    // A first date of -0.0 (only its sign bit set) is a value of its own.
    bytes[22 + 32 + 8 + 4 + 88 + 11 + 7] = char(0x80);
    // The sign bit sits at byte 172: the dates start at 165 and the top byte of a little-endian
    // double is its eighth. Since -0.0 equals 0.0 in a comparison, storage that decided by value
    // whether a date is in use would drop it, and the rewrite would differ.
    auto item = ReadBack<TvqxGenericItem>(bytes);
    EXPECT_TRUE(NumberedSlots(*item).GetBool(0));
    EXPECT_EQ(SavedBytes(*item), bytes);
}

TEST(GenericItems, ShortRecordKeepsTheRestOfTheFields)
{
    // A record that ends inside its integers: what is there is taken, the rest stays blank.
    QByteArray bytes(22, '\0');
    // After eleven empty texts come the four bytes of integer 0 and a single byte of integer 1.
    // That low byte alone gives 6, the missing higher bytes counting as zero.
    bytes += Bytes({5, 0, 0, 0, 6});
    auto item = ReadBack<TvqxGenericItem>(bytes);
    EXPECT_EQ(NumberedSlots(*item).GetInt(0), 5);
    EXPECT_EQ(NumberedSlots(*item).GetInt(1), 6);
    EXPECT_EQ(NumberedSlots(*item).GetInt(2), 0);
    // A record cut inside its texts is a read error.
    tVqxStream r(QByteArray(7, '\0'));
    TvqxGenericItem other;
    // Seven bytes are three empty texts and half the length of a fourth. Unlike the numbers, texts
    // cannot end early.
    EXPECT_THROW(other.LoadFromStream(r), EReadError);
    // The texts read before the cut are taken, the later ones stay.
    TvqxGenericItem kept;
    NumberedSlots(kept).SetStr(0, QStringLiteral("stary"));
    NumberedSlots(kept).SetStr(5, QStringLiteral("zostaje"));
    tVqxStream two;
    two.WriteString(QStringLiteral("nowy"));
    two.WriteString(QStringLiteral("drugi"));
    // The stream ends exactly after the second text, so reading fails at the length of the third.
    // An item whose loading threw is therefore partly changed, and a caller must not take it for
    // the old one.
    tVqxStream cut(two.Bytes());
    EXPECT_THROW(kept.LoadFromStream(cut), EReadError);
    EXPECT_EQ(NumberedSlots(kept).GetStr(0), QStringLiteral("nowy"));
    EXPECT_EQ(NumberedSlots(kept).GetStr(1), QStringLiteral("drugi"));
    EXPECT_EQ(NumberedSlots(kept).GetStr(5), QStringLiteral("zostaje"));
}

TEST(GenericItems, AccessorsOutsideTheirRangeDoNothing)
{
    CountingList list;
    auto *item = new tVqxBigItem;
    // The list takes ownership, so the item is never deleted here. AddRaw itself sends no notice,
    // which is why the count can be compared with 0 below.
    list.AddRaw(item);
    const QByteArray before = SavedBytes(*item);
    NumberedSlots(*item).SetStr(11, QStringLiteral("x"));
    NumberedSlots(*item).SetStr(-1, QStringLiteral("x"));
    NumberedSlots(*item).SetInt(8, 1);
    NumberedSlots(*item).SetExtFlag(8, 1);
    NumberedSlots(*item).SetCurr(11, Money::FromUnits(1));
    NumberedSlots(*item).SetBool(11, true);
    NumberedSlots(*item).SetDate(11, 1.0);
    NumberedSlots(*item).SetBStr(31, QStringLiteral("x"));
    NumberedSlots(*item).SetBDate(-1, 1.0);
    EXPECT_EQ(list.Marks, 0);
    EXPECT_EQ(SavedBytes(*item), before);
    // Getters outside the range answer with the blank value of their kind instead of failing.
    EXPECT_EQ(NumberedSlots(*item).GetStr(11), QString());
    EXPECT_EQ(NumberedSlots(*item).GetInt(-1), 0);
    EXPECT_EQ(NumberedSlots(*item).GetCurr(11), Money());
    EXPECT_FALSE(NumberedSlots(*item).GetBool(11));
    EXPECT_EQ(NumberedSlots(*item).GetDate(11), 0.0);
    EXPECT_EQ(NumberedSlots(*item).GetBStr(31), QString());
    tVqxMegaItem mega;
    NumberedSlots(mega).SetMStr(251, QStringLiteral("x"));
    EXPECT_EQ(NumberedSlots(mega).GetMStr(251), QString());
    // Index 250 is valid and must still be empty: the refused write to 251 may not land on its
    // neighbour.
    EXPECT_EQ(NumberedSlots(mega).GetMStr(250), QString());
}

TEST(GenericItems, SettersNotifyOnlyOnChange)
{
    CountingList list;
    auto *item = new TvqxGenericItem;
    list.AddRaw(item);
    NumberedSlots(*item).SetStr(0, QStringLiteral("Kowalski"));
    NumberedSlots(*item).SetCurr(1, Money::FromInteger(5));
    NumberedSlots(*item).SetDate(2, 39000.25);
    NumberedSlots(*item).SetExtFlag(3, 4);
    NumberedSlots(*item).SetBool(4, true);
    // One notice for each of the five setters. The same five calls follow with equal values and
    // must leave the count at 5.
    ASSERT_EQ(list.Marks, 5);
    NumberedSlots(*item).SetStr(0, QStringLiteral("Kowalski"));
    NumberedSlots(*item).SetCurr(1, Money::FromInteger(5));
    NumberedSlots(*item).SetDate(2, 39000.25);
    NumberedSlots(*item).SetExtFlag(3, 4);
    NumberedSlots(*item).SetBool(4, true);
    EXPECT_EQ(list.Marks, 5);
    NumberedSlots(*item).SetStr(0, QStringLiteral("KOWALSKI")); // another case is a change
    EXPECT_EQ(list.Marks, 6);
    // While this is not zero, a setter that changes the text sends no notice to the list.
    item->SuppressChanged = 1;
    NumberedSlots(*item).SetStr(0, QStringLiteral("Nowak"));
    EXPECT_EQ(list.Marks, 6);
}

TEST(GenericItems, TextsSetAndClearedInAnyOrderReadAndStoreByIndex)
{
    // Only the texts in use are kept: setting, overwriting and clearing in
    // any order must leave every index with its own text.
    TvqxGenericItem mixed;
    // Starting with the last index makes each kind of shift happen: text 0 goes in front of one
    // already kept, 5 and 3 go between others, and clearing 5 closes a gap between 3 and 10. What
    // stays in use is 0, 3, 7 and 10.
    NumberedSlots(mixed).SetStr(10, QStringLiteral("dziesięć"));
    NumberedSlots(mixed).SetStr(0, QStringLiteral("zero"));
    NumberedSlots(mixed).SetStr(5, QStringLiteral(u"pięć"));
    NumberedSlots(mixed).SetStr(3, QStringLiteral("trzy"));
    NumberedSlots(mixed).SetStr(5, QString());
    NumberedSlots(mixed).SetStr(0, QStringLiteral("ZERO"));
    NumberedSlots(mixed).SetStr(7, QStringLiteral(u"siedem"));
    const QString expected[TvqxGenericItem::StrCount] = {
        QStringLiteral("ZERO"), {}, {}, QStringLiteral("trzy"), {}, {}, {}, QStringLiteral(u"siedem"), {}, {},
        QStringLiteral("dziesięć")};
    for (int i = 0; i < TvqxGenericItem::StrCount; ++i)
        EXPECT_EQ(NumberedSlots(mixed).GetStr(i), expected[i]) << "text " << i;

    TvqxGenericItem ordered;
    for (int i = 0; i < TvqxGenericItem::StrCount; ++i)
        NumberedSlots(ordered).SetStr(i, expected[i]);
    // The same texts set in ascending order must give the same bytes, so the order of the calls
    // leaves no trace in the stored record.
    tVqxStream a, b;
    mixed.SaveToStream(a);
    ordered.SaveToStream(b);
    EXPECT_EQ(a.Bytes(), b.Bytes());
    auto read = ReadBack<TvqxGenericItem>(a.Bytes());
    for (int i = 0; i < TvqxGenericItem::StrCount; ++i)
        EXPECT_EQ(NumberedSlots(*read).GetStr(i), expected[i]) << "read text " << i;

    // A copy keeps its texts when the original changes.
    TvqxGenericItem copy;
    copy.CopyDataFrom(&mixed);
    // One text is cleared and one replaced in the original after the copy. If both still used the
    // same storage, the copy would change too and no longer equal the ordered item.
    NumberedSlots(mixed).SetStr(3, QString());
    NumberedSlots(mixed).SetStr(7, QStringLiteral("inny"));
    EXPECT_EQ(NumberedSlots(copy).GetStr(3), QStringLiteral("trzy"));
    EXPECT_EQ(NumberedSlots(copy).GetStr(7), QStringLiteral(u"siedem"));
    EXPECT_TRUE(copy.IsSame(&ordered));
}

TEST(GenericItems, NumbersSetAndClearedInAnyOrderReadAndStoreByIndex)
{
    // Only the numbers in use are kept: every kind and index keeps its own
    // value whatever the order of setting, overwriting and clearing, the
    // first and last index of each block included.
    struct TStep {
        // One double carries the value of every kind; the numbers used are small enough to convert
        // exactly.
        char Kind; // i integer, f flag, c amount, b boolean, d date
        int Index;
        double Value;
    };
    // Several slots are set twice, and some end at zero: integer 0 goes 7 to 0, amount 10 goes -5
    // to 0, flag 7 goes 0xAB to 0, while amount 5 goes 9 to 10. In the end integers 3 and 7, flag
    // 0, amounts 0 and 5, boolean 10 and dates 0 and 10 are in use.
    const TStep steps[] = {
        {'d', 10, 39000.5}, {'i', 0, 7},     {'c', 10, -5},  {'f', 7, 0xAB}, {'b', 0, 1},  {'i', 7, -1},
        {'c', 0, 123456},   {'d', 0, 2.5},  {'i', 0, 0},    {'b', 10, 1},   {'c', 5, 9},  {'f', 0, 3},
        {'c', 10, 0},       {'d', 10, 1.25}, {'i', 3, 42},   {'b', 0, 0},    {'f', 7, 0},  {'c', 5, 10},
    };
    TvqxGenericItem mixed;
    // Plain full-size arrays that take the same steps as the item and serve as the expected
    // result, whatever way the item packs its numbers.
    std::array<qint32, 8> ints{};
    std::array<quint8, 8> flags{};
    std::array<qint64, 11> amounts{};
    std::array<bool, 11> bools{};
    std::array<double, 11> dates{};
    for (const TStep &s : steps) {
        switch (s.Kind) {
        case 'i': NumberedSlots(mixed).SetInt(s.Index, qint32(s.Value)); ints[size_t(s.Index)] = qint32(s.Value); break;
        case 'f': NumberedSlots(mixed).SetExtFlag(s.Index, quint8(s.Value)); flags[size_t(s.Index)] = quint8(s.Value); break;
        case 'c':
            NumberedSlots(mixed).SetCurr(s.Index, Money::FromUnits(qint64(s.Value)));
            amounts[size_t(s.Index)] = qint64(s.Value);
            break;
        case 'b': NumberedSlots(mixed).SetBool(s.Index, s.Value != 0); bools[size_t(s.Index)] = s.Value != 0; break;
        default: NumberedSlots(mixed).SetDate(s.Index, s.Value); dates[size_t(s.Index)] = s.Value; break;
        }
    }
    // Used both for the item as set and for the one read back, so a fault of the setters can be
    // told from a fault of the stored form by the word in the message.
    auto expectValues = [&](const TvqxGenericItem &item, const char *what) {
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(NumberedSlots(item).GetInt(i), ints[size_t(i)]) << what << " integer " << i;
            EXPECT_EQ(NumberedSlots(item).GetExtFlag(i), flags[size_t(i)]) << what << " flag " << i;
        }
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(NumberedSlots(item).GetCurr(i).Units(), amounts[size_t(i)]) << what << " amount " << i;
            EXPECT_EQ(NumberedSlots(item).GetBool(i), bools[size_t(i)]) << what << " boolean " << i;
            // Dates are compared bit by bit, because == would accept -0.0 in place of 0.0.
            EXPECT_EQ(std::bit_cast<quint64>(NumberedSlots(item).GetDate(i)), std::bit_cast<quint64>(dates[size_t(i)]))
                << what << " date " << i;
        }
    };
    expectValues(mixed, "set");

    TvqxGenericItem ordered;
    for (int i = 0; i < 8; ++i) {
        NumberedSlots(ordered).SetInt(i, ints[size_t(i)]);
        NumberedSlots(ordered).SetExtFlag(i, flags[size_t(i)]);
    }
    for (int i = 0; i < 11; ++i) {
        NumberedSlots(ordered).SetCurr(i, Money::FromUnits(amounts[size_t(i)]));
        NumberedSlots(ordered).SetBool(i, bools[size_t(i)]);
        NumberedSlots(ordered).SetDate(i, dates[size_t(i)]);
    }
    const QByteArray stored = SavedBytes(mixed);
    EXPECT_EQ(stored, SavedBytes(ordered));
    expectValues(*ReadBack<TvqxGenericItem>(stored), "read");

    // A copy keeps its numbers when the original changes.
    TvqxGenericItem copy;
    copy.CopyDataFrom(&mixed);
    // Covers the three ways the original can change after a copy: a number cleared, one
    // overwritten and one newly put in use. The copy must keep 10, 42 and a blank date.
    NumberedSlots(mixed).SetCurr(5, Money());
    NumberedSlots(mixed).SetInt(3, 43);
    NumberedSlots(mixed).SetDate(1, 2.0);
    EXPECT_EQ(NumberedSlots(copy).GetCurr(5).Units(), 10);
    EXPECT_EQ(NumberedSlots(copy).GetInt(3), 42);
    EXPECT_EQ(NumberedSlots(copy).GetDate(1), 0.0);
    EXPECT_TRUE(copy.IsSame(&ordered));
}

TEST(GenericItems, IsSameAndCopyDataFrom)
{
    TvqxGenericItem a, b;
    FillGeneric(a);
    FillGeneric(b);
    // Case, flags and ExtraInt do not count for IsSame, although a setter treats another case as a
    // change. An amount does count, even when it differs by 5 units.
    NumberedSlots(b).SetStr(0, NumberedSlots(a).GetStr(0).toUpper());
    NumberedSlots(b).SetExtFlag(0, 1);
    b.ExtraInt = 99;
    EXPECT_TRUE(a.IsSame(&b));
    EXPECT_FALSE(a.IsSame(nullptr));
    NumberedSlots(b).SetCurr(10, Money());
    EXPECT_FALSE(a.IsSame(&b));

    CountingList list;
    auto *target = new TvqxGenericItem;
    list.AddRaw(target);
    NumberedSlots(*target).SetExtFlag(5, 42);
    NumberedSlots(*target).SetStr(9, QStringLiteral("zostanie usunięte"));
    // The two setters above have already sent notices, so the count starts again before the copy.
    list.Marks = 0;
    target->CopyDataFrom(&a);
    EXPECT_TRUE(target->IsSame(&a));
    EXPECT_EQ(NumberedSlots(*target).GetExtFlag(5), 42); // flags stay
    EXPECT_EQ(NumberedSlots(*target).GetExtFlag(0), 0);
    // ExtraInt stays as it was in the target, like the flags: the source holds 0x01020304 and a
    // non-zero flag 0, and neither arrives. Text 9, which is empty in the source, is cleared.
    EXPECT_EQ(target->ExtraInt, 0);
    EXPECT_EQ(NumberedSlots(*target).GetStr(9), QString());
    // A copy sends one notice however many values it changes, and none when the target already
    // holds them.
    EXPECT_EQ(list.Marks, 1);
    target->CopyDataFrom(&a);
    EXPECT_EQ(list.Marks, 1);

    tVqxBigItem bigA, bigB;
    NumberedSlots(bigA).SetBStr(3, QStringLiteral("x"));
    EXPECT_FALSE(bigA.IsSame(&bigB));
    EXPECT_FALSE(bigB.IsSame(&a)); // a plain generic item is not the same as a big one
    bigB.CopyDataFrom(&bigA);
    EXPECT_TRUE(bigA.IsSame(&bigB));
}

TEST(GenericItems, MikroBooleansMapOntoTwoBlocks)
{
    // Texts (4 x 2), integers (12), high block (4), amounts (32), low block (4), dates (32).
    constexpr int high = 8 + 12, low = 8 + 12 + 4 + 32;
    tVqxMikroItem item;
    // Booleans 0 to 3 and those from 4 up are stored apart. Boolean 3 is the last byte of the low
    // block, boolean 4 is the second byte of the high block, and 7 is out of range and leaves no
    // byte set.
    NumberedSlots(item).SetBool(3, true);
    NumberedSlots(item).SetBool(4, true);
    NumberedSlots(item).SetBool(7, true);
    const QByteArray bytes = SavedBytes(item);
    ASSERT_EQ(bytes.size(), 8 + 12 + 4 + 32 + 4 + 32);
    EXPECT_EQ(bytes.mid(high, 4), Bytes({0, 1, 0, 0}));
    EXPECT_EQ(bytes.mid(low, 4), Bytes({0, 0, 0, 1}));
    EXPECT_FALSE(NumberedSlots(item).GetBool(7));

    tVqxMikroItem copy;
    copy.CopyFrom(&item);
    EXPECT_EQ(SavedBytes(copy), bytes);
    // Items of this kind are copied with CopyFrom; CopyDataFrom is not implemented for them and
    // throws.
    EXPECT_THROW(copy.CopyDataFrom(&item), EAbstractError);
}

TEST(GenericItems, ExportRowAndHeader)
{
    TvqxGenericItem item;
    NumberedSlots(item).SetStr(0, QStringLiteral("A"));
    NumberedSlots(item).SetInt(1, -3);
    NumberedSlots(item).SetCurr(0, Money::FromUnits(12345650)); // 1234,565 -> 1234.57
    NumberedSlots(item).SetCurr(1, Money::FromUnits(-500));
    NumberedSlots(item).SetBool(2, true);
    NumberedSlots(item).SetDate(0, EncodeDate(2007, 1, 5) + 0.5);
    const QStringList row = item.ExportRow(u';').split(u';');
    // Every field is followed by a separator, so splitting gives one empty piece at the end. The
    // columns are texts 0 to 10, integers 11 to 18, amounts 19 to 29, booleans 30 to 40 and dates
    // 41 to 51; flags and ExtraInt are not exported.
    ASSERT_EQ(row.size(), 11 + 8 + 11 + 11 + 11 + 1);
    EXPECT_EQ(row[0], QStringLiteral("A"));
    EXPECT_EQ(row[11], QString());
    EXPECT_EQ(row[12], QStringLiteral("-3"));
    // Amounts count in ten-thousandths: 12345650 units are 1234.565 and are rounded to two places,
    // and -500 units are -0.05. A zero amount gives an empty column, as a zero integer does.
    EXPECT_EQ(row[19], QStringLiteral("1234.57"));
    EXPECT_EQ(row[20], QStringLiteral("-0.05"));
    EXPECT_EQ(row[21], QString());
    EXPECT_EQ(row[30 + 2], QStringLiteral("tak"));
    EXPECT_EQ(row[41], QStringLiteral("2007-01-05"));
    EXPECT_EQ(row.last(), QString());

    const QString header = item.ExportHeader(u'\t');
    EXPECT_TRUE(header.startsWith(QStringLiteral("s0\ts1\t")));
    EXPECT_TRUE(header.endsWith(QStringLiteral("d9\td10\t")));
    EXPECT_TRUE(header.contains(QStringLiteral("\ts10\ti0\t")));
    EXPECT_TRUE(header.contains(QStringLiteral("\ti7\tc0\t")));
    tVqxMegaItem mega;
    EXPECT_TRUE(mega.ExportHeader(u',').contains(QStringLiteral(",d10,Ms0,Ms1,")));
    EXPECT_TRUE(mega.ExportHeader(u',').endsWith(QStringLiteral(",Md250,")));
    // 52 separators of the generic columns and 251 for each of the five M kinds make 1307.
    EXPECT_EQ(mega.ExportRow(u',').count(u','), 52 + 5 * 251);

    NumberedSlots(item).SetStr(5, QStringLiteral("druga"));
    // Only texts in use appear, each ending with CR LF, so the empty ones between 0 and 5 leave no
    // blank lines.
    EXPECT_EQ(item.GetText(), QStringLiteral("A\r\ndruga\r\n"));
    QString text = QStringLiteral("a\r\nb\r\n");
    item.FlattenText(text, u';');
    EXPECT_EQ(text, QStringLiteral("a b "));
}

TEST(GenericItems, ItemFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pozycja.dat"));
    TvqxGenericItem item;
    FillGeneric(item);

    // A missing file reads false and is created from the item's data.
    TvqxGenericItem fresh;
    NumberedSlots(fresh).SetStr(0, QStringLiteral("domyślne"));
    // False here means that nothing was read, even though the file now exists. The next read of
    // the same path succeeds.
    EXPECT_FALSE(fresh.ReadFromFile(path));
    EXPECT_TRUE(QFile::exists(path));
    // Private to its owner, as every file the program makes.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask keeps the set-id and sticky bits in the comparison as well as the ordinary
    // permissions.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    TvqxGenericItem again;
    EXPECT_TRUE(again.ReadFromFile(path));
    EXPECT_EQ(NumberedSlots(again).GetStr(0), QStringLiteral("domyślne"));

    {
        // On the disk before it takes the name, and the name with its folder.
        const TDiskFlushNames flushed;
        EXPECT_TRUE(item.WriteToFile(path));
        const std::vector<std::string> names = flushed.Names();
        // The new content goes to a hidden neighbour file first. Flushing it before the rename
        // keeps the name from pointing at unfinished content after a crash, and flushing the
        // folder afterwards makes the rename itself last.
        ASSERT_EQ(names.size(), 2u);
        EXPECT_NE(names[0].find("/.pozycja.dat."), std::string::npos) << names[0];
        // The canonical path is needed because the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(names[1], QFileInfo(dir.path()).canonicalFilePath().toStdString());
    }
    EXPECT_TRUE(again.ReadFromFile(path));
    EXPECT_TRUE(again.IsSame(&item));
    EXPECT_FALSE(item.WriteToFile(QString()));
    EXPECT_FALSE(item.ReadFromFile(QString()));
    const QString nowhere = dir.filePath(QStringLiteral("brak/pozycja.dat"));
    // A missing folder is not created. WriteToFile reports this as false, while SaveToFile throws
    // with the path and the system's reason.
    EXPECT_FALSE(item.WriteToFile(nowhere));
    EXPECT_EQ(ErrorTextOf([&] { item.SaveToFile(nowhere); }),
              QStringLiteral(u"Nie mogę zapisać pliku ") + nowhere + QStringLiteral(": ") +
                  QString::fromLocal8Bit(std::strerror(ENOENT)));

    // A damaged file reads false and stays as it was.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A text length of 9 followed by one character: the first text is cut short. The size check
    // below shows that a damaged file, unlike a missing one, is not replaced with the item's data.
    f.write(Bytes({9, 0, 'x'}));
    f.close();
    EXPECT_FALSE(again.ReadFromFile(path));
    EXPECT_EQ(QFileInfo(path).size(), 3);
}

TEST(GenericItems, TextsPackedInOneBlockKeepTheirValuesAndChangeApart)
{
    // Texts of one set alone (two holders of one text among them), one held
    // elsewhere too, and one made from a literal.
    QString firm = QStringLiteral(u"Zakład „Żuraw”");
    // A literal's characters are static data, so detaching gives this text an allocated block of
    // its own.
    firm.detach();
    const QString shared = QStringLiteral(u"Kraków").toLower();
    std::array<QString, 5> texts{firm, QStringLiteral(u"ul. Długa 1").toUpper(), firm, shared,
                                 QStringLiteral("Pan")};
    // Lets go of the local hold, leaving the two entries of the set as the only holders. Otherwise
    // the text would count as held elsewhere, as the one in shared does.
    firm = QString();
    const std::array<QString, 5> expected{QStringLiteral(u"Zakład „Żuraw”"), QStringLiteral(u"UL. DŁUGA 1"),
                                          QStringLiteral(u"Zakład „Żuraw”"), QStringLiteral(u"kraków"),
                                          QStringLiteral("Pan")};
    PackTextsInOneBlock(texts.data(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i], expected[i]) << i;
        // Each ends where a text of its own would (utf16() reads up to NUL).
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(texts[i].utf16())), expected[i]) << i;
    }
    EXPECT_TRUE(texts[0].isSharedWith(texts[1])); // one block
    EXPECT_EQ(texts[0].constData(), texts[2].constData()); // an equal text once
    EXPECT_TRUE(texts[3].isSharedWith(shared)); // held elsewhere: left as it was
    EXPECT_FALSE(texts[3].isSharedWith(texts[0]));

    // A copy changed, and the last holder of the block grown, change only
    // themselves.
    QString copy = texts[1];
    // The text lies in a block with others, so growing it in place could run over its neighbour;
    // it has to move to storage of its own.
    copy.append(QStringLiteral(" m. 2"));
    EXPECT_EQ(copy, QStringLiteral(u"UL. DŁUGA 1 m. 2"));
    EXPECT_EQ(texts[1], expected[1]);
    EXPECT_EQ(texts[2], expected[2]);
    QString last = texts[1];
    // Now last is the only holder, and QString may change an unshared block in place instead of
    // copying it. Growing at both ends checks that the room it believes it has around the text is
    // right.
    texts = {};
    last.append(QStringLiteral(" m. 3"));
    last.prepend(QStringLiteral("> "));
    EXPECT_EQ(last, QStringLiteral(u"> UL. DŁUGA 1 m. 3"));
}

TEST(GenericItems, EqualTextSetsShareOneBlockUntilOneChanges)
{
    // On a thread of its own: the blocks kept lately are the thread's, and
    // what earlier tests of this one kept there (found again once, so kept
    // against one other set) would decide by the places of their texts
    // whether these sets meet a slot taken.
    std::thread([] {
        const QString name = QStringLiteral(u"Usługa remontowa"), unit = QStringLiteral("godz.");
        auto fill = [&](TvqxSparseTexts<11> &texts) {
            // Assign takes the whole set by index, and ShareRecent then looks for an equal set met
            // lately on this thread and uses its block.
            std::array<QString, 11> all;
            all[0] = name;
            all[3] = unit;
            texts.Assign(std::move(all));
            texts.ShareRecent();
        };
        TvqxSparseTexts<11> a, b;
        fill(a);
        fill(b);
        // Equal addresses prove the sharing, since equal values alone would also come from two
        // separate blocks.
        EXPECT_EQ(&a[0], &b[0]); // one block
        TvqxSparseTexts<11> copy = a;
        EXPECT_EQ(&copy[3], &a[3]);

        // Both b and copy still use the block of a at this point, so each change must first give
        // its set a block of its own.
        b.Set(4, QStringLiteral("KOD1"));
        copy.Set(0, QStringLiteral("Transport"));
        EXPECT_EQ(a[0], name);
        EXPECT_EQ(a[3], unit);
        EXPECT_TRUE(a[4].isEmpty());
        EXPECT_EQ(b[0], name);
        EXPECT_EQ(b[4], QStringLiteral("KOD1"));
        EXPECT_EQ(copy[0], QStringLiteral("Transport"));
        EXPECT_EQ(copy[3], unit);

        // Another set of the same texts at other places is not equal.
        TvqxSparseTexts<11> moved;
        std::array<QString, 11> all;
        all[1] = name;
        all[3] = unit;
        moved.Assign(std::move(all));
        moved.ShareRecent();
        EXPECT_TRUE(moved[0].isEmpty());
        EXPECT_EQ(moved[1], name);
        EXPECT_NE(&moved[3], &a[3]);
    }).join();
}

TEST(GenericItems, RecurringTextSetsShareOneBlockAmongSetsSeenOnce)
{
    // The lines of many documents sell the same goods between sets seen
    // once (a document's own number): each recurring set keeps to one block
    // once it is known, however many others pass in between.
    const std::array<QString, 3> names{QStringLiteral(u"Usługa remontowa (próba)"), QStringLiteral("Transport (próba)"),
                                       QStringLiteral(u"Płytka ceramiczna (próba)")};
    const QString unit = QStringLiteral("szt. (próba)");
    // These addresses stay usable because kept has its full size from the start and its sets are
    // not changed after sharing.
    std::array<const QString *, 3> first{};
    int differing = 0;
    // Holding the one-time sets as well keeps their blocks in use throughout, as in a program with
    // many open documents.
    std::vector<TvqxSparseTexts<11>> kept(30000), documents(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        std::array<QString, 11> once;
        once[0] = QStringLiteral("FV/%1/2026").arg(i);
        documents[i].Assign(std::move(once));
        documents[i].ShareRecent();

        std::array<QString, 11> line;
        line[0] = names[i % names.size()];
        line[3] = unit;
        kept[i].Assign(std::move(line));
        kept[i].ShareRecent();
        // Checked on every round: a set must never be given the block of a different one, however
        // many compete for a place.
        ASSERT_EQ(kept[i][0], names[i % names.size()]);
        ASSERT_EQ(kept[i][3], unit);
        if (i < 100) // known by now
            first[i % names.size()] = &kept[i][0];
        else
            differing += &kept[i][0] != first[i % names.size()] ? 1 : 0;
    }
    // Counted in the loop and checked once, so a failure gives the number of strays instead of
    // thousands of messages.
    EXPECT_EQ(differing, 0);
}
