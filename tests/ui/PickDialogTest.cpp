/*
 * Tests the pick dialog at two levels. With TFormSeam a test first registers a handler, then calls
 * a pick function or the component's Execute; the handler operates the form's controls during that
 * call, and the results are checked once it has returned. With TScriptedDialogSeam the chosen row
 * is queued through ExpectPick instead, and no control is touched. Either way the expectation has
 * to be set before the call it answers.
 */
#include "FormSeam.h"
#include "TypeText.h"

#include "core/Exceptions.h"
#include "ui/ClickableLabel.h"
#include "ui/HtmlListBox.h"
#include "ui/LookupCombo.h"
#include "ui/PickDialog.h"
#include "ui/WaitCursor.h"

#include <gtest/gtest.h>

namespace {

const QString pickForm = QStringLiteral("TvqxSelectForm");

TvqxHTMListbox *rows(TVqxForm &form) { return FindControl<TvqxHTMListbox>(form, QStringLiteral("sg")); }
// The caption reads "position/rows shown", counting from 1: row index 1 of four rows gives "2/4".
QString counter(TVqxForm &form) { return FindControl<TvqxClickableLabel>(form, QStringLiteral("lbIle"))->Caption(); }
TvqxLuEdit *filter(TVqxForm &form) { return FindControl<TvqxLuEdit>(form, QStringLiteral("eFiltruj")); }

} // namespace

TEST(PickDialog, TheFilterNarrowsTheRowsAndOkReportsThePositionInTheFullList)
{
    TFormSeam seam;
    // The objects serve only as identities: results are compared with their addresses.
    tVqxObject kowalski, nowak, kowalczyk, zielinski;
    // The order matters. Typing "kowal" leaves entries 0 and 2, so Kowalczyk is row 1 of the
    // filtered list but position 2 here, and mixing up the two indexes would fail the test.
    const TStringsWithObjects entries{{QStringLiteral("<b>Kowalski</b> Jan"), &kowalski},
                                      {QStringLiteral("Nowak Anna"), &nowak},
                                      {QStringLiteral("Kowalczyk Piotr"), &kowalczyk},
                                      {QStringLiteral(u"Zieliński Łukasz"), &zielinski}};
    seam.ExpectForm(pickForm, [](TVqxForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Kontrahenci"));
        EXPECT_EQ(FindControl<TvqxClickableLabel>(form, QStringLiteral("title"))->Caption(),
                  QStringLiteral("Wybierz kontrahenta"));
        EXPECT_EQ(rows(form)->Count(), 4);
        EXPECT_EQ(rows(form)->ItemIndex(), 1); // the start index
        EXPECT_EQ(counter(form), QStringLiteral("2/4"));
        // A row's text carries a closing "</>" that the entry lacks. The markup inside the entry
        // stays as it was.
        EXPECT_EQ(rows(form)->ItemText(0), QStringLiteral("<b>Kowalski</b> Jan</>"));

        TypeText(filter(form), QStringLiteral(u"KOWAL"));
        EXPECT_EQ(rows(form)->Count(), 2);
        // Filtering moves the selection to the first remaining row; before it, row 1 was selected.
        EXPECT_EQ(counter(form), QStringLiteral("1/2"));
        RetypeText(filter(form), QStringLiteral(u"łuk")); // ignoring case, Polish letters too
        EXPECT_EQ(rows(form)->Count(), 1);
        EXPECT_EQ(rows(form)->ItemText(0), QStringLiteral(u"Zieliński Łukasz</>"));

        // The markup is not searched: "b" is in no entry as shown.
        RetypeText(filter(form), QStringLiteral("b"));
        // With no match the list still holds one row, an empty one. Count() therefore cannot tell
        // "nothing found" from "one found"; the row's text can.
        EXPECT_EQ(rows(form)->Count(), 1);
        EXPECT_EQ(rows(form)->ItemText(0), QString());
        EXPECT_EQ(counter(form), QStringLiteral("1/1"));
        PressButton(form, QStringLiteral("bOK")); // the empty row is no choice
        // mrNone means the form has not been told to close, so the handler can go on and type
        // another filter.
        EXPECT_EQ(form.ModalResult(), mrNone);

        RetypeText(filter(form), QStringLiteral("kowal"));
        // Row 1 of the two filtered rows is Kowalczyk.
        rows(form)->SetItemIndex(1);
        PressButton(form, QStringLiteral("bOK"));
    });
    TPickResult result;
    PickFromList(entries, QStringLiteral("Kontrahenci"), QStringLiteral("Wybierz kontrahenta"), 1, result);
    EXPECT_EQ(result.Index, 2);
    EXPECT_EQ(result.Item, &kowalczyk);
    // The reported text is the entry's own, without the "</>" seen in the rows.
    EXPECT_EQ(result.Text, QStringLiteral("Kowalczyk Piotr"));
    EXPECT_TRUE(seam.Messages().isEmpty());
    EXPECT_FALSE(IsWaitCursor());
}

TEST(PickDialog, EntriesWithoutObjectsAreFoundByTheirText)
{
    TFormSeam seam;
    const QStringList entries{QStringLiteral("Alfa"), QStringLiteral("beta"), QStringLiteral("Beta"),
                              QStringLiteral("Gamma")};
    // Two entries with the same text: the second reports the first.
    seam.ExpectForm(pickForm, [](TVqxForm &form) {
        rows(form)->SetItemIndex(2);
        PressButton(form, QStringLiteral("bOK"));
    });
    // The chosen row is traced back by its text, ignoring case: row 2, "Beta", already matches
    // "beta" at position 1.
    EXPECT_EQ(PickIndex(entries, QStringLiteral("Litery"), QString(), 0), 1);

    // Through the filter: the position in the full list.
    seam.ExpectForm(pickForm, [](TVqxForm &form) {
        // The filter matches inside a word, here "Gamma". The one row left is selected by itself,
        // so OK needs no SetItemIndex.
        TypeText(filter(form), QStringLiteral("amm"));
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_EQ(PickIndex(entries, QStringLiteral("Litery"), QString(), 0), 3);

    // A start index beyond the rows is ignored; an empty caption asks "Wybierz!".
    seam.ExpectForm(pickForm, [](TVqxForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Wybierz!"));
        EXPECT_EQ(rows(form)->ItemIndex(), 0);
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    // Cancelling gives -1, although row 0 was selected at the time.
    EXPECT_EQ(PickIndex(entries, QString(), QString(), 9), -1);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST(PickDialog, EntriesOfTheSameTextAreToldApartByTheirObjects)
{
    TFormSeam seam;
    tVqxObject first, second;
    const TStringsWithObjects entries{{QStringLiteral("Jan Nowak"), &first}, {QStringLiteral("Jan Nowak"), &second}};
    seam.ExpectForm(pickForm, [](TVqxForm &form) {
        rows(form)->SetItemIndex(1);
        PressButton(form, QStringLiteral("bOK"));
    });
    TPickResult result;
    PickFromList(entries, QStringLiteral("Kontrahenci"), QString(), 0, result);
    // Both texts are equal, so a search by text alone would report 0; the object settles it.
    EXPECT_EQ(result.Index, 1);
    EXPECT_EQ(result.Item, &second);
}

TEST(PickDialog, PickStringStartsAtTheCurrentTextAndACancelGivesNothing)
{
    TFormSeam seam;
    const QStringList entries{QStringLiteral("zł"), QStringLiteral("EUR"), QStringLiteral("USD")};
    // -2 is no row index and not the usual -1 either, so the value checked later must come from
    // the handler.
    int startRow = -2;
    seam.ExpectForm(pickForm, [&](TVqxForm &form) {
        startRow = rows(form)->ItemIndex();
        PressButton(form, QStringLiteral("bOK"));
    });
    QString text;
    PickString(entries, QStringLiteral("Waluta"), QString(), QStringLiteral("eur"), text);
    EXPECT_EQ(startRow, 1);
    // The result is spelled as in the list, "EUR", not as in the current text "eur" that selected
    // row 1.
    EXPECT_EQ(text, QStringLiteral("EUR"));

    // A current text not in the list preselects no entry of its own.
    seam.ExpectForm(pickForm, [&](TVqxForm &form) {
        startRow = rows(form)->ItemIndex();
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    PickString(entries, QStringLiteral("Waluta"), QString(), QStringLiteral("CHF"), text);
    EXPECT_EQ(startRow, 0);
    // The variable still held "EUR" from the first call, so this shows that a cancel clears it.
    EXPECT_EQ(text, QString());
}

TEST(PickDialog, AnEmptyListIsAnErrorAndPickItemAbortsWithoutAnObject)
{
    TScriptedDialogSeam seam;
    try {
        // No pick has been queued yet: the error must come instead of a dialog. Its message ends
        // with the caption.
        PickIndex(TStringsWithObjects(), QStringLiteral("Banki"), QString(), 0);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral(u"Niestety, nie ma z czego wybierać. Lista jest pusta!\r\nBanki"));
    }

    tVqxObject bank;
    const TStringsWithObjects entries{{QStringLiteral("PKO"), &bank}, {QStringLiteral("(brak)"), nullptr}};
    // The expected text is the caption and the prompt, joined by a line feed.
    seam.ExpectPick(0, QStringLiteral("Banki\nWybierz bank"));
    EXPECT_EQ(PickItem(entries, QStringLiteral("Banki"), QStringLiteral("Wybierz bank"), 0), &bank);
    seam.ExpectPick(1);
    // A row without an object ends in the same exception as the cancel below, since PickItem has
    // only the pointer to return.
    EXPECT_THROW(PickItem(entries, QStringLiteral("Banki"), QString(), 0), EVqxIntBreak);
    seam.ExpectPick(-1);
    EXPECT_THROW(PickItem(entries, QStringLiteral("Banki"), QString(), 0), EVqxIntBreak);

    seam.ExpectPick(1);
    TPickResult result;
    // The same row is a valid result here, because the index and the text still identify it.
    PickFromList(entries, QStringLiteral("Banki"), QString(), 0, result);
    EXPECT_EQ(result.Index, 1);
    EXPECT_EQ(result.Item, nullptr);
    EXPECT_EQ(result.Text, QStringLiteral("(brak)"));
    seam.ExpectPick(-1);
    // The result is reused on purpose: it holds row 1 and "(brak)", which the cancel has to
    // overwrite.
    PickFromList(entries, QStringLiteral("Banki"), QString(), 1, result);
    EXPECT_EQ(result.Index, -1);
    EXPECT_TRUE(result.Text.isEmpty());
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_FALSE(IsWaitCursor());
}

TEST(PickDialog, TheComponentReportsTheSelectedBlockInMultipleSelection)
{
    TFormSeam seam;
    tVqxObject a, c;
    TvqxHtmlPickDialog dialog;
    dialog.SetPickItems({{QStringLiteral("A"), &a}, {QStringLiteral("B"), nullptr}, {QStringLiteral("C"), &c}});
    dialog.Caption = QStringLiteral("Wiele");
    dialog.MultiSel = true;
    seam.ExpectForm(pickForm, [](TVqxForm &form) {
        TvqxHTMListbox *list = rows(form);
        list->SetItemIndex(0);
        list->SetSelected(0, true);
        // Row 1 stays unselected, so the result must skip B and keep list order.
        list->SetSelected(2, true);
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(dialog.Execute());
    // Fatal on a wrong size, because the lines below index into the list.
    ASSERT_EQ(dialog.SelectedItems.size(), 2);
    // The texts in SelectedItems keep the "</>" of the rows, while SelectedText below comes
    // without it.
    EXPECT_EQ(dialog.SelectedItems[0].Text, QStringLiteral("A</>"));
    EXPECT_EQ(dialog.SelectedItems[0].Object, &a);
    EXPECT_EQ(dialog.SelectedItems[1].Text, QStringLiteral("C</>"));
    EXPECT_EQ(dialog.SelectedItems[1].Object, &c);
    // The single-choice fields follow the current row, 0, even though two rows are selected.
    EXPECT_EQ(dialog.ItemIndex, 0);
    EXPECT_EQ(dialog.SelectedItem, &a);
    EXPECT_EQ(dialog.SelectedText, QStringLiteral("A"));
}
