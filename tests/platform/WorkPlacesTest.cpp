// The folders remembered while a restore or a backup works in them: the
// start is handed only a folder that a killed run's entry names as it was
// written, and an entry that says anything else points it at nothing.
#include "platform/WorkPlaces.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <optional>

namespace {

QStringList placeEntries()
{
    return QDir(WorkPlacesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray entryNaming(const char *kind, const QString &folder)
{
    return "MORWEK-PRACA 1\n" + QByteArray(kind) + '\n' + folder.toUtf8().toPercentEncoding("/") + "\nKONIEC\n";
}

} // namespace

TEST(WorkPlaces, AKilledRunsEntryHandsOverItsFolderAndNothingElseDoes)
{
    const struct {
        const char *what;
        // The entry's bytes for a folder (the one made for the case).
        std::function<QByteArray(const QString &folder)> entry;
        std::optional<TWorkKind> offered; // handed to the cleaning as this kind
        bool cleaned;                     // what the cleaning answers
        bool kept;                        // the entry stays for a later start
        bool told;                        // a line for the log
    } cases[] = {
        {"a killed restore", [](const QString &f) { return entryNaming("zamiana", f); }, TWorkKind::Swap, true, false,
         false},
        {"a killed backup", [](const QString &f) { return entryNaming("kopia", f); }, TWorkKind::Backup, true, false,
         false},
        {"its folder not clean yet", [](const QString &f) { return entryNaming("zamiana", f); }, TWorkKind::Swap,
         false, true, false},
        {"its folder not there now (a drive unplugged)",
         [](const QString &f) { return entryNaming("kopia", f + QStringLiteral("/brak")); }, std::nullopt, false, true,
         false},
        {"cut short",
         [](const QString &f) { return entryNaming("zamiana", f).chopped(7); }, std::nullopt, false, false, true},
        {"other bytes", [](const QString &) { return QByteArray("\x01\x02\xff zapis\n"); }, std::nullopt, false, false,
         true},
        {"empty", [](const QString &) { return QByteArray(); }, std::nullopt, false, false, true},
        {"an unknown work", [](const QString &f) { return entryNaming("usuwanie", f); }, std::nullopt, false, false,
         true},
        {"a relative folder", [](const QString &) { return entryNaming("zamiana", QStringLiteral("dane/cel")); },
         std::nullopt, false, false, true},
        {"a folder by way of ..",
         [](const QString &f) { return entryNaming("zamiana", f + QStringLiteral("/../cel")); }, std::nullopt, false,
         false, true},
        {"a file, not a folder",
         [](const QString &f) { return entryNaming("kopia", f + QStringLiteral("/plik.dat")); }, std::nullopt, false,
         false, true},
        {"a link to a folder",
         [](const QString &f) { return entryNaming("zamiana", f + QStringLiteral("/dowiazanie")); }, std::nullopt,
         false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TTempProgramFolder tmp;
        const QString folder = tmp.Root() + QStringLiteral("cel");
        tmp.WriteFile(QStringLiteral("cel/plik.dat"), "dane");
        ASSERT_TRUE(QFile::link(folder, folder + QStringLiteral("/dowiazanie")));
        ASSERT_TRUE(QDir().mkpath(WorkPlacesFolder()));
        const QString entry = WorkPlacesFolder() + QStringLiteral("praca-a1B2c3");
        {
            QFile file(entry);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.entry(folder));
        }
        // Beside it: a file of the user's in the folder, and a run under way.
        const QString own = tmp.WriteFile(QStringLiteral("program/prace w toku/notatki.txt"), "moje");
        const TWorkPlace underWay(TWorkKind::Swap, tmp.Root());
        ASSERT_TRUE(underWay.IsValid());

        QList<std::pair<TWorkKind, QString>> offered;
        const QStringList lines = ForEachLeftWorkPlace([&](TWorkKind kind, const QString &place) {
            offered.append({kind, place});
            return c.cleaned;
        });
        if (c.offered) {
            ASSERT_EQ(offered.size(), 1);
            EXPECT_EQ(offered.first().first, *c.offered);
            EXPECT_EQ(offered.first().second, folder);
        } else {
            EXPECT_TRUE(offered.isEmpty());
        }
        EXPECT_EQ(QFile::exists(entry), c.kept);
        EXPECT_EQ(lines.size(), c.told ? 1 : 0) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(QFile::exists(underWay.Entry()));
        EXPECT_EQ(TTempProgramFolder::ReadFile(own), QByteArray("moje"));
        EXPECT_EQ(TTempProgramFolder::ReadFile(folder + QStringLiteral("/plik.dat")), QByteArray("dane"));
    }
}

// A run that ends forgets its folder; one that cannot (a kill, something
// left that the next start must see to) leaves it for the next start.
TEST(WorkPlaces, ARunForgetsItsFolderOnlyWhenItSaysSo)
{
    TTempProgramFolder tmp;
    const QString folder = tmp.Root() + QStringLiteral("pendrive");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        TWorkPlace done(TWorkKind::Backup, folder);
        ASSERT_TRUE(done.IsValid());
        EXPECT_TRUE(done.Flush());
        done.Forget();
    }
    EXPECT_EQ(placeEntries(), QStringList());
    {
        const TWorkPlace left(TWorkKind::Backup, folder + QStringLiteral("/../pendrive"));
        ASSERT_TRUE(left.IsValid());
    }
    QStringList offered;
    ForEachLeftWorkPlace([&](TWorkKind, const QString &place) {
        offered.append(place);
        return true;
    });
    EXPECT_EQ(offered, QStringList{folder});
    EXPECT_EQ(placeEntries(), QStringList());
}
