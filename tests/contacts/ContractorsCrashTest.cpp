// Nothing lost on a crash, for contractors: a child copy of the program adds
// a contractor through the contractors module ("Dodaj nowego", the party
// editor, OK), edits it ("Edytuj dane", the department, OK), again and
// again, and is killed with SIGKILL at random moments. After every kill the
// contractors file reads without a question and holds the contractors added
// before in order, each whole, with or without the one in flight: every
// contractor whose command returned is there, and so is every edit that
// returned.
#include "ContractorsChild.h"

#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/KilledChildren.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QSet>

#include <cstdio>
#include <random>
#include <vector>

namespace {

class KilledWhileAddingContractors : public ::testing::Test {
protected:
    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 10, 20, 30};
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home};
};

TEST_F(KilledWhileAddingContractors, EveryContractorWhoseCommandReturnedIsOnDiskWithItsEdit)
{
    // At least this many kills, a quarter of them after an addition (while
    // the edit runs) and a quarter after an edit (while the next addition
    // runs); however long the steps take. Each falls among the first five
    // steps (two additions with their edits, and the next addition), as
    // often after an addition as after an edit; none is spent before the
    // first. Eight identities side by side.
    constexpr int kills = 120;
    constexpr int lanes = 8;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);

    std::vector<TKillLane> lane(lanes);
    std::vector<qsizetype> onDisk(lanes, 0); // contractors in each lane's file before its child
    for (int i = 0; i < lanes; ++i) {
        lane[i].Folder = m_home.Root() + QStringLiteral("dane/Firma%1/").arg(i);
        QDir().mkpath(lane[i].Folder);
    }
    int added = 0, edited = 0, inFlight = 0;
    int killedAfterAdd = 0, killedAfterEdit = 0; // kills by the last step before them
    // The contractors whose edit returned, by lane (a child killed between
    // the addition and the edit leaves that one without it for good: the
    // next child adds a new one).
    std::vector<QSet<qsizetype>> editReturned(lanes);
    const auto check = [&](TKillLane &l) {
        const size_t at = size_t(&l - lane.data());
        const int before = added + edited;
        qsizetype addedHere = 0; // the highest N whose addition returned
        bool lastAdded = false, lastEdited = false;
        for (const QByteArray &line : l.Out.split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (text.startsWith(QLatin1String("ADDED "))) {
                addedHere = std::max<qsizetype>(addedHere, text.mid(6).toInt());
                ++added;
                lastAdded = true, lastEdited = false;
            } else if (text.startsWith(QLatin1String("EDITED "))) {
                editReturned[at].insert(text.mid(7).toInt());
                ++edited;
                lastAdded = false, lastEdited = true;
            } else if (!text.isEmpty() && text != QLatin1String("READY")) {
                ADD_FAILURE() << text.toStdString();
            }
        }
        // The file as the next start reads it.
        CurrentIdentityFolder = l.Folder;
        FreePartyLists();
        CreatePartyLists();
        tVqxList *list = ContractorsList();
        const qsizetype count = list->Count();
        for (qsizetype i = 0; i < count; ++i) {
            auto *c = dynamic_cast<tVqxItem *>(list->GetItem(i));
            EXPECT_NE(c, nullptr) << i;
            if (!c)
                break;
            EXPECT_EQ(c->Dane.Firma, QStringLiteral("Kontrahent %1").arg(i + 1));
            EXPECT_EQ(c->Dane.Miasto, QStringLiteral("Opole"));
            if (editReturned[at].contains(i + 1)) {
                EXPECT_EQ(c->Dane.Dzial, QStringLiteral("Zakupy")) << c->Dane.Firma.toStdString();
            }
        }
        qsizetype &stored = onDisk[at];
        const qsizetype known = std::max(stored, addedHere);
        EXPECT_GE(count, known);
        EXPECT_LE(count, known + 1);
        if (count == known + 1)
            ++inFlight;
        FreePartyLists();
        stored = count;
        killedAfterAdd += lastAdded;
        killedAfterEdit += lastEdited;
        return added + edited > before;
    };
    TKillPlan plan;
    plan.MostSteps = 4;
    RunKills(
        lane, rng, StartContractorsChild, check,
        [&](int killed) { return killed >= kills && killedAfterAdd >= kills / 4 && killedAfterEdit >= kills / 4; },
        plan);
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(QLatin1Char('\n')).toStdString();
    qsizetype total = 0;
    for (qsizetype n : onDisk)
        total += n;
    std::printf("[ kills ] after an addition %d, after an edit %d, contractors added %d, edited %d, on disk %lld, "
                "killed with one saved before its command returned %d\n",
                killedAfterAdd, killedAfterEdit, added, edited, qlonglong(total), inFlight);
}

} // namespace
