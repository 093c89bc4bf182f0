// Payment reminders, the collective demand and the balance confirmation.
#include "support/PrintTestSupport.h"
#include "documents/DocumentTestSupport.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"

#include "contacts/ContactsParts.h"
#include "contacts/WezwaniaDoZaplaty.h"
#include "core/Exceptions.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "documents/PanelKontrahent.h"
#include "documents/WezwaniePrint.h"
#include "printing/DokumentyDwaOdcinki.h"
#include "app/PrintTemplates.h"
#include "app/CommandRegistry.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/LookupCombo.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxGrid.h"
#include "ui/WizardButton.h"
#include "documents/DocumentsParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <iostream>
#include <memory>

namespace {

TDateTime D(int y, int m, int d) { return DateValue(QDate(y, m, d)); }

// Prepares a firm with awkward characters in its account and fax, and a debtor without an e-mail
// address who is the current contractor. Tests open the reminder forms directly or through the
// document services, queue answers for the dialogs that follow, and read the result from the form,
// the saved options or the recorded printout.
class Wezwania : public TPrintTest {
protected:
    Wezwania()
    {
        // The body runs after the members are built, so m_data has already set up its folder and
        // party lists. The document lists must exist before the users and contractors below are
        // added.
        StartDocumentLists();
        InstallProgramTemplates();
        RegisterContactsParts();
        // A fixed answer keeps the bank's name out of the tests.
        Services().BankBranchName.Register([](const QString &) { return QStringLiteral("-"); });
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        // The angle brackets here and the ampersand in the fax are deliberate: the letter test
        // checks that they are escaped in markup and come out plain on paper.
        user->Dane.Konto = QStringLiteral("11 2222 <3333>");
        user->Dane.Faks = QStringLiteral("77 & 88");
        UsersList()->Add(user);
        UsersList()->SetCurrent(user);
        // The list owns the debtor; the member is a plain pointer through which tests change his
        // data, such as the e-mail address.
        debtor = new tVqxItem;
        debtor->Dane.Firma = QStringLiteral("Dłużnik Sp.");
        debtor->Dane.Nazwa = QStringLiteral("Dłużnik Sp.");
        debtor->Dane.Miasto = QStringLiteral("Nysa");
        ContractorsList()->Add(debtor);
        ContractorsList()->SetCurrent(debtor);
    }
    ~Wezwania() override
    {
        // Form registrations are global too and would outlive this fixture if they were not
        // withdrawn.
        UnregisterNewDocumentForms();
        FreeDocumentLists();
    }

    // An invoice of that gross total (no VAT) for the buyer with the NIP, due then.
    static TFaktura *Invoice(const QString &number, const char *gross, const QString &nip, TDateTime due)
    {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(number);
        d->SetIssueDate(D(2007, 4, 1));
        d->SetDueDate(due);
        d->DaneKontrahenta.Edit().Firma = QStringLiteral("Nabywca ") + number;
        // Reads the Firma set one line earlier, so the order matters. A test that changes Firma
        // afterwards leaves Nazwa as it was.
        d->DaneKontrahenta.Edit().Nazwa = d->DaneKontrahenta->Firma;
        d->DaneKontrahenta.Edit().NIP = nip;
        TPozycjaFields f;
        f.Name = QStringLiteral("Usługa");
        f.Unit = QStringLiteral("szt.");
        f.Quantity = Zl("1");
        f.Price = Zl(gross);
        // A zero rate makes the gross equal to the price, so tests can reckon interest straight
        // from the figure they pass.
        f.VatRate = Money();
        d->AddPozycja(f);
        InvoicesList()->Add(d);
        return d;
    }

    // Queues the two answers a printout needs, in the order they are asked: the printer dialog,
    // then the file name. Call it after queuing the form that starts the printing.
    static void ExpectPdf(TScriptedDialogSeam &seam, const QString &pdf)
    {
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                        [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
        seam.ExpectSaveFile(pdf);
    }

    tVqxItem *debtor;
    // Built from the inherited tmp and destroyed after the destructor body, so the lists are freed
    // while the data folder is still set up.
    TDataFixture m_data{tmp, {.Start = TDataSetup::TStart::PartyLists,
                              .Parts = RegisterDocumentClasses,
                              .Folder = QStringLiteral("program/dane/Firma/"),
                              .ResetOptions = false}};
};

TEST_F(Wezwania, ReminderFiguresFollowTheKindOfInterest)
{
    struct Case {
        int kind;
        bool add, only;
        TDateTime due, issued;
        const char *interest, *sum;
        bool rateShown;
    };
    // The principal is 1000 - 400 = 600 and 1 May to 14 June is 44 days. Kind 0 uses the rate in
    // the box: 600 x 0.24 x 44 / 365 = 17,36. The kind 2 figure corresponds to 11.5 per cent: 600
    // x 0.115 x 44 / 365 = 8,32. With only set, the sum is the interest without the principal;
    // with neither flag, interest is 0 and the sum stays 600.
    const Case cases[] = {
        {0, true, false, D(2007, 5, 1), D(2007, 6, 14), "17,36", "617,36", true},
        {2, true, false, D(2007, 5, 1), D(2007, 6, 14), "8,32", "608,32", false},
        {1, true, false, D(2007, 5, 1), D(2007, 6, 14), "8,00", "608,00", false},
        {2, false, false, D(2007, 5, 1), D(2007, 6, 14), "0", "600", false},
        {2, false, true, Today(), Today(), "0", "0", false},
        {2, false, true, D(2007, 5, 1), D(2007, 6, 14), "8,32", "8,32", false},
    };
    std::unique_ptr<TeNoweWezwanieDozaplaty> f(CreateForm<TeNoweWezwanieDozaplaty>());
    f->show();
    // The box starts from the kept option, which is compared with the same 24 after the loop.
    EXPECT_EQ(f->ceStopaOdsetek->Value(), Zl("24"));
    // One form serves all rows, so each row sets every input again; otherwise values of the
    // previous row would leak into its figures.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        f->cbRodzajOdsetek->setCurrentIndex(c.kind);
        f->ceKwotaGlowna->SetValue(Zl("1000"));
        f->ceJuzZaplacono->SetValue(Zl("400"));
        f->cbDoliczOdsetki->setChecked(c.add);
        f->cbTylkoOdsetki->setChecked(c.only);
        f->deTErminPlatnosci->SetDate(c.due);
        f->deDataWystawienia->SetDate(c.issued);
        EXPECT_EQ(f->ceKwotaOdsetek->Value(), Zl(c.interest));
        EXPECT_EQ(f->ceSuma->Value(), Zl(c.sum));
        // The rate can be edited just for kind 0, so for the other kinds its box is hidden.
        EXPECT_EQ(f->ceStopaOdsetek->isVisible(), c.rateShown);
    }
    EXPECT_EQ(Opcje().StawkaOdsetek, Zl("24")) << "the dialog's own writes change no option";

    // A rate typed by the user counts at once; the kept option takes it only
    // with the printout.
    f->cbRodzajOdsetek->setCurrentIndex(0);
    f->cbTylkoOdsetki->setChecked(false);
    f->cbDoliczOdsetki->setChecked(true);
    // The focus goes to the box first, as it would when a user types there.
    f->ceStopaOdsetek->setFocus();
    f->ceStopaOdsetek->setText(QStringLiteral("12"));
    EXPECT_EQ(Opcje().StawkaOdsetek, Zl("24"));
    // The last row left 600 owing over 44 days, so 12 per cent gives 600 x 0.12 x 44 / 365 = 8,68.
    // The sum of 608,68 is what the words below spell out.
    EXPECT_EQ(f->ceKwotaOdsetek->Value(), Zl("8,68"));
    EXPECT_TRUE(f->lbSumaSlownie->text().contains(QStringLiteral(u"sześćset osiem")))
        << f->lbSumaSlownie->text().toStdString();
}

TEST_F(Wezwania, MailingNeedsTheDebtorsAddressAndTheMailService)
{
    std::unique_ptr<TeNoweWezwanieDozaplaty> f(CreateForm<TeNoweWezwanieDozaplaty>());
    f->show();
    f->cbMailem->setChecked(true);
    f->ceKwotaGlowna->SetValue(Zl("100"));
    EXPECT_EQ(ErrorTextOf([&] { f->bDrukujClick(); }),
              QStringLiteral(u"Klient nie ma maila! Możesz tylko wydrukować wezwanie."));
    // A refusal leaves the form open, so the address can be supplied and the same form used again.
    EXPECT_EQ(f->ModalResult(), mrNone);

    debtor->Dane.Email = QStringLiteral("dluznik@example.com");
    // The panel does not follow changes made directly to the contractor, so it has to load him
    // again before the new address counts.
    f->Panel()->Refresh();
    QString to, subject;
    ShellCommands().SendMail.Register(
        [&](const QString &, const QString &address, const QString &s, const QString &, const QString &) {
            to = address;
            subject = s;
            return true;
        });
    // Due today (the dialog's start): the question comes first, and its
    // "Nie" sends nothing.
    {
        // This seam ends with the block: the second click, with the due date a week past, should
        // ask nothing.
        TScriptedDialogSeam seam;
        seam.ExpectMessage(false, QStringLiteral(u"Termin płatności jeszcze nie minął. Czy mimo to wysłać wezwanie?"));
        f->bDrukujClick();
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_TRUE(to.isEmpty());
    }
    f->deTErminPlatnosci->SetDate(Today() - 7);
    f->bDrukujClick();
    ShellCommands().SendMail.Register(nullptr);
    EXPECT_EQ(to, QStringLiteral("dluznik@example.com"));
    EXPECT_EQ(subject, QStringLiteral("Monit"));
    EXPECT_EQ(f->ModalResult(), mrOk);
}

// The demand's rate becomes the kept option with the demand made, as the box
// shows it; one finer than the hundredths the options keep, or beyond their
// field, is refused by name before anything is sent, the rate before it
// staying (on disk too).
TEST_F(Wezwania, TheRateOfADemandIsKeptAsTheBoxShowsItOrRefusedByName)
{
    debtor->Dane.Email = QStringLiteral("dluznik@example.com");
    int sent = 0;
    // Counts the mails instead of sending them, so a refused rate can be told from one refused too
    // late.
    ShellCommands().SendMail.Register(
        [&](const QString &, const QString &, const QString &, const QString &, const QString &) {
            ++sent;
            return true;
        });
    int tried = 0, told = 0, falseKept = 0;
    for (const TKeptRateText &row : KeptRateTexts()) {
        const QString text = QString::fromUtf16(row.Text);
        SCOPED_TRACE(text.toStdString());
        // Each row starts from 24 in memory and on disk, so a rate kept by the previous row cannot
        // pass for the result of this one.
        Opcje().StawkaOdsetek = Zl("24");
        SaveOptions();
        const int sentBefore = sent;
        std::unique_ptr<TeNoweWezwanieDozaplaty> f(CreateForm<TeNoweWezwanieDozaplaty>());
        f->show();
        f->Panel()->Refresh();
        f->cbMailem->setChecked(true);
        f->cbRodzajOdsetek->setCurrentIndex(0);
        f->ceKwotaGlowna->SetValue(Zl("100"));
        // An overdue date avoids the question about a term not yet passed, for which no answer is
        // queued here.
        f->deTErminPlatnosci->SetDate(Today() - 7);
        f->ceStopaOdsetek->setText(text);
        ++tried;
        const QString error = ErrorTextOf([&] { f->bDrukujClick(); });
        // Kept holds the rate expected to be stored, or null when the text must be refused.
        if (row.Kept) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(f->ModalResult(), mrOk);
        } else {
            EXPECT_EQ(error, KeptRateRefusalText(row, QStringLiteral("Stopa (% rocznie)")));
            told += error.isEmpty() ? 0 : 1;
            EXPECT_EQ(sent, sentBefore) << "nothing sent for a rate refused";
        }
        // Resetting and loading again replaces the value in memory with the one on disk, so a rate
        // that was set but not saved, or saved despite the refusal, shows up.
        ResetOpcjeToDefaults();
        LoadOptions();
        const Money expected = Zl(row.Kept ? row.Kept : "24");
        EXPECT_EQ(Opcje().StawkaOdsetek, expected);
        // Tallied separately from the expectation so that the summary line can report the number
        // of wrong results.
        falseKept += Opcje().StawkaOdsetek != expected ? 1 : 0;
    }
    ShellCommands().SendMail.Register(nullptr);
    std::cout << "wezwanie do zapłaty: tried " << tried << ", told " << told << ", false " << falseKept << std::endl;
    EXPECT_EQ(falseKept, 0);
}

TEST_F(Wezwania, AReminderForAnOverdueInvoicePrintsToPdf)
{
    TFaktura *d = Invoice(QStringLiteral("F/7/2007"), "1000", QString(), D(2007, 5, 1));
    // Differs from the current contractor of the fixture, so the form shows whose data it has
    // taken.
    d->DaneKontrahenta.Edit().Firma = QStringLiteral("Kupiec Zalegający");
    const QString pdf = tmp.Root() + QStringLiteral("wezwanie.pdf");
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeNoweWezwanieDozaplaty"), [](TVqxForm &form) {
        auto &f = static_cast<TeNoweWezwanieDozaplaty &>(form);
        EXPECT_TRUE(f.eTytulem->currentText().contains(QStringLiteral("F/7/2007")));
        EXPECT_EQ(f.ceKwotaGlowna->Value(), Zl("1000"));
        EXPECT_EQ(f.deTErminPlatnosci->Date(), D(2007, 5, 1));
        EXPECT_TRUE(f.cbDoliczOdsetki->isChecked());
        TDane shown;
        f.Panel()->GetDane(shown);
        EXPECT_EQ(shown.Firma, QStringLiteral("Kupiec Zalegający")) << "the invoice's buyer, not the current one";
        f.cbOstateczne->setChecked(true);
        f.mNaglowek->setPlainText(QStringLiteral("Szanowni Państwo"));
        // Pressed inside the form's answer, so the printer dialog and the file question come up
        // while this form is still being handled; their answers follow in the queue.
        PressButton(form, QStringLiteral("bDrukuj"));
    });
    ExpectPdf(seam, pdf);
    DocumentsServices().NoweWezwanieDoZaplaty(d);
    EXPECT_TRUE(seam.AllAnswered());
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = Texts(0).join(u' ');
    // The last figure is principal and interest: 1000 x 0.115 x 44 / 365 = 13,86, hence 1.013,86
    // at the default kind of interest with 14 June 2007 as the present day.
    for (const char16_t *part : {u"Kupiec Zalegający", u"Wezwanie do zapłaty", u"1.000,00", u"1.013,86"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(part))) << QString::fromUtf16(part).toStdString() << "\n"
                                                               << text.toStdString();
    // The header and the clauses are kept for the next reminder from the table.
    EXPECT_TRUE(ReadExeIniBool(QStringLiteral("TeNoweWezwanieDozaplaty"), QStringLiteral("cbOstateczne"), false));
}

TEST_F(Wezwania, TheTableEntriesStartWithTheCurrentContractorTodayAndZeros)
{
    EXPECT_TRUE(IsNewDocumentFormRegistered(47));
    EXPECT_TRUE(IsNewDocumentFormRegistered(48));
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeNoweWezwanieDozaplaty"), [](TVqxForm &form) {
        auto &f = static_cast<TeNoweWezwanieDozaplaty &>(form);
        TDane shown;
        f.Panel()->GetDane(shown);
        EXPECT_EQ(shown.Firma, QStringLiteral("Dłużnik Sp."));
        EXPECT_EQ(f.deDataWystawienia->Date(), Today());
        EXPECT_EQ(f.deTErminPlatnosci->Date(), Today());
        EXPECT_EQ(f.ceKwotaGlowna->Value(), Money());
        EXPECT_EQ(f.ceSuma->Value(), Money());
        // Cancelling is what makes OpenNewDocument report false below.
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(OpenNewDocument(48));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(Wezwania, CollectiveDemandOpensOnlyForAnUnpaidOverdueInvoiceOfABuyerWithNip)
{
    // The NIP has hyphens here and none on the next invoice; the two must still count as one
    // buyer.
    TFaktura *a = Invoice(QStringLiteral("F/1"), "1000", QStringLiteral("123-456-32-18"), D(2007, 5, 15));
    TFaktura *b = Invoice(QStringLiteral("F/2"), "500", QStringLiteral("1234563218"), D(2007, 6, 1));
    Invoice(QStringLiteral("F/3"), "300", QStringLiteral("9876543210"), D(2007, 5, 1));  // another buyer
    // Due on the fixture's present day, which is not yet overdue: a demand needs a due date
    // already past.
    TFaktura *notDue = Invoice(QStringLiteral("F/4"), "200", QStringLiteral("1234563218"), D(2007, 6, 14));
    TFaktura *paid = Invoice(QStringLiteral("F/5"), "0", QStringLiteral("1234563218"), D(2007, 5, 1));
    TFaktura *noNip = Invoice(QStringLiteral("F/6"), "100", QString(), D(2007, 5, 1));
    Invoice(QStringLiteral("F/7"), "100", QStringLiteral("1234563218"), 0); // no due date
    // In forints without a rate: no złoty figure to demand.
    TFaktura *forints = Invoice(QStringLiteral("F/8"), "100", QStringLiteral("1234563218"), D(2007, 5, 1));
    // Currency index 19 is HUF, as the refusal text below confirms.
    forints->SetCurrencyIndex(19);

    EXPECT_EQ(CollectiveDemandInvoices(QStringLiteral("1234563218")), (QList<TCustomFaktura *>{a, b}));

    // Returns the refusal text for an invoice. No form is queued, since these calls are expected
    // to fail before one opens. The prefix is compared because more text follows the line break.
    const auto opening = [](TCustomFaktura *d) { return ErrorTextOf([d] { NoweWezwanieDoFaktur(d); }); };
    EXPECT_EQ(opening(nullptr), QStringLiteral(u"Wybierz przynajmniej jedną fakturę, do której wystawić wezwanie!"));
    EXPECT_TRUE(opening(paid).startsWith(QStringLiteral(u"Możesz wystawić wezwania tylko do faktury nie rozliczonej!\r\n")));
    EXPECT_TRUE(opening(notDue).startsWith(QStringLiteral(u"Możesz wystawić wezwania tylko do faktury przeterminowanej!\r\n")));
    EXPECT_TRUE(opening(noNip).startsWith(
        QStringLiteral(u"Możesz wystawić zbiorcze wezwanie tylko dla nabywcy, który ma numer NIP!\r\n")));
    const QString noRate = QStringLiteral(u"Dokument %1 jest w walucie HUF bez kursu, więc jego kwot nie da się "
                                          u"przeliczyć na złote.").arg(forints->GetKrotkaNazwa());
    EXPECT_TRUE(opening(forints).startsWith(noRate)) << opening(forints).toStdString();
    // The single reminder refuses the same invoice for the same reason.
    EXPECT_TRUE(ErrorTextOf([forints] { AskWezwanieDoZaplaty(forints, false); }).startsWith(noRate));
    // With a rate the amounts can be expressed in złoty, and the invoice that was left out above
    // joins the other two.
    forints->SetExchangeRate(Zl("1,1836"));
    EXPECT_EQ(CollectiveDemandInvoices(QStringLiteral("1234563218")), (QList<TCustomFaktura *>{a, b, forints}));
}

TEST_F(Wezwania, CollectiveDemandSumsArrearsAndStatutoryInterestAndPrintsTheLetter)
{
    TFaktura *a = Invoice(QStringLiteral("F/1"), "1000", QStringLiteral("123-456-32-18"), D(2007, 5, 15));
    TFaktura *b = Invoice(QStringLiteral("F/2"), "500", QStringLiteral("1234563218"), D(2007, 6, 1));
    const QString pdf = tmp.Root() + QStringLiteral("zbiorcze.pdf");
    QString letter;
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeNoweWezwanieDoFaktur"), [&](TVqxForm &form) {
        auto &f = static_cast<TeNoweWezwanieDoFaktur &>(form);
        ASSERT_EQ(f.lbFaktury->Count(), 2);
        EXPECT_TRUE(f.lbFaktury->Checked(f.lbFaktury->IndexOfObject(b))) << "the chosen invoice is checked";
        EXPECT_FALSE(f.lbFaktury->Checked(f.lbFaktury->IndexOfObject(a)));
        EXPECT_EQ(f.lbIlosc->text(), QStringLiteral("1"));

        // Changing the check mark from code does not notify the form, so the click handler is
        // called by hand to bring the count and sum up to date.
        f.lbFaktury->SetChecked(f.lbFaktury->IndexOfObject(b), false);
        f.lbFakturyClickCheck();
        bool allow = true;
        // Leaving page 0 is tried directly, so the error reaches ErrorTextOf instead of going
        // through the button.
        EXPECT_EQ(ErrorTextOf([&] { f.bDalej1Dalej(0, allow); }),
                  QStringLiteral(u"Musisz wybrać przynajmniej 1 nie opłaconą fakturę!"));

        // With nothing checked, one click brings in both overdue invoices of the buyer, 1000 +
        // 500.
        f.bDodajFaktureClick();
        EXPECT_EQ(f.lbIlosc->text(), QStringLiteral("2"));
        EXPECT_EQ(f.lbSuma->text(), MoneyToText(Zl("1500")));
        f.cbBezOdsetek->setChecked(true);
        f.bDalej1Dalej(0, allow);
        EXPECT_EQ(f.Arrears(), Zl("1500"));
        EXPECT_EQ(f.Interest(), Money()) << "without interest";
        f.cbBezOdsetek->setChecked(false);
        // The figures are worked out on leaving the first page, so it is left again after the
        // check box has changed.
        PressButton(form, QStringLiteral("bDalej1"));
        EXPECT_EQ(f.Arrears(), Zl("1500"));
        // Each invoice is reckoned and rounded by itself: 1000 x 0.115 x 30 / 365 = 9,45 and 500 x
        // 0.115 x 13 / 365 = 2,05, together 11,50.
        EXPECT_EQ(f.Interest(), Zl("11,50"));
        const int rowA = f.sg->RowOfObject(a), rowB = f.sg->RowOfObject(b);
        // Row 0 is the heading, so an invoice found in the grid has a row above 0.
        ASSERT_GT(rowA, 0);
        ASSERT_GT(rowB, 0);
        EXPECT_TRUE(f.sg->PlainCell(rowA, 4).contains(QStringLiteral("9,45")));
        EXPECT_TRUE(f.sg->PlainCell(rowB, 4).contains(QStringLiteral("2,05")));
        EXPECT_TRUE(f.lbPodsumowanie->text().contains(QStringLiteral("11,50")));
        PressButton(form, QStringLiteral("bDalej1"));
        // Copied out while the form still exists; the form is gone when the checks after the call
        // run.
        letter = f.LetterText();
    });
    ExpectPdf(seam, pdf);
    EXPECT_TRUE(NoweWezwanieDoFaktur(b));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(letter.contains(QStringLiteral(u"<b>1.511,50 zł</b>"))) << letter.toStdString();
    // The firm's account and fax are data: escaped where they enter the markup.
    EXPECT_TRUE(letter.contains(QStringLiteral("11 2222 &lt;3333>"))) << letter.toStdString();
    EXPECT_TRUE(letter.contains(QStringLiteral("77 &amp; 88.")));
    const QString text = Texts(0).join(u' ');
    // On paper the escape is undone, and the account reads as the user entered it.
    EXPECT_TRUE(text.contains(QStringLiteral("11 2222 <3333>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(u"1.511,50 zł"))) << text.toStdString();
}

TEST_F(Wezwania, BalanceConfirmationPassesItsFiguresAndAccountsInTheirColumns)
{
    std::unique_ptr<TeNoweWezwanieDopotwierdzeniaSalda> f(CreateForm<TeNoweWezwanieDopotwierdzeniaSalda>());
    f->show();
    EXPECT_EQ(f->eData->Date(), Today());
    f->ceNaleznosc->SetValue(Zl("100"));
    f->ceWplynelo->SetValue(Zl("30"));
    // The balance is the amount due less what came in: 100 - 30 = 70.
    EXPECT_TRUE(f->lbSaldo->text().contains(QStringLiteral("70,00 zł"))) << f->lbSaldo->text().toStdString();
    EXPECT_TRUE(f->pRozliczenia->isVisible());
    // Different numbers in the two boxes reveal a swap of the columns in the printed row.
    f->eKontoMa->setText(QStringLiteral("111"));
    f->eKontoWinien->setText(QStringLiteral("222"));
    {
        // The switches hold for this block, so the form prints without a dialog and its rows can
        // be read afterwards.
        TPrintSwitches quiet(true, true);
        f->bDrukujClick();
    }
    EXPECT_EQ(f->ModalResult(), mrOk);
    EXPECT_EQ(TwoCopyRows().last(), QStringLiteral("<right><opisfont>Konto:|<center><opisfont>111|<center><opisfont>222"));
    EXPECT_TRUE(TwoCopyRows().join(u' ').contains(QStringLiteral("100,00")));

    // The amounts 100 and 30 stay in their boxes and are merely hidden. The second printout must
    // leave them out all the same.
    f->rbBrakSalda->setChecked(true);
    EXPECT_FALSE(f->pRozliczenia->isVisible());
    EXPECT_TRUE(f->lbSaldo->text().contains(QStringLiteral("0,00 zł")));
    {
        TPrintSwitches quiet(true, true);
        f->bDrukujClick();
    }
    const QString rows = TwoCopyRows().join(u' ');
    EXPECT_FALSE(rows.contains(QStringLiteral("100,00"))) << rows.toStdString();
    EXPECT_FALSE(rows.contains(QStringLiteral("30,00"))) << rows.toStdString();
}

} // namespace
