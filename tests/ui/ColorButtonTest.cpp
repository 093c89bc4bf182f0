/*
 * Checks a button whose kind presets its caption, modal result, default and cancel roles and
 * glyph, first on buttons without a form and then on a form. The first tests set properties in a
 * chosen order and read them back. The form tests send mouse clicks: the click handler runs first,
 * then the button's result ends a scripted modal run or closes an embedded form. Messages a click
 * should raise are queued before it, and AllAnswered confirms afterwards that they came up. The
 * last test paints into an image and reads one pixel.
 */
#include "ui/ColorButton.h"

#include "core/Exceptions.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"
#include "ui/CurrencyEdit.h"
#include "ui/VqxForm.h"
#include "ui/WinColors.h"

#include <QFormLayout>
#include <QImage>
#include <QPointer>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

TEST(ColorButton, EveryKindGivesItsCaptionResultRoleAndGlyph)
{
    struct Case {
        TBitBtnKind kind;
        const char16_t *caption;
        int modalResult;
        bool isDefault, isCancel;
        TVqxGlyphType glyph;
    } cases[] = {
        {bkOK, u"OK", 1, true, false, b_OK},           {bkCancel, u"Anuluj", 2, false, true, b_Anuluj},
        {bkHelp, u"Pomo&c", 0, false, false, b_None},  {bkYes, u"&Tak", 6, true, false, b_OK},
        {bkNo, u"&Nie", 7, false, true, b_Anuluj},     {bkClose, u"&Zamknij", 0, false, true, b_None},
        {bkAbort, u"&Przerwij", 3, false, false, b_Anuluj}, {bkRetry, u"Powtó&rz", 4, false, false, b_None},
        {bkIgnore, u"&Ignoruj", 5, false, false, b_None}, {bkAll, u"&Wszystkie", 8, false, false, b_None},
    };
    for (const Case &c : cases) {
        TvqxColorButton b;
        // A glyph none of the rows expects is set first, so a b_None row such as bkHelp passes
        // only if SetKind really clears it.
        b.SetGlyph(b_Dalej);
        b.SetKind(c.kind);
        const std::string name = QString::fromUtf16(c.caption).toStdString();
        EXPECT_EQ(b.text(), QString::fromUtf16(c.caption)) << name;
        EXPECT_EQ(b.ModalResult(), c.modalResult) << name;
        EXPECT_EQ(b.Default(), c.isDefault) << name;
        EXPECT_EQ(b.Cancel(), c.isCancel) << name;
        EXPECT_EQ(b.Glyph(), c.glyph) << name;
        EXPECT_EQ(b.Kind(), c.kind) << name;
    }

    // Custom keeps everything.
    TvqxColorButton custom;
    custom.setText(u"Zapisz"_qs);
    custom.SetGlyph(b_Zapisz);
    custom.SetModalResult(1);
    // Set last on purpose: had the kind come first, the three setters above would simply overwrite
    // it and the test would prove nothing.
    custom.SetKind(bkCustom);
    EXPECT_EQ(custom.text(), u"Zapisz"_qs);
    EXPECT_EQ(custom.Glyph(), b_Zapisz);
    EXPECT_EQ(custom.ModalResult(), 1);
}

TEST(ColorButton, KindReadsCustomOnceItsRoleOrResultChanges)
{
    // Each button here has one property moved away from its kind's preset. A bkOK button is a
    // default button, so with that role gone it no longer matches bkOK.
    TvqxColorButton ok(bkOK, nullptr);
    ok.SetDefault(false);
    EXPECT_EQ(ok.Kind(), bkCustom);

    TvqxColorButton cancel(bkCancel, nullptr);
    cancel.SetModalResult(mrNone);
    EXPECT_EQ(cancel.Kind(), bkCustom);

    TvqxColorButton help(bkHelp, nullptr);
    help.SetCancel(true);
    EXPECT_EQ(help.Kind(), bkCustom);
}

TEST(ColorButton, ACaptionGivenWhileTheFormIsBuiltIsKept)
{
    TVqxForm form;
    auto *b = new TvqxColorButton(&form);
    b->setText(u"Zapisz"_qs);
    // The form's construction is not finished yet, so the kind sets the result but leaves the
    // caption already given.
    b->SetKind(bkOK);
    EXPECT_EQ(b->text(), u"Zapisz"_qs);
    EXPECT_EQ(b->ModalResult(), mrOk);
    form.FinishConstruction();
    // After FinishConstruction the same call replaces the caption, so the order of these two calls
    // decides which text wins.
    b->SetKind(bkCancel);
    EXPECT_EQ(b->text(), u"Anuluj"_qs);
}

namespace {

// Gives each test a form with an OK and a Cancel button. Member order matters: the form is created
// after the folder and the hooks, and the buttons need the form. The destructor body deletes the
// form while folder and hooks still exist.
struct ButtonOnForm : ::testing::Test {
    TTempProgramFolder folder;
    TScriptedUiHooks ui;
    // A QPointer turns null if something else deletes the form first, and the delete in the
    // destructor then does nothing.
    QPointer<TVqxForm> form = CreateForm<TVqxForm>();
    TvqxColorButton *bOK = new TvqxColorButton(bkOK, form);
    TvqxColorButton *bAnuluj = new TvqxColorButton(bkCancel, form);
    int clicks = 0;

    ButtonOnForm()
    {
        bOK->setGeometry(10, 10, 80, 25);
        bAnuluj->setGeometry(100, 10, 80, 25);
    }
    ~ButtonOnForm() override { delete form; }
};

} // namespace

TEST_F(ButtonOnForm, AModalFormEndsWithTheButtonsResultAfterOnClick)
{
    // Starts at -1, so a handler that never ran cannot pass for one that saw mrNone.
    int resultSeenByHandler = -1;
    bOK->SetOnClick([&] {
        ++clicks;
        resultSeenByHandler = form->result();
    });
    form->BeginScriptedModal();
    QTest::mouseClick(bOK, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The button hands over its result only after the handler returns, so the handler still sees
    // mrNone.
    EXPECT_EQ(resultSeenByHandler, mrNone);
    EXPECT_EQ(form->EndScriptedModal(), mrOk);

    form->BeginScriptedModal();
    QTest::mouseClick(bAnuluj, Qt::LeftButton);
    EXPECT_EQ(form->EndScriptedModal(), mrCancel);
}

TEST_F(ButtonOnForm, AnErrorInOnClickIsShownAndKeepsTheFormOpen)
{
    // The leading % is not part of the text the user sees, as the expected message shows.
    bOK->SetOnClick([] { throw Exception(u"%Podaj nazwę"_qs); });
    ui.ExpectMessage(true, u"Podaj nazwę"_qs);
    form->BeginScriptedModal();
    QTest::mouseClick(bOK, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    // The exception also stops the button's mrOk from reaching the form.
    EXPECT_EQ(form->EndScriptedModal(), mrNone);
    EXPECT_TRUE(ui.AllAnswered());
}

// A number box left holding a text the typed-number rule refuses is named
// (its field and its text) before the confirming button's handler stores
// anything; Cancel and a button that confirms nothing are not held up.
TEST_F(ButtonOnForm, AConfirmingClickNamesANumberBoxThatHoldsNoNumber)
{
    auto *rows = new QFormLayout;
    auto *box = new TvqxCurrencyEdit;
    // The row's label supplies the field name in the message, without its colon: "Kwota:" is shown
    // as „Kwota”.
    rows->addRow(u"Kwota:"_qs, box);
    auto *fields = new QWidget(form);
    fields->setLayout(rows);
    fields->setGeometry(10, 40, 200, 40);
    TvqxColorButton *bPrint = new TvqxColorButton(bkCustom, form);
    int prints = 0;
    bPrint->SetOnClick([&] { ++prints; });
    bOK->SetOnClick([&] { ++clicks; });
    box->setText(u"1,234.5"_qs);
    ui.ExpectMessage(true, u"„1,234.5” w polu „Kwota” nie jest liczbą!"_qs);
    form->BeginScriptedModal();
    QTest::mouseClick(bOK, Qt::LeftButton);
    EXPECT_EQ(clicks, 0) << "the handler never read the box";
    EXPECT_EQ(form->EndScriptedModal(), mrNone);
    EXPECT_TRUE(ui.AllAnswered());

    // The box still holds the refused text and no further message is queued, so this click has to
    // run its handler without checking the box.
    QTest::mouseClick(bPrint, Qt::LeftButton);
    EXPECT_EQ(prints, 1);

    // Same digits with the separators swapped: a dot groups thousands and a comma starts the
    // decimals, so this one is accepted.
    box->setText(u"1.234,5"_qs);
    form->BeginScriptedModal();
    QTest::mouseClick(bOK, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form->EndScriptedModal(), mrOk);
}

TEST_F(ButtonOnForm, AHandlerThatSetsTheResultItselfKeepsItsChoice)
{
    // The handler's mrAll must survive the button's own mrOk, which would otherwise be applied
    // after it.
    bOK->SetOnClick([&] { form->SetModalResult(mrAll); });
    form->BeginScriptedModal();
    QTest::mouseClick(bOK, Qt::LeftButton);
    EXPECT_EQ(form->EndScriptedModal(), mrAll);
}

TEST_F(ButtonOnForm, OnAnEmbeddedFormTheButtonsCloseIt)
{
    QWidget host;
    host.resize(300, 200);
    form->EmbedInto(&host);
    host.show();
    ASSERT_TRUE(form->IsEmbedded());

    // OK: OnClick, the result, then the form closes.
    bOK->SetOnClick([&] {
        ++clicks;
        // Closing comes after the handler, so a handler can still work with a visible form.
        EXPECT_TRUE(form->isVisible());
    });
    QTest::mouseClick(bOK, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form->result(), mrOk);
    EXPECT_FALSE(form->isVisible());

    // An error in OnClick leaves it open.
    form->show();
    // The first click left mrOk in the form; without this reset the mrNone check below could not
    // hold.
    form->setResult(mrNone);
    bOK->SetOnClick([] { throw Exception(u"%Błąd"_qs); });
    ui.ExpectMessage(true, u"Błąd"_qs);
    QTest::mouseClick(bOK, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->result(), mrNone);

    // Cancel closes the form without a result of its own.
    int cancelClicks = 0;
    bAnuluj->SetOnClick([&] { ++cancelClicks; });
    QTest::mouseClick(bAnuluj, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    // Unlike OK, Cancel on an embedded form closes it without running its own OnClick.
    EXPECT_EQ(cancelClicks, 0);
    EXPECT_TRUE(ui.AllAnswered());
}

TEST_F(ButtonOnForm, CloseKindClosesItsForm)
{
    form->show();
    // This kind has modal result 0, so the form must close because of the kind and not because of
    // a result.
    auto *bZamknij = new TvqxColorButton(bkClose, form);
    QTest::mouseClick(bZamknij, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

TEST(ColorButton, AWhiteButtonPressedIsTwoStepsDarker)
{
    TvqxColorButton b;
    b.setText(u"OK"_qs);
    b.resize(100, 30);
    b.SetColor(clWhite);
    b.SetBoldWhenDefault(false);
    auto face = [&](bool pressed) {
        QImage img(b.size(), QImage::Format_RGB32);
        // Black underneath means a face that was never painted cannot be taken for white.
        img.fill(Qt::black);
        QPainter p(&img);
        b.DrawButton(p, b.rect(), pressed, false);
        p.end();
        return QColor(img.pixel(8, 15));
    };
    EXPECT_EQ(face(false), QColor(255, 255, 255));
    EXPECT_EQ(face(true), QColor(231, 231, 231)); // 255 / 1.05 = 243, / 1.05 = 231
}
