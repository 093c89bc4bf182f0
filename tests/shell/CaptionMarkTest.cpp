// The main window's mark of unsaved data: no module put into the host panel
// with nothing changed, and no line editor open over a document, marks the
// caption; a change does.
#include "SweepFixture.h"

#include "app/ModuleHost.h"
#include "core/Options.h"
#include "core/TextSearch.h"
#include "data/JournalFold.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"
#include "data/PartyItem.h"
#include "app/ModuleRegistry.h"
#include "documents/EdycjaFaktury.h"
#include "documents/TowaryItem.h"
#include "payments/Kasa.h"
#include "payments/ModulKasa.h"
#include "payments/NoweKasoweWplata.h"
#include "shell/VqxDm.h"
#include "support/FolderNotWritable.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <fcntl.h>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>

namespace {

class CaptionMark : public TSweepFixture {
protected:
    QString Caption()
    {
        QApplication::processEvents();
        UpdateMainCaption();
        return form->windowTitle();
    }
};

TEST_F(CaptionMark, NothingChangedLeavesNoMarkWhateverIsOpen)
{
    StartMainWindow([] {
        auto *user = new tVqxItem;
        user->Dane = Party(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
        UsersList()->Add(user);
        auto *paper = new TTowaryItem;
        paper->SetName(QStringLiteral("Papier"));
        paper->SetCode(QStringLiteral("PAP"));
        paper->SetUnit(QStringLiteral("ryz"));
        paper->SetPrice(Money::FromInteger(12));
        WarehouseList(1)->Add(paper);
    });
    ASSERT_FALSE(HasFatalFailure());
    TqVqx_dm::Instance()->SaveAllLists();
    ASSERT_FALSE(Caption().contains(QLatin1Char('*'))) << Caption().toStdString();

    // Every module, opened and left as it opened: the records some of them
    // make as they open (a month of a register, last month's contributions,
    // the first cash desk) are kept at once, so none marks the caption.
    TRecordingSeam quiet;
    QStringList marked;
    for (int id = 201; id <= 251; ++id) {
        if (!IsModuleFormRegistered(id))
            continue;
        GuardedCall([id] { ShowModuleForm(ModuleFormClass(id)); });
        const QString caption = Caption();
        if (caption.contains(QLatin1Char('*')))
            marked << QString::number(id) + QStringLiteral(" *") + caption.section(QLatin1Char('*'), 1);
        GuardedCall([] { CloseEmbeddedForm(ModuleHostWindow().HostPanel); });
        TqVqx_dm::Instance()->SaveAllLists();
    }
    EXPECT_EQ(marked, QStringList());

    // The line editor over a goods line: nothing typed, nothing marked.
    TTowaryItem line;
    line.CopyDataFrom(static_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0)));
    QString whileOpen;
    std::unique_ptr<TeEdycjaPozycjiFaktury> editor(CreateForm<TeEdycjaPozycjiFaktury>(&line, nullptr));
    editor->show();
    whileOpen = Caption();
    editor.reset();
    EXPECT_FALSE(whileOpen.contains(QLatin1Char('*'))) << whileOpen.toStdString();
}

// A receipt refused by its commit (the data folder and its files read-only,
// another program's journal beside the desks' file, a full file system) is
// taken back: the desks are as on disk, nothing waits to be saved and the
// caption bears no mark, also after the idle tick and the journal's fold. In
// a folder read-only whose files are not, the receipt goes to the journal
// beside the file a receipt before it started, and is recorded: no mark
// either. Changes that do wait (a contractor added while the folder is
// read-only) keep theirs.
TEST_F(CaptionMark, AReceiptTakenBackLeavesNoMarkChangesThatWaitKeepIt)
{
    enum class TCause { ReadOnlyFolder, ReadOnlyFolderAndFiles, ForeignJournal, FullFileSystem };
    // The program folder on a small file system of its own, which the last
    // case fills up.
    ASSERT_TRUE(QDir().mkpath(tmp.Program()));
    const bool ownFileSystem =
        ::mount("tmpfs", QFile::encodeName(tmp.Program()).constData(), "tmpfs", 0, "size=16m,mode=0755") == 0;
    StartMainWindow([] {
        KeepPartiesAndDocuments({-3, 7});
        for (qsizetype i = 0; i < ContractorsList()->Count(); ++i)
            if (auto *c = dynamic_cast<tVqxItem *>(ContractorsList()->GetItem(i)))
                c->Dane.ID = MakePartyId(c->Dane.Nazwa, c->Dane.Miasto);
    });
    ASSERT_FALSE(HasFatalFailure());
    TqVqx_dm *dm = TqVqx_dm::Instance();
    GuardedCall([] { OpenModule(214); });
    QApplication::processEvents();
    auto *kasa = qobject_cast<TeModulKasa *>(EmbeddedForm());
    ASSERT_NE(kasa, nullptr);
    dm->SaveAllLists();
    ASSERT_FALSE(Caption().contains(QLatin1Char('*'))) << Caption().toStdString();
    const QString filler = tmp.Program() + QStringLiteral("wypelnienie");
    const struct {
        const char *Name;
        TCause Cause;
    } causes[] = {
        {"read-only folder", TCause::ReadOnlyFolder},
        {"read-only folder and files", TCause::ReadOnlyFolderAndFiles},
        {"foreign journal", TCause::ForeignJournal},
        {"full file system", TCause::FullFileSystem},
    };
    for (const auto &c : causes) {
        SCOPED_TRACE(c.Name);
        if (c.Cause == TCause::FullFileSystem && !ownFileSystem)
            continue;
        std::optional<TDataFolderNotWritable> readOnly;
        // A receipt recorded first (its addition in the journal beside the desks' file).
        seam.ExpectForm(QStringLiteral("TeNoweKasoweWplata"), [&](TVqxForm &form) {
            auto &w = static_cast<TeNoweKasoweWplata &>(form);
            w.eTytulem[0]->setCurrentText(QStringLiteral(u"Zaliczka"));
            w.eKwota[0]->setText(QStringLiteral("10"));
            PressButton(form, QStringLiteral("bZapisz"));
        });
        QTest::mouseClick(kasa->bNoweKP, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QApplication::processEvents();
        ASSERT_TRUE(seam.AllAnswered());
        EXPECT_FALSE(Caption().contains(QLatin1Char('*'))) << "recorded: " << Caption().toStdString();
        seam.ExpectForm(QStringLiteral("TeNoweKasoweWplata"), [&](TVqxForm &form) {
            auto &w = static_cast<TeNoweKasoweWplata &>(form);
            w.eTytulem[0]->setCurrentText(QStringLiteral(u"Sprzedaż"));
            w.eKwota[0]->setText(QStringLiteral("40"));
            switch (c.Cause) {
            case TCause::ReadOnlyFolder:
            case TCause::ReadOnlyFolderAndFiles:
                readOnly.emplace(tmp.Root(), CurrentIdentityFolder, c.Cause == TCause::ReadOnlyFolderAndFiles);
                break;
            case TCause::ForeignJournal: {
                QFile journal(JournalNameOf(KasaList()->FileName));
                ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
                journal.write("obcy dziennik");
                break;
            }
            case TCause::FullFileSystem: {
                // Every fold ended first, a dropped one's writer too: the
                // temporary file it lets go later would free room after the
                // filling.
                while (FoldJournalsStep(qint64(1) << 40, true) == TFoldStep::Working) {
                }
                const int fd = ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                ASSERT_GE(fd, 0);
                for (const int piece : {1 << 20, 1 << 16, 4096, 512, 1}) {
                    const QByteArray bytes(piece, 'x');
                    while (::write(fd, bytes.constData(), size_t(piece)) == piece) {
                    }
                }
                ::close(fd);
                break;
            }
            }
            PressButton(form, QStringLiteral("bZapisz"));
        });
        if (c.Cause != TCause::ReadOnlyFolder)
            seam.ExpectMessage(true, QStringLiteral(u"nie został wystawiony"));
        QTest::mouseClick(kasa->bNoweKP, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QApplication::processEvents();
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_FALSE(Caption().contains(QLatin1Char('*'))) << Caption().toStdString();
        // The idle tick, and the journal folded in while nobody waits.
        for (int i = 0; i < 4; ++i) {
            dm->Timer1Timer();
            dm->FoldTimerTimer();
        }
        EXPECT_FALSE(Caption().contains(QLatin1Char('*'))) << "after the idle tick: " << Caption().toStdString();
        if (readOnly) {
            // A change that truly waits is marked.
            auto *added = new tVqxItem;
            added->Dane = Party(QStringLiteral("Nowy"), QStringLiteral("Opole"));
            seam.ExpectMessage(true, QString());
            RunCommand([added] { ContractorsList()->Add(added); });
            EXPECT_TRUE(Caption().contains(QStringLiteral("*Kontrahenci"))) << Caption().toStdString();
            readOnly.reset();
            dm->SaveAllLists();
        }
        if (c.Cause == TCause::ForeignJournal)
            QFile::remove(JournalNameOf(KasaList()->FileName));
        if (c.Cause == TCause::FullFileSystem)
            QFile::remove(filler);
        dm->Timer1Timer();
        EXPECT_FALSE(Caption().contains(QLatin1Char('*'))) << "the cause gone: " << Caption().toStdString();
    }
    form.reset();
    FinishProgramUnits();
    if (ownFileSystem)
        ::umount2(QFile::encodeName(tmp.Program()).constData(), MNT_DETACH);
}

} // namespace
