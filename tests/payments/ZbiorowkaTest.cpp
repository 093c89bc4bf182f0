// The collective payment order (candidates, the memo's sum, printing and
// marking) and the payee import from dBase tables.
#include "PrzelewyPodatkiTestSupport.h"

#include "core/Cp1250.h"
#include "payments/ImportPrzelewowzDbf.h"
#include "payments/NowaZbiorowka.h"
#include "support/ErrorText.h"
#include "ui/FileNameEdit.h"
#include "ui/VqxGrid.h"
#include "ui/WizardButton.h"
#include "payments/PaymentsParts.h"

#include <shapefil.h>

#include <QListWidget>
#include <QPlainTextEdit>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace ZbiorowkaTestFile {

namespace {

QString S(const char16_t *text) { return QString::fromUtf16(text); }

// Makes a transfer whose date, recipient name and account all follow from the day, so a candidate
// can be recognised by its text. For day 7 the 22 fixed digits and "0007" give
// 34124010530000123456780007. Each call adds to the shared transfers list, so the order of the
// calls is the list order.
TCustomPrzelew *Transfer(int day, const char *amount, bool cash = false)
{
    TDane recipient;
    recipient.Nazwa = QStringLiteral("Odbiorca %1").arg(day);
    recipient.Konto = QStringLiteral("3412401053000012345678%1").arg(day, 4, 10, QLatin1Char('0'));
    return NewPrzelew(0, TDane(), recipient, QStringLiteral("tytul"), EncodeDate(2007, 6, day), Zl(amount), cash,
                      true, true, false);
}

// Keeps the order of the candidates, because the tests check the order as well as the contents.
QStringList Texts(const QList<TZbiorowkaKandydat> &candidates)
{
    QStringList texts;
    for (const TZbiorowkaKandydat &c : candidates)
        texts.append(c.Text);
    return texts;
}

} // namespace

// The three switches of ZbiorowkaCandidates() are, in order: only the last seven days, only
// transfers not yet on a collective order, and the account put before the amount. Cash deposits
// and zero amounts are left out whatever the switches say.
TEST_F(TaxTransferTest, CollectiveCandidatesSkipCashZeroOldAndPlacedOnes)
{
    Transfer(6, "10");
    TCustomPrzelew *seventh = Transfer(7, "20");
    Transfer(8, "30", true);
    Transfer(9, "0");
    TCustomPrzelew *placed = Transfer(10, "40");
    placed->SetOnCollectiveOrder(true);
    // Seven days back from 14 June is 7 June, and that day still counts; the transfer of 6 June is
    // the first one too old.
    const TDateTime order = EncodeDate(2007, 6, 14);

    // Transfers already placed are allowed here, so the 40,00 of 10 June is offered and comes
    // before the 20,00 of 7 June.
    const QList<TZbiorowkaKandydat> week = ZbiorowkaCandidates(PrzelewyList(), order, true, false, false);
    EXPECT_EQ(Texts(week), QStringList({S(u"40,00 zł"), S(u"20,00 zł")})) << "last first, 7 June still offered";
    EXPECT_EQ(week.at(1).Przelew, seventh);
    // The other way round: age no longer matters, so 6 June returns, while the placed 10 June
    // drops out.
    EXPECT_EQ(Texts(ZbiorowkaCandidates(PrzelewyList(), order, false, true, false)),
              QStringList({S(u"20,00 zł"), S(u"10,00 zł")}));
    // With both limits on, only 7 June remains. Its text is the account, a bar and the amount, the
    // line form that the sum below reads back.
    const QList<TZbiorowkaKandydat> withAccounts = ZbiorowkaCandidates(PrzelewyList(), order, true, true, true);
    ASSERT_EQ(withAccounts.size(), 1);
    EXPECT_EQ(withAccounts.at(0).Text, S(u"34124010530000123456780007|20,00 zł"));
}

// Works on plain text alone, so it needs no fixture.
TEST(CollectiveOrderSum, LinesAreSummedAndABadLineIsReported)
{
    // The dot is read as a thousands separator. In the second line "abc" after the bar is no
    // amount: the line adds nothing, the sum stays 1.212,50 and the label gains a warning.
    EXPECT_EQ(ZbiorowkaSumLabel(ZbiorowkaSum(S(u"1.212,50 zł\r\nJan|abc"))),
              S(u"Suma zbiorówki: <b>1.212,50 zł</b><br>Sprawdź tekst, któraś z linii jest źle wpisana."));
    // Only the part after the bar counts, and the currency may be absent: 10,00 + 2,50 = 12,50.
    // The empty line after the last CRLF is not reported as a bad one.
    const TZbiorowkaSuma sum = ZbiorowkaSum(S(u"konto 1|10,00 zł\r\n2,50\r\n"));
    EXPECT_EQ(sum.Suma, Zl("12.5"));
    EXPECT_FALSE(sum.BlednaLinia);
    EXPECT_EQ(ZbiorowkaSumLabel(sum), S(u"Suma zbiorówki: <b>12,50 zł</b>"));
}

TEST_F(TaxTransferTest, CollectiveOrderMarksItsTransfersOnlyWhenPrinted)
{
    TCustomPrzelew *a = Transfer(12, "100");
    TCustomPrzelew *b = Transfer(13, "212,50");
    // Builds the script for one run of the wizard; both runs take the same way to the last page
    // and part only at printing. The flag is captured by value because the script runs later, when
    // the parameter of this call no longer exists.
    const auto drive = [&](bool cancelPrinter) {
        return [&, cancelPrinter](TVqxForm &f) {
            auto &form = static_cast<TeNowaZbiorowka &>(f);
            // The account comes from the current user, the firm set up by the fixture.
            EXPECT_EQ(form.eKonto->text(), QStringLiteral("61109010140000071219812874"));
            // Without accounts the memo lines are amounts only, as checked two pages on.
            form.cbKontatEz->setChecked(false);
            // The same button moves on from page to page and, on the last one, prints and
            // finishes.
            PressButton(form, QStringLiteral("bZakoncz"));
            ASSERT_EQ(form.lb->count(), 2);
            PressButton(form, QStringLiteral("bZakoncz"));
            // The text edit gives its lines back with a bare LF, so the CRLF of the expected text
            // has to be converted first. The later transfer, 13 June, stands on top.
            EXPECT_EQ(form.mZbiorowka->toPlainText(), S(u"212,50 zł\r\n100,00 zł").replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            EXPECT_EQ(form.lbSumaZbiorowki->Caption(), S(u"Suma zbiorówki: <b>312,50 zł</b>"));
            if (cancelPrinter) {
                // Opens the printer dialog, which the second script cancels. The wizard must then
                // stay on its last page with nothing marked.
                PressButton(form, QStringLiteral("bZakoncz"));
                EXPECT_EQ(form.nb->PageIndex(), 2) << "stays open";
                // Three steps back from page 2: two lead to page 0 and the third closes the wizard
                // without a result.
                PressButton(form, QStringLiteral("bWstecz"));
                PressButton(form, QStringLiteral("bWstecz"));
                PressButton(form, QStringLiteral("bWstecz"));
            } else {
                // Has to live while the button is pressed, since the printing happens inside that
                // press; the switches end with this block.
                TPrintSwitches quiet(true, true);
                PressButton(form, QStringLiteral("bZakoncz"));
            }
        };
    };
    // Scripts are queued before the wizard is shown, in the order in which the windows open: the
    // wizard first, then the printer dialog it raises.
    seam.ExpectForm(QStringLiteral("TeNowaZbiorowka"), drive(true));
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_FALSE(ShowNewZbiorowka());
    EXPECT_FALSE(a->OnCollectiveOrder());
    EXPECT_FALSE(b->OnCollectiveOrder());

    // The transfers are still unmarked after the cancelled run, so the same two are offered again
    // and the same script checks hold.
    seam.ExpectForm(QStringLiteral("TeNowaZbiorowka"), drive(false));
    seam.ExpectMessage(true, S(u"Zbiorówka"));
    EXPECT_TRUE(ShowNewZbiorowka());
    EXPECT_TRUE(a->OnCollectiveOrder());
    EXPECT_TRUE(b->OnCollectiveOrder());
}

TEST_F(TaxTransferTest, CollectiveOrderWithoutFreshTransfersOffersTheOthers)
{
    // The only transfer is already on an order, so a list limited to fresh ones would be empty.
    Transfer(12, "100")->SetOnCollectiveOrder(true);
    seam.ExpectForm(QStringLiteral("TeNowaZbiorowka"), [&](TVqxForm &f) {
        auto &form = static_cast<TeNowaZbiorowka &>(f);
        PressButton(form, QStringLiteral("bZakoncz"));
        // The wizard has cleared the box by itself on entering this page, and the placed transfer
        // is offered instead of an empty list.
        EXPECT_FALSE(form.cbTylkoSwieze->isChecked());
        EXPECT_EQ(form.lb->count(), 1);
        // One step to page 0 and one more to close, which counts as giving up, hence the false
        // below.
        PressButton(form, QStringLiteral("bWstecz"));
        PressButton(form, QStringLiteral("bWstecz"));
    });
    EXPECT_FALSE(ShowNewZbiorowka());
}

// ---- The payee import -----------------------------------------------------------------

namespace {

// Writes a dBase table of text fields 30 characters wide. Every record needs a value for each
// field, as the loops index by the number of fields.
QString WriteDbf(const QString &path, const QList<const char *> &fields, const QList<QList<QByteArray>> &records)
{
    const QString written = QFileInfo(path).absolutePath() + QStringLiteral("/zapis.dbf");
    DBFHandle dbf = DBFCreate(QFile::encodeName(written).constData());
    EXPECT_NE(dbf, nullptr);
    for (const char *f : fields)
        DBFAddField(dbf, f, FTString, 30, 0);
    for (int r = 0; r < records.size(); ++r)
        for (int f = 0; f < fields.size(); ++f)
            DBFWriteStringAttribute(dbf, r, f, records[r][f].constData());
    // Closing finishes the table on disk, so it has to come before the file is moved.
    DBFClose(dbf);
    // QFile::rename() does not replace an existing file, so an earlier one at the target must go
    // first.
    QFile::remove(path);
    EXPECT_TRUE(QFile::rename(written, path));
    return path;
}

// The literal is split before the d because d is a hexadecimal digit: joined, it would be read as
// part of the \xA2 escape.
const QByteArray MazLodz = "\x92\xA2" "d\xA6"; // łódź in Mazovia

} // namespace

TEST_F(TaxTransferTest, PayeeImportPreselectsPreviewsAndAddsTheRecords)
{
    const QString file = WriteDbf(m_home.Root() + QStringLiteral("odbiorcy.dbf"),
                                  {"NAZWA", "ULICA", "KOD_POCZT", "MIASTO", "KONTO"},
                                  {{"Firma A", "Polna 1", "90-001", MazLodz, "61109010140000071219812874"},
                                   {"Firma B", "Polna 2", "90-002", MazLodz, ""},
                                   {"Firma C", "Polna 3", "90-003", MazLodz, ""}});
    // The fixture has already put one contractor in the list, so the imported ones start at this
    // index.
    const qsizetype before = ContractorsList()->Count();
    seam.ExpectForm(QStringLiteral("TeImportPrzelewowzDbf"), [&](TVqxForm &f) {
        auto &form = static_cast<TeImportPrzelewowzDbf &>(f);
        form.fePlik->SetFileName(file);
        // Must be set before moving on: the town is stored in Mazovia bytes and would otherwise
        // not read as the expected text in the preview and the added records.
        form.cbMazovia->setChecked(true);
        PressButton(form, QStringLiteral("bDalej"));
        ASSERT_EQ(form.nb->PageIndex(), 1);
        // The columns are picked from the field names of the table. First name and surname have no
        // matching field, so their boxes stay on the first entry.
        EXPECT_EQ(form.cbFirma->currentText(), QStringLiteral("NAZWA"));
        EXPECT_EQ(form.cbAdres->currentText(), QStringLiteral("ULICA"));
        EXPECT_EQ(form.cbKod->currentText(), QStringLiteral("KOD_POCZT"));
        EXPECT_EQ(form.cbMiasto->currentText(), QStringLiteral("MIASTO"));
        EXPECT_EQ(form.cbKonto->currentText(), QStringLiteral("KONTO"));
        EXPECT_EQ(form.cbImie->currentIndex(), 0);
        EXPECT_EQ(form.cbNazwisko->currentIndex(), 0);
        PressButton(form, QStringLiteral("bDalej"));
        ASSERT_EQ(form.nb->PageIndex(), 2);
        EXPECT_TRUE(form.isEnabled());
        // Three records and a heading row; column 0 numbers the records, so row 3 shows "3".
        EXPECT_EQ(form.sg->RowCount(), 4);
        EXPECT_EQ(form.sg->Cell(1, pcMiasto), S(u"łódź"));
        EXPECT_EQ(form.sg->Cell(3, 0), QStringLiteral("3"));
        PressButton(form, QStringLiteral("bDalej"));
    });
    // The question is answered with consent and only then come the import and the message with the
    // count. Both are queued ahead because they appear while the wizard is finishing.
    seam.ExpectMessage(true, S(u"Czy na pewno zaimportować wyświetlone dane?"));
    seam.ExpectMessage(true, S(u"Ilość zaimportowanych danych: 3"));
    EXPECT_TRUE(PaymentsServices().ShowImportPrzelewowzDbf());
    // Asserted, not just expected: the next line reads the item at this index.
    ASSERT_EQ(ContractorsList()->Count(), before + 3);
    auto *added = static_cast<tVqxItem *>(ContractorsList()->GetItem(before));
    EXPECT_EQ(added->Dane.Nazwa, QStringLiteral("Firma A"));
    EXPECT_EQ(added->Dane.Konto, QStringLiteral("61109010140000071219812874"));
    EXPECT_EQ(added->Dane.Miasto, S(u"łódź"));
    EXPECT_TRUE(QFileInfo::exists(ContractorsList()->FileName)) << "the list is written";
}

TEST_F(TaxTransferTest, PayeeImportStopsOnBadTablesAndImportsNothing)
{
    // One table has a usable field but no records, the other a record but no field the import
    // knows, so each fails for a single reason.
    const QString empty = WriteDbf(m_home.Root() + QStringLiteral("pusta.dbf"), {"NAZWA"}, {});
    const QString noName = WriteDbf(m_home.Root() + QStringLiteral("inne.dbf"), {"XYZ"}, {{"a"}});
    QFile damaged(m_home.Root() + QStringLiteral("zepsuta.dbf"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("to nie jest tabela");
    // Closed so that the bytes are on disk before the wizard opens the file.
    damaged.close();
    struct TCase {
        QString File;
        QString Message;
        int Page; // where the wizard stops
    } cases[] = {
        {QString(), S(u"Wybierz jakiś plik bazy danych!"), 0},
        {damaged.fileName(), S(u"nie jest prawidłową tabelą dBase"), 0},
        {noName, S(u"Wybierz przynajmniej jedno pole do importu!"), 1},
        {empty, S(u"Ale niestety nie ma w tej bazie żadnych danych..."), 0},
    };
    const qsizetype before = ContractorsList()->Count();
    for (const TCase &c : cases) {
        seam.ExpectForm(QStringLiteral("TeImportPrzelewowzDbf"), [&](TVqxForm &f) {
            auto &form = static_cast<TeImportPrzelewowzDbf &>(f);
            form.fePlik->SetFileName(c.File);
            PressButton(form, QStringLiteral("bDalej"));
            // Only the table without known fields gets past page 0; it needs a second press to
            // reach its message, while the others have already stopped.
            if (form.nb->PageIndex() == 1)
                PressButton(form, QStringLiteral("bDalej"));
            EXPECT_EQ(form.nb->PageIndex(), c.Page) << c.Message.toStdString();
            // Leads back to page 0 from wherever the wizard stopped, and the press after the loop
            // closes it, so one script serves all the cases.
            while (form.nb->PageIndex() > 0)
                PressButton(form, QStringLiteral("bWstecz"));
            PressButton(form, QStringLiteral("bWstecz"));
        });
        seam.ExpectMessage(true, c.Message);
        EXPECT_FALSE(ShowImportPrzelewowzDbf());
    }
    // Checked after all the cases, so a single contractor added by any of them would show.
    EXPECT_EQ(ContractorsList()->Count(), before);
}

} // namespace ZbiorowkaTestFile
