#pragma once
// The frame of the document wizards: the flat tab set at the top, the steps
// listed at the left, the pages in the middle and the Back/Next strip at the
// bottom; and the small pieces their pages share.
#include "ui/VqxForm.h"
#include "ui/WizardButton.h"

class QBoxLayout;
class QKeyEvent;
class QLineEdit;
class QString;
class tVqxItem;
template <class Signature> class TService;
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

// A markup link label of that name (not added to any layout).
TvqxClickableLabel *WizardLink(QWidget *parent, const char *name, const QString &caption);

// An edit in the warning colour of a missing or wrong field (BGR 4053503),
// or in the normal one.
void MarkMissing(QLineEdit *edit, bool missing);

// The answer of a text service, empty while no part answers it or when it
// fails: the marks of the quick wizards run at every key press and never
// stop the typing.
QString LookupQuietly(const TService<QString(const QString &)> &service, const QString &text);

// The contractor picked from the whole contractors base ("Wybierz
// kontrahenta" with the prompt); without contractors the error "Nie masz
// żadnych kontrahentów w bazie!", a cancel the silent abort.
tVqxItem *PickContractorItem(const QString &prompt);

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
