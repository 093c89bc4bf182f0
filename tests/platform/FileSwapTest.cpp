// What a start does with a swap's record: one that cannot be carried out
// as it says never takes the files a step further than the record proves,
// and a swap still under way in another copy is not touched at all.
#include "platform/FileSwap.h"
#include "platform/WorkPlaces.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(FileSwap, ARecordThatCannotBeCarriedOutIsToldAndKeptOrUndone)
{
    const struct {
        const char *what;
        QByteArray record;
        bool stagedThere; // the new file still in the working folder
        QByteArray left;  // what Faktury.dat holds then ("" none)
        bool kept;        // the record stays, told
    } cases[] = {
        // Cut short, or naming a file outside the folder: nothing is moved.
        {"cut short", "MORWEK-ZAMIANA 1\nFaktury.dat\t.Faktury.dat.morwek-stary-a1b2c3\n", true, "stary", true},
        {"outside", "MORWEK-ZAMIANA 1\n..%2FFaktury.dat\t.x\nKONIEC\n", true, "stary", true},
        // The new file neither in the working folder nor in its place: the
        // old one goes back under its name.
        {"new file lost", "MORWEK-ZAMIANA 1\nFaktury.dat\t.Faktury.dat.morwek-stary-a1b2c3\nKONIEC\n", false, "stary",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TTempProgramFolder tmp;
        const QString root = tmp.Root() + QStringLiteral("dane");
        const QString work = root + QStringLiteral("/.morwek-zamiana-a1b2c3");
        tmp.WriteFile(QStringLiteral("dane/.morwek-zamiana-a1b2c3.zapis"), c.record);
        if (c.stagedThere) {
            tmp.WriteFile(QStringLiteral("dane/.morwek-zamiana-a1b2c3/1"), "nowy");
            tmp.WriteFile(QStringLiteral("dane/Faktury.dat"), "stary");
        } else {
            // Killed with the old file aside: only the aside holds it.
            tmp.WriteFile(QStringLiteral("dane/.Faktury.dat.morwek-stary-a1b2c3"), "stary");
            QDir().mkpath(work);
        }
        QStringList problems;
        const QStringList lines = FinishLeftSwaps(root, &problems);
        EXPECT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_EQ(problems.size(), c.kept ? 1 : 0);
        EXPECT_EQ(readAll(root + QStringLiteral("/Faktury.dat")), c.left);
        EXPECT_EQ(QFile::exists(work + QStringLiteral(".zapis")), c.kept);
        if (!c.kept) {
            EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("Faktury.dat")});
        }
    }
}

// Another copy of the program starts while this one puts a restore's files
// in place (the same folder, or one it remembers): at each call of the
// swap, its start neither finishes nor undoes the swap nor forgets the
// folder, and the swap then ends whole.
TEST(FileSwap, ASecondCopysStartLeavesASwapUnderWayAlone)
{
    TTempProgramFolder tmp;
    const QString root = tmp.Root() + QStringLiteral("cel");
    const QString invoices = tmp.WriteFile(QStringLiteral("cel/Faktury.dat"), "stary");
    const QString parties = tmp.WriteFile(QStringLiteral("cel/Kontrahenci.dat"), "stary 2");
    const auto tree = [&] {
        QMap<QString, QByteArray> files;
        for (const QString &folder : {root, WorkPlacesFolder()})
            for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                files.insert(folder + name, readAll(folder + QLatin1Char('/') + name));
        return files;
    };
    int calls = 0, offered = 0;
    {
        TFileSwap swap(root);
        ASSERT_TRUE(swap.IsValid());
        tmp.WriteFile(QStringLiteral("cel/") + QFileInfo(swap.Folder()).fileName() + QLatin1Char('/') +
                          swap.StagedName(0),
                      "nowy");
        tmp.WriteFile(QStringLiteral("cel/") + QFileInfo(swap.Folder()).fileName() + QLatin1Char('/') +
                          swap.StagedName(1),
                      "nowy 2");
        swap.Add(invoices);
        swap.Add(parties);
        bool inside = false;
        SetFileSwapHook([&](const char *, const QString &) {
            if (inside)
                return true;
            inside = true;
            ++calls;
            const QMap<QString, QByteArray> seen = tree();
            FinishLeftSwaps(root);
            ForEachLeftWorkPlace([&](TWorkKind, const QString &) {
                ++offered;
                return true;
            });
            EXPECT_EQ(tree(), seen) << "touched at call " << calls;
            inside = false;
            return true;
        });
        EXPECT_TRUE(swap.PutInPlace());
        SetFileSwapHook({});
    }
    EXPECT_GE(calls, 8);
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(readAll(invoices), QByteArray("nowy"));
    EXPECT_EQ(readAll(parties), QByteArray("nowy 2"));
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Faktury.dat"), QStringLiteral("Kontrahenci.dat")}));
    EXPECT_EQ(QDir(WorkPlacesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}
