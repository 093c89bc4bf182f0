// A backup made while another copy of the program issues invoices on the
// same folder: every invoice whose dialog closed there (in the file or in
// its journal of additions, the copy killed or still running with the file
// held) is in the archive, and the archive restored into an empty folder
// reads them all, with the numbering counter, without a question.
#include "DocumentsChild.h"
#include "documents/DocumentTestSupport.h"

#include "core/IniFile.h"
#include "data/DataFile.h"
#include "data/DocumentNumbers.h"
#include "data/ListJournal.h"
#include "net/BackupArchives.h"
#include "net/CabPack.h"
#include "support/KilledChildren.h"
#include "core/Money.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"

#include <QDir>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <thread>

namespace BackupWhileIssuingTestFile {

namespace {

class BackupWhileIssuing : public DocumentTest {
protected:
    // Starts a copy that issues count invoices and stays with its module
    // open; the numbers of the invoices whose dialogs closed.
    static QStringList Issue(QProcess &child, const QString &folder, int count)
    {
        StartDocumentsChild(child, {QStringLiteral("add"), folder, QString::number(count)});
        QByteArray out;
        EXPECT_TRUE(ReadChildUntil(child, out, "DONE\n")) << out.constData();
        QStringList closed;
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("CLOSED "))
                closed << QString::fromUtf8(line.mid(7));
        return closed;
    }
    static void Kill(QProcess &child)
    {
        KillChild(child);
    }
    // A backup of the identity made now, unpacked into a new empty folder
    // and read there: the invoice numbers, and the counter as restored.
    QStringList Restored(const QString &name, int &counter)
    {
        const QString identity = CurrentIdentityFolder;
        EXPECT_TRUE(MakeBackup(false, false, false, false, false));
        const QString target = m_home.Root() + name + QLatin1Char('/');
        QDir().mkpath(target);
        EXPECT_TRUE(UnpackCab(LastBackupFile(), target, false, false));

        CurrentIdentityFolder = target;
        IniForgetCachedFiles();
        ResetOpcjeToDefaults();
        LoadOptions();
        counter = Opcje().NumerFa.Numer;
        FreeDocumentLists();
        StartDocumentLists();
        QStringList numbers;
        for (qsizetype i = 0; i < InvoicesList()->Count(); ++i) {
            auto *d = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(i));
            numbers << (d ? d->Number() : QString());
        }
        QString next;
        NextDocumentNumber(Opcje().NumerFa, InvoicesList(), next);
        EXPECT_EQ(next, QStringLiteral("Faktura/%1/2007").arg(numbers.size() + 1));
        FreeDocumentLists();
        CurrentIdentityFolder = identity;
        IniForgetCachedFiles();
        return numbers;
    }

    TScriptedUiHooks m_ui;
};

} // namespace

TEST_F(BackupWhileIssuing, TheArchiveHoldsEveryConfirmedInvoiceOfAKilledAndOfARunningCopy)
{
    const QString folder = CurrentIdentityFolder;
    const QString file = folder + QStringLiteral("Faktury.dat");

    // Two copies, one after the other, issue two invoices each and are
    // killed with their module open: the second one's lie in the journal
    // beside the file (the first ones were written whole into the new
    // file), which no copy holds now.
    QProcess a1, a2;
    QStringList first = Issue(a1, folder, 2);
    Kill(a1);
    first += Issue(a2, folder, 2);
    Kill(a2);
    ASSERT_EQ(first, (QStringList{"Faktura/1/2007", "Faktura/2/2007", "Faktura/3/2007", "Faktura/4/2007"}));
    ASSERT_TRUE(QFileInfo::exists(JournalNameOf(file)));
    int counter = 0;
    EXPECT_EQ(Restored(QStringLiteral("po_zabitej"), counter), first);
    EXPECT_EQ(counter, 4);

    // B reads them in, issues two more into its own journal and goes on
    // working, holding the file, while the backup is made.
    QProcess b;
    const QStringList second = Issue(b, folder, 2);
    ASSERT_EQ(second, (QStringList{"Faktura/5/2007", "Faktura/6/2007"}));
    EXPECT_TRUE(QFileInfo::exists(JournalNameOf(file)));
    EXPECT_TRUE(IsDataFileBusy(file));
    EXPECT_EQ(Restored(QStringLiteral("przy_dzialajacej"), counter), first + second);
    EXPECT_EQ(counter, 6);
    EXPECT_TRUE(IsDataFileBusy(file)); // B's lock untouched
    Kill(b);

    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(QLatin1Char('\n')).toStdString();
}

namespace {

// Folders of a copy that sells goods (stock kept), each set up with the
// same goods, and the books an archive or a folder holds.
class BackupWhileSelling : public BackupWhileIssuing {
protected:
    const QStringList Codes{QStringLiteral("TUSZ"), QStringLiteral("PAPIER"), QStringLiteral("CZASOPISMO"),
                            QStringLiteral("ZNACZEK")};
    // Enough that no sale runs a good out (a sale beyond the stock asks).
    const Money Initial = Money::FromInteger(100000);

    QString SellingFolder(const QString &name)
    {
        const QString folder = m_home.Root() + QStringLiteral("dane/") + name + QLatin1Char('/');
        QDir().mkpath(folder);
        const QString identity = CurrentIdentityFolder;
        CurrentIdentityFolder = folder;
        StartDocumentLists();
        for (const QString &code : Codes) {
            auto *t = new TTowaryItem;
            t->SetName(code.toLower());
            t->SetCode(code);
            t->SetUnit(QStringLiteral("szt."));
            t->SetQuantity(Initial);
            t->SetPrice(Money::FromInteger(10));
            WarehouseList(1)->Add(t);
        }
        EXPECT_TRUE(WarehouseList(1)->Save());
        FreeDocumentLists();
        CurrentIdentityFolder = identity;
        return folder;
    }
    struct TBooks {
        QStringList Numbers;
        std::map<QString, Money> Stock;
        bool operator==(const TBooks &) const = default;
    };
    // The invoices and the stock read from folder; each good's stock checked
    // to be what it was less what those invoices sell.
    TBooks ReadBooks(const QString &folder, const QString &what)
    {
        const QString identity = CurrentIdentityFolder;
        CurrentIdentityFolder = folder;
        IniForgetCachedFiles();
        FreeDocumentLists();
        StartDocumentLists();
        TBooks books;
        std::map<QString, Money> sold;
        tVqxList *invoices = InvoicesList();
        for (qsizetype i = 0; i < invoices->Count(); ++i) {
            auto *d = dynamic_cast<TCustomFaktura *>(invoices->GetItem(i));
            books.Numbers << (d ? d->Number() : QString());
            for (qsizetype k = 0; d && k < d->LineCount(); ++k)
                sold[d->Line(k)->Code()] += d->Line(k)->Quantity();
        }
        tVqxList *goods = WarehouseList(1);
        for (qsizetype i = 0; i < goods->Count(); ++i) {
            auto *t = dynamic_cast<TTowaryItem *>(goods->GetItem(i));
            if (!t)
                continue;
            books.Stock[t->Code()] = t->Quantity();
            EXPECT_EQ(t->Quantity(), Initial - sold[t->Code()])
                << what.toStdString() << ": " << t->Code().toStdString() << " " << MoneyToText(t->Quantity()).toStdString()
                << " instead of " << MoneyToText(Initial - sold[t->Code()]).toStdString() << " after "
                << invoices->Count() << " invoices";
        }
        EXPECT_EQ(books.Stock.size(), size_t(Codes.size())) << what.toStdString();
        FreeDocumentLists();
        CurrentIdentityFolder = identity;
        IniForgetCachedFiles();
        return books;
    }
    // A backup of folder made now, unpacked into a new folder; its name.
    QString BackUpAndUnpack(const QString &folder, const QString &name)
    {
        const QString identity = CurrentIdentityFolder;
        CurrentIdentityFolder = folder;
        EXPECT_TRUE(MakeBackup(false, false, false, false, false))
            << m_ui.Messages().join(QLatin1Char('\n')).toStdString();
        CurrentIdentityFolder = identity;
        const QString target = m_home.Root() + QStringLiteral("odtworzone/") + name + QLatin1Char('/');
        QDir().mkpath(target);
        EXPECT_TRUE(UnpackCab(LastBackupFile(), target, false, false));
        QFile::remove(LastBackupFile());
        return target;
    }
};

} // namespace

// A sale and a deletion of the invoices module (a document and the stock it
// moves), each cut at every step of its commit by a kill: a backup made then
// holds the commit whole, and restored reads what the folder itself reads.
TEST_F(BackupWhileSelling, ABackupOfAFolderWithACommitCutShortHoldsItWhole)
{
    struct TLane {
        int Steps; // the third step is a sale, the fourth a deletion
        const char *Step;
        QString Folder;
        QProcess Child;
        QByteArray Out;
    };
    std::vector<std::unique_ptr<TLane>> lanes;
    for (int steps : {3, 4})
        for (const char *step : {"written", "made", "confirmed"}) {
            lanes.push_back(std::make_unique<TLane>());
            lanes.back()->Steps = steps;
            lanes.back()->Step = step;
            lanes.back()->Folder = SellingFolder(QStringLiteral("Cut%1%2").arg(steps).arg(QLatin1String(step)));
        }
    for (auto &l : lanes)
        StartDocumentsChild(l->Child, {QStringLiteral("sell-cut"), l->Folder, QString::number(l->Steps),
                                       QLatin1String(l->Step)});
    for (auto &l : lanes) {
        SCOPED_TRACE(testing::Message() << l->Steps << " steps, at " << l->Step);
        // At the start of a line: the deletion's question names "Faktura VAT".
        ASSERT_TRUE(ReadChildUntil(l->Child, l->Out, "\nAT ")) << l->Out.constData();
        Kill(l->Child);
        const QString restored =
            BackUpAndUnpack(l->Folder, QStringLiteral("Cut%1%2").arg(l->Steps).arg(QLatin1String(l->Step)));
        const TBooks archived = ReadBooks(restored, QStringLiteral("archive"));
        const TBooks live = ReadBooks(l->Folder, QStringLiteral("folder"));
        EXPECT_EQ(archived.Numbers, live.Numbers);
        EXPECT_TRUE(archived == live);
        // Made once its record is written: three sales, or two sales and
        // two before the deletion.
        const bool made = qstrcmp(l->Step, "written") != 0;
        EXPECT_EQ(live.Numbers.size(), (l->Steps == 3) == made ? 3 : 2) << l->Out.constData();
    }
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(QLatin1Char('\n')).toStdString();
}

// Copies selling goods in four folders at once, killed at random moments
// among their first sales while backups of their folders are made one after
// another: every archive, restored, holds each good's stock as it was less
// what its invoices sell. The rounds go on until there are enough archives,
// one at least with documents, however long a sale or a backup takes.
TEST_F(BackupWhileSelling, EveryArchiveMadeWhileACopySellsAndIsKilledHoldsWholeCommits)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    constexpr int lanesCount = 4;
    // Archives made while a copy went on without a sale before the round
    // gives it up (the copy makes no progress at all), and rounds without a
    // sale before the test does.
    constexpr int stuckArchives = 60;
    constexpr int mostIdleRounds = 10;
    std::vector<QString> folders;
    for (int i = 0; i < lanesCount; ++i)
        folders.push_back(SellingFolder(QStringLiteral("Sprzedaz%1").arg(i)));
    std::atomic<int> archives{0};
    int withDocuments = 0, idle = 0, sales = 0;
    for (int round = 0; archives < 40 || withDocuments == 0; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Each copy's output goes to a file, which the killer reads on a
        // thread of its own while the backups go on here.
        std::vector<std::unique_ptr<QProcess>> children;
        std::vector<QString> outputs;
        std::vector<pid_t> pids;
        for (int i = 0; i < lanesCount; ++i) {
            outputs.push_back(m_home.Root() + QStringLiteral("sprzedaz%1.txt").arg(i));
            QFile::remove(outputs.back());
            children.push_back(std::make_unique<QProcess>());
            children.back()->setStandardOutputFile(outputs.back());
            StartDocumentsChild(*children.back(), {QStringLiteral("sell"), folders[size_t(i)]});
            pids.push_back(pid_t(children.back()->processId()));
        }
        const auto linesOf = [&](int i, int &steps) {
            QFile file(outputs[size_t(i)]);
            const QByteArray out = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            steps = KillStepLines(out);
            return out;
        };
        for (int i = 0; i < lanesCount; ++i) {
            int steps = 0;
            // However long the start takes; a child silent far longer is stuck.
            TChildSilence silence(*children[size_t(i)]);
            while (!linesOf(i, steps).contains("READY\n") && children[size_t(i)]->state() != QProcess::NotRunning &&
                   !silence.TooLong(linesOf(i, steps).size()))
                children[size_t(i)]->waitForFinished(20);
            ASSERT_TRUE(linesOf(i, steps).contains("READY\n")) << linesOf(i, steps).constData();
        }
        // Each killed after a random number of its sales (none to five),
        // a random part of a sale's time later.
        std::vector<int> target(lanesCount);
        std::vector<double> part(lanesCount);
        for (int i = 0; i < lanesCount; ++i) {
            target[size_t(i)] = int(rng() % 6);
            part[size_t(i)] = double(rng() % 1000) / 1000.0;
        }
        std::atomic<bool> over{false};
        std::atomic<int> roundSales{0};
        std::thread killer([&] {
            using Clock = std::chrono::steady_clock;
            double stepUs = 300000;
            std::vector<bool> killed(lanesCount, false);
            std::vector<int> seen(lanesCount, 0), archivesAtLine(lanesCount, archives.load());
            std::vector<Clock::time_point> lastLine(lanesCount, Clock::now());
            std::vector<std::optional<Clock::time_point>> killAt(lanesCount);
            for (int left = lanesCount; left > 0;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                for (int i = 0; i < lanesCount; ++i) {
                    if (killed[size_t(i)])
                        continue;
                    int steps = 0;
                    linesOf(i, steps);
                    const auto now = Clock::now();
                    if (steps > seen[size_t(i)]) {
                        const double gap = double(
                            std::chrono::duration_cast<std::chrono::microseconds>(now - lastLine[size_t(i)]).count());
                        stepUs = 0.8 * stepUs + 0.2 * gap / double(steps - seen[size_t(i)]);
                        roundSales += steps - seen[size_t(i)];
                        seen[size_t(i)] = steps;
                        lastLine[size_t(i)] = now;
                        archivesAtLine[size_t(i)] = archives.load();
                    }
                    if (!killAt[size_t(i)] && seen[size_t(i)] >= target[size_t(i)])
                        killAt[size_t(i)] =
                            lastLine[size_t(i)] + std::chrono::microseconds(qint64(part[size_t(i)] * stepUs));
                    if ((killAt[size_t(i)] && now >= *killAt[size_t(i)]) ||
                        archives.load() - archivesAtLine[size_t(i)] > stuckArchives) {
                        ::kill(pids[size_t(i)], SIGKILL);
                        killed[size_t(i)] = true;
                        --left;
                    }
                }
            }
            over = true;
        });
        // Joined however the round ends (a failed assertion returns from the
        // test, an exception unwinds it): the copies are killed all the same.
        struct TJoined {
            std::thread &Thread;
            ~TJoined()
            {
                if (Thread.joinable())
                    Thread.join();
            }
        } joined{killer};
        // Backups while the copies sell, and one after the last kill.
        for (int i = 0, after = 0; after < 1; i = (i + 1) % lanesCount) {
            after += over.load();
            const QString name = QStringLiteral("r%1-%2").arg(round).arg(archives.load());
            const TBooks books = ReadBooks(BackUpAndUnpack(folders[size_t(i)], name), name);
            ++archives;
            withDocuments += !books.Numbers.isEmpty();
            QDir(m_home.Root() + QStringLiteral("odtworzone/") + name).removeRecursively();
            if (HasFatalFailure())
                break;
        }
        killer.join();
        for (auto &child : children)
            child->waitForFinished(-1);
        if (HasFatalFailure() || HasNonfatalFailure())
            break;
        sales += roundSales;
        idle = roundSales > 0 ? 0 : idle + 1;
        ASSERT_LT(idle, mostIdleRounds) << "no copy sold anything in " << idle << " rounds one after another";
    }
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(QLatin1Char('\n')).toStdString();
    std::printf("[ backups ] %d archives while copies sold %d times and were killed (%d with documents)\n",
                archives.load(), sales, withDocuments);
}

} // namespace BackupWhileIssuingTestFile
