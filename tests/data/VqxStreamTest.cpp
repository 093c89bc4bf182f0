#include "DataTestSupport.h"

#include "core/Cp1250.h"
#include "core/Crc32c.h"
#include "core/Exceptions.h"
#include "data/ClassRegistry.h"
#include "data/GenericItems.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

QByteArray StringRecord(QStringView text)
{
    tVqxStream s;
    s.WriteString(text);
    return s.TakeBytes();
}

// A class of the tests, stored under the highest identifier of the system.
class TTestMiasto : public tVqxObject {
public:
    VQX_DECLARE_CLASS()
    QString Name;
    void LoadFromStream(tVqxStream &s) override { Name = s.ReadString(); }
    void SaveToStream(tVqxStream &s) const override { s.WriteString(Name); }
};
VQX_DEFINE_CLASS(TTestMiasto, tVqxObject)

// An object that owns a list of objects, as a document owns its lines.
class TTestHolder : public tVqxObject {
public:
    VQX_DECLARE_CLASS()
    std::unique_ptr<TVqxPersistent> Lines;
    tVqxList *ListSeenOnLoad = nullptr;
    void LoadFromStream(tVqxStream &s) override
    {
        ListSeenOnLoad = OwnerList;
        Lines = s.ReadObject(nullptr);
    }
    void SaveToStream(tVqxStream &s) const override { s.WriteObject(Lines.get(), OwnerList); }
};
VQX_DEFINE_CLASS(TTestHolder, tVqxObject)

class TNotRegistered : public tVqxObject {
public:
    VQX_DECLARE_CLASS()
};
VQX_DEFINE_CLASS(TNotRegistered, tVqxObject)

struct Registration {
    Registration()
    {
        RegisterStreamClass(TTestMiasto::Class, 44052);
        RegisterStreamClass(TTestHolder::Class, 60001);
    }
};

} // namespace

TEST(VqxStream, StringRecordForms)
{
    EXPECT_EQ(StringRecord(u""), Bytes({0, 0}));
    EXPECT_EQ(StringRecord(QString()), Bytes({0, 0}));
    EXPECT_EQ(StringRecord(u"Łódź"), Bytes({4, 0, 0xA3, 0xF3, 0x64, 0x9F}));
    // Up to the first NUL only.
    EXPECT_EQ(StringRecord(QStringView(u"ab\0cd", 5)), Bytes({2, 0, 'a', 'b'}));
    EXPECT_EQ(StringRecord(QStringView(u"\0cd", 3)), Bytes({0, 0}));

    const QByteArray shortest = StringRecord(QString(30000, u'x'));
    ASSERT_EQ(shortest.size(), 2 + 30000);
    EXPECT_EQ(shortest.left(2), Bytes({0x30, 0x75}));
    const QByteArray longest = StringRecord(QString(30001, u'x'));
    ASSERT_EQ(longest.size(), 2 + 4 + 30001);
    EXPECT_EQ(longest.left(6), Bytes({0xFF, 0xFF, 0x31, 0x75, 0, 0}));

    for (const QByteArray &record : {shortest, longest}) {
        tVqxStream r(record);
        EXPECT_EQ(r.ReadString().size(), record.size() > 30002 ? 30001 : 30000);
        EXPECT_EQ(r.Remaining(), 0);
    }
}

TEST(VqxStream, ReadsEveryWindows1250Byte)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    QByteArray record = Bytes({255, 0}) + all;
    tVqxStream r(record);
    const QString text = r.ReadString();
    EXPECT_EQ(text, DecodeCp1250(all));
    EXPECT_EQ(StringRecord(text), record);
}

TEST(VqxStream, ReaderAcceptsOtherWritersForms)
{
    // A short form of 32767 bytes.
    QByteArray big = Bytes({0xFF, 0x7F}) + QByteArray(32767, 'y');
    tVqxStream r1(big);
    EXPECT_EQ(r1.ReadString(), QString(32767, u'y'));

    // Other negative length words read as empty and consume only their two bytes.
    tVqxStream r2(Bytes({0xFE, 0xFF, 1, 0, 'z'}));
    EXPECT_EQ(r2.ReadString(), QString());
    EXPECT_EQ(r2.Position(), 2);
    EXPECT_EQ(r2.ReadString(), QStringLiteral("z"));
    tVqxStream r3(Bytes({0x00, 0x80}));
    EXPECT_TRUE(r3.ReadPChar().isNull());
    EXPECT_EQ(r3.Remaining(), 0);

    // A long form of a short text, and a long form of nothing.
    tVqxStream r4(Bytes({0xFF, 0xFF, 2, 0, 0, 0, 'o', 'k', 0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(r4.ReadString(), QStringLiteral("ok"));
    EXPECT_EQ(r4.ReadString(), QString());
    EXPECT_EQ(r4.Remaining(), 0);

    // A NUL inside the bytes ends the text, and the whole record is consumed.
    tVqxStream r5(Bytes({5, 0, 'a', 0, 'b', 'c', 'd', 1, 0, 'e'}));
    EXPECT_EQ(r5.ReadString(), QStringLiteral("a"));
    EXPECT_EQ(r5.ReadString(), QStringLiteral("e"));
    tVqxStream r6(Bytes({2, 0, 0, 'x'}));
    EXPECT_TRUE(r6.ReadPChar().isNull());
}

TEST(VqxStream, DamagedStringRecordsRaiseReadError)
{
    const QByteArray damaged[] = {
        Bytes({5}),                                  // length word cut
        Bytes({5, 0, 'a', 'b'}),                     // bytes cut
        Bytes({0xFF, 0xFF, 1, 0}),                   // long length cut
        Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), // 2 GB announced, nothing there
        Bytes({0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}), // negative long length
    };
    for (const QByteArray &bytes : damaged) {
        tVqxStream r(bytes);
        EXPECT_THROW(r.ReadString(), EReadError) << bytes.toHex().toStdString();
        tVqxStream r2(bytes);
        EXPECT_THROW(r2.ReadPChar(), EReadError) << bytes.toHex().toStdString();
    }
}

TEST(VqxStream, RecurringTextsKeepOneCopyAmongTextsSeenOnce)
{
    // Units and goods names recur from line to line among numbers and
    // descriptions seen once: each recurring text is read into one copy
    // (once it is known), however many others pass in between.
    const std::array<QByteArray, 3> recurring{QByteArray("szt. (test)"), QByteArray("Farba emulsyjna 10 l (test)"),
                                              QByteArray("kpl. (test)")};
    std::array<const QChar *, 3> first{};
    int differing = 0;
    for (int i = 0; i < 30000; ++i) {
        const QByteArray once = "FV/" + QByteArray::number(i) + "/2026 (test)";
        EXPECT_EQ(tVqxStream::DecodeRepeatedText(once), QString::fromLatin1(once));
        const size_t r = size_t(i) % recurring.size();
        const QString text = tVqxStream::DecodeRepeatedText(recurring[r]);
        ASSERT_EQ(text, QString::fromLatin1(recurring[r]));
        if (i < 100) // known by now
            first[r] = text.constData();
        else
            differing += text.constData() != first[r] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

TEST(VqxStream, PCharRecords)
{
    tVqxStream w;
    w.WritePChar(nullptr);
    w.WritePChar("");
    w.WritePChar("abc");
    EXPECT_EQ(w.Bytes(), Bytes({0, 0, 0, 0, 3, 0, 'a', 'b', 'c'}));
    tVqxStream r(w.Bytes());
    EXPECT_TRUE(r.ReadPChar().isNull());
    EXPECT_TRUE(r.ReadPChar().isNull());
    EXPECT_EQ(r.ReadPChar(), QByteArray("abc"));
}

TEST(VqxStream, ScrambledRecordsRoundTrip)
{
    tVqxStream w;
    w.WriteScrambled(QString());
    w.WriteScrambled(QStringLiteral(u"Hasło żółw"));
    const QByteArray bytes = w.Bytes();
    EXPECT_EQ(bytes.left(2), Bytes({0, 0}));
    EXPECT_FALSE(bytes.contains("Has")); // the text is not stored as it is
    tVqxStream r(bytes);
    EXPECT_EQ(r.ReadScrambled(), QString());
    EXPECT_EQ(r.ReadScrambled(), QStringLiteral(u"Hasło żółw"));
}

// The sum a file stream keeps of what it read is that of the whole file,
// however the cursor moved through it (the window holds 256 KiB: the file
// spans several windows), and only what the window never held is read again.
TEST(VqxStream, ContentSumIsTheWholeFilesHoweverItWasRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bytes(700 * 1024 + 13, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 3);
    const QString path = dir.filePath(QStringLiteral("plik.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const quint32 whole = Crc32c(bytes.constData(), bytes.size());

    const auto readOn = [](tVqxStream &s, qint64 count) {
        QByteArray piece(count, Qt::Uninitialized);
        for (qint64 done = 0; done < count; done += 1000)
            s.ReadBuffer(piece.data(), qMin<qint64>(1000, count - done));
    };
    const struct {
        const char *What;
        bool Keep;
        std::function<void(tVqxStream &)> Read;
    } ways[] = {
        {"nothing read", true, [](tVqxStream &) {}},
        {"read through", true, [&](tVqxStream &s) { readOn(s, s.Remaining()); }},
        {"read in part", true, [&](tVqxStream &s) { readOn(s, 300 * 1024); }},
        {"a jump past bytes never read", true,
         [&](tVqxStream &s) {
             readOn(s, 5000);
             s.SetPosition(600 * 1024);
             readOn(s, s.Remaining());
         }},
        {"back to the start and through again", true,
         [&](tVqxStream &s) {
             readOn(s, 400 * 1024);
             s.SetPosition(10);
             readOn(s, s.Remaining());
         }},
        {"not kept while reading", false, [&](tVqxStream &s) { readOn(s, 500 * 1024); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.What);
        tVqxStream s;
        ASSERT_EQ(s.OpenFile(path), TReadResult::Read);
        if (way.Keep)
            s.KeepContentSum();
        way.Read(s);
        quint32 sum = 0;
        ASSERT_TRUE(s.ContentSum(sum));
        EXPECT_EQ(sum, whole);
        ASSERT_TRUE(s.ContentSum(sum));
        EXPECT_EQ(sum, whole) << "asked again";
    }
    // A stream over bytes in memory has no file to sum.
    tVqxStream memory(bytes);
    quint32 sum = 0;
    EXPECT_FALSE(memory.ContentSum(sum));
}

TEST(VqxStream, BlocksReadWhatIsThere)
{
    // Eight bytes of a block of three integers: two whole values and nothing of the third.
    qint32 ints[3] = {-1, -1, 77};
    tVqxStream r(Bytes({1, 0, 0, 0, 2, 0, 0, 0, 9, 9}));
    r.ReadBlock(ints, 3);
    EXPECT_EQ(ints[0], 1);
    EXPECT_EQ(ints[1], 2);
    EXPECT_EQ(ints[2], 0x00000909 | (77 & ~0xFFFF)); // leading bytes replaced
    EXPECT_EQ(r.Remaining(), 0);

    double dates[2] = {1.5, 2.5};
    tVqxStream r2{QByteArray()};
    r2.ReadBlock(dates, 2);
    EXPECT_EQ(dates[0], 1.5);

    tVqxStream w;
    const double d[] = {39087.5, -1.25};
    w.WriteBlock(d, 2);
    tVqxStream r3(w.Bytes());
    double back[2] = {};
    r3.ReadBlock(back, 2);
    EXPECT_EQ(back[0], 39087.5);
    EXPECT_EQ(back[1], -1.25);
    EXPECT_EQ(w.Bytes().left(8), Bytes({0, 0, 0, 0, 0xF0, 0x15, 0xE3, 0x40}));
}

TEST(VqxStream, ObjectRecords)
{
    static Registration registration;
    // No object.
    EXPECT_EQ(RecordBytes(nullptr), Bytes({0, 0}));
    tVqxStream r0(Bytes({0, 0}));
    EXPECT_EQ(r0.ReadObject(nullptr), nullptr);

    // Identifiers above 32767 keep their 16-bit pattern.
    TTestMiasto m;
    m.Name = QStringLiteral("Kraków");
    const QByteArray record = RecordBytes(&m);
    EXPECT_EQ(record.left(2), Bytes({0x14, 0xAC}));
    tVqxStream r(record);
    tVqxList owner;
    std::unique_ptr<TVqxPersistent> back = r.ReadObject(&owner);
    auto *city = dynamic_cast<TTestMiasto *>(back.get());
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->Name, QStringLiteral("Kraków"));
    EXPECT_EQ(city->OwnerList, &owner);
}

TEST(VqxStream, NestedListsAreWrittenAs50AndRead50Or100)
{
    static Registration registration;
    TTestHolder holder;
    auto lines = std::make_unique<tVqxList>();
    lines->ListValue = 7;
    auto *line = new TTestMiasto;
    line->Name = QStringLiteral("a");
    lines->AddRaw(line);
    holder.Lines = std::move(lines);

    const QByteArray record = RecordBytes(&holder);
    EXPECT_EQ(record, Bytes({0x61, 0xEA, 50, 0, 1, 0, 7, 0, 0, 0, 0x14, 0xAC, 1, 0, 'a'}));

    for (int id : {50, 100}) {
        QByteArray bytes = record;
        bytes[2] = char(id);
        tVqxStream r(bytes);
        tVqxList owner;
        std::unique_ptr<TVqxPersistent> back = r.ReadObject(&owner);
        auto *h = dynamic_cast<TTestHolder *>(back.get());
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->ListSeenOnLoad, &owner); // the owner is set before the object reads
        tVqxList *l = h->Lines ? h->Lines->AsList() : nullptr;
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->ClassType().Name, std::string("tVqxList"));
        EXPECT_EQ(l->Owner, nullptr);
        EXPECT_EQ(l->ListValue, 7);
        ASSERT_EQ(l->RawCount(), 1);
        EXPECT_EQ(l->RawItem(0)->AsObject()->OwnerList, l);
    }
}

TEST(VqxStream, UnknownAndUnregisteredClassesRaise)
{
    tVqxList owner;
    owner.FileName = QStringLiteral("/dane/Faktury.dat");
    tVqxStream r(Bytes({0x39, 0x30})); // 12345
    try {
        r.ReadObject(&owner);
        FAIL() << "no exception";
    } catch (const EvqxException &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("12345")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("/dane/Faktury.dat")));
    }
    tVqxStream r2(Bytes({0x39}));
    EXPECT_THROW(r2.ReadObject(nullptr), EReadError);

    RecordingHooks hooks;
    TNotRegistered object;
    tVqxStream w;
    try {
        w.WriteObject(&object, &owner);
        FAIL() << "no exception";
    } catch (const EvqxException &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TNotRegistered")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("/dane/Faktury.dat")));
        ASSERT_EQ(hooks.Messages.size(), 1);
        EXPECT_EQ(hooks.Messages[0], e.Message());
    }
    // A list class without an identifier cannot be written either.
    TVqxList32 wide;
    EXPECT_THROW(w.WriteObject(&wide, nullptr), EvqxException);
}

TEST(VqxStream, DeeplyNestedRecordsRaiseReadError)
{
    // A list that holds a list that holds a list ... as only a damaged file has.
    QByteArray bytes;
    for (int i = 0; i < 200; ++i)
        bytes += Bytes({50, 0, 1, 0, 0, 0, 0, 0});
    tVqxStream r(bytes);
    EXPECT_THROW(r.ReadObject(nullptr), EReadError);
}

TEST(ClassRegistry, Registration)
{
    static Registration registration;
    // The data layer's own classes are there from the start.
    ASSERT_NE(FindStreamClassById(50), nullptr);
    EXPECT_EQ(FindStreamClassById(100)->Class, &tVqxList::Class);
    EXPECT_EQ(FindStreamClass(tVqxList::Class)->Id, 50);
    EXPECT_EQ(FindStreamClassById(711)->Class, &TvqxGenericItem::Class);
    EXPECT_EQ(FindStreamClassByName(QStringLiteral("tVqxGenericLIst"))->Id, 712);
    EXPECT_EQ(FindStreamClassByName(QStringLiteral("tvqxgenericlist")), nullptr);
    EXPECT_EQ(FindStreamClassById(65000), nullptr);

    // Repeating a registration changes nothing; an identifier taken by another class raises.
    EXPECT_NO_THROW(RegisterListClasses());
    EXPECT_NO_THROW(RegisterGenericClasses());
    EXPECT_NO_THROW(RegisterStreamClass(TTestMiasto::Class, 44052));
    try {
        RegisterStreamClass(TNotRegistered::Class, 44052);
        FAIL() << "no exception";
    } catch (const EvqxException &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TNotRegistered")));
    }
    EXPECT_EQ(FindStreamClass(TNotRegistered::Class), nullptr);
}
