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

#include <QDir>
#include <QProcess>

#include <csignal>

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

} // namespace BackupWhileIssuingTestFile
