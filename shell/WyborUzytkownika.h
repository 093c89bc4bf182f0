#pragma once
// The chooser of the issuing firm: the users form as a modal dialog that
// returns the chosen user. bDomyslny makes the selected user current and
// closes with OK; the menu item Ustawjakodomylnego1 makes it current and the
// default user.
//
// Browsing the grid makes each row's user current while the dialog is open;
// leaving it any other way than with OK (bAnuluj, Esc, closing the window)
// puts back the user that was current when it opened, so that a cancelled
// choice never changes the issuing firm of the next document.
#include "shell/ModulUzytkownicy.h"

class tVqxObject;

class TeWyborUzytkownika : public TUsersFormBase {
    Q_OBJECT
public:
    explicit TeWyborUzytkownika(QWidget *parent = nullptr);

    // The selected user made current; the form closes with OK.
    void bDomyslnyClick();
    // MakeDefault.
    void Ustawjakodomylnego1Click();
    // The search menu item: SearchClick.
    void Wyszukajwgfragmentudanych1Click() { SearchClick(); }

    TvqxColorButton *bAnuluj;

protected:
    QString SearchItemName() const override { return QStringLiteral("Wyszukajwgfragmentudanych1"); }
    void setVisible(bool visible) override;
    void UserRemoved(tVqxItem *user) override;

private:
    tVqxObject *m_previous = nullptr;
    bool m_remembered = false;
};

// Shows the chooser modally; on OK the users list's current item. Cancel, or
// OK without a current user, stops the caller's operation silently (the
// previous current user kept).
tVqxItem *ChooseCurrentUser();
// Registers the chooser: the form of the user choice and the routine of the
// shell's "choose the current user" command (start-up).
void RegisterUserChooser();
