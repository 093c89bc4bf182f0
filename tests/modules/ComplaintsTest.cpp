// Complaint reports from the new-document tree (numbered, stored before
// they are printed, edited without printing, the typed drawing-up date
// kept) and the documents module listing them beside the correction notes.
#include "support/PrintTestSupport.h"

#include "contacts/ContactsParts.h"
#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/TextLists.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentsParts.h"
#include "documents/NowaNotaKorygujaca.h"
#include "documents/PanelNumer.h"
#include "documents/SmallDocuments.h"
#include "modules/ModulDokumenty.h"
#include "modules/NoweZgloszenieReklamacyjne.h"
#include "modules/ZgloszenieReklamacyjne.h"
#include "printing/DowodyWewnetrzne.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"
#include "modules/ZgloszeniePrint.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

class Complaints : public TPrintTest {
protected:
    // The body runs after the member m_data is built, so the classes and parts registered there
    // are in place before the lists start.
    Complaints()
    {
        StartLists();
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Sklep AGD");
        UsersList()->Add(user);
        TDane buyer;
        // The ampersand shows where text is escaped: the stored report keeps it as typed, while
        // the documents grid must show it as &amp;. The mail address below comes back as a mailto
        // link in the same grid.
        buyer.Firma = QStringLiteral("Klient & Syn");
        buyer.Miasto = QStringLiteral("Nysa");
        buyer.Email = QStringLiteral("klient@example.pl");
        AddContractor(buyer);
    }
    // Runs before m_data is destroyed, so the lists are freed while the data layer under them
    // still exists.
    ~Complaints() override
    {
        UnregisterNewDocumentForms();
        FreeLists();
    }
    static void StartLists()
    {
        StartDocumentLists();
        StartComplaintsList();
    }
    // Frees in the reverse of the order in StartLists.
    static void FreeLists()
    {
        FreeComplaintsList();
        FreeDocumentLists();
    }
    // The program ends (the lists saved) and starts again.
    static void Restart()
    {
        // Only these two lists are written, so a change to any other list is not saved by this
        // method. Pointers to items taken before the call must not be used after it, because the
        // lists are freed and read again.
        ComplaintsList()->Save();
        CorrectionNotesList()->Save();
        FreeLists();
        FreeRetiredObjects();
        StartLists();
    }
    static TZgloszenieReklamacyjne *Report(qsizetype i)
    {
        // Gives null when the item is of another class, so callers check the count of the list
        // before they use the result.
        return dynamic_cast<TZgloszenieReklamacyjne *>(ComplaintsList()->GetItem(i));
    }
    static QString OfferedNumber(TeNoweZgloszenieReklamacyjne &f)
    {
        // A missing panel gives an empty string, which fails the comparison with the expected
        // number instead of crashing the test.
        auto *panel = f.pNumer->findChild<TePanelNumer *>();
        return panel ? panel->Number() : QString();
    }
    // The dialog from the new-document tree, driven by fill, then OK.
    static void NewFromTree(TScriptedDialogSeam &seam, std::function<void(TeNoweZgloszenieReklamacyjne &)> fill,
                            const std::function<void()> &thenExpect = {})
    {
        // The answer is queued before the dialog is opened, since the dialog is driven from inside
        // the call that opens it. fill is captured by value because it runs later, from within the
        // seam.
        seam.ExpectForm(QStringLiteral("TeNoweZgloszenieReklamacyjne"), [fill](TVqxForm &form) {
            auto &f = static_cast<TeNoweZgloszenieReklamacyjne &>(form);
            fill(f);
            PressButton(form, QStringLiteral("bDrukujKoperte"));
            EXPECT_EQ(f.ModalResult(), mrOk);
        });
        // Queued after the form and before the opening, so a dialog that appears while the form is
        // being confirmed finds its answer next in line.
        if (thenExpect)
            thenExpect();
        OpenNewDocument(56);
    }

    TDataFixture m_data{tmp, {.Start = TDataSetup::TStart::PartyLists,
                              .Parts =
                                  [] {
                                      RegisterDocumentClasses();
                                      RegisterDocumentsParts();
                                      RegisterContactsParts();
                                      RegisterNoweZgloszenieReklamacyjne();
                                  },
                              .ResetOptions = false}};

    // The first report of the main road, printed without dialogs.
    void FirstReport(TScriptedDialogSeam &seam)
    {
        // In force until this method returns, which covers the printing started by the form's
        // button.
        TPrintSwitches quiet(true, true);
        NewFromTree(seam, [](TeNoweZgloszenieReklamacyjne &f) {
            EXPECT_EQ(OfferedNumber(f), QStringLiteral("ZR/1/2007"));
            // Fourteen days after the acceptance date of 14-06-2007 that the stored report is
            // checked for.
            EXPECT_EQ(f.eTerminRozpatrzenia->Date(), EncodeDate(2007, 6, 28));
            f.eTowar->setCurrentText(QStringLiteral("Czajnik elektryczny"));
            f.eWartosc->SetValue(StrToMoney(QStringLiteral("129,00")));
        });
    }
};

TEST_F(Complaints, MainRoadNumbersStoresBeforePrintingAndEditsWithoutPrinting)
{
    TScriptedDialogSeam seam;
    FirstReport(seam);
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(ComplaintsList()->Count(), 1);
    // This pointer is used again at the end of the test, after two more reports were added. It
    // stays valid because the lists are not restarted in between.
    TZgloszenieReklamacyjne *first = Report(0);
    EXPECT_EQ(first->Number(), QStringLiteral("ZR/1/2007"));
    EXPECT_EQ(first->Goods(), QStringLiteral("Czajnik elektryczny"));
    EXPECT_EQ(first->GoodsValue(), StrToMoney(QStringLiteral("129,00")));
    EXPECT_EQ(first->AcceptedDate(), EncodeDate(2007, 6, 14));
    EXPECT_EQ(first->Deadline(), EncodeDate(2007, 6, 28));
    EXPECT_EQ(first->Dane.Firma, QStringLiteral("Klient & Syn"));
    EXPECT_EQ(PrintState().Title, QStringLiteral(u"Kopia zgłoszenia rekl ZR/1/2007"));
    EXPECT_TRUE(QFile::exists(PrintState().EmfFileName));
    // The option holds the last number given out, so the next form offers 2.
    EXPECT_EQ(Opcje().NumerZgloszenieReklamacyjne.Numer, 1);

    // The second printout is cancelled: the numbered report stays, OK closes.
    NewFromTree(
        seam,
        [](TeNoweZgloszenieReklamacyjne &f) {
            EXPECT_EQ(OfferedNumber(f), QStringLiteral("ZR/2/2007"));
            EXPECT_EQ(f.eTowar->findText(QStringLiteral("Czajnik elektryczny")), 0) << "offered from the dictionary";
            f.eTowar->setCurrentText(QStringLiteral("Toster"));
        },
        [&seam] {
            // No quiet switches are in force for this report, so the printer dialog does appear.
            // NewFromTree still expects the form to close with mrOk after the cancelled printout.
            seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                            [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
        });
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(ComplaintsList()->Count(), 2);
    EXPECT_EQ(Report(1)->Number(), QStringLiteral("ZR/2/2007"));

    // The third: a drawing-up date typed is the one stored and printed.
    {
        TPrintSwitches quiet(true, true);
        NewFromTree(seam, [](TeNoweZgloszenieReklamacyjne &f) {
            EXPECT_EQ(OfferedNumber(f), QStringLiteral("ZR/3/2007"));
            // The whole date is selected so that the typed characters replace it. Typing, unlike
            // setting the value in code, goes through the key handling a user would trigger, and
            // the acceptance date has to follow at once, before OK is pressed.
            f.eDataSporzadzenia->selectAll();
            QTest::keyClicks(f.eDataSporzadzenia, QStringLiteral("12-06-2007"));
            EXPECT_EQ(f.eDataPrzyjecia->Date(), EncodeDate(2007, 6, 12));
        });
    }
    ASSERT_EQ(ComplaintsList()->Count(), 3);
    EXPECT_EQ(Report(2)->AcceptedDate(), EncodeDate(2007, 6, 12));
    // The printed text is built again from the stored report, so it proves that the typed date
    // reached the report and not just the form.
    EXPECT_TRUE(ZgloszenieReklamacyjneText(*Report(2))
                    .contains(QStringLiteral(u"data sporządzenia: <b>") + FormatDateFull(EncodeDate(2007, 6, 12))));
    EXPECT_TRUE(TextListEntriesOf(QStringLiteral("ZgloszenieReklamacyjne-Towar.dat"))
                    .contains(QStringLiteral("Czajnik elektryczny")));

    // Editing prints nothing (no printer dialog) and hides the number panel.
    seam.ExpectForm(QStringLiteral("TeNoweZgloszenieReklamacyjne"), [](TVqxForm &form) {
        auto &f = static_cast<TeNoweZgloszenieReklamacyjne &>(form);
        // isVisibleTo asks whether the panel would show within the form, so the answer does not
        // depend on whether the form itself is on screen.
        EXPECT_FALSE(f.pNumer->isVisibleTo(&f));
        EXPECT_EQ(f.eTowar->currentText(), QStringLiteral("Czajnik elektryczny"));
        f.cbZalatwione->setChecked(true);
        PressButton(form, QStringLiteral("bDrukujKoperte"));
    });
    // Only the form was queued, and no quiet switches are in force, so a printout started here
    // would meet a printer dialog that has no answer.
    EXPECT_TRUE(first->Edytuj());
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(first->Settled());
    EXPECT_EQ(first->Number(), QStringLiteral("ZR/1/2007"));
    EXPECT_EQ(ComplaintsList()->Count(), 3);
    // Three reports were numbered and the edit took no number, so the counter stays at 3.
    EXPECT_EQ(Opcje().NumerZgloszenieReklamacyjne.Numer, 3);
}

TEST_F(Complaints, DocumentsModuleListsNotesAndReportsOfThePeriod)
{
    TScriptedDialogSeam seam;
    FirstReport(seam);
    // From here on the module works with the report as read back from disk.
    Restart();

    TeModulDokumenty m;
    m.resize(900, 640);
    m.show();
    // Selecting the month only sets the filter bar; Change applies it to the module.
    m.belka->SelectMonth();
    m.belka->Change();
    EXPECT_EQ(m.belka->GetMonth(), 6);
    EXPECT_TRUE(m.cbNoty->isChecked());
    EXPECT_TRUE(m.cbZgloszenia->isChecked());
    {
        // The block ends the quiet switches before the listing is printed further down, where the
        // printer dialog is expected to appear.
        TPrintSwitches quiet(true, true);
        seam.ExpectForm(QStringLiteral("TeNowaNotaKorygujaca"), [](TVqxForm &form) {
            PressButton(form, QStringLiteral("bDrukujNoteKorygujaca"));
            PressButton(form, QStringLiteral("vqxColorButton1"));
        });
        m.bDodajClick();
    }
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(CorrectionNotesList()->Count(), 1);
    ASSERT_EQ(m.sg->RowCount(), 4) << "title, two rows, footer";
    QString reportRow;
    // The order of the note and the report is not assumed: rows 1 and 2 are searched for the one
    // that starts as a report. Its column 4 is put before column 2, so the description can be
    // checked at the start and the buyer's data anywhere after it.
    for (int r = 1; r <= 2; ++r)
        if (m.sg->Cell(r, 4).startsWith(QStringLiteral("Zgłoszenie")))
            reportRow = m.sg->Cell(r, 4) + m.sg->Cell(r, 2);
    EXPECT_TRUE(reportRow.startsWith(
        QStringLiteral(u"Zgłoszenie reklamacyjne ZR/1/2007 z 14-06-2007<br>Czajnik elektryczny<br>")));
    EXPECT_TRUE(reportRow.contains(QStringLiteral("Klient &amp; Syn"))) << reportRow.toStdString();
    EXPECT_TRUE(reportRow.contains(QStringLiteral("mailto:klient@example.pl")));
    EXPECT_TRUE(m.sg->Cell(3, 3).contains(QStringLiteral("129,00"))) << "the footer sum";

    m.cbNoty->setChecked(false);
    // Title, the report and the footer are left, so the report must now be in row 1.
    ASSERT_EQ(m.sg->RowCount(), 3);
    EXPECT_TRUE(m.sg->Cell(1, 4).startsWith(QStringLiteral(u"Zgłoszenie reklamacyjne ZR/1/2007")));

    // Deleting asks and takes the report out of its own list only.
    m.cbNoty->setChecked(true);
    // Showing the notes again may move the report, so its row is looked up anew. The deletion
    // works on the current row, hence the cell is set first.
    for (int r = 1; r <= 2; ++r)
        if (m.sg->Cell(r, 4).startsWith(QStringLiteral("Zgłoszenie")))
            m.sg->SetCurrentCell(r, 1);
    // Answers the question with yes; it has to be queued before the command that asks it.
    seam.ExpectMessage(true);
    m.Usurat1Click();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(ComplaintsList()->Count(), 0);
    EXPECT_EQ(CorrectionNotesList()->Count(), 1);
    // The window is hidden while the lists it shows are freed and replaced.
    m.hide();
    // Saves and reads the lists again, so the counts that follow are those on disk.
    Restart();
    EXPECT_EQ(ComplaintsList()->Count(), 0) << "ZgloszeniaReklamacyjne.dat saved without it";
    EXPECT_EQ(CorrectionNotesList()->Count(), 1) << "the note stays in NotyKorygujace.dat";

    // The listing prints to "Plik PDF".
    const QString pdf = tmp.Root() + QStringLiteral("dokumenty.pdf");
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
    // The file question comes after the printer dialog is confirmed, so it is queued second.
    seam.ExpectSaveFile(pdf);
    m.show();
    m.bDrukujWykazClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PrintState().Title, QStringLiteral("Dokumenty"));
}

} // namespace
