/*
 * Builds a tax transfer in a two-page dialog and prints it, unless it is only planned. Handlers on
 * the controls work out the office, account, interest and title parts and leave results in labels;
 * bDrukujClick reads several of those labels back, so they are working data and not just display.
 * m_filling silences most handlers while code fills several controls, after which the needed ones
 * are called by hand. A quick payment given before the dialog is shown is applied in FormShow. The
 * entry points check the right to add and clear the remembered transfer before opening a dialog.
 */
#include "payments/NowyPrzelewPodatki.h"

#include "contacts/UrzedySkarbowe.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "payments/BazaBankow.h"
#include "payments/DefBanki.h"
#include "payments/Przelewy.h"
#include "payments/SzybkaPlatnoscPodatki.h"
#include "app/ModuleHost.h"
#include "app/Permissions.h"
#include "app/CommandRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/LookupCombo.h"
#include "ui/NamedWidget.h"
#include "ui/Notebook.h"
#include "ui/WizardSteps.h"
#include "ui/SlotGuard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Returns the control so that a member can be created, placed and assigned in one expression. The
// caption label takes the control's parent, so the control must already have been created on the
// page that carries the grid.
template <class T> T *Row(QGridLayout *grid, int row, const QString &caption, T *control, int span = 1)
{
    grid->addWidget(new QLabel(caption, control->parentWidget()), row, 0);
    grid->addWidget(control, row, 1, 1, span);
    return control;
}

// The caption is put between tags unescaped and shown as markup, so it has to be fixed text or
// text escaped beforehand.
TvqxClickableLabel *Link(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = named(new TvqxClickableLabel(parent), name);
    label->SetHtmlAware(true);
    label->SetCaption(QStringLiteral("<u>") + caption + QStringLiteral("</u>"));
    return label;
}

// Years offered: three back from today's year and the next one.
void FillYears(QComboBox *combo)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(Today(), y, m, d);
    // Gives five items: in 2007 they run from 2004 to 2008.
    for (int year = y - 3; year <= y + 1; ++year)
        combo->addItem(QString::number(year));
}

// The item of the combo whose text begins with the prefix (-1 for none).
int IndexByPrefix(const QComboBox *combo, const QString &prefix)
{
    // The first match wins, so a prefix must be long enough to be unique: "M1" would stop at
    // whichever of M10, M11 or M12 comes first. An empty prefix matches the first item.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(prefix))
            return i;
    return -1;
}

// Without a match the present selection stays as it is, so a caller cannot tell from here whether
// anything was found.
void SelectByPrefix(QComboBox *combo, const QString &prefix)
{
    const int index = IndexByPrefix(combo, prefix);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// The previous month's period item and year ("M05", 2007 on 14 June 2007).
void SelectPreviousMonth(QComboBox *okres, QComboBox *rok)
{
    // The day before the first of this month lies in the previous month, and that also carries the
    // year back: in January 2008 it is 31 December 2007, which selects M12 and 2007.
    const TDateTime previous = FirstDayOfMonth(Today()) - 1;
    int y = 0, m = 0, d = 0;
    DecodeDate(previous, y, m, d);
    // Padded to two digits, so that May looks for "M05"; a bare "M5" would not match such an item.
    SelectByPrefix(okres, QStringLiteral("M%1").arg(m, 2, 10, QLatin1Char('0')));
    const int index = rok->findText(QString::number(y));
    if (index >= 0)
        rok->setCurrentIndex(index);
    else
        rok->setEditText(QString::number(y));
}

void FillOffices(TvqxLuCombo *combo)
{
    TStringsWithObjects offices;
    ListUrzedySkarbowe(offices, true);
    for (const TStringWithObject &office : offices)
        combo->AddItem(office.Text, office.Object);
    // A combo selects its first item when that is added to an empty list. Clearing the selection
    // keeps that office from passing for the user's choice.
    combo->setCurrentIndex(-1);
}

void FillQuickPayments(QComboBox *combo)
{
    // The code goes along as item data, which cbSzybkaPlatnoscChange reads back and FormShow
    // searches for a preset, so neither depends on the caption or the position.
    for (const TQuickTaxPaymentItem &item : QuickTaxPayments())
        combo->addItem(item.Caption, item.Code);
}

// The liability suggestions of their dictionary list.
TvqxLuCombo *LiabilityCombo(QWidget *parent)
{
    return NewDictionaryCombo(parent, "cbZobow", u"ZobowiazaniaPodatkowe.dat");
}

// Joins street and town without stray separators. Adres "A 1", Kod "00-000" and Miasto "B" give "A
// 1, 00-000 B"; without Adres the result is "00-000 B", and without Kod and Miasto just "A 1".
QString AddressLine(const TDane &d)
{
    QString line = d.Adres;
    const QString town = (d.Kod + QLatin1Char(' ') + d.Miasto).trimmed();
    if (!town.isEmpty())
        line += (line.isEmpty() ? QString() : QStringLiteral(", ")) + town;
    return line;
}

// The interest note beside the liability: shown when there is interest.
void ShowInterest(QLabel *label, const TTaxInterest &interest)
{
    label->setText(interest.Opis);
    label->setVisible(interest.Odsetki > Money());
}

} // namespace

// Returns true only after a printout that took place. An unprinted result removes the transfer and
// gives false, while an exception removes it and is passed on. The caller must not use the pointer
// after either failure. The transfer has to be non-null, as it is used without a test.
bool PrintNewPrzelew(TCustomPrzelew *przelew)
{
    tVqxList *list = PrzelewyList();
    const auto takeOut = [&] {
        // The remembered pointer is dropped before the removal. The result of Remove is discarded,
        // which ends the ownership it hands back, so LastPrzelew would otherwise go on pointing at
        // a destroyed object.
        if (LastPrzelew() == przelew)
            SetLastPrzelew(nullptr);
        if (list)
            (void)list->Remove(przelew);
    };
    try {
        przelew->Drukuj();
    } catch (...) {
        takeOut();
        throw;
    }
    if (!przelew->LastPrinted) {
        takeOut();
        return false;
    }
    return true;
}

// ---- The full dialog ------------------------------------------------------------------

TeNowyPrzelewPodatki::TeNowyPrzelewPodatki(QWidget *parent) : TeDocumentWizard(parent)
{
    setObjectName(QStringLiteral("TeNowyPrzelewPodatki"));
    setWindowTitle(QStringLiteral(u"Nowy przelew podatkowy"));
    resize(760, 520);
    const TWizardFrame frame = AddWizardFrame(this, QStringLiteral("bZakonczDalej"), QStringLiteral("bWstecz"));
    ts = frame.Tabs;
    nb = frame.Pages;
    bZakonczDalej = frame.Buttons.Next;
    bWstecz = frame.Buttons.Back;
    frame.Steps->hide(); // two pages: the tabs say enough

    // Page 1: who pays, to whom, and the payer's identifier.
    QWidget *p1 = nb->AddPage(QStringLiteral(u"Odbiorca|Odbiorca i nadawca przelewu"));
    auto *g1 = new QGridLayout(p1);
    lbUser = named(new TvqxClickableLabel(p1), "lbUser");
    lbUser->SetHtmlAware(true);
    lbUser->SetWordWrap(true);
    // Room for three lines, matching the name, address and NIP that cbUserChange writes, so the
    // rows below do not move when the user changes.
    lbUser->setMinimumHeight(3 * lbUser->fontMetrics().lineSpacing() + 6);
    g1->addWidget(new QLabel(QStringLiteral("Nadawca:"), p1), 0, 0);
    g1->addWidget(lbUser, 0, 1, 1, 2);
    bZmienUzytkownika = Link(p1, "bZmienUzytkownika", QStringLiteral(u"zmień"));
    g1->addWidget(bZmienUzytkownika, 0, 3);
    auto *recipients = new QButtonGroup(this);
    rbUrzadSkarbowy = named(new QRadioButton(QStringLiteral(u"Urząd skarbowy:"), p1), "rbUrzadSkarbowy");
    rbKontrahent = named(new QRadioButton(QStringLiteral("Kontrahent:"), p1), "rbKontrahent");
    recipients->addButton(rbUrzadSkarbowy);
    recipients->addButton(rbKontrahent);
    cbUrzedySkarbowe = named(new TvqxLuCombo(p1), "cbUrzedySkarbowe");
    cbKontrahenci = named(new TvqxLuCombo(p1), "cbKontrahenci");
    // Thousands of entries: the combos are not sized by measuring each one.
    for (QComboBox *combo : {static_cast<QComboBox *>(cbUrzedySkarbowe), static_cast<QComboBox *>(cbKontrahenci)}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(30);
    }
    bSzukajUrzedu = Link(p1, "bSzukajUrzedu", QStringLiteral("szukaj"));
    bSzukajKontrahenta = Link(p1, "bSzukajKontrahenta", QStringLiteral("szukaj"));
    g1->addWidget(rbUrzadSkarbowy, 1, 0);
    g1->addWidget(cbUrzedySkarbowe, 1, 1, 1, 2);
    g1->addWidget(bSzukajUrzedu, 1, 3);
    g1->addWidget(rbKontrahent, 2, 0);
    g1->addWidget(cbKontrahenci, 2, 1, 1, 2);
    g1->addWidget(bSzukajKontrahenta, 2, 3);
    cbKonto = Row(g1, 3, QStringLiteral("Rodzaj podatku:"), named(new QComboBox(p1), "cbKonto"), 2);
    cbKonto->addItems(TaxAccountItems());
    cbKonto->setCurrentIndex(2);
    lbKonto = Row(g1, 4, QStringLiteral("Na konto:"), named(new QLabel(p1), "lbKonto"), 2);
    lbKonto->setTextFormat(Qt::PlainText);
    lbBank = named(new TvqxClickableLabel(p1), "lbBank");
    g1->addWidget(lbBank, 5, 1, 1, 3);
    bUstawNaStale = Link(p1, "bUstawNaStale", QStringLiteral(u"przypisz mój NIP na stałe do tego urzędu"));
    g1->addWidget(bUstawNaStale, 6, 1, 1, 3);
    cbRodzajID = Row(g1, 7, QStringLiteral("Identyfikator:"), named(new QComboBox(p1), "cbRodzajID"));
    cbRodzajID->addItems(TaxIdKindItems());
    eID = named(new QLineEdit(p1), "eID");
    g1->addWidget(eID, 7, 2, 1, 2);
    cbSzybkaPlatnosc = Row(g1, 8, QStringLiteral(u"Szybka płatność:"), named(new QComboBox(p1), "cbSzybkaPlatnosc"), 2);
    // Code 0 marks the prompt line and not a payment. PresetQuickPayment relies on the same
    // meaning, since FormShow takes 0 as no preset.
    cbSzybkaPlatnosc->addItem(QStringLiteral(u"- wybierz rodzaj płatności -"), 0);
    FillQuickPayments(cbSzybkaPlatnosc);
    g1->setColumnStretch(2, 1);
    g1->setRowStretch(9, 1);

    // Page 2: the title fields and the amount.
    QWidget *p2 = nb->AddPage(QStringLiteral(u"Tytuł i kwota|Okres, formularz i kwota"));
    auto *g2 = new QGridLayout(p2);
    deTermin = Row(g2, 0, QStringLiteral(u"Termin płatności:"), named(new TvqxDateEdit(p2), "deTermin"));
    deData = Row(g2, 1, QStringLiteral("Data przelewu:"), named(new TvqxDateEdit(p2), "deData"));
    cbRok = Row(g2, 2, QStringLiteral("Rok:"), named(new QComboBox(p2), "cbRok"));
    // Editable because a year may fall outside the five offered; SelectPreviousMonth and
    // cbSzybkaPlatnoscChange then write it as text, which works only on an editable combo.
    cbRok->setEditable(true);
    FillYears(cbRok);
    cbOkres = Row(g2, 3, QStringLiteral("Okres:"), named(new QComboBox(p2), "cbOkres"), 2);
    cbOkres->addItems(TaxPeriodItems());
    cbFormularz = Row(g2, 4, QStringLiteral("Formularz:"), named(new TvqxLuCombo(p2), "cbFormularz"));
    for (const char16_t *symbol : {u"VAT7", u"VAT7K", u"PIT4R", u"PIT5", u"PPL", u"PPE", u"KP", u"PIT8", u"PIT8B",
                                   u"CIT2", u"AKC", u"PIT36", u"PIT37"})
        cbFormularz->AddItem(QString::fromUtf16(symbol));
    cbFormularz->setCurrentIndex(-1);
    cbZobow = Row(g2, 5, QStringLiteral(u"Zobowiązanie:"), LiabilityCombo(p2), 2);
    ceKwotaZobow = Row(g2, 6, QStringLiteral(u"Kwota zobowiązania:"), named(new TvqxCurrencyEdit(p2), "ceKwotaZobow"));
    cbOdsetki = named(new QCheckBox(QStringLiteral(u"dolicz odsetki za zwłokę"), p2), "cbOdsetki");
    g2->addWidget(cbOdsetki, 6, 2);
    lbMaleOdsetki = named(new QLabel(p2), "lbMaleOdsetki");
    lbMaleOdsetki->setVisible(false);
    g2->addWidget(lbMaleOdsetki, 7, 1, 1, 2);
    ceKwota = Row(g2, 8, QStringLiteral(u"Kwota przelewu:"), named(new TvqxCurrencyEdit(p2), "ceKwota"));
    lbKwotaSlownie = Row(g2, 9, QStringLiteral(u"Słownie:"), named(new QLabel(p2), "lbKwotaSlownie"), 2);
    auto *forms = new QGroupBox(QStringLiteral("Wydruk"), p2);
    auto *fl = new QGridLayout(forms);
    rbCzystaKartka = named(new QRadioButton(QStringLiteral("na czystej kartce"), forms), "rbCzystaKartka");
    rbFormularz = named(new QRadioButton(QStringLiteral("na formularzu"), forms), "rbFormularz");
    rbFormularzSkrocony =
        named(new QRadioButton(QStringLiteral(u"na formularzu skróconym"), forms), "rbFormularzSkrocony");
    // All five radios on this box share one parent and would exclude one another. The two button
    // groups split them, so the paper and the kind of payment are chosen independently.
    auto *printForms = new QButtonGroup(forms);
    for (QRadioButton *rb : {rbCzystaKartka, rbFormularz, rbFormularzSkrocony})
        printForms->addButton(rb);
    rbCzystaKartka->setChecked(true);
    fl->addWidget(rbCzystaKartka, 0, 0);
    fl->addWidget(rbFormularz, 1, 0);
    fl->addWidget(rbFormularzSkrocony, 2, 0);
    auto *cash = new QButtonGroup(forms);
    rbBezgotowkowy = named(new QRadioButton(QStringLiteral("przelew"), forms), "rbBezgotowkowy");
    rbGotowkowy = named(new QRadioButton(QStringLiteral(u"wpłata gotówkowa"), forms), "rbGotowkowy");
    rbBezgotowkowy->setChecked(true);
    cash->addButton(rbBezgotowkowy);
    cash->addButton(rbGotowkowy);
    fl->addWidget(rbBezgotowkowy, 0, 1);
    fl->addWidget(rbGotowkowy, 1, 1);
    cbDrukujKwote = named(new QCheckBox(QStringLiteral(u"drukuj kwotę"), forms), "cbDrukujKwote");
    cbDrukujKwote->setChecked(true);
    cbDrukujDate = named(new QCheckBox(QStringLiteral(u"drukuj datę"), forms), "cbDrukujDate");
    cbPlanuj = named(new QCheckBox(QStringLiteral(u"tylko zaplanuj (nie drukuj teraz)"), forms), "cbPlanuj");
    fl->addWidget(cbDrukujKwote, 0, 2);
    fl->addWidget(cbDrukujDate, 1, 2);
    fl->addWidget(cbPlanuj, 2, 1, 1, 2);
    g2->addWidget(forms, 10, 0, 1, 3);
    auto *title = new QWidget(p2);
    auto *tl = new QHBoxLayout(title);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(new QLabel(QStringLiteral(u"Tytuł:"), title));
    lbTytul = named(new QLabel(title), "lbTytul");
    lbTytul->setTextFormat(Qt::PlainText);
    tl->addWidget(lbTytul, 1);
    // The title fields, each as the transfer stores it.
    for (QLabel **label : {&qrFormularz, &qrOkres, &qrRodzajID, &qrID, &qrZobow}) {
        *label = new QLabel(title);
        (*label)->hide();
    }
    // These hidden labels hold the parts of the title as they are passed to NewPrzelewPodatki.
    // ShowTitle joins them for display, and CheckPage tests the form symbol here, so a change to a
    // label's text changes what is stored.
    qrFormularz->setObjectName(QStringLiteral("qrFormularz"));
    qrOkres->setObjectName(QStringLiteral("qrOkres"));
    qrRodzajID->setObjectName(QStringLiteral("qrRodzajID"));
    qrID->setObjectName(QStringLiteral("qrID"));
    qrZobow->setObjectName(QStringLiteral("qrZobow"));
    // Some of this text is typed by the user, and plain format keeps a label from reading it as
    // markup.
    for (QLabel *label : {qrFormularz, qrOkres, qrRodzajID, qrID, qrZobow})
        label->setTextFormat(Qt::PlainText);
    g2->addWidget(title, 11, 0, 1, 3);
    g2->setColumnStretch(2, 1);
    g2->setRowStretch(12, 1);

    LinkWizardFrame(frame);

    // allow is set to true at once, so a page is held back by the error that CheckPage raises and
    // not by this flag.
    bZakonczDalej->SetOnDalej([this](int page, TvqxDAlejWstecz, bool &allow) {
        allow = true;
        CheckPage(page);
    });
    bZakonczDalej->SetOnAfterFastEnd([this] {
        CheckPage(nb->PageIndex());
        bDrukujClick();
    });
    bZmienUzytkownika->SetOnClick([this] {
        GuardedCall([this] {
            if (tVqxItem *user = ShellCommands().ChooseCurrentUser()) {
                m_user = user;
                cbUserChange();
            }
        });
    });
    bSzukajUrzedu->SetOnClick([this] { GuardedCall([this] { cbUrzedySkarbowe->Search(); }); });
    bSzukajKontrahenta->SetOnClick([this] { GuardedCall([this] { cbKontrahenci->Search(); }); });
    // Needs both a user and an office and does nothing without them. The assignment is made for
    // the NIP and the account code together, the same pair by which eNIPChange looks for the
    // user's office.
    bUstawNaStale->SetOnClick([this] {
        GuardedCall([this] {
            if (m_user && SelectedOffice())
                AssignNipToUrzadSkarbowy(m_user->Dane.NIP, SelectedOffice(), ItemCode(cbKonto->currentText()));
        });
    });
    // Picking an entry in either combo also chooses that side: the flag makes the handler tick the
    // matching radio, so the user need not click it first.
    ConnectGuarded(cbUrzedySkarbowe, &TvqxComboBox::Change, this, [this] { cbUrzedySkarboweClick(true); });
    ConnectGuarded(cbKontrahenci, &TvqxComboBox::Change, this, [this] { cbUrzedySkarboweClick(false); });
    // One connection serves both radios. They are in one group, so ticking rbKontrahent unticks
    // this one and the handler runs with false.
    ConnectGuarded(rbUrzadSkarbowy, &QRadioButton::toggled, this, [this] { cbUrzedySkarboweClick(rbUrzadSkarbowy->isChecked()); });
    // The order matters: eNIPChange may switch to the office assigned for the new kind of account,
    // and the second call then shows the account of the office finally selected.
    ConnectGuarded(cbKonto, &QComboBox::currentIndexChanged, this, [this] {
        eNIPChange(false);
        cbUrzedySkarboweClick(rbUrzadSkarbowy->isChecked());
    });
    ConnectGuarded(cbRodzajID, &QComboBox::currentIndexChanged, this, [this] { eNIPChange(false); });
    // textEdited comes only from typing, unlike textChanged. The setText calls in eNIPChange and
    // cbUserChange therefore do not come back here as if the user had entered the value.
    ConnectGuarded(eID, &QLineEdit::textEdited, this, [this] { eNIPChange(true); });
    ConnectGuarded(cbSzybkaPlatnosc, &QComboBox::currentIndexChanged, this, [this] { cbSzybkaPlatnoscChange(); });
    ConnectGuarded(deData, &QLineEdit::textChanged, this, [this] { PrzeliczOdsetki(); });
    ConnectGuarded(deTermin, &QLineEdit::textChanged, this, [this] { PrzeliczOdsetki(); });
    ConnectGuarded(ceKwotaZobow, &QLineEdit::textChanged, this, [this] { PrzeliczOdsetki(); });
    ConnectGuarded(cbOdsetki, &QCheckBox::toggled, this, [this] { PrzeliczOdsetki(); });
    ConnectGuarded(ceKwota, &QLineEdit::textChanged, this, [this] { PrzeliczKwoteSlownie(); });
    ConnectGuarded(cbDrukujKwote, &QCheckBox::toggled, this, [this] { PrzeliczKwoteSlownie(); });
    for (QComboBox *combo : {static_cast<QComboBox *>(cbRok), cbOkres, static_cast<QComboBox *>(cbFormularz),
                             static_cast<QComboBox *>(cbZobow)})
        ConnectGuarded(combo, &QComboBox::currentTextChanged, this, [this] { PrzeliczTytul(); });

    // On creation: the user, today, the lists.
    m_user = GetOrCreateCurrentUser();
    deData->SetDate(Today());
    FillOffices(cbUrzedySkarbowe);
    if (!ContractorsList())
        CreatePartyLists();
    TStringsWithObjects contractors;
    FillAllContractorStrings(&contractors);
    {
        // Holds back the combo's signals while the list is filled, so that adding entries does not
        // count as choosing a contractor and switch the recipient away from the office.
        const QSignalBlocker block(cbKontrahenci);
        for (const TStringWithObject &c : contractors)
            cbKontrahenci->AddItem(c.Text, c.Object);
        cbKontrahenci->setCurrentIndex(-1);
    }
}

// Only stores the values; FormShow applies them. It must be called before the dialog is shown, and
// with code 0 the amount is ignored too.
void TeNowyPrzelewPodatki::PresetQuickPayment(int code, Money amount)
{
    m_presetCode = code;
    m_presetAmount = amount;
}

// Sets the period and dates with the handlers silenced, then runs them by hand in order of
// dependence: the user first, because that may select an office, then the account, and last the
// words and the title. A preset comes after these, so it overrides the previous month chosen here.
void TeNowyPrzelewPodatki::FormShow()
{
    m_filling = true;
    if (Opcje().FormularzeDomyslnie)
        rbFormularzSkrocony->setChecked(true);
    SelectPreviousMonth(cbOkres, cbRok);
    deData->SetDate(Today());
    m_filling = false;
    cbUserChange();
    rbUrzadSkarbowy->setChecked(true);
    cbUrzedySkarboweClick(true);
    PrzeliczKwoteSlownie();
    PrzeliczTytul();
    if (m_presetCode != 0) {
        // The liability amount has to be filled as well as the transfer amount, because the
        // recalculation that closes cbSzybkaPlatnoscChange works out ceKwota afresh from
        // ceKwotaZobow.
        ceKwotaZobow->SetValue(m_presetAmount);
        ceKwota->SetValue(m_presetAmount);
        const int index = cbSzybkaPlatnosc->findData(m_presetCode);
        if (index >= 0)
            cbSzybkaPlatnosc->setCurrentIndex(index);
        // Called directly because setting an index that is already current sends no signal. Where
        // the index did change, the handler runs a second time on the same values.
        cbSzybkaPlatnoscChange();
    }
}

void TeNowyPrzelewPodatki::cbUserChange()
{
    if (!m_user) {
        lbUser->SetCaption(QStringLiteral(u"- (wybierz użytkownika)"));
        return;
    }
    const TDane &d = m_user->Dane;
    // The caption is markup, so the user's data is escaped; a "<" or "&" in a name would otherwise
    // be read as part of a tag or entity.
    lbUser->SetCaption(QStringLiteral("<b>") + EscapeMarkup(d.Nazwa) + QStringLiteral("</b><br>") +
                       EscapeMarkup(AddressLine(d)) + QStringLiteral("<br>NIP: ") + EscapeMarkup(d.NIP));
    {
        // Goes back to identifier kind 0, the NIP, with the signal held back, so that eNIPChange
        // runs once at the end and not also in the middle.
        const QSignalBlocker block(cbRodzajID);
        cbRodzajID->setCurrentIndex(0);
    }
    eID->setText(d.NIP);
    eNIPChange(false);
}

// A combo with nothing selected reports -1, which is raised to 0 here, so the array in eNIPChange
// is not indexed below its start.
int TeNowyPrzelewPodatki::IdKind() const { return qMax(0, cbRodzajID->currentIndex()); }

// Finds the office assigned to the user, fills the identifier and rebuilds its two title fields.
// fromId tells that the user is typing the identifier; the field is then left alone, since
// refilling it would wipe out what was typed.
void TeNowyPrzelewPodatki::eNIPChange(bool fromId)
{
    if (m_filling)
        return;
    if (m_user) {
        if (TUrzadSkarbowy *office = FindUrzadSkarbowy(m_user->Dane.NIP, ItemCode(cbKonto->currentText()))) {
            const int index = cbUrzedySkarbowe->IndexOfObject(office);
            if (index >= 0 && index != cbUrzedySkarbowe->currentIndex()) {
                // The selection is changed silently and the account refreshed by hand, and only
                // while the office side is chosen. cbUrzedySkarboweClick(true) ticks the office
                // radio, so an unconditional call would throw away a chosen contractor.
                const QSignalBlocker block(cbUrzedySkarbowe);
                cbUrzedySkarbowe->setCurrentIndex(index);
                if (rbUrzadSkarbowy->isChecked())
                    cbUrzedySkarboweClick(true);
            }
        }
        if (!fromId) {
            const TDane &d = m_user->Dane;
            // The order must follow the items of cbRodzajID, whose index picks the value: 0 is the
            // NIP, 4 the passport. A sixth kind would need an entry here, or the index would run
            // past the end.
            const QString values[] = {d.NIP, d.Regon, d.PESEL, d.Dowod, d.Paszport};
            eID->setText(values[IdKind()]);
        }
    }
    // A failed test only turns the field yellow. The value still goes into the title, and
    // CheckPage does not look at it.
    const bool valid = IsValidTaxId(IdKind(), eID->text());
    eID->setStyleSheet(valid ? QString() : QStringLiteral("background-color: #ffff80"));
    qrID->setText(TaxIdField(IdKind(), eID->text()));
    qrRodzajID->setText(cbRodzajID->currentText().left(1));
    ShowTitle();
}

// Gives nullptr when nothing is selected or the entry carries some other type, so callers test the
// result or run CheckPage(0) first.
TUrzadSkarbowy *TeNowyPrzelewPodatki::SelectedOffice() const
{
    return dynamic_cast<TUrzadSkarbowy *>(cbUrzedySkarbowe->GetSelectedItem());
}

tVqxItem *TeNowyPrzelewPodatki::SelectedContractor() const
{
    return dynamic_cast<tVqxItem *>(cbKontrahenci->GetSelectedItem());
}

// lbKonto is also where bDrukujClick takes the recipient's account from, so the text set here is
// what the transfer gets. The prompts shown when nobody is selected stay out of it because
// CheckPage(0) stops the finish in that case.
void TeNowyPrzelewPodatki::ShowAccount(const QString &account)
{
    lbKonto->setText(account);
    ShowBankOnLabel(lbBank, account, false);
}

// Makes one side the recipient and shows its account. For an office the account depends on the
// kind of tax in cbKonto; a contractor has just the one in its data, so cbKonto is disabled and
// the NIP assignment hidden.
void TeNowyPrzelewPodatki::cbUrzedySkarboweClick(bool office)
{
    if (m_filling)
        return;
    {
        // Ticking a radio would send toggled and call this method again; the blockers keep it to
        // one pass.
        const QSignalBlocker a(rbUrzadSkarbowy), b(rbKontrahent);
        (office ? rbUrzadSkarbowy : rbKontrahent)->setChecked(true);
    }
    cbKonto->setEnabled(office);
    bUstawNaStale->setVisible(office);
    if (office) {
        TUrzadSkarbowy *u = SelectedOffice();
        ShowAccount(u ? u->TaxAccount(ItemCode(cbKonto->currentText()))
                      : QStringLiteral("- (wybierz urząd skarbowy)"));
    } else {
        tVqxItem *k = SelectedContractor();
        ShowAccount(k ? k->Dane.Konto : QStringLiteral("wybierz kontrahenta"));
    }
}

void TeNowyPrzelewPodatki::SelectAccountKind(const QString &kind) { SelectByPrefix(cbKonto, kind); }

// Fills the deadline, form, kind of account, year and period from the chosen quick payment. The
// prompt line, or a code that yields no valid payment, leaves the fields untouched.
void TeNowyPrzelewPodatki::cbSzybkaPlatnoscChange()
{
    if (m_filling)
        return;
    TSzybkaPlatnoscPodatki p;
    QuickTaxPayment(cbSzybkaPlatnosc->currentData().toInt(), p);
    if (!p.Valid)
        return;
    m_filling = true;
    deTermin->SetDate(p.Termin);
    cbFormularz->setEditText(p.Formularz);
    m_filling = false;
    // m_filling is lifted just for this step, because the handlers of cbKonto have to run here to
    // find the office and show its account. With the flag set they would return at once and leave
    // the old account in place.
    SelectAccountKind(p.RodzajKonta);
    m_filling = true;
    // The transfer date is only ever moved forward. With 14 June in the field, a deadline of 25
    // June moves it to the 25th, while a deadline of 25 May leaves it at 14 June, a late payment
    // for the interest calculation.
    if (p.Termin > deData->Date())
        deData->SetDate(p.Termin);
    const int year = cbRok->findText(p.Rok);
    if (year >= 0)
        cbRok->setCurrentIndex(year);
    else
        cbRok->setEditText(p.Rok);
    SelectByPrefix(cbOkres, p.Okres);
    m_filling = false;
    PrzeliczTytul();
    PrzeliczOdsetki();
}

// Works out the interest from the liability and the two dates, then overwrites both the liability
// text and the transfer amount. Anything typed into those two fields by hand lasts only until the
// next change of the amount, a date or the interest box.
void TeNowyPrzelewPodatki::PrzeliczOdsetki()
{
    if (m_filling)
        return;
    const TTaxInterest interest =
        TaxInterest(cbOdsetki->isChecked(), ceKwotaZobow->Value(), deData->Date(), deTermin->Date());
    ShowInterest(lbMaleOdsetki, interest);
    // Keeps the change of cbZobow from rebuilding the title halfway through; it is rebuilt once
    // below, after the flag is cleared.
    m_filling = true;
    cbZobow->setEditText(interest.Zobowiazanie);
    ceKwota->SetValue(interest.Kwota);
    m_filling = false;
    PrzeliczTytul();
    PrzeliczKwoteSlownie();
}

// Refreshes three of the five title fields. The identifier and its kind come from eNIPChange, and
// ShowTitle joins both sets.
void TeNowyPrzelewPodatki::PrzeliczTytul()
{
    if (m_filling)
        return;
    qrOkres->setText(TaxPeriodField(cbRok->currentText().trimmed(), cbOkres->currentText()));
    qrFormularz->setText(TaxFormField(cbFormularz->currentText()));
    qrZobow->setText(TaxLiabilityField(cbZobow->currentText()));
    ShowTitle();
}

// The order of the labels is the order of the title. Empty fields are skipped, so a missing
// liability gives four parts with single spaces between them and no trailing space.
void TeNowyPrzelewPodatki::ShowTitle()
{
    QStringList parts;
    for (QLabel *label : {qrFormularz, qrOkres, qrRodzajID, qrID, qrZobow})
        if (!label->text().isEmpty())
            parts.append(label->text());
    lbTytul->setText(parts.join(QLatin1Char(' ')));
}

void TeNowyPrzelewPodatki::PrzeliczKwoteSlownie()
{
    lbKwotaSlownie->setText(cbDrukujKwote->isChecked() ? AmountInWords(ceKwota->Value()) : QStringLiteral("-"));
}

// Reports a problem by raising an error and returns normally when the page is complete. Page 0
// needs a selected entry on the ticked side, not just a ticked radio, and a user; any other index
// is checked as the title page.
void TeNowyPrzelewPodatki::CheckPage(int page)
{
    if (page == 0) {
        if ((rbUrzadSkarbowy->isChecked() && !SelectedOffice()) || (rbKontrahent->isChecked() && !SelectedContractor()) ||
            (!rbUrzadSkarbowy->isChecked() && !rbKontrahent->isChecked()))
            RaiseError(QStringLiteral(u"Wybierz odbiorcę przelewu podatkowego."));
        if (!m_user)
            RaiseError(QStringLiteral(u"Wybierz nadawcę przelewu!"));
    } else {
        if (qrFormularz->text().isEmpty())
            RaiseError(QStringLiteral("Wpisz identyfikator formularza!"));
        if (ItemCode(cbOkres->currentText()).trimmed().isEmpty())
            RaiseError(QStringLiteral("Wpisz identyfikator okresu!"));
        if (cbRok->currentText().trimmed().isEmpty())
            RaiseError(QStringLiteral("Wpisz rok!"));
    }
}

// Makes the transfer from the controls and the title labels. The checks and conversions come
// before NewPrzelewPodatki, so an error in one of them leaves nothing to remove.
void TeNowyPrzelewPodatki::bDrukujClick()
{
    RequireAddRight(PrzelewyList());
    if (!m_user)
        m_user = GetOrCreateCurrentUser();
    RequireCurrentContractor();
    CheckPage(0);
    // Brings the form, period and liability labels up to date with their combos, since they are
    // read below in place of the combos.
    PrzeliczTytul();
    TDane recipient;
    if (rbUrzadSkarbowy->isChecked()) {
        // Not null here, because CheckPage(0) has just refused an office side without a selected
        // office. The same holds for the contractor in the other branch.
        TUrzadSkarbowy *office = SelectedOffice();
        RequireTaxOfficeAccount(qrFormularz->text(), cbKonto->currentText(),
                                office->TaxAccount(ItemCode(cbKonto->currentText())));
        recipient = UrzadSkarbowyToDanePit(*office);
    } else {
        recipient = SelectedContractor()->Dane;
    }
    // Set after the party data is copied, so the account on display replaces the one in that data;
    // for an office it is the account for the chosen kind of tax.
    recipient.Konto = lbKonto->text();
    // The paper decides the form kind: 36 for a blank sheet, 40 for the shortened form, 37 for the
    // full form, which is also the result if none is ticked.
    const int formKind = rbCzystaKartka->isChecked() ? 36 : rbFormularzSkrocony->isChecked() ? 40 : 37;
    const Money amount = ceKwota->CheckedValue();
    const TDateTime date = deData->CheckedDate();
    TPrzelewPodatki *p = NewPrzelewPodatki(
        formKind, m_user->Dane, recipient, qrRodzajID->text(), qrID->text(), qrFormularz->text(), qrZobow->text(),
        qrOkres->text(), date, amount, rbGotowkowy->isChecked(), cbDrukujKwote->isChecked(),
        cbDrukujDate->isChecked(), cbPlanuj->isChecked());
    // Remembered before printing, so that PrintNewPrzelew can forget it again if the transfer has
    // to be removed.
    SetLastPrzelew(p);
    // A planned transfer is kept without trying to print. Otherwise a false result means that the
    // transfer is already gone, and the abort stops the finish without using p again.
    if (!cbPlanuj->isChecked() && !PrintNewPrzelew(p))
        RaiseUserAbort();
}

// ---- Entry points ---------------------------------------------------------------------

bool ShowNewPrzelewPodatki()
{
    RequireAddRight(PrzelewyList());
    // Cleared before the dialog opens, so that after a cancel a caller does not find a transfer
    // made earlier and take it for a new one.
    SetLastPrzelew(nullptr);
    return RunModalForKind(FormClassOf<TeNowyPrzelewPodatki>(), 1);
}

bool ShowNewPrzelewPodatkiFor(int code, Money amount)
{
    RequireAddRight(PrzelewyList());
    SetLastPrzelew(nullptr);
    // The code and the amount are captured by value, so the form can be made at a later moment.
    // The preset is stored right after construction, before FormShow needs it.
    return RunModalForKind({&TeNowyPrzelewPodatki::staticMetaObject,
                            [code, amount] {
                                auto *form = new TeNowyPrzelewPodatki();
                                form->PresetQuickPayment(code, amount);
                                return static_cast<TVqxForm *>(form);
                            }},
                           1);
}

// Takes the same steps as ShowNewPrzelewPodatki but opens the other dialog class.
bool ShowMojNowyPrzelewPodatki()
{
    RequireAddRight(PrzelewyList());
    SetLastPrzelew(nullptr);
    return RunModalForKind(FormClassOf<TeMojNowyPrzelewPodatki>(), 1);
}
