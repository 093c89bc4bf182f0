// The new-document registry: its table, the menus (shared Ctrl+N action, groups
// hidden when empty), the tree with its stored expanded state, and opening a
// registered dialog for its kind with the lock sequence or the refusal of a
// busy file.
#include "ScriptedDialogSeam.h"

#include "core/Exceptions.h"
#include "core/Options.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "data/DataFile.h"
#include "data/DataLayerStartup.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"
#include "data/GenericItems.h"
#include "data/Services.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "platform/AtomicFile.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/sync/DiskFlushes.h"
#include "support/TempFolder.h"
#include "ui/ClickableLabel.h"
#include "ui/TabSet.h"
#include "ui/VqxForm.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <memory>

// A new-document dialog: adds one entry to the invoices while open.
class TTestNewDocForm : public TVqxForm {
    Q_OBJECT
public:
    explicit TTestNewDocForm(QWidget *parent = nullptr) : TVqxForm(parent)
    {
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("bOK"));
        SetButtonModalResult(ok, mrOk);
        auto *cancel = new QPushButton(QStringLiteral("Anuluj"), this);
        cancel->setObjectName(QStringLiteral("bAnuluj"));
        SetButtonModalResult(cancel, mrCancel);
    }
};

namespace {

QString Utf16(const char16_t *text) { return QString::fromUtf16(text); }

class NewDocRegistryTest : public ::testing::Test {
protected:
    NewDocRegistryTest()
    {
        m_faktury = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    }
    ~NewDocRegistryTest() override
    {
        FreeNewDocRegistry();
        UnregisterNewDocumentForms();
        ResetModuleHost();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_faktury.reset();
    }

    // The entries stored: those the list holds while its changes are durable
    // in the journal beside the file (where a dialog's OK puts them), else
    // those the file holds.
    int StoredCount() const
    {
        if (m_faktury->NeedsSave() && ListChangesDurable(*m_faktury))
            return int(m_faktury->RawCount());
        tVqxGenericLIst list;
        list.LoadFromFile(m_faktury->FileName, false);
        return int(list.RawCount());
    }

    // The dialog adds an entry and closes with the button.
    void ExpectDialog(const QString &button)
    {
        m_seam.ExpectForm(QStringLiteral("TTestNewDocForm"), [this, button](TVqxForm &form) {
            EXPECT_EQ(form.HelpContext(), 3007);
            EXPECT_FALSE(m_faktury->Locked);
            m_faktury->Add(new TvqxGenericItem);
            PressButton(form, button);
        });
    }

    static QStringList TreeTexts(QTreeWidget &tree)
    {
        QStringList texts;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            texts << (*it)->text(0);
        return texts;
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14};
    TScriptedDialogSeam m_seam;
    std::unique_ptr<tVqxGenericLIst> m_faktury;
    TDataFixture m_data{m_home, {.Start = TDataSetup::TStart::DataLayer, .Parts = InitSettingsStore}};
};

} // namespace

TEST_F(NewDocRegistryTest, TheTableHoldsFiftyNineEntriesInNineGroups)
{
    int perGroup[NowModulGroupCount] = {};
    for (int i = 0; i < NowModulCount; ++i)
        ++perGroup[GetNowModul(i).Group];
    const int expected[NowModulGroupCount] = {9, 7, 7, 10, 2, 6, 5, 7, 6};
    for (int g = 0; g < NowModulGroupCount; ++g)
        EXPECT_EQ(perGroup[g], expected[g]) << NewDocumentGroupName(g).toStdString();
    EXPECT_EQ(NewDocumentGroupName(1), Utf16(u"Usługi i Zamówienia"));
    EXPECT_EQ(NewDocumentGroupName(9), QString());

    // Node data and indices out of range.
    EXPECT_EQ(GetNowModul(666 + 32).Name, Utf16(u"Przelew ogólny"));
    EXPECT_EQ(GetNowModul(58).FormClassName, QStringLiteral("TeNoweZlecenieWarsztatowe"));
    EXPECT_EQ(GetNowModul(59).Name, Utf16(u"Abonament"));
    EXPECT_EQ(GetNowModul(-1).Name, Utf16(u"Abonament"));
    EXPECT_EQ(GetNowModul(17).Glyph, b_Przelew_Podatki);
    EXPECT_EQ(GetNowModul(42).FormClassName, QStringLiteral("TeDrukowanieNalepekAdresowycH"));
    EXPECT_EQ(NewDocumentNodeText(5), Utf16(u"<img src=\"res://QB_WRITE\"> Faktura VAT"));
}

TEST_F(NewDocRegistryTest, OpeningRunsTheDialogForItsKindWithTheLockSequence)
{
    RegisterNewDocumentForm(5, FormClassOf<TTestNewDocForm>());
    m_faktury->Relock();
    ASSERT_TRUE(m_faktury->Locked);

    ExpectDialog(QStringLiteral("bOK"));
    EXPECT_TRUE(OpenNewDocument(5));
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_TRUE(m_faktury->Locked); // relocked: it was locked before

    m_faktury->Unlock();
    ExpectDialog(QStringLiteral("bAnuluj"));
    EXPECT_FALSE(OpenNewDocument(5));
    EXPECT_FALSE(m_faktury->Locked);

    // Out of range: nothing.
    EXPECT_FALSE(OpenNewDocument(59));
    EXPECT_FALSE(OpenNewDocument(-1));
}

TEST_F(NewDocRegistryTest, ADialogNotBuiltYetAndABusyFileRefuse)
{
    try {
        OpenNewDocument(32);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), Utf16(u"%Dokument „Przelew ogólny” nie jest jeszcze dostępny w tej wersji programu."));
    }

    RegisterNewDocumentForm(5, FormClassOf<TTestNewDocForm>());
    m_faktury->Count();
    m_faktury->Add(new TvqxGenericItem);
    m_faktury->SaveAndUnlock();
    QString error;
    const int handle = LockDataFile(m_faktury->FileName, &error);
    ASSERT_GE(handle, 0) << error.toStdString();
    const QString holder = m_faktury->GetLockInfo();
    try {
        OpenNewDocument(5); // no dialog expected
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("%") + holder + QStringLiteral("\r\nFaktura VAT"));
    }
    EXPECT_TRUE(m_seam.AllAnswered());
    UnlockDataFile(handle);
}

TEST_F(NewDocRegistryTest, MenusShareOneActionForEachShortcutAndHideEmptyGroups)
{
    QMenu start, nowy;
    TeVqxModuly_Nowe *reg = NewDocRegistry();
    reg->EnabledEntries = DefaultNewDocumentSet();
    reg->EnabledEntries.reset(49);
    reg->EnabledEntries.reset(50); // the whole "Kasa" group
    reg->BuildNewDocumentMenu(&start);
    reg->BuildNewDocumentMenu(&nowy);
    reg->BuildNewDocumentMenu(&start); // rebuilt: nothing doubled

    ASSERT_EQ(start.actions().size(), NowModulGroupCount);
    QMenu *sales = start.actions().at(0)->menu();
    EXPECT_EQ(sales->actions().size(), 9);
    EXPECT_EQ(start.actions().at(0)->statusTip(),
              Utf16(u"Sprzedaż: Faktura VAT, Faktura zaliczkowa, Faktura VAT marża, Faktura UE, Paragon, "
                u"Faktura wewnętrzna, Faktura pro-forma, Moja nowa faktura, Mój nowy rachunek"));
    EXPECT_FALSE(start.actions().at(4)->isVisible());
    EXPECT_TRUE(start.actions().at(3)->isVisible());

    QAction *vat = reg->SharedEntryAction(5);
    EXPECT_EQ(sales->actions().at(0), vat);
    EXPECT_EQ(nowy.actions().at(0)->menu()->actions().at(0), vat);
    EXPECT_EQ(vat->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(reg->SharedEntryAction(32)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    EXPECT_EQ(vat->statusTip(), Utf16(u"Faktura VAT: Nowa faktura VAT"));
    int withCtrlN = 0;
    for (QMenu *menu : {&start, &nowy})
        for (QAction *group : menu->actions())
            for (QAction *item : group->menu()->actions())
                withCtrlN += item->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_N);
    EXPECT_EQ(withCtrlN, 2); // the same action, in both menus

    // Choosing it opens the registered dialog and makes it the default item.
    RegisterNewDocumentForm(5, FormClassOf<TTestNewDocForm>());
    ExpectDialog(QStringLiteral("bOK"));
    vat->trigger();
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_EQ(sales->defaultAction(), vat);
    EXPECT_EQ(StoredCount(), 1);

    // Anything but a menu item: the internal error, shown, then a silent end.
    m_seam.ExpectMessage(true, QStringLiteral("3042"));
    EXPECT_THROW(reg->NewDocumentMenuClick(&start), EVqxIntBreak);
    EXPECT_TRUE(m_seam.AllAnswered());
}

TEST_F(NewDocRegistryTest, TheTreeKeepsItsExpandedStateByNodeIndex)
{
    TvqxNotebookTreeView tree;
    TvqxClickableLabel label;
    TeVqxModuly_Nowe *reg = NewDocRegistry();
    reg->BuildNewDocumentTree(&tree, &label);
    ASSERT_EQ(tree.topLevelItemCount(), NowModulGroupCount);
    EXPECT_EQ(TreeTexts(tree).size(), NowModulGroupCount + NowModulCount);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), Utf16(u"<b>Sprzedaż"));
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), NewDocumentNodeText(5));
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->data(0, NewDocNodeRole).toInt(), 671);
    EXPECT_TRUE(tree.topLevelItem(3)->isExpanded());
    EXPECT_EQ(label.Caption(), Utf16(u"Nowy...|Wybierz jedną z opcji\r\nZobacz wszystkie dostępne opcje"));

    // Group "Przelewy" (node index 9 + 7 + 7 + 3 = 26) folded and stored.
    tree.topLevelItem(3)->setExpanded(false);
    reg->SaveTreeState(&tree);
    EXPECT_EQ(ReadExeIniString(QStringLiteral("Tree"), QStringLiteral("26"), QString()), QStringLiteral("False"));
    EXPECT_EQ(ReadExeIniString(QStringLiteral("Tree"), QStringLiteral("0"), QString()), QStringLiteral("True"));

    TvqxNotebookTreeView again;
    reg->BuildNewDocumentTree(&again, &label);
    EXPECT_FALSE(again.topLevelItem(3)->isExpanded());
    EXPECT_TRUE(again.topLevelItem(2)->isExpanded());

    // Without the sales group's first entry every later node shifts by one:
    // the group "Przelewy" is node 25 now and follows that key.
    WriteExeIniBool(QStringLiteral("Tree"), QStringLiteral("25"), true);
    reg->EnabledEntries.reset(5);
    TvqxNotebookTreeView shifted;
    reg->BuildNewDocumentTree(&shifted, &label);
    EXPECT_TRUE(shifted.topLevelItem(3)->isExpanded());

    // A selected entry describes itself; a click on a group does nothing.
    shifted.setCurrentItem(shifted.topLevelItem(3)->child(0));
    EXPECT_EQ(label.Caption(), Utf16(u"Mój nowy przelew\r\nNowy prosty przelew"));
    EXPECT_EQ(label.Glyph(), b_Przelew);
    shifted.setCurrentItem(shifted.topLevelItem(0));
    reg->TreeClick(&shifted);
    EXPECT_TRUE(m_seam.AllAnswered());
}

// The state is saved as the start page is left, inside the click on a
// module's tab: one save of the settings file for all nodes, none when
// nothing changed, and never waited for on the disk (it keeps only how the
// tree was left: a flush of the file and its folder stood the window still).
TEST_F(NewDocRegistryTest, TheTreeStateIsOneSaveOfTheSettingsFileNotWaitedForOnTheDisk)
{
    TvqxNotebookTreeView tree;
    TvqxClickableLabel label;
    TeVqxModuly_Nowe *reg = NewDocRegistry();
    reg->BuildNewDocumentTree(&tree, &label);
    ASSERT_GT(tree.topLevelItemCount(), 3);
    // Whether a save wrote the settings file anew (its temporary file
    // renamed over it: a new file), asking for no flush.
    const auto saved = [&] {
        const long long before = DiskFlushesAsked();
        const TFileStamp stamp = FileStampOf(ExeIniFileName);
        reg->SaveTreeState(&tree);
        EXPECT_EQ(DiskFlushesAsked(), before) << "the tree's state was waited for on the disk";
        return FileStampOf(ExeIniFileName) != stamp;
    };
    // The first time every node's key is new.
    EXPECT_TRUE(saved());
    EXPECT_FALSE(saved());
    // Three groups folded: one save again, each fold stored.
    for (int group = 0; group < 3; ++group)
        tree.topLevelItem(group)->setExpanded(false);
    EXPECT_TRUE(saved());
    TvqxNotebookTreeView again;
    reg->BuildNewDocumentTree(&again, &label);
    for (int group = 0; group < tree.topLevelItemCount(); ++group)
        EXPECT_EQ(again.topLevelItem(group)->isExpanded(), group >= 3) << group;

    // A batch of data (not of the screen's state) opened inside it: the
    // save is flushed as any data's is.
    {
        TIniWriteBatch view(TIniWriteBatch::ViewState);
        {
            TIniWriteBatch data;
            WriteExeIniInt(QStringLiteral("Dane"), QStringLiteral("k"), 7);
        }
        const long long before = DiskFlushesAsked();
        view.Commit();
        EXPECT_GT(DiskFlushesAsked(), before) << "data in a batch of the screen's state was not flushed";
    }
}

TEST_F(NewDocRegistryTest, ClickingAnEntryOpensItAndLeavesItBold)
{
    RegisterNewDocumentForm(5, FormClassOf<TTestNewDocForm>());
    TvqxNotebookTreeView tree;
    TvqxClickableLabel label;
    TeVqxModuly_Nowe *reg = NewDocRegistry();
    reg->BuildNewDocumentTree(&tree, &label);
    QTreeWidgetItem *vat = tree.topLevelItem(0)->child(0);
    tree.setCurrentItem(vat);
    ExpectDialog(QStringLiteral("bOK"));
    reg->TreeClick(&tree);
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_EQ(vat->text(0), QStringLiteral("<b>") + NewDocumentNodeText(5));
    ExpectDialog(QStringLiteral("bAnuluj"));
    reg->TreeKeyPress(&tree, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(vat->text(0), QStringLiteral("<b>") + NewDocumentNodeText(5)); // not doubled
    // Enter on an entry not built yet says so, as a click does.
    tree.setCurrentItem(tree.topLevelItem(0)->child(1));
    m_seam.ExpectMessage(true, QStringLiteral(u"nie jest jeszcze dostępny w tej wersji programu."));
    QTest::keyClick(&tree, Qt::Key_Enter);
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_EQ(StoredCount(), 2);

    // UkryjTree: the tree is hidden and forgotten.
    Opcje().UkryjTree = true;
    TvqxNotebookTreeView hidden;
    hidden.show();
    reg->BuildNewDocumentTree(&hidden, &label);
    EXPECT_TRUE(hidden.isHidden());
    EXPECT_EQ(hidden.topLevelItemCount(), 0);
    EXPECT_EQ(reg->Tree(), nullptr);
}

#include "NewDocRegistryTest.moc"

TEST_F(NewDocRegistryTest, ANewDocumentAsksTheLoginFirstWhenTheFileHoldsPermissions)
{
    RegisterNewDocumentForm(5, FormClassOf<TTestNewDocForm>());
    m_faktury->Count();
    m_faktury->Permissions = std::make_unique<tVqxList>(m_faktury.get());
    auto *entry = new TVqxUprawnienie();
    entry->Login = QStringLiteral("gosc");
    entry->Haslo = QStringLiteral("tajne");
    entry->SetLevel(1); // may add
    m_faktury->Permissions->Add(entry);

    // The login comes before the dialog; a cancelled login opens nothing.
    m_seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.OK = false; },
                          QStringLiteral("Logowanie"));
    EXPECT_THROW(OpenNewDocument(5), EVqxIntBreak);
    m_seam.ExpectInputBox(
        [](const TInputBoxRequest &, TInputBoxResult &result) {
            result.OK = true;
            result.Text[0] = QStringLiteral("gosc");
            result.Text[1] = QStringLiteral("tajne");
        },
        QStringLiteral("Logowanie"));
    ExpectDialog(QStringLiteral("bAnuluj"));
    EXPECT_FALSE(OpenNewDocument(5));
    EXPECT_TRUE(m_seam.AllAnswered());
    ResetPermissionLogins();
}
