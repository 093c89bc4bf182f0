// The cash wizards: the prefilled receipt printed and recorded, refusals,
// outside operations, a cancelled printer dialog, a taken number, the
// new-document entries and the entry recorded last.
#include "PrzelewyTestSupport.h"

#include "ScriptedDialogSeam.h"
#include "support/TypedNumbers.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "data/DataCommit.h"
#include "data/PartyItem.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "payments/Kasa.h"
#include "payments/KasaDialogs.h"
#include "payments/NoweKasoweWplata.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "app/PrintTemplates.h"
#include "printing/PrintingStartup.h"
#include "app/NewDocRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "documents/DocumentsParts.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTest>

#include <vector>

namespace {

// The fixture gives each test its own cash desk, party lists, print templates and one user. A test
// queues its answers on the seam, opens a wizard through the program's own entry point, then reads
// the current report, the number counters and the last recorded entry.
class KasaDialogsTest : public PrzelewyTest {
protected:
    // The lists, printing parts and templates are set up before any wizard opens. The one user
    // added here is the cashier the receipt test later finds on the entry and on the printed page.
    KasaDialogsTest()
    {
        RegisterPartyItemClass();
        CreatePartyLists();
        StartKasaLists();
        RegisterPrintingParts();
        InstallProgramTemplates();
        auto *user = new tVqxItem;
        user->Dane.Firma = user->Dane.Nazwa = QStringLiteral("Moja Firma");
        user->Dane.ID = QStringLiteral("FIRMA");
        UsersList()->Add(user);
    }
    // FreeRetiredObjects runs after both groups of lists are freed, so whatever they retire on the
    // way out is released here too and does not reach the next test.
    ~KasaDialogsTest() override
    {
        UnregisterNewDocumentForms();
        FreeKasaLists();
        FreePartyLists();
        FreeRetiredObjects();
    }

    // The downcast is unchecked, so the form passed must really be one of the cash wizards.
    // Receipt and payment windows both go through it, which lets the tests reach their fields by
    // the same members.
    static TeNoweKasoweWplata &Wizard(TVqxForm &form) { return static_cast<TeNoweKasoweWplata &>(form); }
    // Writes the title into the first title line and the amounts into the lines from the first on.
    // Lines beyond the list keep their text, so an empty list changes the title alone. The amounts
    // are read as Latin-1 and the title as UTF-8, so Polish letters belong in the title only, and
    // the list must not be longer than eKwota.
    static void Fill(TVqxForm &form, const char *title, std::initializer_list<const char *> amounts)
    {
        TeNoweKasoweWplata &f = Wizard(form);
        f.eTytulem[0]->setCurrentText(QString::fromUtf8(title));
        int i = 0;
        for (const char *a : amounts)
            f.eKwota[i++]->setText(QString::fromLatin1(a));
    }
    // Asks the default desk again on each call, so it gives the report that is current at that
    // moment; do not keep the reference across the closing of a report.
    static TRaportKasowy &Report() { return DefaultKasa()->RaportBiezacy(); }

    // Expectations are queued before the action that raises the window or message, and AllAnswered
    // tells afterwards whether all of them came up. For a message the flag is the answer given:
    // true accepts, false declines.
    TScriptedDialogSeam seam;
};

// Follows one prefilled receipt from the window to the recorded entry, the counter, the printed
// page and finally its removal.
TEST_F(KasaDialogsTest, APrefilledReceiptIsNumberedPrintedAndRecorded)
{
    TDane buyer = Party("Hurtownia Zenit");
    const QString title = QStringLiteral("Faktura VAT nr Faktura/1/2007 z dnia 14 czerwca 2007");
    // The callback runs while the wizard is open, inside the ShowNewKPFor call below, so capturing
    // the local variables by reference is sound.
    seam.ExpectForm(QStringLiteral("TeNoweKasoweWplata"), [&](TVqxForm &form) {
        TeNoweKasoweWplata &f = Wizard(form);
        EXPECT_EQ(f.eTytulem[0]->currentText(), title);
        EXPECT_EQ(f.eKwota[0]->Value(), Zl("121,99"));
        EXPECT_EQ(f.eRazem->Value(), Zl("121,99"));
        EXPECT_EQ(f.lbSlownie->text(), QStringLiteral(u"sto dwadzieścia jeden 99/100"));
        // The number is already shown before anything is recorded; the counter itself is checked
        // only after the wizard has closed.
        EXPECT_EQ(form.findChild<TvqxClickableLabel *>(QStringLiteral("lbNumer"))->Caption(),
                  QStringLiteral("KP/1/2007"));
        // The switches must stay alive while the button is pressed, since no printer dialog is
        // scripted here. The test of the cancelled printer dialog sets none and does get the
        // dialog.
        TPrintSwitches quiet(true, true);
        PressButton(form, QStringLiteral("bOK"));
    });
    // Goes through the documents' service table instead of calling ShowNewKPFor directly, so the
    // connection between documents and cash desk is tested too. LastKP is compared through both
    // roads for the same reason.
    EXPECT_TRUE(DocumentsServices().ShowNewKPFor(buyer, title, Zl("121,99")));
    ASSERT_TRUE(seam.AllAnswered());

    ASSERT_EQ(Report().Wpisy().RawCount(), 1);
    // The cast gives null for an entry of another kind, and the ASSERT after it ends the test
    // before the pointer is used.
    auto *kp = dynamic_cast<TKP *>(Report().Wpis(0));
    ASSERT_TRUE(kp);
    EXPECT_EQ(kp->Number(), QStringLiteral("KP/1/2007"));
    EXPECT_EQ(kp->Klient.Firma, buyer.Firma);
    EXPECT_EQ(kp->Kasjer.Firma, QStringLiteral("Moja Firma"));
    EXPECT_EQ(kp->DocDate(), Today());
    EXPECT_EQ(kp->Position(), 1);
    EXPECT_EQ(kp->ReportNumber(), 1);
    EXPECT_FALSE(kp->External());
    // The desk starts from nothing, so the balance after the first entry equals its amount: 0 +
    // 121,99 = 121,99.
    EXPECT_EQ(kp->RunningBalance(), Zl("121,99"));
    // The counter holds the number used last, not the next one: it is 1 after KP/1/2007 and 0
    // while no receipt has been numbered.
    EXPECT_EQ(Opcje().NumerKP.Numer, 1);
    EXPECT_EQ(LastKP(), kp);
    EXPECT_EQ(DocumentsServices().LastKP(), kp);
    EXPECT_EQ(LastKW(), nullptr);
    EXPECT_TRUE(KasaList()->IsModified());

    ASSERT_EQ(LastPrintoutPages().size(), 1u);
    // The texts of the page are joined with line breaks, so each string looked for must lie whole
    // within one printed text; one split over two texts would not be found.
    const QString page = PageTexts(*LastPrintoutPages().front()).join(u'\n');
    for (const QString &text : {QStringLiteral("KP/1/2007"), QStringLiteral(u"121,99 zł"),
                                QStringLiteral(u"sto dwadzieścia jeden 99/100"), title, QStringLiteral("Moja Firma"),
                                QStringLiteral("Hurtownia Zenit")})
        EXPECT_TRUE(page.contains(text)) << text.toStdString();

    // The entry recorded last is forgotten once it is freed.
    AnulujWpis(*kp);
    UsunWpis(*kp);
    // From here on kp must not be dereferenced, which is why the check compares LastKP with
    // nullptr and not with the entry.
    FreeRetiredObjects();
    EXPECT_EQ(LastKP(), nullptr);
}

// An amount the rule refuses, on a receipt and on a payment ("٣", an Arabic
// three, among them): "Zapisz" names the line's field and the text, records
// nothing; a receipt with no amount asks for the amount of a receipt.
TEST_F(KasaDialogsTest, AnUnreadableAmountIsNamedWithItsFieldAndNothingIsRecorded)
{
    // A copy, so that a row can be added without touching the shared table. A null second member
    // marks a text that yields no number.
    std::vector<TTypedNumber> rows(TypedNumbers().begin(), TypedNumbers().end());
    rows.push_back({u"\u0663", nullptr});
    for (const bool payment : {false, true})
        for (const TTypedNumber &row : rows) {
            // Takes the row as it applies to an edit box; the bulk transfer test asks for the same
            // rows as they apply to a grid cell. Rows that have a value here are skipped, since
            // only refusals are tested.
            const TTypedNumber n = row.On(TTypedRoad::Box);
            if (n.Value)
                continue;
            const QString text = QString::fromUtf16(n.Text);
            SCOPED_TRACE(text.toStdString());
            seam.ExpectForm(payment ? QStringLiteral("TeNoweKasoweWyplata") : QStringLiteral("TeNoweKasoweWplata"),
                            [&](TVqxForm &form) {
                                // The first line holds a good amount, so the wizard cannot
                                // complain that no amount was given, and the message has to point
                                // at the second line: index 1 is the field called "Kwota 2".
                                Fill(form, "Zaliczka", {"10"});
                                Wizard(form).eKwota[1]->setText(text);
                                seam.ExpectMessage(true, TypedNumberRefusalPart(n, QStringLiteral("Kwota 2")));
                                PressButton(form, QStringLiteral("bZapisz"));
                                EXPECT_EQ(form.ModalResult(), mrNone);
                                // The refused save leaves the wizard open, so the callback has to
                                // close it itself. The typed values count as changes, hence the
                                // question, answered here with yes.
                                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
                                PressButton(form, QStringLiteral("bAnuluj"));
                            });
            EXPECT_FALSE(payment ? ShowNewKW() : ShowNewKP());
            ASSERT_TRUE(seam.AllAnswered());
            EXPECT_EQ(Report().Wpisy().RawCount(), 0);
        }
    // Nothing is typed this time, so Cancel closes the window with no question scripted; a refused
    // save alone does not make the wizard changed.
    seam.ExpectForm(QStringLiteral("TeNoweKasoweWplata"), [&](TVqxForm &form) {
        seam.ExpectMessage(true, QStringLiteral("Musisz podać kwotę wpłaty!"));
        PressButton(form, QStringLiteral("bZapisz"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(ShowNewKP());
    EXPECT_TRUE(seam.AllAnswered());
}

// One payment wizard is taken through two refusals to a successful save, then a receipt wizard is
// cancelled.
TEST_F(KasaDialogsTest, RefusalsKeepTheWizardOpenAndCancelRecordsNothing)
{
    seam.ExpectForm(QStringLiteral("TeNoweKasoweWyplata"), [this](TVqxForm &form) {
        // Title and amount are both missing at this point, and the message is about the amount: it
        // is checked before the title.
        seam.ExpectMessage(true, QStringLiteral("Musisz podać kwotę wypłaty!"));
        PressButton(form, QStringLiteral("bZapisz"));
        // A negative line lowers the total: 100 - 20 = 80. With the amount in order and the title
        // still empty, the next save reaches the check of the title.
        Fill(form, "", {"100", "-20"});
        EXPECT_EQ(Wizard(form).eRazem->Value(), Zl("80"));
        seam.ExpectMessage(true, QStringLiteral(u"Musisz podać tytuł płatności!\r\nMoże to być numer faktury"));
        PressButton(form, QStringLiteral("bZapisz"));
        EXPECT_EQ(Report().Wpisy().RawCount(), 0);
        // The empty list leaves 100 and -20 in place, so the save that follows records 80 under
        // the new title.
        Fill(form, "Zaliczka", {});
        PressButton(form, QStringLiteral("bZapisz"));
    });
    EXPECT_TRUE(ShowNewKW());
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(Report().Wpisy().RawCount(), 1);
    auto *kw = dynamic_cast<TKW *>(Report().Wpis(0));
    ASSERT_TRUE(kw);
    EXPECT_EQ(kw->Wyplaty(), Zl("80"));
    EXPECT_EQ(kw->Number(), QStringLiteral("KW/1/2007"));
    EXPECT_EQ(LastKW(), kw);
    EXPECT_EQ(Opcje().NumerKW.Numer, 1);

    // An empty party leaves the panel empty; Cancel records nothing.
    seam.ExpectForm(QStringLiteral("TeNoweKasoweWplata"), [](TVqxForm &form) {
        // The panel is read inside the callback, while the wizard that holds it is still open.
        TDane shown;
        PanelKontrahentGetDane(shown);
        EXPECT_TRUE(DaneIsEmpty(shown));
        // No question is scripted although a title and an amount were passed in: prefilled values
        // do not count as changes made by the user.
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(ShowNewKPFor(TDane(), QStringLiteral("x"), Zl("1")));
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(Report().Wpisy().RawCount(), 1);
    // Payments and receipts are counted apart: the payment above moved NumerKW to 1, while the
    // cancelled receipt leaves NumerKP at 0.
    EXPECT_EQ(Opcje().NumerKP.Numer, 0);
}

TEST_F(KasaDialogsTest, LeavingAChangedWizardAsksFirstByEscOrCancel)
{
    // Three ways in but only two window classes: the outside receipt opens the same form as the
    // ordinary one.
    const struct {
        const char *Form;
        bool (*Show)();
    } wizards[] = {{"TeNoweKasoweWplata", ShowNewKP}, {"TeNoweKasoweWyplata", ShowNewKW},
                   {"TeNoweKasoweWplata", ShowNewWplataBlankietowa}};
    for (const auto &wizard : wizards) {
        seam.ExpectForm(QString::fromLatin1(wizard.Form), [this](TVqxForm &form) {
            Fill(form, "Zaliczka", {"10"});
            // "Nie" keeps the wizard open with what was typed.
            seam.ExpectMessage(false, QStringLiteral(u"Porzucić zmiany?"));
            // The key goes to the amount field and not to the window, so the test also covers Esc
            // pressed while the user is typing.
            QTest::keyClick(Wizard(form).eKwota[0], Qt::Key_Escape);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.ModalResult(), mrNone);
            EXPECT_EQ(Wizard(form).eRazem->Value(), Zl("10"));
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(form, QStringLiteral("bAnuluj"));
        });
        EXPECT_FALSE(wizard.Show()) << wizard.Form;
        ASSERT_TRUE(seam.AllAnswered()) << wizard.Form;
        EXPECT_EQ(Report().Wpisy().RawCount(), 0);
    }
}

TEST_F(KasaDialogsTest, AnOutsideReceiptIsSavedWithoutNumberOrPrintout)
{
    seam.ExpectForm(QStringLiteral("TeNoweKasoweWplata"), [](TVqxForm &form) {
        // isVisibleTo asks whether the control would show if the form were shown, so the result
        // depends on the control's own hidden state and not on that of the window.
        EXPECT_FALSE(Wizard(form).bOK->isVisibleTo(&form));
        EXPECT_FALSE(Wizard(form).pNumer->isVisibleTo(&form));
        Fill(form, "Wpłata z raportu fiskalnego", {"12,50"});
        PressButton(form, QStringLiteral("bZapisz"));
    });
    EXPECT_TRUE(ShowNewWplataBlankietowa());
    ASSERT_TRUE(seam.AllAnswered());
    auto *kp = dynamic_cast<TKP *>(Report().Wpis(0));
    ASSERT_TRUE(kp);
    EXPECT_TRUE(kp->Number().isEmpty());
    EXPECT_TRUE(kp->External());
    EXPECT_EQ(kp->GetRodzajText(), QStringLiteral(u"wpłata"));
    EXPECT_EQ(Opcje().NumerKP.Numer, 0);
    // Its reprint is refused for every caller.
    seam.ExpectMessage(true, ZewnetrznyDowodMessage());
    // The refusal is expected as a message, so the call runs inside GuardedCall, with the message
    // queued beforehand.
    GuardedCall([kp] { kp->Drukuj(); });
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(KasaDialogsTest, ACancelledPrinterDialogOrATakenNumberRecordsNothing)
{
    // The entry is added straight to the desk, past the wizard, so it occupies KP/1/2007 while the
    // counter stays at 0. The wizard therefore proposes a number that is already taken.
    auto taken = std::make_unique<TKP>();
    taken->SetNumber(QStringLiteral("KP/1/2007"));
    taken->SetLineAmount(1, Zl("1"));
    DodajWpis(*DefaultKasa(), std::move(taken));
    seam.ExpectForm(QStringLiteral("TeNoweKasoweWplata"), [this](TVqxForm &form) {
        Fill(form, "Sprzedaż", {"40"});
        // Declining the offered number 2 keeps the taken one, which is then refused, and the
        // report still holds just the entry added above.
        seam.ExpectMessage(false, QStringLiteral(u"Najbliższy wolny kolejny numer dokumentu to: 2."));
        seam.ExpectMessage(true, QStringLiteral(u"Dokument o tym numerze już istnieje!"));
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(Report().Wpisy().RawCount(), 1);
        // This time number 2 is accepted and the wizard gets as far as printing. Cancelling the
        // printer dialog must leave both the report and the counter as they were, so printing has
        // to succeed before anything is recorded.
        seam.ExpectMessage(true, QStringLiteral(u"Najbliższy wolny kolejny numer dokumentu to: 2."));
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                        [](TVqxForm &printer) { PressButton(printer, QStringLiteral("bAnuluj")); });
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(Report().Wpisy().RawCount(), 1);
        EXPECT_EQ(Opcje().NumerKP.Numer, 0);
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(OpenNewDocument(49));
    ASSERT_TRUE(seam.AllAnswered());
    // The entry added directly does not count as the one recorded last; only the wizard's
    // recording sets LastKP.
    EXPECT_EQ(LastKP(), nullptr);

    // Entry 50 records a payment.
    seam.ExpectForm(QStringLiteral("TeNoweKasoweWyplata"), [](TVqxForm &form) {
        Fill(form, "Zakup", {"5"});
        PressButton(form, QStringLiteral("bZapisz"));
    });
    EXPECT_TRUE(OpenNewDocument(50));
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(Report().Wpisy().RawCount(), 2);
    // Positions count from 1 while Wpis counts from 0, and the entry added directly holds position
    // 1.
    EXPECT_EQ(Report().Wpis(1)->Position(), 2);
}

// A receipt or a payout whose commit cannot be made (refused through the
// commit's test seam): it is taken back with its number and its cash desk
// read again, the user is told once, the wizard closes as cancelled, and
// nothing of it is on disk or last recorded.
TEST_F(KasaDialogsTest, AnEntryWhoseCommitIsNotMadeIsTakenBackAndTold)
{
    // The desk is created and committed first, so that its file is already in its final state. Any
    // later difference on disk can then come only from the refused entry.
    DefaultKasa();
    ASSERT_TRUE(CommitChangedData());
    struct TCase {
        const char *Form;
        bool (*Open)();
        // A pointer to member lets one loop check the receipt counter in one pass and the payment
        // counter in the other.
        TNumerFaktury TOpcje::*Counter;
    };
    for (const TCase &c : {TCase{"TeNoweKasoweWplata", ShowNewKP, &TOpcje::NumerKP},
                           TCase{"TeNoweKasoweWyplata", ShowNewKW, &TOpcje::NumerKW}}) {
        SCOPED_TRACE(c.Form);
        const QByteArray onDisk = TTempProgramFolder::ReadFile(KasaList()->FileName);
        const TNumerFaktury counter = Opcje().*c.Counter;
        // The text returned by the hook is the reason of the refusal, and it must turn up in the
        // message shown to the user.
        SetCommitRefusalHook([] { return QStringLiteral(u"dysk odmówił zapisu (próba)"); });
        // Starts as true so that the check below fails if the callback never runs.
        bool closedByOk = true;
        seam.ExpectForm(QString::fromLatin1(c.Form), [&](TVqxForm &form) {
            Fill(form, "Sprzedaż", {"40"});
            seam.ExpectMessage(true, QStringLiteral(u"nie został wystawiony, bo nie udało się go zapisać"));
            PressButton(form, QStringLiteral("bZapisz"));
            closedByOk = form.ModalResult() == mrOk;
        });
        EXPECT_FALSE(c.Open());
        // The hook outlives the wizard, so it is cleared at once; left in place, it would also
        // refuse the commit of the last receipt in this test.
        SetCommitRefusalHook({});
        ASSERT_TRUE(seam.AllAnswered());
        EXPECT_FALSE(closedByOk);
        EXPECT_TRUE(seam.Messages().last().contains(QStringLiteral(u"dysk odmówił zapisu (próba)")));
        EXPECT_EQ(Report().Wpisy().RawCount(), 0);
        EXPECT_EQ(Opcje().*c.Counter, counter);
        EXPECT_EQ(LastKP(), nullptr);
        EXPECT_EQ(LastKW(), nullptr);
        EXPECT_FALSE(AnyListLeftUnsaved());
        EXPECT_EQ(TTempProgramFolder::ReadFile(KasaList()->FileName), onDisk);
    }
    // The cause gone, the receipt is recorded under the number it had.
    seam.ExpectForm(QStringLiteral("TeNoweKasoweWplata"), [](TVqxForm &form) {
        Fill(form, "Sprzedaż", {"40"});
        PressButton(form, QStringLiteral("bZapisz"));
    });
    // Had the refused attempt used up its number, this receipt would be KP/2/2007.
    EXPECT_TRUE(ShowNewKP());
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(Report().Wpisy().RawCount(), 1);
    EXPECT_EQ(dynamic_cast<TKP *>(Report().Wpis(0))->Number(), QStringLiteral("KP/1/2007"));
    EXPECT_FALSE(AnyListLeftUnsaved());
}

} // namespace

namespace {

// Fills a receipt and a payment by hand, with no desk or report behind them, and checks that the
// templates leave no field unfilled.
TEST_F(KasaDialogsTest, TheCashTemplatesUseOnlyTheEntrysFields)
{
    for (const char *kind : {"kp", "kw"}) {
        std::unique_ptr<TWpisKasowy> w;
        if (QByteArray(kind) == "kp")
            w = std::make_unique<TKP>();
        else
            w = std::make_unique<TKW>();
        w->SetNumber(QStringLiteral("K/1"));
        // The markup in the title must be printed as text: each "<" becomes "&lt;" while ">" stays
        // as it is, which is the form looked for below.
        w->SetTitleLine(1, QStringLiteral("Tytuł <b>1</b>"));
        w->SetLineAmount(1, Zl("3"));
        w->SetCashPlanCode(QStringLiteral("P1"));
        w->SetCancelled(true);
        w->SetPosition(4);
        w->SetReportNumber(2);
        w->Klient = Party("Klient");
        QStringList fields;
        w->FillStdPola(fields);
        const QString text =
            LoadPrintTemplate(QStringLiteral("wzorzec_%1*.vqx").arg(QString::fromLatin1(kind)), fields);
        // Looks for a field name in square brackets, in capitals, still standing in the text. One
        // left over means that the template uses a field FillStdPola does not supply.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral(u"\\[[A-ZĄĆĘŁŃÓŚŹŻ0-9#§:-]+\\]"))))
            << text.toStdString();
        for (const QString &part : {QStringLiteral("K/1"), QStringLiteral("Tytuł &lt;b>1&lt;/b>"),
                                    QStringLiteral("ANULOWANY"), QStringLiteral("P1"), QStringLiteral("Klient")})
            EXPECT_TRUE(text.contains(part)) << kind << " " << part.toStdString();
    }
}

// Edits desks, a report and an entry through their dialogs, one after another on the same desk, so
// the later balances build on the earlier steps.
TEST_F(KasaDialogsTest, EditorsWriteBackAndTheDeskDialogNeverClosesTheCurrentDesk)
{
    TKasa *current = DefaultKasa();
    // The current desk cannot be closed in its dialog.
    seam.ExpectForm(QStringLiteral("TeNowaKasa"), [this](TVqxForm &form) {
        form.findChild<QLineEdit *>(QStringLiteral("eNazwa"))->setText(QStringLiteral("Kasa sklepu"));
        form.findChild<QCheckBox *>(QStringLiteral("cbZamknieta"))->setChecked(true);
        seam.ExpectMessage(true, QStringLiteral(u"Nie możesz zamknąć bieżącej kasy!"));
        PressButton(form, QStringLiteral("bOK"));
        // The refused OK leaves the dialog open with its contents, so clearing the box is enough
        // for the second OK to save the new name.
        form.findChild<QCheckBox *>(QStringLiteral("cbZamknieta"))->setChecked(false);
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(current->Edytuj());
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(current->Name(), QStringLiteral("Kasa sklepu"));
    EXPECT_FALSE(current->Closed());

    // Another desk closed in its dialog closes its current report too.
    auto other = NewKasa();
    // The plain pointer is taken before release() hands the desk over to the list; afterwards the
    // unique_ptr is empty.
    TKasa *otherDesk = other.get();
    KasaList()->Add(other.release());
    seam.ExpectForm(QStringLiteral("TeNowaKasa"), [](TVqxForm &form) {
        form.findChild<QCheckBox *>(QStringLiteral("cbZamknieta"))->setChecked(true);
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(otherDesk->Edytuj());
    EXPECT_TRUE(otherDesk->Closed());
    EXPECT_TRUE(otherDesk->RaportBiezacy().Closed());

    // Closing a report shows the new report's dialog once.
    DodajWpis(*current, std::make_unique<TKP>())->SetLineAmount(1, Zl("10"));
    // The dialog proposes the closing balance of the old report, here the single receipt of 10.
    // Typing 12,5 over it shows that the user's figure wins and becomes the opening balance of
    // report 2.
    seam.ExpectForm(QStringLiteral("TeNowyRaportKasowy"), [](TVqxForm &form) {
        EXPECT_EQ(static_cast<TvqxCurrencyEdit *>(form.findChild<QLineEdit *>(QStringLiteral("eStanPoczatkowy")))->Value(),
                  Zl("10"));
        static_cast<TvqxCurrencyEdit *>(form.findChild<QLineEdit *>(QStringLiteral("eStanPoczatkowy")))
            ->setText(QStringLiteral("12,5"));
        PressButton(form, QStringLiteral("bOK"));
    });
    TRaportKasowy &next = current->ZamknijRaport(true);
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(next.OpeningBalance(), Zl("12,5"));
    EXPECT_EQ(next.Number(), 2);

    // The entry editor: every amount updates the total; Cancel changes nothing.
    TWpisKasowy *w = DodajWpis(*current, std::make_unique<TKW>());
    w->SetLineAmount(1, Zl("5"));
    seam.ExpectForm(QStringLiteral("TeNowyWpisKasowy"), [this](TVqxForm &form) {
        auto amount = [&form](const char *name) {
            return static_cast<TvqxCurrencyEdit *>(form.findChild<QLineEdit *>(QString::fromLatin1(name)));
        };
        // The entry already holds 5 in its first line, so the total becomes 5 + 2,5 = 7,5 as soon
        // as the text changes, before anything is saved.
        amount("eKwota4")->setText(QStringLiteral("2,5"));
        EXPECT_EQ(amount("eRazem")->Value(), Zl("7,5"));
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(w->Edytuj());
    EXPECT_EQ(w->Wyplaty(), Zl("5"));
    seam.ExpectForm(QStringLiteral("TeNowyWpisKasowy"), [](TVqxForm &form) {
        static_cast<TvqxCurrencyEdit *>(form.findChild<QLineEdit *>(QStringLiteral("eKwota2")))->setText(QStringLiteral("1"));
        form.findChild<QCheckBox *>(QStringLiteral("cbAnulowany"))->setChecked(true);
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(w->Edytuj());
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(w->Wyplaty(), Zl("6"));
    EXPECT_TRUE(w->Cancelled());
    // The cancelled payment keeps its 6 but no longer counts in the balance, which stays at the
    // opening 12,5; a valid one would have left 6,5.
    EXPECT_EQ(w->RunningBalance(), Zl("12,5")) << "the balances follow the edit";
}

} // namespace
