// The users module and the issuing-firm chooser with a fake party editor.
#include "ShellTestSupport.h"

#include "core/Exceptions.h"
#include "data/PartyItem.h"
#include "shell/ModulUzytkownicy.h"
#include "app/CommandRegistry.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "shell/Startup.h"
#include "app/Permissions.h"
#include "support/StoredCopy.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "shell/WyborUzytkownika.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "contacts/ContactsParts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Starts the program's units in the constructor and registers a fake party editor, steered by
// nextName, so that the users' commands run without a real editing dialog.
class UsersModule : public TShellTest {
protected:
    UsersModule()
    {
        seam.ExpectMessage(true, QStringLiteral(u"Utworzyłem nową tożsamość"));
        // Kept for the tests to check first, since GoogleTest's ASSERT macros cannot be used in a
        // constructor.
        started = StartProgramUnits();
        // A login given in one test must not count in the next, so logins are forgotten here and
        // again in the destructor.
        ResetPermissionLogins();
        // The fake party editor: renames the party, or cancels.
        Services().EditDane.Register([this](TDane &dane) {
            ++edits;
            // An empty name plays the user's Cancel: the party is left untouched and false is
            // returned.
            if (nextName.isEmpty())
                return false;
            dane.Nazwa = nextName;
            dane.Firma = nextName;
            return true;
        });
    }
    ~UsersModule() override { ResetPermissionLogins(); }

    // Adds the user straight to the list, past the module's commands and their permission check.
    // The user is made neither current nor default.
    tVqxItem *AddUser(const QString &name)
    {
        auto *item = new tVqxItem();
        item->Dane.Nazwa = name;
        item->Dane.Firma = name;
        UsersList()->Add(item);
        return item;
    }
    // Takes any list of users, so that the live list and the copy read from disk are compared in
    // the same way. Each item must be a tVqxItem, as the cast is not checked.
    static QStringList NamesIn(tVqxList &list)
    {
        QStringList names;
        for (qsizetype i = 0; i < list.Count(); ++i)
            names << static_cast<tVqxItem *>(list.GetItem(i))->Dane.Firma;
        return names;
    }
    static QStringList Names() { return NamesIn(*UsersList()); }
    // A click on a command label, as the user gives it.
    static void Click(TvqxClickableLabel *label) { QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2)); }
    // Works on the module and on the chooser, which share the base form. The row is selected from
    // code, so the grid's click handler is called by hand to let the form react as to a user's
    // click.
    static void Select(TUsersFormBase &form, tVqxItem *user)
    {
        ASSERT_TRUE(SelectGridObject(form.sg, user));
        form.sgClick();
    }

    bool started = false;
    int edits = 0;
    // The name the next edit gives; it has to be set before the command, which calls the editor at
    // once.
    QString nextName;
};

} // namespace

// Takes one list through all the commands in turn, each step building on the one before. After a
// command that changes the list, the names read back from disk must equal those in memory.
TEST_F(UsersModule, AddsEditsCopiesAndDeletesUsersEachOnDiskWhenItsCommandReturns)
{
    ASSERT_TRUE(started);
    tVqxItem *anna = AddUser(QStringLiteral("Anna"));
    std::unique_ptr<TeModulUzytkownicy> form(CreateForm<TeModulUzytkownicy>());
    form->show();
    // Users start at row 1 of the grid.
    EXPECT_EQ(form->sg->RowObject(1), anna);
    // What the next start reads: the file (and its journal) read afresh.
    const auto stored = [] { return NamesIn(*ReadStoredCopy(*UsersList())); };

    nextName = QStringLiteral(u"Bożena");
    Click(form->lbDodajNowego);
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Anna"), QStringLiteral(u"Bożena")}));
    EXPECT_EQ(stored(), Names());

    // A cancelled edit changes nothing; a confirmed one renames.
    Select(*form, anna);
    nextName.clear();
    Click(form->lbEdycja);
    EXPECT_EQ(anna->Dane.Firma, QStringLiteral("Anna"));
    nextName = QStringLiteral("Anna S.A.");
    Click(form->lbEdycja);
    EXPECT_EQ(anna->Dane.Firma, QStringLiteral("Anna S.A."));
    // The open grid shows the new name without being filled again by the test.
    EXPECT_TRUE(form->sg->Cell(1, 2).contains(QStringLiteral("Anna S.A.")));
    EXPECT_EQ(stored(), Names());

    // A copy cancelled is discarded; confirmed it is added and selected.
    nextName.clear();
    Click(form->lbDodajKopie);
    // Still Anna and Bożena: the copy is not in the list unless the editor confirms it.
    EXPECT_EQ(UsersList()->Count(), 2);
    nextName = QStringLiteral("Kopia");
    Click(form->lbDodajKopie);
    EXPECT_EQ(UsersList()->Count(), 3);
    EXPECT_EQ(form->SelectedUser()->Dane.Firma, QStringLiteral("Kopia"));
    EXPECT_EQ(stored(), Names());

    // Moving up after the question-free command, then deleting the current
    // user: the list is left without one.
    form->bPrzenieswGore->click();
    // The copy was added last and selected, so moving up takes it from third to second place,
    // before Bożena.
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Anna S.A."), QStringLiteral("Kopia"), QStringLiteral(u"Bożena")}));
    EXPECT_EQ(stored(), Names());
    seam.ExpectMessage(true, QStringLiteral(u"Czy chcesz usunąć ten element z bazy?"));
    form->bUsun->click();
    EXPECT_EQ(UsersList()->Count(), 2);
    // The deleted copy was the current user, and no neighbour takes its place.
    EXPECT_EQ(UsersList()->GetCurrent(), nullptr);
    EXPECT_EQ(stored(), Names());

    // A filter that matches nobody: one empty row, the details hidden.
    form->eNazwa->setText(QStringLiteral("nikt-taki"));
    // The row that is left has no user behind it, so a command that needs one asks for a selection
    // instead.
    EXPECT_EQ(form->sg->RowObject(1), nullptr);
    EXPECT_TRUE(form->pSzczegoly->isHidden());
    seam.ExpectMessage(true, QStringLiteral(u"Zaznacz na liście jakiś element!"));
    form->bSprawdzFirme->click();
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(UsersModule, MakingADefaultClearsThePreviousAndMovingStopsAtTheEnds)
{
    ASSERT_TRUE(started);
    tVqxItem *a = AddUser(QStringLiteral("A"));
    tVqxItem *b = AddUser(QStringLiteral("B"));
    tVqxItem *c = AddUser(QStringLiteral("C"));
    // Set directly, so that there is an earlier default for the command to clear.
    a->Domyslny = 1;
    std::unique_ptr<TeModulUzytkownicy> form(CreateForm<TeModulUzytkownicy>());
    form->show();

    Select(*form, b);
    form->bDomyslnyClick();
    // Making a user the default also makes them the current one.
    EXPECT_EQ(UsersList()->GetCurrent(), b);
    // The three flags add up to 1: B has it and A has lost it.
    EXPECT_EQ(int(a->Domyslny) + int(b->Domyslny) + int(c->Domyslny), 1);
    EXPECT_TRUE(b->Domyslny);
    int bold = 0;
    for (int row = 1; row <= 3; ++row)
        bold += form->sg->Cell(row, 2).contains(QStringLiteral("<b>")) ? 1 : 0;
    // Bold marks the default user, so just one of the three rows may have it.
    EXPECT_EQ(bold, 1);
    // The current user's row is underlined.
    EXPECT_TRUE(form->sg->Cell(form->sg->RowOfObject(b), 2).contains(QStringLiteral("<u>")));

    Select(*form, a);
    // A is first, so the move does nothing and leaves A selected for the move down, which gives B,
    // A, C.
    form->bPrzenieswGoreClick();
    EXPECT_EQ(Names(), (QStringList{"A", "B", "C"}));
    form->bPrzenieswDolClick();
    EXPECT_EQ(Names(), (QStringList{"B", "A", "C"}));
    Select(*form, c);
    // C is last and stays there; the move up then takes it past A, giving B, C, A.
    form->bPrzenieswDolClick();
    EXPECT_EQ(Names(), (QStringList{"B", "A", "C"}));
    form->bPrzenieswGoreClick();
    EXPECT_EQ(Names(), (QStringList{"B", "C", "A"}));
    // The selection follows the user, not the row number.
    EXPECT_EQ(form->SelectedUser(), c);
}

TEST_F(UsersModule, TheChooserTakesTheChosenUserAndCancelKeepsThePreviousOne)
{
    ASSERT_TRUE(started);
    tVqxItem *a = AddUser(QStringLiteral("A"));
    tVqxItem *b = AddUser(QStringLiteral("B"));
    UsersList()->SetCurrent(a);

    // Browsing to B and cancelling: A stays the issuing firm.
    seam.ExpectForm(QStringLiteral("TeWyborUzytkownika"), [b](TVqxForm &f) {
        auto &form = static_cast<TeWyborUzytkownika &>(f);
        Select(form, b);
        // Browsing in the chooser already changes the current user, which is why Cancel has to put
        // the previous one back.
        EXPECT_EQ(UsersList()->GetCurrent(), b);
        PressButton(f, QStringLiteral("bAnuluj"));
    });
    // Cancel is reported by an exception, not by a null user, so the caller's command is broken
    // off.
    EXPECT_THROW(ChooseCurrentUser(), EVqxIntBreak);
    EXPECT_EQ(UsersList()->GetCurrent(), a);

    // OK makes B current although A is the default.
    a->Domyslny = 1;
    seam.ExpectForm(QStringLiteral("TeWyborUzytkownika"), [b](TVqxForm &f) {
        Select(static_cast<TeWyborUzytkownika &>(f), b);
        // In the chooser this button only takes the selected user. The default is not moved, as
        // the check on A below shows, unlike in the users module.
        PressButton(f, QStringLiteral("bDomyslny"));
    });
    EXPECT_EQ(ChooseCurrentUser(), b);
    EXPECT_EQ(UsersList()->GetCurrent(), b);
    EXPECT_TRUE(a->Domyslny);
    EXPECT_TRUE(seam.AllAnswered());
}

// One login is expected for two commands: adding asks for it, and deleting is then judged by the
// same login without a second question.
TEST_F(UsersModule, ALevelOneLoginMayAddUsersButNotDeleteThem)
{
    ASSERT_TRUE(started);
    AddUser(QStringLiteral("A"));
    tVqxList *list = UsersList();
    // The permissions are a list of their own, attached to the list of users. Without them the
    // other tests are never asked to log in.
    list->Permissions = std::make_unique<tVqxList>(list);
    auto *entry = new TVqxUprawnienie();
    entry->Login = QStringLiteral("ala");
    entry->Haslo = QStringLiteral("kot");
    entry->SetLevel(1);
    list->Permissions->Add(entry);

    std::unique_ptr<TeModulUzytkownicy> form(CreateForm<TeModulUzytkownicy>());
    form->show();
    seam.ExpectInputBox(
        [](const TInputBoxRequest &, TInputBoxResult &r) {
            // The login goes into the first field and the password into the second; both must
            // match the entry made above.
            r.Text[0] = QStringLiteral("ala");
            r.Text[1] = QStringLiteral("kot");
        },
        QStringLiteral("Logowanie"));
    nextName = QStringLiteral("B");
    Click(form->lbDodajNowego);
    // The new user was added, so level 1 is enough for that command.
    EXPECT_EQ(list->Count(), 2);

    seam.ExpectMessage(true, QStringLiteral(u"Brak uprawnień!"));
    form->bUsun->click(); // no deletion question: refused before
    EXPECT_EQ(list->Count(), 2);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(UsersModule, EnterAfterClickingDeleteChoosesAndNeverDeletes)
{
    ASSERT_TRUE(started);
    AddUser(QStringLiteral("A"));
    tVqxItem *b = AddUser(QStringLiteral("B"));
    // A row clicked, "Usuń" given the focus (as a click does), then Enter:
    // the chooser's default "Wybierz" takes it; nobody is deleted.
    seam.ExpectForm(QStringLiteral("TeWyborUzytkownika"), [b](TVqxForm &f) {
        auto &form = static_cast<TeWyborUzytkownika &>(f);
        Select(form, b);
        form.bUsun->setFocus();
        // The key goes to the delete button itself, which has the focus, and must still reach the
        // form's default button.
        QTest::keyClick(form.bUsun, Qt::Key_Return);
    });
    // B being returned shows that Enter chose; the count of 2 shows that nobody was deleted.
    EXPECT_EQ(ChooseCurrentUser(), b);
    EXPECT_EQ(UsersList()->Count(), 2);
    EXPECT_TRUE(seam.AllAnswered());

    // Enter in the grid chooses the row too.
    seam.ExpectForm(QStringLiteral("TeWyborUzytkownika"), [b](TVqxForm &f) {
        auto &form = static_cast<TeWyborUzytkownika &>(f);
        Select(form, b);
        QTest::keyClick(form.sg, Qt::Key_Return);
    });
    EXPECT_EQ(ChooseCurrentUser(), b);
}

// Collects the form classes of the shell's commands and of the modules, creates each one and looks
// at all its push buttons.
TEST_F(UsersModule, EveryRegisteredFormLeavesEnterToItsDeclaredDefault)
{
    ASSERT_TRUE(started);
    RegisterShellParts();
    QList<TFormClass> classes;
    TShellCommands &commands = ShellCommands();
    for (TShellForm *shellForm : {&commands.Identities, &commands.FindMyData, &commands.UserChooser,
                                  &commands.DatabasesModule, &commands.Administrator})
        if (shellForm->IsRegistered())
            classes << shellForm->Required();
    // Ids in the module range without a registered form are passed over.
    for (int id = 201; id <= 251; ++id)
        if (IsModuleFormRegistered(id))
            classes << ModuleFormClass(id);
    // Without a lower limit the test would pass on an empty list, having looked at nothing.
    ASSERT_GE(classes.size(), 6);
    for (const TFormClass &formClass : std::as_const(classes)) {
        SCOPED_TRACE(formClass.Name().toStdString());
        std::unique_ptr<TVqxForm> form(formClass.Create());
        // The class is known only at run time, so CreateForm with its type parameter cannot be
        // used; the construction is finished by hand before the buttons are looked at.
        form->FinishConstruction();
        const QList<QPushButton *> buttons = form->findChildren<QPushButton *>();
        // Qt makes push buttons in a dialog auto-default unless told otherwise, and such a button
        // takes Enter while it has the focus. A delete button could then be pressed by accident.
        for (QPushButton *button : buttons) {
            SCOPED_TRACE(button->objectName().toStdString());
            // Only a declared default reacts to Enter.
            EXPECT_TRUE(button->isDefault() || !button->autoDefault());
        }
    }
    // Takes back the registration made for this test, as the command table is shared.
    ResetShellCommands();
}

TEST_F(UsersModule, TheSelectedUsersTaxDataOpenInTheirEditor)
{
    ASSERT_TRUE(started);
    AddUser(QStringLiteral("Anna"));
    // A second user, so that a command taking the first row instead of the selected one would be
    // noticed.
    tVqxItem *bozena = AddUser(QStringLiteral(u"Bożena"));
    std::unique_ptr<TeModulUzytkownicy> form(CreateForm<TeModulUzytkownicy>());
    form->show();
    QList<tVqxItem *> edited;
    // The fake editor notes which user it is given and reports the edit as confirmed.
    ContactsServices().EditPartyTaxData.Register([&edited](tVqxItem *item) {
        edited << item;
        return true;
    });
    Select(*form, bozena);
    form->bEdytujDaneSkarboweClick();
    // Exactly one call, with the very item that is selected.
    EXPECT_EQ(edited, QList<tVqxItem *>{bozena});
}
