// The envelope and the address labels.
#include "support/PostalPrintouts.h"

#include "core/Cp1250.h"
#include "contacts/ContactsParts.h"
#include "contacts/NalepkiAdresowe.h"
#include "documents/PanelKontrahent.h"
#include "app/AppServices.h"
#include "app/NewDocRegistry.h"
#include "support/ErrorText.h"
#include "ui/ClickableLabel.h"
#include "ui/VqxGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPrinter>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PostalPrintoutsTestFile {

namespace {

// Drives label and envelope printing end to end: the label geometry and markup first, then the
// pages a print job leaves behind, then the two dialogs that start such jobs. Label rows are
// string lists indexed by the lc constants, and the same columns reappear in the wizard's grid,
// whose row 0 is the heading. Print tests run the job under TPrintSwitches and then read Pages()
// and the text runs, in tenths of a millimetre. Dialog tests queue the expected files or forms in
// a scripted seam before the click that needs them.
QString S(const char16_t *text) { return QString::fromUtf16(text); }

} // namespace

// ---- Labels ---------------------------------------------------------------------------

namespace {

// Fills one label row. Cells not set here, such as the salutation, stay empty, and the note lands
// in lcUwagi, which the numbered markup prints after the number.
QStringList Address(const QString &company, const QString &note = QString())
{
    QStringList row(lcCount);
    row[lcFirma] = company;
    row[lcAdres] = QStringLiteral("ul. Długa 5");
    row[lcKod] = QStringLiteral("00-001");
    row[lcMiasto] = QStringLiteral("Łódź");
    row[lcUwagi] = note;
    return row;
}

} // namespace

// Sizes are whole tenths of a millimetre on an A4 page of 2100 x 2970, and the division drops the
// remainder: 2970 / 8 is 371.25 and gives 371, shown as 37,1 mm.
TEST_F(PostalPrintouts, TheLabelSheetGeometry)
{
    TLabelSheet sheet; // 3 x 8, no margins or gaps
    EXPECT_EQ(sheet.LabelWidth(), 700);
    EXPECT_EQ(sheet.LabelHeight(), 371);
    EXPECT_EQ(sheet.SizeText(), QStringLiteral("70,0 x 37,1 mm"));
    EXPECT_EQ(sheet.PerSheet(), 24);
    EXPECT_EQ(sheet.Sheets(25), 2);
    EXPECT_EQ(sheet.Sheets(24), 1);
    // Sheets() takes addresses, not labels: 12 addresses in 2 copies make 24 labels, which is
    // exactly one sheet.
    sheet.Copies = 2;
    EXPECT_EQ(sheet.Sheets(12), 1);
    // Gaps count only between labels, so 7 rows have 6 of them: (2970 - 100 - 180) / 7 gives 384.
    // Two columns have a single gap, hence the 25 taken off just once.
    sheet = {2, 7, 50, 100, 25, 30, 1};
    EXPECT_EQ(sheet.LabelWidth(), (2100 - 50 - 25) / 2);
    EXPECT_EQ(sheet.LabelHeight(), (2970 - 100 - 6 * 30) / 7);
}

// The numbers passed are the address, the copy and the number of copies. With 2 copies the label
// opens with "1 2/2" for the second copy of address 1; with a single copy the fraction is dropped
// and the note follows the address number, as in "2 FV/1".
TEST_F(PostalPrintouts, LabelNumbersCountAddressesAndCopies)
{
    TLabelStyle style;
    style.Numbered = true;
    EXPECT_TRUE(LabelMarkup(Address(QStringLiteral("A")), 1, 1, 2, style).startsWith(QStringLiteral("<opisfont>1 1/2")));
    EXPECT_TRUE(LabelMarkup(Address(QStringLiteral("A")), 1, 2, 2, style).startsWith(QStringLiteral("<opisfont>1 2/2")));
    EXPECT_TRUE(LabelMarkup(Address(QStringLiteral("B")), 2, 1, 2, style).startsWith(QStringLiteral("<opisfont>2 1/2")));
    EXPECT_TRUE(LabelMarkup(Address(QStringLiteral("B"), QStringLiteral("FV/1")), 2, 1, 1, style)
                    .startsWith(QStringLiteral("<opisfont>2 FV/1<br><okienkofont>")));
    // Resetting the style also turns Numbered off, so the expected text starts directly with the
    // company.
    style = {};
    style.TownUpper = true;
    style.Bold = true;
    const QString text = LabelMarkup(Address(QStringLiteral("A & B")), 1, 1, 1, style);
    // Cell text is escaped for the markup, so "&" becomes "&amp;". Bold covers only the postcode
    // and town line, and its tag is left open at the end.
    EXPECT_EQ(text, QStringLiteral("A &amp; B<br>ul. Długa 5<br><b>00-001 ŁÓDŹ"));
    QStringList salutationOnly(lcCount);
    salutationOnly[lcZwrot] = QStringLiteral("Pan");
    // Empty markup marks a row that takes no label; the sheet-filling test below depends on the
    // same rule when it prints.
    EXPECT_TRUE(LabelMarkup(salutationOnly, 1, 1, 1, style).isEmpty());
}

// Two jobs on the default sheet of 24: one that fills it exactly, and one with 26 rows of which 25
// give a label.
TEST_F(PostalPrintouts, LabelsFillSheetsWithoutGapsOrATrailingPage)
{
    QList<QStringList> rows;
    for (int i = 1; i <= 24; ++i)
        rows.append(Address(QStringLiteral("Firma %1").arg(i)));
    TLabelSheet sheet;
    {
        TPrintSwitches quiet(true, true);
        EXPECT_TRUE(PrintAddressLabels(rows, sheet, {}, QStringLiteral("1 ark nalepek")));
    }
    EXPECT_EQ(Pages().size(), 1u); // the 24th label fills the sheet and starts nothing

    // A salutation-only row takes no label: the next address takes its place.
    QStringList salutationOnly(lcCount);
    // Inserted between Firma 1 and Firma 2, so a label wasted on it would push Firma 2 into the
    // third column.
    salutationOnly[lcZwrot] = QStringLiteral("Pani");
    rows.insert(1, salutationOnly);
    rows.append(Address(QStringLiteral("Firma 25")));
    {
        TPrintSwitches quiet(true, true);
        PrintAddressLabels(rows, sheet, {}, QStringLiteral("2 ark nalepek"));
    }
    // Two and not three: Pages() holds the pages of the latest job, without the one printed before
    // it.
    ASSERT_EQ(Pages().size(), 2u);
    int x2 = -1, y2 = -1, x1 = -1;
    for (const TTextRun &run : TextRuns(*Pages().at(0))) {
        // The comparison must be exact. A search for "Firma 1" inside the text would also hit
        // Firma 10 to Firma 19 and overwrite x1 with a later column.
        if (run.Text == QStringLiteral("Firma 1"))
            x1 = run.X;
        if (run.Text == QStringLiteral("Firma 2"))
            x2 = run.X, y2 = run.Y;
    }
    // One label width apart means neighbouring columns. If Firma 2 were not found, x2 would stay
    // -1 and fail here, so the -1 left in y2 cannot slip through the next check unnoticed.
    EXPECT_NEAR(x2 - x1, 700, 2);
    EXPECT_LT(y2, 371);
    EXPECT_TRUE(Texts(1).contains(QStringLiteral("Firma 25")));
}

// Walks the wizard through its life: refusing an empty list, filling the grid from a source,
// saving it, and reading it back into a second wizard.
TEST_F(PostalPrintouts, TheLabelWizardNeedsAddressesAndKeepsItsListInAdresyTxt)
{
    TScriptedDialogSeam seam;
    std::unique_ptr<TeDrukowanieNalepekAdresowycH> form(CreateForm<TeDrukowanieNalepekAdresowycH>());
    const TStringsWithObjects none;
    form->SetSource(nullptr, &none, 0);
    form->FillGrid();
    bool allow = true;
    EXPECT_EQ(ErrorTextOf([&] { form->bDalejDalej(0, allow); }), S(u"Wpisz kilka adresów!"));

    // Parties and tab-separated lines fill the grid; mode 1 makes the texts notes.
    TStringsWithObjects source = Parties({S(u"Żabka Sp. z o.o.")});
    // This line's fields come as company, postcode, town and street after the leading "x", which
    // is not the order in which the checks below name the grid columns.
    source.append({QStringLiteral("x\tKlient\t01-234\tKraków\tul. Krótka 2"), nullptr});
    form->SetSource(nullptr, &source, 1);
    form->FillGrid();
    TVqxGrid &sg = *form->sg;
    // The heading plus two addresses; the caption below counts only the addresses.
    ASSERT_EQ(sg.RowCount(), 3);
    EXPECT_EQ(sg.Cell(1, lcFirma), S(u"Żabka Sp. z o.o."));
    EXPECT_EQ(sg.Cell(2, lcFirma), QStringLiteral("Klient"));
    EXPECT_EQ(sg.Cell(2, lcAdres), QStringLiteral("ul. Krótka 2"));
    EXPECT_EQ(sg.Cell(2, lcMiasto), S(u"Kraków"));
    EXPECT_EQ(sg.Cell(2, lcUwagi), source.at(1).Text);
    EXPECT_EQ(form->lbCount->Caption().contains(QStringLiteral("2 adresów")), true);

    // Saved: body rows, tabs between cells, Windows-1250 and CR LF; a tab or
    // line break inside a cell becomes a blank.
    sg.SetCell(1, lcUwagi, QStringLiteral("a\tb\r\nc"));
    const QString file = tmp.Root() + QStringLiteral("adresy.txt");
    seam.ExpectSaveFile(file, S(u"Zachowaj bazę danych"));
    form->Zachowajlistadreswdopliku1Click();
    const QByteArray bytes = TTempProgramFolder::ReadFile(file);
    // One line end for each body row. The heading is not written, and the CR LF inside the note
    // must be gone, or the count would be higher.
    EXPECT_EQ(bytes.count("\r\n"), 2);
    EXPECT_TRUE(bytes.contains(EncodeCp1250(S(u"\tŻabka Sp. z o.o.\t"))));
    // The note is the last cell of its line. "a\tb\r\nc" becomes "a b c", so a CR LF pair gives
    // one blank and not two.
    EXPECT_TRUE(bytes.contains("\ta b c\r\n"));

    // Read back into an empty wizard; a missing file leaves the grid alone.
    std::unique_ptr<TeDrukowanieNalepekAdresowycH> other(CreateForm<TeDrukowanieNalepekAdresowycH>());
    seam.ExpectOpenFile(file, S(u"bazę danych"));
    other->Odczytajlistzpliku1Click();
    ASSERT_EQ(other->sg->RowCount(), 3);
    // The second wizard must match the first in each column but the notes, where the separators
    // were flattened on saving. The column number is streamed so that a failure tells which one
    // differs.
    for (int c = 0; c < lcCount; ++c)
        EXPECT_EQ(other->sg->Cell(1, c), c == lcUwagi ? QStringLiteral("a b c") : sg.Cell(1, c)) << c;
    EXPECT_EQ(other->sg->Cell(2, lcMiasto), S(u"Kraków"));
    seam.ExpectOpenFile(tmp.Root() + QStringLiteral("brak.txt"));
    EXPECT_FALSE(ErrorTextOf([&] { other->Odczytajlistzpliku1Click(); }).isEmpty());
    EXPECT_EQ(other->sg->RowCount(), 3);
    EXPECT_EQ(other->lbIleArkuszy->text(), QStringLiteral("1"));
}

// The checks run inside the scripted form while ShowAddressLabelsFor is waiting for it. Cancelling
// ends the wizard before it prints.
TEST_F(PostalPrintouts, ChosenPartiesReachTheLabelWizardInTheirOrder)
{
    TDane first, second;
    first.Firma = S(u"Żabka Sp. z o.o.");
    second.Firma = QStringLiteral("Beta");
    second.Miasto = QStringLiteral("Opole");
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeDrukowanieNalepekAdresowycH"), [](TVqxForm &form) {
        auto &f = static_cast<TeDrukowanieNalepekAdresowycH &>(form);
        // A failed ASSERT leaves only the lambda, not the test.
        ASSERT_EQ(f.sg->RowCount(), 3);
        EXPECT_EQ(f.sg->Cell(1, lcFirma), S(u"Żabka Sp. z o.o."));
        EXPECT_EQ(f.sg->Cell(2, lcFirma), QStringLiteral("Beta"));
        EXPECT_EQ(f.sg->Cell(2, lcMiasto), QStringLiteral("Opole"));
        form.SetModalResult(mrCancel);
    });
    AppServices().ShowAddressLabelsFor({first, second});
    // Without this check the test would also pass if the wizard had never opened, since the
    // expectations above live in its callback.
    EXPECT_TRUE(seam.AllAnswered());
}

// ---- Envelopes ------------------------------------------------------------------------

TEST_F(PostalPrintouts, AReturnEnvelopePutsTheFirmBottomRightAndRestoresThePaper)
{
    TScriptedDialogSeam seam;
    std::unique_ptr<TeDrukowanieKopert> form(CreateForm<TeDrukowanieKopert>());
    PanelKontrahentSetDane(PostalParty(QStringLiteral("Odbiorca Listu")));
    // Paper and orientation are noted before the job, because the envelope changes settings of the
    // shared printer and has to put them back.
    const QPageSize before = CurrentPrinter().pageLayout().pageSize();
    const bool landscape = PrinterLandscape();
    form->cbZwrotna->setChecked(true);
    {
        TPrintSwitches quiet(true, true);
        form->bDrukujKoperteClick();
    }
    EXPECT_EQ(form->ModalResult(), mrOk);
    ASSERT_EQ(Pages().size(), 1u);
    const TPrintPage &page = *Pages().at(0);
    // Page sizes are in pixels and run positions in tenths of a millimetre, so the middle is
    // converted: 1200 pixels at 600 dpi are 508 tenths, with the middle at 254. Multiplying before
    // dividing keeps the precision of the integers.
    const int midX = page.Size.width() * 254 / page.Dpi / 2, midY = page.Size.height() * 254 / page.Dpi / 2;
    int found = 0;
    for (const TTextRun &run : TextRuns(page)) {
        if (run.Text.contains(QStringLiteral("Moja Firma"))) {
            EXPECT_GT(run.X, midX);
            EXPECT_GT(run.Y, midY);
            ++found;
        }
        if (run.Text.contains(QStringLiteral("Odbiorca Listu"))) {
            EXPECT_LT(run.X, midX);
            EXPECT_LT(run.Y, midY);
            ++found;
        }
    }
    // Each party has to turn up exactly once. A page with neither name would otherwise pass, as
    // the loop would check nothing.
    EXPECT_EQ(found, 2);
    EXPECT_TRUE(CurrentPrinter().pageLayout().pageSize().isEquivalentTo(before));
    EXPECT_EQ(PrinterLandscape(), landscape);
}

TEST_F(PostalPrintouts, TheEnvelopeWithAPostBookEntryNeedsThePostBook)
{
    TScriptedDialogSeam seam;
    std::unique_ptr<TeDrukowanieKopert> form(CreateForm<TeDrukowanieKopert>());
    PanelKontrahentSetDane(PostalParty(QStringLiteral("Adresat")));
    form->cbDodajDoZbiorowki->setChecked(true);
    EXPECT_EQ(ErrorTextOf([&] { form->bDrukujKoperteClick(); }),
              S(u"Ta część programu jest niedostępna: książka nadawcza."));
    // The refusal has to come before printing, so that no envelope leaves without its post book
    // entry.
    EXPECT_TRUE(Pages().empty());

    QString added;
    // Once a handler is registered the same form succeeds on the next click, and the handler
    // receives the party set in the contractor panel.
    ContactsServices().AddToPostBook.Register([&](const TDane &d) {
        added = d.Nazwa;
        return true;
    });
    {
        TPrintSwitches quiet(true, true);
        form->bDrukujKoperteClick();
    }
    EXPECT_EQ(added, QStringLiteral("Adresat"));
    EXPECT_EQ(Pages().size(), 1u);
}

TEST_F(PostalPrintouts, TheEnvelopeAndLabelDialogsAreRegisteredForTheirEntries)
{
    for (int entry : {24, 42})
        EXPECT_TRUE(IsNewDocumentFormRegistered(entry)) << entry;
    EXPECT_TRUE(AppServices().ShowEnvelopeForm.IsRegistered());
}

} // namespace PostalPrintoutsTestFile
