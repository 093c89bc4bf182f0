// Deferred reading of data files: a party item that reading would make from
// its bytes alone waits as those bytes until the list first hands it out.
// Whatever waits or not, the list must end up exactly as reading everything
// at once makes it: the same objects, the same current entry, the same marks.
#include "DataTestSupport.h"

#include "core/Dates.h"
#include "core/Exceptions.h"
#include "data/GenericSlotAccess.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "support/TempFolder.h"

#include <functional>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace DeferredReadingTestFile {

namespace {

QString S(const char16_t *text) { return QString::fromUtf16(text); }

tVqxItem *NewParty(const QString &name, quint8 isDefault = 0)
{
    auto *item = new tVqxItem;
    item->Dane.ID = name.left(3).toUpper();
    item->Dane.Nazwa = name;
    item->Dane.Firma = name;
    item->Dane.Adres = S(u"Polna 1");
    item->Dane.Kod = S(u"00-950");
    item->Dane.Miasto = S(u"Łódź");
    item->Domyslny = isDefault;
    return item;
}

QByteArray SavedBytes(const TVqxPersistent *object)
{
    tVqxStream s;
    s.WriteObject(object, nullptr);
    return s.TakeBytes();
}

// What a list holds, as comparable values.
struct TListState {
    QList<QByteArray> Items; // each entry's object record
    qsizetype Current = -1;
    quint8 Touched = 0;
    quint8 DataChanged = 0;
    bool operator==(const TListState &) const = default;
};

TListState StateOf(tVqxList &list)
{
    TListState state;
    tVqxObject *current = list.GetCurrent();
    for (qsizetype i = 0; i < list.RawCount(); ++i) {
        state.Items << SavedBytes(list.RawItem(i));
        if (list.RawItem(i) == current)
            state.Current = i;
    }
    state.Touched = list.Touched;
    state.DataChanged = list.DataChanged;
    return state;
}

QList<bool> WaitingEntries(const tVqxList &list)
{
    QList<bool> waiting;
    for (qsizetype i = 0; i < list.RawCount(); ++i) {
        const TVqxClass *cls = nullptr;
        quint8 firstByte = 0;
        waiting << list.WaitingEntry(i, cls, firstByte);
    }
    return waiting;
}

class DeferredReadingTest : public ::testing::Test {
protected:
    DeferredReadingTest()
    {
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterPartyItemClass();
    }
    ~DeferredReadingTest() override { FreeRetiredObjects(); }

    // The data-file image of a list holding the objects (the list takes them).
    template <class L = tVqxList> static QByteArray ImageOf(std::initializer_list<TVqxPersistent *> objects)
    {
        L list;
        for (TVqxPersistent *object : objects)
            list.AddRaw(object);
        tVqxStream s;
        list.SaveDataImage(s);
        return s.TakeBytes();
    }
    QString WriteFile(const QByteArray &bytes) const
    {
        m_home.WriteFile(QStringLiteral("lista.dat"), bytes);
        return m_home.Root() + QStringLiteral("lista.dat");
    }
    // The same image read at once (an image in memory is never deferred).
    template <class L = tVqxList> static TListState ReadAtOnce(const QByteArray &bytes)
    {
        L list;
        tVqxStream s(bytes);
        list.LoadDataImage(s);
        return StateOf(list);
    }

    TTempProgramFolder m_home;
};

} // namespace

TEST_F(DeferredReadingTest, ListsEndUpAsReadingAtOnceMakesThem)
{
    struct TCase {
        const char *Name;
        std::function<TVqxPersistent *()> Make;
        bool Waits; // in the middle of a list
    };
    const TCase cases[] = {
        {"plain party", [] { return NewParty(S(u"Alfa")); }, true},
        {"default party", [] { return NewParty(S(u"Beta"), 1); }, true},
        {"party with generic texts, amounts and reserved bytes",
         [] {
             tVqxItem *i = NewParty(S(u"Gamma"));
             NumberedSlots(*i).SetStr(9, S(u"hurt"));
             NumberedSlots(*i).SetCurr(2, Money::FromValue(12.5));
             NumberedSlots(*i).SetDate(1, EncodeDate(2007, 1, 2));
             i->StalyTerminPlatnosci = 14;
             i->Rezerwa[7] = 3;
             return i;
         },
         true},
        {"party with a '|' and the shipping address",
         [] {
             tVqxItem *i = NewParty(S(u"Delta"));
             i->Dane.Nazwa = S(u"A|B");
             i->Dane.AdresWysylki = S(u"Długa 2");
             return i;
         },
         true},
        {"party with a tax record", [] {
             tVqxItem *i = NewParty(S(u"Epsilon"));
             i->Skarbowe->NIP = S(u"5260001246");
             return i;
         },
         false},
        {"older party: generic string 1 moves", [] {
             tVqxItem *i = NewParty(S(u"Zeta"));
             NumberedSlots(*i).SetStr(1, S(u"Jan i Anna"));
             return i;
         },
         false},
        {"older party: generic string 3 moves", [] {
             tVqxItem *i = NewParty(S(u"Eta"));
             NumberedSlots(*i).SetStr(3, S(u"Kraków"));
             return i;
         },
         false},
        {"older party: generic date 0 moves", [] {
             tVqxItem *i = NewParty(S(u"Theta"));
             NumberedSlots(*i).SetDate(0, EncodeDate(1950, 3, 1));
             return i;
         },
         false},
        {"generic item", [] {
             auto *i = new TvqxGenericItem;
             NumberedSlots(*i).SetStr(0, S(u"nie kontrahent"));
             return i;
         },
         false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray image = ImageOf({NewParty(S(u"Przed")), c.Make(), NewParty(S(u"Po"))});
        tVqxList list;
        ASSERT_TRUE(list.LoadFromFile(WriteFile(image), false));
        // The 16-bit form's last object is current, so it is made at once.
        EXPECT_EQ(WaitingEntries(list), (QList<bool>{true, c.Waits, false}));
        EXPECT_EQ(StateOf(list), ReadAtOnce(image));
        EXPECT_EQ(WaitingEntries(list), (QList<bool>{false, false, false}));
    }

    // The 32-bit form leaves the current entry alone: even the last waits.
    const QByteArray wide = ImageOf<TVqxList32>({NewParty(S(u"A")), NewParty(S(u"B"))});
    TVqxList32 list;
    ASSERT_TRUE(list.LoadFromFile(WriteFile(wide), false));
    EXPECT_EQ(WaitingEntries(list), (QList<bool>{true, true}));
    EXPECT_EQ(StateOf(list), ReadAtOnce<TVqxList32>(wide));
}

TEST_F(DeferredReadingTest, AFileCutShortFailsAsReadingAtOnce)
{
    const QByteArray image = ImageOf<TVqxList32>({NewParty(S(u"Alfa")), NewParty(S(u"Beta"))});
    for (qsizetype cut : {qsizetype(20), image.size() / 2, image.size() - 300, image.size() - 1}) {
        SCOPED_TRACE(cut);
        const QByteArray shorter = image.left(cut);
        QString atOnce, deferred;
        try {
            TVqxList32 list;
            tVqxStream s(shorter);
            list.LoadDataImage(s);
        } catch (const Exception &e) {
            atOnce = e.Message();
        }
        TVqxList32 list;
        try {
            list.LoadFromFile(WriteFile(shorter), false);
        } catch (const Exception &e) {
            deferred = e.Message();
        }
        EXPECT_FALSE(atOnce.isEmpty());
        EXPECT_TRUE(deferred.startsWith(atOnce)) << deferred.toStdString();
        EXPECT_TRUE(list.Unloaded);
    }
}

TEST_F(DeferredReadingTest, WaitingEntriesAreMadeWhereverTheListHandsThemOut)
{
    // Long notes spread the records over more than one window of the file.
    const QString note(3000, QLatin1Char('x'));
    tVqxList source;
    for (int i = 0; i < 800; ++i) {
        tVqxItem *item = NewParty(QStringLiteral("Firma %1").arg(i, 4, 10, QLatin1Char('0')));
        item->Dane.DodatkoweDane = note;
        source.AddRaw(item);
    }
    tVqxStream s;
    source.SaveDataImage(s);
    const QString path = WriteFile(s.TakeBytes());
    auto nameAt = [](tVqxList &list, qsizetype i) { return static_cast<tVqxItem *>(list.RawItem(i))->Dane.Nazwa; };

    tVqxList list;
    ASSERT_TRUE(list.LoadFromFile(path, false));
    ASSERT_EQ(list.RawCount(), 800);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    // Out of order, then moved, taken out and sorted: each entry is its own party.
    EXPECT_EQ(nameAt(list, 700), QStringLiteral("Firma 0700"));
    list.Move(10, 0);
    std::unique_ptr<TVqxPersistent> taken = list.Delete(1);
    EXPECT_EQ(static_cast<tVqxItem *>(taken.get())->Dane.Nazwa, QStringLiteral("Firma 0000"));
    EXPECT_EQ(nameAt(list, 0), QStringLiteral("Firma 0010"));
    auto copy = tVqxList::CreateWorkList();
    copy->AddAll(&list);
    EXPECT_EQ(static_cast<tVqxItem *>(copy->RawItem(798))->Dane.DodatkoweDane, note);
    list.Sort([](tVqxObject *a, tVqxObject *b) {
        return -static_cast<tVqxItem *>(a)->Dane.Nazwa.compare(static_cast<tVqxItem *>(b)->Dane.Nazwa);
    });
    EXPECT_EQ(nameAt(list, 0), QStringLiteral("Firma 0799"));
    EXPECT_EQ(nameAt(list, 798), QStringLiteral("Firma 0001"));
    for (qsizetype i = 0; i < list.RawCount(); ++i)
        EXPECT_EQ(static_cast<tVqxObject *>(list.RawItem(i))->OwnerList, &list);

    // Written again, the file holds what reading at once and writing gives.
    tVqxList again;
    ASSERT_TRUE(again.LoadFromFile(path, false));
    tVqxStream deferredImage;
    again.SaveDataImage(deferredImage);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    tVqxStream file(f.readAll());
    tVqxList atOnce;
    atOnce.LoadDataImage(file);
    tVqxStream atOnceImage;
    atOnce.SaveDataImage(atOnceImage);
    EXPECT_EQ(deferredImage.TakeBytes(), atOnceImage.TakeBytes());
}

TEST_F(DeferredReadingTest, WaitingEntriesAreMadeFromTheFileAsItWasRead)
{
    // Waiting records are read again from the file when made: a save that
    // replaces the file meanwhile changes nothing of them, and a file written
    // over in place fails rather than giving other parties.
    const QByteArray image =
        ImageOf<TVqxList32>({NewParty(S(u"Alfa"), 1), NewParty(S(u"Beta"), 1), NewParty(S(u"Gamma"), 1)});
    const QString path = WriteFile(image);
    TVqxList32 list;
    ASSERT_TRUE(list.LoadFromFile(path, false));
    ASSERT_EQ(WaitingEntries(list), (QList<bool>{true, true, true}));
    const QByteArray other = ImageOf<TVqxList32>({NewParty(S(u"Omega"), 1), NewParty(S(u"Psi"), 1)});
    m_home.WriteFile(QStringLiteral("nowa.dat"), other);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(m_home.Root() + QStringLiteral("nowa.dat"), path));
    EXPECT_EQ(StateOf(list), ReadAtOnce<TVqxList32>(image));

    TVqxList32 overwritten;
    ASSERT_TRUE(overwritten.LoadFromFile(path, false));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(QByteArray(other.size(), '\0')), other.size());
    }
    EXPECT_THROW(overwritten.RawItem(0), EReadError);
}

TEST_F(DeferredReadingTest, DamagedImagesReadFromAFileAsReadingAtOnce)
{
    // Every byte of a small image turned over in turn: read from a file
    // (where parties may wait) it writes back what reading at once writes
    // back, or both fail.
    tVqxItem *taxed = NewParty(S(u"Beta"), 1);
    taxed->Skarbowe->NIP = S(u"5260001246");
    tVqxItem *older = NewParty(S(u"Gamma"));
    NumberedSlots(*older).SetStr(3, S(u"Kraków"));
    const QByteArray image = ImageOf({NewParty(S(u"Alfa")), taxed, older, NewParty(S(u"Delta"))});
    auto writtenBack = [](tVqxList &list, const std::function<void()> &read) {
        try {
            read();
            tVqxStream out;
            list.SaveDataImage(out);
            return out.TakeBytes();
        } catch (const EReadError &) {
        } catch (const EvqxException &) {
        }
        return QByteArray("failed");
    };
    // One file, its byte turned over in place (rewriting whole files is slow).
    const QString path = WriteFile(image);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    auto putByte = [&](qsizetype at, char byte) {
        ASSERT_TRUE(file.seek(at));
        ASSERT_EQ(file.write(&byte, 1), 1);
    };
    for (qsizetype at = 0; at < image.size(); ++at) {
        QByteArray damaged = image;
        damaged[at] = char(~damaged[at]);
        tVqxList atOnce;
        tVqxStream in(damaged);
        // Reading a file also refuses one whose body ends before the file
        // does, or whose last object runs out of file.
        const QByteArray expected = writtenBack(atOnce, [&] {
            atOnce.LoadDataImage(in);
            if (in.Remaining() > 0 || in.EndedInsideBlock())
                throw EReadError(QStringLiteral(u"nieodczytana reszta"));
        });
        if (!atOnce.Password.isEmpty())
            continue; // reading the file would ask for it
        putByte(at, damaged[at]);
        tVqxList fromFile;
        const QByteArray got = writtenBack(fromFile, [&] { fromFile.LoadFromFile(path, false); });
        putByte(at, image[at]);
        ASSERT_EQ(got, expected) << "byte " << at;
        FreeRetiredObjects();
    }
}

} // namespace DeferredReadingTestFile
