// The transfer forms: the O2 drawing and its shifts, the cash deposit, the ZUS
// sheets, the O4 half sheet, the F2 invoice part, and a missing or unreadable
// drawing.
#include "support/InvoicePrintFixture.h"

#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/TextCase.h"
#include "payments/Przelewy.h"
#include "payments/PrzelewForms.h"
#include "platform/ProgramFolder.h"
#include "support/ScriptedUiHooks.h"

#include <QFile>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PrzelewFormsTestFile {

namespace {

// Each test fills m_transfer through Transfer, prints it and reads the result back from the
// recorded pages, either as the text of a page or as the position of one text.
class PrzelewForms : public TInvoicePrintTest {
protected:
    // Each call refills the same member, so a second call overwrites the first. The cash deposit
    // flag is not reset here; a test that needs it sets it after the call.
    TPrzelew &Transfer(int kind)
    {
        m_transfer.SetFormKind(kind);
        m_transfer.Zleceniodawca.Nazwa = QStringLiteral("Pracownia stron");
        m_transfer.Zleceniodawca.Konto = QStringLiteral("61109010140000071219812874");
        m_transfer.Odbiorca.Nazwa = QStringLiteral(u"Łódzka spółka");
        m_transfer.SetTitle(QStringLiteral("Faktura 1/2007"));
        m_transfer.SetAmount(Zl("121,99"));
        m_transfer.SetDocDate(EncodeDate(2007, 6, 14));
        m_transfer.SetPrintAmount(true);
        m_transfer.SetPrintDate(true);
        return m_transfer;
    }
    // The position of the first recorded text equal to text.
    static QPoint At(const QString &text)
    {
        for (const TPrintOp &op : Pages().at(0)->Ops)
            if (op.Kind == TPrintOp::Text && op.String == text)
                return op.Point.toPoint();
        // Means not found. The shift test needs no check of its own: two misses would differ by 0,
        // not by the shift it expects.
        return QPoint(-1, -1);
    }
    TPrzelew m_transfer;
};

TEST_F(PrzelewForms, O2OverItsDrawingAndDrawnWithShifts)
{
    ASSERT_TRUE(QFile::exists(ProgramFolder() + QStringLiteral("przelew_o2.vqx")));
    ASSERT_TRUE(PrintQuietly([&] { return PrintPrzelewStandardForm(&Transfer(0)); }));
    const QString all = All(0);
    // The name was set in mixed case, so finding it in capitals shows that the form converts it.
    EXPECT_TRUE(all.contains(QStringLiteral(u"ŁÓDZKA SPÓŁKA")));
    EXPECT_TRUE(all.contains(QStringLiteral("**121,99")));
    EXPECT_TRUE(all.contains(QStringLiteral("14-06-2007")));

    PrintQuietly([&] { return PrintPrzelewStandardForm(&Transfer(26)); });
    // Taken before the next print because At reads only page 0, which has to hold the latest run
    // for the two positions to differ.
    const QPoint plain = At(QStringLiteral(u"ŁÓDZKA SPÓŁKA"));
    Opcje().PrzesuniecieO2.P1 = QPoint(20, -10);
    PrintQuietly([&] { return PrintPrzelewStandardForm(&Transfer(26)); });
    const QPoint moved = At(QStringLiteral(u"ŁÓDZKA SPÓŁKA"));
    EXPECT_NEAR(moved.x() - plain.x(), MmToDeviceX(20), 1); // 2.0 mm right
    EXPECT_NEAR(moved.y() - plain.y(), MmToDeviceY(-10), 1); // 1.0 mm up
}

TEST_F(PrzelewForms, CashDepositMarksAndAmounts)
{
    Opcje().DrukujX = true;
    TPrzelew &t = Transfer(26);
    t.SetCashDeposit(true);
    PrintQuietly([&] { return PrintPrzelewStandardForm(&t); });
    QString all = All(0);
    // Matches only a text that is exactly X, so a letter inside a word does not count as the mark.
    EXPECT_NE(At(QStringLiteral("X")), QPoint(-1, -1));
    EXPECT_TRUE(all.contains(UpperText(AmountInDigitWords(Zl("121,99")))));
    // This is how the payer's account would begin when printed in groups; a cash deposit must
    // leave it out.
    EXPECT_FALSE(all.contains(QStringLiteral("61 1090 1014")));
    // t is still a cash deposit here; only the amount flag differs from the first print.
    t.SetPrintAmount(false);
    PrintQuietly([&] { return PrintPrzelewStandardForm(&t); });
    EXPECT_FALSE(All(0).contains(QStringLiteral("**121,99")));
}

TEST_F(PrzelewForms, ZusPrintsOneSheetPerContribution)
{
    TPrzelewZUS zus;
    zus.SetFormKind(25);
    zus.SetzusKwota51(Zl("100"));
    zus.SetzusKwota53(Zl("2,45"));
    // The 15 letters run from A to O and the sheet keeps 14: N, the 14th, is printed and O is cut.
    // The check for O covers the text of the page, so no other text there may hold a capital O.
    zus.SetzusIDuzup(QStringLiteral("ABCDEFGHIJKLMNO"));
    PrintQuietly([&] { return PrintZusForm(&zus); });
    ASSERT_EQ(Pages().size(), 2u);
    EXPECT_TRUE(All(0).contains(QStringLiteral("**100,00")));
    EXPECT_TRUE(All(1).contains(QStringLiteral("**2,45")));
    EXPECT_TRUE(All(0).contains(QStringLiteral("N")));
    EXPECT_FALSE(All(0).contains(QStringLiteral("O")));
    // Compares addresses, so the current ZUS set is the caller's object and not a copy.
    EXPECT_EQ(CurrentPrzelewZUS(), &zus);
}

TEST_F(PrzelewForms, O4OnTheRightHalf)
{
    Opcje().O4prawaPolowa = true;
    PrintQuietly([&] { return PrintPrzelewStandardForm(&Transfer(27)); });
    const QPoint at = At(QStringLiteral(u"ŁÓDZKA SPÓŁKA"));
    const TDeviceRect sheet = PrintState().PaperRect;
    // 1515 + 70 is 1585 tenths, or 158.5 mm, measured from the paper's left edge.
    EXPECT_NEAR(at.x() - sheet.Left, MmToDeviceX(1515 + 70), 2); // the part's origin plus the row's 7.0 mm
}

TEST_F(PrzelewForms, AnUnreadableDrawingIsNamed)
{
    QFile bad(ProgramFolder() + QStringLiteral("przelew_o2.vqx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("nie rysunek");
    // Closing flushes the text to disk, so the print finds a file that exists but cannot be read
    // as a drawing.
    bad.close();
    TScriptedUiHooks ui;
    ui.ExpectMessage(true, QStringLiteral("PRZELEW-O2"));
    EXPECT_THROW(PrintQuietly([&] { return PrintPrzelewStandardForm(&Transfer(0)); }), EVqxIntBreak);
    EXPECT_TRUE(ui.Messages().join(u' ').contains(QStringLiteral("Plik wzorca przelewu jest uszkodzony: przelew_o2.vqx")));
}

TEST_F(PrzelewForms, F2TextsAloneStandInTheLowerPartOfTheSheet)
{
    Opcje().FakturyTloF2 = false;
    m_doc.SetDueDate(EncodeDate(2007, 6, 28));
    PrintQuietly([&] { return PrintFakturaForm(&m_doc, false, 1); });
    const QPoint at = At(QStringLiteral("**121,99"));
    ASSERT_NE(at, QPoint(-1, -1));
    EXPECT_GT(at.y(), PrintState().PaperRect.Top + MmToDeviceY(1850));
}

TEST_F(PrzelewForms, AMissingDrawingStopsBeforeAnyJob)
{
    QFile::remove(ProgramFolder() + QStringLiteral("przelew_o2.vqx"));
    TScriptedUiHooks ui;
    ui.ExpectMessage(true, QStringLiteral("PRZELEW-O2"));
    // Filled outside the check, so that the expected exception can come only from printing.
    Transfer(0);
    EXPECT_THROW(PrintQuietly([&] { return PrintPrzelewStandardForm(&m_transfer); }), EVqxIntBreak);
    EXPECT_TRUE(ui.Messages().join(u' ').contains(QStringLiteral(u"Nie znalazłem pliku wzorca przelewu!")));
    EXPECT_FALSE(PrintState().Open);
    EXPECT_TRUE(Pages().empty());
}

} // namespace

} // namespace PrzelewFormsTestFile
