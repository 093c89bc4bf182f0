// Subscriptions as a new user meets them on 31-01-2007: a monthly internet
// subscription typed into its dialog from the module (the preview of the next
// invoice following every period input), invoiced from its row, the invoice
// read back from the invoices list and listed by the invoices module, the
// subscription moved on to February, both lists kept byte for byte after a
// restart, and the invoice printed to "Plik PDF"; then the module's own
// commands: filters, the details panel, sorting, moving and the errors.
#include "ScriptedDialogSeam.h"
#include "documents/DocumentTestSupport.h"
#include "documents/InvoiceDialogSupport.h"
#include "support/SellerData.h"
#include "support/ErrorText.h"

#include "contacts/ContactsParts.h"
#include "core/Cp1250.h"
#include "core/DateTimeFormat.h"
#include "core/TextMarkup.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/ModulFaktury.h"
#include "documents/PanelKontrahent.h"
#include "modules/Abonament.h"
#include "modules/ModulAbonamenty.h"
#include "modules/NowyAbonament.h"
#include "platform/Clock.h"
#include "app/PrintEngine.h"
#include "printing/PrintingStartup.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"
#include "support/TempFolder.h"
#include "ui/ClickableLabel.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Cells and captions hold markup, so the text is taken out first and each run of blanks or line
// breaks becomes one space. That is why a cell with the net above the gross is compared below as
// the single line "100,00 zł 122,00 zł".
QString Plain(const QString &cell) { return HtmlToText(cell).simplified(); }

// Fixture of both tests: the data layer runs in a temporary home, the clock stands still, and one
// seller is current. A test clicks the module's handlers directly, while the dialogs these open
// are answered by what was queued in seam beforehand.
class AbonamentyRoad : public DocumentTest {
protected:
    AbonamentyRoad()
        : DocumentTest({.Start = TDataSetup::TStart::DataLayer, .Parts = [] {
                            // The last day of a month is chosen on purpose: a subscription
                            // invoiced on day 31 is due exactly today, and its next turn has to
                            // shrink to 28 February. The dates expected in the tests follow from
                            // this clock, so moving it means working them out again.
                            SetFixedClock(QDateTime(QDate(2007, 1, 31), QTime(10, 0)));
                            TOpcje &o = Opcje();
                            for (TPrintFont *font : {&o.TitleFont, &o.OpisFont, &o.TextFont, &o.FakturaTitleFont,
                                                     &o.FakturaOpisFont, &o.FakturaTextFont, &o.BTableFont,
                                                     &o.BTableHeaderFont})
                                font->Name = QStringLiteral("DejaVu Sans");
                            OpcjeProgramu().opAutoZapisywaniePoWydruku = false;
                            Opcje().StanyMagazynowe = false;
                            Opcje().PoFakturzeKPjesliGotowka = false;
                            ResetPrinters();
                            RegisterDocumentsParts();
                            RegisterContactsParts();
                            RegisterPrintingParts();
                            // These registrations fill registries that outlive the test object;
                            // the destructor takes the forms out again.
                            RegisterAbonament();
                            RegisterSubscriptionsModule();
                        }})
    {
        auto firm = std::make_unique<tVqxItem>();
        firm->Dane.Firma = firm->Dane.Nazwa = QStringLiteral("Moja Firma");
        firm->Dane.Miasto = QStringLiteral("Warszawa");
        CompleteSellerData(firm->Dane);
        // Add gets the plain pointer while firm still owns the item, and ownership is given up
        // only in the next call. Releasing it already in Add would leave firm null and SetCurrent
        // without an item.
        UsersList()->Add(firm.get());
        UsersList()->SetCurrent(firm.release());
    }
    // Undoes the registrations and the printer state before the base class closes the data layer,
    // so that the next test in the same process starts with empty registries.
    ~AbonamentyRoad() override
    {
        UnregisterNewDocumentForms();
        UnregisterModuleForms();
        ResetPrinters();
    }

    // Builds a contractor whose ID is the first five characters of the name in capitals: "Klient
    // Sieciowy" gives "KLIEN", while the shorter "Beta" gives "BETA". The second test sorts by
    // this ID, so names used together must differ within those five characters.
    static TDane Buyer(const char *name)
    {
        TDane buyer;
        buyer.ID = QString::fromUtf8(name).left(5).toUpper();
        buyer.Firma = buyer.Nazwa = QString::fromUtf8(name);
        buyer.Adres = QStringLiteral("ul. Polna 1");
        buyer.Kod = QStringLiteral("00-950");
        buyer.Miasto = QStringLiteral("Warszawa");
        buyer.NIP = QStringLiteral("5260250274");
        return buyer;
    }

    // The index must name an existing subscription, as the result of the cast is used unchecked.
    // The reference is good only until Restart, which replaces the objects of the list; take it
    // anew afterwards.
    static TAbonament &Subscription(qsizetype i)
    {
        return *dynamic_cast<TAbonament *>(SubscriptionsList()->GetItem(i));
    }

    // The program ends (every list saved) and starts again.
    static void Restart()
    {
        // Saving comes first because what is not written is gone once the layer is finished. The
        // retired objects are freed before the new start, so nothing of the old run is left when
        // the files are read. A failed assertion here leaves only this helper, not the test that
        // called it.
        ASSERT_TRUE(SaveAllLists());
        FinishDataLayer();
        FreeRetiredObjects();
        StartDataLayer();
    }

    // The folder and the name are joined as they are, so the folder has to end with its separator.
    static QString File(const char *name) { return CurrentIdentityFolder + QString::fromUtf8(name); }

    // The dialog of a new subscription driven by fill, then OK.
    void NewFromModule(TeModulAbonamenty &module, std::function<void(TeNowyAbonament &)> fill)
    {
        // The answer is queued before the click because bNowyClick does not return until the
        // dialog is closed. The handler takes its own copy of fill, as it is kept in the seam
        // until the form opens. The cast relies on the class name given here being the form that
        // arrives.
        seam.ExpectForm(QStringLiteral("TeNowyAbonament"), [fill](TVqxForm &form) {
            auto &f = static_cast<TeNowyAbonament &>(form);
            fill(f);
            PressButton(form, QStringLiteral("bOK"));
            // A refused OK would leave another result, so this tells an accepted dialog from one
            // that was merely opened.
            EXPECT_EQ(f.ModalResult(), mrOk);
        });
        module.bNowyClick();
        ASSERT_TRUE(seam.AllAnswered());
    }

    // A quick subscription: one line of 10,00 net, monthly on the last day.
    void Simple(TeModulAbonamenty &module, const char *name, const char *contractor, int startMonth, bool active)
    {
        // The texts are captured as pointers, which is enough here since the callers pass
        // literals.
        NewFromModule(module, [=](TeNowyAbonament &f) {
            f.panel->SetDane(Buyer(contractor));
            f.eNazwa->setCurrentText(QString::fromUtf8(name));
            TypeGoodsLine(f, 1, QStringLiteral(u"Usługa"), QStringLiteral("1"), QStringLiteral("szt."),
                          QStringLiteral("10,00"));
            f.eDataRozpoczecia->SetDate(EncodeDate(2007, startMonth, 1));
            f.cbAktywna->setChecked(active);
            f.rbPelnyBiezacyMiesiac->setChecked(true);
            // The last day of the start month: 31 - 3 = 28 for February, 31 otherwise. This fits
            // the months 1, 2 and 3 used below; a month of 30 days would need a case of its own.
            const double next = EncodeDate(2007, startMonth, 31 - (startMonth == 2 ? 3 : 0));
            // With all four dates filled in, OK accepts the dialog without the question about the
            // standard date. The period is thereby a single day, which is enough for the filters
            // and the sorting.
            for (TvqxDateEdit *date : {f.eNastepnaKiedy, f.eNastepnaOkresOd, f.eNastepnaOkresDo, f.eNastepnaZa})
                date->SetDate(next);
        });
    }

    // Made after the base class has started the data layer and destroyed before it is closed.
    // Expectations are queued here before the click that needs them.
    TScriptedDialogSeam seam;
};

// One long road on purpose: each stage works on what the previous one stored, so the stages cannot
// be reordered. The module stays the same object throughout, also across the restart.
TEST_F(AbonamentyRoad, AMonthlyInternetSubscriptionIsInvoicedKeptAndPrinted)
{
    TeModulAbonamenty module;
    module.resize(1100, 700);
    module.show();

    NewFromModule(module, [this](TeNowyAbonament &f) {
        EXPECT_TRUE(f.cbAktywna->isChecked()) << "a new subscription is active";
        // Day 31 serves as "the last day of the month": the same subscription is later due on
        // 28-02-2007. The 14 days of payment give the invoice its due date below.
        EXPECT_EQ(f.eDzienFakturowania->value(), 31);
        EXPECT_EQ(f.eTerminPlatnosci->value(), 14);
        f.panel->SetDane(Buyer("Klient Sieciowy"));
        f.eNazwa->setCurrentText(QStringLiteral("Abonament internetowy"));
        f.eLokalizacja->setCurrentText(QStringLiteral("Warszawa"));
        f.mDopisek->setPlainText(QStringLiteral(u"Dziękujemy za terminową płatność."));
        // Two pieces at 50,00 make the net of 100,00; with 22 % VAT that is the gross of 122,00
        // expected from here to the reread invoice.
        TypeGoodsLine(f, 1, QStringLiteral(u"Dostęp do internetu"), QStringLiteral("2"), QStringLiteral("szt."),
                      QStringLiteral("50,00"));
        // The preview follows every period input.
        f.eDataRozpoczecia->SetDate(EncodeDate(2007, 1, 1));
        f.rbPelnyPoprzedniMiesiac->setChecked(true);
        // Kept to prove that the switch to the current month really changes the preview, whatever
        // the wording for the previous month is.
        const QString previous = f.lbKiedyFaktura->text();
        f.rbPelnyBiezacyMiesiac->setChecked(true);
        EXPECT_NE(f.lbKiedyFaktura->text(), previous);
        // The preview has two lines parted by CR LF: the full date with its short form in
        // brackets, then the period. The day carries no leading zero in the period, hence
        // "1-01-2007".
        EXPECT_EQ(f.lbKiedyFaktura->text(), FormatDateFull(EncodeDate(2007, 1, 31)) +
                                                 QStringLiteral(" (31-01-2007)\r\nza okres od 1-01-2007 do 31-01-2007"));
        const QString monthly = f.lbKiedyFaktura->text();
        // Three months must change the text and one month must bring back exactly the first one:
        // the preview depends on the inputs as they stand, not on the way they were reached.
        f.eIleMcy->setValue(3);
        EXPECT_NE(f.lbKiedyFaktura->text(), monthly);
        f.eIleMcy->setValue(1);
        EXPECT_EQ(f.lbKiedyFaktura->text(), monthly);
        // An end in June 2006 lies before the start in January 2007, so no invoice can fall
        // between them and the preview says so. The date 0 below takes the end away again.
        f.eDataZakonczenia->SetDate(EncodeDate(2006, 6, 1));
        EXPECT_EQ(f.lbKiedyFaktura->text(), QStringLiteral("(nie będzie fakturowane)"));
        f.eDataZakonczenia->SetDate(0);
        // The preview counts from the start date and not from the clock: it shows 15-01-2007
        // although today is already the 31st.
        f.eDzienFakturowania->setValue(15);
        EXPECT_TRUE(f.lbKiedyFaktura->text().contains(QStringLiteral("(15-01-2007)")));
        // Put back before the link is used, since the dates it proposes below are those of day 31.
        f.eDzienFakturowania->setValue(31);
        // OK without the next invoice's dates is refused; the link proposes them.
        EXPECT_EQ(ErrorTextOf([&] { f.nOKClick(); }), QStringLiteral("Musisz podać datę następnej faktury!"));
        seam.ExpectMessage(true, QStringLiteral("Czy wstawić standardową datę fakturowania?"));
        f.Label8Click();
        // The proposal takes over what the preview shows: issue on 31-01, the whole of January as
        // the period. These dates are stored with OK and decide when the subscription is due.
        EXPECT_EQ(f.eNastepnaKiedy->Date(), EncodeDate(2007, 1, 31));
        EXPECT_EQ(f.eNastepnaZa->Date(), EncodeDate(2007, 1, 31));
        EXPECT_EQ(f.eNastepnaOkresOd->Date(), EncodeDate(2007, 1, 1));
        EXPECT_EQ(f.eNastepnaOkresDo->Date(), EncodeDate(2007, 1, 31));
    });
    ASSERT_EQ(SubscriptionsList()->Count(), 1);
    // Used only up to the restart, which frees the object behind it.
    TAbonament &a = Subscription(0);
    EXPECT_EQ(a.Dane.Nazwa, QStringLiteral("Klient Sieciowy"));
    EXPECT_EQ(a.GetNetTotal(), Zl("100"));
    EXPECT_EQ(a.GetGrossTotal(), Zl("122"));
    EXPECT_EQ(a.NextInvoice(), EncodeDate(2007, 1, 31));

    // The row, and the subscription due today under "to invoice".
    module.rbDoFakturowania->setChecked(true);
    ASSERT_EQ(module.sg->RowCount(), 3); // titles, the subscription, the footer
    EXPECT_EQ(Plain(module.sg->Cell(1, 1)), QStringLiteral("Abonament internetowy Warszawa"));
    EXPECT_TRUE(Plain(module.sg->Cell(1, 2)).startsWith(QStringLiteral("Klient Sieciowy")));
    EXPECT_EQ(Plain(module.sg->Cell(1, 4)), QStringLiteral(u"100,00 zł 122,00 zł"));
    EXPECT_EQ(Plain(module.sg->Cell(1, 5)), QStringLiteral(u"31. 1¤"));
    EXPECT_TRUE(Plain(module.sg->Cell(1, 8)).endsWith(QStringLiteral("od 1-01-2007 do 31-01-2007")));
    EXPECT_EQ(Plain(module.sg->Cell(2, 4)), QStringLiteral(u"100,00 zł")) << "the net total in the footer";
    // sgClick stands in for a mouse click on the row made current here. The same current row is
    // the one that bWystawFaktureClick invoices further on.
    module.sg->SetCurrentCell(1, 2);
    module.sgClick();
    EXPECT_TRUE(module.pSzczegoly->isVisible());
    EXPECT_EQ(Plain(module.lbNastepnaFaktura->Caption()),
              FormatDateLong(EncodeDate(2007, 1, 31)) + QLatin1Char(' ') +
                  DateRangeShortText(EncodeDate(2007, 1, 1), EncodeDate(2007, 1, 31)));
    EXPECT_EQ(Plain(module.lbFirma->Caption()), QStringLiteral("Klient Sieciowy"));
    // Without a last invoice the link only gives this message; once there is one, the same click
    // prints it, as the end of the test shows.
    seam.ExpectMessage(true, QStringLiteral(u"Nie było jeszcze fakturowania!"));
    module.lbOstatniaFakturaClick();

    // The invoice of the row.
    seam.ExpectMessage(true, QStringLiteral(u"Czy zafakturować ten abonament?"));
    module.bWystawFaktureClick();
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(InvoicesList()->Count(), 1);
    // The pointer is fetched at each call because the restart replaces the invoice object; one
    // kept from before would dangle. The callers assert the count first, as the result is used
    // unchecked.
    const auto invoice = [] { return dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(0)); };
    const auto checkInvoice = [&] {
        const TCustomFaktura &d = *invoice();
        EXPECT_EQ(d.Number(), QStringLiteral("Faktura/1/2007"));
        // Put together from the subscription's name, its location and the month of the period
        // invoiced, here January.
        EXPECT_EQ(d.TextBeforeLines(), QStringLiteral(u"Abonament internetowy Warszawa za styczeń 2007"));
        EXPECT_EQ(d.TextAfterLines(), QStringLiteral(u"Dziękujemy za terminową płatność."));
        EXPECT_EQ(d.IssueDate(), EncodeDate(2007, 1, 31));
        EXPECT_EQ(d.SaleDate(), EncodeDate(2007, 1, 31));
        // The issue date plus the 14 days of the dialog: 31-01-2007 + 14 = 14-02-2007.
        EXPECT_EQ(d.DueDate(), EncodeDate(2007, 2, 14));
        EXPECT_EQ(d.DaneKontrahenta->Nazwa, QStringLiteral("Klient Sieciowy"));
        EXPECT_EQ(d.GetNetTotal(), Zl("100"));
        EXPECT_EQ(d.GetVatTotal(), Zl("22"));
        EXPECT_EQ(d.GetGrossTotal(), Zl("122"));
    };
    checkInvoice();
    // The state after one invoice, checked three times: at once, after the restart and after the
    // cancelled editor. The issue day 31 shrinks to 28 in February and the period becomes that
    // whole month, from 1-02 to 28-02.
    const auto checkSubscription = [&] {
        const TAbonament &s = Subscription(0);
        EXPECT_EQ(s.LastInvoiceNumber(), QStringLiteral("Faktura/1/2007"));
        EXPECT_EQ(s.LastInvoiceGross(), Zl("122"));
        EXPECT_EQ(s.NextInvoice(), EncodeDate(2007, 2, 28));
        EXPECT_EQ(s.NextFrom(), EncodeDate(2007, 2, 1));
        EXPECT_EQ(s.NextTo(), EncodeDate(2007, 2, 28));
    };
    checkSubscription();
    // Due no more: gone from "to invoice", shown under "future" with its invoice.
    EXPECT_TRUE(Plain(module.sg->Cell(1, 1)).isEmpty());
    module.rbPrzyszle->setChecked(true);
    ASSERT_EQ(module.sg->RowCount(), 3);
    // The cell gives the last invoice's number, its issue date and the date it is for; both dates
    // are 31-01-2007 here.
    EXPECT_EQ(Plain(module.sg->Cell(1, 7)), QStringLiteral("Faktura/1/2007 31-01-2007 za 31-01-2007"));
    EXPECT_TRUE(Plain(module.sg->Cell(1, 8)).endsWith(QStringLiteral("od 1-02-2007 do 28-02-2007")));

    // A restart reads both back; the subscriptions' file is written again byte for byte.
    module.hide();
    Restart();
    const QByteArray stored = TTempProgramFolder::ReadFile(File("Abonamenty.dat"));
    // With nothing read here, the comparison of bytes further down would prove nothing.
    ASSERT_FALSE(stored.isEmpty());
    ASSERT_EQ(SubscriptionsList()->Count(), 1);
    checkSubscription();
    ASSERT_EQ(InvoicesList()->Count(), 1);
    checkInvoice();
    // Nothing has changed since the start, so the list is marked by hand to make Save write it.
    // Otherwise the old file would only be compared with itself.
    SubscriptionsList()->MarkModified();
    ASSERT_TRUE(SubscriptionsList()->Save());
    EXPECT_EQ(TTempProgramFolder::ReadFile(File("Abonamenty.dat")), stored);

    // Its editor shows what was stored; Cancel changes nothing.
    module.show();
    module.rbWszystkie->setChecked(true);
    module.sg->SetCurrentCell(1, 2);
    seam.ExpectForm(QStringLiteral("TeNowyAbonament"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowyAbonament &>(form);
        EXPECT_EQ(f.eNazwa->currentText(), QStringLiteral("Abonament internetowy"));
        EXPECT_EQ(f.eLokalizacja->currentText(), QStringLiteral("Warszawa"));
        EXPECT_TRUE(f.rbPelnyBiezacyMiesiac->isChecked());
        // The goods panel is found by its type among the form's children; row 1 is the first goods
        // line.
        EXPECT_EQ(f.findChild<TePanelTowary *>()->Cell(1, TePanelTowary::colNazwa),
                  QStringLiteral(u"Dostęp do internetu"));
        EXPECT_EQ(f.eOstatniaFaktura->text(), QStringLiteral("Faktura/1/2007"));
        EXPECT_EQ(f.eNastepnaKiedy->Date(), EncodeDate(2007, 2, 28));
        EXPECT_EQ(f.eNastepnaOkresOd->Date(), EncodeDate(2007, 2, 1));
        EXPECT_TRUE(f.lbKiedyFaktura->text().contains(QStringLiteral("(28-02-2007)")));
        // An own account that fails the check turns its edit yellow.
        f.eInneKonto->setText(QStringLiteral("12 3456"));
        EXPECT_EQ(f.eInneKonto->palette().color(QPalette::Base), QColor(Qt::yellow));
        f.eInneKonto->clear();
        EXPECT_EQ(f.eInneKonto->palette().color(QPalette::Base), QColor(Qt::white));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    module.bEdycjaClick();
    ASSERT_TRUE(seam.AllAnswered());
    checkSubscription();
    module.hide();

    // The invoices module lists it.
    {
        // The block ends the invoices module before the subscriptions module is shown again.
        TeModulFaktury invoices;
        invoices.resize(1100, 700);
        invoices.show();
        ASSERT_GE(invoices.sg->RowCount(), 3);
        EXPECT_TRUE(Plain(invoices.sg->Cell(1, 1)).startsWith(QStringLiteral("Faktura/1/2007")))
            << Plain(invoices.sg->Cell(1, 1)).toStdString();
    }

    // The last invoice printed from the details panel to "Plik PDF".
    module.show();
    module.rbWszystkie->setChecked(true);
    module.sg->SetCurrentCell(1, 2);
    module.sgClick();
    EXPECT_EQ(Plain(module.lbOstatniaFaktura->Caption()), QStringLiteral("Faktura/1/2007"));
    const QString pdf = m_home.Root() + QStringLiteral("faktura.pdf");
    // The order of the two answers is that of the program: first the printer dialog, accepted with
    // the printer it proposes, then the question for the file that the PDF printer asks.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); })
        .ExpectSaveFile(pdf, QStringLiteral("PDF"));
    module.lbOstatniaFakturaClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(CurrentPrinterName(), QStringLiteral("Plik PDF"));
    EXPECT_TRUE(QFile::exists(pdf));
    // The link of the row's last invoice prints its duplicate.
    const QString duplicate = m_home.Root() + QStringLiteral("duplikat.pdf");
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); })
        .ExpectSaveFile(duplicate, QStringLiteral("PDF"));
    module.sgAnchorClick(QStringLiteral("Faktura/1/2007"));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(QFile::exists(duplicate));
}

// Three subscriptions chosen so that the order of entry, the order by next date and the order by
// client all differ. A sort that did nothing would therefore be noticed.
TEST_F(AbonamentyRoad, TheModulesFiltersSortingMovingAndErrors)
{
    TeModulAbonamenty module;
    module.resize(1100, 700);
    module.show();
    EXPECT_EQ(ErrorTextOf([&] { module.bEdycjaClick(); }), QStringLiteral(u"Wybierz jakiś wpis!"));
    EXPECT_EQ(ErrorTextOf([&] { module.bWystawFaktureClick(); }), QStringLiteral(u"Wybierz jakiś wpis!"));

    Simple(module, "Hosting", "Beta", 3, true);
    Simple(module, "Serwis", "Alfa", 1, false);
    // no next date at all: the stored dates emptied by hand
    Simple(module, "Domena", "Gamma", 2, true);
    // Index 2 is "Domena", the one added last. The date has to be emptied in the object because
    // the dialog refuses OK without it, and the grid learns of it only through RefreshList.
    Subscription(2).SetNextInvoice(0);
    module.RefreshList();
    ASSERT_EQ(SubscriptionsList()->Count(), 3);

    // Joins the names shown between the title row and the footer: with 5 rows it reads rows 1 to
    // 3. The order expected below is thus the one on the screen, after the filter.
    const auto names = [&] {
        QStringList shown;
        for (int row = 1; row + 1 < module.sg->RowCount(); ++row)
            shown << Plain(module.sg->Cell(row, 1));
        return shown.join(QLatin1Char(','));
    };
    EXPECT_EQ(names(), QStringLiteral("Hosting,Serwis,Domena"));
    EXPECT_TRUE(module.sg->CellStyle(2, 1).Font.strikeOut()) << "the inactive one is struck out";
    EXPECT_FALSE(module.sg->CellStyle(1, 1).Font.strikeOut());
    module.rbAktywne->setChecked(true);
    EXPECT_EQ(names(), QStringLiteral("Hosting,Domena"));
    module.rbNieAktywne->setChecked(true);
    EXPECT_EQ(names(), QStringLiteral("Serwis"));
    module.rbWszystkie->setChecked(true);
    // Typed in small letters although the contractor is "Gamma": the filter ignores case.
    module.eNabywca->setText(QStringLiteral("gamma"));
    module.RefreshList();
    EXPECT_EQ(names(), QStringLiteral("Domena"));
    module.eNabywca->clear();
    module.RefreshList();

    // Nothing is due on 31-01-2007: the run says so, issues nothing and
    // leaves the "to invoice" view shown.
    EXPECT_EQ(ErrorTextOf([&] { module.bFakturujWszystkoClick(); }),
              QStringLiteral(u"Nie było nic do fakturowania!"));
    // "Serwis" bears today's date but is inactive, "Hosting" waits until 31 March and "Domena" has
    // no date. So this also shows that inactive subscriptions are left out of the run.
    EXPECT_EQ(InvoicesList()->Count(), 0);
    EXPECT_TRUE(module.rbDoFakturowania->isChecked());
    EXPECT_TRUE(Plain(module.sg->Cell(1, 1)).isEmpty());
    // The run itself switched the filter, so the full list must be chosen again before the sorting
    // is checked.
    module.rbWszystkie->setChecked(true);

    // The payment and invoice columns follow their box.
    module.cbFaktura->setChecked(false);
    EXPECT_TRUE(module.sg->IsHiddenColumn(8));
    module.cbFaktura->setChecked(true);
    EXPECT_FALSE(module.sg->IsHiddenColumn(8));

    // Sorting by the next date: those without one first.
    module.Posortujabonamentywg1Click();
    // An empty date is 0 and sorts lowest; then come 31-01 for "Serwis" and 31-03 for "Hosting".
    EXPECT_EQ(names(), QStringLiteral("Domena,Serwis,Hosting"));
    // By the IDs made in Buyer: ALFA, BETA, GAMMA.
    module.PosortujwgIDklienta1Click();
    EXPECT_EQ(names(), QStringLiteral("Serwis,Hosting,Domena"));
    // Moving the current row down keeps it selected.
    module.sg->SetCurrentCell(1, 2);
    module.bWdolClick();
    module.RefreshList();
    EXPECT_EQ(names(), QStringLiteral("Hosting,Serwis,Domena"));

    // The subscribers exported: their parties as a data file and as text rows.
    const QString data = m_home.Root() + QStringLiteral("kontrahenci.dat");
    const QString text = m_home.Root() + QStringLiteral("abonenci.txt");
    // Two questions with the same title are answered in the order of the clicks: the data file
    // first, then the text.
    seam.ExpectSaveFile(data, QStringLiteral("Gdzie zapisać?")).ExpectSaveFile(text, QStringLiteral("Gdzie zapisać?"));
    module.Eksportuj1Click();
    module.doplikutekstowego1Click();
    ASSERT_TRUE(seam.AllAnswered());
    {
        std::unique_ptr<tVqxList> parties = tVqxList::CreateWorkList();
        ASSERT_TRUE(parties->LoadFromFile(data, false));
        ASSERT_EQ(parties->Count(), 3);
        // "Beta" stands first because "Hosting" heads the list after the move: the export follows
        // the stored order.
        EXPECT_EQ(dynamic_cast<tVqxItem *>(parties->GetItem(0))->Dane.Nazwa, QStringLiteral("Beta"));
        // The items read into the work list are freed here explicitly, before the list itself
        // goes.
        parties->FreeItems();
    }
    const QString rows = DecodeCp1250(TTempProgramFolder::ReadFile(text));
    // One row for each of the three subscribers and no heading, so three line ends in all. The
    // bytes are decoded from cp1250 before they are searched.
    EXPECT_EQ(rows.count(QStringLiteral("\r\n")), 3);
    EXPECT_TRUE(rows.contains(QStringLiteral("Gamma")));

    // The details panel goes with its box.
    module.sg->SetCurrentCell(1, 2);
    module.sgClick();
    EXPECT_TRUE(module.pSzczegoly->isVisible());
    module.cbPanelSzczegoly->setChecked(false);
    EXPECT_FALSE(module.pSzczegoly->isVisible());
}

} // namespace
