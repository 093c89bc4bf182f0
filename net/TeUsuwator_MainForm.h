#pragma once
// The uninstaller wizard ("/usuwator"): welcome, profile, the five lists with
// their age tabs, then the summary with the backup box and the optional
// opinion. Finishing backs the chosen identities up (when asked), removes
// the chosen items after a question, offers to send the opinion, lists what
// could not be removed and reports the counters. The work itself is
// TUsuwator's (net/Usuwator.h).
#include "net/Usuwator.h"
#include "ui/VqxForm.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TNotebook;
class TVqxWizardTree;
class TvqxClickableLabel;
class TvqxDalejWsteczButton;
class TvqxHtmlCheckListBox;
class TvqxTabSetFlat;

class TeUsuwator_MainForm : public TVqxForm {
    Q_OBJECT
public:
    explicit TeUsuwator_MainForm(QWidget *parent = nullptr);

    void FormShow();
    // A profile was chosen: the lists are ticked as it says.
    void rbCoClick();
    // Before leaving a page: the first fills the lists, the profile page needs a profile.
    void bDalejDalej(int page, bool &allow);
    // The profiles of this program only and of the whole family skip the lists.
    void bDalejGetNextTab(int page, int &next, bool forward);
    // The summary, the backup, the removal, the opinion and the report.
    void bDalejAfterFastEnd();
    void eEmailChange();

    TUsuwator &Usuwator() { return m_usuwator; }
    // The chosen profile, -1 when none.
    int Profile() const;
    // The list boxes show the lists' ticks again, and the summary is rewritten.
    void ShowLists();
    const TUsuwatorWynik &Result() const { return m_result; }

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TVqxWizardTree *wt;
    TvqxDalejWsteczButton *bDalej1;
    TvqxDalejWsteczButton *bCofnij;
    TvqxClickableLabel *lbWitaj;
    QRadioButton *rbWybranyProgram;
    QRadioButton *rbWybraneSkladniki;
    QRadioButton *rbCalyPakiet;
    QRadioButton *rbMiejsceNaDysku;
    TvqxTabSetFlat *tsProgramy;
    TvqxTabSetFlat *tsTozsamosci;
    TvqxTabSetFlat *tsKopie;
    TvqxTabSetFlat *tsSkroty;
    TvqxTabSetFlat *tsInnePliki;
    TvqxHtmlCheckListBox *lbProgramy;
    TvqxHtmlCheckListBox *lbTozsamosci;
    TvqxHtmlCheckListBox *lbKopieZapasowe;
    TvqxHtmlCheckListBox *lbSkroty;
    TvqxHtmlCheckListBox *lbInnePliki;
    TvqxClickableLabel *lbDoUsuniecia;
    QCheckBox *cbNajpierwKopia;
    TvqxClickableLabel *lbPrompt3;
    QPlainTextEdit *mInput;
    QLineEdit *eEmail;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TvqxHtmlCheckListBox *listBox(int list) const;
    TvqxTabSetFlat *ageTabs(int list) const;
    void ReadChecks(int list);
    QRadioButton *profileButton(int profile) const;

    TUsuwator m_usuwator;
    TUsuwatorWynik m_result;
    QString m_captions[4];
    bool m_shown = false;
};

// Shows the wizard modally; the program ends afterwards.
void RunUninstaller();
// Registers RunUninstaller as the shell's "/usuwator" command.
void RegisterUninstaller();
