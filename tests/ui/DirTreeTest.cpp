#include "ui/DirTree.h"

#include "core/Exceptions.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace {

class DirTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = tmp.Root() + QStringLiteral("disk/");
        for (const char *folder : {"Dane/Firma/2007", "Dane/firma2", "ala", "Zeta/sub", ".ukryty/w", "pusty",
                                   "kosz/.local/share/Trash/files/stary", "siec/udzial", "cd/plyta"})
            QDir().mkpath(root + QString::fromUtf8(folder));
        SetDirTreeVolumeSource([this] {
            return QList<TDirVolume>{{root, QStringLiteral("dysk"), 3},
                                     {root + QStringLiteral("siec/"), QStringLiteral("sieć"), 4},
                                     {root + QStringLiteral("cd/"), QStringLiteral("płyta"), 5},
                                     {tmp.Home(), QStringLiteral("dom"), 3}};
        });
        saved = QDir::currentPath();
        QDir().mkpath(tmp.Home());
        QDir::setCurrent(root + QStringLiteral("ala"));
    }
    void TearDown() override
    {
        QDir::setCurrent(saved);
        SetDirTreeVolumeSource({});
    }

    static QStringList Children(QTreeWidgetItem *node)
    {
        QStringList names;
        for (int i = 0; i < node->childCount(); ++i)
            names.append(node->child(i)->text(0));
        return names;
    }

    TTempProgramFolder tmp;
    QString root;
    QString saved;
};

} // namespace

TEST_F(DirTree, RootsAreReadFirstAndFoldersOneLevelPerExpand)
{
    TDirTree tree;
    tree.SetDirType({dtNormal});
    tree.ReadDrives();
    ASSERT_EQ(tree.topLevelItemCount(), 4);
    QTreeWidgetItem *disk = tree.topLevelItem(0);
    EXPECT_EQ(TDirTree::NodePath(disk), root);
    EXPECT_FALSE(TDirTree::NodeRead(disk));
    EXPECT_EQ(Children(disk), QStringList{QStringLiteral("**")});

    disk->setExpanded(true);
    EXPECT_TRUE(TDirTree::NodeRead(disk));
    // Sorted by name ignoring case; hidden folders left out without dtHidden.
    EXPECT_EQ(Children(disk), (QStringList{u"ala"_qs, u"cd"_qs, u"Dane"_qs, u"kosz"_qs, u"pusty"_qs, u"siec"_qs,
                                           u"Zeta"_qs}));
    QTreeWidgetItem *dane = disk->child(2);
    // A folder with folders gets the placeholder; an empty one does not; nothing below was read.
    EXPECT_EQ(Children(dane), QStringList{QStringLiteral("**")});
    EXPECT_TRUE(Children(disk->child(4)).isEmpty());
    EXPECT_FALSE(TDirTree::NodeRead(dane));
    tree.ReadNode(dane);
    EXPECT_EQ(Children(dane), (QStringList{u"Firma"_qs, u"firma2"_qs}));
    EXPECT_EQ(TDirTree::NodePath(dane->child(0)), root + u"Dane/Firma/"_qs);

    // With dtHidden the hidden folder is listed; the tree reloads keeping the selection.
    tree.SetDirectory(root + u"Dane"_qs);
    tree.SetDirType({dtNormal, dtHidden});
    EXPECT_EQ(tree.Directory(), root + u"Dane/"_qs);
    EXPECT_TRUE(Children(tree.topLevelItem(0)).contains(u".ukryty"_qs));
}

TEST_F(DirTree, AWrittenDirectoryWalksEachLevelExactlyThenIgnoringCase)
{
    QDir().mkpath(root + u"Dane/FIRMA/x"_qs); // beside "Firma": the exact name wins
    TDirTree tree;
    int changes = 0;
    QObject::connect(&tree, &TDirTree::Change, [&] { ++changes; });
    EXPECT_EQ(tree.Directory(), u"?"_qs);

    tree.SetDirectory(root + u"Dane/Firma/2007"_qs);
    EXPECT_EQ(tree.Directory(), root + u"Dane/Firma/2007/"_qs);
    EXPECT_GT(changes, 0);
    // Only the levels on the way were read.
    EXPECT_TRUE(TDirTree::NodeRead(tree.currentItem()->parent()));
    EXPECT_FALSE(TDirTree::NodeRead(tree.currentItem()));

    tree.SetDirectory(root + u"Dane/FIRMA"_qs);
    EXPECT_EQ(tree.Directory(), root + u"Dane/FIRMA/"_qs);
    // Written in another case: the folder on disk keeps its own.
    tree.SetDirectory(root + u"dane/FIRMA2/"_qs);
    EXPECT_EQ(tree.Directory(), root + u"Dane/firma2/"_qs);
    EXPECT_EQ(tree.LastFolderOf(root), root + u"Dane/firma2/"_qs);

    // "?" changes nothing; a folder that does not exist selects the current volume's root.
    tree.SetDirectory(u"?"_qs);
    EXPECT_EQ(tree.Directory(), root + u"Dane/firma2/"_qs);
    tree.SetDirectory(root + u"nie/ma/takiego"_qs);
    EXPECT_EQ(tree.Directory(), root);
    EXPECT_THROW(tree.SetDirectory(QString()), Exception);

    // A level the filter hides stops the walk and keeps the selection.
    tree.SetDirType({dtNormal});
    tree.SetDirectory(root + u".ukryty/w"_qs);
    EXPECT_EQ(tree.Directory(), root);
}

TEST_F(DirTree, OpticalVolumesWaitForTheExpandAndNetworkVolumesCanBeLeftOut)
{
    int searches = 0;
    QStringList searched;
    TDirTree tree;
    tree.SetOnFindDir([&](TDirTree *, const QString &path, TDirRec &rec, int &result, bool first) {
        static QStringList pending;
        if (first) {
            searched.append(path);
            pending = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        }
        ++searches;
        if (pending.isEmpty()) {
            result = 1;
            return;
        }
        rec.Name = pending.takeFirst();
        rec.Attr = faDirectory | (rec.Name.startsWith(QLatin1Char('.')) ? faHidden : 0);
        result = 0;
    });
    tree.ReadDrives();
    // The optical volume shows an expand mark without being read.
    QTreeWidgetItem *cd = tree.topLevelItem(2);
    EXPECT_EQ(TDirTree::NodePath(cd), root + u"cd/"_qs);
    EXPECT_EQ(Children(cd), QStringList{QStringLiteral("**")});
    EXPECT_FALSE(searched.contains(root + u"cd/"_qs));
    cd->setExpanded(true);
    EXPECT_EQ(Children(cd), QStringList{u"plyta"_qs});
    EXPECT_GT(searches, 0);

    // Without network volumes the network root and its mount point are gone,
    // and a folder on it selects the home folder.
    tree.SetAllowNetwork(false);
    EXPECT_EQ(tree.topLevelItemCount(), 3);
    tree.ReadNode(tree.topLevelItem(0));
    EXPECT_FALSE(Children(tree.topLevelItem(0)).contains(u"siec"_qs));
    tree.SetDirectory(root + u"siec/udzial"_qs);
    EXPECT_EQ(tree.Directory(), tmp.Home());
}

TEST_F(DirTree, FoldersInsideTheTrashAreRefusedUnlessAllowed)
{
    const QString trash = root + u"kosz/.local/share/Trash/"_qs;
    TDirTree tree;
    tree.SetDirectory(trash + u"files"_qs);
    EXPECT_EQ(tree.Directory(), trash + u"files/"_qs);

    tree.SetGoBelowRecycleBin(false);
    tree.SetDirectory(trash + u"files"_qs);
    EXPECT_NE(tree.Directory(), trash + u"files/"_qs);
    tree.SetDirectory(trash);
    EXPECT_EQ(tree.Directory(), trash);
    EXPECT_TRUE(Children(tree.currentItem()).isEmpty());
}
