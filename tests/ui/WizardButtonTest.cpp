#include "ui/WizardButton.h"

#include "TypeText.h"

#include "core/Exceptions.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"
#include "ui/CurrencyEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/Notebook.h"
#include "ui/TabSet.h"
#include "ui/VqxForm.h"
#include "ui/WizardSteps.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace WizardButtonTestFile {

namespace {

// A three-page wizard as the program's wizards are built: a flat tab set over
// a notebook, the step tree, Back and Next.
class TTestWizard : public TVqxForm {
public:
    TNotebook *nb = new TNotebook(this);
    TvqxTabSetFlat *ts = new TvqxTabSetFlat(this);
    TVqxWizardTree *tree = new TVqxWizardTree(this);
    QLineEdit *eNazwa = nullptr;
    QLineEdit *eFolder = nullptr;
    TvqxDalejWsteczButton *bWstecz = new TvqxDalejWsteczButton(this, dwWstecz);
    TvqxDalejWsteczButton *bDalej = new TvqxDalejWsteczButton(this, dwDalej);

    TTestWizard()
    {
        setObjectName(u"TTestWizard"_qs);
        eNazwa = new QLineEdit(nb->AddPage(u"Plik|Wybierz plik kopii"_qs));
        eNazwa->setObjectName(u"eNazwa"_qs);
        eFolder = new QLineEdit(nb->AddPage(u"Folder|Wybierz folder"_qs));
        eFolder->setObjectName(u"eFolder"_qs);
        nb->AddPage(u"Koniec|Podsumowanie"_qs);
        ts->SetNotebook(nb);
        tree->SetTabSetFlat(ts);
        bWstecz->setObjectName(u"vqxDalejWsteczButton1"_qs);
        bDalej->setObjectName(u"vqxDalejWsteczButton2"_qs);
        resize(480, 300);
        ts->setGeometry(0, 0, 480, 27);
        tree->setGeometry(0, 27, 140, 230);
        nb->setGeometry(140, 27, 340, 230);
        bWstecz->setGeometry(250, 265, 110, 28);
        bDalej->setGeometry(365, 265, 110, 28);
    }
};

struct Wizard : ::testing::Test {
    TTempProgramFolder folder;
    TScriptedUiHooks ui;
    QPointer<TTestWizard> w = CreateForm<TTestWizard>();

    ~Wizard() override { delete w; }

    int Page() const { return w->ts->TabIndex(); }
    std::pair<QString, QString> Shown() const { return {w->bWstecz->text(), w->bDalej->text()}; }
    void Next() { QTest::mouseClick(w->bDalej, Qt::LeftButton); }
    void Back() { QTest::mouseClick(w->bWstecz, Qt::LeftButton); }
};

using Captions = std::pair<QString, QString>;

} // namespace

TEST_F(Wizard, CaptionsFollowThePages)
{
    EXPECT_EQ(Shown(), Captions(u"Anuluj"_qs, u"&Start >"_qs));
    EXPECT_EQ(w->bWstecz->Glyph(), b_Anuluj);
    EXPECT_EQ(w->bDalej->Glyph(), b_Dalej);

    Next();
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(w->nb->PageIndex(), 1);
    EXPECT_EQ(w->tree->ItemIndex(), 1);
    EXPECT_EQ(Shown(), Captions(u"<< &Wstecz!"_qs, u"&Dalej >"_qs));
    EXPECT_EQ(w->bWstecz->Glyph(), b_Wstecz);

    Next();
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(Shown(), Captions(u"<< &Wstecz!"_qs, u"&Zakończ"_qs));
    EXPECT_EQ(w->bDalej->Glyph(), b_OK);

    Back();
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Shown(), Captions(u"<< &Wstecz!"_qs, u"&Dalej >"_qs));
    Back();
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(Shown(), Captions(u"Anuluj"_qs, u"&Start >"_qs));
}

TEST_F(Wizard, CalaWsteczGoesBackToTheFirstPage)
{
    w->bWstecz->SetCalaWstecz(true);
    Next();
    Next();
    EXPECT_EQ(w->bWstecz->text(), u"<< &Wróć!"_qs);
    Back();
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(w->bWstecz->text(), u"Anuluj"_qs);
}

TEST_F(Wizard, HandlersMayVetoOrSkipAPage)
{
    QList<int> dalejPages, afterPages;
    bool allowNext = false;
    w->bDalej->SetOnDalej([&](int page, TvqxDAlejWstecz kind, bool &allow) {
        EXPECT_EQ(kind, dwDalej);
        dalejPages << page;
        allow = allowNext;
    });
    w->bDalej->SetOnAfterDalej([&](int page, TvqxDAlejWstecz, bool &) { afterPages << page; });

    // OnDalej vetoes: the page stays, OnAfterDalej still runs with that page.
    Next();
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(dalejPages, QList<int>{0});
    EXPECT_EQ(afterPages, QList<int>{0});
    EXPECT_EQ(Shown(), Captions(u"Anuluj"_qs, u"&Start >"_qs));

    // OnGetNextTab skips page 1.
    allowNext = true;
    w->bDalej->SetOnGetNextTab([&](int cur, int &next, TvqxDAlejWstecz, bool &) {
        EXPECT_EQ(cur, 0);
        EXPECT_EQ(next, 1);
        next = 2;
    });
    Next();
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(afterPages, (QList<int>{0, 2}));
    EXPECT_EQ(Shown(), Captions(u"<< &Wstecz!"_qs, u"&Zakończ"_qs));

    // Back: OnGetNextTab vetoes the move.
    w->bWstecz->SetOnGetNextTab([&](int cur, int &next, TvqxDAlejWstecz kind, bool &allow) {
        EXPECT_EQ(kind, dwWstecz);
        EXPECT_EQ(cur, 2);
        EXPECT_EQ(next, 1);
        allow = false;
    });
    Back();
    EXPECT_EQ(Page(), 2);
}

TEST_F(Wizard, AnErrorInTheNextHandlerIsShownAndKeepsThePage)
{
    Next();
    ASSERT_EQ(Page(), 1);
    int after = 0;
    w->bDalej->SetOnAfterDalej([&](int, TvqxDAlejWstecz, bool &) { ++after; });
    w->bDalej->SetOnDalej([&](int, TvqxDAlejWstecz, bool &) {
        if (w->eFolder->text().isEmpty())
            throw Exception(u"%Nie podano lokalizacji dla plików!"_qs);
    });
    ui.ExpectMessage(true, u"Nie podano lokalizacji dla plików!"_qs);
    Next();
    EXPECT_TRUE(ui.AllAnswered());
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(w->nb->PageIndex(), 1);
    EXPECT_EQ(w->tree->ItemIndex(), 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Shown(), Captions(u"<< &Wstecz!"_qs, u"&Dalej >"_qs));

    // With the entry given, the same click goes on.
    w->eFolder->setText(u"/home/jan/kopie"_qs);
    Next();
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(after, 1);
}

TEST_F(Wizard, TheEndsFinishOrCancelAModalWizard)
{
    // Back on the first page cancels.
    w->BeginScriptedModal();
    Back();
    EXPECT_EQ(w->EndScriptedModal(), mrCancel);

    // Next on the last page: OnAfterFastEnd, then OK.
    int fastEnds = 0;
    w->bDalej->SetOnAfterFastEnd([&] {
        ++fastEnds;
        EXPECT_EQ(w->result(), mrNone);
    });
    w->BeginScriptedModal();
    Next();
    Next();
    EXPECT_EQ(fastEnds, 0);
    EXPECT_EQ(w->result(), mrNone);
    Next();
    EXPECT_EQ(fastEnds, 1);
    EXPECT_EQ(w->EndScriptedModal(), mrOk);

    // An error in OnAfterFastEnd keeps the wizard open.
    w->bDalej->SetOnAfterFastEnd([] { throw Exception(u"%Nie udało się"_qs); });
    ui.ExpectMessage(true, u"Nie udało się"_qs);
    w->BeginScriptedModal();
    Next();
    EXPECT_EQ(w->EndScriptedModal(), mrNone);

    // Without AllowFastEnd the ends do nothing.
    w->bDalej->SetAllowFastEnd(false);
    w->BeginScriptedModal();
    Next();
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(w->EndScriptedModal(), mrNone);
}

// A number box of the wizard left holding a text the typed-number rule
// refuses stops "Dalej" on its page and the finish, named, before the step
// acts on it; the page stays.
TEST_F(Wizard, DalejAndTheFinishNameANumberBoxThatHoldsNoNumber)
{
    auto *amount = new TvqxCurrencyEdit(w->nb->widget(1));
    amount->SetFieldName(u"Kwota"_qs);
    amount->setText(u"1.23.4"_qs);
    int fastEnds = 0;
    w->bDalej->SetOnAfterFastEnd([&] { ++fastEnds; });
    w->BeginScriptedModal();
    Next();
    EXPECT_EQ(Page(), 1);
    ui.ExpectMessage(true, u"„1.23.4” w polu „Kwota” nie jest liczbą!"_qs);
    Next();
    EXPECT_EQ(Page(), 1) << "the page stays";
    amount->setText(u"1.234"_qs);
    Next();
    EXPECT_EQ(Page(), 2);
    amount->setText(u"1.23.4"_qs);
    ui.ExpectMessage(true, u"„1.23.4” w polu „Kwota” nie jest liczbą!"_qs);
    Next();
    EXPECT_EQ(fastEnds, 0);
    EXPECT_TRUE(ui.AllAnswered());
    amount->setText(u"1.234"_qs);
    Next();
    EXPECT_EQ(fastEnds, 1);
    EXPECT_EQ(w->EndScriptedModal(), mrOk);
}

TEST_F(Wizard, EscCancelsOnTheFirstPageOnlyAndNeverTurnsAPageBack)
{
    // On the first page Back reads "Anuluj": Esc is the way out it offers.
    w->BeginScriptedModal();
    QTest::keyClick(w->eNazwa, Qt::Key_Escape);
    EXPECT_EQ(w->EndScriptedModal(), mrCancel);

    // Further on Back reads "<< Wstecz!": Esc never turns the page back; it
    // closes the wizard as its window's close button does (nothing typed,
    // so nothing asked).
    w->BeginScriptedModal();
    Next();
    ASSERT_EQ(Page(), 1);
    QTest::keyClick(w->eFolder, Qt::Key_Escape);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(w->EndScriptedModal(), mrCancel);

    // A page chosen by its tab captions the buttons as Next and Back do, so
    // "Anuluj" is never shown (nor pressed by Esc) where it would go back.
    w->BeginScriptedModal();
    w->ts->SetTabIndex(2);
    EXPECT_EQ(Shown(), Captions(u"<< &Wstecz!"_qs, u"&Zakończ"_qs));
    QTest::keyClick(w->eFolder, Qt::Key_Escape);
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(w->EndScriptedModal(), mrCancel);
    w->BeginScriptedModal();
    w->ts->SetTabIndex(0);
    EXPECT_EQ(Shown(), Captions(u"Anuluj"_qs, u"&Start >"_qs));
    QTest::keyClick(w->eNazwa, Qt::Key_Escape);
    EXPECT_EQ(w->EndScriptedModal(), mrCancel);
}

TEST_F(Wizard, AnEmbeddedWizardClosesAtItsEnds)
{
    QWidget host;
    host.resize(500, 320);
    w->EmbedInto(&host);
    host.show();
    ASSERT_TRUE(w->isVisible());
    Back();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), mrNone);
}

TEST_F(Wizard, StateWithoutAndWithAPlainTabSet)
{
    TvqxDalejWsteczButton lonely;
    const TvqxWizardState none = lonely.GetWizardState();
    EXPECT_EQ(none.Page, -1);
    EXPECT_EQ(none.Count, 0);
    EXPECT_FALSE(none.AtFirst);
    EXPECT_FALSE(none.AtLast);
    EXPECT_EQ(lonely.text(), u"&Dalej >"_qs);

    // A form with a tab set (no flat one).
    TVqxForm form;
    TNotebook nb(&form);
    nb.AddPage(u"A|Jeden"_qs);
    nb.AddPage(u"B|Dwa"_qs);
    auto *ts = new TvqxTabSet(&form);
    ts->SetNotebook(&nb);
    ts->SetTabIndex(1);
    auto *b = new TvqxDalejWsteczButton(&form, dwDalej);
    const TvqxWizardState s = b->GetWizardState();
    EXPECT_EQ(s.Page, 1);
    EXPECT_EQ(s.Count, 2);
    EXPECT_FALSE(s.AtFirst);
    EXPECT_TRUE(s.AtLast);
    auto *back = new TvqxDalejWsteczButton(&form, dwWstecz);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(ts->TabIndex(), 0);
    EXPECT_EQ(nb.PageIndex(), 0);
    EXPECT_EQ(b->text(), u"&Start >"_qs);
}

TEST_F(Wizard, TheKeyboardSwallowsTabAndTurnsPagesWithCtrlTab)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->eNazwa->setFocus();
    TypeText(w->eNazwa, u"Kopia_łódź_żółć"_qs);
    EXPECT_EQ(w->eNazwa->text(), u"Kopia_łódź_żółć"_qs);

    QTest::keyClick(w->eNazwa, Qt::Key_Tab);
    QTest::keyClick(w->eNazwa, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->eNazwa);
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(w->eNazwa->text(), u"Kopia_łódź_żółć"_qs);

    QTest::keyClick(w->eNazwa, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(w->nb->PageIndex(), 1);
    EXPECT_EQ(Shown(), Captions(u"<< &Wstecz!"_qs, u"&Dalej >"_qs));
    QTest::keyClick(w, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Shown(), Captions(u"<< &Wstecz!"_qs, u"&Zakończ"_qs));
    QTest::keyClick(w, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Page(), 0);
    QTest::keyClick(w, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(w->tree->ItemIndex(), 2);
}

// Enter presses Next (the first page's "Start >" too, and with the focus on
// Back); Tab in a grid's cell editor finishes the cell, its value taken at
// once, and the focus stays in the grid.
TEST_F(Wizard, EnterPressesNextAndTabFinishesAGridCell)
{
    auto *grid = new QTableWidget(1, 2, w->nb->Page(1));
    grid->setObjectName(u"sg"_qs);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->bDalej->setFocus();
    QTest::keyClick(w->bDalej, Qt::Key_Return);
    EXPECT_EQ(Page(), 1);

    grid->setItem(0, 0, new QTableWidgetItem);
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    grid->editItem(grid->item(0, 0));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid);
    TypeText(qobject_cast<QLineEdit *>(editor), u"500"_qs);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(grid->item(0, 0)->text(), u"500"_qs);
    EXPECT_EQ(Page(), 1);
    EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid);

    w->bWstecz->setFocus();
    QTest::keyClick(w->bWstecz, Qt::Key_Return);
    EXPECT_EQ(Page(), 2);
}

TEST(WizardKeyboard, AFormWithoutWizardButtonsKeepsItsTabKey)
{
    TVqxForm form;
    auto *a = new QLineEdit(&form);
    auto *b = new QLineEdit(&form);
    a->setGeometry(0, 0, 100, 20);
    b->setGeometry(0, 30, 100, 20);
    TvqxDalejWsteczButton elsewhere; // a wizard button on no form at all
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), b);
}

} // namespace WizardButtonTestFile
