// Rights on a list whose file holds permission entries: the login asked at the
// first guarded command, the levels, and the permissions editor.
#include "shell/ShellTestSupport.h"

#include "core/Exceptions.h"
#include "data/PartyItem.h"
#include "shell/DataFilePassword.h"
#include "contacts/ImportUzytkownikowzDbf.h"
#include "shell/ModulBazyDanych.h"
#include "shell/ModulBazyDanych_DodajzPodobnej.h"
#include "app/Permissions.h"
#include "shell/UprawnieniaBazyDanych.h"
#include "ui/VqxGrid.h"

namespace {

// Fixture of the tests that need a running program. Logins are forgotten both before and after a
// test, so one that a test leaves behind cannot answer the guarded commands of the next.
class Permissions : public TShellTest {
protected:
    Permissions()
    {
        // Queued before the start, because the message appears while StartProgramUnits runs.
        seam.ExpectMessage(true, QStringLiteral(u"Utworzyłem nową tożsamość"));
        // The result is kept instead of asserted, since a fatal gtest assertion cannot be used in
        // a constructor. The tests of this fixture assert started first and stop there if the
        // start failed.
        started = StartProgramUnits();
        ResetPermissionLogins();
    }
    ~Permissions() override { ResetPermissionLogins(); }

    // A list of the data set with one contractor and the entries (login,
    // password, level).
    tVqxList *ListWith(const QList<std::tuple<QString, QString, int>> &entries)
    {
        // With an empty entries argument the loop does not run and no permissions list is created
        // here, which is how the tests get an unguarded list.
        tVqxList *list = ContractorsList();
        list->Add(new tVqxItem());
        for (const auto &[login, haslo, level] : entries) {
            // Created with the first entry and then reused, so that later entries join the same
            // list.
            if (!list->Permissions)
                list->Permissions = std::make_unique<tVqxList>(list);
            auto *entry = new TVqxUprawnienie();
            entry->Login = login;
            entry->Haslo = haslo;
            entry->SetLevel(level);
            list->Permissions->Add(entry);
        }
        return list;
    }

    // The login box answered with login and password (or cancelled).
    void ExpectLogin(const QString &login, const QString &haslo, bool ok = true)
    {
        // The answer runs later, when the box opens inside the guarded command. It therefore
        // captures login, password and ok by value, as the arguments are gone by then.
        seam.ExpectInputBox(
            [login, haslo, ok](const TInputBoxRequest &request, TInputBoxResult &result) {
                EXPECT_TRUE(request.Prompt[1].startsWith(QLatin1Char('#'))); // masked
                result.OK = ok;
                result.Text[0] = login;
                result.Text[1] = haslo;
            },
            QStringLiteral("Logowanie"));
    }

    bool started = false;
};

} // namespace

TEST(PermissionLevels, EachLevelGrantsItsRightsAndThoseBelow)
{
    // The check below compares the number behind a right with the level, so the numbers of TRight
    // must rise in the same order as the levels.
    const TRight rights[] = {TRight::Add, TRight::Edit, TRight::Delete, TRight::Admin};
    for (int level = 1; level <= 4; ++level) {
        TVqxUprawnienie entry;
        entry.SetLevel(level);
        for (TRight right : rights) {
            // Puts level and right into one number for the failure text: 23 means level 2 and the
            // right numbered 3.
            SCOPED_TRACE(level * 10 + int(right));
            EXPECT_EQ(EntryGrants(entry, right), int(right) <= level);
        }
    }
}

TEST_F(Permissions, AListWithoutEntriesAsksNothing)
{
    ASSERT_TRUE(started);
    tVqxList *list = ListWith({});
    EXPECT_FALSE(HasPermissionEntries(list));
    // No login answer is queued, so passing means that the command went through without a
    // question, even for deleting.
    EXPECT_NO_THROW(RequireRight(list, TRight::Delete));
    // A missing list counts as unguarded too, even for the administrator's right.
    EXPECT_NO_THROW(RequireRight(nullptr, TRight::Admin));
}

TEST_F(Permissions, TheFirstGuardedCommandAsksALoginThatLastsAndALevelOneLoginCannotDelete)
{
    ASSERT_TRUE(started);
    tVqxList *list = ListWith({{QStringLiteral("ala"), QStringLiteral(u"Kot-ś"), 1},
                               {QStringLiteral("szef"), QStringLiteral("Szef4"), 4}});
    // Letter case counts; a wrong pair is refused and asked again.
    ExpectLogin(QStringLiteral("ala"), QStringLiteral(u"kot-ś"));
    // The wrong pair, this message and the second box are used up within the single RequireRight
    // call below, so they are queued in the order in which they appear.
    seam.ExpectMessage(true, QStringLiteral(u"Wprowadzono nieprawidłowe hasło."));
    ExpectLogin(QStringLiteral("ala"), QStringLiteral(u"Kot-ś"));
    EXPECT_NO_THROW(RequireRight(list, TRight::Add));
    EXPECT_EQ(LoggedInLogin(list), QStringLiteral("ala"));

    // The login lasts: no further question, and the level decides.
    EXPECT_NO_THROW(RequireAddRight(list));
    // The refusal has to carry a message. EVqxIntBreak, the silent abort, has its own handler
    // placed first, so that it is told apart from an ordinary Exception; reaching the line after
    // RequireRight fails as well.
    for (TRight right : {TRight::Edit, TRight::Delete, TRight::Admin}) {
        try {
            RequireRight(list, right);
            ADD_FAILURE() << "a level-1 login was allowed " << int(right);
        } catch (const EVqxIntBreak &) {
            ADD_FAILURE() << "refused silently";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral(u"Brak uprawnień!")));
        }
    }
    // Nothing guards reading or the list operations themselves.
    EXPECT_NO_THROW(list->Delete(0));
    // Three answers were queued, two boxes and one message, and none may be left over.
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(Permissions, CancelOfTheLoginIsTheSilentAbortAndAsksAgainNextTime)
{
    ASSERT_TRUE(started);
    tVqxList *list = ListWith({{QStringLiteral("szef"), QStringLiteral("Szef4"), 4}});
    // The third argument makes the box end as cancelled, so the empty texts are not judged as a
    // wrong login.
    ExpectLogin(QString(), QString(), false);
    EXPECT_THROW(RequireRight(list, TRight::Add), EVqxIntBreak);
    // A cancelled box must leave nobody logged in, or the next guarded command would not ask.
    EXPECT_TRUE(LoggedInLogin(list).isEmpty());

    ExpectLogin(QStringLiteral("szef"), QStringLiteral("Szef4"));
    EXPECT_NO_THROW(RequireRight(list, TRight::Delete));
    // A changed password of the logged-in entry asks for the login anew.
    dynamic_cast<TVqxUprawnienie *>(list->Permissions->RawItem(0))->Haslo = QStringLiteral("Nowe");
    // The login name is unchanged, so the box appears because the remembered password no longer
    // fits the entry.
    ExpectLogin(QStringLiteral("szef"), QStringLiteral("Nowe"));
    EXPECT_NO_THROW(RequireRight(list, TRight::Delete));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(Permissions, TheEditorNeedsTheAdministratorLogin)
{
    ASSERT_TRUE(started);
    tVqxList *list = ListWith({{QStringLiteral("ala"), QStringLiteral("a"), 3},
                               {QStringLiteral("szef"), QStringLiteral("s"), 4}});
    // Level 3 is one short of the administrator's level, the closest case that must still be
    // refused.
    ExpectLogin(QStringLiteral("ala"), QStringLiteral("a"));
    EXPECT_THROW(EditPermissions(list), Exception);
    // Without this ala would stay logged in and the box for szef would not open.
    ResetPermissionLogins();

    ExpectLogin(QStringLiteral("szef"), QStringLiteral("s"));
    // Runs while EditPermissions has the form open. Entries start at row 1, in the order in which
    // they were added.
    seam.ExpectForm(QStringLiteral("TeUprawnieniaBazyDanych"), [](TVqxForm &f) {
        auto *grid = FindControl<TVqxGrid>(f, QStringLiteral("sg"));
        ASSERT_NE(grid, nullptr);
        // Two entries, the footer counting "TAK" per column; no password shown.
        EXPECT_EQ(grid->Cell(1, 1), QStringLiteral("ala"));
        EXPECT_TRUE(grid->Cell(1, 2).isEmpty());
        EXPECT_TRUE(grid->Cell(2, 2).isEmpty());
        // At level 3 the entry of ala has column 5 granted and column 6 empty. Column 3 is granted
        // to both entries, so its footer shows 2; column 6 is granted to szef alone and shows 1.
        EXPECT_EQ(grid->Cell(1, 5), QStringLiteral("TAK"));
        EXPECT_TRUE(grid->Cell(1, 6).isEmpty());
        const int footer = grid->RowCount() - 1;
        EXPECT_TRUE(grid->Cell(footer, 3).contains(QLatin1Char('2')));
        EXPECT_TRUE(grid->Cell(footer, 6).contains(QLatin1Char('1')));
        PressButton(f, QStringLiteral("bAkceptuj"));
    });
    EXPECT_NO_THROW(EditPermissions(list));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(Permissions, TheEditorIsLeftOnlyWithAnAdministratorOnceEntriesExist)
{
    ASSERT_TRUE(started);
    tVqxList *list = ListWith({});
    // Builds the answer of the entry box: login, then the password twice. The choice of level
    // counts from 0, so level 3 is index 2. OK is left as it comes, which the editor takes as
    // accepted.
    const auto fillEntry = [](const QString &login, int level) {
        return [login, level](const TInputBoxRequest &, TInputBoxResult &result) {
            result.Text = {login, QStringLiteral("x"), QStringLiteral("x")};
            result.ItemIndex[0] = level - 1;
        };
    };
    // The answers for the inner boxes are queued inside this handler, each just before the button
    // that needs it. Capturing by reference is sound, as the handler runs within the
    // EditPermissions call below.
    seam.ExpectForm(QStringLiteral("TeUprawnieniaBazyDanych"), [&](TVqxForm &f) {
        // A cancelled edit adds nothing; Cancel is still allowed then.
        seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) { r.OK = false; },
                            QStringLiteral("Edycja uprawnienia"));
        PressButton(f, QStringLiteral("bDodaj"));
        // Both outcomes are accepted: no permissions list at all, or an empty one.
        EXPECT_FALSE(list->Permissions && list->Permissions->RawCount() > 0);

        seam.ExpectInputBox(fillEntry(QStringLiteral("ala"), 3), QStringLiteral("Edycja uprawnienia"));
        PressButton(f, QStringLiteral("bDodaj"));
        ASSERT_TRUE(list->Permissions);
        // The new entry reaches the list at once, while the form is still open. That is why Cancel
        // is refused from here on.
        EXPECT_EQ(list->Permissions->RawCount(), 1);
        EXPECT_TRUE(list->IsModified());

        // Two refusals follow: Cancel, because an entry was added, and Accept, because the one
        // entry has level 3 and nobody could administer the list.
        seam.ExpectMessage(true, QStringLiteral(u"Musisz zaakceptować uprawnienia!"));
        PressButton(f, QStringLiteral("bAnuluj"));
        seam.ExpectMessage(true, QStringLiteral(u"Uprawnienia nie mają sensu."));
        PressButton(f, QStringLiteral("bAkceptuj"));
        // The form has no result yet, so neither button closed it and editing can go on.
        EXPECT_EQ(f.ModalResult(), mrNone);

        // A level 4 entry is what makes Accept work; the login and level differ, the buttons are
        // the same as before.
        seam.ExpectInputBox(fillEntry(QStringLiteral("szef"), 4), QStringLiteral("Edycja uprawnienia"));
        PressButton(f, QStringLiteral("bDodaj"));
        PressButton(f, QStringLiteral("bAkceptuj"));
    });
    EditPermissions(list);
    EXPECT_TRUE(seam.AllAnswered());
    // Fatal, because the next line follows the Permissions pointer.
    ASSERT_TRUE(HasPermissionEntries(list));
    EXPECT_EQ(list->Permissions->RawCount(), 2);

    // The entries and their passwords survive the file.
    ASSERT_TRUE(list->Save());
    list->Unload();
    ASSERT_TRUE(HasPermissionEntries(list));
    // Index 1 also shows that the order of the entries is kept: ala first, szef second.
    auto *second = dynamic_cast<TVqxUprawnienie *>(list->Permissions->RawItem(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Login, QStringLiteral("szef"));
    EXPECT_EQ(second->Haslo, QStringLiteral("x"));
    EXPECT_EQ(second->Level(), 4);
}

TEST_F(Permissions, CommandsThatChangeAWholeListNeedTheAdministratorAndTheImportTheAddRight)
{
    ASSERT_TRUE(started);
    tVqxList *list = ListWith({{QStringLiteral("ala"), QStringLiteral("a"), 3},
                               {QStringLiteral("szef"), QStringLiteral("s"), 4},
                               {QStringLiteral("gosc"), QStringLiteral("g"), 1}});
    // A login that may do nothing at all.
    dynamic_cast<TVqxUprawnienie *>(list->Permissions->RawItem(2))->AllowAdd = 0;
    // The commands below work on the list chosen in this form, so it is shown and given the list
    // before any of them is called.
    std::unique_ptr<TeModulBazyDanych> module(CreateForm<TeModulBazyDanych>());
    module->FormShow();
    module->ChooseList(list);
    // Taken before the commands: a refused one must leave this number alone, and the import at the
    // end must raise it by one.
    const qsizetype count = list->Count();

    // Runs one command under a fresh login and expects a refusal with a message. Logins are reset
    // on each call, since otherwise the box of the next user would not open and its answer would
    // be left over.
    const auto refused = [&](const QString &login, const QString &haslo, const std::function<void()> &command) {
        ResetPermissionLogins();
        ExpectLogin(login, haslo);
        try {
            command();
            ADD_FAILURE() << "allowed to " << login.toStdString();
        } catch (const EVqxIntBreak &) {
            ADD_FAILURE() << "refused silently";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral(u"Brak uprawnień!"))) << e.Message().toStdString();
        }
        EXPECT_TRUE(seam.AllAnswered()); // refused before any question of the command
        EXPECT_EQ(list->Count(), count);
        EXPECT_TRUE(list->Password.isEmpty());
    };
    const QString ala = QStringLiteral("ala"), a = QStringLiteral("a");
    // The level 3 entry may add, edit and delete, yet these four commands touch the list as a
    // whole and ask for more.
    refused(ala, a, [&] { module->lbPorzadkiClick(); });
    refused(ala, a, [&] { module->bUsunDuplikatyClick(); });
    refused(ala, a, [&] { MergeFromSimilar(list); });
    refused(ala, a, [&] { SetDataFilePassword(list); });
    refused(QStringLiteral("gosc"), QStringLiteral("g"),
            [] { ImportPartyRows({QStringList{QStringLiteral("1"), QStringLiteral("Jan")}}, false); });

    // The administrator gets to the command's own question; a login that may
    // add imports.
    ResetPermissionLogins();
    ExpectLogin(QStringLiteral("szef"), QStringLiteral("s"));
    // Answered with no, so nothing is removed and count still holds for the comparison after the
    // import.
    seam.ExpectMessage(false, QStringLiteral(u"Czy usunąć duplikaty z bazy danych?"));
    EXPECT_NO_THROW(module->bUsunDuplikatyClick());
    ResetPermissionLogins();
    ExpectLogin(ala, a);
    // The import takes no list argument; that the count of this list grows shows where the row
    // went. The result 1 is the number of rows taken over.
    EXPECT_EQ(ImportPartyRows({QStringList{QStringLiteral("1"), QStringLiteral("Jan")}}, false), 1);
    EXPECT_EQ(list->Count(), count + 1);
    EXPECT_TRUE(seam.AllAnswered());
}
