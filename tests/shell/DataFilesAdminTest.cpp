// The data-file module: deleting old entries, deleting duplicates and merging
// another file, each after the regular backup.
#include "AdminTestSupport.h"

#include "core/Dates.h"
#include "core/Exceptions.h"
#include "data/ListJournal.h"
#include "net/BackupArchives.h"
#include "shell/ModulBazyDanych.h"
#include "shell/ModulBazyDanych_DodajzPodobnej.h"
#include "ui/VqxForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>

// The macro stands outside the unnamed namespace below, at file scope.
VQX_DEFINE_CLASS(TAdminTestDoc, TvqxGenericItem)

namespace {

// Kind 14 (the diary): a simple kind whose file the identity does not hold yet.
constexpr int TestKind = 14;

// The list exists from the start; a module form is put on top of it only by the tests that need
// one. The others call the deleting and merging functions on the list directly.
class DataFilesAdmin : public TAdminFixture {
protected:
    DataFilesAdmin() { list = tVqxList::CreateForKind<tVqxGenericLIst>(TestKind); }
    ~DataFilesAdmin() override
    {
        // ChooseList gave the form a bare pointer to the list, so the form goes first. Freed the
        // other way round, the form would be left pointing at a dead object.
        form.reset();
        list.reset();
    }

    // The data-file module showing the test list.
    TeModulBazyDanych &Module()
    {
        // A second call replaces the form, so a reference returned earlier is dead from then on.
        form.reset(CreateForm<TeModulBazyDanych>());
        form->FormShow();
        form->ChooseList(list.get());
        return *form;
    }
    QString Archive() const { return tmp.Root() + QStringLiteral("kopia.cab"); }
    bool ArchiveHoldsList() const
    {
        // The existence test comes first, so names are read only from an archive that is there.
        // Entries are compared by bare file name, without the folder.
        return QFileInfo::exists(Archive()) &&
               ArchiveNames(Archive()).contains(QFileInfo(list->FileName).fileName());
    }

    std::unique_ptr<tVqxList> list;
    std::unique_ptr<TeModulBazyDanych> form;
};

TDateTime Day(int y, int m, int d) { return EncodeDate(y, m, d); }

} // namespace

TEST(DataFilesAdminKinds, SimpleKinds)
{
    // The second list holds close neighbours of these kinds, so a range one too wide or too narrow
    // is caught: 4 is simple and 5 is not, 50 and 52 are but 51 and 53 are not.
    for (int kind : {1, 2, 3, 4, 7, 8, 9, 19, 25, 29, 33, 34, 44, 50, 52, 62, 67, 75, 78})
        EXPECT_TRUE(IsSimpleListKind(kind)) << kind;
    for (int kind : {0, 5, 6, 20, 24, 30, 32, 35, 43, 51, 53, 61, 63, 66, 68, 74, 79})
        EXPECT_FALSE(IsSimpleListKind(kind)) << kind;
}

TEST_F(DataFilesAdmin, OldEntriesBeforeTheDateGoToTheRetireBin)
{
    list->Add(NewAdminDoc(QStringLiteral("grudzień"), Day(2006, 12, 31)));
    list->Add(NewAdminDoc(QStringLiteral("nowy rok"), Day(2007, 1, 1)));
    list->Add(NewAdminDoc(QStringLiteral("bez daty"), 0));
    list->Add(NewAdminDoc(QStringLiteral("marzec"), Day(2007, 3, 15)));
    // Saved first, so that the NeedsSave checked below can come only from the deletion.
    list->Save();
    // The bin may already hold objects, so only its growth is checked.
    const qsizetype retired = RetiredObjectCount();

    // The date itself is outside the range: 31 December 2006 goes, 1 January 2007 stays. The entry
    // with date 0 stays too, although as a plain number 0 comes before the limit.
    EXPECT_EQ(DeleteOldEntries(*list, Day(2007, 1, 1)), 1);
    EXPECT_EQ(Titles(*list), (QStringList{QStringLiteral("nowy rok"), QStringLiteral("bez daty"),
                                          QStringLiteral("marzec")}));
    EXPECT_EQ(RetiredObjectCount(), retired + 1); // kept until nothing refers to it
    EXPECT_TRUE(list->NeedsSave());
    // The number deleted is passed in, while the 3 left is read from the list: four added less
    // one.
    EXPECT_EQ(DeletionReportText(*list, 1),
              QStringLiteral(u"Zakończyłem usuwanie.\r\n") + list->FileName +
                  QStringLiteral(u"\r\nIlość usuniętych elementów: 1\r\nPozostało w bazie: 3"));
}

TEST_F(DataFilesAdmin, OfEqualEntriesTheLastStays)
{
    auto *first = NewAdminDoc(QStringLiteral("Faktura"), Day(2007, 2, 1));
    list->Add(first);
    list->Add(NewAdminDoc(QStringLiteral("inna kwota"), Day(2007, 2, 1), 99));
    list->Add(NewAdminDoc(QStringLiteral("Faktura"), Day(2007, 2, 1)));
    auto *last = NewAdminDoc(QStringLiteral("Faktura"), Day(2007, 2, 1));
    list->Add(last);
    list->Add(NewAdminDoc(QStringLiteral("Faktura"), Day(2007, 2, 2))); // another date
    list->Add(NewAdminDoc(QStringLiteral("Faktura"), Day(2007, 2, 1), 100, QStringLiteral("Nowak")));

    // Entries 0 and 2 equal the one at index 3, so two go. The other title, the other date and the
    // entry with Nowak stay, which leaves four of six.
    EXPECT_EQ(DeleteDuplicates(*list), 2);
    ASSERT_EQ(list->Count(), 4);
    // What is left is the other title, last, the other date and Nowak, so last has moved from
    // index 3 to 1. Only the pointer can show which of the equal entries survived; their contents
    // are the same.
    EXPECT_EQ(list->GetItem(1), last);
    EXPECT_EQ(list->IndexOf(first), -1);
    // Two equal entries never take each other out.
    EXPECT_EQ(DeleteDuplicates(*list), 0);
}

TEST_F(DataFilesAdmin, PurgeRefusesThisYearAndBacksUpFirst)
{
    list->Add(NewAdminDoc(QStringLiteral("stary"), Day(2006, 5, 5)));
    list->Add(NewAdminDoc(QStringLiteral("tegoroczny"), Day(2007, 5, 5)));
    TeModulBazyDanych &module = Module();

    // Makes the answer to one input box and checks the request as well: the box must offer 1
    // January 2007 at each opening, also after a refused date.
    auto setDate = [](TDateTime date) {
        return [date](const TInputBoxRequest &request, TInputBoxResult &result) {
            EXPECT_TRUE(request.Bool[0]);
            EXPECT_EQ(request.Date, EncodeDate(2007, 1, 1));
            result.Date = date;
        };
    };
    // The test counts on 2007 being the current year. With 2 January as the limit an entry of 1
    // January 2007 would go, so 1 January is the latest limit that spares the whole year.
    seam.ExpectInputBox(setDate(Day(2007, 1, 2)), QStringLiteral(u"Usuń stare elementy"));
    // Caught by hand because EXPECT_THROW would not show the message text.
    try {
        module.lbPorzadkiClick();
        ADD_FAILURE() << "a date of this year was accepted";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"Nie możesz usunąć tegorocznych wpisów!")));
    }
    // Date 0 is refused like a date that is too late; it does not mean "no limit".
    seam.ExpectInputBox(setDate(0));
    EXPECT_THROW(module.lbPorzadkiClick(), Exception);

    // A cancelled save dialog of the backup changes nothing.
    seam.ExpectInputBox(setDate(Day(2007, 1, 1)));
    // An empty name is how the seam plays Cancel. The break comes before the deletion, so both
    // entries are still there.
    seam.ExpectSaveFile(QString(), QStringLiteral("Lokalizacja kopii zapasowej"));
    EXPECT_THROW(module.lbPorzadkiClick(), EVqxIntBreak);
    EXPECT_EQ(list->Count(), 2);

    seam.ExpectInputBox(setDate(Day(2007, 1, 1)));
    // The answers are queued in the order of the questions: the date, the archive, the message of
    // the backup and the report.
    seam.ExpectSaveFile(Archive(), QStringLiteral("Lokalizacja kopii zapasowej"));
    seam.ExpectMessage(true, QStringLiteral("Kopia zapasowa"));
    seam.ExpectMessage(true, QStringLiteral(u"Ilość usuniętych elementów: 1"));
    module.lbPorzadkiClick();
    // The test never calls Save here, so the list's file found in the archive was written by the
    // calls above.
    EXPECT_TRUE(ArchiveHoldsList());
    EXPECT_EQ(Titles(*list), QStringList{QStringLiteral("tegoroczny")});
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(DataFilesAdmin, DuplicatesAfterTheQuestionAndTheBackup)
{
    for (int i = 0; i < 3; ++i)
        list->Add(NewAdminDoc(QStringLiteral("Faktura"), Day(2007, 2, 1)));
    TeModulBazyDanych &module = Module();

    // Answered no: the click ends here, with no backup and all three entries kept.
    seam.ExpectMessage(false, QStringLiteral("Czy usunąć duplikaty z bazy danych?"));
    module.bUsunDuplikatyClick();
    EXPECT_EQ(list->Count(), 3);

    seam.ExpectMessage(true, QStringLiteral("Najpierw wykonamy"));
    // Once the question is answered yes, the archive is asked for before the report. Of three
    // equal entries two go, hence the 1 left in the report.
    seam.ExpectSaveFile(Archive());
    seam.ExpectMessage(true, QStringLiteral("Kopia zapasowa"));
    seam.ExpectMessage(true, QStringLiteral(u"Pozostało w bazie: 1"));
    module.bUsunDuplikatyClick();
    EXPECT_TRUE(ArchiveHoldsList());
    EXPECT_EQ(list->Count(), 1);
}

TEST_F(DataFilesAdmin, ThePanelOfSimpleListsAndTheChosenList)
{
    TeModulBazyDanych &module = Module();
    // isHidden reads the panel's own state. isVisible would also be false for a panel that is
    // merely inside a form not on the screen.
    EXPECT_FALSE(module.Control<QWidget>(QStringLiteral("pProsteBazy"))->isHidden());
    // Null means that no list is chosen: the panel goes away and a deleting command throws instead
    // of working on nothing.
    module.ChooseList(nullptr);
    EXPECT_TRUE(module.Control<QWidget>(QStringLiteral("pProsteBazy"))->isHidden());
    EXPECT_THROW(module.bUsunDuplikatyClick(), Exception);
}

TEST_F(DataFilesAdmin, MergeAddsTheOtherFilesEntriesAfterTheBackup)
{
    list->Add(NewAdminDoc(QStringLiteral("nasz"), Day(2007, 1, 5)));
    list->Save();
    // The same kind's file of another identity.
    const QString other = AddIdentity(QStringLiteral("Druga")) + QFileInfo(list->FileName).fileName();
    {
        // The block ends the source list before the merge starts, so the merge can get the two
        // entries only from the file.
        tVqxGenericLIst source;
        source.AddRaw(NewAdminDoc(QStringLiteral("obcy 1"), Day(2007, 2, 5)));
        source.AddRaw(NewAdminDoc(QStringLiteral("obcy 2"), Day(2007, 3, 5)));
        ASSERT_TRUE(source.SaveToFile(other, false));
    }

    // The handler runs only when the merge opens the wizard. The file, message and archive answers
    // queued after it are therefore ready by the time Next asks for them.
    seam.ExpectForm(QStringLiteral("TeModulBazyDanych_DodajzPodobnej"), [](TVqxForm &f) {
        auto &wizard = static_cast<TeModulBazyDanych_DodajzPodobnej &>(f);
        EXPECT_EQ(wizard.Page(), 0);
        wizard.Next();
        // A failed ASSERT leaves only this handler, not the test, so the later checks still run.
        ASSERT_EQ(wizard.Page(), 1);
        EXPECT_EQ(wizard.Source()->RawCount(), 2);
        wizard.Next();
        ASSERT_EQ(wizard.Page(), 2);
        EXPECT_TRUE(wizard.ResultText().startsWith(QStringLiteral(u"W bazie ")));
        // One entry of ours and two from the other file: 1 + 2 = 3.
        EXPECT_TRUE(wizard.ResultText().contains(QStringLiteral(u"jest teraz 3 elementów.\r\nByło 1 elementów, "
                                                                u"dodałem kolejnych 2.")));
        wizard.Next();
    });
    seam.ExpectOpenFile(other, QStringLiteral(u"Otwórz inny plik danych"));
    seam.ExpectMessage(true, QStringLiteral(u"zawierającej <b>1</b> elementów, kolejne <b>2</b> elementów"));
    seam.ExpectSaveFile(Archive());
    seam.ExpectMessage(true, QStringLiteral("Kopia zapasowa"));
    seam.ExpectMessage(true, QStringLiteral("dodałem kolejnych 2"));
    EXPECT_TRUE(MergeFromSimilar(list.get()));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(ArchiveHoldsList());
    EXPECT_EQ(Titles(*list), (QStringList{QStringLiteral("nasz"), QStringLiteral("obcy 1"), QStringLiteral("obcy 2")}));
    EXPECT_FALSE(list->NeedsSave()); // saved at once

    // What was saved reads back with all three.
    tVqxGenericLIst reread;
    ASSERT_TRUE(reread.LoadFromFile(list->FileName, false));
    EXPECT_EQ(reread.RawCount(), 3);
    // Without a target the merge just returns false, where the module's command throws.
    EXPECT_FALSE(MergeFromSimilar(nullptr));
}

// The other data set's file as its program left it: "obcy 1" in the file,
// "obcy 2" added since and only in the journal beside it (a journal at rest
// is normal). Its latest record is offered with the file's entries, and the
// other folder is only read: nothing there is folded in, written or moved.
// A journal with its record damaged is told, the file's entries offered, and
// the journal left as it lay.
TEST_F(DataFilesAdmin, MergeOffersTheOtherFilesJournalledRecordsAndWritesNothingThere)
{
    list->Add(NewAdminDoc(QStringLiteral("nasz"), Day(2007, 1, 5)));
    list->Save();
    const QString folder = AddIdentity(QStringLiteral("Druga"));
    const QString other = folder + QFileInfo(list->FileName).fileName();
    {
        // Written by the program's own writer, as that identity's copy does.
        const QString ours = CurrentIdentityFolder;
        // A list takes its file name from the current identity when it is created, so the folder
        // is switched only for that call. It is put back before the first ASSERT, which could
        // otherwise leave the test with the wrong identity.
        CurrentIdentityFolder = folder;
        auto writer = tVqxList::CreateForKind<tVqxGenericLIst>(TestKind);
        CurrentIdentityFolder = ours;
        ASSERT_EQ(writer->FileName, other);
        writer->Relock();
        writer->Add(NewAdminDoc(QStringLiteral("obcy 1"), Day(2007, 2, 5)));
        ASSERT_TRUE(writer->Save());
        writer->Relock();
        writer->Add(NewAdminDoc(QStringLiteral("obcy 2"), Day(2007, 3, 5)));
        ASSERT_TRUE(SaveListChangesDurably(*writer));
        writer->SaveAndUnlock();
    }
    // The journal must have outlived SaveAndUnlock. Had it been folded into the file, the rest of
    // the test would prove nothing about journals.
    ASSERT_TRUE(QFileInfo::exists(JournalNameOf(other)));
    // Name and content of every file directly in the folder, hidden ones included. Comparing two
    // such maps shows a file added, removed or changed.
    const auto filesOf = [folder] {
        std::map<QString, QByteArray> files;
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            files[name] = TTempProgramFolder::ReadFile(folder + name);
        return files;
    };
    // Opens a wizard, takes it one step to the offered entries and stops there. The wizard is gone
    // on return, so a later look at the folder also covers what closing it does.
    const auto offered = [this](const std::function<void(TeModulBazyDanych_DodajzPodobnej &)> &look) {
        std::unique_ptr<TeModulBazyDanych_DodajzPodobnej> wizard(CreateForm<TeModulBazyDanych_DodajzPodobnej>());
        wizard->SetTarget(list.get());
        wizard->FormShow();
        wizard->Next();
        look(*wizard);
    };

    const auto before = filesOf();
    seam.ExpectOpenFile(other, QStringLiteral(u"Otwórz inny plik danych"));
    offered([](TeModulBazyDanych_DodajzPodobnej &wizard) {
        ASSERT_EQ(wizard.Page(), 1);
        EXPECT_EQ(Titles(*wizard.Source()), (QStringList{QStringLiteral("obcy 1"), QStringLiteral("obcy 2")}));
    });
    EXPECT_TRUE(seam.AllAnswered()) << seam.Messages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(filesOf(), before);

    // The journal's record damaged (its last byte): told, and left as it lay.
    {
        QFile journal(JournalNameOf(other));
        ASSERT_TRUE(journal.open(QIODevice::ReadWrite));
        QByteArray bytes = journal.readAll();
        // XOR with a mask that is not zero changes the byte whatever it held, and the length stays
        // the same.
        bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x5A);
        // readAll left the position at the end; without the seek the bytes would be appended as a
        // second copy.
        ASSERT_TRUE(journal.seek(0));
        ASSERT_EQ(journal.write(bytes), bytes.size());
    }
    // A new snapshot, because the damage made here already differs from the first one. The block
    // above has closed the journal, so the damaged bytes are on disk.
    const auto damaged = filesOf();
    seam.ExpectOpenFile(other);
    seam.ExpectMessage(true, QStringLiteral(u"nie został odczytany w całości"));
    offered([](TeModulBazyDanych_DodajzPodobnej &wizard) {
        ASSERT_EQ(wizard.Page(), 1);
        // "obcy 2" was only in the damaged record, so the file's own entry is all that is left to
        // offer.
        EXPECT_EQ(Titles(*wizard.Source()), QStringList{QStringLiteral("obcy 1")});
    });
    EXPECT_TRUE(seam.AllAnswered()) << seam.Messages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(seam.Messages().join(u' ').contains(QStringLiteral(u"Zapisy, których nie udało się odczytać: 1.")))
        << seam.Messages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(filesOf(), damaged);
}

TEST_F(DataFilesAdmin, MergeRefusesTheTargetItselfAndAnEmptyFile)
{
    list->Add(NewAdminDoc(QStringLiteral("nasz"), Day(2007, 1, 5)));
    list->Save();
    std::unique_ptr<TeModulBazyDanych_DodajzPodobnej> wizard(CreateForm<TeModulBazyDanych_DodajzPodobnej>());
    wizard->SetTarget(list.get());
    wizard->FormShow();

    // The same file, named in other letter case.
    const QFileInfo target(list->FileName);
    // Only the file name is raised, the folder is kept, so the refusal has to come from a
    // comparison that ignores letter case.
    seam.ExpectOpenFile(target.absolutePath() + QLatin1Char('/') + target.fileName().toUpper());
    try {
        wizard->Next();
        ADD_FAILURE() << "the target was merged into itself";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"Nie możesz dodać pliku do samego siebie!")));
    }
    // A refusal leaves the wizard on its first page and usable: the same wizard takes the next two
    // attempts.
    EXPECT_EQ(wizard->Page(), 0);

    const QString empty = AddIdentity(QStringLiteral("Pusta")) + target.fileName();
    // A proper file saved from a list without entries, so it is refused for being empty and not
    // for being unreadable.
    ASSERT_TRUE(tVqxGenericLIst().SaveToFile(empty, false));
    seam.ExpectOpenFile(empty);
    try {
        wizard->Next();
        ADD_FAILURE() << "an empty file was accepted";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"W pliku nie ma żadnych danych!")));
    }
    EXPECT_EQ(wizard->Page(), 0);

    // Cancel in the file dialog ends silently.
    seam.ExpectOpenFile(QString());
    // Unlike the two refusals this one must not throw; an exception here would fail the test.
    wizard->Next();
    EXPECT_EQ(wizard->Page(), 0);
    EXPECT_EQ(list->Count(), 1);
}
