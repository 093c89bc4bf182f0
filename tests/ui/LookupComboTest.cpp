/*
 * Tests the lookup combo's choice by prefixes, its search dialog and its completion, and then the
 * joining of a combo with a text list kept in a file. The fixture fills one combo with five
 * entries and collects its Change signals, so a test can tell a reported choice from a silent one.
 * Dialogs are answered through seams: the answer is planned first, and the search that opens the
 * dialog runs after it. The last search text is a static shared between combos, so the fixture
 * clears it before and after a test.
 */
#include "FormSeam.h"
#include "TypeText.h"

#include "core/Cp1250.h"
#include "core/Exceptions.h"
#include "data/TextLists.h"
#include "support/TempFolder.h"
#include "ui/ComboTextLists.h"
#include "ui/HtmlListBox.h"
#include "ui/LookupCombo.h"

#include <QCompleter>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The tests count on these indexes: 0 Gotówka, 1 Karta, 2 Przelew 7 dni, 3 przelew 14 dni, 4
// Kompensata. A new or moved entry shifts the numbers expected below.
struct LuCombo : ::testing::Test {
    LuCombo()
    {
        for (const char16_t *text : {u"Gotówka", u"Karta", u"Przelew 7 dni", u"przelew 14 dni", u"Kompensata"})
            combo.AddItem(QString::fromUtf16(text));
        // Connected after the entries are in, so filling the combo cannot leave anything in
        // changes.
        QObject::connect(&combo, &TvqxComboBox::Change, [this](QObject *sender) { changes.append(sender); });
        TvqxLuCombo::LastSearchText.clear();
    }
    ~LuCombo() override { TvqxLuCombo::LastSearchText.clear(); }

    TvqxLuCombo combo;
    QList<QObject *> changes;
};

// Answers the search question with the text.
auto answer(const QString &text)
{
    // The text is captured by value, because the answer runs later, inside Search, when the
    // argument given here is already gone. OK is left as it came, which confirms the question.
    return [text](const TInputBoxRequest &request, TInputBoxResult &result) {
        EXPECT_EQ(request.Prompt[0], QStringLiteral(u"Podaj szukany ciąg znaków"));
        result.Text[0] = text;
    };
}

} // namespace

TEST_F(LuCombo, SelectByPrefixesTriesTheCandidatesInTheirOrder)
{
    struct TCase {
        // Prefixes parted by semicolons and tried from left to right; defaultIndex is selected
        // when none of them fits, and the call then returns false.
        const char16_t *candidates;
        int defaultIndex;
        bool found;
        int selected;
    };
    const TCase cases[] = {
        {u"przelew;gotówka", -1, true, 2}, // the first candidate wins though gotówka stands first
        {u"kar;przelew", -1, true, 1},
        {u"GOTÓWKA", -1, true, 0},         // lower-case forms, Polish letters too
        {u"czek;weksel", 4, false, 4},
        {u"czek", 9, false, -1},           // a default beyond the entries selects none
        {u";", 1, false, 1},               // empty candidates match nothing
        {u"przelew 1", -1, true, 3},
    };
    for (const TCase &c : cases) {
        // The rows share one combo, so each starts from the selection the row before it left: the
        // fifth really goes from 4 to none. In the last row "przelew 1" passes over entry 2, which
        // goes on with a 7, and stops at entry 3.
        EXPECT_EQ(combo.SelectByPrefixes(QString::fromUtf16(c.candidates), c.defaultIndex), c.found)
            << QString::fromUtf16(c.candidates).toStdString();
        EXPECT_EQ(combo.currentIndex(), c.selected) << QString::fromUtf16(c.candidates).toStdString();
    }
    // Selecting by prefixes is silent, even where the index changed.
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(LuCombo, SearchTakesTheOneEntryFoundWithoutAskingMore)
{
    TScriptedDialogSeam seam;
    // ARTA stands inside Karta, so the search looks anywhere in an entry and ignores case. One
    // entry holds it, and therefore no second dialog is planned.
    seam.ExpectInputBox(answer(QStringLiteral("ARTA")), QStringLiteral("Wyszukaj"));
    EXPECT_TRUE(combo.Search());
    EXPECT_EQ(combo.currentIndex(), 1);
    // This expects one signal whose sender is null, not an empty list: the braces hold a single
    // null pointer.
    EXPECT_EQ(changes, QList<QObject *>{nullptr});
    EXPECT_EQ(TvqxLuCombo::LastSearchText, QStringLiteral("ARTA"));

    // The next search offers the last text.
    seam.ExpectInputBox(
        [](const TInputBoxRequest &request, TInputBoxResult &result) {
            EXPECT_EQ(request.Text[0], QStringLiteral("ARTA"));
            // The question is still confirmed, just with no text; that also wipes the remembered
            // text.
            result.Text[0].clear();
        },
        QStringLiteral("Wyszukaj"));
    EXPECT_FALSE(combo.Search()); // an empty text searches for nothing
    EXPECT_TRUE(TvqxLuCombo::LastSearchText.isEmpty());
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(LuCombo, SearchLetsTheUserPickOneOfSeveralEntriesFound)
{
    TFormSeam seam;
    seam.ExpectForm(QStringLiteral("TeVqxInputBox"), [](TVqxForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Wyszukaj"));
        // Entries 2 and 3 both contain dni, so the search has to go on to the selection form.
        TypeText(FindControl<QLineEdit>(form, QStringLiteral("eInput1")), QStringLiteral("dni"));
        PressButton(form, QStringLiteral("bOK"));
    });
    seam.ExpectForm(QStringLiteral("TvqxSelectForm"), [](TVqxForm &form) {
        auto *list = FindControl<TvqxHTMListbox>(form, QStringLiteral("sg"));
        EXPECT_EQ(list->Count(), 5); // all the entries, the first found chosen
        EXPECT_EQ(list->ItemIndex(), 2);
        // Moving off the suggested row shows that the user's row is taken and not the first one
        // found.
        list->SetItemIndex(3);
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(combo.Search());
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(changes, QList<QObject *>{nullptr});

    // A cancelled choice changes nothing.
    seam.ExpectForm(QStringLiteral("TeVqxInputBox"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bOK")); });
    // The input box before it was confirmed untouched, so the remembered dni is searched again and
    // two entries match again.
    seam.ExpectForm(QStringLiteral("TvqxSelectForm"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_FALSE(combo.Search());
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(LuCombo, SearchNamesATextFoundNowhereAndACancelSearchesForNothing)
{
    TScriptedDialogSeam seam;
    // A known selection, which neither the failed nor the cancelled search may move.
    combo.setCurrentIndex(0);
    seam.ExpectInputBox(answer(QStringLiteral("czek")));
    try {
        combo.Search();
        FAIL() << "no error";
    } catch (const Exception &e) {
        // The text searched for follows on the second line of the message.
        EXPECT_EQ(e.Message(), QStringLiteral(u"%Nic nie znalazłem!\r\nczek"));
    }
    // Cancelling the question does not repeat the last search.
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.OK = false; });
    // This text would match entry 1. If the cancelled question searched after all, the index
    // checked below would be 1 and not 0.
    TvqxLuCombo::LastSearchText = QStringLiteral("karta");
    EXPECT_FALSE(combo.Search());
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(TvqxLuCombo::LastSearchText, QStringLiteral("karta"));
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(LuCombo, CompletesMatchingCaseAlsoAfterTheFormIsBuilt)
{
    ASSERT_NE(combo.completer(), nullptr);
    EXPECT_EQ(combo.completer()->caseSensitivity(), Qt::CaseSensitive);
    // Spoils the setting on purpose, so that Loaded has something to put right; otherwise the next
    // check would pass without it.
    combo.completer()->setCaseSensitivity(Qt::CaseInsensitive);
    combo.Loaded();
    EXPECT_EQ(combo.completer()->caseSensitivity(), Qt::CaseSensitive);
    // A typed text is not added to the entries.
    TypeText(combo.lineEdit(), QStringLiteral(u"Weksel"));
    // Return is the moment at which an editable QComboBox inserts a typed text by default, so the
    // count after it proves that this is switched off.
    combo.lineEdit()->returnPressed();
    EXPECT_EQ(combo.count(), 5);
}

// ---- Text lists behind combo boxes ----------------------------------------------------

TEST(ComboTextLists, AttachingJoinsTheCombosTextsToTheListAndShowsTheList)
{
    TTempProgramFolder folder;
    const QString file = folder.WriteFile(QStringLiteral("Towary-JM.dat"), EncodeCp1250(u"szt\r\nkg\r\n"));
    TVqxStringList list(file, false, true);
    TvqxLuCombo combo;
    combo.AddItem(QStringLiteral("m2"));
    combo.AddItem(QStringLiteral("KG"));
    combo.setEditText(QStringLiteral(u"opak."));

    // Five texts meet here: szt and kg from the file, m2 and KG from the entries, opak. from the
    // edit. KG counts as the kg already listed, which leaves four, in sorted order.
    AttachToCombo(list, &combo);
    EXPECT_EQ(list.Strings(), (QStringList{QStringLiteral("kg"), QStringLiteral("m2"), QStringLiteral("opak."),
                                           QStringLiteral("szt")}));
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i)
        shown.append(combo.itemText(i));
    EXPECT_EQ(shown, list.Strings());
    EXPECT_EQ(combo.currentText(), QStringLiteral("opak."));

    // Entries added to the combo go into the list, and so onto the disk.
    combo.AddItem(QStringLiteral(u"paleta"));
    EXPECT_TRUE(list.Contains(u"paleta"));
    // No save is called between adding and reading, so the list must write its file by itself.
    EXPECT_TRUE(DecodeCp1250(TTempProgramFolder::ReadFile(file)).contains(QStringLiteral("paleta\r\n")));
    AttachToCombo(list, nullptr); // nothing for no combo
}

TEST(ComboTextLists, RememberComboTextAddsATypedTextOnce)
{
    TTempProgramFolder folder;
    TVqxStringList list(folder.Root() + QStringLiteral("Formy platnosci.dat"), false, true);
    TvqxLuCombo combo;
    AttachToCombo(list, &combo);

    RememberComboText(list, &combo); // an empty text adds nothing
    EXPECT_EQ(list.Count(), 0);
    // An empty text must not even create the file.
    EXPECT_FALSE(QFile::exists(list.FileName));

    TypeText(combo.lineEdit(), QStringLiteral(u"Gotówka"));
    RememberComboText(list, &combo);
    EXPECT_EQ(list.Strings(), QStringList{QStringLiteral(u"Gotówka")});
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral(u"Gotówka"));

    // The known text in capitals, the Polish letter included, counts as the same text, so neither
    // the list nor the combo grows.
    combo.setEditText(QStringLiteral(u"GOTÓWKA"));
    RememberComboText(list, &combo);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(combo.count(), 1);

    // A lookup combo that shows no list gets the text as an entry; any other
    // control is left alone.
    TvqxLuCombo free;
    free.setEditText(QStringLiteral("Karta"));
    RememberComboText(list, &free);
    EXPECT_EQ(free.count(), 1);
    EXPECT_TRUE(list.Contains(u"Karta"));
    QComboBox plain;
    plain.setEditable(true);
    plain.setEditText(QStringLiteral("Czek"));
    RememberComboText(list, &plain);
    EXPECT_FALSE(list.Contains(u"Czek"));
}
