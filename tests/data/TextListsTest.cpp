// Dictionary text lists: their files, order, repeats and the register.
#include "DataTestSupport.h"

#include "core/Cp1250.h"
#include "core/Settings.h"
#include "data/TextLists.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace TextListsTestFile {

namespace {

QString S(const char16_t *text) { return QString::fromUtf16(text); }

class TextListsTest : public ::testing::Test {
protected:
    QString InProgram(const QString &name) const { return m_home.Program() + name; }
    static QByteArray Read(const QString &path) { return TTempProgramFolder::ReadFile(path); }

    TTempProgramFolder m_home;
};

} // namespace

TEST_F(TextListsTest, AMissingFileGivesAnEmptyListAndAppearsAtTheFirstChange)
{
    TVqxStringList list(QStringLiteral("Towary-JM.dat"), false, true);
    EXPECT_EQ(list.FileName, InProgram(QStringLiteral("Towary-JM.dat")));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(list.FileName));
    EXPECT_FALSE(list.Modified);

    list.Add(S(u"szt."));
    list.Add(S(u"łokieć"));
    list.Add(S(u"Kg"));
    list.Add(S(u"litr"));
    // Polish order ignoring case; Windows-1250, CR LF, one entry a line.
    EXPECT_EQ(list.Strings(), (QStringList{S(u"Kg"), S(u"litr"), S(u"łokieć"), S(u"szt.")}));
    EXPECT_EQ(Read(list.FileName), EncodeCp1250(S(u"Kg\r\nlitr\r\nłokieć\r\nszt.\r\n")));
    EXPECT_TRUE(list.Modified);

    // A repeat (ignoring case) adds nothing but the file is written again.
    QFile::remove(list.FileName);
    EXPECT_EQ(list.Add(S(u"KG")), 0);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(Read(list.FileName), EncodeCp1250(S(u"Kg\r\nlitr\r\nłokieć\r\nszt.\r\n")));
    EXPECT_EQ(list.IndexOf(S(u"ŁOKIEĆ")), 2);
    EXPECT_FALSE(list.Contains(S(u"m")));

    list.Delete(0);
    list.Delete(99); // outside: nothing
    EXPECT_EQ(Read(list.FileName), EncodeCp1250(S(u"litr\r\nłokieć\r\nszt.\r\n")));
    list.Assign({S(u"m2"), S(u"M2"), S(u"a")});
    EXPECT_EQ(list.Strings(), (QStringList{S(u"a"), S(u"m2")}));
    list.Clear();
    EXPECT_EQ(Read(list.FileName), QByteArray());
}

// Many texts added at once to a sorted list: the entries are those one
// Add after another gives (each text once ignoring case, the entry already
// there or the first text kept), in the Polish order; ordered first on a
// thread of their own, the same.
TEST_F(TextListsTest, TextsAddedAtOnceGiveTheEntriesAddedOneByOneGive)
{
    const QStringList existing{S(u"żyto"), S(u"Bób"), S(u"łubin")};
    const QStringList texts{S(u"BÓB"),  S(u"Ćwikła"), S(u"ćwikła"), S(u"ŁUBIN"), S(u"Żyto"),
                            S(u"aronia"), S(u"Zboże"), S(u"cebula"), S(u"Aronia"), S(u"źdźbło")};
    TVqxStringList oneByOne(QStringLiteral("jeden.dat"), false, true);
    for (const QString &text : existing + texts)
        oneByOne.Add(text);
    TVqxStringList atOnce(QStringLiteral("naraz.dat"), false, true);
    atOnce.AddStrings(existing);
    atOnce.AddStrings(texts);
    EXPECT_EQ(atOnce.Strings(), oneByOne.Strings());
    EXPECT_EQ(atOnce.Strings(), (QStringList{S(u"aronia"), S(u"Bób"), S(u"cebula"), S(u"Ćwikła"), S(u"łubin"),
                                             S(u"Zboże"), S(u"źdźbło"), S(u"żyto")}));
    TVqxStringList ordered(QStringLiteral("uporzadkowane.dat"), false, true);
    ordered.AddStrings(existing);
    ordered.AddOrderedStrings(TVqxStringList::InEntriesOrder(texts), TVqxStringList::TWrite::Unflushed);
    EXPECT_EQ(ordered.Strings(), oneByOne.Strings());
    EXPECT_EQ(Read(ordered.FileName), Read(oneByOne.FileName)) << "the file written all the same";
    // An unsorted list keeps the order of adding, repeats included.
    TVqxStringList unsorted(QStringLiteral("kolejno.dat"), false, false);
    unsorted.AddStrings({S(u"b"), S(u"a"), S(u"B")});
    EXPECT_EQ(unsorted.Strings(), (QStringList{S(u"b"), S(u"a"), S(u"B")}));
}

TEST_F(TextListsTest, ReadingTakesEitherLineEndAndSortsOutRepeats)
{
    const QString path = m_home.WriteFile(QStringLiteral("program/Grupy.dat"),
                                          EncodeCp1250(S(u"zieleń\nAlfa\r\nŻółw\r\nalfa\r\nBeta")));
    TVqxStringList sorted(QStringLiteral("Grupy.dat"), false, true);
    EXPECT_EQ(sorted.Strings(), (QStringList{S(u"Alfa"), S(u"Beta"), S(u"zieleń"), S(u"Żółw")}));
    EXPECT_FALSE(sorted.Modified); // reading is no change: the file stays as it was
    EXPECT_EQ(Read(path), EncodeCp1250(S(u"zieleń\nAlfa\r\nŻółw\r\nalfa\r\nBeta")));

    // Unsorted: the file's order, repeats kept, new entries at the end.
    TVqxStringList plain(path, false, false);
    EXPECT_EQ(plain.Strings(), (QStringList{S(u"zieleń"), S(u"Alfa"), S(u"Żółw"), S(u"alfa"), S(u"Beta")}));
    EXPECT_EQ(plain.Add(S(u"Alfa")), 5);
    EXPECT_EQ(plain.Count(), 6);

    // An empty file is an empty list.
    m_home.WriteFile(QStringLiteral("program/Puste.dat"), QByteArray());
    EXPECT_EQ(TVqxStringList(QStringLiteral("Puste.dat"), false, true).Count(), 0);
}

TEST_F(TextListsTest, BareNamesGoToTheIdentitiesRootWhenItExists)
{
    const QString root = m_home.Root() + QStringLiteral("dane/");
    IdentitiesRootFolder = root; // not there yet: the program folder
    EXPECT_EQ(TVqxStringList(QStringLiteral("a.dat"), false, true).FileName, InProgram(QStringLiteral("a.dat")));
    QDir().mkpath(root);
    EXPECT_EQ(TVqxStringList(QStringLiteral("a.dat"), false, true).FileName, root + QStringLiteral("a.dat"));
    const QString elsewhere = m_home.Root() + QStringLiteral("inne/b.dat");
    EXPECT_EQ(TVqxStringList(elsewhere, false, true).FileName, elsewhere);
}

TEST_F(TextListsTest, TheRegisterHoldsEachNameOnce)
{
    const qsizetype before = StringListRegister().size();
    {
        TVqxStringList first(QStringLiteral("Zeta.dat"), true, true);
        TVqxStringList second(m_home.Root() + QStringLiteral("Zeta.dat"), true, true); // the same bare name
        TVqxStringList third(QStringLiteral("alfa.dat"), true, true);
        TVqxStringList unregistered(QStringLiteral("Beta.dat"), false, true);
        EXPECT_TRUE(first.Registered);
        EXPECT_FALSE(second.Registered);
        ASSERT_EQ(StringListRegister().size(), before + 2);
        EXPECT_EQ(FindRegisteredStringList(S(u"ZETA.DAT")), &first);
        EXPECT_EQ(FindRegisteredStringList(S(u"Beta.dat")), nullptr);

        third.Add(S(u"wpis"));
        EXPECT_EQ(TextListEntriesOf(QStringLiteral("Alfa.dat")), QStringList{S(u"wpis")});
        EXPECT_EQ(TextListEntriesOf(QStringLiteral("Nie ma.dat")), QStringList());
    }
    // Lists leave the register when they go.
    EXPECT_EQ(StringListRegister().size(), before);
    EXPECT_EQ(FindRegisteredStringList(S(u"Zeta.dat")), nullptr);
}

} // namespace TextListsTestFile
