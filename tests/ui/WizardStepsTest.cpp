/*
 * Checks how a wizard tree takes its steps from a tab set, which current index it accepts, and
 * which glyph, text and colour it shows for a step. The linked tests build a notebook, a bar and a
 * tree on one form, and the order of the calls matters: the notebook goes to the bar before the
 * bar goes to the tree. The last test paints the tree and reads the colours back from the picture.
 */
#include "ui/WizardSteps.h"

#include "ui/FlatTabSet.h"
#include "ui/Notebook.h"
#include "ui/TabSet.h"
#include "ui/VqxForm.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(WizardSteps, StepsComeFromTheLongPartsOfThePagesBehindATabSet)
{
    QWidget form;
    TNotebook nb(&form);
    // The long part follows "|" or "<". The last page has neither, so its step is expected to be
    // empty.
    nb.AddPage(u"Plik|Wybór pliku"_qs);
    nb.AddPage(u"Pola<Przypisanie pól"_qs);
    nb.AddPage(u"Podgląd|Podgląd danych"_qs);
    nb.AddPage(u"Koniec"_qs);
    TvqxTabSet ts(&form);
    TVqxWizardTree tree(&form);
    EXPECT_EQ(tree.Items(), (QStringList{u"Start"_qs, u"First Page"_qs, u"Second Page"_qs, u"Finish"_qs}));

    // Without a notebook nothing changes.
    tree.SetTabSet(&ts);
    EXPECT_EQ(tree.Items().size(), 4);
    EXPECT_EQ(tree.Items().first(), u"Start"_qs);

    // The bar is linked again once it has a notebook, and only the list after that second call is
    // checked.
    ts.SetNotebook(&nb);
    tree.SetTabSet(&ts);
    EXPECT_EQ(tree.Items(), (QStringList{u"Wybór pliku"_qs, u"Przypisanie pól"_qs, u"Podgląd danych"_qs, QString()}));
}

TEST(WizardSteps, AFlatTabSetOverTwoPagesGivesFiveSteps)
{
    QWidget form;
    TNotebook nb(&form);
    nb.AddPage(u"A|Pierwszy krok"_qs);
    nb.AddPage(u"B|Drugi krok"_qs);
    TvqxTabSetFlat ts(&form);
    ts.SetNotebook(&nb);
    TVqxWizardTree tree(&form);
    tree.SetTabSetFlat(&ts);
    // The long parts of the two pages come first, then three numbered steps: 2 + 3 = 5.
    EXPECT_EQ(tree.Items(),
              (QStringList{u"Pierwszy krok"_qs, u"Drugi krok"_qs, u"(1)"_qs, u"(2)"_qs, u"(3)"_qs}));

    // The flat tab set moves the current step.
    ts.SetTabIndex(1);
    EXPECT_EQ(tree.ItemIndex(), 1);
    ts.SetTabIndex(0);
    EXPECT_EQ(tree.ItemIndex(), 0);

    // A tree linked to another bar stays where it is.
    TvqxTabSetFlat other(&form);
    // From here the first bar moves to 1 while the tree must stay at 0.
    tree.SetTabSetFlat(&other);
    ts.SetTabIndex(1);
    EXPECT_EQ(tree.ItemIndex(), 0);
}

TEST(WizardSteps, ItemIndexKeepsToTheSteps)
{
    TVqxWizardTree tree;
    // With four default steps, -1 to 3 are taken. Other values are ignored, not clamped, so the 1
    // set just before each try must survive.
    for (int wrong : {-2, 4, 10}) {
        tree.SetItemIndex(1);
        tree.SetItemIndex(wrong);
        EXPECT_EQ(tree.ItemIndex(), 1) << wrong;
    }
    tree.SetItemIndex(-1);
    EXPECT_EQ(tree.ItemIndex(), -1);
    tree.SetItemIndex(3);
    EXPECT_EQ(tree.ItemIndex(), 3);
}

TEST(WizardSteps, GlyphsAndTextsOfFinishedCurrentAndComingSteps)
{
    TVqxWizardTree tree;
    tree.SetItems({u"Plik"_qs, u"Folder"_qs, u"Koniec"_qs});
    tree.SetGlyphOK(b_OK);
    tree.SetItemIndex(1);
    EXPECT_EQ(tree.StepGlyph(0), b_OK);
    EXPECT_EQ(tree.StepGlyph(1), b_Gwiazdka);
    EXPECT_EQ(tree.StepGlyph(2), b_None);
    EXPECT_EQ(tree.StepText(1), u"Folder"_qs);

    // With no glyph for the current step, its text carries the mark instead.
    tree.SetGlyphCurrent(b_None);
    EXPECT_EQ(tree.StepText(1), u"» Folder"_qs);
    EXPECT_EQ(tree.StepText(0), u"Plik"_qs);

    tree.SetItemIndex(-1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tree.StepGlyph(i), b_None) << i;
    EXPECT_EQ(tree.StepText(0), u"Plik"_qs);
}

namespace {

// The darkest grey level of the picture's pixels (0 black … 255 white).
int DarkestLevel(const QImage &img)
{
    int darkest = 255;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            darkest = std::min(darkest, qGray(img.pixel(x, y)));
    return darkest;
}

} // namespace

TEST(WizardSteps, WithoutACurrentStepEveryStepIsDrawnInTheDisabledColour)
{
    QWidget host;
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    host.setPalette(pal);
    TVqxWizardTree tree(&host);
    // No glyph is drawn, so the text alone decides the darkest pixel.
    tree.SetGlyphCurrent(b_None);
    tree.SetItems({u"Plik"_qs, u"Folder"_qs, u"Koniec"_qs});
    tree.resize(120, 90);

    // The limit is 128 - 2 = 126, a small allowance for rounding.
    tree.SetItemIndex(-1);
    // Grey $808080 text on white: nothing darker than the grey.
    EXPECT_GE(DarkestLevel(tree.grab().toImage()), 0x80 - 2);

    tree.SetItemIndex(0);
    EXPECT_LT(DarkestLevel(tree.grab().toImage()), 0x40);
}
