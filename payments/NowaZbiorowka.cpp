/*
 * Gathers prepared transfers into one printed collective payment order through a three-page
 * wizard. Transfers from PrzelewyList() become m_candidates and, in step with them, the rows of
 * lb. The checked rows are then written as editable text into mZbiorowka, and that text is what
 * gets summed and printed. Marking transfers as placed on an order goes back from the checked rows
 * of lb to m_candidates by a stored index, so the two must be rebuilt together. The functions
 * outside the class hold the filtering and summing rules and touch no widgets.
 */
#include "payments/NowaZbiorowka.h"

#include "core/Exceptions.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "data/VqxList.h"
#include "payments/DefBanki.h"
#include "payments/Przelewy.h"
#include "payments/PlatnosciPrint.h"
#include "app/ModuleHost.h"
#include "app/PartyListTexts.h"
#include "ui/ClickableLabel.h"
#include "ui/DateEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/NamedWidget.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxComboBox.h"
#include "ui/WizardButton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

} // namespace

// The candidates hold plain pointers into the list's own transfers, so they are usable only as
// long as those objects live. A null list gives an empty result. Walking from the end puts the
// last entries of the list at the top of the page.
QList<TZbiorowkaKandydat> ZbiorowkaCandidates(tVqxList *list, TDateTime orderDate, bool only7Days, bool onlyFresh,
                                              bool withAccounts)
{
    QList<TZbiorowkaKandydat> result;
    if (!list)
        return result;
    const TDateTime earliest = orderDate - 7;
    for (qsizetype i = list->Count() - 1; i >= 0; --i) {
        // The cast also skips null entries and items of another type, so the list may hold more
        // than transfers.
        auto *p = dynamic_cast<TCustomPrzelew *>(list->GetItem(i));
        if (!p || p->CashDeposit() || p->Amount() == Money())
            continue;
        // The int casts drop the time of day, so whole days are compared. With an order date of
        // day 100, earliest is 93: a transfer of day 93 stays and one of day 92 is skipped. There
        // is no upper limit, so later dates than the order's pass too.
        if (only7Days && int(p->DocDate()) < int(earliest))
            continue;
        if (onlyFresh && p->OnCollectiveOrder())
            continue;
        QString text = MoneyToText(p->Amount());
        if (withAccounts)
            text = p->Odbiorca.Konto + QLatin1Char('|') + text;
        result.append({text, p});
    }
    return result;
}

// Reads back the text that ZbiorowkaCandidates helped to produce, but also takes lines typed by
// hand. For the lines "A|100" and "50" the amounts are "100" and "50" and the sum is 150. Only the
// first bar splits a line, so "a|b|5" leaves "b|5" as its amount text.
TZbiorowkaSuma ZbiorowkaSum(const QString &text)
{
    TZbiorowkaSuma sum;
    for (const QString &line : ZbiorowkaRows(text)) {
        const qsizetype bar = line.indexOf(u'|');
        const QString amount = bar < 0 ? line : line.mid(bar + 1);
        try {
            // TypedNumber throws before the addition happens, so a bad line leaves the sum as it
            // was and the loop goes on with the next line.
            sum.Suma += TypedNumber(amount.trimmed());
        } catch (const Exception &) {
            sum.BlednaLinia = true;
        }
    }
    return sum;
}

// The text carries HTML tags, so the label showing it has to be HTML-aware, as the constructor
// sets it.
QString ZbiorowkaSumLabel(const TZbiorowkaSuma &sum)
{
    QString label = QStringLiteral(u"Suma zbiorówki: <b>") + MoneyToText(sum.Suma) + QStringLiteral("</b>");
    if (sum.BlednaLinia)
        label += QStringLiteral(u"<br>Sprawdź tekst, któraś z linii jest źle wpisana.");
    return label;
}

TeNowaZbiorowka::TeNowaZbiorowka(QWidget *parent) : TeDocumentWizard(parent)
{
    setObjectName(QStringLiteral("TeNowaZbiorowka"));
    setWindowTitle(QStringLiteral(u"Zbiorcze polecenie przelewu"));
    resize(700, 480);
    const TWizardFrame frame = AddWizardFrame(this, QStringLiteral("bZakoncz"), QStringLiteral("bWstecz"));
    ts = frame.Tabs;
    nb = frame.Pages;
    bZakoncz = frame.Buttons.Next;
    bWstecz = frame.Buttons.Back;

    // Page 1: the payer, the date and the order's own text.
    QWidget *p1 = nb->AddPage(QStringLiteral(u"Dłużnik|Kto płaci"));
    auto *g1 = new QGridLayout(p1);
    const auto row = [&](int r, const QString &caption, QWidget *control) {
        g1->addWidget(new QLabel(caption, p1), r, 0);
        g1->addWidget(control, r, 1);
    };
    cbUser = named(new QComboBox(p1), "cbUser");
    row(0, QStringLiteral(u"Dłużnik (płacący):"), cbUser);
    eKonto = named(new QLineEdit(p1), "eKonto");
    eKonto->setReadOnly(true);
    row(1, QStringLiteral("Z rachunku:"), eKonto);
    eBank = named(new QLineEdit(p1), "eBank");
    eBank->setReadOnly(true);
    row(2, QStringLiteral("Bank:"), eBank);
    deData = named(new TvqxDateEdit(p1), "deData");
    row(3, QStringLiteral("Data:"), deData);
    mTekst = named(new QLineEdit(QStringLiteral("Proszę o obciążenie rachunku"), p1), "mTekst");
    row(4, QStringLiteral(u"Tekst przed numerem konta:"), mTekst);
    cbLP = named(new QCheckBox(QStringLiteral("numeruj pozycje"), p1), "cbLP");
    cbLP->setChecked(true);
    g1->addWidget(cbLP, 5, 1);
    g1->setColumnStretch(1, 1);
    // The empty row 6 takes all spare height, which keeps rows 0 to 5 together at the top.
    g1->setRowStretch(6, 1);

    // Page 2: the transfers offered.
    QWidget *p2 = nb->AddPage(QStringLiteral(u"Przelewy|Które przelewy"));
    auto *l2 = new QVBoxLayout(p2);
    cbTylkoSwieze = named(new QCheckBox(QStringLiteral(u"tylko te, których nie było jeszcze na zbiorówce"), p2),
                          "cbTylkoSwieze");
    cbTylkoSwieze->setChecked(true);
    cbTylko7dni = named(new QCheckBox(QStringLiteral(u"tylko z ostatnich 7 dni"), p2), "cbTylko7dni");
    cbKontatEz = named(new QCheckBox(QStringLiteral(u"z numerami kont odbiorców"), p2), "cbKontatEz");
    cbKontatEz->setChecked(true);
    lb = named(new QListWidget(p2), "lb");
    // With this policy Qt builds the context menu from the widget's own actions, so adding the two
    // actions to lb is enough to show them.
    lb->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *all = new QAction(QStringLiteral("Zaznacz wszystkie"), lb);
    auto *none = new QAction(QStringLiteral("Odznacz wszystkie"), lb);
    lb->addAction(all);
    lb->addAction(none);
    for (QWidget *w : {static_cast<QWidget *>(cbTylkoSwieze), static_cast<QWidget *>(cbTylko7dni),
                       static_cast<QWidget *>(cbKontatEz), static_cast<QWidget *>(lb)})
        l2->addWidget(w);

    // Page 3: the order's lines, their sum and the printout.
    QWidget *p3 = nb->AddPage(QStringLiteral(u"Zbiorówka|Tekst zbiorówki"));
    auto *l3 = new QVBoxLayout(p3);
    mZbiorowka = named(new QPlainTextEdit(p3), "mZbiorowka");
    lbSumaZbiorowki = named(new TvqxClickableLabel(p3), "lbSumaZbiorowki");
    lbSumaZbiorowki->SetHtmlAware(true);
    lbSumaZbiorowki->SetWordWrap(true);
    // Room for two lines of text plus 6 pixels, because a badly typed line adds a second line to
    // the caption.
    lbSumaZbiorowki->setMinimumHeight(2 * lbSumaZbiorowki->fontMetrics().lineSpacing() + 6);
    cbZapamietajCoByloNaZbiorowce =
        named(new QCheckBox(QStringLiteral(u"zapamiętaj, które przelewy były na tej zbiorówce"), p3),
              "cbZapamietajCoByloNaZbiorowce");
    cbZapamietajCoByloNaZbiorowce->setChecked(true);
    bUstawieniaWydruku = named(new TvqxClickableLabel(p3), "bUstawieniaWydruku");
    bUstawieniaWydruku->SetHtmlAware(true);
    bUstawieniaWydruku->SetCaption(QStringLiteral(u"<u>Ustawienia wydruków</u>"));
    l3->addWidget(mZbiorowka, 1);
    l3->addWidget(lbSumaZbiorowki);
    l3->addWidget(cbZapamietajCoByloNaZbiorowce);
    l3->addWidget(bUstawieniaWydruku);

    LinkWizardFrame(frame);

    // Each page's result is prepared on the way to the next one. Page 0 needs a payer and then
    // builds the list from the current date and boxes. Page 1 turns the checked rows into text.
    // Both steps start afresh: passing page 0 checks all rows again, and passing page 1 replaces
    // the text, including edits made by hand.
    bZakoncz->SetOnDalej([this](int page, TvqxDAlejWstecz, bool &allow) {
        allow = true;
        if (page == 0) {
            if (!ComboItemObject(cbUser, cbUser->currentIndex()))
                RaiseError(QStringLiteral(u"Musisz podać nazwę dłużnika!\r\n"
                                          u"Dłużnik to ten, kto składa przelew - czyli płaci."));
            BuildCandidates();
            // When no fresh transfer is found, those already on an order are offered instead of an
            // empty page. Clearing the box is enough, because its toggled signal runs
            // BuildCandidates. The 7-day filter stays as the user set it.
            if (cbTylkoSwieze->isChecked() && m_candidates.isEmpty())
                cbTylkoSwieze->setChecked(false); // builds the list again
        } else if (page == 1) {
            QStringList lines;
            for (int i = 0; i < lb->count(); ++i)
                if (lb->item(i)->checkState() == Qt::Checked)
                    lines.append(lb->item(i)->text());
            mZbiorowka->setPlainText(lines.join(QStringLiteral("\r\n")));
        }
    });
    bZakoncz->SetOnAfterFastEnd([this] { bZakonczClick(); });
    connect(all, &QAction::triggered, this, [this] { CheckAll(true); });
    connect(none, &QAction::triggered, this, [this] { CheckAll(false); });
    bUstawieniaWydruku->SetOnClick([] { GuardedCall([] { DocumentsServices().ShowPrintSettings(); }); });
    ConnectGuarded(cbUser, &QComboBox::currentIndexChanged, this, [this] { cbUserChange(); });
    // Connected after the boxes got their starting state, so building the form does not build the
    // list. The date needs no such connection, since it is edited on page 0 and leaving that page
    // builds the list again.
    for (QCheckBox *box : {cbTylkoSwieze, cbTylko7dni, cbKontatEz})
        ConnectGuarded(box, &QCheckBox::toggled, this, [this] { BuildCandidates(); });
    ConnectGuarded(mZbiorowka, &QPlainTextEdit::textChanged, this, [this] { mZbiorowkaChange(); });

    deData->SetDate(Today());
    // The party lists may not exist yet, and the payer combo is filled from them just below.
    if (!UsersList())
        CreatePartyLists();
    FillControlFromList(cbUser, UsersList(), true);
    // These direct calls set the account, bank and sum label for the starting state, without
    // relying on a change signal having been sent.
    cbUserChange();
    mZbiorowkaChange();
}

// A missing selection, or an object that is not a tVqxItem, clears both read-only fields so that
// no earlier payer's account stays visible.
void TeNowaZbiorowka::cbUserChange()
{
    auto *user = dynamic_cast<tVqxItem *>(ComboItemObject(cbUser, cbUser->currentIndex()));
    eKonto->setText(user ? user->Dane.Konto : QString());
    eBank->setText(user ? BankBranchName(user->Dane.Konto) : QString());
}

// Replaces the candidates and the rows in one go, with every row checked, so check marks changed
// by hand are lost whenever a filter box is toggled.
void TeNowaZbiorowka::BuildCandidates()
{
    m_candidates = ZbiorowkaCandidates(PrzelewyList(), deData->Date(), cbTylko7dni->isChecked(),
                                       cbTylkoSwieze->isChecked(), cbKontatEz->isChecked());
    lb->clear();
    for (qsizetype i = 0; i < m_candidates.size(); ++i) {
        auto *item = new QListWidgetItem(m_candidates.at(i).Text, lb);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // The row remembers its index in m_candidates, through which bZakonczClick finds the
        // transfer again.
        item->setData(Qt::UserRole, int(i));
    }
}

void TeNowaZbiorowka::CheckAll(bool on)
{
    for (int i = 0; i < lb->count(); ++i)
        lb->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TeNowaZbiorowka::mZbiorowkaChange()
{
    lbSumaZbiorowki->SetCaption(ZbiorowkaSumLabel(ZbiorowkaSum(mZbiorowka->toPlainText())));
}

// The payer is checked first, then the order is printed, and only then are transfers marked. The
// sum is worked out again from the text passed to the printout. Marking follows the check marks in
// lb and not the lines of the edited text.
void TeNowaZbiorowka::bZakonczClick()
{
    auto *user = dynamic_cast<tVqxItem *>(ComboItemObject(cbUser, cbUser->currentIndex()));
    // The lines below use user without another test, so they rely on RaiseError leaving the method
    // by an exception.
    if (!user)
        RaiseError(QStringLiteral(u"Musisz podać nazwę dłużnika!\r\n"
                                  u"Dłużnik to ten, kto składa przelew - czyli płaci."));
    const TZbiorowkaSuma sum = ZbiorowkaSum(mZbiorowka->toPlainText());
    if (!PrintZbiorowka(user->Dane, mTekst->text(), mZbiorowka->toPlainText(), cbLP->isChecked(), sum.Suma,
                        deData->Date()))
        RaiseUserAbort(); // nothing printed: nothing marked, the wizard stays open
    if (!cbZapamietajCoByloNaZbiorowce->isChecked())
        return;
    for (int i = 0; i < lb->count(); ++i) {
        if (lb->item(i)->checkState() != Qt::Checked)
            continue;
        // For an index out of range, value() returns a default candidate whose Przelew is null,
        // which the test below skips.
        TCustomPrzelew *p = m_candidates.value(lb->item(i)->data(Qt::UserRole).toInt()).Przelew;
        if (p) {
            p->SetOnCollectiveOrder(true);
            p->Changed();
        }
    }
}

bool ShowNewZbiorowka() { return RunModalForKind(FormClassOf<TeNowaZbiorowka>(), 1); }
