// The payment printouts beside the transfer forms (postal order, collective
// list) and the batch transfer dialogs.
#include "support/PostalPrintouts.h"

#include "core/Exceptions.h"
#include "payments/HurtowePrzelewy.h"
#include "payments/PlatnosciPrint.h"
#include "payments/Przelewy.h"
#include "app/NewDocRegistry.h"
#include "support/ErrorText.h"
#include "ui/VqxGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <map>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PostalPrintoutsTestFile {

namespace {

// Prints postal orders, collective lists and batches of transfers and examines the recorded pages:
// their text, its position and the page count. The printing functions are mostly called under
// TPrintSwitches, which spares them the printer dialog for the length of a block. The batch tests
// call the dialog object's own methods and queue printer answers in a scripted seam. Transfers
// made by a batch land in the shared list, where their parties and amounts are checked. The print
// state is shared as well, so a document left open affects the next printout.
QString S(const char16_t *text) { return QString::fromUtf16(text); }

} // namespace

// ---- Postal order and collective list ----------------------------------------------

TEST_F(PostalPrintouts, ThePostalOrderPrintsTheAmountInTheOrderAndBothCoupons)
{
    // The order is a local that is not put into the list; the two parties and the amount are
    // enough to print it.
    TPrzekazPocztowy order;
    order.Zleceniodawca = PostalParty(QStringLiteral("Nadawca"));
    order.Odbiorca = PostalParty(QStringLiteral("Adresat"));
    order.SetAmount(StrToMoney(QStringLiteral("123,45")));
    {
        TPrintSwitches quiet(true, true);
        EXPECT_TRUE(order.PrintStandardForm());
    }
    ASSERT_EQ(Pages().size(), 1u);
    // Three runs starting with "= 123,45" are wanted: one in the order and one in each of the two
    // coupons.
    EXPECT_EQ(Texts(0).filter(QRegularExpression(QStringLiteral("^= 123,45"))).size(), 3);
    EXPECT_TRUE(Texts(0).join(u' ').contains(QStringLiteral("sto dwadzieścia trzy")));
}

TEST_F(PostalPrintouts, TheCollectiveListGapsEveryTenRowsInBothHalvesAndConfirms)
{
    QString rows;
    // A bar separates name and amount, and a line break ends the row. The amounts 1 to 25 add up
    // to 25 * 26 / 2 = 325, the total handed over below.
    for (int i = 1; i <= 25; ++i)
        rows += QStringLiteral("Odbiorca %1|%1,00 zł\r\n").arg(i);
    TScriptedDialogSeam seam;
    // Queued ahead because PrintZbiorowka shows the confirmation before it returns.
    seam.ExpectMessage(true, S(u"%Zbiorówka wydrukowała się poprawnie."));
    {
        TPrintSwitches quiet(true, true);
        EXPECT_TRUE(PrintZbiorowka(PostalParty(QStringLiteral("Firma")), QStringLiteral("z rachunku"), rows, true,
                                   StrToMoney(QStringLiteral("325")), EncodeDate(2007, 6, 14)));
    }
    ASSERT_EQ(Pages().size(), 1u);
    // The y of each row's name, per half.
    std::map<int, int> left, right;
    const std::vector<TTextRun> runs = TextRuns(*Pages().at(0));
    // The page width in dots times 254 over the resolution gives tenths of a millimetre, the unit
    // of run.X. For example, 2480 dots at 300 dpi give 2099, and the middle is at 1049.
    const int middle = Pages().at(0)->Size.width() * 254 / Pages().at(0)->Dpi / 2;
    for (const TTextRun &run : runs) {
        // The pattern is anchored at both ends, so a heading or an amount cannot be taken for a
        // row. The captured number becomes the key.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Odbiorca (\\d+)$")).match(run.Text);
        if (m.hasMatch())
            (run.X < middle ? left : right)[m.captured(1).toInt()] = run.Y;
    }
    // Both maps must be complete before the loop, as at() throws for a missing row.
    ASSERT_EQ(left.size(), 25u);
    ASSERT_EQ(right.size(), 25u);
    for (const auto *half : {&left, &right}) {
        // Rows 1 and 2 give the plain distance. After rows 10 and 20 another 15 units are
        // expected, which is 1.5 mm; a difference of 1 is allowed for rounding.
        const int step = half->at(2) - half->at(1);
        EXPECT_NEAR(half->at(10) - half->at(9), step, 1);
        EXPECT_NEAR(half->at(11) - half->at(10), step + 15, 1);
        EXPECT_NEAR(half->at(21) - half->at(20), step + 15, 1);
        EXPECT_NEAR(half->at(12) - half->at(11), step, 1);
    }
    // Comparing the whole maps demands that a row stands at the same height in both halves.
    EXPECT_EQ(left, right);
}

TEST_F(PostalPrintouts, ALongCollectiveListContinuesWithTheLastPrintedRowAndTheRowCount)
{
    QString rows;
    // These rows have no name part, just an amount equal to the row number, so a text like "46,00"
    // tells which row it is.
    for (int i = 1; i <= 80; ++i)
        rows += QStringLiteral("%1,00\r\n").arg(i);
    TScriptedDialogSeam seam;
    seam.ExpectMessage(true, S(u"Zbiorówka"));
    {
        TPrintSwitches quiet(true, true);
        PrintZbiorowka(PostalParty(QStringLiteral("Firma")), QStringLiteral("z rachunku"), rows, false, Money(),
                       EncodeDate(2007, 6, 14));
    }
    ASSERT_GE(Pages().size(), 2u);
    const QStringList cont = Texts(0).filter(QStringLiteral("ciąg dalszy"));
    // One note for each half of the page.
    ASSERT_EQ(cont.size(), 2);
    // The row number is read from the note, so the test does not depend on how many rows fit. If
    // the note says 45, page one must hold 45,00 but not 46,00, and page two must hold 46,00.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d+) z 80\\.\\.\\. ciąg dalszy >>$")).match(cont.at(0));
    ASSERT_TRUE(m.hasMatch()) << cont.at(0).toStdString();
    const int last = m.captured(1).toInt();
    // contains() on a string list compares whole entries, so "4,00" is not found inside "14,00".
    EXPECT_TRUE(Texts(0).contains(QStringLiteral("%1,00").arg(last)));
    EXPECT_FALSE(Texts(0).contains(QStringLiteral("%1,00").arg(last + 1)));
    EXPECT_TRUE(Texts(1).contains(QStringLiteral("%1,00").arg(last + 1)));
    // The line break after the last row does not make an empty third one.
    EXPECT_EQ(ZbiorowkaRows(QStringLiteral("a\r\nb\r\n")), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}

// Covers two ways of failing: a cancelled dialog raises EVqxIntBreak and shows no confirmation,
// and a document that is already open raises an error with a text of its own.
TEST_F(PostalPrintouts, ACancelledOrBusyCollectiveListSaysNothing)
{
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_THROW(PrintZbiorowka(PostalParty(QStringLiteral("Firma")), QString(), QStringLiteral("1,00"), false, Money(),
                                EncodeDate(2007, 6, 14)),
                 EVqxIntBreak);
    EXPECT_TRUE(seam.Messages().isEmpty());

    // Switched on at this point and no earlier, since the part above needs the printer dialog to
    // appear.
    TPrintSwitches quiet(true, true);
    BeginPrintDocument(nullptr, TPrintKind::Wydruk, QStringLiteral("inny"));
    EXPECT_EQ(ErrorTextOf([] {
                  PrintZbiorowka(PostalParty(QStringLiteral("Firma")), QString(), QStringLiteral("1,00"), false, Money(),
                                 EncodeDate(2007, 6, 14));
              }),
              S(u"Właśnie trwa drukowanie."));
    // The refused call must leave the other document alone. The test opened it, so the test also
    // abandons it.
    EXPECT_TRUE(PrintState().Open);
    AbandonPrintDocument();
}


// ---- Batch transfers ------------------------------------------------------------------

namespace {

// The file name is asked for after a confirmed dialog, so a cancelled one queues nothing more. The
// flag is captured by value because the handler runs after this function has returned.
void ExpectPrinterDialog(TScriptedDialogSeam &seam, const QString &pdf, bool ok = true)
{
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [ok](TVqxForm &form) {
        PressButton(form, ok ? QStringLiteral("bWydrukuj") : QStringLiteral("bAnuluj"));
    });
    if (ok)
        seam.ExpectSaveFile(pdf);
}

TCustomPrzelew *Transfer(qsizetype i) { return dynamic_cast<TCustomPrzelew *>(PrzelewyList()->GetItem(i)); }

} // namespace

TEST_F(PostalPrintouts, ABatchRefusesAZeroAmountBeforePrinting)
{
    TScriptedDialogSeam seam;
    // The dialog is created but not shown modally. The test calls its methods directly and reads
    // the outcome from ModalResult().
    std::unique_ptr<TeDrukowaniePrzelewowStandardowych> form(CreateForm<TeDrukowaniePrzelewowStandardowych>());
    form->SetSource(Parties({QStringLiteral("Klient A")}));
    TVqxGrid &sg = *form->sg;
    ASSERT_EQ(sg.RowCount(), 3); // header, the party, the spare row
    EXPECT_EQ(sg.Cell(1, 6), QStringLiteral("0,00"));
    EXPECT_FALSE(form->IsCellValid(1, 6));
    EXPECT_EQ(sg.CellStyle(1, 6).Background, QColor(Qt::yellow));
    EXPECT_TRUE(form->IsCellValid(1, 5)); // an empty account is fine
    EXPECT_TRUE(form->IsCellValid(2, 1)); // the spare row
    sg.SetCell(1, 7, QStringLiteral("Zwrot"));
    sg.SetCurrentCell(1, 6);
    form->sgClick();
    // The header is left out of the count and the spare row is not, so the first party is "1 z 2"
    // in a grid of 3 rows.
    EXPECT_EQ(form->lbBiezacy->text(), S(u"1 z 2: „0,00” w polu „Kwota”: kwota przelewu musi być większa od zera!"));

    // Named before any question: "Tak" to it would record a transfer of 0,00 zł.
    EXPECT_EQ(ErrorTextOf([&] { form->bWydrukujClick(); }),
              S(u"Wiersz 1: „0,00” w polu „Kwota”: kwota przelewu musi być większa od zera!"));
    EXPECT_EQ(PrzelewyList()->Count(), 0);
    EXPECT_NE(form->ModalResult(), mrOk);
}

TEST_F(PostalPrintouts, QuickReturnTransfersAskForThePrinterOnce)
{
    TScriptedDialogSeam seam;
    std::unique_ptr<TeDrukowaniePrzelewowStandardowych> form(CreateForm<TeDrukowaniePrzelewowStandardowych>());
    form->SetSource(Parties({QStringLiteral("Klient A"), QStringLiteral("Klient B"), QStringLiteral("Klient C")}));
    // Row 0 is the header, so the three parties stand in rows 1 to 3. Columns 6 and 7 take the
    // amount and the title.
    for (int r = 1; r <= 3; ++r) {
        form->sg->SetCell(r, 6, QStringLiteral("10,50"));
        form->sg->SetCell(r, 7, QStringLiteral("Zwrot kaucji"));
    }
    form->rbZwrotne->setChecked(true);
    form->cbSzybkieBezPodgladu->setChecked(true);
    // A single answer serves three transfers: with cbSzybkieBezPodgladu the dialog comes up once
    // for the whole batch.
    ExpectPrinterDialog(seam, tmp.Root() + QStringLiteral("p1.pdf"));
    form->bWydrukujClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(form->ModalResult(), mrOk);
    // The suppression has to end with the batch, or a later printout would go out without asking.
    EXPECT_FALSE(PrintState().DialogSuppressed);
    ASSERT_EQ(PrzelewyList()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Transfer(i)->Odbiorca.Nazwa, QStringLiteral("Moja Firma"));
        EXPECT_EQ(Transfer(i)->Zleceniodawca.Nazwa, QStringLiteral("Klient %1").arg(QChar(u'A' + i)));
        EXPECT_EQ(Transfer(i)->Amount(), StrToMoney(QStringLiteral("10,50")));
        EXPECT_TRUE(Transfer(i)->CashDeposit()); // no account
    }
    // The next printout asks again.
    ExpectPrinterDialog(seam, QString(), false);
    EXPECT_THROW(Transfer(0)->Drukuj(), EVqxIntBreak);
}

// Without the quick option the dialog comes up again for the second row. The first answer prints
// Klient A, the second cancels Klient B, whose transfer is taken out, and Klient C is not reached,
// so one transfer remains.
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
    ExpectPrinterDialog(seam, QString(), false);
    EXPECT_THROW(form->bWydrukujClick(), EVqxIntBreak);
    EXPECT_TRUE(seam.AllAnswered());
    ASSERT_EQ(PrzelewyList()->Count(), 1);
    EXPECT_EQ(Transfer(0)->Odbiorca.Nazwa, QStringLiteral("Klient A"));
    EXPECT_EQ(Transfer(0)->Zleceniodawca.Nazwa, QStringLiteral("Moja Firma"));
}

TEST_F(PostalPrintouts, TaxBatchesNameTheOfficeOrSayItIsUnknown)
{
    // The periods depend on the day, so the clock is fixed. A period is two digits of the year,
    // then M with a month or K with a quarter. From May 2007 the months reach six back, to 06M11,
    // but not to 06M10.
    ScopedFixedClock may{2007, 5, 15};
    const QStringList periods = TaxPeriods();
    for (const char *p : {"07M05", "06M11", "07M07", "07K01", "07K02", "07K03", "07K04"})
        EXPECT_TRUE(periods.contains(QString::fromLatin1(p))) << p;
    EXPECT_FALSE(periods.contains(QStringLiteral("06M10")));

    Services().FindUrzadSkarbowy.Register(
        [](const QString &nip, const QString &kind) -> std::optional<TUrzadSkarbowyInfo> {
            // The lookup knows one NIP and returns an empty optional otherwise, which is how row 2
            // ends up without an office.
            if (nip != QStringLiteral("5260250274"))
                return std::nullopt;
            TUrzadSkarbowyInfo office;
            office.Nazwa = QStringLiteral("US Warszawa-Bemowo");
            office.Adres = QStringLiteral("ul. Bema 1");
            office.Kod = QStringLiteral("01-234");
            office.Miasto = QStringLiteral("Warszawa");
            // The account repeats the kind it was asked for, so the cells show which one the
            // dialog passed: konto-222-3 before a form is chosen and konto-222-2 after VAT-7.
            office.Konto = [](const QString &k) { return QStringLiteral("konto") + k; };
            (void)kind;
            return office;
        });
    TScriptedDialogSeam seam;
    std::unique_ptr<TeDrukowaniePrzelewowPodatkowych> form(CreateForm<TeDrukowaniePrzelewowPodatkowych>());
    TStringsWithObjects parties = Parties({QStringLiteral("Z urzędem")});
    const qsizetype at = AddContractor(PostalParty(QStringLiteral("Bez NIP")));
    parties.append({QStringLiteral("Bez NIP"), ContractorsList()->GetItem(at)});
    form->SetSource(parties);
    TVqxGrid &sg = *form->sg;
    ASSERT_EQ(sg.RowCount(), 3); // no spare row
    EXPECT_EQ(sg.Cell(1, 8), QStringLiteral("US Warszawa-Bemowo"));
    EXPECT_EQ(sg.Cell(1, 9), QStringLiteral("ul. Bema 1, 01-234 Warszawa"));
    EXPECT_EQ(sg.Cell(1, 10), QStringLiteral("konto-222-3"));
    EXPECT_TRUE(sg.Cell(2, 8).isEmpty());
    EXPECT_TRUE(form->CellHint(1, 7).contains(QStringLiteral("wpłata na konto: konto-222-3")));
    EXPECT_TRUE(form->CellHint(2, 7).endsWith(QStringLiteral("\r\nnie rozpoznany urząd skarbowy!")));
    EXPECT_FALSE(form->IsCellValid(2, 8));

    // The form is asked for before the period, and both before printing, so no printer answer is
    // queued.
    EXPECT_EQ(ErrorTextOf([&] { form->bWydrukujClick(); }), QStringLiteral("Wybierz rodzaj formularza!"));
    // Entered before the form changes, to show that looking up the account again leaves a typed
    // amount in place.
    sg.SetCell(1, 7, QStringLiteral("55,00"));
    form->cbFormularz->setCurrentIndex(0); // VAT-7
    EXPECT_EQ(form->TaxKind(), QStringLiteral("-222-2"));
    EXPECT_EQ(sg.Cell(1, 10), QStringLiteral("konto-222-2"));
    EXPECT_EQ(sg.Cell(1, 7), QStringLiteral("55,00"));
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
    // Month 3 is padded to two digits and joined with the year.
    EXPECT_EQ(form->Period(), QStringLiteral("032007"));
    TVqxGrid &sg = *form->sg;
    sg.SetCell(1, 8, QStringLiteral("12345678901")); // a PESEL failing its check
    EXPECT_FALSE(form->IsCellValid(1, 8));
    EXPECT_TRUE(form->CellHint(1, 8).contains(QStringLiteral("Błędny numer PESEL!")));
    // Emptied again so that the bad PESEL cannot be what makes row 1 fail later.
    sg.SetCell(1, 8, QString());
    // Columns 9 to 11 hold the three contributions; 100 in each makes the 300 checked at the end.
    for (int r = 1; r <= 2; ++r)
        for (int c = 9; c <= 11; ++c)
            sg.SetCell(r, c, QStringLiteral("100,00"));
    sg.SetCell(2, 7, QStringLiteral("123456785")); // a valid REGON
    form->luTypWplaty->setCurrentIndex(1);

    // A printout left open makes row 1 fail; row 2 still prints.
    {
        TPrintSwitches quiet(true, true);
        BeginPrintDocument(nullptr, TPrintKind::Wydruk, QStringLiteral("zajęta"));
    }
    // One printer answer is enough, because row 1 fails before its dialog would come up.
    ExpectPrinterDialog(seam, tmp.Root() + QStringLiteral("zus.pdf"));
    const QString error = ErrorTextOf([&] { form->bWydrukujClick(); });
    // A failure is kept as row number, party and reason and raised after the last row; row 2 must
    // not be among them.
    EXPECT_TRUE(error.startsWith(S(u"Nie udało się wydrukować!\r\n1: Klient A - "))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("2: Klient B")));
    // The failed row leaves no transfer behind, so item 0 is the one for Klient B.
    ASSERT_EQ(PrzelewyList()->Count(), 1);
    auto *zus = dynamic_cast<TPrzelewZUS *>(Transfer(0));
    ASSERT_TRUE(zus);
    EXPECT_EQ(zus->Zleceniodawca.Nazwa, QStringLiteral("Klient B"));
    EXPECT_EQ(zus->zusDeklaracja(), QStringLiteral("032007"));
    EXPECT_EQ(zus->zusTypWplaty(), QStringLiteral("M"));
    EXPECT_EQ(zus->zusTypIDuzup(), QStringLiteral("R"));
    EXPECT_EQ(zus->zusIDuzup(), QStringLiteral("123456785"));
    EXPECT_EQ(zus->Amount(), StrToMoney(QStringLiteral("300")));
}

TEST_F(PostalPrintouts, TheDialogsAreRegisteredForTheirEntries)
{
    // Entries 35 to 37 must have a form registered; 37 is the ZUS batch, as the call below shows.
    for (int entry : {35, 36, 37})
        EXPECT_TRUE(IsNewDocumentFormRegistered(entry)) << entry;
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeDrukowaniePrzelewowZUS"), [](TVqxForm &form) {
        EXPECT_EQ(form.Control<QComboBox>(QStringLiteral("luTypWplaty"))->currentText().left(1), QStringLiteral("S"));
        PressButton(form, QStringLiteral("bZamknij"));
    });
    // Closing with bZamknij makes no transfer and is reported as false.
    EXPECT_FALSE(OpenNewDocument(37));
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace PostalPrintoutsTestFile
