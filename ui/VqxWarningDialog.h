#pragma once
// The one message and confirmation dialog of the program.
//
// A caller hands over one text: its first line is the headline, the rest the
// body, and markers in the headline choose the glyph and the buttons (see
// core/UiHooks.h, LayoutMessage): '?' asks a question with "&Tak|Enter" and
// "&Nie|Esc", '!' warns, a leading '*' informs, a leading '%' leaves out the
// Cancel button; the leading '!', '*', '%' and '@' are not shown. Headline and
// body are cell markup: texts built from data must be escaped by the caller
// (EscapeMarkup), the dialog shows the markup as given.
//
// MessageDialog goes through the UI hooks and so through the dialog seam in
// force: the real seam splits the text, builds this dialog (registered by
// RegisterMessageDialogForm) and falls back to a plain box captioned
// "Komunikat" when anything fails on the way. MessageDialogForm builds and
// runs the dialog itself (as a modal form through the seam, so a test can
// drive it by its control names).
//
// While the application closes down no form is built: a plain box with OK and
// Cancel shows the headline and body as plain text, markers and all. Before
// the application object exists nothing can be shown: the text goes to the
// standard error output and the answer is Cancel.
//
// Main thread only.
#include "core/UiHooks.h"
#include "ui/GlyphStore.h"
#include "ui/VqxForm.h"

#include <QString>

class QScrollArea;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxPanel;

class TeVqxWarningDialog : public TVqxForm {
    Q_OBJECT
public:
    explicit TeVqxWarningDialog(QWidget *parent = nullptr);

    // The message area (panelLB, scrolling when the text is long) and the
    // button strip below it.
    TvqxPanel *panelLB;
    TvqxPanel *pBottom;
    QScrollArea *ScrollBox1;
    TvqxClickableLabel *lb;
    TvqxColorButton *bOK;     // modal result 1
    TvqxColorButton *bAnuluj; // modal result 2

    // The glyph the label shows when no marker chooses one.
    static constexpr TVqxGlyphType DesignGlyph = b_Info2;

    // Shows a message laid out by the marker rules: the glyph, the label text
    // (the headline alone, or the bold headline, an empty line and the body),
    // which buttons show and answer Esc, their captions; then sizes the form
    // to the text.
    void SetMessage(const TMessageLayout &layout);

protected:
    // FormShow: the standard beep, and the dialog brought to the front.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PlaceButtons();
    // The label as wide as the visible message area and as high as its text.
    void FitLabel();
    void FitToText();
};

// The label text of a message: the headline alone when the body is empty,
// else "<b>" + headline + "</b><br><br>" + body, each made one cell line
// (TextToCellLine).
QString MessageLabelText(const QString &headline, const QString &body);

// Shows the text in the message dialog of the seam in force; true when the
// user confirmed (OK or "Tak").
bool MessageDialog(const QString &text);
// The dialog with the program's name as the caption; true when it returned 1.
bool MessageDialogText(const QString &headline, const QString &body);
// Builds the dialog with the caption ('?' or '!' in it also choose the glyph),
// runs it modally and frees it: 1 for OK or "Tak", 2 for Cancel, "Nie" or a
// closed window.
int MessageDialogForm(const QString &caption, const QString &headline, const QString &body);

// The box of the closing down: caption, the headline and body as plain text
// on two lines (no marker read or removed), OK and Cancel, no icon, no owner.
// 1 for OK, 2 for anything else. Its buttons are named "bOK" and "bAnuluj".
int ClosingDownMessageBox(const QString &caption, const QString &headline, const QString &body);

// Makes MessageDialogForm the message form of the real dialog seam.
void RegisterMessageDialogForm();
