/*
 * Runs the list dialogs (check boxes, multiple choice, a message with a list, a text editor) in
 * their forms and checks what the callers get back. The dialog functions end up at the seam, whose
 * overrides open the forms; the handler queued with ExpectForm then works the controls while the
 * call is still running. Messages the dialogs raise stay scripted. A call that should end before a
 * form opens is made with no handler queued. The last test needs neither form nor seam and covers
 * the splitting and counting of lines.
 */
#include "ScriptedDialogSeam.h"

#include "core/Exceptions.h"
#include "core/UiHooks.h"
#include "data/TextLists.h"
#include "support/TempFolder.h"
#include "ui/ClickableLabel.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/HtmlListBox.h"
#include "ui/ListDialogs.h"
#include "ui/VqxForm.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The scripted seam with the list dialogs run by their real forms, which the
// test drives through ExpectForm.
class TListFormsSeam : public TScriptedDialogSeam {
public:
    // Each override passes its arguments on unchanged to the function that runs the form. A list
    // dialog without an override here would be left to the base class.
    TCheckBoxResult CheckBoxDialog(const TCheckBoxRequest &request) override { return RunCheckBoxForm(request); }
    TMultiSelectResult MultiSelectDialog(const TMultiSelectRequest &request) override
    {
        return RunMultiSelectForm(request);
    }
    bool ShowMessageList(const QString &caption, const QString &title, const QString &lines) override
    {
        return RunMessageListForm(caption, title, lines);
    }
    bool EditTextList(QStringList &lines, const QString &header) override { return RunEditTextListForm(lines, header); }
    bool ShowTextList(QStringList &lines, const QString &caption, const QString &header) override
    {
        return RunShowTextListForm(lines, caption, header);
    }
};

struct ListDialogsTest : ::testing::Test {
    TTempProgramFolder tmp;
    TListFormsSeam seam;
};

TCheckBoxRequest TwoBoxes()
{
    TCheckBoxRequest request;
    request.Caption = QStringLiteral("Zasysanie");
    request.BoxCaption[0] = QStringLiteral(u"Sprzedaż");
    request.BoxCaption[1] = QStringLiteral("Zakupy");
    // Boxes 3 to 7 have no caption and are still given as true, so the test can see whether hidden
    // boxes keep their states. Box 2 is the only false one.
    request.State = {true, false, true, true, true, true, true};
    return request;
}

QPlainTextEdit *Memo(TVqxForm &form) { return FindControl<QPlainTextEdit>(form, QStringLiteral("mBaza")); }

} // namespace

// ---- Check boxes -------------------------------------------------------------------------

TEST_F(ListDialogsTest, CheckBoxesShowOnlyTheCaptionedBoxesInAFormJustHighEnough)
{
    int twoBoxHeight = 0;
    seam.ExpectForm(QStringLiteral("TeVqxCheckBox"), [&](TVqxForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Zasysanie"));
        // Controls are named cb1 to cb7 while the arrays count from 0, so BoxCaption[0] and [1]
        // are cb1 and cb2, the two that must show.
        for (int i = 1; i <= 7; ++i)
            EXPECT_EQ(FindControl<QCheckBox>(form, QStringLiteral("cb%1").arg(i))->isVisibleTo(&form), i <= 2) << i;
        auto *cb2 = FindControl<QCheckBox>(form, QStringLiteral("cb2"));
        EXPECT_EQ(cb2->text(), QStringLiteral("Zakupy"));
        cb2->setChecked(true);
        twoBoxHeight = form.height();
        EXPECT_TRUE(FindControl<TvqxClickableLabel>(form, QStringLiteral("lbProgram"))
                        ->Caption()
                        .endsWith(QStringLiteral(u"|kliknij aby uzyskać informacje")));
        PressButton(form, QStringLiteral("bOK"));
    });
    TCheckBoxResult result = CheckBoxDialog(TwoBoxes());
    EXPECT_TRUE(result.OK);
    // The hidden boxes keep the states given.
    EXPECT_EQ(result.State, (std::array<bool, 7>{true, true, true, true, true, true, true}));

    // Seven boxes: five box heights more.
    TCheckBoxRequest seven = TwoBoxes();
    for (int i = 2; i < 7; ++i)
        seven.BoxCaption[i] = QStringLiteral("Pole %1").arg(i + 1);
    seam.ExpectForm(QStringLiteral("TeVqxCheckBox"), [&](TVqxForm &form) {
        EXPECT_EQ(form.height() - twoBoxHeight, 5 * FindControl<QCheckBox>(form, QStringLiteral("cb3"))->height());
        PressButton(form, QStringLiteral("bCancel"));
    });
    // Cancel: all eight bytes false, whatever the states were.
    result = CheckBoxDialog(seven);
    EXPECT_FALSE(result.OK);
    // The request held six true states; none of them may come back from a cancelled dialog.
    EXPECT_EQ(result.State, (std::array<bool, 7>{}));
    EXPECT_TRUE(seam.AllAnswered());
}

// ---- Multiple choice -------------------------------------------------------------------------

TEST_F(ListDialogsTest, MultipleChoiceReturnsTheCheckedEntriesWithTheirObjects)
{
    // Made-up addresses that point at nothing: they are only compared here, and the dialog may
    // carry them along but must not follow them.
    auto *a = reinterpret_cast<tVqxObject *>(0x10);
    auto *b = reinterpret_cast<tVqxObject *>(0x20);
    auto *c = reinterpret_cast<tVqxObject *>(0x30);
    const TStringsWithObjects items{{QStringLiteral("FV 1/2007"), a}, {QStringLiteral("FV 2/2007"), b},
                                    {QStringLiteral("FV 3/2007"), c}};
    // The old entry must be gone afterwards: the size of 3 shows that the choice replaces the list
    // and is not added to it.
    TStringsWithObjects selection{{QStringLiteral("stary"), nullptr}};

    // All checked at the start: OK at once gives every entry.
    seam.ExpectForm(QStringLiteral("TeVqxMultiSelCheckBox"), [](TVqxForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Wezwania"));
        EXPECT_EQ(FindControl<TvqxClickableLabel>(form, QStringLiteral("lbPrompt"))->Caption(),
                  QStringLiteral(u"Wybierz, których faktur ma dotyczyć"));
        EXPECT_EQ(FindControl<TvqxHtmlCheckListBox>(form, QStringLiteral("lb"))->CheckedCount(), 3);
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(MultiSelectDialog(&items, &selection, QStringLiteral("Wezwania"),
                                  QStringLiteral(u"Wybierz, których faktur ma dotyczyć"), true));
    ASSERT_EQ(selection.size(), 3);
    EXPECT_EQ(selection[0].Object, a);
    EXPECT_EQ(selection[2].Text, QStringLiteral("FV 3/2007"));

    // Nothing checked: OK is refused and the dialog stays open; then one entry.
    seam.ExpectForm(QStringLiteral("TeVqxMultiSelCheckBox"), [](TVqxForm &form) {
        auto *lb = FindControl<TvqxHtmlCheckListBox>(form, QStringLiteral("lb"));
        EXPECT_EQ(lb->CheckedCount(), 0);
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_TRUE(form.isVisible());
        lb->SetChecked(1, true);
        PressButton(form, QStringLiteral("bOK"));
    });
    seam.ExpectMessage(true, QStringLiteral(u"Wybierz przynajmniej jeden element z listy!"));
    ASSERT_TRUE(MultiSelectDialog(&items, &selection, QStringLiteral("Wezwania"), QString(), false));
    ASSERT_EQ(selection.size(), 1);
    EXPECT_EQ(selection[0].Object, b);

    // Cancel leaves the selection as it was.
    seam.ExpectForm(QStringLiteral("TeVqxMultiSelCheckBox"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bCancel")); });
    // Every entry starts checked, so a dialog that wrote its state on cancel would leave three
    // entries, not one.
    EXPECT_FALSE(MultiSelectDialog(&items, &selection, QStringLiteral("Wezwania"), QString(), true));
    EXPECT_EQ(selection.size(), 1);
    // All queued forms have been used up at this point, so the three calls below have to end
    // without opening one.
    EXPECT_TRUE(seam.AllAnswered());

    // No list: false; an empty list ends the caller's operation.
    EXPECT_FALSE(MultiSelectDialog(nullptr, &selection, QString(), QString(), true));
    EXPECT_FALSE(MultiSelectDialog(&items, nullptr, QString(), QString(), true));
    const TStringsWithObjects none;
    // Caught by hand and not with EXPECT_THROW, because the text is checked too: the caption goes
    // on the line after the message.
    try {
        MultiSelectDialog(&none, &selection, QStringLiteral("Wezwania"), QString(), true);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral(u"%Nie ma czego wybierać, lista jest pusta!\r\nWezwania"));
    }
}

// ---- The message with a list ---------------------------------------------------------------

TEST_F(ListDialogsTest, MessageListShowsOneEntryPerLineAndCopiesThem)
{
    seam.ExpectForm(QStringLiteral("TeVqxMessageListBox"), [](TVqxForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral(u"Używane pliki baz danych"));
        EXPECT_EQ(FindControl<TvqxClickableLabel>(form, QStringLiteral("lbTYtul"))->Caption(),
                  QStringLiteral(u"Lista zarejestrowanych plików:"));
        auto *lb = FindControl<TvqxHTMListbox>(form, QStringLiteral("lb"));
        // The text mixes CR LF and bare LF. Both end a line: the empty line in the middle is an
        // entry of its own, and the line end after Towary.dat adds none, which makes four entries.
        EXPECT_EQ(lb->Items(), (QStringList{QStringLiteral("Faktury.dat"), QStringLiteral("Kontrahenci.dat"),
                                            QString(), QStringLiteral("Towary.dat")}));
        FindControl<QAction>(form, QStringLiteral("SkopiujdoSchowka1"))->trigger();
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(ShowMessageList(QStringLiteral(u"Używane pliki baz danych"),
                                QStringLiteral(u"<b>Lista zarejestrowanych plików:</b></>"),
                                QStringLiteral("Faktury.dat\r\nKontrahenci.dat\n\r\nTowary.dat\r\n")));
    // The handler selected nothing, and the whole list is copied: every entry, joined by CR LF,
    // with no line end after the last.
    EXPECT_EQ(ClipboardText(), QStringLiteral("Faktury.dat\r\nKontrahenci.dat\r\n\r\nTowary.dat"));

    seam.ExpectForm(QStringLiteral("TeVqxMessageListBox"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_FALSE(ShowMessageList(QStringLiteral("Lista"), QString(), QStringLiteral("a")));
    EXPECT_TRUE(seam.AllAnswered());
}

// ---- The text-list editor -----------------------------------------------------------------

TEST_F(ListDialogsTest, TextListEditorTakesTheLinesOnlyOnOk)
{
    // The list is bound to a file in the temporary folder, which OK writes; the test reads it back
    // below.
    TVqxStringList list(tmp.Root() + QStringLiteral("Grupy.dat"), false, false);

    // An empty list: an empty memo; OK leaves it empty.
    seam.ExpectForm(QStringLiteral("TeEdycjabazytekstowej"), [](TVqxForm &form) {
        EXPECT_TRUE(Memo(form)->toPlainText().isEmpty());
        EXPECT_EQ(FindControl<TvqxClickableLabel>(form, QStringLiteral("lbCaption"))->Caption(),
                  QStringLiteral("Grupy kontrahentów"));
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(EditTextList(&list, QStringLiteral("Grupy kontrahentów")));
    EXPECT_EQ(list.Count(), 0);

    // Typed lines, sorted: entries equal but for case end up side by side.
    seam.ExpectForm(QStringLiteral("TeEdycjabazytekstowej"), [](TVqxForm &form) {
        QPlainTextEdit *memo = Memo(form);
        memo->setPlainText(QStringLiteral(u"beta\nAlfa\nąb\nalfa\nBeta\n"));
        // Each line end counts as two characters, as CR LF: 18 letters and 5 line ends give 18 +
        // 10 = 28. The last line end closes the fifth line and opens no sixth.
        EXPECT_EQ(FindControl<TvqxClickableLabel>(form, QStringLiteral("lbIleLinii"))->Caption(),
                  QStringLiteral(u"lini:  5,   znaków:   28"));
        FindControl<TvqxClickableLabel>(form, QStringLiteral("bSortuj"))->Activate();
        // Case does not count in the order, and ą sorts as a Polish letter, between a and b. Where
        // only case differs the typed order stays: Alfa was above alfa, and beta above Beta.
        EXPECT_EQ(memo->toPlainText(), QStringLiteral(u"Alfa\nalfa\nąb\nbeta\nBeta"));
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(EditTextList(&list, QStringLiteral("Grupy")));
    const QStringList sorted{QStringLiteral("Alfa"), QStringLiteral("alfa"), QStringLiteral(u"ąb"),
                             QStringLiteral("beta"), QStringLiteral("Beta")};
    EXPECT_EQ(list.Strings(), sorted);
    // The file uses one byte for ą. The literal is split after \xB9 because the b that follows is
    // a hexadecimal digit and would be read as part of the escape.
    EXPECT_EQ(TTempProgramFolder::ReadFile(list.FileName), QByteArray("Alfa\r\nalfa\r\n\xB9" "b\r\nbeta\r\nBeta\r\n"));

    // Cancel after edits and sorting, confirmed: the list stays as it was.
    seam.ExpectForm(QStringLiteral("TeEdycjabazytekstowej"), [this](TVqxForm &form) {
        Memo(form)->setPlainText(QStringLiteral("zeta\ngamma"));
        FindControl<TvqxClickableLabel>(form, QStringLiteral("bSortuj"))->Activate();
        // Queued from within the handler, just before the press that raises the question, hence
        // the captured this. Sorting changed just the memo, so the list keeps its entries.
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(EditTextList(&list, QStringLiteral("Grupy")));
    EXPECT_EQ(list.Strings(), sorted);
    EXPECT_FALSE(EditTextList(nullptr, QStringLiteral("Grupy")));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(ListDialogsTest, TextListEditorCopiesAndPastesThroughTheClipboard)
{
    QStringList lines{QStringLiteral("pierwsza"), QStringLiteral("druga")};
    seam.ExpectForm(QStringLiteral("TeEdycjabazytekstowej"), [](TVqxForm &form) {
        QPlainTextEdit *memo = Memo(form);
        memo->selectAll();
        FindControl<TvqxClickableLabel>(form, QStringLiteral("vqxClickableLabel1"))->Activate();
        EXPECT_EQ(ClipboardText(), QStringLiteral("pierwsza\r\ndruga"));
        // Pasted text is kept to the characters the program stores.
        CopyTextToClipboard(QStringLiteral(u"trzecia\r\nczwarta ☺"));
        // The selectAll is still in force, and a paste would replace the marked text. Moving to
        // the end drops the selection, and the line feed puts the pasted text on a line of its
        // own. textCursor returns a copy, so the new position takes effect only through
        // setTextCursor.
        QTextCursor end = memo->textCursor();
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("\n"));
        memo->setTextCursor(end);
        FindControl<TvqxClickableLabel>(form, QStringLiteral("vqxClickableLabel2"))->Activate();
        PressButton(form, QStringLiteral("bOK"));
    });
    // Calls the form function directly on a plain QStringList, so no file and no list object take
    // part; the lines are changed in place.
    ASSERT_TRUE(RunEditTextListForm(lines, QStringLiteral("Teksty")));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("pierwsza"), QStringLiteral("druga"), QStringLiteral("trzecia"),
                                  QStringLiteral("czwarta ?")}));
}

TEST_F(ListDialogsTest, ShowingATextIsReadOnlyWithOkAlone)
{
    QStringList text{QStringLiteral("Linia pierwsza"), QStringLiteral("Linia druga")};
    seam.ExpectForm(QStringLiteral("TeEdycjabazytekstowej"), [](TVqxForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Licencja"));
        QPlainTextEdit *memo = Memo(form);
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_FALSE(FindControl<QWidget>(form, QStringLiteral("bAnuluj"))->isVisibleTo(&form));
        EXPECT_FALSE(FindControl<QWidget>(form, QStringLiteral("lbIleLinii"))->isVisibleTo(&form));
        // Esc answers OK.
        QTest::keyClick(&form, Qt::Key_Escape);
        // There is no Cancel button to press, so Esc counts as OK and ShowTextList returns true.
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    EXPECT_TRUE(ShowTextList(&text, QStringLiteral("Licencja"), QStringLiteral("Warunki")));
    EXPECT_EQ(text, (QStringList{QStringLiteral("Linia pierwsza"), QStringLiteral("Linia druga")}));
    EXPECT_FALSE(ShowTextList(nullptr, QString(), QString()));
}

TEST(ListDialogTexts, LinesAndTheCounter)
{
    // An empty text has no lines at all, not one empty line.
    EXPECT_EQ(TextToLines(QString()), QStringList());
    // CR LF, a lone CR and a lone LF each end one line, and the final one does not begin a fourth.
    EXPECT_EQ(TextToLines(QStringLiteral("a\r\nb\rc\n")), (QStringList{"a", "b", "c"}));
    // The first line feed ends "a", the second ends an empty line, which therefore counts.
    EXPECT_EQ(TextToLines(QStringLiteral("a\n\n")), (QStringList{"a", ""}));
    EXPECT_EQ(LineCounterText(QString()), QStringLiteral(u"lini:  0,   znaków:   0"));
    EXPECT_EQ(LineCounterText(QStringLiteral("ab\ncd")), QStringLiteral(u"lini:  2,   znaków:   6"));
}
