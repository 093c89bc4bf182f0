/*
 * Exercises a grid that shows a party record as rows of title and value, through its own calls and
 * through simulated clicks and keys. A test builds a grid, may choose a row set with SetMode,
 * fills it with ShowDane or BindDane, then checks cells and styles or reads a record back with
 * ReadDane or GetDane. Row numbers hold only for the mode set last, so one field sits at different
 * rows in different tests. The desktop launcher and the service registry are shared by the whole
 * program, so the tests that replace them also put them back.
 */
#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/ShellOpen.h"
#include "data/Services.h"
#include "ui/ClickableLabel.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxForm.h"
#include "ui/WinColors.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// No length is passed, so the text must end in a zero, as a u"" literal does.
QString S(const char16_t *text) { return QString::fromUtf16(text); }

// Every text field different, so that a wrong mapping shows.
TDane Party()
{
    TDane d;
    d.ID = S(u"KOW");
    d.Nazwa = S(u"Nazwa wyświetlana");
    d.Zwrot = S(u"Pan");
    d.Imie = S(u"Jan");
    d.Nazwisko = S(u"Kowalski");
    d.Firma = S(u"Kowalski i Syn");
    d.Adres = S(u"Polna 1");
    d.Kod = S(u"00-950");
    d.Miasto = S(u"Warszawa");
    d.Kraj = S(u"Polska");
    d.AdresWysylki = S(u"Leśna 2");
    d.KodWysylki = S(u"30-001");
    d.MiastoWysylki = S(u"Kraków");
    d.Konto = S(u"61 1090 1014 0000 0712 1981 2874");
    d.NIP = S(u"526-000-12-46");
    d.euNIP = S(u"PL5260001246");
    d.SWIFT = S(u"WBKPPLPP");
    d.IBAN = S(u"PL61109010140000071219812874");
    d.Regon = S(u"123456785");
    // The first six digits, 44 05 14, agree with DataUrodzenia below. A test that zeroes the date
    // relies on getting it back from this number.
    d.PESEL = S(u"44051401359");
    d.Paszport = S(u"AB123");
    d.Samochod = S(u"WA 12345");
    d.Dowod = S(u"ABC123456");
    d.Email = S(u"jan@kowalski.pl");
    d.WWW = S(u"www.kowalski.pl");
    d.Telefon = S(u"22 123 45 67");
    d.Faks = S(u"22 123 45 68");
    d.Komorka = S(u"600 100 200");
    d.DataUrodzenia = EncodeDate(1944, 5, 14);
    return d;
}

// Replaces the desktop launcher for as long as the object lives and records the addresses it is
// asked to open. The constructor keeps the launcher it displaced and the destructor reinstalls it,
// so nested objects must go in reverse order of creation.
class TRecordingLauncher : public TDesktopLauncher {
public:
    TRecordingLauncher() : m_previous(InstallDesktopLauncher(this)) {}
    ~TRecordingLauncher() override { InstallDesktopLauncher(m_previous); }
    bool OpenUrl(const QString &url) override
    {
        Urls << url;
        return true;
    }
    bool PrintFile(const QString &) override { return false; }
    bool StartProgram(const QString &, const QStringList &) override { return false; }
    QStringList Urls;

private:
    // Declared after Urls, so the list already exists when this member's initialiser installs the
    // object.
    TDesktopLauncher *m_previous;
};

} // namespace

TEST(UserDataGrid, ModesGiveTheirRowsAndTheLastFlagWins)
{
    TvqxUserData grid;
    EXPECT_TRUE(grid.IsFullMode());
    EXPECT_EQ(grid.rowCount(), 22);
    // A grid whose mode was never set titles this cell "ID"; after SetMode(0) below it reads "Id".
    EXPECT_EQ(grid.Cell(0, 0), QStringLiteral("ID"));
    EXPECT_EQ(grid.Cell(21, 0), S(u"Samochód"));
    EXPECT_FALSE(grid.Editing());

    struct Case {
        int mode, rows;
        const char16_t *first, *last;
    } cases[] = {
        {1, 9, u"Id", u"Konto"},      {2, 16, u"Id", u"Konto"},    {3, 10, u"Zwrot", u"Miasto wysyłki"},
        {4, 7, u"Id", u"Miasto"},     {5, 11, u"Id", u"Faks"},     {6, 13, u"Id", u"Konto"},
        {7, 15, u"Imię", u"Komórka"}, {8, 13, u"Id", u"SWIFT"},    {0, 22, u"Id", u"Samochód"},
        {9, 22, u"Id", u"Samochód"},  {-1, 22, u"Id", u"Samochód"},
    };
    // Modes outside 1 to 8 fall back to full mode: 9 and -1 both give GetMode() 0 and 22 rows.
    for (const Case &c : cases) {
        grid.SetMode(c.mode);
        EXPECT_EQ(grid.GetMode(), c.mode >= 1 && c.mode <= 8 ? c.mode : 0) << c.mode;
        EXPECT_EQ(grid.rowCount(), c.rows) << c.mode;
        EXPECT_EQ(grid.Cell(0, 0), S(c.first)) << c.mode;
        EXPECT_EQ(grid.Cell(c.rows - 1, 0), S(c.last)) << c.mode;
    }
    grid.SetMode(5);
    EXPECT_TRUE(grid.TylkoKontakt());
    // This title has no accent, unlike "Komórka" in the last row of mode 7.
    EXPECT_EQ(grid.Cell(9, 0), QStringLiteral("Komorka"));

    // The flags are views of the single mode number, so setting the second replaces the first: the
    // result is mode 8 with 13 rows, not a mix of both.
    grid.SetTylkoKasa(true);
    grid.SetTylkoUE(true);
    EXPECT_TRUE(grid.TylkoUE());
    EXPECT_FALSE(grid.TylkoKasa());
    EXPECT_FALSE(grid.TylkoKontakt());
    EXPECT_EQ(grid.GetMode(), 8);
    EXPECT_EQ(grid.rowCount(), 13);
    // Clearing the flag that is on leads back to full mode, not to the cash mode that was set
    // before it.
    grid.SetTylkoUE(false);
    EXPECT_TRUE(grid.IsFullMode());
    grid.SetMode(7);
    grid.ClearModes();
    EXPECT_TRUE(grid.IsFullMode());
    EXPECT_EQ(grid.rowCount(), 22);
}

TEST(UserDataGrid, EveryModeShowsAndReadsBackItsFields)
{
    const TDane party = Party();
    TvqxUserData grid;
    for (int mode = 0; mode <= 8; ++mode) {
        grid.SetMode(mode);
        grid.ShowDane(party);
        EXPECT_EQ(grid.ShownDane(), party);
        TDane read;
        // Fields without a row in the current mode must survive too, which is why the whole record
        // is compared.
        grid.ReadDane(read);
        TDane expected = party;
        // Except in modes 3 and 8, reading derives Nazwa from the company, so "Nazwa wyświetlana"
        // comes back as "Kowalski i Syn".
        if (mode != 3 && mode != 8)
            expected.Nazwa = party.Firma;
        EXPECT_EQ(read, expected) << "mode " << mode;
    }
    // Spot checks of the mapping.
    grid.SetMode(0);
    // ShowDane is not called again after SetMode, so the change of mode itself has to refill the
    // rows from the record already shown.
    EXPECT_EQ(grid.Cell(14, 1), party.Dowod);
    EXPECT_EQ(grid.Cell(20, 1), party.Konto);
    grid.SetMode(3);
    EXPECT_EQ(grid.Cell(0, 1), S(u"Pan"));
    grid.SetMode(8);
    EXPECT_EQ(grid.Cell(9, 1), party.euNIP);
    EXPECT_EQ(grid.Cell(11, 1), party.IBAN);
    EXPECT_TRUE(grid.toolTip().startsWith(QStringLiteral("[KOW]\r\n")));
}

TEST(UserDataGrid, ReadingTakesTheCellsOverTheShownRecord)
{
    const TDane party = Party();
    TvqxUserData grid;

    // Postal mode: row 0 is the salutation; ID and Nazwa stay as shown.
    grid.SetMode(3);
    grid.ShowDane(party);
    grid.SetCell(0, 1, S(u"Pani"));
    // Row 3 is the company here. Emptying it must not touch Nazwa, because this mode does not
    // derive the name.
    grid.SetCell(3, 1, QString());
    TDane read;
    grid.ReadDane(read);
    EXPECT_EQ(read.Zwrot, S(u"Pani"));
    EXPECT_EQ(read.ID, party.ID);
    EXPECT_EQ(read.Nazwa, party.Nazwa);
    EXPECT_TRUE(read.Firma.isEmpty());

    // Cash mode: without a company the name is the person's; fields outside
    // the mode keep the values shown.
    grid.SetMode(4);
    grid.SetCell(3, 1, QString());
    grid.GetDane(read);
    // Imie "Jan" and Nazwisko "Kowalski" are joined with one space.
    EXPECT_EQ(read.Nazwa, S(u"Jan Kowalski"));
    EXPECT_EQ(read.NIP, party.NIP);
    EXPECT_EQ(read.Email, party.Email);

    // EU mode leaves the name as shown.
    grid.SetMode(8);
    grid.SetCell(3, 1, S(u"Inna firma"));
    grid.ReadDane(read);
    EXPECT_EQ(read.Firma, S(u"Inna firma"));
    EXPECT_EQ(read.Nazwa, party.Nazwa);

    // The birth date from a valid PESEL fills only a zero date.
    grid.SetMode(2);
    TDane noDate = party;
    // Zero stands for no date, so reading may fill it: PESEL 44051401359 gives 14 May 1944.
    noDate.DataUrodzenia = 0;
    grid.ShowDane(noDate);
    grid.ReadDane(read);
    EXPECT_EQ(read.DataUrodzenia, EncodeDate(1944, 5, 14));
    TDane otherDate = party;
    // This date contradicts the PESEL on purpose; a date already present wins.
    otherDate.DataUrodzenia = EncodeDate(1950, 1, 1);
    grid.ShowDane(otherDate);
    grid.ReadDane(read);
    EXPECT_EQ(read.DataUrodzenia, EncodeDate(1950, 1, 1));
    grid.ShowDane(noDate);
    // The weighted sum of the first ten digits is 101, which calls for a check digit of 9, so the
    // 8 here leaves the date at zero.
    grid.SetCell(9, 1, S(u"44051401358")); // wrong check digit
    grid.ReadDane(read);
    EXPECT_EQ(read.DataUrodzenia, 0);
}

TEST(UserDataGrid, RowZeroIsAMailLinkForAValidAddress)
{
    TDane party = Party();
    TvqxUserData grid;
    for (int mode = 0; mode <= 8; ++mode) {
        grid.SetMode(mode);
        grid.ShowDane(party);
        // Modes 3 and 7 do not start with the ID row, so their first title stays plain text even
        // with a valid address.
        if (mode == 3)
            EXPECT_EQ(grid.Cell(0, 0), QStringLiteral("Zwrot"));
        else if (mode == 7)
            EXPECT_EQ(grid.Cell(0, 0), S(u"Imię"));
        else
            EXPECT_EQ(grid.Cell(0, 0), MailtoLink(party.Email, false)) << mode;
    }
    party.Email = QStringLiteral("jan(at)kowalski");
    grid.SetMode(0);
    grid.ShowDane(party);
    EXPECT_EQ(grid.Cell(0, 0), QStringLiteral("Id"));
}

TEST(UserDataGrid, ClickingTheMailLinkHandsItToTheDesktop)
{
    // Created before the grid, so it is destroyed after it and catches whatever the grid opens.
    TRecordingLauncher launcher;
    TvqxUserData grid;
    grid.resize(300, 400);
    grid.show();
    grid.ShowDane(Party());
    QString link;
    const QRect title = grid.visualRect(grid.model()->index(0, 0));
    // Where the link text starts depends on the font and margins, so the row is probed pixel by
    // pixel. The first hit fills link and ends the loop, which keeps it to one click and one
    // recorded address.
    for (int x = title.left(); x < title.right() && link.isEmpty(); ++x) {
        if (!grid.LinkAt(QPoint(x, title.center().y())).isEmpty()) {
            link = grid.LinkAt(QPoint(x, title.center().y()));
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(x, title.center().y()));
        }
    }
    EXPECT_EQ(link, QStringLiteral("mailto:jan@kowalski.pl"));
    EXPECT_EQ(launcher.Urls, QStringList{QStringLiteral("mailto:jan@kowalski.pl")});
}

TEST(UserDataGrid, KeyRowsAreBoldAndInvalidIdentifiersYellow)
{
    TvqxUserData grid;
    TDane party = Party();
    party.NIP = QStringLiteral("1234567891");     // wrong check digit
    party.Regon = QString();                      // empty: never marked
    party.Email = QStringLiteral("nie adres");    // invalid address
    grid.ShowDane(party);
    const QColor yellow = ColorFromWin(clYellow);
    EXPECT_EQ(grid.CellStyle(7, 1, false).Background, yellow);  // NIP
    EXPECT_EQ(grid.CellStyle(7, 1, true).Background, yellow);   // the hook comes last
    EXPECT_NE(grid.CellStyle(7, 0, false).Background, yellow);  // titles are not checked
    EXPECT_NE(grid.CellStyle(11, 1, false).Background, yellow); // REGON empty
    EXPECT_NE(grid.CellStyle(12, 1, false).Background, yellow); // PESEL valid
    EXPECT_NE(grid.CellStyle(20, 1, false).Background, yellow); // account valid
    EXPECT_EQ(grid.CellStyle(15, 1, false).Background, yellow); // e-mail
    // Bands and selection.
    EXPECT_EQ(grid.CellStyle(2, 1, false).Background, ColorFromWin(0xFFFFFF));
    // Row 2 is white while row 1 has the band colour, which turns darker when the row is selected.
    EXPECT_EQ(grid.CellStyle(1, 1, false).Background, ColorFromWin(0xE3F2F0));
    EXPECT_EQ(grid.CellStyle(1, 1, true).Background, ColorFromWin(0xABD8CF));

    struct Case {
        int mode;
        std::vector<int> bold;
    } cases[] = {{0, {0, 3, 6, 7}}, {1, {1, 2, 6}}, {3, {1, 2, 6}}, {4, {0}},
                 {5, {0, 2, 7, 9}},  {7, {2, 5, 6}}, {8, {0, 3, 6, 10}}};
    for (const Case &c : cases) {
        grid.SetMode(c.mode);
        for (int row = 0; row < grid.rowCount(); ++row) {
            // Rows missing from the list must not be bold, so the check works both ways.
            const bool bold = std::find(c.bold.begin(), c.bold.end(), row) != c.bold.end();
            EXPECT_EQ(grid.CellStyle(row, 0, false).Font.bold(), bold) << c.mode << ":" << row;
            EXPECT_EQ(grid.CellStyle(row, 1, false).Font.bold(), bold) << c.mode << ":" << row;
        }
    }
    // The order mode checks NIP in row 6, the contact mode only the e-mail.
    grid.SetMode(7);
    EXPECT_EQ(grid.CellStyle(6, 1, false).Background, yellow);
    grid.SetMode(5);
    EXPECT_EQ(grid.CellStyle(8, 1, false).Background, yellow);
    for (int row = 0; row < grid.rowCount(); ++row)
        if (row != 8) {
            EXPECT_NE(grid.CellStyle(row, 1, false).Background, yellow) << row;
        }
}

TEST(UserDataGrid, BindingNothingShowsEmptyRowsAndTheEditsAreRead)
{
    TVqxForm form;
    auto *grid = new TvqxUserData(&form);
    // Gives the focus another place to go, so that hasFocus() below would fail if Enter left the
    // grid.
    auto *other = new QLineEdit(&form);
    form.resize(320, 420);
    grid->setGeometry(0, 0, 300, 400);
    other->setGeometry(0, 400, 300, 20);
    form.FinishConstruction();
    form.show();
    // A widget gets keyboard focus only in the active window, so this comes before setFocus().
    QApplication::setActiveWindow(&form);

    grid->ShowDane(Party());
    grid->BindDane(nullptr);
    EXPECT_EQ(grid->BoundDane(), nullptr);
    for (int row = 0; row < grid->rowCount(); ++row)
        EXPECT_TRUE(grid->Cell(row, 1).isEmpty()) << row;

    // Editing is off: typing changes nothing.
    grid->setFocus();
    grid->setCurrentCell(2, 1);
    QTest::keyClick(grid, Qt::Key_K);
    EXPECT_EQ(grid->findChild<QPlainTextEdit *>(), nullptr);
    EXPECT_TRUE(grid->Cell(2, 1).isEmpty());

    // Editing on: the typed value goes in, and Enter goes down a row without
    // leaving the grid.
    grid->SetEditing(true);
    // The first key goes to the grid and opens the editor with "K" in it; the remaining letters
    // must be sent to the editor itself.
    QTest::keyClicks(grid, QStringLiteral("K"));
    auto *editor = grid->findChild<QPlainTextEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("owalski"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid->Cell(2, 1), QStringLiteral("Kowalski"));
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_TRUE(grid->hasFocus());
    // Enter outside the editor moves down as well.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentRow(), 4);

    TDane read;
    grid->GetDane(read);
    // With nothing bound, the one typed cell is all there is. Nazwa becomes the surname alone,
    // with no leading space for the missing first name.
    TDane expected;
    expected.Nazwisko = QStringLiteral("Kowalski");
    expected.Nazwa = QStringLiteral("Kowalski");
    EXPECT_EQ(read, expected);
    grid->SetCell(1, 1, QString());
    grid->SetCell(2, 1, QString());
    grid->GetDane(read);
    // read still held "Kowalski" from the call before, so this also shows that GetDane overwrites
    // old values with empty ones.
    EXPECT_EQ(read, TDane());
}

TEST(UserDataGrid, BindingTellsTheLinkedLabelAndTheCustomTypeEditsInThePartyEditor)
{
    TvqxUserData grid;
    TvqxClickableLabel label;
    int changes = 0;
    label.SetOnItemChange([&] { ++changes; });
    grid.LinkedLabel = &label;
    TDane party = Party();
    grid.BindDane(&party);
    EXPECT_EQ(grid.BoundDane(), &party);
    EXPECT_EQ(changes, 1);
    // No current contractor: nothing bound.
    grid.SettypDanych(typKlient);
    // Changing the type dropped the pointer to party, and the label was told about that as well.
    EXPECT_EQ(grid.BoundDane(), nullptr);
    EXPECT_EQ(changes, 2);

    // Not while the grid's form is still being built.
    TVqxForm form;
    // FinishConstruction() is not called on this form, so it counts as unfinished and the counter
    // stays at 2.
    auto *onForm = new TvqxUserData(&form);
    onForm->LinkedLabel = &label;
    onForm->BindDane(&party);
    EXPECT_EQ(changes, 2);

    // The party editor is used only for the custom type and only when registered.
    int edits = 0;
    // The handler reports success by returning true, after which the grid shows the edited
    // company.
    Services().EditDane.Register([&](TDane &dane) {
        ++edits;
        dane.Firma = QStringLiteral("Po edycji");
        return true;
    });
    grid.EditCustomDane(); // typKlient
    EXPECT_EQ(edits, 0);
    grid.SettypDanych(typCustom);
    grid.BindDane(&party);
    // The grid needs a size and must be shown before visualRect() gives a point that can be
    // clicked.
    grid.resize(300, 400);
    grid.show();
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(3, 1)).center());
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(grid.Cell(3, 1), QStringLiteral("Po edycji"));
    EXPECT_EQ(party.Firma, Party().Firma); // the bound record itself is not changed
    // The handler refers to the local edits, so it has to leave the registry before the test ends.
    // With none registered, the next call does nothing.
    ResetServices();
    grid.EditCustomDane();
    EXPECT_EQ(edits, 1);
}
