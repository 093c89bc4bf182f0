// The journal viewer: the journal files whatever their letter case, the
// newest month first, one row per entry and its details.
#include "ShellTestSupport.h"

#include "shell/ModulDziennik.h"
#include "ui/VqxGrid.h"

namespace {

// Each test writes its own journal files into the program folder, then checks the file search, the
// grid and the details text against them. The text is encoded as CP1250 before it is written, so
// Polish letters such as those in "usunięcie" go through the viewer's decoding too. A form is
// filled by Refresh, so the files must be on disk before that call.
class JournalViewer : public TShellTest {
protected:
    void Write(const QString &name, const QString &text)
    {
        tmp.WriteFile(QStringLiteral("program/") + name, EncodeCp1250(text));
    }
};

} // namespace

TEST_F(JournalViewer, FindsTheJournalFilesNewestFirst)
{
    EXPECT_TRUE(FindJournalFiles(ProgramFolder()).isEmpty());
    Write(QStringLiteral("Dziennik-2007-05.log"), QStringLiteral("[01-05-2007 10:00:00 (1)]\r\nCo=dodanie\r\n"));
    Write(QStringLiteral("Dziennik-2007-06.log"), QStringLiteral("[14-06-2007 09:00:00 (1)]\r\nCo=dodanie\r\n"));
    Write(QStringLiteral("inny.log"), QStringLiteral("[x]\r\n"));
    // The list comparison checks order as well: June was written after May yet must come first,
    // and inny.log must be left out.
    EXPECT_EQ(FindJournalFiles(ProgramFolder()),
              (QStringList{QStringLiteral("Dziennik-2007-06.log"), QStringLiteral("Dziennik-2007-05.log")}));
}

TEST_F(JournalViewer, RowsAndDetailsOfTheNewestFile)
{
    Write(QStringLiteral("Dziennik-2007-05.log"), QStringLiteral("[01-05-2007 10:00:00 (1)]\r\nCo=dodanie\r\n"));
    Write(QStringLiteral("Dziennik-2007-06.log"),
          QStringLiteral(u"[14-06-2007 09:00:00 (1)]\r\nCo=usunięcie\r\nTyp=tdFaktura\r\nUser=Firma|ul. Długa 1|\r\n"
                         u"Klient=Kowalski|Kraków|\r\nNumer=5/2007\r\nKwota=123,00\r\nData=14-06-2007\r\n"
                         u"Tytuł=towar|usługa\r\nApp=Morwek\r\nComp=biuro\r\nLogin=ania\r\n"
                         u"[14-06-2007 09:05:00 (2)]\r\nTyp=tdRachunek\r\n"));
    std::unique_ptr<TeModulDziennik> form(CreateForm<TeModulDziennik>());
    form->Refresh();
    EXPECT_EQ(form->CurrentFileIndex(), 0);
    EXPECT_EQ(form->FileText(), QStringLiteral(u"Dziennik-2007-06.log|zapisany w ") + ProgramFolder());
    // An assertion, since the checks below rely on both entries being there: row 1 is the 09:00
    // one, row 2 the 09:05 one.
    ASSERT_EQ(form->Sections().size(), 2);
    TVqxGrid *sg = form->Grid();
    EXPECT_EQ(sg->Cell(1, 1), QStringLiteral("14-06-2007 09:00:00 (1)"));
    EXPECT_EQ(sg->Cell(1, 2), QStringLiteral("Faktura"));
    // Only the part before the first bar reaches the cell: "Firma|ul. Długa 1|" gives "Firma".
    EXPECT_EQ(sg->Cell(1, 3), QStringLiteral("Firma"));
    EXPECT_EQ(sg->Cell(1, 4), QStringLiteral("Kowalski"));
    EXPECT_EQ(sg->Cell(1, 8), QStringLiteral("towar"));
    // The entry is found by its heading without the brackets. Bars inside a value become ", ", so
    // the closing bar of "Kowalski|Kraków|" leaves the trailing ", " expected here.
    EXPECT_EQ(JournalDetailsText(ProgramFolder() + QStringLiteral("Dziennik-2007-06.log"),
                                 QStringLiteral("14-06-2007 09:00:00 (1)")),
              QStringLiteral(u"Rodzaj operacji i dokumentu:|usunięcie - Faktura\r\nUżytkownik:|ania@biuro\r\n"
                             u"Aplikacja:|Morwek\r\nNumer dokumentu:|5/2007\r\nKwota:|123,00\r\nData:|14-06-2007\r\n"
                             u"Tytułem: towar, usługa\r\nKontrahent: Kowalski, Kraków, "));
    // An entry without "Co" was a printout.
    sg->SetCurrentCell(2, 1);
    form->sgClick();
    EXPECT_TRUE(form->DetailsText().startsWith(QStringLiteral(u"Rodzaj operacji i dokumentu:|(wydruk) - Rachunek")));

    // Index 1 is the older May file, which holds a single entry.
    form->ChooseFile(1);
    EXPECT_EQ(form->Sections().size(), 1);
}

TEST_F(JournalViewer, NoJournalYet)
{
    std::unique_ptr<TeModulDziennik> form(CreateForm<TeModulDziennik>());
    // With no file written, Refresh must still succeed and leave a message in place of a file
    // name.
    form->Refresh();
    EXPECT_EQ(form->FileText(), QStringLiteral(u"Nie znalazłem żadnego dziennika."));
    EXPECT_TRUE(form->DetailsText().isEmpty());
}
