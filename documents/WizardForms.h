#pragma once
// The frame of the document wizards: the flat tab set at the top, the steps
// listed at the left, the pages in the middle and the Back/Next strip at the
// bottom; and the small pieces their pages share.
#include "ui/VqxForm.h"
#include "ui/WizardButton.h"

class QBoxLayout;
class QKeyEvent;
class TNotebook;
class TVqxForm;
class TVqxWizardTree;
class TvqxClickableLabel;
class TvqxTabSetFlat;

struct TWizardFrame {
    TvqxTabSetFlat *Tabs = nullptr;
    TVqxWizardTree *Steps = nullptr;
    TNotebook *Pages = nullptr;
    TWizardButtonStrip Buttons;
};

// Builds the frame on the form ("ts", "wt", "nb", "bDalej1"/"bCofnij" unless
// named otherwise); the tab set is linked to the pages and the buttons and
// the steps to the tab set once the pages are added (LinkWizardFrame).
TWizardFrame AddWizardFrame(TVqxForm *form, const QString &nextName = QStringLiteral("vqxDalejWsteczButton2"),
                            const QString &backName = QStringLiteral("vqxDalejWsteczButton1"));
void LinkWizardFrame(const TWizardFrame &frame);

// A word-wrapped markup label added to the page's column.
TvqxClickableLabel *WizardLabel(QWidget *page, const char *name, QBoxLayout *column,
                                const QString &caption = QString());

// Enter in a one-line edit, a combo box or a check box moves to the next
// control; true when the key was taken.
bool EnterMovesFocus(TVqxForm &form, QKeyEvent *event);

// The base of the document wizards and their small forms: FormShow runs once,
// at the first show (inside the slot guard), and Enter moves on as above.
class TeDocumentWizard : public TVqxForm {
    Q_OBJECT
public:
    using TVqxForm::TVqxForm;
    virtual void FormShow() {}

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_shown = false;
};
