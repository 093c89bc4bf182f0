// The administrator module: the data-file grid, who used a file last, the
// counts and the links.
#include "AdminTestSupport.h"

#include "core/Exceptions.h"
#include "data/DataFile.h"
#include "net/MessageToMaker.h"
#include "shell/ModulAdministrator.h"
#include "shell/ModulBazyDanych.h"
#include "ui/VqxForm.h"
#include "ui/VqxGrid.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QFileInfo>

namespace {

// The fixture sets up one loaded and one unread data list, then creates the administrator form
// over them. Tests about the grid call FormShow first to fill it and find their rows with RowOf,
// since the register decides the positions. The remaining tests check the text functions, the
// links and the menu actions, with the launcher and the dialog seam standing in for browser and
// dialogs.
class Administrator : public TAdminFixture {
protected:
    Administrator()
    {
        // Kind 14 loaded with two entries; kind 15's file has a password and
        // is never read.
        loaded = tVqxList::CreateForKind<tVqxGenericLIst>(14);
        loaded->Add(NewAdminDoc(QStringLiteral("a"), 0));
        loaded->Add(NewAdminDoc(QStringLiteral("b"), 0));
        const QString secured = DataFilePath(15);
        {
            // A short-lived list writes the protected file and is gone before the kind 15 list is
            // made, so that list starts with a file on disk and nothing read from it.
            tVqxGenericLIst source;
            source.Password = QStringLiteral(u"tajne");
            source.AddRaw(NewAdminDoc(QStringLiteral("c"), 0));
            EXPECT_TRUE(source.SaveToFile(secured, false));
        }
        unloaded = tVqxList::CreateForKind<tVqxGenericLIst>(15);
        form.reset(CreateForm<TeModulAdministrator>());
    }
    ~Administrator() override
    {
        // The form hands out pointers to these lists (RowList), so it goes before them.
        form.reset();
        loaded.reset();
        unloaded.reset();
    }
    int RowOf(tVqxList *list) const
    {
        // Row 0 is the header and the last row the footer with the sums: in a grid of 10 rows the
        // search covers 1 to 8. A list not shown gives -1, which the callers' ASSERT_GT(.., 0)
        // catches.
        for (int row = 1; row < form->Grid()->RowCount() - 1; ++row)
            if (form->RowList(row) == list)
                return row;
        return -1;
    }

    std::unique_ptr<tVqxList> loaded, unloaded;
    std::unique_ptr<TeModulAdministrator> form;
};

} // namespace

TEST_F(Administrator, UnloadedListsShowQuestionMarksAndStayOutOfTheSums)
{
    // Set before FormShow, which fills the password column.
    loaded->Password = QStringLiteral("haslo");
    unloaded->Password = QStringLiteral("haslo"); // known only after reading: still "?"
    form->FormShow();
    TVqxGrid *sg = form->Grid();
    const int l = RowOf(loaded.get()), u = RowOf(unloaded.get());
    ASSERT_GT(l, 0);
    ASSERT_GT(u, 0);
    EXPECT_EQ(sg->Cell(l, 1), QStringLiteral("<b></>") + QFileInfo(loaded->FileName).fileName());
    EXPECT_EQ(sg->Cell(l, 4), QStringLiteral("<p align=\"alRight\"></><b></>2"));
    EXPECT_EQ(sg->Cell(l, 5), QStringLiteral("TAK"));
    EXPECT_EQ(sg->Cell(l, 6), QString());
    for (int c = 4; c <= 6; ++c)
        EXPECT_EQ(sg->Cell(u, c), QStringLiteral("?")) << c;
    const int footer = sg->RowCount() - 1;
    // Only the loaded list's entries count.
    qint64 entries = 0;
    // The sum is worked out from the register, apart from the grid, to confirm that the footer's 2
    // comes from loaded lists alone.
    for (tVqxList *list : DataListRegister())
        if (!list->NotLoaded())
            entries += list->RawCount();
    EXPECT_EQ(entries, 2);
    // The brackets in ">2<" pin the whole number; 12 or 20 would not match.
    EXPECT_TRUE(sg->Cell(footer, 4).contains(QStringLiteral(">2<")));
    EXPECT_TRUE(sg->Cell(footer, 5).contains(QStringLiteral(">2<")));
    // "bazy" is the plural for numbers such as 2 to 4, so this text holds only while the
    // register's size takes that form.
    EXPECT_EQ(form->Text(QStringLiteral("lbIle")),
              QStringLiteral("%1 bazy danych|").arg(DataListRegister().size()) + CurrentIdentityFolder);
}

TEST_F(Administrator, CountTextsFollowThePluralRules)
{
    // Overwrites the folder set by the identity fixture, whose constructor sets it anew for the
    // next test.
    CurrentIdentityFolder = QStringLiteral("/dane/Firma/");
    EXPECT_EQ(AdministratorCountText(1), QStringLiteral("1 baza danych|/dane/Firma/"));
    EXPECT_EQ(AdministratorCountText(3), QStringLiteral("3 bazy danych|/dane/Firma/"));
    EXPECT_EQ(AdministratorCountText(5), QStringLiteral("5 baz danych|/dane/Firma/"));
    // 22 takes the same form as 2 to 4, "pliki" and not "plików", so the rule looks at the last
    // digits and not just at the size.
    EXPECT_TRUE(DataSizeText(2048, 22).endsWith(QStringLiteral("\r\n|22 pliki")));
}

TEST_F(Administrator, LastUseFromTheLockFile)
{
    // Terminarz.dat itself is never written here: the answer depends on the lock file beside it,
    // and without one the text says the file was not used lately.
    const QString file = IdentitiesRootFolder + QStringLiteral("Firma/Terminarz.dat");
    EXPECT_EQ(LastUseText(file), QStringLiteral(u"Informacja\r\n(baza nie była używana w ostatnim czasie)"));
    tmp.WriteFile(QStringLiteral("program/dane/Firma/Terminarz.dat.ini"),
                  EncodeCp1250(QStringLiteral(u"[Lock]\r\nData=14-06-2007 09:00:00\r\nUser=ania\r\nMachine=biuro\r\n"
                                              u"ID=Firma\r\nApp=Morwek\r\n[Unlock]\r\nData=14-06-2007 10:00:00\r\n")));
    // Makes sure the .ini written above is the one LastUseText looks for.
    ASSERT_EQ(LockFileNameOf(file), file + QStringLiteral(".ini"));
    // The [Lock] date becomes "data", the [Unlock] date "zakończono", and User and Machine are
    // joined as ania@biuro.
    EXPECT_EQ(LastUseText(file), QStringLiteral(u"Ostatnio używany: \r\n- data: 14-06-2007 09:00:00\r\n"
                                                u"- zakończono: 14-06-2007 10:00:00\r\n- użytkownik: ania@biuro\r\n"
                                                u"- tożsamość: Firma\r\n- aplikacja: Morwek"));
}

TEST_F(Administrator, SelectionLoadingAndCopying)
{
    form->FormShow();
    form->SelectList(unloaded.get());
    EXPECT_TRUE(form->Text(QStringLiteral("lbBazaInfo")).contains(QStringLiteral(u"nie jest załadowana")));
    EXPECT_TRUE(form->Text(QStringLiteral("lbInformacje")).startsWith(QStringLiteral("Informacja")));
    form->SkopiujinformacjedoSchowka1Click();
    // The clipboard gets the three labels in this order, parted by line ends.
    EXPECT_EQ(ClipboardText(), form->Text(QStringLiteral("lbIle")) + QStringLiteral("\r\n") +
                                   form->Text(QStringLiteral("lbBazaInfo")) + QStringLiteral("\r\n") +
                                   form->Text(QStringLiteral("lbInformacje")));

    // The question is answered with false, so nothing is read and the list stays unloaded.
    seam.ExpectMessage(false, QStringLiteral(u"Czy wczytać wszystkie bazy danych?"));
    form->Wczytajwszystkiebazydanycvh1Click();
    EXPECT_TRUE(unloaded->NotLoaded());
}

TEST_F(Administrator, TheListsPopupMenuSetsThePermissionsOfTheSelectedFile)
{
    tVqxList *edited = nullptr;
    // The service is shared by the whole program and the handler refers to a local variable, so
    // the services are replaced at the end of the test.
    DataFileAdminServices().EditPermissions.Register([&edited](tVqxList *list) { edited = list; });
    form->FormShow();
    form->SelectList(loaded.get());
    auto *item = form->findChild<QAction *>(QStringLiteral("Ustawuprawnieniabazydanych1"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(edited, loaded.get());
    DataFileAdminServices() = TDataFileAdminServices{};
}

TEST_F(Administrator, LinksOpenOnlyWebAddresses)
{
    form->OpenLink(QStringLiteral("lbWWW"));
    form->OpenLink(QStringLiteral("lbWWW_FAQ"));
    form->OpenLink(QStringLiteral("lbWWW_FTP")); // not on the desktop's whitelist
    // Three links are opened but two addresses arrive; the size is asserted because the next lines
    // index the list.
    ASSERT_EQ(launcher.Urls.size(), 2);
    EXPECT_TRUE(launcher.Urls[0].startsWith(QStringLiteral("http")));
    EXPECT_TRUE(launcher.Urls[1].endsWith(QStringLiteral("faq/")));
}

TEST_F(Administrator, PathsShowVersionAndDate)
{
    const QString text = AdministratorPathsText();
    EXPECT_TRUE(text.contains(QStringLiteral(u"numer wersji:|2007.06.14")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"data programu|14 czerwca 2007")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"Lokalizacja danych:")));
    EXPECT_TRUE(text.endsWith(QLatin1Char('|') + IdentitiesRootFolder));
}

TEST_F(Administrator, WritingToTheMakersSitsOnTheLinksMenuAndTheModulesMainMenu)
{
    // The fixture has already made the form by now, so the menu item has to reach the composer
    // when it is triggered.
    RegisterMessageToMaker();
    auto *pmWWW = form->findChild<QMenu *>(QStringLiteral("pmWWW"));
    auto *item = form->findChild<QAction *>(QStringLiteral("NapiszdoVQX1"));
    ASSERT_NE(pmWWW, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(pmWWW->actions().contains(item));
    auto *link = form->findChild<QWidget *>(QStringLiteral("lbWWW"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->contextMenuPolicy(), Qt::CustomContextMenu) << "the links open the menu";
    // The module's menu, merged into the main window's while it is shown,
    // holds the very same actions.
    ASSERT_NE(form->MainMenu1, nullptr);
    QList<QAction *> inMenu;
    // Goes one level down, into the menus of the bar. The comparison is by pointer, so an equal
    // caption on another action would not do.
    for (QAction *menu : form->MainMenu1->actions())
        if (menu->menu())
            inMenu << menu->menu()->actions();
    EXPECT_TRUE(inMenu.contains(item));
    EXPECT_TRUE(inMenu.contains(form->findChild<QAction *>(QStringLiteral("Ustawuprawnieniabazydanych1"))));
    // The command opens the message composer to the makers.
    seam.ExpectMegaInputBox([](const TMegaInputBoxRequest &, TMegaInputBoxResult &answer) { answer.OK = false; });
    // The composer is cancelled (OK = false), so the test ends at the opened box; AllAnswered
    // shows that it did open.
    item->trigger();
    EXPECT_TRUE(seam.AllAnswered());
}
