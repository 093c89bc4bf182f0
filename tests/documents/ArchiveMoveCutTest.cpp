// A document moved to the archive and back through the modules' commands,
// the copy killed at each step of that move: at each step of the commit of
// the two lists ("written", "made", "confirmed") and at each step of every
// file written whole meanwhile (the temporary file, its data, the flush, the
// backup copy, the rename). The folder is then read again as the next start
// reads it: the document is in exactly one of the two lists, never lost and
// never twice (moved back, it would stand twice under one number), before
// the move or after it as the commit's record says, without a word, and
// nothing of the commit is left beside the files.
#include "DocumentsChild.h"
#include "documents/DocumentTestSupport.h"

#include "support/KilledChildren.h"
#include "support/ScriptedUiHooks.h"

#include <QDir>
#include <QProcess>

#include <csignal>
#include <memory>
#include <vector>

namespace ArchiveMoveCutTestFile {

namespace {

struct TMoveCase {
    const char *Name;
    const char *Direction; // as the child takes it
    const char *Number;    // the document moved
    bool ArchiveFile;      // the archive's file is there before the move
};

// One child run to step Cut of its move (0: the whole move).
struct TCutMove {
    const TMoveCase *Case;
    int Cut;
    QString Folder;
    QByteArray Out;
};

const QStringList kInvoices{QStringLiteral("Faktura/1/2007"), QStringLiteral("Faktura/2/2007"),
                            QStringLiteral("Faktura/3/2007")};
const QStringList kArchived{QStringLiteral("Faktura/1/2006"), QStringLiteral("Faktura/2/2006")};

class ArchiveMoveCut : public DocumentTest {
protected:
    // The invoices and, when archive, the archive written in folder.
    void WriteFolder(const QString &folder, bool archive)
    {
        QDir().mkpath(folder);
        CurrentIdentityFolder = folder;
        FreeDocumentLists();
        StartDocumentLists();
        const auto fill = [](tVqxList *list, const QStringList &numbers) {
            for (const QString &number : numbers) {
                auto *d = new TFaktura;
                d->SetVatInvoice(true);
                d->SetNumber(number);
                d->SetIssueDate(Today());
                AddLine(*d, "1", "10", 22);
                list->Add(d);
            }
            return list->Save();
        };
        ASSERT_TRUE(fill(InvoicesList(), kInvoices));
        if (archive) {
            ASSERT_TRUE(fill(InvoiceArchiveList(), kArchived));
        }
        FreeDocumentLists();
    }
    // The numbers of both lists as the next start reads them from folder.
    static std::pair<QStringList, QStringList> ReadFolder(const QString &folder)
    {
        CurrentIdentityFolder = folder;
        FreeDocumentLists();
        StartDocumentLists();
        const auto numbers = [](tVqxList *list) {
            QStringList out;
            for (qsizetype i = 0; i < list->Count(); ++i)
                if (auto *d = dynamic_cast<TCustomFaktura *>(list->GetItem(i)))
                    out << d->Number();
            out.sort();
            return out;
        };
        std::pair<QStringList, QStringList> read{numbers(InvoicesList()), numbers(InvoiceArchiveList())};
        FreeDocumentLists();
        return read;
    }
    // The two lists before the move or after it.
    static std::pair<QStringList, QStringList> Expected(const TMoveCase &c, bool moved)
    {
        QStringList invoices = kInvoices, archive = c.ArchiveFile ? kArchived : QStringList();
        const QString number = QLatin1String(c.Number);
        if (moved) {
            const bool toArchive = qstrcmp(c.Direction, "to") == 0;
            (toArchive ? invoices : archive).removeAll(number);
            (toArchive ? archive : invoices) << number;
        }
        invoices.sort();
        archive.sort();
        return {invoices, archive};
    }

    // Runs the children of moves (each in a folder of its own, a few at a
    // time), each to its cut and killed there.
    void RunCut(std::vector<TCutMove> &moves)
    {
        constexpr size_t together = 4;
        for (size_t first = 0; first < moves.size(); first += together) {
            std::vector<std::unique_ptr<QProcess>> children;
            const size_t end = std::min(moves.size(), first + together);
            for (size_t i = first; i < end; ++i) {
                TCutMove &m = moves[i];
                m.Folder = m_home.Root() + QStringLiteral("dane/%1-%2/").arg(QLatin1String(m.Case->Name)).arg(m.Cut);
                ASSERT_NO_FATAL_FAILURE(WriteFolder(m.Folder, m.Case->ArchiveFile));
                children.push_back(std::make_unique<QProcess>());
                StartDocumentsChild(*children.back(), {QStringLiteral("move"), m.Folder, QLatin1String(m.Case->Direction),
                                                       QLatin1String(m.Case->Number), QString::number(m.Cut)});
            }
            for (size_t i = first; i < end; ++i) {
                TCutMove &m = moves[i];
                QProcess &child = *children[i - first];
                // The line whole: the child prints it at once and waits.
                const QByteArray until = m.Cut > 0 ? QByteArray("\nAT ") : QByteArray("\nDONE ");
                EXPECT_TRUE(ReadChildUntil(child, m.Out, until)) << m.Out.constData();
                while (!m.Out.endsWith('\n') && child.state() != QProcess::NotRunning) {
                    child.waitForReadyRead(100);
                    m.Out += child.readAllStandardOutput();
                }
                KillChild(child);
                m.Out += child.readAllStandardOutput();
            }
        }
    }

    TScriptedUiHooks m_ui;
};

// The step count of a whole move ("DONE <steps>").
int StepsOf(const QByteArray &out)
{
    const qsizetype at = out.indexOf("\nDONE ");
    return at < 0 ? -1 : out.mid(at + 6).split('\n').first().toInt();
}

TEST_F(ArchiveMoveCut, KilledAtEachStepTheDocumentIsInExactlyOneList)
{
    static const TMoveCase cases[] = {
        {"to", "to", "Faktura/2/2007", true},
        {"back", "back", "Faktura/1/2006", true},
        {"first", "to", "Faktura/3/2007", false},
    };
    // Each move whole first: how many steps it has, and what it leaves.
    std::vector<TCutMove> whole;
    for (const TMoveCase &c : cases)
        whole.push_back({&c, 0, QString(), QByteArray()});
    ASSERT_NO_FATAL_FAILURE(RunCut(whole));
    std::vector<TCutMove> cuts;
    for (const TCutMove &w : whole) {
        SCOPED_TRACE(w.Case->Name);
        const int steps = StepsOf(w.Out);
        ASSERT_GT(steps, 0) << w.Out.constData();
        // The command's question, and no other message.
        EXPECT_EQ(w.Out.count("MSG "), 1) << w.Out.constData();
        EXPECT_EQ(ReadFolder(w.Folder), Expected(*w.Case, true));
        for (int cut = 1; cut <= steps; ++cut)
            cuts.push_back({w.Case, cut, QString(), QByteArray()});
    }
    ASSERT_NO_FATAL_FAILURE(RunCut(cuts));

    int tried = 0, told = 0, lost = 0, twice = 0;
    for (const TCutMove &m : cuts) {
        SCOPED_TRACE(testing::Message() << m.Case->Name << " cut at step " << m.Cut << ":\n" << m.Out.constData());
        ASSERT_TRUE(m.Out.contains(QByteArray("\nAT ") + QByteArray::number(m.Cut) + ' ')) << "the cut was not reached";
        ++tried;
        const QStringList before = m_ui.Messages();
        const auto read = ReadFolder(m.Folder);
        told += m_ui.Messages().size() > before.size();
        const QString number = QLatin1String(m.Case->Number);
        const int there = int(read.first.count(number) + read.second.count(number));
        lost += there == 0;
        twice += there > 1;
        // Made once the commit's record is written: the next read finishes it.
        const bool made = m.Out.contains(" made\n");
        EXPECT_EQ(read, Expected(*m.Case, made));
        EXPECT_EQ(QDir(m.Folder).entryList({QStringLiteral("*grupa*")}), QStringList());
    }
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(twice, 0);
    std::printf("[ cuts ] tried %d, told %d, lost %d, in both lists %d\n", tried, told, lost, twice);
}

} // namespace

} // namespace ArchiveMoveCutTestFile
