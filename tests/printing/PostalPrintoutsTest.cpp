// The payment printouts beside the transfer forms (postal order, collective
// list), the envelope, address labels and the batch transfer dialogs.
#include "PrintTestSupport.h"

#include "core/Cp1250.h"
#include "core/Dane.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "ui/ClickableLabel.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "documents/PanelKontrahent.h"
#include "payments/PaymentsParts.h"
#include "payments/Przelewy.h"
#include "contacts/DrukowanieKopert.h"
#include "payments/HurtowePrzelewy.h"
#include "contacts/NalepkiAdresowe.h"
#include "payments/PlatnosciPrint.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"
#include "support/ErrorText.h"
#include "ui/VqxGrid.h"
#include "app/AppServices.h"
#include "contacts/ContactsParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <map>

namespace {

// Reads up to the terminating zero, so it suits literals but not text with embedded zeros.
QString S(const char16_t *text) { return QString::fromUtf16(text); }

// Builds a party with a fixed address. The ID is the first six characters of the name, so "Klient
// A" and "Klient B" both get "Klient"; tests tell parties apart by name. Without a nip the field
// stays empty, which the tax test uses for a party with no known office.
TDane Party(const QString &name, const QString &nip = QString())
{
    TDane d;
    d.ID = name.left(6);
    d.Nazwa = d.Firma = name;
    d.Adres = QStringLiteral("ul. Polna 1");
    d.Kod = QStringLiteral("00-950");
    d.Miasto = QStringLiteral("Warszawa");
    d.NIP = nip;
    return d;
}

// One text run of a page: its position (0.1 mm) and text.
struct TRun {
    int X = 0;
    int Y = 0;
    QString Text;
};

// Picks the text operations out of the page's textual dump, in drawing order; lines of other kinds
// do not match and are dropped. A line "T 10 20 x Alfa" gives X 10, Y 20 and the text "Alfa", with
// the token before the text skipped.
std::vector<TRun> Runs(const TPrintPage &page)
{
    std::vector<TRun> runs;
    static const QRegularExpression re(QStringLiteral("^T (-?\\d+) (-?\\d+) \\S+ (.*)$"));
    for (const QString &line : PageOpsText(page)) {
        const QRegularExpressionMatch m = re.match(line);
        if (m.hasMatch())
            runs.push_back({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3)});
    }
    return runs;
}

} // namespace

class PostalPrintouts : public TPrintTest {
protected:
    // Makes a firm the current user. It is the party the printouts take as the sender of envelopes
    // and as the own side of transfers, which is why tests look for "Moja Firma". The member
    // m_data is initialised before this body runs, so the users list is already up.
    PostalPrintouts()
    {
        auto firm = std::make_unique<tVqxItem>();
        firm->Dane = Party(QStringLiteral("Moja Firma"), QStringLiteral("5260250274"));
        // The item stays with the unique_ptr during Add, so an exception there still frees it;
        // release gives it up only in the next step.
        UsersList()->Add(firm.get());
        UsersList()->SetCurrent(firm.release());
    }

    // Party items of the contractors list, as the chooser hands them over.
    TStringsWithObjects Parties(const QStringList &names)
    {
        // The objects point at items inside the contractors list, looked up by the position
        // AddContractor returns. All of them share one tax number, the one the office lookup in
        // the tax test knows.
        TStringsWithObjects parties;
        for (const QString &name : names) {
            const qsizetype at = AddContractor(Party(name, QStringLiteral("5260250274")));
            parties.append({name, ContractorsList()->GetItem(at)});
        }
        return parties;
    }

    // Starts the data layer with the payment and postal parts registered, in the temporary folder
    // the base class provides. As a member initialiser it runs after the base is built and before
    // the constructor body, which depends on it.
    TDataFixture m_data{
        tmp, {.Start = TDataSetup::TStart::DataLayer, .Parts =
                  [] {
                      RegisterPaymentsParts();
                      RegisterPostalPrintouts();
                  },
              .ResetOptions = false}};
};

// ---- Postal order and collective list ----------------------------------------------

TEST_F(PostalPrintouts, ThePostalOrderPrintsTheAmountInTheOrderAndBothCoupons)
{
    TPrzekazPocztowy order;
    order.Zleceniodawca = Party(QStringLiteral("Nadawca"));
    order.Odbiorca = Party(QStringLiteral("Adresat"));
    order.SetCurr(0, StrToMoney(QStringLiteral("123,45")));
    {
        // The braces limit the switches to the print call, so the checks below run with them gone.
        TPrintSwitches quiet(true, true);
        EXPECT_TRUE(order.PrintStandardForm());
    }
    ASSERT_EQ(Pages().size(), 1u);
    // Three runs begin with the amount: the order itself and its two coupons.
    EXPECT_EQ(Texts(0).filter(QRegularExpression(QStringLiteral("^= 123,45"))).size(), 3);
    // The amount in words can be spread over several text runs, so the runs are joined with blanks
    // before searching.
    EXPECT_TRUE(Texts(0).join(u' ').contains(QStringLiteral("sto dwadzieścia trzy")));
}

TEST_F(PostalPrintouts, TheCollectiveListGapsEveryTenRowsInBothHalvesAndConfirms)
{
    QString rows;
    // Each row is a name and an amount divided by a bar. One arg call fills both places with i,
    // and 1 + 2 + ... + 25 = 325 is the total passed below.
    for (int i = 1; i <= 25; ++i)
        rows += QStringLiteral("Odbiorca %1|%1,00 zł\r\n").arg(i);
    TScriptedDialogSeam seam;
    seam.ExpectMessage(true, S(u"Zbiorówka wydrukowała się poprawnie."));
    {
        TPrintSwitches quiet(true, true);
        EXPECT_TRUE(PrintZbiorowka(Party(QStringLiteral("Firma")), QStringLiteral("z rachunku"), rows, true,
                                   StrToMoney(QStringLiteral("325")), EncodeDate(2007, 6, 14)));
    }
    ASSERT_EQ(Pages().size(), 1u);
    // The y of each row's name, per half.
    std::map<int, int> left, right;
    const std::vector<TRun> runs = Runs(*Pages().at(0));
    // Turns the page width from device dots into tenths of a millimetre, the unit of the runs, and
    // halves it. A page 2480 dots wide at 300 dpi would give 2099 and then 1049. Runs left of it
    // belong to the left copy of the list.
    const int middle = Pages().at(0)->Size.width() * 254 / Pages().at(0)->Dpi / 2;
    for (const TRun &run : runs) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Odbiorca (\\d+)$")).match(run.Text);
        // The pattern is anchored at both ends, so only the name cell counts. The conditional
        // picks one of the two maps by reference and stores the y under the row number.
        if (m.hasMatch())
            (run.X < middle ? left : right)[m.captured(1).toInt()] = run.Y;
    }
    ASSERT_EQ(left.size(), 25u);
    ASSERT_EQ(right.size(), 25u);
    for (const auto *half : {&left, &right}) {
        // Rows 1 and 2 have no gap between them, so their distance is the plain row step that the
        // others are measured against.
        const int step = half->at(2) - half->at(1);
        EXPECT_NEAR(half->at(10) - half->at(9), step, 1);
        // After rows 10 and 20 the next row lies 15 units, that is 1.5 mm, further down than a
        // plain step. The tolerance of 1 absorbs rounding to whole units.
        EXPECT_NEAR(half->at(11) - half->at(10), step + 15, 1);
        EXPECT_NEAR(half->at(21) - half->at(20), step + 15, 1);
        EXPECT_NEAR(half->at(12) - half->at(11), step, 1);
    }
    // Both halves have to print each row at the same height.
    EXPECT_EQ(left, right);
}

TEST_F(PostalPrintouts, ALongCollectiveListContinuesWithTheLastPrintedRowAndTheRowCount)
{
    QString rows;
    // These rows hold just an amount, with no name and no bar, and 80 of them are more than one
    // page takes.
    for (int i = 1; i <= 80; ++i)
        rows += QStringLiteral("%1,00\r\n").arg(i);
    TScriptedDialogSeam seam;
    seam.ExpectMessage(true, S(u"Zbiorówka"));
    {
        TPrintSwitches quiet(true, true);
        PrintZbiorowka(Party(QStringLiteral("Firma")), QStringLiteral("z rachunku"), rows, false, Money(),
                       EncodeDate(2007, 6, 14));
    }
    ASSERT_GE(Pages().size(), 2u);
    // One continuation note for each half of the sheet.
    const QStringList cont = Texts(0).filter(QStringLiteral("ciąg dalszy"));
    ASSERT_EQ(cont.size(), 2);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d+) z 80\\.\\.\\. ciąg dalszy >>$")).match(cont.at(0));
    ASSERT_TRUE(m.hasMatch()) << cont.at(0).toStdString();
    // Where the page breaks depends on the layout, so the test reads the last row from the note
    // instead of fixing a number.
    const int last = m.captured(1).toInt();
    // If the note said 40, "40,00" would have to be on the first page and "41,00" on the second
    // only, so no row is lost or repeated at the break. The string list compares whole texts, so
    // "4,00" is not found inside "34,00".
    EXPECT_TRUE(Texts(0).contains(QStringLiteral("%1,00").arg(last)));
    EXPECT_FALSE(Texts(0).contains(QStringLiteral("%1,00").arg(last + 1)));
    EXPECT_TRUE(Texts(1).contains(QStringLiteral("%1,00").arg(last + 1)));
    // The line break after the last row must not produce an empty third row.
    EXPECT_EQ(ZbiorowkaRows(QStringLiteral("a\r\nb\r\n")), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(PostalPrintouts, ACancelledOrBusyCollectiveListSaysNothing)
{
    TScriptedDialogSeam seam;
    // Cancelling the printer dialog surfaces as EVqxIntBreak, and no message may follow, neither
    // of success nor of failure.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_THROW(PrintZbiorowka(Party(QStringLiteral("Firma")), QString(), QStringLiteral("1,00"), false, Money(),
                                EncodeDate(2007, 6, 14)),
                 EVqxIntBreak);
    EXPECT_TRUE(seam.Messages().isEmpty());

    // Declared only here because the first half of the test needs the dialog to appear.
    TPrintSwitches quiet(true, true);
    // Opens another printout and leaves it open, so the collective list finds the printer busy.
    BeginPrintDocument(nullptr, 63, QStringLiteral("inny"));
    EXPECT_EQ(ErrorTextOf([] {
                  PrintZbiorowka(Party(QStringLiteral("Firma")), QString(), QStringLiteral("1,00"), false, Money(),
                                 EncodeDate(2007, 6, 14));
              }),
              S(u"Właśnie trwa drukowanie."));
    // The refused list must not close the document that was there first.
    EXPECT_TRUE(PrintState().Open);
    // The print state is shared, so the open document is dropped before the test ends.
    AbandonPrintDocument();
}

// ---- Labels ---------------------------------------------------------------------------

namespace {

// A full-width wizard row with the address columns set; the other cells stay empty. A note is
// optional and goes into its own column.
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

TEST_F(PostalPrintouts, TheLabelSheetGeometry)
{
    TLabelSheet sheet; // 3 x 8, no margins or gaps
    // With A4 measured in tenths of a millimetre, 2100 / 3 = 700 and 2970 / 8 = 371.25, which
    // integer division cuts to 371.
    EXPECT_EQ(sheet.LabelWidth(), 700);
    EXPECT_EQ(sheet.LabelHeight(), 371);
    EXPECT_EQ(sheet.SizeText(), QStringLiteral("70,0 x 37,1 mm"));
    EXPECT_EQ(sheet.PerSheet(), 24);
    // Sheets rounds up: 25 labels need a second sheet, while 24 fill exactly one.
    EXPECT_EQ(sheet.Sheets(25), 2);
    EXPECT_EQ(sheet.Sheets(24), 1);
    sheet.Copies = 2;
    // Copies count as labels of their own, so 12 addresses in 2 copies make 24 labels and one full
    // sheet.
    EXPECT_EQ(sheet.Sheets(12), 1);
    // The order is columns, rows, left and top margin, horizontal and vertical gap, copies. Gaps
    // lie only between labels, so 2 columns have one and 7 rows have six: the width is 2025 / 2 =
    // 1012 and the height 2690 / 7 = 384.
    sheet = {2, 7, 50, 100, 25, 30, 1};
    EXPECT_EQ(sheet.LabelWidth(), (2100 - 50 - 25) / 2);
    EXPECT_EQ(sheet.LabelHeight(), (2970 - 100 - 6 * 30) / 7);
}

TEST_F(PostalPrintouts, LabelNumbersCountAddressesAndCopies)
{
    TLabelStyle style;
    style.Numbered = true;
    // The numbers after the row are the address number, the copy and the count of copies. The
    // first stays the same for all copies of one address.
    EXPECT_TRUE(LabelMarkup(Address(QStringLiteral("A")), 1, 1, 2, style).startsWith(QStringLiteral("<opisfont>1 1/2")));
    EXPECT_TRUE(LabelMarkup(Address(QStringLiteral("A")), 1, 2, 2, style).startsWith(QStringLiteral("<opisfont>1 2/2")));
    EXPECT_TRUE(LabelMarkup(Address(QStringLiteral("B")), 2, 1, 2, style).startsWith(QStringLiteral("<opisfont>2 1/2")));
    // With a single copy the copy counter is left out, and the note follows the address number
    // directly.
    EXPECT_TRUE(LabelMarkup(Address(QStringLiteral("B"), QStringLiteral("FV/1")), 2, 1, 1, style)
                    .startsWith(QStringLiteral("<opisfont>2 FV/1<br><okienkofont>")));
    // Starts from the defaults again, so numbering is off for the exact comparison below.
    style = {};
    style.TownUpper = true;
    style.Bold = true;
    const QString text = LabelMarkup(Address(QStringLiteral("A & B")), 1, 1, 1, style);
    // The ampersand in the company name is escaped because the result is markup. Bold starts at
    // the postcode line, and the upper case has to cover the Polish letters as well.
    EXPECT_EQ(text, QStringLiteral("A &amp; B<br>ul. Długa 5<br><b>00-001 ŁÓDŹ"));
    QStringList salutationOnly(lcCount);
    salutationOnly[lcZwrot] = QStringLiteral("Pan");
    // A salutation alone is no address, and the empty result is what marks a row that takes no
    // label.
    EXPECT_TRUE(LabelMarkup(salutationOnly, 1, 1, 1, style).isEmpty());
}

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
    salutationOnly[lcZwrot] = QStringLiteral("Pani");
    // Placed between Firma 1 and Firma 2. The list now has 26 rows but 25 real addresses, so one
    // label goes to a second sheet.
    rows.insert(1, salutationOnly);
    rows.append(Address(QStringLiteral("Firma 25")));
    {
        TPrintSwitches quiet(true, true);
        PrintAddressLabels(rows, sheet, {}, QStringLiteral("2 ark nalepek"));
    }
    // The page count is that of the latest printout, not a sum with the single page printed
    // before.
    ASSERT_EQ(Pages().size(), 2u);
    int x2 = -1, y2 = -1, x1 = -1;
    for (const TRun &run : Runs(*Pages().at(0))) {
        if (run.Text == QStringLiteral("Firma 1"))
            x1 = run.X;
        if (run.Text == QStringLiteral("Firma 2"))
            x2 = run.X, y2 = run.Y;
    }
    // One label width to the right of Firma 1 and still within the first 371 units from the top:
    // Firma 2 sits in the second cell of the first row, so the skipped row left no hole.
    EXPECT_NEAR(x2 - x1, 700, 2);
    EXPECT_LT(y2, 371);
    EXPECT_TRUE(Texts(1).contains(QStringLiteral("Firma 25")));
}

TEST_F(PostalPrintouts, TheLabelWizardNeedsAddressesAndKeepsItsListInAdresyTxt)
{
    TScriptedDialogSeam seam;
    std::unique_ptr<TeDrukowanieNalepekAdresowycH> form(CreateForm<TeDrukowanieNalepekAdresowycH>());
    const TStringsWithObjects none;
    // An empty source leaves no address in the grid, and the next step is refused with a message.
    form->SetSource(nullptr, &none, 0);
    form->FillGrid();
    bool allow = true;
    EXPECT_EQ(ErrorTextOf([&] { form->bDalejDalej(0, allow); }), S(u"Wpisz kilka adresów!"));

    // Parties and tab-separated lines fill the grid; mode 1 makes the texts notes.
    TStringsWithObjects source = Parties({S(u"Żabka Sp. z o.o.")});
    // A line without an object is split at its tabs: the second field is the company, then
    // postcode, town and street.
    source.append({QStringLiteral("x\tKlient\t01-234\tKraków\tul. Krótka 2"), nullptr});
    form->SetSource(nullptr, &source, 1);
    form->FillGrid();
    TVqxGrid &sg = *form->sg;
    // The header row and the two addresses.
    ASSERT_EQ(sg.RowCount(), 3);
    EXPECT_EQ(sg.Cell(1, lcFirma), S(u"Żabka Sp. z o.o."));
    EXPECT_EQ(sg.Cell(2, lcFirma), QStringLiteral("Klient"));
    EXPECT_EQ(sg.Cell(2, lcAdres), QStringLiteral("ul. Krótka 2"));
    EXPECT_EQ(sg.Cell(2, lcMiasto), S(u"Kraków"));
    // The whole source text goes into the notes, tabs included, which the saving step later has to
    // deal with.
    EXPECT_EQ(sg.Cell(2, lcUwagi), source.at(1).Text);
    EXPECT_EQ(form->lbCount->Caption().contains(QStringLiteral("2 adresów")), true);

    // Saved: body rows, tabs between cells, Windows-1250 and CR LF; a tab or
    // line break inside a cell becomes a blank.
    sg.SetCell(1, lcUwagi, QStringLiteral("a\tb\r\nc"));
    // The cell changed above holds a tab and a CR LF pair; the pair counts as one break and turns
    // into a single blank, giving "a b c".
    const QString file = tmp.Root() + QStringLiteral("adresy.txt");
    seam.ExpectSaveFile(file, S(u"Zachowaj bazę danych"));
    form->Zachowajlistadreswdopliku1Click();
    const QByteArray bytes = TTempProgramFolder::ReadFile(file);
    // Two line ends for two addresses: the header is not written, and no break from inside a cell
    // got through.
    EXPECT_EQ(bytes.count("\r\n"), 2);
    EXPECT_TRUE(bytes.contains(EncodeCp1250(S(u"\tŻabka Sp. z o.o.\t"))));
    // The notes are the last column, so their text is followed directly by the line end.
    EXPECT_TRUE(bytes.contains("\ta b c\r\n"));

    // Read back into an empty wizard; a missing file leaves the grid alone.
    std::unique_ptr<TeDrukowanieNalepekAdresowycH> other(CreateForm<TeDrukowanieNalepekAdresowycH>());
    seam.ExpectOpenFile(file, S(u"bazę danych"));
    other->Odczytajlistzpliku1Click();
    ASSERT_EQ(other->sg->RowCount(), 3);
    // The first grid still holds the notes with the tab and the line break, so that column is
    // compared with the cleaned text and the others with the original cells.
    for (int c = 0; c < lcCount; ++c)
        EXPECT_EQ(other->sg->Cell(1, c), c == lcUwagi ? QStringLiteral("a b c") : sg.Cell(1, c)) << c;
    EXPECT_EQ(other->sg->Cell(2, lcMiasto), S(u"Kraków"));
    seam.ExpectOpenFile(tmp.Root() + QStringLiteral("brak.txt"));
    EXPECT_FALSE(ErrorTextOf([&] { other->Odczytajlistzpliku1Click(); }).isEmpty());
    // The failed read must not clear or shorten what the grid already had.
    EXPECT_EQ(other->sg->RowCount(), 3);
    // Two addresses fit on one sheet of 24.
    EXPECT_EQ(other->lbIleArkuszy->text(), QStringLiteral("1"));
}

TEST_F(PostalPrintouts, ChosenPartiesReachTheLabelWizardInTheirOrder)
{
    TDane first, second;
    first.Firma = S(u"Żabka Sp. z o.o.");
    second.Firma = QStringLiteral("Beta");
    second.Miasto = QStringLiteral("Opole");
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeDrukowanieNalepekAdresowycH"), [](TVqxForm &form) {
        auto &f = static_cast<TeDrukowanieNalepekAdresowycH &>(form);
        // A failed ASSERT returns from this handler only, so the lines below it, including the
        // cancel, would not run.
        ASSERT_EQ(f.sg->RowCount(), 3);
        EXPECT_EQ(f.sg->Cell(1, lcFirma), S(u"Żabka Sp. z o.o."));
        EXPECT_EQ(f.sg->Cell(2, lcFirma), QStringLiteral("Beta"));
        EXPECT_EQ(f.sg->Cell(2, lcMiasto), QStringLiteral("Opole"));
        // Ends the modal form without printing.
        form.SetModalResult(mrCancel);
    });
    AppServices().ShowAddressLabelsFor({first, second});
    // The checks above sit inside the handler, so this proves that the form was really opened and
    // they ran.
    EXPECT_TRUE(seam.AllAnswered());
}

// ---- Envelopes ------------------------------------------------------------------------

TEST_F(PostalPrintouts, AReturnEnvelopePutsTheFirmBottomRightAndRestoresThePaper)
{
    TScriptedDialogSeam seam;
    std::unique_ptr<TeDrukowanieKopert> form(CreateForm<TeDrukowanieKopert>());
    PanelKontrahentSetDane(Party(QStringLiteral("Odbiorca Listu")));
    // The envelope changes the printer's paper, so size and orientation are remembered for the
    // comparison at the end.
    const QPageSize before = CurrentPrinter().pageLayout().pageSize();
    const bool landscape = PrinterLandscape();
    // A return envelope swaps the places: the own firm becomes the addressee at the bottom right,
    // and the chosen party goes to the top left.
    form->cbZwrotna->setChecked(true);
    {
        TPrintSwitches quiet(true, true);
        form->bDrukujKoperteClick();
    }
    EXPECT_EQ(form->ModalResult(), mrOk);
    ASSERT_EQ(Pages().size(), 1u);
    const TPrintPage &page = *Pages().at(0);
    // The page centre in tenths of a millimetre, the unit of the text runs. Y grows downwards, so
    // a larger Y is lower on the page.
    const int midX = page.Size.width() * 254 / page.Dpi / 2, midY = page.Size.height() * 254 / page.Dpi / 2;
    int found = 0;
    for (const TRun &run : Runs(page)) {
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
    // Without this count the test would pass when neither name was printed, as the checks run only
    // for matching texts. It also catches a name printed twice.
    EXPECT_EQ(found, 2);
    // The comparison is by dimensions, so a differently named page size with the same measures is
    // accepted.
    EXPECT_TRUE(CurrentPrinter().pageLayout().pageSize().isEquivalentTo(before));
    EXPECT_EQ(PrinterLandscape(), landscape);
}

TEST_F(PostalPrintouts, TheEnvelopeWithAPostBookEntryNeedsThePostBook)
{
    TScriptedDialogSeam seam;
    std::unique_ptr<TeDrukowanieKopert> form(CreateForm<TeDrukowanieKopert>());
    PanelKontrahentSetDane(Party(QStringLiteral("Adresat")));
    form->cbDodajDoZbiorowki->setChecked(true);
    // Nobody has registered the post book yet. The refusal has to come before printing, hence no
    // pages afterwards.
    EXPECT_EQ(ErrorTextOf([&] { form->bDrukujKoperteClick(); }),
              S(u"Ta część programu jest niedostępna: książka nadawcza."));
    EXPECT_TRUE(Pages().empty());

    QString added;
    // Stands in for the post book: it notes the addressee's name and reports success, so the same
    // click now goes through to the printout.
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

// ---- Batch transfers ------------------------------------------------------------------

namespace {

// Scripts one printer dialog. Accepting it leads to a question for the PDF file, so that answer is
// queued right after it; a cancelled dialog asks for no file, and pdf is then unused.
void ExpectPrinterDialog(TScriptedDialogSeam &seam, const QString &pdf, bool ok = true)
{
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [ok](TVqxForm &form) {
        PressButton(form, ok ? QStringLiteral("bWydrukuj") : QStringLiteral("bAnuluj"));
    });
    if (ok)
        seam.ExpectSaveFile(pdf);
}

// Gives null if the list item is not a transfer.
TCustomPrzelew *Transfer(qsizetype i) { return dynamic_cast<TCustomPrzelew *>(PrzelewyList()->GetItem(i)); }

} // namespace

TEST_F(PostalPrintouts, ABatchAsksAboutAZeroAmountBeforePrinting)
{
    TScriptedDialogSeam seam;
    std::unique_ptr<TeDrukowaniePrzelewowStandardowych> form(CreateForm<TeDrukowaniePrzelewowStandardowych>());
    form->SetSource(Parties({QStringLiteral("Klient A")}));
    TVqxGrid &sg = *form->sg;
    ASSERT_EQ(sg.RowCount(), 3); // header, the party, the spare row
    // A party brings no amount with it, so the cell starts at zero. That counts as not filled in
    // and is painted yellow.
    EXPECT_EQ(sg.Cell(1, 6), QStringLiteral("0,00"));
    EXPECT_FALSE(form->IsCellValid(1, 6));
    EXPECT_EQ(sg.CellStyle(1, 6).Background, QColor(Qt::yellow));
    EXPECT_TRUE(form->IsCellValid(1, 5)); // an empty account is fine
    EXPECT_TRUE(form->IsCellValid(2, 1)); // the spare row
    // Fills the title, leaving the amount as the gap the test is about.
    sg.SetCell(1, 7, QStringLiteral("Zwrot"));
    sg.SetCurrentCell(1, 6);
    // The click handler describes the current cell. "1 z 2" is row 1 of the two body rows, the
    // spare one included.
    form->sgClick();
    EXPECT_EQ(form->lbBiezacy->text(), S(u"1 z 2: To pole musi być wypełnione!"));

    // Answered with false, so the batch stops before it creates a transfer or closes the form.
    seam.ExpectMessage(false, S(u"Wszystkie pola powinny być wypełnione."));
    form->bWydrukujClick();
    EXPECT_EQ(PrzelewyList()->Count(), 0);
    EXPECT_NE(form->ModalResult(), mrOk);
}

TEST_F(PostalPrintouts, QuickReturnTransfersAskForThePrinterOnce)
{
    TScriptedDialogSeam seam;
    std::unique_ptr<TeDrukowaniePrzelewowStandardowych> form(CreateForm<TeDrukowaniePrzelewowStandardowych>());
    form->SetSource(Parties({QStringLiteral("Klient A"), QStringLiteral("Klient B"), QStringLiteral("Klient C")}));
    for (int r = 1; r <= 3; ++r) {
        form->sg->SetCell(r, 6, QStringLiteral("10,50"));
        form->sg->SetCell(r, 7, QStringLiteral("Zwrot kaucji"));
    }
    // Return transfers run the other way: the client pays and the own firm receives.
    form->rbZwrotne->setChecked(true);
    form->cbSzybkieBezPodgladu->setChecked(true);
    // Only one dialog is scripted for three rows. The quick mode has to take the answer given for
    // the first row for the rest as well.
    ExpectPrinterDialog(seam, tmp.Root() + QStringLiteral("p1.pdf"));
    form->bWydrukujClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(form->ModalResult(), mrOk);
    // The suppression belongs to the batch and must be lifted when it ends, or later printouts
    // would skip the dialog too.
    EXPECT_FALSE(PrintState().DialogSuppressed);
    ASSERT_EQ(PrzelewyList()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Transfer(i)->Odbiorca.Nazwa, QStringLiteral("Moja Firma"));
        // Adding 0, 1 and 2 to the letter A gives the clients A, B and C in row order.
        EXPECT_EQ(Transfer(i)->Zleceniodawca.Nazwa, QStringLiteral("Klient %1").arg(QChar(u'A' + i)));
        EXPECT_EQ(Transfer(i)->Kwota(), StrToMoney(QStringLiteral("10,50")));
        EXPECT_TRUE(Transfer(i)->GetBool(1)); // no account
    }
    // The next printout asks again.
    ExpectPrinterDialog(seam, QString(), false);
    // A transfer printed on its own shows the dialog again, and cancelling it raises the break.
    EXPECT_THROW(Transfer(0)->Drukuj(), EVqxIntBreak);
}

TEST_F(PostalPrintouts, ACancelledRowTakesItsTransferOutAndEndsTheRun)
{
    TScriptedDialogSeam seam;
    std::unique_ptr<TeDrukowaniePrzelewowStandardowych> form(CreateForm<TeDrukowaniePrzelewowStandardowych>());
    form->SetSource(Parties({QStringLiteral("Klient A"), QStringLiteral("Klient B"), QStringLiteral("Klient C")}));
    for (int r = 1; r <= 3; ++r) {
        form->sg->SetCell(r, 6, QStringLiteral("1,00"));
        form->sg->SetCell(r, 7, QStringLiteral("Opłata"));
    }
    ExpectPrinterDialog(seam, tmp.Root() + QStringLiteral("p1.pdf"));
    // The second row's dialog is cancelled. No third one is scripted, because the run has to end
    // there without reaching row 3.
    ExpectPrinterDialog(seam, QString(), false);
    EXPECT_THROW(form->bWydrukujClick(), EVqxIntBreak);
    EXPECT_TRUE(seam.AllAnswered());
    // Only the first row's transfer remains; the one for the cancelled row is not kept.
    ASSERT_EQ(PrzelewyList()->Count(), 1);
    EXPECT_EQ(Transfer(0)->Odbiorca.Nazwa, QStringLiteral("Klient A"));
    // Without the return option the own firm is the payer.
    EXPECT_EQ(Transfer(0)->Zleceniodawca.Nazwa, QStringLiteral("Moja Firma"));
}

TEST_F(PostalPrintouts, TaxBatchesNameTheOfficeOrSayItIsUnknown)
{
    // The offered periods depend on today's date, so the clock is held at May 2007.
    ScopedFixedClock may{2007, 5, 15};
    const QStringList periods = TaxPeriods();
    // The months reach back six, from May 2007 to November 2006, and ahead at least to July.
    // October 2006 is already out, while all four quarters of the year are offered.
    for (const char *p : {"07M05", "06M11", "07M07", "07K01", "07K02", "07K03", "07K04"})
        EXPECT_TRUE(periods.contains(QString::fromLatin1(p))) << p;
    EXPECT_FALSE(periods.contains(QStringLiteral("06M10")));

    Services().FindUrzadSkarbowy.Register(
        [](const QString &nip, const QString &kind) -> std::optional<TUrzadSkarbowyInfo> {
            // Knows just the tax number that Parties hands out, so a party without one has no
            // office.
            if (nip != QStringLiteral("5260250274"))
                return std::nullopt;
            TUrzadSkarbowyInfo office;
            office.Nazwa = QStringLiteral("US Warszawa-Bemowo");
            office.Adres = QStringLiteral("ul. Bema 1");
            office.Kod = QStringLiteral("01-234");
            office.Miasto = QStringLiteral("Warszawa");
            // Puts the requested tax kind into the account text, so the grid shows which kind was
            // asked for.
            office.Konto = [](const QString &k) { return QStringLiteral("konto") + k; };
            (void)kind;
            return office;
        });
    TScriptedDialogSeam seam;
    std::unique_ptr<TeDrukowaniePrzelewowPodatkowych> form(CreateForm<TeDrukowaniePrzelewowPodatkowych>());
    TStringsWithObjects parties = Parties({QStringLiteral("Z urzędem")});
    const qsizetype at = AddContractor(Party(QStringLiteral("Bez NIP")));
    parties.append({QStringLiteral("Bez NIP"), ContractorsList()->GetItem(at)});
    form->SetSource(parties);
    TVqxGrid &sg = *form->sg;
    // The header and two parties; unlike the standard transfer batch, no empty row is added.
    ASSERT_EQ(sg.RowCount(), 3); // no spare row
    EXPECT_EQ(sg.Cell(1, 8), QStringLiteral("US Warszawa-Bemowo"));
    EXPECT_EQ(sg.Cell(1, 9), QStringLiteral("ul. Bema 1, 01-234 Warszawa"));
    // The account for the kind in force before a form has been picked.
    EXPECT_EQ(sg.Cell(1, 10), QStringLiteral("konto-222-3"));
    EXPECT_TRUE(sg.Cell(2, 8).isEmpty());
    EXPECT_TRUE(form->CellHint(1, 7).contains(QStringLiteral("wpłata na konto: konto-222-3")));
    EXPECT_TRUE(form->CellHint(2, 7).endsWith(QStringLiteral("\r\nnie rozpoznany urząd skarbowy!")));
    EXPECT_FALSE(form->IsCellValid(2, 8));

    // The form type is checked first, so its message comes although amounts and the period are
    // missing as well.
    EXPECT_EQ(ErrorTextOf([&] { form->bWydrukujClick(); }), QStringLiteral("Wybierz rodzaj formularza!"));
    // Typed before the form is switched, to show that the switch refreshes the account in column
    // 10 but keeps the amount in column 7.
    sg.SetCell(1, 7, QStringLiteral("55,00"));
    form->cbFormularz->setCurrentIndex(0); // VAT-7
    EXPECT_EQ(form->TaxKind(), QStringLiteral("-222-2"));
    EXPECT_EQ(sg.Cell(1, 10), QStringLiteral("konto-222-2"));
    EXPECT_EQ(sg.Cell(1, 7), QStringLiteral("55,00"));
    // With the form chosen, the missing period is the next obstacle.
    EXPECT_EQ(ErrorTextOf([&] { form->bWydrukujClick(); }),
              S(u"Wybierz okres, za który ma być dokonana wpłata!"));
}

TEST_F(PostalPrintouts, AZusBatchGoesOnAfterARowErrorAndReportsItAtTheEnd)
{
    TScriptedDialogSeam seam;
    std::unique_ptr<TeDrukowaniePrzelewowZUS> form(CreateForm<TeDrukowaniePrzelewowZUS>());
    form->SetSource(Parties({QStringLiteral("Klient A"), QStringLiteral("Klient B")}));
    form->ceMM->setValue(3);
    form->ceRR->setValue(2007);
    // The period is the month in two digits followed by the year.
    EXPECT_EQ(form->Period(), QStringLiteral("032007"));
    TVqxGrid &sg = *form->sg;
    sg.SetCell(1, 8, QStringLiteral("12345678901")); // a PESEL failing its check
    EXPECT_FALSE(form->IsCellValid(1, 8));
    EXPECT_TRUE(form->CellHint(1, 8).contains(QStringLiteral("Błędny numer PESEL!")));
    // An empty PESEL clears the invalid entry, so the row can later fail only for the reason set
    // up below.
    sg.SetCell(1, 8, QString());
    // Three contributions of 100,00 in each row, which make up the transfer amount of 300 checked
    // at the end.
    for (int r = 1; r <= 2; ++r)
        for (int c = 9; c <= 11; ++c)
            sg.SetCell(r, c, QStringLiteral("100,00"));
    sg.SetCell(2, 7, QStringLiteral("123456785")); // a valid REGON
    // Index 1 is the payment type whose code is M, as opposed to the S a fresh dialog starts with.
    form->luTypWplaty->setCurrentIndex(1);

    // A printout left open makes row 1 fail; row 2 still prints.
    {
        // The switches end with the braces but the document stays open. That lets row 2 meet the
        // real printer dialog.
        TPrintSwitches quiet(true, true);
        BeginPrintDocument(nullptr, 63, QStringLiteral("zajęta"));
    }
    // One dialog is enough: row 1 fails before it gets that far.
    ExpectPrinterDialog(seam, tmp.Root() + QStringLiteral("zus.pdf"));
    const QString error = ErrorTextOf([&] { form->bWydrukujClick(); });
    // The report has a heading and then one line for each failed row, with its number, its party
    // and the reason.
    EXPECT_TRUE(error.startsWith(S(u"Nie udało się wydrukować!\r\n1: Klient A - "))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("2: Klient B")));
    // The failed row leaves no transfer behind, so the first item in the list is Klient B's.
    ASSERT_EQ(PrzelewyList()->Count(), 1);
    auto *zus = dynamic_cast<TPrzelewZUS *>(Transfer(0));
    ASSERT_TRUE(zus);
    EXPECT_EQ(zus->Zleceniodawca.Nazwa, QStringLiteral("Klient B"));
    EXPECT_EQ(zus->zusDeklaracja(), QStringLiteral("032007"));
    EXPECT_EQ(zus->zusTypWplaty(), QStringLiteral("M"));
    // With the PESEL empty, the REGON serves as the second identifier, and R is its type code.
    EXPECT_EQ(zus->zusTypIDuzup(), QStringLiteral("R"));
    EXPECT_EQ(zus->zusIDuzup(), QStringLiteral("123456785"));
    EXPECT_EQ(zus->Kwota(), StrToMoney(QStringLiteral("300")));
}

TEST_F(PostalPrintouts, TheDialogsAreRegisteredForTheirEntries)
{
    for (int entry : {24, 35, 36, 37, 42})
        EXPECT_TRUE(IsNewDocumentFormRegistered(entry)) << entry;
    EXPECT_TRUE(AppServices().ShowEnvelopeForm.IsRegistered());
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeDrukowaniePrzelewowZUS"), [](TVqxForm &form) {
        // Runs while the dialog is open and checks its initial payment type by the first letter.
        EXPECT_EQ(form.Control<QComboBox>(QStringLiteral("luTypWplaty"))->currentText().left(1), QStringLiteral("S"));
        PressButton(form, QStringLiteral("bZamknij"));
    });
    // Closing the dialog without printing makes OpenNewDocument report false.
    EXPECT_FALSE(OpenNewDocument(37));
    EXPECT_TRUE(seam.AllAnswered());
}
