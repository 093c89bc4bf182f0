// The party editor and the contractor chooser.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "documents/DocumentTestSupport.h"

#include "contacts/ContactsParts.h"
#include "contacts/EdycjaDanych.h"
#include "app/WyborKontrahenta.h"
#include "core/Exceptions.h"
#include "core/TextSearch.h"
#include "data/PartyItem.h"
#include "data/DataCommit.h"
#include "data/ListJournal.h"
#include "support/TempFolder.h"
#include "app/GridService.h"
#include "support/DataFixture.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/ScreenArea.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PartyEditorTestFile {

namespace {


// Drives the party editor and the contractor chooser as a user would, often from inside scripted
// dialogs: a test queues the answer to a form or message, then calls the function that opens it,
// and the queued step fills the inputs and presses a button. Other tests build the editor
// directly, with a party item or with null for a bare record, and look at its controls. An input
// counts as marked wrong when its Invalid property is true; one never set reads as false.
// Contractors and users live in global lists that the tests fill themselves.
bool Yellow(const QLineEdit *edit) { return edit->property("Invalid").toBool(); }

class PartyEditor : public DocumentTest {
protected:
    PartyEditor() : DocumentTest({.Start = TDataSetup::TStart::PartyLists, .Parts = RegisterContactsParts}) {}
    ~PartyEditor() override { FreeContactsLists(); }

    // Firma and Nazwa get the same text. The list keeps the item, and the pointer is returned for
    // tests to recognise the row by.
    static tVqxItem *AddContractor(const QString &firma, const QString &miasto = QStringLiteral("Opole"))
    {
        auto *item = new tVqxItem;
        item->Dane.Firma = firma;
        item->Dane.Nazwa = firma;
        item->Dane.Miasto = miasto;
        ContractorsList()->Add(item);
        return item;
    }

    TScriptedDialogSeam seam;
};

TEST_F(PartyEditor, IdentifiersAreMarkedButNeverRefused)
{
    TDane dane;
    dane.Firma = QStringLiteral("Alfa");
    std::unique_ptr<TeEdycjaDanych> f(CreateForm<TeEdycjaDanych>(dane, nullptr));
    // The last digit is the check digit: 5, 2, 6, 0, 0, 0, 1, 2, 4 times the weights 6, 5, 7, 2,
    // 3, 4, 5, 6, 7 add up to 127, which leaves 6 when divided by 11. So 46 at the end is right
    // and the 47 tried next is wrong.
    f->eNIP->setText(QStringLiteral("526-000-12-46"));
    EXPECT_FALSE(Yellow(f->eNIP));
    EXPECT_TRUE(f->iZlyNIP->isHidden());
    EXPECT_EQ(f->lbNazwaUrzedu->text(), QString());
    f->eNIP->setText(QStringLiteral("526-000-12-47"));
    EXPECT_TRUE(Yellow(f->eNIP));
    EXPECT_FALSE(f->iZlyNIP->isHidden());
    EXPECT_EQ(f->lbNazwaUrzedu->text(), QStringLiteral(u"BŁĘDNY NIP"));
    f->eKonto->setText(QStringLiteral("12 3456"));
    EXPECT_TRUE(Yellow(f->eKonto));
    // Empty counts as not given rather than wrong, so the mark and the icon go away.
    f->eKonto->clear();
    EXPECT_FALSE(Yellow(f->eKonto));
    EXPECT_TRUE(f->iZleKonto->isHidden());
    // A wrong NIP asks once; "Tak" keeps it as typed.
    seam.ExpectMessage(true, QStringLiteral(u"BŁĘDNY NIP: 526-000-12-47"));
    f->bZastosujClick();
    EXPECT_EQ(f->ModalResult(), mrOk);
    EXPECT_EQ(f->Dane().NIP, QStringLiteral("526-000-12-47"));
    EXPECT_EQ(f->Dane().Nazwa, QStringLiteral("Alfa"));
}

TEST_F(PartyEditor, ABareRecordHasNoItemControls)
{
    TDane dane;
    std::unique_ptr<TeEdycjaDanych> bare(CreateForm<TeEdycjaDanych>(dane, nullptr));
    EXPECT_EQ(bare->ts->count(), 2);
    EXPECT_TRUE(bare->bDaneSkarbowe->isHidden());
    EXPECT_TRUE(bare->pGrupa->isHidden());
    tVqxItem item;
    std::unique_ptr<TeEdycjaDanych> full(CreateForm<TeEdycjaDanych>(item.Dane, &item));
    EXPECT_EQ(full->ts->count(), 3);
    EXPECT_FALSE(full->bDaneSkarbowe->isHidden());

    // Nothing important entered: asked first.
    seam.ExpectMessage(false, QStringLiteral(u"Nie wprowadziłeś żadnych z ważnych danych."));
    // Refused here, so the editor stays open: no modal result is set.
    bare->bZastosujClick();
    EXPECT_EQ(bare->ModalResult(), mrNone);
}

// Every input of every page brought into view as a user would (scrolling the
// page where it scrolls): whether it then lies whole within the page's room.
// The names of the inputs that do not.
QStringList ControlsOutOfReach(TeEdycjaDanych &f)
{
    QStringList out;
    for (int tab = 0; tab < f.ts->count(); ++tab) {
        f.ts->setCurrentIndex(tab);
        // Events run first so that the page just chosen has its layout; positions read earlier
        // could be those of a page not yet laid out.
        QApplication::processEvents();
        QWidget *room = f.ts->currentWidget();
        auto *area = qobject_cast<QScrollArea *>(room);
        // A scrolling page is judged by its viewport, the part seen at one time, and a plain page
        // by its whole area.
        QWidget *shown = area ? area->viewport() : room;
        for (QWidget *w : room->findChildren<QWidget *>()) {
            const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                               qobject_cast<QAbstractButton *>(w) || qobject_cast<QPlainTextEdit *>(w);
            // Left out are inputs without a name, those hidden in this form and those that sit in
            // a scroll bar. isVisibleTo asks about visibility relative to the form, so it does not
            // need the form itself to be shown.
            if (!input || w->objectName().isEmpty() || !w->isVisibleTo(&f) || qobject_cast<QScrollBar *>(w->parentWidget()))
                continue;
            if (area) {
                // Scrolled until its top row lies at the top, as far as the page goes.
                QScrollBar *bar = area->verticalScrollBar();
                // The bar cannot go past its maximum: with a control 900 down the page and a
                // maximum of 300, the page stops at 300 and the control is looked for at 600.
                bar->setValue(qMin(bar->maximum(), w->mapTo(area->widget(), QPoint(0, 0)).y()));
            }
            const QRect at(w->mapTo(shown, QPoint(0, 0)), w->size());
            // The whole rectangle must fit, sideways too. Nothing here scrolls sideways, so a
            // control cut off at the right is reported.
            if (!shown->rect().contains(at))
                out << f.ts->tabText(tab) + QLatin1Char('/') + w->objectName();
        }
    }
    return out;
}

TEST_F(PartyEditor, OnA640PixelScreenEveryControlIsReachable)
{
    // A window shown before tells the frame the window manager draws.
    QWidget earlier;
    earlier.show();
    tVqxItem item;
    // Both shapes of the editor are tried, since an item adds a page and controls that take room.
    for (tVqxItem *withItem : {&item, static_cast<tVqxItem *>(nullptr)}) {
        SCOPED_TRACE(withItem ? "party item" : "bare record");
        std::unique_ptr<TeEdycjaDanych> f(CreateForm<TeEdycjaDanych>(item.Dane, withItem));
        const QRect screen(0, 0, 900, 640);
        FitWindowIntoArea(*f, screen);
        f->move(screen.topLeft());
        f->show();
        QApplication::processEvents();
        EXPECT_LE(f->frameGeometry().height(), screen.height());
        EXPECT_EQ(f->width(), 640);
        // The bottom row whole inside the form.
        for (QWidget *w : {static_cast<QWidget *>(f->bZastosuj), static_cast<QWidget *>(f->bAnuluj),
                           static_cast<QWidget *>(f->bDaneSkarbowe), static_cast<QWidget *>(f->bWstaw)})
            if (w->isVisibleTo(f.get())) {
                // A bare record hides some of these buttons, and a hidden one has no place to
                // check.
                EXPECT_TRUE(f->rect().contains(QRect(w->mapTo(f.get(), QPoint(0, 0)), w->size())))
                    << w->objectName().toStdString();
            }
        EXPECT_EQ(ControlsOutOfReach(*f), QStringList());
        // Enter walks the rows of a long page and the page follows.
        f->ts->setCurrentIndex(1);
        f->eTelefon->setFocus();
        // Two steps lead from eTelefon to eKomorka, so one control lies between them.
        f->FocusNextControl();
        f->FocusNextControl();
        // The form's own focus widget is asked, which holds even when the window is not the active
        // one.
        ASSERT_EQ(f->focusWidget(), f->eKomorka);
        auto *area = qobject_cast<QScrollArea *>(f->ts->currentWidget());
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->viewport()->rect().contains(
            QRect(f->eKomorka->mapTo(area->viewport(), QPoint(0, 0)), f->eKomorka->size())));
    }
}

TEST_F(PartyEditor, OnA768PixelScreenThePagesShowWholeWithoutScrolling)
{
    tVqxItem item;
    std::unique_ptr<TeEdycjaDanych> f(CreateForm<TeEdycjaDanych>(item.Dane, &item));
    FitWindowIntoArea(*f, QRect(0, 0, 1024, 768));
    f->show();
    for (int tab = 0; tab < f->ts->count(); ++tab) {
        f->ts->setCurrentIndex(tab);
        QApplication::processEvents();
        // A page that is not a scroll area has no bar to show; ControlsOutOfReach below still
        // checks that its inputs fit.
        if (auto *area = qobject_cast<QScrollArea *>(f->ts->currentWidget())) {
            EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << f->ts->tabText(tab).toStdString();
        }
    }
    EXPECT_EQ(ControlsOutOfReach(*f), QStringList());
    // The form opens as it always did where the screen has the room.
    std::unique_ptr<TeEdycjaDanych> high(CreateForm<TeEdycjaDanych>(item.Dane, &item));
    FitWindowIntoArea(*high, QRect(0, 0, 1280, 1024));
    EXPECT_EQ(high->size(), QSize(640, 760));
}

TEST_F(PartyEditor, AddressesAndLookups)
{
    // The street loses its prefix and the number its letter: "ul. Długa 12a" gives Długa and 12.
    // Without a number the whole text is the street and the house is 0.
    const struct {
        const char16_t *address;
        const char16_t *street;
        int house;
    } cases[] = {{u"ul. Długa 12a", u"Długa", 12}, {u"Al. Jana Pawła 7", u"Jana Pawła", 7}, {u"Rynek", u"Rynek", 0}};
    for (const auto &c : cases) {
        const TAdresRec rec = SplitAddress(QString::fromUtf16(c.address));
        EXPECT_EQ(rec.Ulica, QString::fromUtf16(c.street));
        EXPECT_EQ(rec.NumerDomu, c.house);
    }
    TDane dane;
    std::unique_ptr<TeEdycjaDanych> f(CreateForm<TeEdycjaDanych>(dane, nullptr));
    f->eKod->setText(QStringLiteral("45-001"));
    EXPECT_EQ(f->eMiasto->text(), QString()) << "no postal-code base: the town stays empty";
    // The search for codes first asks for a town. With Opole entered it gets as far as the base
    // and reports that nothing was found.
    EXPECT_TRUE(ErrorTextOf([&] { f->eKodButtonClick(false); }).startsWith(QStringLiteral(u"Musisz podać")));
    f->eMiasto->setText(QStringLiteral("Opole"));
    EXPECT_TRUE(ErrorTextOf([&] { f->eKodButtonClick(false); })
                    .startsWith(QStringLiteral(u"Nie znaleziono żadnych kodów pocztowych dla tego adresu.")))
        << "an empty postal-code base";
    f->eKod->setText(QStringLiteral("45-0"));
    EXPECT_TRUE(ErrorTextOf([&] { f->eMiastoButtonClick(false); }).startsWith(QStringLiteral("Wpisz poprawny kod")));

    // Setting the code asks this service for the town, and an unknown code gives an empty answer.
    Services().MiastaForKodPocztowy.Register([](const QString &kod) {
        return kod == QStringLiteral("45-001") ? QStringLiteral("Opole") : QString();
    });
    // The town is cleared because Opole was typed above and would satisfy the check below without
    // the lookup. The code field holds 45-0 at this point, so setting 45-001 is a real change of
    // text.
    f->eMiasto->clear();
    f->eKod->setText(QStringLiteral("45-001"));
    EXPECT_EQ(f->eMiasto->text(), QStringLiteral("Opole"));
    f->eImie->setText(QStringLiteral("Jan"));
    f->eNazwisko->setText(QStringLiteral("Nowak"));
    f->Label1Click();
    EXPECT_FALSE(f->eID->text().isEmpty());
}

TEST_F(PartyEditor, ANewContractorGetsItsIdentifierWhenStored)
{
    // Left empty, the identifier is the one the record would be read with
    // next time; a typed one stays.
    const struct {
        const char *Typed;
        QString Stored;
    } cases[] = {{"", MakePartyId(QStringLiteral("Alfa Serwis"), QStringLiteral("Opole"))}, {"KL-1", QStringLiteral("KL-1")}};
    for (const auto &c : cases) {
        tVqxItem item;
        // c is captured by reference, which holds because the form opens and closes within the
        // same turn of the loop.
        seam.ExpectForm(QStringLiteral("TeEdycjaDanych"), [&](TVqxForm &form) {
            auto &e = static_cast<TeEdycjaDanych &>(form);
            e.eID->setText(QString::fromLatin1(c.Typed));
            e.eFirma->setText(QStringLiteral("Alfa Serwis"));
            e.eMiasto->setText(QStringLiteral("Opole"));
            PressButton(form, QStringLiteral("bZastosuj"));
        });
        ASSERT_TRUE(EditDaneItemForm(&item));
        // Checked apart from the comparison, which an empty result of MakePartyId would also
        // satisfy.
        EXPECT_FALSE(item.Dane.ID.isEmpty());
        EXPECT_EQ(item.Dane.ID, c.Stored);
    }
}

TEST_F(PartyEditor, PeselBirthDateAndTradeTermsOfAnItem)
{
    tVqxItem *item = AddContractor(QStringLiteral("Beta"));
    item->StalyRabat = 5;
    item->SetPayByTransfer(true);
    seam.ExpectForm(QStringLiteral("TeEdycjaDanych"), [](TVqxForm &form) {
        auto &f = static_cast<TeEdycjaDanych &>(form);
        EXPECT_EQ(f.ceStalyRabat->Value(), Money::FromInteger(5));
        EXPECT_TRUE(f.rbPlatnoscPrzelew->isChecked());
        EXPECT_TRUE(f.rBCena1->isChecked());
        // The number starts with year, month and day: 44, 05, 14 gives 14 May 1944, as compared
        // below.
        f.ePesel->setText(QStringLiteral("44051401359"));
        // Setting the text does not move the focus, so the handler for leaving the field is called
        // by hand.
        f.ePeselExit();
        f.ceStalaMarza->SetInteger(12);
        f.rbCena3->setChecked(true);
        f.cbJestInneKonto->setChecked(false);
        f.eInneKonto->setText(QStringLiteral("123"));
        PressButton(form, QStringLiteral("bZastosuj"));
    });
    seam.ExpectMessage(true, QStringLiteral(u"%Automatycznie wprowadziłem datę urodzenia na podstawie numeru PESEL."));
    EXPECT_TRUE(EditDaneItem(item));
    EXPECT_EQ(item->Dane.DataUrodzenia, EncodeDate(1944, 5, 14));
    EXPECT_EQ(item->StalaMarza, 12);
    EXPECT_TRUE(item->PriceLevel3());
    EXPECT_EQ(item->OtherAccount(), QString()) << "the second account only with its box";

    // A bare record never gets a birth date from the PESEL.
    TDane bare;
    std::unique_ptr<TeEdycjaDanych> f(CreateForm<TeEdycjaDanych>(bare, nullptr));
    f->ePesel->setText(QStringLiteral("44051401359"));
    f->ePeselExit();
    // No message was queued for this part, and 0 is the date field left empty.
    EXPECT_EQ(f->eDataUr->Date(), 0);
}

TEST_F(PartyEditor, ChooserFiltersDefaultsAndCancels)
{
    tVqxItem *alfa = AddContractor(QStringLiteral("Alfa"), QStringLiteral("Opole"));
    tVqxItem *beta = AddContractor(QStringLiteral("Beta"), QStringLiteral("Alwernia"));
    AddContractor(QStringLiteral("Gamma"));
    ContractorsList()->SetCurrent(alfa);

    seam.ExpectForm(QStringLiteral("TeWyborKontrahenta"), [&](TVqxForm &form) {
        auto &f = static_cast<TeWyborKontrahenta &>(form);
        EXPECT_EQ(f.Filtered().RawCount(), 3);
        f.tsKontakty->SetTabIndex(f.tsKontakty->Items().indexOf(QStringLiteral("B")));
        EXPECT_EQ(f.Filtered().RawCount(), 1);
        f.eNazwa->setText(QStringLiteral("Alwernia"));
        EXPECT_EQ(f.Filtered().RawCount(), 1) << "the letter is ignored while the text filter holds text";
        ASSERT_TRUE(SelectGridObject(f.sg, beta));
        // The selection is made in code, so the click handler is called to let the chooser take it
        // up.
        f.sgClick();
        f.bDomyslnyClick(true);
        EXPECT_EQ(beta->Domyslny, 1);
        EXPECT_EQ(alfa->Domyslny, 0);
        // The second press meets its own result: beta is the default already, so it is refused
        // with a message.
        EXPECT_EQ(ErrorTextOf([&] { f.bDomyslnyClick(true); }), QStringLiteral(u"Zaznaczony element jest już domyślnym."));
        EXPECT_EQ(ContractorsList()->GetCurrent(), beta);
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    // The chooser moved the current contractor to beta while open. Cancelling throws instead of
    // returning null, and alfa is current again afterwards.
    EXPECT_THROW(SelectContractor(), Exception);
    EXPECT_EQ(ContractorsList()->GetCurrent(), alfa);

    seam.ExpectForm(QStringLiteral("TeWyborKontrahenta"), [&](TVqxForm &form) {
        auto &f = static_cast<TeWyborKontrahenta &>(form);
        ASSERT_TRUE(SelectGridObject(f.sg, beta));
        f.sgClick();
        f.Wybierzjakoaktywnego1Click();
    });
    EXPECT_EQ(SelectContractor(), beta);
}

TEST_F(PartyEditor, ACopyStaysSelected)
{
    AddContractor(QStringLiteral("Alfa"));
    tVqxItem *beta = AddContractor(QStringLiteral("Beta"));
    std::unique_ptr<TeWyborKontrahenta> f(CreateForm<TeWyborKontrahenta>());
    f->show();
    // The filter stays on during the copy; Beta 2 still matches it, so the new row can be shown
    // and selected.
    f->eNazwa->setText(QStringLiteral("Beta"));
    ASSERT_TRUE(SelectGridObject(f->sg, beta));
    seam.ExpectForm(QStringLiteral("TeEdycjaDanych"), [](TVqxForm &form) {
        auto &e = static_cast<TeEdycjaDanych &>(form);
        e.eFirma->setText(QStringLiteral("Beta 2"));
        PressButton(form, QStringLiteral("bZastosuj"));
    });
    f->lbDodajKopieClick();
    auto *copy = dynamic_cast<tVqxItem *>(GridSelectedObject(f->sg));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Dane.Firma, QStringLiteral("Beta 2"));
    EXPECT_EQ(ContractorsList()->GetCurrent(), copy);
    EXPECT_EQ(ContractorsList()->Count(), 3);
}

TEST_F(PartyEditor, TheFirstIssuingFirmIsEnteredInTheEditor)
{
    seam.ExpectMessage(true, QStringLiteral(u"Nie ma jeszcze danych użytkownika"));
    seam.ExpectForm(QStringLiteral("TeEdycjaDanych"), [](TVqxForm &form) {
        auto &f = static_cast<TeEdycjaDanych &>(form);
        EXPECT_EQ(f.ts->count(), 3) << "a user is edited with its item";
        f.eFirma->setText(QStringLiteral("Moja Firma"));
        f.eMiasto->setText(QStringLiteral("Opole"));
        f.eNIP->setText(QStringLiteral("526-000-12-46"));
        PressButton(form, QStringLiteral("bZastosuj"));
    });
    tVqxItem *user = GetOrCreateCurrentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->Dane.Nazwa, QStringLiteral("Moja Firma"));
    EXPECT_EQ(GetCurrentUser(), user);
}

// A new party typed from within a form, confirmed in the real editor: on
// disk as the editor closes, and alone; what the form around it changed and
// has not committed (the firm's own data here) waits for that form's end,
// and so does a party list the form had changed already.
TEST_F(PartyEditor, ANewPartyTypedWithinAFormIsStoredAloneAndTheFormsChangesWait)
{
    auto *user = new tVqxItem;
    user->Dane.Firma = user->Dane.Nazwa = QStringLiteral("Moja Firma");
    UsersList()->Add(user);
    AddContractor(QStringLiteral("Klient A"));
    ASSERT_TRUE(CommitChangedData());
    // A kind's stored state: its file with the journal beside it.
    const auto stored = [](const tVqxList *list) {
        return TTempProgramFolder::ReadFile(list->FileName) +
               TTempProgramFolder::ReadFile(JournalNameOf(list->FileName));
    };
    // firm is captured by value because the script runs later, when the argument of this call may
    // be gone.
    const auto typeInTheEditor = [this](const QString &firm) {
        seam.ExpectForm(QStringLiteral("TeEdycjaDanych"), [firm](TVqxForm &form) {
            auto &f = static_cast<TeEdycjaDanych &>(form);
            f.eFirma->setText(firm);
            f.eMiasto->setText(QStringLiteral("Opole"));
            PressButton(form, QStringLiteral("bZastosuj"));
        });
    };
    const QByteArray users = stored(UsersList());
    {
        // While this scope lives, a form counts as open and its changes are held back. The block
        // ends before CommitChangedData below, which can then write the rest.
        const TCommitStepScope form;
        TDane moved = user->Dane;
        moved.Miasto = QStringLiteral(u"Kraków");
        user->SetDane(moved);
        user->Changed();
        typeInTheEditor(QStringLiteral("Nowy Klient"));
        ASSERT_NE(NewDaneItem(*ContractorsList()), nullptr);
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_TRUE(ListChangesDurable(*ContractorsList()));
        EXPECT_TRUE(stored(ContractorsList()).contains("Nowy Klient"));
        EXPECT_FALSE(ListChangesDurable(*UsersList())) << "the form's change waits for its end";
        EXPECT_TRUE(stored(UsersList()) == users) << "the firm's data written half way";

        // With a contractor changed beforehand the list holds something that is not the new
        // party's, so the new party can no longer be stored alone and the list waits as a whole.
        static_cast<tVqxItem *>(ContractorsList()->GetItem(0))->Changed();
        const QByteArray contractors = stored(ContractorsList());
        typeInTheEditor(QStringLiteral("Trzeci Klient"));
        ASSERT_NE(NewDaneItem(*ContractorsList()), nullptr);
        EXPECT_FALSE(ListChangesDurable(*ContractorsList()));
        EXPECT_TRUE(stored(ContractorsList()) == contractors);
        EXPECT_TRUE(stored(UsersList()) == users);
    }
    // The form's end commits the rest.
    EXPECT_TRUE(CommitChangedData());
    EXPECT_TRUE(stored(ContractorsList()).contains("Trzeci Klient"));
    // The search stops before the ó, whose bytes depend on the encoding used in the file.
    EXPECT_TRUE(stored(UsersList()).contains("Krak"));
}

} // namespace

} // namespace PartyEditorTestFile
