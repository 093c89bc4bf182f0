// What a start does with a swap's record that cannot be carried out as it
// says: it never takes the files a step further than the record proves.
#include "platform/FileSwap.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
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
