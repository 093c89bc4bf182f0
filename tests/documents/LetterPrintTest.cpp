/*
 * Prints letters and address pages without a real sheet and checks what was drawn: where the
 * address window falls, which texts land on which page, and what state the printer is left in. The
 * fixture supplies a user and a recipient; a test prints under TPrintSwitches, straight or through
 * a scripted form, and then reads the record with Pages() and Texts(). The layout comes from the
 * program-wide options, so they have to be set before the print. The layout test runs without the
 * fixture and puts the options back itself.
 */
#include "support/PrintTestSupport.h"

#include "core/Settings.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "contacts/LetterForms.h"
#include "documents/LetterPrint.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"
#include "ui/VqxForm.h"
#include "app/AppServices.h"
#include "contacts/ContactsParts.h"
#include "documents/DocumentsParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPrinter>

namespace {

// The user added here is the sender whose name the letter form prints, and the recipient is the
// party the tests write to. The town is kept as "Nysa", in mixed case, so that a test can tell
// when the form turned it into capitals.
class LetterPrintTest : public TPrintTest {
protected:
    LetterPrintTest()
    {
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        user->Dane.Miasto = QStringLiteral("Opole");
        UsersList()->Add(user);
        recipient.Firma = QStringLiteral("Odbiorca");
        recipient.Adres = QStringLiteral("Polna 1");
        recipient.Kod = QStringLiteral("48-300");
        recipient.Miasto = QStringLiteral("Nysa");
    }
    // Takes back the new-document entries that RegisterLetterForms() adds, so they don't stay for
    // the next test; it runs as well after tests that registered none.
    ~LetterPrintTest() override { UnregisterNewDocumentForms(); }

    // The window of the last printout, in tenths of a millimetre from the
    // sheet's corner: the dashed frame less its gap.
    static QRect PrintedWindow()
    {
        const TPrintState &s = PrintState();
        // The window has no mark of its own in the record, so it is found by the first path drawn
        // with a dashed pen on the first page. The path is kept in its own coordinates and has to
        // go through the operation's transform to become device units.
        for (const TPrintOp &op : Pages().at(0)->Ops) {
            if (op.Kind != TPrintOp::Path || op.Pen.style() != Qt::DashLine)
                continue;
            const QRectF r = op.Transform.map(op.PathValue).boundingRect();
            // The frame stands 30 tenths (3 mm) outside the window on each side: the left and top
            // edges move in by one gap, the width and height lose two. The physical offset is in
            // device units too, so it is added before the conversion; without it the distance
            // would not count from the sheet's corner.
            const int gapX = MmToDeviceX(30), gapY = MmToDeviceY(30);
            const int left = DeviceToMmX(qRound(r.left()) + gapX + s.PhysOffset.x());
            const int top = DeviceToMmY(qRound(r.top()) + gapY + s.PhysOffset.y());
            return QRect(left, top, DeviceToMmX(qRound(r.width()) - 2 * gapX),
                         DeviceToMmY(qRound(r.height()) - 2 * gapY));
        }
        // No dashed frame gives an empty rectangle, whose width of 0 fails the check for 900 in
        // ExpectNear.
        return QRect();
    }

    // Sets each layout option on every call, the shift included, so nothing carries over from an
    // earlier print in the same test. The border is switched on because PrintedWindow() looks for
    // its dashed line. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void PrintWithOptions(bool dl, bool b5, bool left, bool bottom, QPoint shift = QPoint())
    {
        TOpcje &o = Opcje();
        o.KopertaDL = dl;
        o.kopertaB5 = b5;
        o.OkienkoLewe = left;
        o.OkienkoDolne = bottom;
        o.DrukujObramowanie = true;
        o.PrzesuniecieStronaAdresowa = shift;
        TPrintSwitches switches(true, true);
        ASSERT_TRUE(PrintLetter(recipient, QStringLiteral("List"), QStringLiteral("Treść")));
    }

    TDane recipient;
    // Members are initialised before the constructor's body runs, so the party lists are already
    // started when the body adds the user. tmp belongs to the base class and exists earlier still.
    TDataFixture m_data{tmp, {.Start = TDataSetup::TStart::PartyLists,
                              .Folder = QStringLiteral("program/dane/Firma/"),
                              .ResetOptions = false}};
};

// Within a device unit of the expected tenths of a millimetre (96 dpi).
void ExpectNear(const QRect &window, int x, int y)
{
    // One unit at 96 dpi is 254 / 96, about 2.6 tenths of a millimetre, hence 3 for an edge. A
    // width or height depends on more than one rounding and gets twice as much.
    EXPECT_NEAR(window.left(), x, 3) << window.left();
    EXPECT_NEAR(window.top(), y, 3) << window.top();
    EXPECT_NEAR(window.width(), 900, 6);
    EXPECT_NEAR(window.height(), 460, 6);
}

} // namespace

TEST(LetterLayoutTest, OptionsChooseThePaperAndThePosition)
{
    // Paper is 4 for DL, 1 for B5 and 3 when neither is chosen. Position 1 is left middle, 2 left
    // bottom, 4 right middle and 5 right bottom. The first row shows that DL has no middle: left
    // without bottom still gives 2.
    struct {
        bool dl, b5, left, bottom;
        int paper, position;
    } const cases[] = {
        {true, false, true, false, 4, 2},  {true, false, false, true, 4, 5},  {false, true, true, true, 1, 2},
        {false, false, true, false, 3, 1}, {false, false, false, true, 3, 5}, {false, false, false, false, 3, 4},
    };
    ResetOpcjeToDefaults();
    for (const auto &c : cases) {
        TOpcje &o = Opcje();
        o.KopertaDL = c.dl;
        o.kopertaB5 = c.b5;
        o.OkienkoLewe = c.left;
        o.OkienkoDolne = c.bottom;
        const TLetterLayout layout = LetterLayoutFromOptions();
        EXPECT_EQ(layout.Paper, c.paper);
        EXPECT_EQ(layout.Position, c.position);
    }
    ResetOpcjeToDefaults();
    // C5 left middle: (1480 - 100 - 460) / 2 = 460; whole page right bottom
    EXPECT_EQ(LetterWindowRect(3, 1), QRect(100, 460, 900, 460));
    // On the whole page, 2100 x 2970, the window keeps 100 from the right and bottom edges: 2100 -
    // 100 - 900 = 1100 across and 2970 - 100 - 460 = 2410 down.
    EXPECT_EQ(LetterWindowRect(0, 5), QRect(1100, 2970 - 560, 900, 460));
    // the explicit envelope kinds
    QStringList kinds{QStringLiteral("x")};
    FillEnvelopeKinds(kinds);
    ASSERT_EQ(kinds.size(), 10);
    EXPECT_EQ(kinds.at(9), QStringLiteral(u"koperta <b>C4/B4</b>, okienko <b>prawe górne"));
    // The index in the list of kinds is what picks the layout, so the order of the texts and this
    // mapping must change together. Kind 1 is DL with the window right bottom, and kind 8 prints
    // on the whole page.
    EXPECT_EQ(LetterLayoutOfEnvelopeKind(1).Paper, 4);
    EXPECT_EQ(LetterLayoutOfEnvelopeKind(1).Position, 5);
    EXPECT_EQ(LetterLayoutOfEnvelopeKind(4).Position, 2);
    EXPECT_EQ(LetterLayoutOfEnvelopeKind(8).Paper, 0);
}

TEST_F(LetterPrintTest, WindowLandsWhereTheEnvelopeShowsIt)
{
    PrintWithOptions(true, false, true, false);
    ExpectNear(PrintedWindow(), 100, 430); // DL left: x 10 mm, y 99 - 10 - 46 = 43 mm
    // Bottom is not chosen in either DL print, yet the window stays at 430, as DL has the bottom
    // position only. Across it is 2100 - 100 - 900 = 1100.
    PrintWithOptions(true, false, false, false);
    ExpectNear(PrintedWindow(), 1100, 430);
    PrintWithOptions(false, false, true, true);
    ExpectNear(PrintedWindow(), 100, 920); // C5 left bottom: 148 - 10 - 46 = 92 mm
    PrintWithOptions(false, false, true, false);
    ExpectNear(PrintedWindow(), 100, 460); // C5 left middle: 46 mm
    PrintWithOptions(false, false, true, false, QPoint(50, 50));
    ExpectNear(PrintedWindow(), 150, 510); // shifted 5 mm both ways
}

// A body of 120 lines cannot fit one sheet. "120" occurs in the last line alone, so finding it on
// the last page shows that the end of the text was not lost at the page break.
TEST_F(LetterPrintTest, AddressAboveLineSideTextAndALongBodyOnPageTwo)
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral(u"Wiersz treści numer %1").arg(i);
    {
        TPrintSwitches switches(true, true);
        ASSERT_TRUE(PrintLetterEx(recipient, QStringLiteral("List"), lines.join(QStringLiteral("\r\n")),
                                  QStringLiteral("nadawca: Moja Firma"), QStringLiteral("Polecony")));
    }
    ASSERT_GE(Pages().size(), 2u);
    // The texts of a page are recorded piece by piece, so they are joined before searching.
    const QString first = Texts(0).join(QLatin1Char(' '));
    EXPECT_TRUE(first.contains(QStringLiteral("Odbiorca"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Polecony")));
    EXPECT_TRUE(first.contains(QStringLiteral("nadawca:")));
    EXPECT_TRUE(Texts(Pages().size() - 1).join(QLatin1Char(' ')).contains(QStringLiteral("120")));
}

TEST_F(LetterPrintTest, TemplateLetterPutsTheCopiesBackOnEveryPath)
{
    // No file fits this pattern, so the call throws with 3 copies asked for; the printer must
    // still be at 1 afterwards.
    EXPECT_ANY_THROW(PrintTemplateLetter(recipient, QStringLiteral("T"), QStringLiteral("wzorzec_brak*.vqx"), 3, {}));
    EXPECT_EQ(CurrentPrinter().copyCount(), 1);
    // The second path succeeds: the pattern finds this file, [KTO] is replaced by the value from
    // "KTO=Ala", and the 2 copies asked for must not stay set on the printer either.
    tmp.WriteFile(QStringLiteral("program/wzorzec_list.vqx"), QByteArray("Witaj [KTO]"));
    {
        TPrintSwitches switches(true, true);
        EXPECT_TRUE(PrintTemplateLetter(recipient, QStringLiteral("T"), QStringLiteral("wzorzec_list*.vqx"), 2,
                                        {QStringLiteral("KTO=Ala")}));
    }
    EXPECT_EQ(CurrentPrinter().copyCount(), 1);
    EXPECT_TRUE(Texts(0).join(QLatin1Char(' ')).contains(QStringLiteral("Ala")));
}

TEST_F(LetterPrintTest, ServicesAndNewDocumentEntriesAreRegistered)
{
    RegisterLetterForms();
    EXPECT_TRUE(Services().PrintLetter.IsRegistered());
    EXPECT_TRUE(DocumentsServices().PrintAddressPage.IsRegistered());
    EXPECT_TRUE(AppServices().ShowAddressPageForm.IsRegistered());
    EXPECT_TRUE(IsNewDocumentFormRegistered(27));
    EXPECT_TRUE(IsNewDocumentFormRegistered(41));
}

TEST_F(LetterPrintTest, LetterFormPrintsAddsToThePostBookAndRestoresThePrinter)
{
    // The printer starts in landscape so that the check after the form can tell whether the form
    // put the orientation back.
    SetPrinterLandscape(true);
    TDane added;
    // Takes the place of the post book: it keeps a copy of the party it was given and reports
    // success, so the test can see who was added.
    ContactsServices().AddToPostBook.Register([&added](const TDane &dane) {
        added = dane;
        return true;
    });
    TScriptedDialogSeam seam;
    // The script is only stored here and runs when ShowLetterFormFor opens the form. The switches
    // are created inside it because the printing happens within the press of the button.
    seam.ExpectForm(QStringLiteral("TeDrukowanieListow"), [](TVqxForm &form) {
        FindControl<QPlainTextEdit>(form, QStringLiteral("mList"))->setPlainText(QStringLiteral("Dzień dobry"));
        FindControl<QCheckBox>(form, QStringLiteral("cbDodajDoZbiorowki"))->setChecked(true);
        FindControl<QCheckBox>(form, QStringLiteral("cbDrukujDAneNadawcy"))->setChecked(true);
        TPrintSwitches switches(true, true);
        PressButton(form, QStringLiteral("bDrukuj"));
    });
    EXPECT_TRUE(ShowLetterFormFor(recipient));
    EXPECT_EQ(added.Firma, QStringLiteral("Odbiorca"));
    EXPECT_TRUE(PrinterLandscape());
    const QString page = Texts(0).join(QLatin1Char(' '));
    EXPECT_TRUE(page.contains(QStringLiteral("Moja Firma"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Dzień dobry")));
}

TEST_F(LetterPrintTest, AddressPageWithoutThePostBookStopsBeforePrinting)
{
    // Remembers which page object comes first, or null when there is none. The pointer is only
    // compared later, never followed; a new print would show as a different first page.
    const TPrintPage *before = Pages().empty() ? nullptr : Pages().front().get();
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeNowaStronaAdresowa"), [](TVqxForm &form) {
        FindControl<QCheckBox>(form, QStringLiteral("cbDodajDoZbiorowki"))->setChecked(true);
        TPrintSwitches switches(true, true);
        // Printing is refused with a message and the form stays open, so the script has to close
        // it by the second button, which makes the call return false.
        PressButton(form, QStringLiteral("bDrukuj"));
        PressButton(form, QStringLiteral("bZamknij"));
    });
    seam.ExpectMessage(true, QStringLiteral(u"Ta część programu jest niedostępna: książka nadawcza."));
    // the message comes from the button's guard, before the form closes
    EXPECT_FALSE(ShowAddressPageFormFor(recipient));
    EXPECT_EQ(Pages().empty() ? nullptr : Pages().front().get(), before);
}

TEST_F(LetterPrintTest, AddressPageTownInCapitalsAndTheNoteAboveTheAddress)
{
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeNowaStronaAdresowa"), [](TVqxForm &form) {
        FindControl<QCheckBox>(form, QStringLiteral("cbMiastoWielkimi"))->setChecked(true);
        auto *note = FindControl<QComboBox>(form, QStringLiteral("eDopisekNadAdresem"));
        // The box has to be editable first: QComboBox ignores setEditText while it has no line
        // edit.
        note->setEditable(true);
        note->setEditText(QStringLiteral("Priorytet"));
        TPrintSwitches switches(true, true);
        PressButton(form, QStringLiteral("bDrukuj"));
    });
    EXPECT_TRUE(ShowAddressPageFormFor(recipient));
    const QString page = Texts(0).join(QLatin1Char(' '));
    EXPECT_TRUE(page.contains(QStringLiteral("NYSA"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Priorytet")));
}
