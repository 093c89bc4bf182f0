// The first invoice as a user meets it: a VAT invoice without a buyer and one
// with a negative total, Esc on a filled dialog, long names at 900 × 640 in
// every new-document dialog, and the tab order.
#include "WizardTestSupport.h"

#include "documents/NowaFaktura.h"
#include "documents/NowaFakturaWarianty.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelTowary.h"
#include "shell/RaporcikDokumenty.h"
#include "support/EventWait.h"
#include "ui/HtmlComboBox.h"
#include "ui/VqxGrid.h"
#include "app/NewDocRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/LookupCombo.h"
#include "ui/VqxPanel.h"

#include "support/SellerData.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace FirstInvoiceTestFile {

namespace {

// Plays a user's first steps through the new-document dialogs and checks the results in the shared
// invoice list, the numbering options and the start page's document list. A modal dialog is driven
// by a handler registered with the seam beforehand; the handler runs while the dialog is open,
// types lines, registers the answers to coming questions and presses the buttons. Questions must
// therefore be registered before the press or key that raises them. The layout and start page
// tests also show widgets without a modal loop and have to let events run before they measure or
// read anything.
const QString kLong200 = QString(QStringLiteral("Przedsiębiorstwo Wielobranżowe ")).repeated(7).left(200);

class FirstInvoice : public WizardTest {
protected:
    FirstInvoice()
    {
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        user->Dane.Adres = QStringLiteral("ul. Polna 1");
        user->Dane.Miasto = QStringLiteral("Opole");
        CompleteSellerData(user->Dane);
        UsersList()->Add(user);
        // The scripts below expect no further form after an invoice is saved, so they rely on this
        // option being off.
        Opcje().PoFakturzeKPjesliGotowka = false;
    }

    // A contractor, made the current one (the party panel shows it).
    static void AddBuyer(const QString &name, const QString &street)
    {
        auto *buyer = new tVqxItem;
        buyer->Dane.Firma = name;
        buyer->Dane.Nazwa = name;
        buyer->Dane.Adres = street;
        buyer->Dane.Miasto = QStringLiteral("Nysa");
        buyer->Dane.Kod = QStringLiteral("48-300");
        // There is no SetCurrent call here: the tests count on the dialog taking up the buyer
        // after Add alone.
        ContractorsList()->Add(buyer);
    }
    // The result of findChild is dereferenced unchecked, so this may be called only for a dialog
    // that has a goods panel. The loop over all dialogs looks for the panel first.
    static TePanelTowary &Goods(TVqxForm &form) { return *form.findChild<TePanelTowary *>(); }
    static void TypeLine(TVqxForm &form, int row, const QString &name, const QString &price)
    {
        TePanelTowary &t = Goods(form);
        // Rows are added only up to the one needed: typing into row 3 of a shorter grid makes it 4
        // rows, since row 0 counts too. A grid that is already long enough keeps its other lines.
        if (t.RowCount() <= row)
            t.sg->setRowCount(row + 1);
        t.SetCell(row, TePanelTowary::colNazwa, name);
        t.SetCell(row, TePanelTowary::colIlosc, QStringLiteral("1"));
        t.SetCell(row, TePanelTowary::colJm, QStringLiteral("szt."));
        t.SetCell(row, TePanelTowary::colCena, price);
        t.SetCell(row, TePanelTowary::colVAT, QStringLiteral("22"));
        // The cells were set from code, so the totals are recalculated before the dialog is
        // confirmed. A price of 100 gives 122,00 gross, as the quantity is 1 and the rate 22 %.
        t.Recalculate();
    }
};

TEST_F(FirstInvoice, AVatInvoiceWithoutABuyerIsRefusedNamingWhatIsMissing)
{
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [this](TVqxForm &form) {
        TypeLine(form, 1, QStringLiteral("Usługa"), QStringLiteral("100"));
        seam.ExpectMessage(true, QStringLiteral(u"Faktura VAT musi mieć nabywcę!\r\nBrak nazwy, adresu, NIP nabywcy."));
        PressButton(form, QStringLiteral("bOK"));
        // A refused document leaves no trace: the dialog stays open, nothing is in the list and
        // the number counter has not moved.
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(InvoicesList()->Count(), 0);
        EXPECT_EQ(Opcje().NumerFa.Numer, 0);
        // An address without a name is no buyer either.
        TDane nameless;
        nameless.Adres = QStringLiteral(u"ul. Długa 2");
        nameless.NIP = QStringLiteral("123-456-32-18");
        // The panel now has an address and NIP but no name, so the next refusal must complain
        // about the name alone.
        PanelKontrahentSetDane(nameless);
        seam.ExpectMessage(true, QStringLiteral(u"Brak nazwy nabywcy."));
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(InvoicesList()->Count(), 0);
        // The typed line makes the dialog changed, so leaving it has to be confirmed. That is also
        // why the dialog function returns false below.
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(NowaFakturaVATDialog());
    EXPECT_TRUE(seam.AllAnswered());

    // A receipt for an anonymous buyer needs none.
    seam.ExpectForm(QStringLiteral("TeNowyParagon"), [this](TVqxForm &form) {
        // The receipt dialog is handled through its base class to reach the kind selector. Kind 2
        // is the one under which no buyer is demanded.
        static_cast<TeNowaFakturaVAT &>(form).cbRodzaj->setCurrentIndex(2);
        TypeLine(form, 1, QStringLiteral("Usługa"), QStringLiteral("100"));
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    // This dialog is created and owned by the test itself and not opened through a function, so
    // its result is read straight from ShowModal.
    std::unique_ptr<TVqxForm> receipt(CreateForm<TeNowyParagon>());
    EXPECT_EQ(receipt->ShowModal(), mrOk);
    // The receipt is stored in the same list as the invoices. The count of 1 also confirms that
    // the abandoned invoice above added nothing.
    EXPECT_EQ(InvoicesList()->Count(), 1);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(FirstInvoice, ANegativeTotalAsksOnceWithNieAsTheDefault)
{
    AddBuyer(QStringLiteral("Odbiorca"), QStringLiteral("ul. Długa 2"));
    // One piece at -61,00 with 22 % VAT gives -61,00 - 13,42 = -74,42, the gross value named in
    // the question.
    const QString question = QStringLiteral(u"Wartość dokumentu jest ujemna: -74,42 zł. Czy na pewno zapisać?");
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [&](TVqxForm &form) {
        TypeLine(form, 1, QStringLiteral("Zwrot"), QStringLiteral("-61"));
        // Answering no must keep the dialog open with its line and use up no number, so that the
        // second press below can still save the same document.
        seam.ExpectMessage(false, question);
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(InvoicesList()->Count(), 0);
        EXPECT_EQ(Opcje().NumerFa.Numer, 0);
        EXPECT_EQ(Goods(form).Cell(1, TePanelTowary::colNazwa), QStringLiteral("Zwrot"));
        seam.ExpectMessage(true, QStringLiteral(u"do tego służy korekta"));
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(NowaFakturaVATDialog());
    EXPECT_TRUE(seam.AllAnswered());
    // Two presses of OK raised two messages, which is one question per attempt and no other
    // message in between.
    ASSERT_EQ(seam.Messages().size(), 2);
    // The seam keeps a separate list of the messages whose default answer is no. It equals the
    // full list, so both questions had that default.
    EXPECT_EQ(seam.DefaultNoMessages, seam.Messages());
    EXPECT_EQ(InvoicesList()->Count(), 1);
}

// A fresh data set: the start page's list shows no document and is kept for
// the next page; the first invoice is issued (its file made then) through
// the new-document entry the start page uses. The next page lists it, the
// page's own "Nowa faktura" adds the second at once, and the page after that
// shows both from what this one kept.
TEST_F(FirstInvoice, TheStartPagesListShowsTheFirstInvoicesOnceIssued)
{
    // The kept digest outlives the page that made it. It is dropped here so that an earlier test
    // cannot supply it, and the guard drops it again at the end even when an ASSERT leaves the
    // test early.
    TeRaporcik_Dokumenty::ForgetKeptDigest();
    const auto guard = qScopeGuard([] { TeRaporcik_Dokumenty::ForgetKeptDigest(); });
    // A fresh data set: no invoices file yet.
    InvoicesList()->Unload();
    ASSERT_TRUE(InvoicesList()->NotLoaded());
    // The list is unloaded before its file is removed, so the count that follows cannot come from
    // entries still in memory.
    QFile::remove(InvoicesList()->FileName);
    ASSERT_EQ(InvoicesList()->Count(), 0);
    AddBuyer(QStringLiteral("Odbiorca"), QStringLiteral(u"ul. Długa 2"));
    const auto page = [] {
        auto digest = std::make_unique<TeRaporcik_Dokumenty>();
        // Keeping is switched on and the document kind chosen before the page is shown, so its
        // first filling already uses both settings.
        digest->SetKeptForNextPage(true);
        digest->cbCo->SetItemIndex(3); // the invoices: the cash desk and transfers are another folder's
        digest->resize(900, 400);
        digest->show();
        // The list is filled while events run, so a page is handed out only after Filling has
        // ended. Reading the caption or rows earlier could catch a half-filled list.
        EXPECT_TRUE(WaitInEventLoop([&] { return !digest->Filling(); }));
        return digest;
    };
    const auto count = [](const TeRaporcik_Dokumenty &digest) { return digest.lbIle->Caption(); };
    const auto issue = [this] {
        seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [](TVqxForm &form) {
            TypeLine(form, 1, QStringLiteral("Usługa"), QStringLiteral("100"));
            PressButton(form, QStringLiteral("bOK"));
            EXPECT_EQ(form.ModalResult(), mrOk);
        });
    };
    const auto numbers = [](const TeRaporcik_Dokumenty &digest) {
        QStringList all;
        // Only the rows between the fixed header rows and the footer rows are documents. With 1
        // header, 2 documents and 1 footer, the loop would visit rows 1 and 2.
        for (int row = digest.sg->FixedRows(); row < digest.sg->RowCount() - digest.sg->FixedFooters(); ++row)
            all << digest.sg->PlainCell(row, 1);
        return all.join(u'|');
    };
    auto first = page();
    EXPECT_EQ(count(*first), QStringLiteral(u"Ilość wyświetlonych dokumentów: 0|menu"));
    // The first page is gone before the invoice is issued, so what it kept describes an empty list
    // and is out of date for the next page.
    first.reset();

    issue();
    // Entry 5 opens the VAT invoice dialog that the script registered just above is waiting for.
    ASSERT_TRUE(OpenNewDocument(5));
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(InvoicesList()->Count(), 1);
    EXPECT_TRUE(QFileInfo::exists(InvoicesList()->FileName));
    const QString number1 = dynamic_cast<const TCustomFaktura &>(*InvoicesList()->GetItem(0)).Number();
    auto second = page();
    // The kept digest says 0 documents while the list now has 1. The page must have filled itself
    // afresh, otherwise it would show the old count.
    EXPECT_FALSE(second->FilledFromKept());
    EXPECT_EQ(count(*second), QStringLiteral(u"Ilość wyświetlonych dokumentów: 1|menu"));
    EXPECT_TRUE(numbers(*second).contains(number1)) << numbers(*second).toStdString();

    // The page's own "Nowa faktura".
    issue();
    // The click runs the whole scripted dialog before it returns, but the page refills in the
    // event loop afterwards, hence the wait before the caption is read.
    QTest::mouseClick(second->bNowaFaktura, Qt::LeftButton);
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(WaitInEventLoop([&] { return !second->Filling(); }));
    ASSERT_EQ(InvoicesList()->Count(), 2);
    EXPECT_EQ(count(*second), QStringLiteral(u"Ilość wyświetlonych dokumentów: 2|menu"));
    // The second page is destroyed before the third is made, so the third starts from what the
    // second left behind and must still count both invoices.
    second.reset();
    auto third = page();
    EXPECT_EQ(count(*third), QStringLiteral(u"Ilość wyświetlonych dokumentów: 2|menu"));
}

// The page stays shown while a new invoice is made through the menus, the
// tree, Ctrl+N or the quick toolbar (none of them the page's own buttons):
// the list shows the invoice once the dialog ends; a dialog left with
// Anuluj leaves it as it was.
TEST_F(FirstInvoice, TheStartPagesListShowsAnInvoiceMadeOverItThroughTheMenus)
{
    TeRaporcik_Dokumenty::ForgetKeptDigest();
    const auto guard = qScopeGuard([] { TeRaporcik_Dokumenty::ForgetKeptDigest(); });
    AddBuyer(QStringLiteral("Odbiorca"), QStringLiteral(u"ul. Długa 2"));
    // Unlike in the previous test, this one page stays alive and visible throughout, so it has to
    // notice the new invoice without being rebuilt.
    TeRaporcik_Dokumenty page;
    page.SetKeptForNextPage(true);
    page.cbCo->SetItemIndex(3);
    page.resize(900, 400);
    page.show();
    ASSERT_TRUE(WaitInEventLoop([&] { return !page.Filling(); }));
    ASSERT_EQ(page.lbIle->Caption(), QStringLiteral(u"Ilość wyświetlonych dokumentów: 0|menu"));

    // The action comes from the registry and not from the page, so triggering it passes by the
    // page's own button handling.
    QAction *ctrlN = NewDocRegistry()->SharedEntryAction(5);
    ASSERT_NE(ctrlN, nullptr);
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [](TVqxForm &form) {
        TypeLine(form, 1, QStringLiteral("Usługa"), QStringLiteral("100"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ctrlN->trigger();
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(InvoicesList()->Count(), 1);
    const QString number = dynamic_cast<const TCustomFaktura &>(*InvoicesList()->GetItem(0)).Number();
    EXPECT_TRUE(WaitInEventLoop([&] { return !page.Filling(); }));
    EXPECT_EQ(page.lbIle->Caption(), QStringLiteral(u"Ilość wyświetlonych dokumentów: 1|menu"));
    // Header and footer rows are subtracted, so exactly one document row must remain.
    ASSERT_EQ(page.sg->RowCount() - page.sg->FixedRows() - page.sg->FixedFooters(), 1);
    EXPECT_TRUE(page.sg->PlainCell(page.sg->FixedRows(), 1).contains(number))
        << page.sg->PlainCell(page.sg->FixedRows(), 1).toStdString();

    // Nothing is typed before Anuluj, so no question about abandoning changes is registered.
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    ctrlN->trigger();
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(WaitInEventLoop([&] { return !page.Filling(); }));
    EXPECT_EQ(InvoicesList()->Count(), 1);
    EXPECT_EQ(page.lbIle->Caption(), QStringLiteral(u"Ilość wyświetlonych dokumentów: 1|menu"));
}

TEST_F(FirstInvoice, EscOnAChangedDialogAsksAndNieKeepsItOpenWithItsData)
{
    AddBuyer(QStringLiteral("Odbiorca"), QStringLiteral("ul. Długa 2"));
    // Nothing typed: Esc closes at once.
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [](TVqxForm &form) {
        // A buyer exists by now, but a party filled in by the dialog itself must not count as a
        // change: Esc closes without asking.
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(form.ModalResult(), mrCancel);
    });
    EXPECT_FALSE(NowaFakturaVATDialog());

    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [this](TVqxForm &form) {
        TypeLine(form, 1, QStringLiteral("Projekt strony"), QStringLiteral("33,33"));
        QTableWidget *sg = Goods(form).sg;
        // The focus is put in the grid because Esc is sent there. The key has to reach the dialog
        // from the grid and not only when the form has it.
        sg->setFocus();
        sg->setCurrentCell(1, TePanelTowary::colIlosc);
        seam.ExpectMessage(false, QStringLiteral(u"Porzucić zmiany?"));
        QTest::keyClick(sg, Qt::Key_Escape);
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Goods(form).Cell(1, TePanelTowary::colNazwa), QStringLiteral("Projekt strony"));

        // Esc in a cell being edited only cancels that edit.
        sg->editItem(sg->item(1, TePanelTowary::colIlosc));
        // Editing a cell creates a line edit inside the grid's viewport. It is looked up there so
        // that the keys go to the editor and not to the grid.
        auto *editor = sg->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("7"));
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(form.ModalResult(), mrNone);
        // The typed 7 is thrown away and the quantity is still 1. No message was registered for
        // this Esc, as it must not reach the dialog's question.
        EXPECT_EQ(Goods(form).Cell(1, TePanelTowary::colIlosc), QStringLiteral("1"));

        // Anuluj asks the same; "Tak" leaves without a document.
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(NowaFakturaVATDialog());
    EXPECT_TRUE(seam.AllAnswered());
    // Only the Esc in the grid and the final Anuluj asked, both with no as the default. The Esc in
    // the cell editor adds no third message.
    EXPECT_EQ(seam.DefaultNoMessages.size(), 2);
    EXPECT_EQ(InvoicesList()->Count(), 0);
}

// Every control of the dialog that is shown lies inside it with a usable size.
void ExpectEveryControlInside(TVqxForm &form, const QString &what)
{
    const QRect inside = form.rect();
    int checked = 0;
    for (QWidget *w : form.findChildren<QWidget *>()) {
        // Only widgets a user can operate are measured. Plain containers and captions are passed
        // over, except for clickable labels.
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                             qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w) ||
                             qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
                             qobject_cast<TvqxClickableLabel *>(w);
        // The inner parts of item views, spin boxes and combo boxes, such as the line edit of a
        // spin box, are skipped because the outer control is measured instead.
        if (!control || !w->isVisibleTo(&form) || qobject_cast<QAbstractItemView *>(w->parentWidget()) ||
            qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        // Parts of an item view (its header, its cell editors) go with it.
        bool inView = false;
        // The whole chain of parents is walked, since a part may sit several levels below its view
        // and the test of the direct parent above would miss it.
        for (QWidget *p = w->parentWidget(); p && p != &form; p = p->parentWidget())
            inView = inView || qobject_cast<QAbstractItemView *>(p);
        if (inView)
            continue;
        // In a scroll area a control is within reach when it lies in what
        // the area scrolls (the area itself checked as a control of the form).
        QScrollArea *scroll = nullptr;
        for (QWidget *p = w->parentWidget(); p && p != &form && !scroll; p = p->parentWidget())
            scroll = qobject_cast<QScrollArea *>(p);
        if (scroll && scroll->widget() && scroll->widget()->isAncestorOf(w)) {
            // The position is taken relative to the scrolled content, so a control that is merely
            // scrolled out of sight does not fail. The area itself must still lie inside the form.
            const QRect r(w->mapTo(scroll->widget(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(scroll->widget()->rect().contains(r)) << qPrintable(what) << ": " << qPrintable(w->objectName());
            EXPECT_TRUE(inside.contains(QRect(scroll->mapTo(&form, QPoint(0, 0)), scroll->size())))
                << qPrintable(what) << ": " << qPrintable(scroll->objectName());
            ++checked;
            continue;
        }
        const QRect r(w->mapTo(&form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(r)) << qPrintable(what) << ": " << qPrintable(w->objectName()) << " at "
                                        << r.x() << "," << r.y() << " " << r.width() << "×" << r.height();
        // Lying inside the form is not enough: a control squeezed to 4 pixels or less in either
        // direction would pass the containment check but be useless.
        EXPECT_GT(r.width(), 4) << qPrintable(what) << ": " << qPrintable(w->objectName());
        EXPECT_GT(r.height(), 4) << qPrintable(what) << ": " << qPrintable(w->objectName());
        ++checked;
    }
    // At least three controls must have been measured, otherwise a dialog whose widgets were all
    // filtered out would pass without being checked.
    EXPECT_GT(checked, 2) << qPrintable(what);
}

TEST_F(FirstInvoice, LongNamesLeaveEveryControlOfEveryNewDocumentDialogVisibleAt900x640)
{
    // The long text is 7 × 31 = 217 characters cut to 200. It serves as both name and street, so
    // the party panel is put under strain as well as the goods lines.
    AddBuyer(kLong200, kLong200);
    int dialogs = 0;
    // The entry numbers have gaps. Those without a form class are skipped, and the count at the
    // end guards against the loop finding too few dialogs.
    for (int index = 0; index <= 58; ++index) {
        const TFormClass formClass = NewDocumentFormClass(index);
        if (formClass.IsNull())
            continue;
        std::unique_ptr<TVqxForm> form(formClass.Create());
        // The form is shown directly and not through ShowModal, so construction is finished by
        // hand and no seam script is needed.
        form->FinishConstruction();
        const QString name = form->objectName();
        if (auto *goods = form->findChild<TePanelTowary *>(); goods) {
            for (int row = 1; row <= 3; ++row)
                TypeLine(*form, row, kLong200, QStringLiteral("33,33"));
        }
        // The size is set after the long lines are typed, so the layout has to cope with their
        // full content.
        form->resize(900, 640);
        form->show();
        // Pending layout events are handled first; without this the geometry could still be that
        // from before the resize.
        QApplication::processEvents();
        ExpectEveryControlInside(*form, name);
        // The name column takes the width the number columns leave (a
        // dialog with panels on both sides leaves the lines less than 400).
        if (auto *goods = form->findChild<TePanelTowary *>(); goods && goods->isVisibleTo(form.get())) {
            // A panel 400 pixels wide or more must leave the name column at least 140 pixels,
            // while one of 399 only has to leave 36.
            EXPECT_GE(goods->sg->columnWidth(TePanelTowary::colNazwa), goods->width() >= 400 ? 140 : 36)
                << qPrintable(name);
        }
        form->hide();
        ++dialogs;
    }
    EXPECT_GE(dialogs, 9);
}

TEST_F(FirstInvoice, TabRunsFromTheBuyerThroughTheNumberDatesAndLinesToPaymentAndOK)
{
    AddBuyer(QStringLiteral("Odbiorca"), QStringLiteral("ul. Długa 2"));
    // The order found in the first opening is kept outside the handler, so the second opening can
    // be compared with it.
    QStringList first;
    for (int opening = 0; opening < 2; ++opening) {
        seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [&](TVqxForm &form) {
            auto &dialog = static_cast<TeNowaFakturaVAT &>(form);
            // The area of each control the focus passes, until OK.
            QStringList areas;
            // The limit of 200 steps ends the walk if the focus never arrives at OK. The check
            // after the loop then fails instead of the test hanging.
            for (int step = 0; step < 200 && form.focusWidget() != dialog.bOK; ++step) {
                QWidget *focus = form.focusWidget();
                ASSERT_NE(focus, nullptr);
                const std::pair<QWidget *, QString> named[] = {{dialog.pLewy, QStringLiteral("nabywca")},
                                                               {dialog.pNumer, QStringLiteral("numer")},
                                                               {dialog.pDaty, QStringLiteral("daty")},
                                                               {dialog.pTowary, QStringLiteral("pozycje")},
                                                               {dialog.pPlatnosc, QStringLiteral(u"płatność")}};
                for (const auto &[area, label] : named)
                    if (area->isAncestorOf(focus) && (areas.isEmpty() || areas.last() != label))
                        areas << label;
                dialog.FocusNextControl();
            }
            EXPECT_EQ(form.focusWidget(), dialog.bOK);
            EXPECT_EQ(areas, (QStringList{QStringLiteral("nabywca"), QStringLiteral("numer"), QStringLiteral("daty"),
                                          QStringLiteral("pozycje"), QStringLiteral(u"płatność")}));
            if (opening == 0)
                first = areas;
            else
                EXPECT_EQ(areas, first);
            // Moving the focus alone must not count as a change, so Anuluj is expected to close
            // the dialog without a question.
            PressButton(form, QStringLiteral("bAnuluj"));
        });
        EXPECT_FALSE(NowaFakturaVATDialog());
    }
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace

} // namespace FirstInvoiceTestFile
