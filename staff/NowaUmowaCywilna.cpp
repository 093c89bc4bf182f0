/*
 * Builds a three-page wizard for civil-law contracts and prints the one chosen. The index of the
 * kind combo drives everything: it decides which value groups are visible, which field supplies
 * the amount, and which writer in a table of functions is called. Field contents are gathered into
 * one values record only at the moment of printing, together with the data of the user and of the
 * other party. The print button and the finishing of the wizard run the same method, and its
 * result decides whether the form closes. The widgets must all exist before the change signals are
 * connected, because the handlers touch every group.
 */
#include "staff/NowaUmowaCywilna.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "data/PartyItem.h"
#include "documents/PanelKontrahent.h"
#include "staff/CivilContracts.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/LookupCombo.h"
#include "ui/NamedWidget.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/WizardButton.h"
#include "ui/WizardSteps.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace {

// A panel of one value group on the details page, its rows in a form layout.
QWidget *Group(QWidget *page, QVBoxLayout *column, const char *name, QFormLayout *&form)
{
    // The form reference is pointed at the new group's layout, so the caller's following addRow
    // calls land in this group. Fields and captions become children of the group, and hiding it
    // therefore hides whole rows at once.
    auto *group = named(new QWidget(page), name);
    form = new QFormLayout(group);
    form->setContentsMargins(0, 2, 0, 2);
    column->addWidget(group);
    return group;
}

using TPrintCivil = bool (*)(const TDane &, const TDane &, const TCivilContractValues &);

// Indexed by Kind(), so the order must follow the enum: entry 0 is Sprzedaz, entry 6 is Pozyczka.
// A kind added to the enum without a writer here would still compile and leave a null pointer at
// its index.
const TPrintCivil kWriters[TeNowaUmowaCywilna::KindCount] = {
    PrintSaleContract,    PrintLendingContract, PrintThingDonationContract, PrintMoneyDonationContract,
    PrintTenancyContract, PrintLeaseContract,   PrintLoanContract};

// Which kinds show a panel: a bit per kind.
constexpr unsigned Kinds(std::initializer_list<int> kinds)
{
    // Kinds({Najem, Dzierzawa}) sets bits 4 and 5, giving 16 + 32 = 48.
    unsigned bits = 0;
    for (int k : kinds)
        bits |= 1u << k;
    return bits;
}

} // namespace

TeNowaUmowaCywilna::TeNowaUmowaCywilna(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeNowaUmowaCywilna"));
    setWindowTitle(QStringLiteral("Umowa cywilnoprawna"));
    resize(860, 560);

    ts = named(new TvqxTabSetFlat(this), "ts");
    SetAlign(ts, alTop);
    const TWizardButtonStrip strip = AddWizardButtonStrip(this, QStringLiteral("bDalej"), QStringLiteral("bWstecz"));
    bDalej = strip.Next;
    bWstecz = strip.Back;
    wt = named(new TVqxWizardTree(this), "wt");
    wt->setFixedWidth(150);
    SetAlign(wt, alLeft);
    nb = named(new TNotebook(this), "nb");
    SetAlign(nb, alClient);

    // 1. Kind and parties.
    QWidget *page = nb->AddPage(QStringLiteral("Rodzaj|Rodzaj umowy i strony"));
    new TDockLayout(page);
    pLewy = named(new TvqxPanel(page, alLeft), "pLewy");
    pLewy->setFixedWidth(330);
    auto *head = named(new QWidget(page), "pRodzaj");
    SetAlign(head, alClient);
    auto *form = new QFormLayout(head);
    cbRodzajUmowy = named(new QComboBox(head), "cbRodzajUmowy");
    // The position of each caption is its enum value, so these must stay in the order of the enum
    // and of kWriters; Kind() reads nothing but the index.
    cbRodzajUmowy->addItems({QStringLiteral(u"Umowa sprzedaży"), QStringLiteral(u"Umowa użyczenia"),
                             QStringLiteral("Umowa darowizny rzeczy"), QStringLiteral(u"Umowa darowizny pieniędzy"),
                             QStringLiteral("Umowa najmu"), QStringLiteral(u"Umowa dzierżawy"),
                             QStringLiteral(u"Umowa pożyczki")});
    eDataUmowy = named(new TvqxDateEdit(head), "eDataUmowy");
    eMiejsceSporzadzenia = NewDictionaryCombo(head, "eMiejsceSporzadzenia", u"Umowy-Miejsca wystawienia.dat");
    form->addRow(QStringLiteral("Rodzaj umowy:"), cbRodzajUmowy);
    form->addRow(QStringLiteral("Data umowy:"), eDataUmowy);
    form->addRow(QStringLiteral("Miejsce zawarcia:"), eMiejsceSporzadzenia);

    // 2. The values of the kind.
    page = nb->AddPage(QStringLiteral("Warunki|Warunki umowy"));
    auto *column = new QVBoxLayout(page);
    // The order in which groups are added here is their order on the page; the order of the table
    // in nbPageChanged has no effect on it.
    pOpis = Group(page, column, "pOpis", form);
    mOpis = named(new QPlainTextEdit(pOpis), "mOpis");
    mOpis->setFixedHeight(70);
    form->addRow(QStringLiteral("Przedmiot umowy:"), mOpis);
    pWartosc = Group(page, column, "pWartosc", form);
    eWartosc = named(new TvqxCurrencyEdit(pWartosc), "eWartosc");
    form->addRow(QStringLiteral(u"Cena / wartość:"), eWartosc);
    pKwota = Group(page, column, "pKwota", form);
    eKwota = named(new TvqxCurrencyEdit(pKwota), "eKwota");
    form->addRow(QStringLiteral("Kwota:"), eKwota);
    pPlatnosc = Group(page, column, "pPlatnosc", form);
    // Both buttons have pPlatnosc as parent, which makes them exclude each other. Printing relies
    // on that, as it reads only rbPrzelew and takes its unchecked state as cash.
    rbGotowka = named(new QRadioButton(QStringLiteral(u"gotówką"), pPlatnosc), "rbGotowka");
    rbPrzelew = named(new QRadioButton(QStringLiteral("przelewem"), pPlatnosc), "rbPrzelew");
    rbGotowka->setChecked(true);
    auto *how = new QHBoxLayout();
    how->addWidget(rbGotowka);
    how->addWidget(rbPrzelew);
    how->addStretch();
    form->addRow(QStringLiteral(u"Płatność:"), how);
    eTerminPlatnosci = named(new TvqxDateEdit(pPlatnosc), "eTerminPlatnosci");
    form->addRow(QStringLiteral(u"Termin płatności / zwrotu:"), eTerminPlatnosci);
    pCel = Group(page, column, "pCel", form);
    mCel = named(new QPlainTextEdit(pCel), "mCel");
    mCel->setFixedHeight(50);
    form->addRow(QStringLiteral("Cel darowizny:"), mCel);
    pCzynsz = Group(page, column, "pCzynsz", form);
    eCzynsz = named(new TvqxCurrencyEdit(pCzynsz), "eCzynsz");
    eCzynszPlatny = named(new QSpinBox(pCzynsz), "eCzynszPlatny");
    eCzynszPlatny->setRange(1, 31);
    eCzynszPlatny->setValue(10);
    form->addRow(QStringLiteral(u"Czynsz miesięczny:"), eCzynsz);
    form->addRow(QStringLiteral(u"płatny do dnia miesiąca:"), eCzynszPlatny);
    pOkres = Group(page, column, "pOkres", form);
    eOkresOd = named(new TvqxDateEdit(pOkres), "eOkresOd");
    eOkresDo = named(new TvqxDateEdit(pOkres), "eOkresDo");
    form->addRow(QStringLiteral("Okres od:"), eOkresOd);
    form->addRow(QStringLiteral("do:"), eOkresDo);
    pOdsetki = Group(page, column, "pOdsetki", form);
    eOdsetki = named(new TvqxRxCalcEdit(pOdsetki), "eOdsetki");
    eKarneOdsetki = named(new TvqxRxCalcEdit(pOdsetki), "eKarneOdsetki");
    form->addRow(QStringLiteral("Odsetki roczne (%):"), eOdsetki);
    form->addRow(QStringLiteral("Odsetki karne (%):"), eKarneOdsetki);
    pWypowiedzenie = Group(page, column, "pWypowiedzenie", form);
    eWypowiedzenie = named(new QSpinBox(pWypowiedzenie), "eWypowiedzenie");
    // A notice period of 0 days is accepted; 30 is only the starting value.
    eWypowiedzenie->setRange(0, 3650);
    eWypowiedzenie->setValue(30);
    form->addRow(QStringLiteral("Okres wypowiedzenia (dni):"), eWypowiedzenie);
    // The stretch takes the space left by hidden groups, so the visible ones stay together at the
    // top.
    column->addStretch();
    // One column of captions over every group; amounts and dates at their width.
    for (QLabel *caption : page->findChildren<QLabel *>())
        caption->setFixedWidth(190);
    // Both loops search the page for existing children, so they have to run after the last group
    // is built; a row added later would keep its own width.
    for (QLineEdit *edit : page->findChildren<QLineEdit *>())
        edit->setMaximumWidth(160);

    // 3. Printing.
    page = nb->AddPage(QStringLiteral("Wydruk|Wydruk umowy"));
    form = new QFormLayout(page);
    eIleEgz = named(new QSpinBox(page), "eIleEgz");
    eIleEgz->setRange(1, 99);
    lbIleEgz = named(new QLabel(page), "lbIleEgz");
    auto *copies = new QHBoxLayout();
    copies->addWidget(eIleEgz);
    copies->addWidget(new QLabel(QStringLiteral(u"dla każdej ze stron, razem:"), page));
    copies->addWidget(lbIleEgz);
    copies->addStretch();
    form->addRow(QStringLiteral("Egzemplarze:"), copies);
    vqxColorButton1 = named(new TvqxColorButton(page), "vqxColorButton1");
    vqxColorButton1->SetCaptionGlyph(QStringLiteral(u"Drukuj umowę"), b_Drukuj);
    vqxColorButton1->SetOnClick([this] { vqxColorButton1Click(); });
    form->addRow(QString(), vqxColorButton1);

    ts->SetNotebook(nb);
    wt->SetTabSetFlat(ts);
    bDalej->SetTabSetFlat(ts);
    bWstecz->SetTabSetFlat(ts);
    // Finishing prints: without a printed contract the wizard stays.
    bDalej->SetOnAfterFastEnd([this] {
        if (!vqxColorButton1Click())
            RaiseUserAbort();
    });

    // FormCreate.
    panel = PanelKontrahentCreate(pLewy, 2, false);
    eDataUmowy->SetDate(Today());
    eTerminPlatnosci->SetDate(Today());
    // Connected only now: filling the combo already changes its index from -1 to 0, and
    // nbPageChanged at that point would use group pointers not yet set.
    ConnectGuarded(eIleEgz, qOverload<int>(&QSpinBox::valueChanged), this, [this] { eIleEgzChange(); });
    ConnectGuarded(nb, &QStackedWidget::currentChanged, this, [this] { nbPageChanged(); });
    ConnectGuarded(cbRodzajUmowy, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { nbPageChanged(); });
    eIleEgz->setValue(1);
    // Called directly because setValue(1) emits no signal: the range 1 to 99 has already moved the
    // spin box to 1. Without this call the label would stay empty instead of showing "2 egz.".
    eIleEgzChange();
    ts->SetTabIndex(0);
}

void TeNowaUmowaCywilna::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown)
        return;
    // The first show sets up the groups for the starting kind. It is needed for kind 0, as
    // selecting the index the combo already has emits no change. The flag is set before the call,
    // so later shows leave the groups alone even if that call failed.
    m_shown = true;
    GuardedCall([this] { nbPageChanged(); });
}

// Clamping turns the -1 of a combo without a selection into 0, which keeps both the bit shift in
// nbPageChanged and the index into kWriters in range.
int TeNowaUmowaCywilna::Kind() const { return qBound(0, cbRodzajUmowy->currentIndex(), KindCount - 1); }

void TeNowaUmowaCywilna::nbPageChanged()
{
    // A group is shown when its mask contains the bit of the current kind. For Pozyczka the bit is
    // 1 << 6 = 64; the mask of pKwota is 8 + 64 = 72, so it shows, while pCel has 4 + 8 = 12 and
    // hides. Hiding does not clear the fields, so values typed for one kind are still there after
    // switching away and back.
    const unsigned kind = 1u << Kind();
    const std::pair<QWidget *, unsigned> panels[] = {
        {pKwota, Kinds({DarowiznaPieniedzy, Pozyczka})},
        {pPlatnosc, Kinds({Sprzedaz, Pozyczka})},
        {pCel, Kinds({DarowiznaRzeczy, DarowiznaPieniedzy})},
        {pWartosc, Kinds({Sprzedaz, DarowiznaRzeczy})},
        {pCzynsz, Kinds({Najem, Dzierzawa})},
        {pOpis, Kinds({Sprzedaz, Uzyczenie, DarowiznaRzeczy, Najem, Dzierzawa})},
        {pOkres, Kinds({Uzyczenie, Najem, Dzierzawa, Pozyczka})},
        {pOdsetki, Kinds({Pozyczka})},
        {pWypowiedzenie, Kinds({Uzyczenie, Najem, Dzierzawa})}};
    for (const auto &[group, kinds] : panels)
        group->setVisible((kinds & kind) != 0);
}

// The spin box counts copies for one side and a contract has two sides, so 3 gives "6 egz.".
void TeNowaUmowaCywilna::eIleEgzChange() { lbIleEgz->setText(QString::number(2 * eIleEgz->value()) + QStringLiteral(" egz.")); }

bool TeNowaUmowaCywilna::vqxColorButton1Click()
{
    // The user and the contractor are dealt with first, before any field is read or anything is
    // printed.
    tVqxItem *user = GetOrCreateCurrentUser();
    RequireCurrentContractor();
    TDane client;
    panel->GetDane(client);
    TCivilContractValues v;
    // These fields are copied whatever the kind, including those of hidden groups; the choice by
    // kind concerns only the amount below.
    v.Date = eDataUmowy->CheckedDate();
    v.Place = eMiejsceSporzadzenia->currentText();
    v.CopiesPerSide = eIleEgz->value();
    v.Subject = mOpis->toPlainText();
    v.ByTransfer = rbPrzelew->isChecked();
    v.PaymentDate = eTerminPlatnosci->CheckedDate();
    v.DateFrom = eOkresOd->CheckedDate();
    v.DateTo = eOkresDo->CheckedDate();
    v.NoticeDays = eWypowiedzenie->value();
    v.Purpose = mCel->toPlainText();
    v.RentDay = eCzynszPlatny->value();
    v.AnnualRate = eOdsetki->CheckedValue();
    v.PenaltyRate = eKarneOdsetki->CheckedValue();
    // Three fields can supply the one Amount, and the case must match the group nbPageChanged
    // shows. With Najem and a rent of 1200 the amount is 1200, whatever eWartosc or eKwota hold.
    // The default serves both money kinds, and also Uzyczenie, which shows no amount group.
    switch (Kind()) {
    case Sprzedaz:
    case DarowiznaRzeczy:
        v.Amount = eWartosc->CheckedValue();
        break;
    case Najem:
    case Dzierzawa:
        v.Amount = eCzynsz->CheckedValue();
        break;
    default:
        v.Amount = eKwota->CheckedValue();
        break;
    }
    // Without a current user the first party is passed as empty data. The modal result is set only
    // after a successful print; otherwise the form stays open with its fields as they were.
    const bool printed = kWriters[Kind()](user ? user->Dane : TDane(), client, v);
    if (printed)
        SetModalResult(mrOk);
    return printed;
}

bool NewCivilContract(int kind)
{
    // The kind is selected before the form is shown, so the first show already lays out the right
    // groups. Out-of-range kinds are clamped: -1 opens kind 0 and 9 opens kind 6.
    std::unique_ptr<TeNowaUmowaCywilna> form(CreateForm<TeNowaUmowaCywilna>());
    form->cbRodzajUmowy->setCurrentIndex(qBound(0, kind, int(TeNowaUmowaCywilna::KindCount) - 1));
    return form->ShowModal() == mrOk;
}
