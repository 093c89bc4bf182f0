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
#include <chrono>
#include <csignal>
#include <map>
#include <numeric>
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
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();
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
// while backups of their folders are made one after another: every archive,
// restored, holds each good's stock as it was less what its invoices sell.
TEST_F(BackupWhileSelling, EveryArchiveMadeWhileACopySellsAndIsKilledHoldsWholeCommits)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    constexpr int lanesCount = 4;
    std::vector<QString> folders;
    for (int i = 0; i < lanesCount; ++i)
        folders.push_back(SellingFolder(QStringLiteral("Sprzedaz%1").arg(i)));
    int archives = 0, withDocuments = 0;
    for (int round = 0; archives < 40 && round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<std::unique_ptr<QProcess>> children;
        std::vector<pid_t> pids;
        for (const QString &folder : folders) {
            children.push_back(std::make_unique<QProcess>());
            StartDocumentsChild(*children.back(), {QStringLiteral("sell"), folder});
        }
        for (auto &child : children) {
            QByteArray out;
            ASSERT_TRUE(ReadChildUntil(*child, out, "READY\n")) << out.constData();
            pids.push_back(pid_t(child->processId()));
        }
        // Each killed at a random moment within two seconds, while the
        // backups go on.
        std::vector<std::chrono::steady_clock::time_point> at;
        for (int i = 0; i < lanesCount; ++i)
            at.push_back(std::chrono::steady_clock::now() + std::chrono::milliseconds(200 + rng() % 1800));
        std::thread killer([&] {
            std::vector<int> order(lanesCount);
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(), [&](int a, int b) { return at[a] < at[b]; });
            for (int i : order) {
                std::this_thread::sleep_until(at[i]);
                ::kill(pids[i], SIGKILL);
            }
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
        const auto last = *std::max_element(at.begin(), at.end());
        for (int i = 0; std::chrono::steady_clock::now() < last + std::chrono::milliseconds(100); i = (i + 1) % lanesCount) {
            const QString name = QStringLiteral("r%1-%2").arg(round).arg(archives);
            const TBooks books = ReadBooks(BackUpAndUnpack(folders[i], name), name);
            ++archives;
            withDocuments += !books.Numbers.isEmpty();
            QDir(m_home.Root() + QStringLiteral("odtworzone/") + name).removeRecursively();
        }
        killer.join();
        for (auto &child : children)
            child->waitForFinished();
        if (HasFatalFailure() || HasNonfatalFailure())
            break;
    }
    EXPECT_GE(archives, 40);
    EXPECT_GT(withDocuments, 0);
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(QLatin1Char('\n')).toStdString();
    std::printf("[ backups ] %d archives while copies sold and were killed (%d with documents)\n", archives,
                withDocuments);
}

} // namespace BackupWhileIssuingTestFile
