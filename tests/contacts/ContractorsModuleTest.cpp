// The contractors module and choosing several contractors.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "documents/DocumentTestSupport.h"

#include "contacts/ContactsParts.h"
#include "contacts/ModulKontrahenci.h"
#include "contacts/WybierzKontrahentow.h"
#include "core/Exceptions.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "contacts/DrukowanieKopert.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "printing/PrintingStartup.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"
#include "ui/ClickableLabel.h"
#include "ui/GlyphStore.h"
#include "ui/ColorButton.h"
#include "ui/HtmlComboBox.h"
#include "ui/HtmlListBox.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "app/AppServices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// Gives each test party lists of its own and the contacts parts registered. Tests fill the lists
// through Add, open a form on them, and answer the dialogs that form raises through `seam`.
// Expectations on the seam are set before the action that opens the dialog, because the action
// returns only when the dialog has closed.
class ContractorsModule : public DocumentTest {
protected:
    ContractorsModule() : DocumentTest({.Start = TDataSetup::TStart::PartyLists, .Parts = RegisterContactsParts}) {}
    // Runs before the members and the DocumentTest base are destroyed, so the contacts lists go
    // while the rest of the fixture still stands.
    ~ContractorsModule() override { FreeContactsLists(); }

    // Puts a contractor at the end of the list and returns it, so that a test can fill in further
    // fields and later find its row by pointer. The list holds the item from here on; no test
    // deletes it.
    static tVqxItem *Add(const QString &firma, const QString &miasto, const QString &group = QString())
    {
        auto *item = new tVqxItem;
        item->Dane.Firma = firma;
        item->Dane.Nazwa = firma;
        item->Dane.Miasto = miasto;
        item->SetGroup(group);
        ContractorsList()->Add(item);
        return item;
    }
    // The towns in list order serve as a short fingerprint of the sorting, so tests give their
    // contractors different towns.
    static QStringList Towns()
    {
        QStringList towns;
        for (qsizetype i = 0; i < ContractorsList()->Count(); ++i)
            towns << static_cast<tVqxItem *>(ContractorsList()->GetItem(i))->Dane.Miasto;
        return towns;
    }

    // The module opened for printing to a contractor: the firm (of the town
    // given) among the users, two contractors, and "Testowo Sp. z o.o." of
    // Opole, with its street and code, chosen in the grid.
    static void OpenOnAddressee(std::unique_ptr<TeModulKontrahenci> &f, const QString &firmTown)
    {
        RegisterPrintingParts();
        ResetPrinters();
        auto *firm = new tVqxItem;
        firm->Dane.Firma = firm->Dane.Nazwa = QStringLiteral("Moja Firma");
        firm->Dane.Miasto = firmTown;
        UsersList()->Add(firm);
        Add(QStringLiteral("Jan Kowalski"), QStringLiteral("Lublin"));
        tVqxItem *opole = Add(QStringLiteral("Testowo Sp. z o.o."), QStringLiteral("Opole"));
        opole->Dane.Adres = QStringLiteral("ul. Ozimska 4");
        opole->Dane.Kod = QStringLiteral("45-057");
        // The form comes back through the parameter because ASSERT_ macros compile only in
        // functions returning void. A failed ASSERT here leaves just this helper, which is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        f.reset(CreateForm<TeModulKontrahenci>());
        f->show();
        ASSERT_TRUE(SelectGridObject(f->sg, opole));
        // Selecting the row in the grid is not enough: it is the click handler that makes the
        // contractor the list's current one, which the print commands then address.
        f->sgClick();
    }

    TScriptedDialogSeam seam;
};

// Walks one open form through sorting, moving, the details switch and two commands, so each step
// starts from the order and selection left by the one before.
TEST_F(ContractorsModule, RowsSortingMovingAndTheDetailsSwitch)
{
    tVqxItem *opole = Add(QStringLiteral("Testowo Sp. z o.o."), QStringLiteral("Opole"));
    opole->Dane.NIP = QStringLiteral("123-456-32-18");
    opole->Dane.Regon = QStringLiteral("531412421");
    Add(QStringLiteral(u"Łódzka Hurtownia"), QStringLiteral(u"Łódź"));
    Add(QStringLiteral("Jan Kowalski"), QStringLiteral("Lublin"));
    Add(QStringLiteral("Bez miasta"), QString());

    std::unique_ptr<TeModulKontrahenci> f(CreateForm<TeModulKontrahenci>());
    f->cbPanel->setChecked(true);
    f->show();
    ASSERT_TRUE(SelectGridObject(f->sg, opole));
    const int row = f->sg->Row();
    EXPECT_EQ(f->sg->Cell(row, 1), opole->Dane.ID);
    EXPECT_TRUE(f->sg->Cell(row, 2).contains(QStringLiteral("</b>")));
    EXPECT_TRUE(f->sg->Cell(row, 3).indexOf(QStringLiteral("123-456-32-18")) <
                f->sg->Cell(row, 3).indexOf(QStringLiteral("531412421")));

    // The answer to the sort menu is queued first, as bSortujClick asks for it while running.
    // Entry 6 orders by town, as the check below shows.
    seam.ExpectPick(6, QStringLiteral("Sortowanie"));
    f->bSortujClick();
    // An empty town comes first, and Ł sorts between L and O as in Polish. Plain code point order
    // would put Łódź after Opole.
    EXPECT_EQ(Towns(), (QStringList{QString(), QStringLiteral("Lublin"), QStringLiteral(u"Łódź"),
                                    QStringLiteral("Opole")}));
    EXPECT_TRUE(ContractorsList()->IsModified());
    ASSERT_TRUE(SelectGridObject(f->sg, opole));
    f->sgClick();
    f->bPrzenieswGoreClick();
    // Opole was last, at index 3; moved up once it stands at index 2, ahead of Łódź, and remains
    // the current contractor.
    EXPECT_EQ(Towns().at(2), QStringLiteral("Opole"));
    EXPECT_EQ(ContractorsList()->GetCurrent(), opole);

    // Without the details a click still makes the contractor current.
    f->cbPanel->setChecked(false);
    tVqxItem *first = static_cast<tVqxItem *>(ContractorsList()->GetItem(0));
    ASSERT_TRUE(SelectGridObject(f->sg, first));
    f->sgClick();
    EXPECT_TRUE(f->pSzczegoly->isHidden());
    EXPECT_EQ(ContractorsList()->GetCurrent(), first);

    // The tax data of the selected contractor open in their editor.
    seam.ExpectForm(QStringLiteral("TeEdycjaDanychSkarbowych"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    f->bEdytujDaneSkarboweClick();
    // The dossier command reports its failure by an exception; ErrorTextOf turns that into text
    // which can be checked.
    EXPECT_TRUE(ErrorTextOf([&] { f->bDossierClick(); }).contains(QStringLiteral(u"niedostępna")));
}

// The postcode, town and country line of the details has a blank only
// between the parts given.
TEST_F(ContractorsModule, TheDetailsJoinPostcodeAndTownWithoutAStrayBlank)
{
    const struct {
        const char16_t *kod, *miasto, *kraj, *line;
    } cases[] = {
        {u"30-001", u"Kraków", u"", u"30-001 Kraków"},
        {u"", u"Kraków", u"", u"Kraków"},
        {u"", u"Kraków", u"Polska", u"Kraków Polska"},
        {u"30-001", u"", u"", u"30-001"},
    };
    // Kept parallel to `cases`: items[i] is built from cases[i]. The four share one firm name, so
    // rows are selected by object and not by text.
    std::vector<tVqxItem *> items;
    for (const auto &c : cases) {
        tVqxItem *item = Add(QStringLiteral("Firma"), QString::fromUtf16(c.miasto));
        item->Dane.Kod = QString::fromUtf16(c.kod);
        item->Dane.Kraj = QString::fromUtf16(c.kraj);
        items.push_back(item);
    }
    std::unique_ptr<TeModulKontrahenci> f(CreateForm<TeModulKontrahenci>());
    f->cbPanel->setChecked(true);
    f->show();
    for (size_t i = 0; i < items.size(); ++i) {
        ASSERT_TRUE(SelectGridObject(f->sg, items[i]));
        f->sgClick();
        EXPECT_EQ(f->lbAdres2->Caption(), QString::fromUtf16(cases[i].line));
    }
}

TEST_F(ContractorsModule, RunAsADialogItClosesWithEsc)
{
    Add(QStringLiteral("Testowo Sp. z o.o."), QStringLiteral("Opole"));
    // RunContractorsModule would also return false if no dialog had appeared, so the flag proves
    // that the callback ran.
    bool asked = false;
    seam.ExpectForm(QStringLiteral("TeModulKontrahenci"), [&](TVqxForm &form) {
        asked = true;
        // The key goes to the grid rather than to the form, so the test covers Esc pressed while
        // working in the list.
        QTest::keyClick(static_cast<TeModulKontrahenci &>(form).sg, Qt::Key_Escape);
        EXPECT_EQ(form.ModalResult(), mrCancel);
    });
    EXPECT_FALSE(RunContractorsModule());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(seam.AllAnswered());
}

// The groups are chosen so that the expected order differs from the order of adding (Opole,
// Lublin, Kalisz), of names (Lublin, Opole, Kalisz) and of towns (Kalisz, Lublin, Opole). Only
// sorting by group gives Lublin (none), Kalisz (detal), Opole (hurt).
TEST_F(ContractorsModule, SortingByGroupPutsContractorsWithoutOneFirst)
{
    Add(QStringLiteral("B"), QStringLiteral("Opole"), QStringLiteral("hurt"));
    Add(QStringLiteral("A"), QStringLiteral("Lublin"));
    Add(QStringLiteral("C"), QStringLiteral("Kalisz"), QStringLiteral("detal"));
    std::unique_ptr<TeModulKontrahenci> f(CreateForm<TeModulKontrahenci>());
    f->SortBy(18);
    EXPECT_EQ(Towns(), (QStringList{QStringLiteral("Lublin"), QStringLiteral("Kalisz"), QStringLiteral("Opole")}));
    f->SortBy(99); // an unknown key compares everything equal: the order stays
    EXPECT_EQ(Towns(), (QStringList{QStringLiteral("Lublin"), QStringLiteral("Kalisz"), QStringLiteral("Opole")}));
}

// Follows three contractors through the two lists of the dialog: all are included, one is sent
// back, and the rest are returned to the caller in the order of the right-hand list.
TEST_F(ContractorsModule, ChoosingSeveral)
{
    tVqxItem *a = Add(QStringLiteral("Alfa"), QStringLiteral("Opole"), QStringLiteral("hurt"));
    tVqxItem *b = Add(QStringLiteral("Beta"), QStringLiteral("Opole"), QStringLiteral("detal"));
    tVqxItem *c = Add(QStringLiteral("Gamma"), QStringLiteral("Opole"), QStringLiteral("hurt"));

    seam.ExpectForm(QStringLiteral("TeWybierzKontrahentow"), [&](TVqxForm &form) {
        auto &f = static_cast<TeWybierzKontrahentow &>(form);
        // Two contractors belong to "hurt", yet it is offered once; the entry for all groups
        // stands ahead of the sorted names.
        EXPECT_EQ(f.cbGRupy->Items(), (QStringList{QStringLiteral("- wszystkie"), QStringLiteral("detal"),
                                                   QStringLiteral("hurt")}));
        ASSERT_EQ(f.SourceList->Count(), 3);
        EXPECT_EQ(f.lbLewyCnt->text(), QStringLiteral("3"));
        // OK with an empty right-hand list raises an error instead of closing the form, so the
        // same dialog can be used for the steps that follow.
        EXPECT_EQ(ErrorTextOf([&] { f.OKBtnClick(); }), QStringLiteral(u"Nic nie wybrałeś!"));
        for (int i = 0; i < 3; ++i)
            f.SourceList->SetSelected(i, true);
        f.IncludeBtnClick();
        ASSERT_EQ(f.DestList->Count(), 3);
        EXPECT_EQ(f.DestList->ItemObject(0), c) << "several arrive last-first";
        EXPECT_EQ(f.DestList->ItemObject(2), a);
        EXPECT_FALSE(f.IncludeBtn->isEnabled());
        // The right-hand list is now Gamma, Beta, Alfa, so index 0 sends Gamma back and leaves
        // Beta and Alfa.
        f.DestList->SetSelected(0, true);
        f.ExcludeBtnClick();
        // Index 2 is "hurt", which holds Alfa and Gamma. Alfa is already chosen, so only Gamma
        // remains on offer.
        f.cbGRupy->SetItemIndex(2);
        f.cbGRupyChange();
        EXPECT_EQ(f.SourceList->Count(), 1) << "a chosen party is not offered again";
        EXPECT_EQ(f.SourceList->ItemObject(0), c);
        PressButton(form, QStringLiteral("OKBtn"));
    });
    TStringsWithObjects chosen;
    ASSERT_TRUE(SelectContractors(&chosen));
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen.at(0).Object, b);
    EXPECT_EQ(chosen.at(1).Object, a);

    seam.ExpectForm(QStringLiteral("TeWybierzKontrahentow"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("CancelBtn")); });
    // `chosen` still holds two entries from the first run, so this also shows that cancelling
    // empties the caller's list.
    EXPECT_FALSE(SelectContractors(&chosen));
    EXPECT_TRUE(chosen.isEmpty());
    // With no list to fill the call returns false; no form is expected on the seam for it.
    EXPECT_FALSE(SelectContractors(nullptr));
}

TEST_F(ContractorsModule, DetailsShowTheBadgeOfTheAccountsBank)
{
    tVqxItem *withAccount = Add(QStringLiteral("Testowo Sp. z o.o."), QStringLiteral("Opole"));
    withAccount->Dane.Konto = QStringLiteral("34 1240 1053 0000 1234 5678 9012");
    tVqxItem *without = Add(QStringLiteral("Bez konta"), QStringLiteral("Opole"));
    // Supplies the account-to-badge lookup for this test, so the result depends on this rule
    // alone: an account containing "1240" gets the badge, any other gets 0.
    AppServices().BankLogoGlyph.Register(
        [](const QString &konto) { return konto.contains(QStringLiteral("1240")) ? int(b_Bank_Pekao) : 0; });
    std::unique_ptr<TeModulKontrahenci> f(CreateForm<TeModulKontrahenci>());
    f->cbPanel->setChecked(true);
    f->show();
    // The contractor without an account comes second on purpose: the badge shown for the first
    // must disappear when the selection changes.
    const std::pair<tVqxItem *, TVqxGlyphType> cases[] = {{withAccount, b_Bank_Pekao}, {without, b_None}};
    for (const auto &[item, badge] : cases) {
        ASSERT_TRUE(SelectGridObject(f->sg, item));
        f->sgClick();
        EXPECT_EQ(f->lbBank->Glyph(), badge);
    }
}

// Checks the geometry of the details after each change of contractor: every visible line is tall
// enough for its text and overlaps no other visible line.
TEST_F(ContractorsModule, AWrappedDetailPushesTheLinesBelowItDown)
{
    tVqxItem *longName = Add(QStringLiteral(u"Przedsiębiorstwo Handlowo-Usługowe Kowalski i Wspólnicy Spółka Jawna"),
                             QStringLiteral(u"Kraków"));
    longName->Dane.Adres = QStringLiteral(u"ul. Długa 200");
    longName->Dane.Kod = QStringLiteral("30-001");
    tVqxItem *shortName = Add(QStringLiteral("Beta"), QStringLiteral(u"Gdańsk"));
    shortName->Dane.Adres = QStringLiteral(u"ul. Krótka 1");
    std::unique_ptr<TeModulKontrahenci> f(CreateForm<TeModulKontrahenci>());
    f->resize(900, 600);
    f->cbPanel->setChecked(true);
    f->show();
    // Back and forth: a line grown for a long name shrinks again for a short one.
    for (tVqxItem *item : {longName, shortName, longName}) {
        ASSERT_TRUE(SelectGridObject(f->sg, item));
        f->sgClick();
        // Lets pending layout and resize events run before positions are read.
        QApplication::processEvents();
        // Only direct children are taken, because geometry() is relative to the parent: rectangles
        // can be compared only between widgets of the same panel.
        const QList<TvqxClickableLabel *> lines =
            f->pSzczegoly->findChildren<TvqxClickableLabel *>(Qt::FindDirectChildrenOnly);
        for (const TvqxClickableLabel *line : lines) {
            if (!line->isVisible())
                continue;
            SCOPED_TRACE(line->objectName().toStdString());
            EXPECT_GE(line->height(), line->ContentHeight()) << "its text would run over the next line";
            for (const TvqxClickableLabel *other : lines) {
                if (other != line && other->isVisible()) {
                    EXPECT_FALSE(line->geometry().intersects(other->geometry())) << other->objectName().toStdString();
                }
            }
        }
        // An equality of two conditions, so it checks both ways: the firm line must be taller than
        // the address line for the long name, and must not be for "Beta".
        EXPECT_EQ(f->lbFirma->height() > f->lbAdres->height(), item == longName);
        // QRect::bottom() is the last row inside the rectangle, so a line at y 10 with height 20
        // ends at 29 and a neighbour starting directly below, at 30, passes.
        EXPECT_GE(f->lbAdres->y(), f->lbFirma->geometry().bottom());
    }
}

TEST_F(ContractorsModule, ThePrintMenuPrintsAnEnvelopeAndOpensTheLetterForms)
{
    std::unique_ptr<TeModulKontrahenci> f;
    ASSERT_NO_FATAL_FAILURE(OpenOnAddressee(f, QString()));
    // Finds a menu action by object name. It returns a value, so the check has to be an EXPECT;
    // the name is printed to show which entry was not found.
    const auto item = [&f](const char *name) {
        QAction *a = f->pm->findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    };

    // The envelope goes to the selected contractor.
    seam.ExpectForm(QStringLiteral("TeDrukowanieKopert"), [](TVqxForm &form) {
        // Lives until the end of the callback, so the switches cover this one print call.
        TPrintSwitches quiet(true, true);
        static_cast<TeDrukowanieKopert &>(form).bDrukujKoperteClick();
    });
    item("Drukujkopert1")->trigger();
    EXPECT_TRUE(seam.AllAnswered());
    // An ASSERT, because the next line reads page 0 and must not run without it.
    ASSERT_EQ(LastPrintoutPages().size(), 1u);
    // Text is recorded in separate runs. Joined by line breaks, a part is found only if it lies
    // whole within one run.
    const QString envelope = PageTexts(*LastPrintoutPages().at(0)).join(u'\n');
    for (const char16_t *part : {u"Testowo Sp. z o.o.", u"ul. Ozimska 4", u"45-057"})
        EXPECT_TRUE(envelope.contains(QString::fromUtf16(part))) << envelope.toStdString();

    // The letter, the address page and the labels open their forms.
    const auto cancel = [](TVqxForm &form) { form.SetModalResult(mrCancel); };
    seam.ExpectForm(QStringLiteral("TeDrukowanieListow"), cancel);
    item("Drukujpismodokontrahenta1")->trigger();
    seam.ExpectForm(QStringLiteral("TeNowaStronaAdresowa"), cancel);
    item("Drukujstronadresowdokopertyzokienkiem1")->trigger();
    seam.ExpectForm(QStringLiteral("TeDrukowanieNalepekAdresowycH"), cancel);
    item("Nalepkiadresowedlawybranychkontrahentw1")->trigger();
    // Proves that all three forms did appear, since an expectation whose form never opened would
    // remain unanswered.
    EXPECT_TRUE(seam.AllAnswered());
    // The same word marks a function that is not available in the dossier check, so a menu entry
    // without its form behind it would show up here.
    for (const QString &message : seam.Messages())
        EXPECT_FALSE(message.contains(QStringLiteral(u"niedostępna"))) << message.toStdString();
    // Printers and form registrations are reached through free functions and are not members of
    // the fixture, so the test clears them itself before the next one starts.
    ResetPrinters();
    UnregisterNewDocumentForms();
    UnregisterModuleForms();
}

// The letter to the contractor chosen in the module, as its user writes and
// prints it: the page printed bears the addressee (name, street, code and
// town) above the text, and not the sender's data, which were not asked for.
TEST_F(ContractorsModule, ALetterToTheChosenContractorIsPrintedToItsAddressee)
{
    std::unique_ptr<TeModulKontrahenci> f;
    // "Brzeg" is given to the sender's firm and to nothing else in the test, so finding it on the
    // page would mean that the sender's data were printed.
    ASSERT_NO_FATAL_FAILURE(OpenOnAddressee(f, QStringLiteral("Brzeg")));

    const QString pdf = m_home.Root() + QStringLiteral("list.pdf");
    seam.ExpectForm(QStringLiteral("TeDrukowanieListow"), [this, &pdf](TVqxForm &form) {
        FindControl<QPlainTextEdit>(form, QStringLiteral("mList"))
            ->setPlainText(QStringLiteral(u"Uprzejmie prosimy o potwierdzenie salda."));
        // Queued inside the letter's callback, since the printer dialog and the file question both
        // arise while bDrukuj is being pressed, with the letter form still open.
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                        [](TVqxForm &printer) { PressButton(printer, QStringLiteral("bWydrukuj")); });
        // The answer is a path in the test's temporary program folder, so the printed file stays
        // out of the user's folders.
        seam.ExpectSaveFile(pdf);
        PressButton(form, QStringLiteral("bDrukuj"));
    });
    f->pm->findChild<QAction *>(QStringLiteral("Drukujpismodokontrahenta1"))->trigger();
    EXPECT_TRUE(seam.AllAnswered());
    ASSERT_EQ(LastPrintoutPages().size(), 1u);
    // Kept as a list as well as joined: the joined text answers whether a part is there, the list
    // answers in which order the parts were drawn.
    const QStringList runs = PageTexts(*LastPrintoutPages().at(0));
    const QString page = runs.join(u'\n');
    for (const char16_t *part : {u"Testowo Sp. z o.o.", u"ul. Ozimska 4", u"45-057", u"Opole"})
        EXPECT_TRUE(page.contains(QString::fromUtf16(part))) << page.toStdString();
    // The addressee stands above the letter's text.
    const auto at = [&runs](const char16_t *part) {
        // Gives the index of the first run containing the part, or -1 if none does.
        for (qsizetype i = 0; i < runs.size(); ++i)
            if (runs[i].contains(QString::fromUtf16(part)))
                return i;
        return qsizetype(-1);
    };
    // Compares drawing order, not coordinates. A missing addressee would give -1 and pass here,
    // but the loop above has already required it; a missing letter text gives -1 on the right and
    // fails.
    EXPECT_LT(at(u"Testowo"), at(u"Uprzejmie")) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Brzeg"))) << page.toStdString();
    ResetPrinters();
    UnregisterNewDocumentForms();
    UnregisterModuleForms();
}

} // namespace
