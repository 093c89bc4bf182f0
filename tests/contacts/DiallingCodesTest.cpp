// The dialling-code database and its import.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "documents/DocumentTestSupport.h"

#include "contacts/ContactsParts.h"
#include "contacts/NumeryKierunkowe.h"
#include "core/FileHelpers.h"
#include "core/Scrambler.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "ui/VqxGrid.h"

#include <QFile>
#include <QLineEdit>

#include <memory>

namespace {

// Checks the dialling-code list through its module form and through direct searches. The first
// test reads the list a new program folder starts with; the second imports text files and follows
// the list from memory to disk and back. Both work on one shared list that is created on first
// request, so the fixture frees it after each test.
class DiallingCodes : public DocumentTest {
protected:
    DiallingCodes()
    {
        RegisterContactsParts();
        // Scrambled texts get a random shift; fixed here so bytes compare.
        SetScrambleRandomSource([](int n) { return 5 % n; });
    }
    ~DiallingCodes() override
    {
        FreeContactsLists();
        SetScrambleRandomSource({});
    }

    static QByteArray FileBytes()
    {
        QFile f(NumeryKierunkoweList()->FileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TScriptedDialogSeam seam;
};

TEST_F(DiallingCodes, ANewProgramFolderGetsTheAuthoredList)
{
    tVqxList *list = NumeryKierunkoweList();
    EXPECT_TRUE(QFile::exists(list->FileName));
    EXPECT_GT(list->Count(), 49);
    std::unique_ptr<TeModulBazaNumerowKierunkowych> f(CreateForm<TeModulBazaNumerowKierunkowych>());
    f->show();
    EXPECT_EQ(f->sg->Cell(1, 1), QString()) << "both filters empty: nothing";
    std::unique_ptr<tVqxList> found = tVqxList::CreateWorkList();
    EXPECT_EQ(FindDiallingCodes(*found, QStringLiteral(u"Gdańsk"), QString()), 1);
    f->eNazwa->setText(QStringLiteral(u"Gdańsk"));
    EXPECT_EQ(f->sg->Cell(1, 1), QStringLiteral("58"));
    EXPECT_EQ(f->sg->Cell(1, 2), QStringLiteral(u"Gdańsk"));
    EXPECT_EQ(f->sg->Cell(1, 3), QStringLiteral("pomorskie"));
    EXPECT_GT(FindDiallingCodes(*found, QStringLiteral("pomorskie"), QString()), 2) << "the area is searched too";
}

TEST_F(DiallingCodes, AnImportReplacesTheListOnlyWithEntries)
{
    std::unique_ptr<TeModulBazaNumerowKierunkowych> f(CreateForm<TeModulBazaNumerowKierunkowych>());
    const QByteArray before = FileBytes();
    // An unreadable file also gives empty bytes, so the later comparison needs this proof that
    // something was read.
    ASSERT_FALSE(before.isEmpty());

    seam.ExpectOpenFile(QString(), QStringLiteral("Numery kierunkowe"));
    EXPECT_ANY_THROW(f->WczytajzbazyKIR1Click());
    const QString useless = m_home.Root() + QStringLiteral("pusty.txt");
    ASSERT_TRUE(SaveTextFile(useless, QStringLiteral("bez tabulatorów")));
    seam.ExpectOpenFile(useless);
    EXPECT_EQ(ErrorTextOf([&] { f->WczytajzbazyKIR1Click(); }),
              QStringLiteral(u"W pliku nie znalazłem żadnych numerów kierunkowych."));
    // Saving writes what memory holds now; had a failed import emptied the list, the bytes would
    // differ.
    f->Zapiszbaz1Click();
    EXPECT_EQ(FileBytes(), before) << "nothing was lost";

    const QString good = m_home.Root() + QStringLiteral("kody.txt");
    // Fields are town, code and area, split by tabs. Two towns share code 77 and the last row has
    // no line end, yet three entries must come out.
    ASSERT_TRUE(SaveTextFile(good, QStringLiteral("Opole\t77\topolskie\r\nNysa\t77\topolskie\r\nBerlin\t0049\tNiemcy")));
    seam.ExpectOpenFile(good);
    f->WczytajzbazyKIR1Click();
    EXPECT_EQ(NumeryKierunkoweList()->Count(), 3);
    // No save command runs after the import, so the count below must come from what the import
    // itself wrote.
    FreeNumeryKierunkoweList();
    EXPECT_EQ(NumeryKierunkoweList()->Count(), 3) << "saved";
}

} // namespace
