#pragma once
// The identities module: the identities below the identities folder listed,
// created, switched, removed, shown and backed up, and the identities folder
// chosen.
//
// An identity is a folder of IdentitiesRootFolder holding the marker file
// "tożsamość.dat", which grows by one line per event ("Utworzono: " or
// "Wybrano: " + the full date and time). Switching never happens inside the
// running process: the choice is stored, the program is started again with
// "/olej" and this copy ends without saving again (SwitchIdentity). A removed
// identity is not deleted: its folder moves to the program folder's "stare".
//
// Refusals are raised with RaiseError and leave the form open; a No or a
// cancelled dialog ends the action silently.
#include "ui/VqxForm.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class TFormPlacement;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxHTMListbox;
class TvqxPanel;

class TeModulTozsamosci : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulTozsamosci(QWidget *parent = nullptr);

    // Fills every label and the list from the identity globals, the current
    // identity selected.
    void Refresh();
    // The chosen identity's name; empty without a selection.
    QString SelectedIdentity() const;

    void FormShow();
    void bDodajClick();
    void bUsunClick();
    void bKopiaZapasowaClick();
    void bPokazClick();
    void lbFolderTozsamosciClick();
    void bWybierzClick();
    void bListaBazClick();

    TvqxHTMListbox *lbTozsamosci;
    TvqxClickableLabel *lbBiezacaTozsamosc;
    TvqxClickableLabel *lbFolderBiezacejTozsamosci;
    TvqxClickableLabel *lbFolderTozsamosci;
    TvqxClickableLabel *bListaBaz;
    TvqxPanel *pEdycja;
    TvqxColorButton *bDodaj;
    TvqxColorButton *bUsun;
    TvqxColorButton *bKopiaZapasowa;
    TvqxColorButton *bWybierz;
    TvqxColorButton *bPokaz;
    TvqxColorButton *bZamknij;
    QCheckBox *cbMonitujoKopieZapasowa;
    TFormPlacement *fs;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList m_names; // the identities in the order of lbTozsamosci
};

// Stops with the right message unless IdentitiesRootFolder names an existing folder.
void CheckIdentitiesFolder();
// Saves every list and the options, unlocks every list and runs the dialog
// for a new identity; true when one was created (its name in createdName).
bool AddIdentityDialog(QString *createdName = nullptr);
// Appends "<event>: " + the full date and time of now to the folder's marker file.
void AppendIdentityEvent(const QString &folder, const QString &event);
// Moves the identity folder into the program folder's "stare" (as "<name>",
// else "<name> (2)", "(3)" … when taken); the new place, or an error.
QString MoveIdentityToOld(const QString &folder);
// Registers the module as the shell's identities command.
void RegisterIdentitiesModule();
