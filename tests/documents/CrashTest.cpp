// Nothing lost on a crash: a child copy of the program issues invoices
// through the invoices module ("Nowa faktura VAT", one line, OK) and is
// killed with SIGKILL at random moments. After every kill the invoices file
// reads, holds the invoices issued before the one in flight, with or without
// that one, each whole; every invoice whose dialog closed is there; the
// numbering counter is never ahead of the file, and never asks about the
// next number after a kill between the invoice and the counter.
#include "DocumentsChild.h"
#include "documents/DocumentTestSupport.h"

#include "core/Dates.h"
#include "core/Money.h"
#include "core/IniFile.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "documents/ModulFaktury.h"
#include "ui/ClickableLabel.h"
#include "core/Options.h"
#include "data/DataCommit.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "support/KilledChildren.h"
#include "support/ScriptedUiHooks.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace CrashTestFile {

namespace {

class KilledWhileIssuing : public DocumentTest {
protected:
    // The number N of "Faktura/N/2007"; 0 for anything else.
    static int NumberOf(const QString &text)
    {
        const QStringList parts = text.split(QLatin1Char('/'));
        if (parts.size() != 3 || parts[0] != QLatin1String("Faktura") || parts[2] != QLatin1String("2007"))
            return 0;
        return parts[1].toInt();
    }
    // The counter of VAT invoices as the options record on disk holds it.
    static int CounterOnDisk()
    {
        IniForgetCachedFiles();
        ResetOpcjeToDefaults();
        LoadOptions();
        return Opcje().NumerFa.Numer;
    }

    TScriptedUiHooks m_ui;
};

TEST_F(KilledWhileIssuing, EveryClosedInvoiceIsOnDiskAndTheCounterNeverAhead)
{
    // Eight identities side by side, each with a child of its own at a time,
    // so that the kills take a fraction of the time. Each kill falls among
    // the first four invoices, however long they take: every invoice goes
    // through the same stages, so a kill after more of them lands in no
    // stage the first four do not have.
    constexpr int kills = 120;
    constexpr int lanes = 8;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);

    std::vector<TKillLane> lane(lanes);
    std::vector<qsizetype> onDisk(lanes, 0); // invoices in each lane's file before its child
    for (int i = 0; i < lanes; ++i) {
        lane[i].Folder = m_home.Root() + QStringLiteral("dane/Firma%1/").arg(i);
        QDir().mkpath(lane[i].Folder);
    }
    int issued = 0;   // dialogs closed by all children
    int inFlight = 0; // children killed with an invoice written but its dialog not yet closed
    int afterOne = 0; // kills after at least one dialog closed
    // Anywhere in the first few invoices: in the dialog, in the save of the
    // invoice or of the counter, between them, after the dialog closed.
    const auto start = [](QProcess &child, const QString &folder) {
        StartDocumentsChild(child, {QStringLiteral("add"), folder});
    };
    const auto check = [&](TKillLane &l) {
        const int before = issued;
        int closed = 0; // the highest number whose dialog closed in this child
        for (const QByteArray &line : l.Out.split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (text.startsWith(QLatin1String("CLOSED "))) {
                const int number = NumberOf(text.mid(7));
                EXPECT_GT(number, 0) << text.toStdString();
                closed = std::max(closed, number);
                ++issued;
            } else if (!text.isEmpty() && text != QLatin1String("READY")) {
                // No message either: a counter saved behind its invoice
                // (killed between the two) catches up when the file is read.
                ADD_FAILURE() << text.toStdString();
            }
        }

        // The file reads without a question and holds invoices 1..count in
        // order, each whole.
        CurrentIdentityFolder = l.Folder;
        FreeDocumentLists();
        StartDocumentLists();
        tVqxList *list = InvoicesList();
        const qsizetype count = list->Count();
        for (qsizetype i = 0; i < count; ++i) {
            auto *d = dynamic_cast<TCustomFaktura *>(list->GetItem(i));
            EXPECT_NE(d, nullptr) << i;
            if (!d)
                break;
            EXPECT_EQ(NumberOf(d->Number()), i + 1) << d->Number().toStdString();
            EXPECT_EQ(d->LineCount(), 1);
            if (d->LineCount() == 1) {
                EXPECT_EQ(d->Line(0)->Name(), QStringLiteral("Projekt strony"));
            }
        }
        // Before or after the invoice in flight: nothing that was there
        // before, and no invoice whose dialog closed, is missing.
        qsizetype &stored = onDisk[size_t(&l - lane.data())];
        const qsizetype known = std::max<qsizetype>(stored, closed);
        EXPECT_GE(count, known);
        EXPECT_LE(count, known + 1);
        if (count == known + 1)
            ++inFlight;
        // The counter is never ahead of the file.
        EXPECT_LE(CounterOnDisk(), count);
        FreeDocumentLists();
        stored = count;
        afterOne += issued > before;
        return issued > before;
    };
    // The kills fall while invoices are being issued, not only before, and
    // one at least between an invoice's save and its dialog's end.
    TKillPlan plan;
    plan.MostSteps = 3;
    RunKills(
        lane, rng, start, check,
        [&](int killed) { return killed >= kills && afterOne >= kills / 4 && inFlight > 0; }, plan);
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(QLatin1Char('\n')).toStdString();
    qsizetype total = 0;
    for (qsizetype n : onDisk)
        total += n;
    std::printf("[ kills ] %d after an invoice, invoices issued %d, on disk %lld, killed with an invoice saved "
                "before its dialog closed %d\n",
                afterOne, issued, qlonglong(total), inFlight);
}

// A copy selling goods chosen from the lines' goods list (and deleting an
// invoice now and then, which puts its stock back), killed at random
// moments: after every kill each good's stock is what it was less what the
// invoices on disk sell, whichever of the two files the kill fell between.
TEST_F(KilledWhileIssuing, EveryGoodsStockIsWhatTheDocumentsOnDiskLeave)
{
    constexpr int kills = 80;
    constexpr int lanes = 8;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const QStringList codes{QStringLiteral("TUSZ"), QStringLiteral("PAPIER"), QStringLiteral("CZASOPISMO"),
                            QStringLiteral("ZNACZEK")};
    // Enough stock that no lane sells a good out, however long it runs: a
    // sale beyond the stock asks first, and the children answer no question.
    const Money initial = Money::FromInteger(100000);

    std::vector<TKillLane> lane(lanes);
    for (int i = 0; i < lanes; ++i) {
        lane[i].Folder = m_home.Root() + QStringLiteral("dane/Firma%1/").arg(i);
        QDir().mkpath(lane[i].Folder);
        CurrentIdentityFolder = lane[i].Folder;
        StartDocumentLists();
        for (const QString &code : codes) {
            auto *t = new TTowaryItem;
            t->SetName(code.toLower());
            t->SetCode(code);
            t->SetUnit(QStringLiteral("szt."));
            t->SetQuantity(initial);
            t->SetPrice(Money::FromInteger(10));
            WarehouseList(1)->Add(t);
        }
        ASSERT_TRUE(WarehouseList(1)->Save());
        FreeDocumentLists();
    }
    int steps = 0, deleted = 0, afterOne = 0;
    const auto start = [](QProcess &child, const QString &folder) {
        StartDocumentsChild(child, {QStringLiteral("sell"), folder});
    };
    const auto check = [&](TKillLane &l) {
        const int before = steps;
        for (const QByteArray &line : l.Out.split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (text.startsWith(QLatin1String("CLOSED ")))
                ++steps;
            else if (text.startsWith(QLatin1String("DELETED ")))
                ++steps, ++deleted;
            // The deletion's own questions, answered yes.
            else if (!text.isEmpty() && text != QLatin1String("READY") &&
                     !text.startsWith(QStringLiteral(u"MSG Czy usunąć tę fakturę?")) &&
                     !text.startsWith(QStringLiteral(u"MSG !Czy na pewno usunąć ten dokument?")))
                ADD_FAILURE() << text.toStdString();
        }
        CurrentIdentityFolder = l.Folder;
        FreeDocumentLists();
        StartDocumentLists();
        std::map<QString, Money> sold;
        tVqxList *invoices = InvoicesList();
        for (qsizetype i = 0; i < invoices->Count(); ++i) {
            auto *d = dynamic_cast<TCustomFaktura *>(invoices->GetItem(i));
            for (qsizetype k = 0; d && k < d->LineCount(); ++k)
                sold[d->Line(k)->Code()] += d->Line(k)->Quantity();
        }
        tVqxList *goods = WarehouseList(1);
        EXPECT_EQ(goods->Count(), codes.size());
        for (qsizetype i = 0; i < goods->Count(); ++i) {
            auto *t = dynamic_cast<TTowaryItem *>(goods->GetItem(i));
            if (!t) {
                ADD_FAILURE() << "not a goods record: " << i;
                continue;
            }
            EXPECT_EQ(t->Quantity(), initial - sold[t->Code()])
                << t->Code().toStdString() << ": " << MoneyToText(t->Quantity()).toStdString() << " instead of "
                << MoneyToText(initial - sold[t->Code()]).toStdString() << " after " << invoices->Count()
                << " invoices on disk\n"
                << l.Out.constData();
        }
        FreeDocumentLists();
        afterOne += steps > before;
        return steps > before;
    };
    // Half the kills after a sale or a deletion, and a deletion done. The
    // fourth step of each child deletes: the kills fall among the first
    // five, in a sale, in the deletion and in the sale after it.
    TKillPlan plan;
    plan.MostSteps = 4;
    RunKills(
        lane, rng, start, check,
        [&](int killed) { return killed >= kills && afterOne >= kills / 2 && deleted > 0; }, plan);
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(QLatin1Char('\n')).toStdString();
    std::printf("[ kills ] %d after a step, invoices issued or deleted %d (deleted %d)\n", afterOne, steps, deleted);
}

TEST_F(KilledWhileIssuing, ACounterBehindTheNumbersOnFileCatchesUpWhenTheFileIsRead)
{
    StartDocumentLists();
    for (const char *number : {"Faktura/1/2007", "faktura/12/2007", "Faktura/3/2007", "Faktura/40/2006",
                               "Faktura/x/2007", "FVW/7/2007", "FVW/2/2007"}) {
        auto *d = new TFaktura;
        d->SetNumber(QString::fromLatin1(number));
        InvoicesList()->Add(d);
    }
    ASSERT_TRUE(InvoicesList()->Save());
    FreeDocumentLists();

    // The counters as a crash left them: VAT invoices behind the file, the
    // internal ones ahead of it, receipts never used.
    StartDocumentLists();
    Opcje().NumerFa.Numer = 2;
    Opcje().NumerFaWew.Numer = 9;
    Opcje().NumerParagon.Numer = -1;
    ASSERT_EQ(InvoicesList()->Count(), 7);
    // Only numbers of the scheme as it writes them today count (not another
    // year's, not a text in the number's place); ignoring case, as numbers
    // compare.
    EXPECT_EQ(Opcje().NumerFa.Numer, 12);
    EXPECT_EQ(Opcje().NumerFaWew.Numer, 9);
    EXPECT_EQ(Opcje().NumerParagon.Numer, -1);
    int next = 0;
    QString text;
    NextDocumentNumberEx(Opcje().NumerFa, InvoicesList(), next, text);
    EXPECT_EQ(text, QStringLiteral("Faktura/13/2007"));
}

TEST_F(KilledWhileIssuing, ADeletionConfirmedInTheModuleIsOnDiskAtOnce)
{
    StartDocumentLists();
    CreatePartyLists();
    for (int number : {1, 2}) {
        auto *d = new TFaktura;
        d->SetNumber(QStringLiteral("Faktura/%1/2007").arg(number));
        d->SetVatInvoice(true);
        d->SetIssueDate(Today());
        AddLine(*d, "1", "10", 22);
        InvoicesList()->Add(d);
    }
    ASSERT_TRUE(InvoicesList()->Save());
    InvoicesList()->SetCurrent(InvoicesList()->GetItem(0));
    {
        TeModulFaktury module;
        module.resize(1000, 700);
        module.show();
        m_ui.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę fakturę?"));
        QTest::mouseClick(module.bUsunFakture, Qt::LeftButton, {}, module.bUsunFakture->rect().center());
        EXPECT_TRUE(m_ui.AllAnswered());
    }
    // Read again from the file: only the second invoice is left.
    FreeDocumentLists();
    StartDocumentLists();
    ASSERT_EQ(InvoicesList()->Count(), 1);
    EXPECT_EQ(static_cast<TCustomFaktura *>(InvoicesList()->GetItem(0))->Number(), QStringLiteral("Faktura/2/2007"));
    FreePartyLists();
}

// Two copies of the program on one data folder. This copy (B) keeps the
// invoices list in memory, unlocked after leaving the module; the other (A)
// issues invoices, which go to the journal beside the file, and dies with
// its module open. What A stored is seen by B before B numbers or stores
// anything, and no number is given twice.
TEST_F(KilledWhileIssuing, TwoCopiesOnOneFolderLoseNoInvoiceAndGiveNoNumberTwice)
{
    StartDocumentLists();
    CreatePartyLists();
    const auto issueHere = [](const QString &expected) {
        QString number;
        NextDocumentNumber(Opcje().NumerFa, InvoicesList(), number);
        EXPECT_EQ(number, expected);
        auto *d = new TFaktura;
        d->SetNumber(number);
        d->SetVatInvoice(true);
        d->SetIssueDate(Today());
        AddLine(*d, "1", "10", 22);
        InvoicesList()->Add(d);
        return CommitChangedData();
    };
    const auto otherCopyIssues = [this](int count) {
        QProcess child;
        StartDocumentsChild(child, {QStringLiteral("add"), CurrentIdentityFolder, QString::number(count)});
        QByteArray out;
        EXPECT_TRUE(ReadChildUntil(child, out, "DONE\n")) << out.constData();
        KillChild(child);
    };
    const auto numbersOnDisk = [] {
        QStringList numbers;
        FreeDocumentLists();
        StartDocumentLists();
        for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
            numbers << static_cast<TCustomFaktura *>(InvoicesList()->GetItem(i))->Number();
        return numbers;
    };

    // B works in the module, then leaves it.
    InvoicesList()->Relock();
    EXPECT_TRUE(issueHere(QStringLiteral("Faktura/1/2007")));
    EXPECT_TRUE(issueHere(QStringLiteral("Faktura/2/2007")));
    InvoicesList()->SaveAndUnlock();

    // A issues 3 and 4 and dies; B comes back to the module and issues the next.
    otherCopyIssues(2);
    InvoicesList()->Relock();
    EXPECT_TRUE(issueHere(QStringLiteral("Faktura/5/2007")));
    InvoicesList()->Unlock();
    EXPECT_EQ(numbersOnDisk(), (QStringList{"Faktura/1/2007", "Faktura/2/2007", "Faktura/3/2007", "Faktura/4/2007",
                                            "Faktura/5/2007"}));

    // Even when B takes the lock without reading again (it numbered from
    // what it held), its addition does not cut A's away: B's change is set
    // aside with the message and the file read again.
    InvoicesList()->Count();
    InvoicesList()->Unlock();
    otherCopyIssues(1);
    InvoicesList()->Lock();
    m_ui.ExpectMessage(true, QStringLiteral(u"został zmieniony przez inny program"));
    issueHere(QStringLiteral("Faktura/6/2007"));
    EXPECT_TRUE(m_ui.AllAnswered());
    const QStringList aside =
        QDir(CurrentIdentityFolder).entryList({QStringLiteral("Faktury.dat.niezapisane-*")}, QDir::Files);
    EXPECT_EQ(aside.size(), 1);
    InvoicesList()->Unlock();
    const QStringList numbers = numbersOnDisk();
    EXPECT_EQ(numbers.size(), 6);
    EXPECT_EQ(numbers.last(), QStringLiteral("Faktura/6/2007"));
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
    FreePartyLists();
}

// Payments recorded by a child copy in the payments dialog ("Nowa wpłata",
// OK, OK), killed with SIGKILL: once right after the dialog's OK, then at
// random moments. The next start shows every payment whose OK was pressed:
// each invoice holds no payment or the whole one, settled once the
// dialog's OK was pressed; the invoices file was not written whole.
class KilledWhilePaying : public KilledWhileIssuing {
protected:
    // count invoices of 100,00 zł gross, none paid, in the folder's file.
    static void PrepareInvoices(const QString &folder, int count)
    {
        CurrentIdentityFolder = folder;
        StartDocumentLists();
        for (int i = 1; i <= count; ++i) {
            auto *d = new TFaktura;
            d->SetNumber(QStringLiteral("Faktura/%1/2007").arg(i));
            d->SetVatInvoice(true);
            d->SetIssueDate(Today());
            d->SetDueDate(Today() + 14);
            AddLine(*d, "1", "81,97", 22);
            InvoicesList()->Add(d);
        }
        ASSERT_TRUE(InvoicesList()->Save());
        FreeDocumentLists();
    }
    // What the file holds: per invoice, its payments' total ("-" for none)
    // and "+" when settled.
    static QStringList Payments(const QString &folder)
    {
        CurrentIdentityFolder = folder;
        FreeDocumentLists();
        StartDocumentLists();
        QStringList out;
        for (qsizetype i = 0; i < InvoicesList()->Count(); ++i) {
            auto *d = static_cast<TCustomFaktura *>(InvoicesList()->GetItem(i));
            const qsizetype rows = d->Wplaty().Count();
            out << (rows == 0 ? QStringLiteral("-") : MoneyToText(d->GetPaymentsTotal())) +
                       (d->Paid() ? QStringLiteral("+") : QString());
            EXPECT_LE(rows, 1) << i;
        }
        FreeDocumentLists();
        return out;
    }
};

TEST_F(KilledWhilePaying, APaymentWhoseOkWasPressedIsThereAtTheNextStart)
{
    const QString folder = m_home.Root() + QStringLiteral("dane/Firma0/");
    QDir().mkpath(folder);
    PrepareInvoices(folder, 3);
    const TFileStamp prepared = FileStampOf(folder + QStringLiteral("Faktury.dat"));
    QProcess child;
    StartDocumentsChild(child, {QStringLiteral("pay"), folder, QStringLiteral("1")});
    QByteArray out;
    ASSERT_TRUE(ReadChildUntil(child, out, "DONE\n")) << out.constData();
    KillChild(child);
    EXPECT_EQ(out, QByteArray("READY\nRECORDED\nPAID Faktura/1/2007\nDONE\n"));
    // Made durable in the journal: the file as it was.
    EXPECT_TRUE(FileStampOf(folder + QStringLiteral("Faktury.dat")) == prepared);
    const QString paid = MoneyToText(Zl("100")) + QStringLiteral("+");
    EXPECT_EQ(Payments(folder), (QStringList{paid, "-", "-"}));
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(KilledWhilePaying, KilledAtAnyMomentNoPaymentWhoseOkWasPressedIsLost)
{
    constexpr int kills = 60;
    constexpr int lanes = 4;
    constexpr int invoices = 100;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::vector<TKillLane> lane(lanes);
    for (int i = 0; i < lanes; ++i) {
        lane[i].Folder = m_home.Root() + QStringLiteral("dane/Firma%1/").arg(i);
        QDir().mkpath(lane[i].Folder);
        PrepareInvoices(lane[i].Folder, invoices);
    }
    const QString whole = MoneyToText(Zl("100"));
    int paid = 0;     // payments dialogs closed with OK by all children
    int afterOne = 0; // kills after at least one of them
    std::vector<int> between(lanes, 0); // invoices left by a kill between the payment's OK and the dialog's
    const auto start = [](QProcess &child, const QString &folder) {
        StartDocumentsChild(child, {QStringLiteral("pay"), folder});
    };
    const auto check = [&](TKillLane &l) {
        QStringList closed;
        for (const QByteArray &line : l.Out.split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (text.startsWith(QLatin1String("PAID ")))
                closed << text.mid(5);
            else if (!text.isEmpty() && text != QLatin1String("READY") && text != QLatin1String("RECORDED") &&
                     text != QLatin1String("DONE"))
                ADD_FAILURE() << text.toStdString();
        }
        paid += int(closed.size());
        const QStringList payments = Payments(l.Folder);
        EXPECT_EQ(payments.size(), invoices);
        int &unsettled = between[size_t(&l - lane.data())];
        unsettled = 0;
        for (qsizetype i = 0; i < payments.size(); ++i) {
            const QString &p = payments[i];
            // None, or the whole payment; settled only with it.
            EXPECT_TRUE(p == QLatin1String("-") || p == whole || p == whole + QLatin1Char('+')) << i << " " << p.toStdString();
            if (closed.contains(QStringLiteral("Faktura/%1/2007").arg(i + 1))) {
                EXPECT_EQ(p, whole + QLatin1Char('+')) << i;
            }
            if (p == whole)
                ++unsettled;
        }
        afterOne += !closed.isEmpty();
        return !closed.isEmpty();
    };
    RunKills(lane, rng, start, check, [&](int killed) { return killed >= kills && afterOne >= kills / 4; });
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(QLatin1Char('\n')).toStdString();
    std::printf("[ kills ] %d after a payment, payments dialogs closed %d, invoices left with the payment but not "
                "settled %d\n",
                afterOne, paid, std::accumulate(between.begin(), between.end(), 0));
}

// The journal folded into the file after each payment, as the end of the
// program folds it in (leaving the module leaves it beside the file), the
// child killed at random moments, during the folding too: every payment whose
// OK was pressed is there at the next start, the file reads whole with what
// is left of its journal, and nothing is set aside or told.
TEST_F(KilledWhilePaying, KilledWhileTheJournalIsFoldedInNoPaymentIsLost)
{
    constexpr int kills = 48;
    constexpr int lanes = 4;
    // Large enough that folding in takes a good part of each step.
    constexpr int invoices = 3000;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::vector<TKillLane> lane(lanes);
    for (int i = 0; i < lanes; ++i) {
        lane[i].Folder = m_home.Root() + QStringLiteral("dane/Firma%1/").arg(i);
        QDir().mkpath(lane[i].Folder);
        PrepareInvoices(lane[i].Folder, invoices);
    }
    const QString settled = MoneyToText(Zl("100")) + QLatin1Char('+');
    int paid = 0, foldings = 0;
    const auto start = [](QProcess &child, const QString &folder) {
        StartDocumentsChild(child, {QStringLiteral("pay-fold"), folder});
    };
    const auto check = [&](TKillLane &l) {
        QStringList closed;
        QString last;
        for (const QByteArray &line : l.Out.split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (text.isEmpty())
                continue;
            last = text;
            if (text.startsWith(QLatin1String("PAID ")))
                closed << text.mid(5);
            else if (text != QLatin1String("READY") && text != QLatin1String("RECORDED") &&
                     text != QLatin1String("FOLDING") && text != QLatin1String("FOLDED"))
                ADD_FAILURE() << text.toStdString();
        }
        paid += int(closed.size());
        if (last == QLatin1String("FOLDING"))
            ++foldings;
        const QStringList payments = Payments(l.Folder);
        EXPECT_EQ(payments.size(), invoices);
        for (const QString &number : std::as_const(closed))
            EXPECT_EQ(payments.value(NumberOf(number) - 1), settled) << number.toStdString();
        EXPECT_TRUE(QDir(l.Folder).entryList({QStringLiteral("*niezapisane*"), QStringLiteral("*.dopisane.*")},
                                             QDir::Files).isEmpty());
        return !closed.isEmpty();
    };
    // A payment made, and a kill while the journal was folded in.
    TKillPlan plan;
    plan.Step = std::chrono::microseconds(1000000);
    RunKills(lane, rng, start, check, [&](int killed) { return killed >= kills && paid > 0 && foldings > 0; },
             plan);
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(QLatin1Char('\n')).toStdString();
    std::printf("[ kills ] %d, payments dialogs closed %d, kills while folding in %d\n", kills, paid, foldings);
}

} // namespace

} // namespace CrashTestFile
