// The own firm typed at the first start is on disk when its form closes: a
// child copy of the program starts in a fresh program folder, answers the
// question about the missing firm, types the firm into the party editor,
// presses OK and is killed (SIGKILL) as soon as the start goes on to build
// its main window. The next start reads the firm from the users
// file and does not ask for it again.
#include "FirstStartChild.h"

#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "support/KilledChildren.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

namespace {

TEST(FirstStartKilled, TheFirmTypedIsOnDiskWhenItsFormHasClosed)
{
    constexpr int lanes = 3;
    TTempProgramFolder home; // the parent's own folders stay apart
    struct TLane {
        std::unique_ptr<QTemporaryDir> Root;
        QProcess Child;
        QByteArray Out;
    };
    std::vector<TLane> lane(lanes);
    for (TLane &l : lane) {
        l.Root = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(l.Root->isValid());
        const QString root = l.Root->path() + QLatin1Char('/');
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *folder : {"program", "home", "config", "data", "run"})
            ASSERT_TRUE(QDir().mkpath(root + QLatin1String(folder)));
        env.insert(QStringLiteral("MORWEK_HOME"), root + QStringLiteral("program/"));
        env.insert(QStringLiteral("HOME"), root + QStringLiteral("home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("run"));
        StartFirstStartChild(l.Child, env);
    }
    for (TLane &l : lane) {
        const bool returned = ReadChildUntil(l.Child, l.Out, "FORM RETURNED\n");
        KillChild(l.Child);
        l.Out += l.Child.readAllStandardOutput();
        ASSERT_TRUE(returned) << l.Out.constData() << l.Child.readAllStandardError().constData();
    }
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    for (TLane &l : lane) {
        SCOPED_TRACE(l.Out.constData());
        EXPECT_TRUE(l.Out.contains("MSG Nie ma jeszcze danych u")) << "the firm was not asked for";
        EXPECT_FALSE(l.Out.contains("MODAL ")) << "another form was shown";
        // The users file as the next start reads it.
        CurrentIdentityName = QStringLiteral("Nowa");
        CurrentIdentityFolder = l.Root->path() + QStringLiteral("/program/dane/Nowa/");
        CreatePartyLists();
        tVqxList *users = UsersList();
        ASSERT_NE(users, nullptr);
        ASSERT_EQ(users->Count(), 1);
        auto *firm = dynamic_cast<tVqxItem *>(users->GetItem(0));
        ASSERT_NE(firm, nullptr);
        EXPECT_EQ(firm->Dane.Firma, QStringLiteral("Pierwsza Firma"));
        EXPECT_EQ(firm->Dane.Miasto, QStringLiteral("Opole"));
        EXPECT_EQ(firm->Dane.Kod, QStringLiteral("45-001"));
        EXPECT_EQ(firm->Dane.NIP, QStringLiteral("526-000-12-46"));
        FreePartyLists();
    }
    CurrentIdentityName.clear();
    CurrentIdentityFolder.clear();
}

} // namespace
