// The payments module and the transfers' archive: the listing with its
// selection, details and sums, duplicates, the bank files, and moving
// transfers into the archive (both files written, the target first).
#include "support/SeparatedText.h"
#include "PrzelewyTestSupport.h"

#include "ScriptedDialogSeam.h"
#include "core/Dates.h"
#include "core/Cp1250.h"
#include "core/TextMarkup.h"
#include "data/DataFile.h"
#include "payments/ModulPrzelewy.h"
#include "app/PrintEngine.h"
#include "printing/PrintingStartup.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "support/ErrorText.h"
#include "ui/ClickableLabel.h"
#include "ui/VqxGrid.h"

#include "ui/StepWork.h"
#include "EscAtProgress.h"

#include <QRadioButton>
#include <QWidget>

namespace {

// Fixture for the payments and archive modules: the tests build transfers in memory, open a module
// inside a real host widget, drive it through its grid, radio buttons and commands, then compare
// the grid, the lists and the files on disk. Dialogs are answered by a script, so the answers have
// to be registered before the command that asks for them. The lists, module host and registries
// are shared state outside the fixture, which is why the destructor puts them back and why Restart
// can prove what was really saved.
class ModulPrzelewyTest : public PrzelewyTest {
protected:
    ModulPrzelewyTest()
    {
        host = std::make_unique<QWidget>();
        host->resize(1100, 700);
        host->show();
        // The module host gets a bare pointer while the fixture keeps ownership, so the widget has
        // to outlive whatever module is embedded in it.
        ModuleHostWindow().HostPanel = host.get();
    }
    ~ModulPrzelewyTest() override
    {
        // The write hook goes first so that nothing done during the cleanup runs through it. The
        // module host is reset before the host widget is destroyed, because the embedded form
        // lives in that widget.
        SetDataFileWriteHook({});
        ResetModuleHost();
        FreeModuleRegistry();
        UnregisterModuleForms();
        UnregisterNewDocumentForms();
        ResetPermissionLogins();
        host.reset();
    }
    // Opens a module by its number and returns the embedded form as T, or null when another form
    // came up. A fatal gtest assertion cannot be used in a function that returns a value, so
    // callers repeat the check with ASSERT_NE before using the pointer.
    template <class T> T *Open(int id)
    {
        OpenModule(id);
        auto *module = qobject_cast<T *>(EmbeddedForm());
        EXPECT_NE(module, nullptr);
        return module;
    }
    // Finds a row by object identity, not by its text, so two transfers with equal data are still
    // told apart. The scan covers the title and footer rows too and gives -1 when the object is
    // not listed, which the filter tests use as their sign of a hidden row.
    static int RowOf(const TVqxGrid &sg, const tVqxObject *object)
    {
        for (int row = 0; row < sg.RowCount(); ++row)
            if (sg.RowObject(row) == object)
                return row;
        return -1;
    }
    // Cells hold markup, so the text is taken out of it and runs of white space become single
    // spaces; comparisons then do not depend on line breaks or layout.
    static QString Plain(const QString &cell) { return HtmlToText(cell).simplified(); }
    // The sums stand in the last row of the grid, in the same column 6 that holds the amounts of
    // the transfers.
    static QString Footer(const TVqxGrid &sg) { return Plain(sg.Cell(sg.RowCount() - 1, 6)); }

    // The sender. The Polish letters and the spaces in the account number matter: the Elixir test
    // expects the letters without their marks and the account as bare digits.
    static TDane Firm()
    {
        TDane d = Company(u"Pracownia Komputerowa Żagiel", u"ul. Żeromskiego 12", "90-001", u"Łódź",
                          "61 1090 1014 0000 0712 1981 2874");
        d.NIP = QStringLiteral("123-987-65-48");
        d.Regon = QStringLiteral("123456785");
        return d;
    }
    static TDane Contractor() { return Testowo(); }
    // Makes an ordinary transfer where just the amount, the date and the return flag vary. The
    // factory also puts it on the transfers' list, so the pointer is borrowed and the order of
    // calls is the order of the list.
    static TPrzelew *Transfer(const char *amount, TDateTime date, bool ret = false)
    {
        TPrzelew *p = NewPrzelew(0, Firm(), Contractor(), QStringLiteral("Faktura"), date, Zl(amount), false, true,
                                 true, false);
        p->SetReturnPayment(ret);
        return p;
    }
    // The list files read again from disk.
    void Restart()
    {
        // The open module goes before the lists whose objects its grid shows, and the retired
        // objects go before the lists are started again. Changes not saved are lost here, which is
        // the point of the check. Module pointers from before the call are dead, and the host
        // panel has to be set again.
        ResetModuleHost();
        FreePrzelewyLists();
        FreeRetiredObjects();
        StartPrzelewyLists();
        ModuleHostWindow().HostPanel = host.get();
    }

    std::unique_ptr<QWidget> host;
    TScriptedDialogSeam seam;
};

TEST_F(ModulPrzelewyTest, TheTransferMadeLastIsSelectedWithItsDetailsAndElixirLine)
{
    Transfer("5", EncodeDate(2007, 6, 1));
    TPrzelew *p = NewPrzelew(0, Firm(), Contractor(), QStringLiteral("Faktura FV 12/2007"), EncodeDate(2007, 6, 14),
                             Zl("121,99"), false, true, true, false);
    Transfer("7", EncodeDate(2007, 6, 2));
    // The transfer is neither the first nor the last on the list, so finding it selected shows
    // that the remembered transfer decides and not a position.
    SetLastPrzelew(p);
    auto *m = Open<TeModulPrzelewy>(227);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    const int row = RowOf(sg, p);
    // Greater than zero rules out both the title row 0 and the -1 of a transfer not found.
    ASSERT_GT(row, 0);
    EXPECT_EQ(sg.RowObject(sg.currentIndex().row()), p);
    EXPECT_EQ(Plain(sg.Cell(row, 1)), QStringLiteral("przelew"));
    EXPECT_TRUE(sg.Cell(row, 4).startsWith(QStringLiteral("<b>Testowo Sp. z o.o.</b><br>"))) << sg.Cell(row, 4).toStdString();
    EXPECT_TRUE(Plain(sg.Cell(row, 4)).endsWith(QStringLiteral("Faktura FV 12/2007")));
    EXPECT_EQ(Plain(sg.Cell(row, 5)), QStringLiteral("14-06-2007"));
    EXPECT_EQ(Plain(sg.Cell(row, 6)), QStringLiteral("121,99 zł"));

    m->sgClick();
    EXPECT_EQ(m->lbKwota->Caption(), QStringLiteral("**121,99"));
    EXPECT_EQ(m->lbData->Caption(), QStringLiteral("czwartek, 14 czerwca 2007"));
    EXPECT_EQ(m->lbBank->Glyph(), b_Bank_Pekao); // the recipient's bank badge

    const QString file = m_home.Program() + QStringLiteral("morwek.xir");
    // The answer is queued before the command, since the file dialog opens and is answered while
    // the command runs.
    seam.ExpectSaveFile(file, QStringLiteral("Plik Elixir-O"));
    m->Command(QStringLiteral("DopiszElixir1"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The line traced: 14-06-2007 becomes 20070614, 121,99 becomes 12199 in grosze, and 10901014
    // is the eight digits after the two check digits of the sender's account; 12401053 comes the
    // same way from the recipient's. Spaces turn into underscores, Polish letters lose their
    // marks, and a bar parts the lines of a field. The bytes are compared whole, including the
    // closing CR LF.
    EXPECT_EQ(f.readAll(), QByteArray("110,20070614,12199,10901014,0,\"61109010140000071219812874\","
                                      "\"34124010530000123456789012\",\"Pracownia_Komputerowa_Zagiel||"
                                      "ul._Zeromskiego_12|90-001_Lodz\",\"_|Testowo_Sp._z_o.o.|ul._Opolska_5|"
                                      "45-001_Opole\",0,12401053,\"Faktura_FV_12/2007|||\",\"\",\"\",\"51\"\r\n"));
}

TEST_F(ModulPrzelewyTest, PlannedRowsFiltersAndTheFooterWhereReturnsSubtract)
{
    Transfer("121,99", EncodeDate(2007, 6, 14));
    TPrzelewPodatki *tax = NewPrzelewPodatki(0, Firm(), Contractor(), QStringLiteral("N"),
                                             QStringLiteral("1239876548"), QStringLiteral("VAT7"), QString(),
                                             QStringLiteral("07M05"), EncodeDate(2007, 6, 25), Zl("1000"), false,
                                             true, true, true);
    auto *m = Open<TeModulPrzelewy>(227);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    // Four rows are the titles, the two transfers and the footer.
    ASSERT_EQ(sg.RowCount(), 4);
    EXPECT_EQ(Plain(sg.Cell(RowOf(sg, tax), 5)), QStringLiteral("25-06-2007 PLAN"));
    // 121,99 and 1000,00 give 1.121,99, so a planned transfer counts in the sum like any other.
    EXPECT_TRUE(Footer(sg).contains(QStringLiteral("1.121,99"))) << Footer(sg).toStdString();

    // Printed only and tax only: the planned tax transfer is not printed.
    m->rbPodatkowe->setChecked(true);
    EXPECT_NE(RowOf(sg, tax), -1);
    m->rbWydrukowane->setChecked(true);
    EXPECT_EQ(RowOf(sg, tax), -1);
    // Both filters go back to showing everything, otherwise the row count and the sum below would
    // leave transfers out.
    m->rbWszystkiePrzelewy->setChecked(true);
    m->rbWszystkie->setChecked(true);

    Transfer("10", EncodeDate(2007, 6, 3), true);
    Transfer("10", EncodeDate(2007, 6, 4), true);
    Transfer("30", EncodeDate(2007, 6, 5));
    // Removing takes the object off the list without freeing it; it is retired because the grid
    // still shows it until RefreshList. With the tax transfer gone, item 0 is the first one, of
    // 121,99.
    RetireObject(PrzelewyList()->Remove(tax));
    RetireObject(PrzelewyList()->Remove(PrzelewyList()->RawItem(0)));
    m->RefreshList();
    ASSERT_EQ(sg.RowCount(), 5);
    // Two returns of 10 are taken from the 30: 30 - 10 - 10 = 10,00. Adding them would give 50,00
    // and passing over them 30,00, so the sign is what is tested.
    EXPECT_TRUE(Footer(sg).contains(QStringLiteral("10,00"))) << Footer(sg).toStdString();
}

TEST_F(ModulPrzelewyTest, DuplicatesAreOrdinaryTaxOrZusAndPlannedUnconfirmedCopies)
{
    TPrzelew *confirmed = Transfer("50", EncodeDate(2007, 6, 10));
    // Both marks are set on the original so that the copy can be seen to drop them.
    confirmed->SetConfirmed(true);
    confirmed->SetOnCollectiveOrder(true);
    TPrzekazPocztowy *order = NewPrzekazPocztowy(Firm(), Contractor(), QStringLiteral("t"), EncodeDate(2007, 6, 11),
                                                 Zl("1"));
    // This kind is made directly and not by a factory, so it has to be added to the list by hand.
    // From then on the list holds it.
    auto *tenant = new TPrzelewLokator;
    tenant->SetDocDate(EncodeDate(2007, 6, 12));
    PrzelewyList()->Add(tenant);
    auto *m = Open<TeModulPrzelewy>(227);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    // The refusal has to come before anything is added, which the unchanged count of 3 confirms
    // after both tries.
    for (tVqxObject *refused : {static_cast<tVqxObject *>(order), static_cast<tVqxObject *>(tenant)}) {
        sg.SelectRow(RowOf(sg, refused));
        EXPECT_EQ(ErrorTextOf([m] { m->Command(QStringLiteral("Duplikuj1")); }),
                  QStringLiteral("Tego typu przelewu nie mogę duplikować!"));
    }
    EXPECT_EQ(PrzelewyList()->Count(), 3);

    sg.SelectRow(RowOf(sg, confirmed));
    EXPECT_EQ(Plain(sg.Cell(RowOf(sg, confirmed), 2)), QStringLiteral("OK"));
    m->bDuplikujClick();
    ASSERT_EQ(PrzelewyList()->Count(), 4);
    // The copy is appended, so after three items it is found at index 3.
    auto *copy = dynamic_cast<TPrzelew *>(PrzelewyList()->RawItem(3));
    ASSERT_NE(copy, nullptr);
    // The cast above would also accept a derived class; comparing the class itself shows that the
    // copy is of exactly the ordinary kind.
    EXPECT_EQ(&copy->ClassType(), &TPrzelew::Class);
    EXPECT_EQ(copy->Amount(), Zl("50"));
    EXPECT_EQ(copy->Odbiorca, confirmed->Odbiorca);
    EXPECT_FALSE(copy->Confirmed() || copy->OnCollectiveOrder());
    EXPECT_TRUE(copy->Planned());
    const int row = RowOf(sg, copy);
    // The copy becomes the selected row, so a command given next works on it and not on the
    // original.
    EXPECT_EQ(sg.currentIndex().row(), row);
    EXPECT_EQ(Plain(sg.Cell(row, 2)), QString());
    EXPECT_TRUE(Plain(sg.Cell(row, 5)).endsWith(QStringLiteral("PLAN")));
}

TEST_F(ModulPrzelewyTest, DataInCellsAndDetailsShowAsTyped)
{
    TDane odd = Contractor();
    // Both name fields get the same text, so the test does not depend on which of them the listing
    // shows.
    odd.Nazwa = odd.Firma = QStringLiteral("<b>X</b> & Co");
    TPrzelew *p = NewPrzelew(0, Firm(), odd, QStringLiteral("<i>tytuł</i>"), EncodeDate(2007, 6, 14), Zl("1"),
                             false, true, true, false);
    auto *m = Open<TeModulPrzelewy>(227);
    ASSERT_NE(m, nullptr);
    const int row = RowOf(*m->sg, p);
    // The cell is itself markup, so the typed signs must be escaped when it is built. Put in raw,
    // the tags would be taken as formatting and vanish from the plain text, and the comparison
    // would fail.
    EXPECT_TRUE(Plain(m->sg->Cell(row, 4)).startsWith(QStringLiteral("<b>X</b> & Co"))) << m->sg->Cell(row, 4).toStdString();
    EXPECT_TRUE(Plain(m->sg->Cell(row, 4)).endsWith(QStringLiteral("<i>tytuł</i>")));
    m->sg->SelectRow(row);
    m->sgClick();
    EXPECT_TRUE(Plain(m->lbOdbiorca->Caption()).startsWith(QStringLiteral("<b>X</b> & Co")));
    EXPECT_EQ(Plain(m->lbTytulem->Caption()), QStringLiteral("<i>tytuł</i>"));
}

TEST_F(ModulPrzelewyTest, MovingOlderTransfersWritesBothFilesAndReportsTheCounts)
{
    // The dates lie around the offered limit of 30-04-2007: 10 March is before it, 30 April is on
    // it and still moves, 2 May is after it and stays. That gives the 2 moved and 1 left of the
    // report.
    Transfer("1", EncodeDate(2007, 3, 10));
    Transfer("2", EncodeDate(2007, 4, 30));
    Transfer("3", EncodeDate(2007, 5, 2));
    ASSERT_TRUE(PrzelewyList()->Save());
    auto *m = Open<TeModulPrzelewy>(227);
    ASSERT_NE(m, nullptr);
    seam.ExpectInputBox(
        [](const TInputBoxRequest &request, TInputBoxResult &) {
            EXPECT_EQ(request.Date, EncodeDate(2007, 4, 30));
            EXPECT_EQ(request.BoolCaption[0], QStringLiteral("Tylko potwierdzone"));
        },
        QStringLiteral("Jakie przelewy przenieść?"));
    seam.ExpectMessage(true, QStringLiteral("Czy przenieść do archiwum przelewy z datą do "));
    seam.ExpectMessage(false, QStringLiteral("Pora wykonać kopię zapasową"));
    seam.ExpectMessage(true, QStringLiteral("Operacja wykonana pomyślnie, przeniosłem do archiwum 2 przelewów.\r\n"
                                            "W archiwum masz teraz 2 przelewów, a na liście przelewów zostało 1 "
                                            "pozycji."));
    m->Command(QStringLiteral("Przeniesstarsze1"));
    EXPECT_TRUE(seam.AllAnswered()) << seam.Messages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(ParseMessageText(seam.Messages().last()).ShowCancel) << "a report offers OK alone";

    // Reading the lists from disk again shows that both files were written, not just the lists in
    // memory.
    Restart();
    ASSERT_EQ(PrzelewyList()->Count(), 1);
    EXPECT_EQ(dynamic_cast<TCustomPrzelew *>(PrzelewyList()->RawItem(0))->Amount(), Zl("3"));
    ASSERT_EQ(ArchiwumPrzelewowList()->Count(), 2);

    // Nothing old enough: the message with the counts unchanged.
    m = Open<TeModulPrzelewy>(227);
    ASSERT_NE(m, nullptr);
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &) {});
    seam.ExpectMessage(true, QStringLiteral("Czy przenieść do archiwum"));
    seam.ExpectMessage(false, QStringLiteral("Pora wykonać kopię zapasową"));
    seam.ExpectMessage(true, QStringLiteral("Nie przeniosłem żadnych przelewów.\r\nW archiwum masz teraz 2 "
                                            "przelewów, a na liście przelewów zostało 1 pozycji."));
    m->PrzeniesStarszeClick();
    EXPECT_TRUE(seam.AllAnswered()) << seam.Messages().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(ModulPrzelewyTest, AnArchiveThatCannotBeWrittenLeavesBothFilesUnchanged)
{
    Transfer("1", EncodeDate(2007, 6, 10));
    Transfer("3", EncodeDate(2007, 6, 2));
    ASSERT_TRUE(PrzelewyList()->Save());
    // Added after the save and then moved, so the archive starts with one transfer in it and the
    // list keeps two. The move writes both files, and their bytes are taken as the reference
    // afterwards.
    Transfer("5", EncodeDate(2007, 6, 1));
    MoveItemsSaved({PrzelewyList()->RawItem(2)}, PrzelewyList(), ArchiwumPrzelewowList());
    const QString transfersFile = CurrentIdentityFolder + DataFileNames().at(1);
    const QString archiveFile = CurrentIdentityFolder + DataFileNames().at(2);
    const QByteArray transfersBefore = TTempProgramFolder::ReadFile(transfersFile);
    const QByteArray archiveBefore = TTempProgramFolder::ReadFile(archiveFile);
    ASSERT_FALSE(archiveBefore.isEmpty());
    auto *m = Open<TeModulPrzelewy>(227);
    ASSERT_NE(m, nullptr);
    m->sg->SelectRow(1);
    // Something that is no file where the archive's new bytes would wait
    // for the commit of both files: it cannot be made, and neither file is
    // written alone.
    const QString waiting = archiveFile + QStringLiteral(".grupa");
    // A folder at the path of the waiting file makes opening it for writing fail, while the
    // archive's own file stays readable for the comparison.
    ASSERT_TRUE(QDir().mkpath(waiting));
    seam.ExpectMessage(true, QStringLiteral("Czy przenieść ten przelew do archium?"));
    const QString error = ErrorTextOf([m] { m->PrzeniesDoArchiwumClick(); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie udało się zapisać archiwum przelewów")))
        << error.toStdString() << seam.Messages().join(QStringLiteral(" | ")).toStdString();
    // A folder can be removed this way when it is empty, so success also shows that nothing was
    // left inside it.
    EXPECT_TRUE(QDir().rmdir(waiting));
    EXPECT_TRUE(seam.AllAnswered());
    // The lists in memory must match the files after the failure: two transfers and one archived,
    // with the grid at titles, two rows and footer.
    EXPECT_EQ(PrzelewyList()->Count(), 2);
    EXPECT_EQ(ArchiwumPrzelewowList()->Count(), 1);
    EXPECT_EQ(TTempProgramFolder::ReadFile(transfersFile), transfersBefore);
    EXPECT_EQ(TTempProgramFolder::ReadFile(archiveFile), archiveBefore);
    EXPECT_EQ(m->sg->RowCount(), 4);
}

TEST_F(ModulPrzelewyTest, TheArchiveListsFourLinesAndMovesATransferBack)
{
    TPrzelew *p = Transfer("4", EncodeDate(2007, 6, 4));
    MoveItemsSaved({p}, PrzelewyList(), ArchiwumPrzelewowList());
    auto *m = Open<TeModulArchiwumPrzelewow>(203);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    ASSERT_EQ(sg.RowCount(), 3);
    // Three breaks part four lines in the cell.
    EXPECT_EQ(sg.Cell(1, 4).count(QStringLiteral("<br>")), 3);
    sg.SelectRow(1);
    seam.ExpectMessage(true, QStringLiteral("Czy przenieść ten przelew z powrotem do wykazu faktur?"));
    m->PrzeniesZPowrotemClick();
    EXPECT_EQ(ArchiwumPrzelewowList()->Count(), 0);
    // The way back has to be saved in both files as well; after the restart the transfer must be
    // on one list and gone from the other.
    Restart();
    EXPECT_EQ(PrzelewyList()->Count(), 1);
    EXPECT_EQ(ArchiwumPrzelewowList()->Count(), 0);
}

} // namespace

namespace {

TEST_F(ModulPrzelewyTest, PrintingAPlannedTransferAgainOffersToMarkItDone)
{
    TPrzelewPodatki *tax = NewPrzelewPodatki(0, Firm(), Contractor(), QStringLiteral("N"),
                                             QStringLiteral("1239876548"), QStringLiteral("VAT7"), QString(),
                                             QStringLiteral("07M05"), EncodeDate(2007, 6, 25), Zl("1000"), false,
                                             true, true, true);
    // Saving after a print is switched off, so the change made by marking the transfer stays
    // unsaved and the check of IsModified at the end can see it.
    OpcjeProgramu().opAutoZapisywaniePoWydruku = false;
    ResetPrinters();
    RegisterPrintingParts();
    auto *m = Open<TeModulPrzelewy>(227);
    ASSERT_NE(m, nullptr);
    m->sg->SelectRow(RowOf(*m->sg, tax));
    // A cancelled printer dialog changes nothing.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    // Cancelling leaves the command through an exception, so the code that would ask about marking
    // is not reached and the transfer stays planned.
    EXPECT_THROW(m->DrukujPonownieClick(), EVqxIntBreak);
    EXPECT_TRUE(tax->Planned());
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
    // The printout goes to a file, whose name is asked after the printer dialog. The question
    // about marking the transfer follows.
    seam.ExpectSaveFile(m_home.Root() + QStringLiteral("podatek.pdf"));
    seam.ExpectMessage(true, QStringLiteral("Czy oznaczyć ten przelew jako wykonany?"));
    m->Command(QStringLiteral("Drukujponownie1"));
    EXPECT_TRUE(seam.AllAnswered()) << seam.Messages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(tax->Planned());
    // The PLAN after the date has to go from the grid too, so the command must refresh the row and
    // not just change the object.
    EXPECT_EQ(Plain(m->sg->Cell(RowOf(*m->sg, tax), 5)), QStringLiteral("25-06-2007"));
    EXPECT_TRUE(PrzelewyList()->IsModified());
    ResetPrinters();
}

} // namespace

namespace {

TEST_F(ModulPrzelewyTest, AllShownTransfersOfOneKindGoToOneVideotelFile)
{
    // The ordinary transfer is there to make the list mixed: with every kind shown the export is
    // refused, and with the ZUS filter on it must stay out of the file.
    Transfer("1", EncodeDate(2007, 6, 1));
    for (const char *amount : {"300", "20"})
        NewPrzelewZUS(0, Firm(), EncodeDate(2007, 6, 15), QStringLiteral("R"), QStringLiteral("123456785"),
                      QStringLiteral("S"), QStringLiteral("01"), QStringLiteral("052007"), QString(), Zl(amount),
                      Money(), Money(), false, true, true, false);
    auto *m = Open<TeModulPrzelewy>(227);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ErrorTextOf([m] { m->Command(QStringLiteral("WszystkieVideotel1")); }),
              QStringLiteral("Wybierz konkretny rodzaj przelewu do eksportu!"));
    m->rbZUS->setChecked(true);
    const QString file = m_home.Root() + QStringLiteral("zus.txt");
    seam.ExpectSaveFile(file, QStringLiteral("Nazwa pliku"));
    m->Command(QStringLiteral("WszystkieVideotel1"));
    const QList<QByteArray> lines = TTempProgramFolder::ReadFile(file).split('\n');
    // Splitting at the line feed gives the header, two transfers and an empty piece after the last
    // line end, four in all. The carriage return stays at the end of each line, as the header
    // check shows.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), QByteArray("\"ZUS\" \"1\"\r"));
    EXPECT_TRUE(lines.at(1).contains("\"300.00\"") && lines.at(2).contains("\"20.00\""));
}

} // namespace

namespace {

// The batch commands over the transfers go a slice at a time: run in the
// smallest slices they give what the whole run gives; Esc at the command's
// own progress leaves nothing of it: no transfer moved, both files as they
// were, no file written (one there before left as it was).
enum class TTransfersCommand { Archive, Videotel, TabFile };
// The order of the values in both enumerations is tied to the name tables in TransfersCaseName,
// which are indexed by it.
enum class TTransfersRun { Whole, Slices, Esc };

struct TTransfersCase {
    TTransfersCommand Command;
    TTransfersRun Run;
};

class TransfersBatchInSteps : public ModulPrzelewyTest, public ::testing::WithParamInterface<TTransfersCase> {
protected:
    // The slice size is a global switch, so it is put back here, where it also happens after an
    // assertion has ended the test early.
    ~TransfersBatchInSteps() override { UseSmallestStepWorkSlices(false); }

    // Joins the amounts in list order, so one comparison catches a transfer that is missing, added
    // or out of place. The cast is unchecked: the list may hold nothing but transfers.
    static QString Amounts(tVqxList *list)
    {
        QStringList amounts;
        for (qsizetype i = 0; i < list->Count(); ++i)
            amounts.append(MoneyToText(static_cast<TCustomPrzelew *>(list->GetItem(i))->Amount()));
        return amounts.join(u'|');
    }
    static QByteArray FileSum(const QString &file) { return TTempProgramFolder::FileSum(file); }
};

TEST_P(TransfersBatchInSteps, ASlicedRunGivesTheWholeRunsResultAndEscLeavesNothingOfIt)
{
    const TTransfersCase c = GetParam();
    const bool toEnd = c.Run != TTransfersRun::Esc;
    // The dates are out of order on purpose: the transfers to be moved, 1 and 3, are not
    // neighbours, so removing them while walking the list must not skip or misplace the others.
    Transfer("1", EncodeDate(2007, 3, 10));
    Transfer("2", EncodeDate(2007, 5, 2));
    Transfer("3", EncodeDate(2007, 4, 30));
    Transfer("4", EncodeDate(2007, 6, 1));
    // Both lists are saved before the run, so there are files to compare and no unsaved change of
    // the setup is left to disturb the NeedsSave check.
    ASSERT_TRUE(PrzelewyList()->Save());
    ArchiwumPrzelewowList()->Count();
    ASSERT_TRUE(ArchiwumPrzelewowList()->Save());
    auto *m = Open<TeModulPrzelewy>(227);
    ASSERT_NE(m, nullptr);
    const QString exported = m_home.Root() + QStringLiteral("przelewy.txt");
    QString progress;
    const char *command = nullptr;
    switch (c.Command) {
    case TTransfersCommand::Archive:
        // Up to the last day of the month two months back, as offered.
        seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &) {}, QStringLiteral("Jakie przelewy"));
        seam.ExpectMessage(true, QStringLiteral("Czy przenieść do archiwum przelewy z datą do "));
        seam.ExpectMessage(false, QStringLiteral("Pora wykonać kopię zapasową"));
        // The run stopped by Esc never reaches the report, and an answer left unused would fail
        // the AllAnswered check at the end.
        if (toEnd)
            seam.ExpectMessage(true, QStringLiteral("przeniosłem do archiwum 2 przelewów."));
        command = "Przeniesstarsze1";
        progress = QStringLiteral(u"Wybieram przelewy");
        break;
    case TTransfersCommand::Videotel:
        m->rbZwykle->setChecked(true);
        // An earlier file stands under the target name, so a stopped run can be seen to keep it
        // and a finished one to replace it.
        ASSERT_EQ(m_home.WriteFile(QStringLiteral("przelewy.txt"), "poprzedni plik\r\n"), exported);
        // Here the name is asked after the work is done, so a stopped run does not get to the
        // dialog. The tab file asks first and therefore expects it in every run.
        if (toEnd)
            seam.ExpectSaveFile(exported, QStringLiteral("Nazwa pliku"));
        command = "WszystkieVideotel1";
        progress = QStringLiteral(u"Przygotowuję plik Videotel");
        break;
    case TTransfersCommand::TabFile:
        // The name is asked first, the rows read after.
        ASSERT_EQ(m_home.WriteFile(QStringLiteral("przelewy.txt"), "poprzedni plik\r\n"), exported);
        seam.ExpectSaveFile(exported, QStringLiteral("Zapisz jako"));
        command = "Zapiszdopliku1";
        progress = QStringLiteral(u"Zapisuję plik przelewy.txt");
        break;
    }
    const QString transfersFile = PrzelewyList()->FileName, archiveFile = ArchiwumPrzelewowList()->FileName;
    // The state is recorded after the whole setup and before the command, so any difference later
    // comes from the command.
    const QStringList before = {Amounts(PrzelewyList()), Amounts(ArchiwumPrzelewowList())};
    const QByteArray transfersSum = FileSum(transfersFile), archiveSum = FileSum(archiveFile),
                     exportedSum = FileSum(exported);
    UseSmallestStepWorkSlices(c.Run != TTransfersRun::Whole);
    // Esc posted once the command's own progress showed twice, a part of
    // its work done (only in the run that stops).
    TEscAtProgress esc(StepWorkText(progress), toEnd ? nullptr : host.get(), 2);
    if (!toEnd) {
        EXPECT_THROW(m->Command(QString::fromLatin1(command)), EVqxIntBreak);
        EXPECT_TRUE(esc.Pressed()) << esc.Texts.join(u'|').toStdString();
        EXPECT_EQ((QStringList{Amounts(PrzelewyList()), Amounts(ArchiwumPrzelewowList())}), before);
        EXPECT_EQ(FileSum(transfersFile), transfersSum);
        EXPECT_EQ(FileSum(archiveFile), archiveSum);
        EXPECT_EQ(FileSum(exported), exportedSum);
        // A stop must also release the archive list and leave the transfers unmarked as changed,
        // or later work would be blocked or would save for nothing.
        EXPECT_FALSE(ArchiwumPrzelewowList()->Locked);
        EXPECT_FALSE(PrzelewyList()->NeedsSave());
    } else {
        m->Command(QString::fromLatin1(command));
        if (c.Command == TTransfersCommand::Archive) {
            // With the limit of 30-04-2007 the transfers of 10 March and 30 April go, those of 2
            // May and 1 June stay, and both lists keep their order. The same is expected after
            // reading the files again.
            EXPECT_EQ(Amounts(PrzelewyList()), QStringLiteral(u"2,00 zł|4,00 zł"));
            EXPECT_EQ(Amounts(ArchiwumPrzelewowList()), QStringLiteral(u"1,00 zł|3,00 zł"));
            Restart();
            EXPECT_EQ(Amounts(PrzelewyList()), QStringLiteral(u"2,00 zł|4,00 zł"));
            EXPECT_EQ(Amounts(ArchiwumPrzelewowList()), QStringLiteral(u"1,00 zł|3,00 zł"));
        } else if (c.Command == TTransfersCommand::Videotel) {
            // Every shown transfer in the listing's order, no header.
            const QList<QByteArray> lines = TTempProgramFolder::ReadFile(exported).split('\n');
            // Four transfers and the empty piece after the last line end make five.
            ASSERT_EQ(lines.size(), 5);
            const char *const amounts[] = {"\"1.00\"", "\"2.00\"", "\"3.00\"", "\"4.00\""};
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(lines.at(i).contains(amounts[i])) << i << ' ' << lines.at(i).toStdString();
        } else if (c.Command == TTransfersCommand::TabFile) {
            // The titles, the rows and the footer as the grid shows them, read
            // as a spreadsheet reads them: each row with the titles' fields.
            const QString text = DecodeCp1250(TTempProgramFolder::ReadFile(exported));
            EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
            const QList<QStringList> rows = ReadSeparatedRecords(text, u'\t');
            // The file has a record for each grid row, titles and footer included, so here six. A
            // tab or line break let through from a cell would change the number of records or of
            // fields.
            ASSERT_EQ(rows.size(), m->sg->RowCount()) << text.toStdString();
            for (int row = 0; row < m->sg->RowCount(); ++row) {
                EXPECT_EQ(rows.at(row).size(), rows.first().size()) << rows.at(row).join(u'|').toStdString();
                // The amounts are compared below the titles, the footer's sum among them.
                if (row >= m->sg->FixedRows()) {
                    EXPECT_TRUE(rows.at(row).join(u'\t').contains(Plain(m->sg->Cell(row, 6))))
                        << rows.at(row).join(u'|').toStdString();
                }
            }
        }
        // A whole run may finish without showing its progress, so the text is demanded of the
        // sliced run alone.
        if (c.Run == TTransfersRun::Slices) {
            EXPECT_TRUE(esc.Texts.contains(StepWorkText(progress))) << esc.Texts.join(u'|').toStdString();
        }
    }
    EXPECT_TRUE(seam.AllAnswered()) << seam.Messages().join(u'|').toStdString();
}

// Builds names such as ArchiveEsc. gtest needs them unique and made of letters, digits or
// underscores, so a new enumerator needs its entry here at the same position.
std::string TransfersCaseName(const ::testing::TestParamInfo<TTransfersCase> &info)
{
    static const char *const commands[] = {"Archive", "Videotel", "TabFile"};
    static const char *const runs[] = {"Whole", "Slices", "Esc"};
    return std::string(commands[int(info.param.Command)]) + runs[int(info.param.Run)];
}

// Three commands in three ways of running give nine cases, made in a lambda so that a new command
// gets its whole, sliced and stopped runs together.
INSTANTIATE_TEST_SUITE_P(
    Commands, TransfersBatchInSteps,
    ::testing::ValuesIn([] {
        std::vector<TTransfersCase> cases;
        for (TTransfersCommand command :
             {TTransfersCommand::Archive, TTransfersCommand::Videotel, TTransfersCommand::TabFile})
            for (TTransfersRun run : {TTransfersRun::Whole, TTransfersRun::Slices, TTransfersRun::Esc})
                cases.push_back({command, run});
        return cases;
    }()),
    TransfersCaseName);

} // namespace
