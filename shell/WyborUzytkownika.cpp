/*
 * Runs the users list as a modal chooser, where the list's current user is the state shared by
 * dialog and caller. Showing the form records that user, the choosing button replaces it and sets
 * mrOk, and hiding with another result writes the recorded one back. ChooseCurrentUser reads the
 * outcome from the current user, not from the form.
 */
#include "shell/WyborUzytkownika.h"

#include "core/ErrorRoutines.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "app/CommandRegistry.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <memory>

TeWyborUzytkownika::TeWyborUzytkownika(QWidget *parent) : TUsersFormBase(parent)
{
    setWindowTitle(QStringLiteral(u"Wybierz użytkownika"));
    bDomyslny->SetCaptionGlyph(QStringLiteral("Wybierz"), b_OK);
    // Enter in the grid chooses the selected user.
    bDomyslny->SetDefault(true);
    bAnuluj = AddCommandButton("bAnuluj", QStringLiteral("Anuluj"), b_Anuluj);
    SetCancelButton(bAnuluj);
    bAnuluj->SetOnClick([this] { SetModalResult(mrCancel); });
    bDomyslny->SetOnClick([this] { bDomyslnyClick(); });
    BuildMenus();
    // Runs after BuildMenus because it extends the menu bar's first menu and the popup; each gets
    // its own action.
    for (QMenu *menu : {MainMenu1->actions().first()->menu(), pm}) {
        QAction *action = menu->addAction(QStringLiteral(u"Ustaw jako domyślnego"));
        action->setObjectName(QStringLiteral("Ustawjakodomylnego1"));
        ConnectGuarded(action, &QAction::triggered, this, [this] { Ustawjakodomylnego1Click(); });
    }
}

void TeWyborUzytkownika::setVisible(bool visible)
{
    // The user is recorded before the base class shows the form, since moving through the grid
    // changes the current user. The flag keeps a repeated show from overwriting the record.
    if (visible && !m_remembered && UsersList()) {
        m_previous = UsersList()->GetCurrent();
        m_remembered = true;
    }
    TUsersFormBase::setVisible(visible);
    if (!visible && m_remembered && ModalResult() != mrOk && UsersList()) {
        // Not chosen: the issuing firm stays what it was (none when that user
        // was removed meanwhile).
        UsersList()->SetCurrent(m_previous);
        m_remembered = false;
    }
}

// Forgets a recorded user who is being removed, so that cancelling cannot hand SetCurrent a
// pointer to a removed item.
void TeWyborUzytkownika::UserRemoved(tVqxItem *user)
{
    if (m_previous == user)
        m_previous = nullptr;
}

void TeWyborUzytkownika::bDomyslnyClick()
{
    tVqxItem *user = SelectedUser();
    if (!user)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    UsersList()->SetCurrent(user);
    SetModalResult(mrOk);
}

void TeWyborUzytkownika::Ustawjakodomylnego1Click() { MakeDefault(); }

tVqxItem *ChooseCurrentUser()
{
    // The form itself puts the previous user back when it is not left with OK.
    std::unique_ptr<TeWyborUzytkownika> form(CreateForm<TeWyborUzytkownika>());
    const bool ok = form->ShowModal() == mrOk;
    tVqxItem *chosen = ok ? GetCurrentUser() : nullptr;
    if (!chosen)
        RaiseUserAbort();
    return chosen;
}

void RegisterUserChooser()
{
    ShellCommands().UserChooser.Register(FormClassOf<TeWyborUzytkownika>());
    ShellCommands().ChooseCurrentUser.Register([] { return ChooseCurrentUser(); });
}
