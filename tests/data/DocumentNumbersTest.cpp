#include "DataTestSupport.h"

#include "core/Options.h"
#include "data/DocumentNumbers.h"
#include "data/GenericItems.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"

namespace {

// A document whose number is its string 0; one marked broken cannot give
// its summary.
class TNumberedDoc : public TvqxGenericItem {
public:
    explicit TNumberedDoc(const QString &number, bool broken = false) : m_broken(broken) { SetNumber(number); }
    QString Number() const { return GetStr(0); }
    void SetNumber(const QString &number) { SetStr(0, number); }
    void GetStdDane(TvqxStdDane &dane) const override
    {
        if (m_broken)
            throw Exception(QStringLiteral("uszkodzony"));
        TvqxGenericItem::GetStdDane(dane);
        dane.Numer = Number();
    }

private:
    bool m_broken;
};

void AddDocs(tVqxList &list, const QStringList &numbers)
{
    for (const QString &n : numbers)
        list.Add(new TNumberedDoc(n));
}

class DocumentNumbers : public ::testing::Test {
protected:
    void SetUp() override { ResetOpcjeToDefaults(); }
    ScopedFixedClock clock{2007, 6, 14};
    TScriptedUiHooks ui;
    tVqxList list;
};

TEST_F(DocumentNumbers, ProposesTheFirstFreeNumberAfterTheLastOne)
{
    struct TCase {
        int last;
        QStringList taken;
        int number;
        QString text;
    };
    const QList<TCase> cases{
        {41, {"42", "43"}, 44, "44"},
        {41, {"40", "43"}, 42, "42"},
        {41, {"042", "42a", "4", "43"}, 42, "42"}, // none of these is number 42
        {-1, {}, 1, "1"},
        {0, {}, 1, "1"},
        {-5, {"-4"}, 1, "1"}, // nothing issued yet: never a negative number
        {-1, {"1", "2"}, 3, "3"},
        {99999, {}, 100000, "100000"},
    };
    for (const TCase &c : cases) {
        tVqxList docs;
        AddDocs(docs, c.taken);
        int number = 0;
        QString text;
        NextDocumentNumberEx(TNumerFaktury{QString(), QString(), c.last}, &docs, number, text);
        EXPECT_EQ(number, c.number) << c.last;
        EXPECT_EQ(text, c.text) << c.last;
    }
}

TEST_F(DocumentNumbers, TextsAroundTheNumberAndCaseCount)
{
    // The text after the number holds the year of today; lower case in the
    // list counts as the same number.
    AddDocs(list, {QStringLiteral("fv/8/2007"), QStringLiteral("FV/9/2007")});
    const TNumerFaktury pattern{QStringLiteral("FV/"), QStringLiteral("/yyyy"), 7};
    QString text;
    NextDocumentNumber(pattern, &list, text);
    EXPECT_EQ(text, QStringLiteral("FV/10/2007"));
    EXPECT_EQ(pattern.Numer, 7); // the pattern itself is not changed
}

TEST_F(DocumentNumbers, ProgressNamesTheSearchAndIsCleared)
{
    int number = 0;
    QString text;
    NextDocumentNumberEx(TNumerFaktury{QString(), QString(), 0}, &list, number, text);
    ASSERT_EQ(ui.ProgressTexts.size(), 1);
    EXPECT_TRUE(ui.ProgressTexts.at(0).startsWith(QStringLiteral(u"Wyszukuję wolny numer dokumentu ")));
    EXPECT_EQ(ui.ClearProgressCount, 1);
}

TEST_F(DocumentNumbers, NeverProposesANumberThatExists)
{
    // Everything from the first candidate to 99999 is taken: the first
    // candidate would be a duplicate, so the search stops instead.
    for (int n = 99991; n <= 99999; ++n)
        list.Add(new TNumberedDoc(QString::number(n)));
    int number = -7;
    QString text = QStringLiteral("bez zmian");
    EXPECT_THROW(NextDocumentNumberEx(TNumerFaktury{QString(), QString(), 99990}, &list, number, text), Exception);
    EXPECT_EQ(number, -7);
    EXPECT_EQ(text, QStringLiteral("bez zmian"));
    EXPECT_EQ(ui.ClearProgressCount, 2); // by the error routine and after the search

    // Above 99999 the first candidate is taken without a search, unless a
    // document carries it already.
    list.Add(new TNumberedDoc(QStringLiteral("100000")));
    EXPECT_THROW(NextDocumentNumberEx(TNumerFaktury{QString(), QString(), 99999}, &list, number, text), Exception);
}

TEST_F(DocumentNumbers, EntriesThatCannotAnswerAreSkipped)
{
    list.Add(new TNumberedDoc(QStringLiteral("1"), true));
    list.Add(new TvqxGenericItem()); // a number of its own: empty
    QString text;
    NextDocumentNumber(TNumerFaktury{QString(), QString(), 0}, &list, text);
    EXPECT_EQ(text, QStringLiteral("1"));
    EXPECT_EQ(FindDocumentByNumber(&list, QStringLiteral("1"), false), nullptr);
}

TEST_F(DocumentNumbers, FindDocumentByNumber)
{
    AddDocs(list, {QStringLiteral("FV/1/2007"), QStringLiteral("FV/2/2007")});
    EXPECT_EQ(FindDocumentByNumber(&list, QStringLiteral("fv/2/2007"), true), list.GetItem(1));
    EXPECT_EQ(FindDocumentByNumber(&list, QStringLiteral("FV/3/2007"), false), nullptr);
    EXPECT_EQ(FindDocumentByNumber(nullptr, QStringLiteral("FV/1/2007"), false), nullptr);
    try {
        FindDocumentByNumber(&list, QStringLiteral("FV/3/2007"), true);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral(u"%Nie znalazłem dokumentu o numerze FV/3/2007."));
    }
}

} // namespace
