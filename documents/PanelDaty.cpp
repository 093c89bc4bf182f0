/*
 * Builds the wizard panel for a document's dates, delivery, currency with rate and price level,
 * and carries their values to and from a TCustomFaktura. While the user edits, signal handlers
 * push the issue date to the payments panel, and the currency, rate and price level to the goods
 * panel; the first show pushes them once more. PanelDatyLoad fills the controls and PanelDatyApply
 * writes them back, both through the panel CurrentDaty returns and both doing nothing without one.
 * Row visibility matters to the result, because PanelDatyApply asks CanFocus about the rows before
 * it writes their fields.
 */
#include "documents/PanelDaty.h"

#include "core/Currencies.h"
#include "core/ErrorRoutines.h"
#include "core/ExchangeRates.h"
#include "core/Format.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "documents/Faktura.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "documents/WizardPanels.h"
#include "core/CurrencyLists.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

TePanelDaty *CurrentDaty() { return CurrentPanel(&TWizardPanels::Daty); }


// A row of the panel: a caption and its controls.
TvqxPanel *Row(QWidget *parent, const char *name, const QString &caption, std::initializer_list<QWidget *> controls)
{
    auto *row = new TvqxPanel(parent, alTop);
    row->setObjectName(QString::fromLatin1(name));
    row->setFixedHeight(26);
    auto *label = new QLabel(caption, row);
    // The captions share this object name, by which the constructor finds them to give them one
    // common width.
    label->setObjectName(QStringLiteral("lbOpis"));
    SetAlign(label, alLeft);
    for (QWidget *control : controls) {
        // The controls come in without a parent; from here on the row owns and deletes them as its
        // Qt children.
        control->setParent(row);
        SetAlign(control, alLeft);
    }
    return row;
}

TvqxDateEdit *DateEdit(const char *name)
{
    auto *edit = new TvqxDateEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedWidth(110);
    return edit;
}

} // namespace

TePanelDaty::TePanelDaty(QWidget *parent) : TVqxForm(parent)
{
    eDataWystawienia = DateEdit("eDataWystawienia");
    eDataSprzedazy = DateEdit("eDataSprzedazy");
    eDataZamowienia = DateEdit("eDataZamowienia");
    eDataDostawy = DateEdit("eDataDostawy");
    cbFakturaTYlkoMiesiac = new QCheckBox(QStringLiteral(u"tylko miesiąc"));
    cbFakturaTYlkoMiesiac->setObjectName(QStringLiteral("cbFakturaTYlkoMiesiac"));
    eFormaDostawy = NewDictionaryCombo(nullptr, "eFormaDostawy", u"Formy dostawy.dat");
    eFormaDostawy->setFixedWidth(140);
    cbPoziomCen = new QComboBox;
    cbPoziomCen->setObjectName(QStringLiteral("cbPoziomCen"));
    cbPoziomCen->addItems({QStringLiteral("cena"), QStringLiteral("cena 2"), QStringLiteral("cena 3"),
                           QStringLiteral("cena w euro")});
    cbWaluta = new QComboBox;
    cbWaluta->setObjectName(QStringLiteral("cbWaluta"));
    cbWaluta->setFixedWidth(180);
    QList<TCurrencyEntry> currencies;
    FillCurrencyList(currencies, true);
    // The currency index travels as item data, so the position in the list need not equal the
    // index; SelectedCurrency and SelectCurrency go by the data.
    for (const TCurrencyEntry &c : currencies)
        cbWaluta->addItem(c.Text, c.Index);
    lbWaluta = new QLabel;
    lbWaluta->setObjectName(QStringLiteral("lbWaluta"));
    lbWaluta->setFixedWidth(160);
    lbKurs = new QLabel(QStringLiteral("kurs:"));
    lbKurs->setObjectName(QStringLiteral("lbKurs"));
    lbKurs->setFixedWidth(34);
    eKurs = new TvqxRateEdit;
    eKurs->setObjectName(QStringLiteral("eKurs"));
    eKurs->setFixedWidth(90);
    eKurs->setToolTip(QStringLiteral(u"Kurs, po jakim dokument przeliczy kwoty na złote"));

    pDataWystawienia = Row(this, "pDataWystawienia", QStringLiteral("Data wystawienia:"), {eDataWystawienia});
    pDataSprzedazy =
        Row(this, "pDataSprzedazy", QStringLiteral(u"Data sprzedaży:"), {eDataSprzedazy, cbFakturaTYlkoMiesiac});
    pDataZamowienia = Row(this, "pDataZamowienia", QStringLiteral(u"Data zamówienia:"), {eDataZamowienia});
    pDostawa = Row(this, "pDostawa", QStringLiteral("Dostawa:"), {eDataDostawy, eFormaDostawy});
    pPoziomCen = Row(this, "pPoziomCen", QStringLiteral("Poziom cen:"), {cbPoziomCen});
    pWaluta = Row(this, "pWaluta", QStringLiteral("Waluta:"), {cbWaluta, lbWaluta, lbKurs, eKurs});
    // The captions' column as wide as its widest caption in the font shown,
    // so that the controls stand in one line beside every caption whole.
    int captions = 110;
    // Starts from 110 and takes the widest hint plus 4: with a widest caption of 131 all captions
    // become 135 wide.
    for (const QLabel *label : findChildren<QLabel *>(QStringLiteral("lbOpis")))
        captions = qMax(captions, label->sizeHint().width() + 4);
    for (QLabel *label : findChildren<QLabel *>(QStringLiteral("lbOpis")))
        label->setFixedWidth(captions);

    // Connected only after the boxes are filled: adding the first item to an empty combo already
    // emits currentIndexChanged, and the handler uses lbWaluta, lbKurs and eKurs, which are
    // created after cbWaluta is filled.
    ConnectGuarded(cbWaluta, &QComboBox::currentIndexChanged, this, [this] { cbWalutaChange(); });
    ConnectGuarded(eKurs, &QLineEdit::textChanged, this, [this] {
        ShowRate();
        IgnoringErrors([this] { PanelTowarySetExchangeRate(eKurs->Value()); });
    });
    ConnectGuarded(eDataWystawienia, &QLineEdit::textChanged, this,
                   [this] { IgnoringErrors([this] { PanelPlatnosciSetIssueDate(eDataWystawienia->Date()); }); });
    ConnectGuarded(cbPoziomCen, &QComboBox::currentIndexChanged, this,
                   [this] { IgnoringErrors([this] { PanelTowarySetPriceLevel(PriceLevel()); }); });
    // Filling the combo has already made its first item current, so this call normally emits
    // nothing; the handler is therefore run directly to set the labels and the rate box.
    cbWaluta->setCurrentIndex(0);
    cbWalutaChange();
}

// Only the first show fills in defaults; on later shows the user's dates stay as they are. A date
// of 0 counts as not set, so dates loaded before the first show are kept.
void TePanelDaty::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    GuardedCall([this] {
        if (eDataWystawienia->Date() == 0)
            eDataWystawienia->SetDate(Today());
        if (eDataSprzedazy->Date() == 0)
            eDataSprzedazy->SetDate(Today());
        // An order is taken today unless told otherwise: the orders list
        // shows and sorts by this date.
        if (pDataZamowienia->isVisibleTo(this) && eDataZamowienia->Date() == 0)
            eDataZamowienia->SetDate(Today());
        // The panels that receive these values may have been created after this one, in which case
        // the constructor's pushes did not reach them; the current state is sent again here.
        cbWalutaChange();
        IgnoringErrors([this] { PanelPlatnosciSetIssueDate(eDataWystawienia->Date()); });
        IgnoringErrors([this] { PanelTowarySetPriceLevel(PriceLevel()); });
    });
}

// Hiding a row does more than tidy the panel: PanelDatyApply then leaves the sale or order date of
// the document alone, takes another branch for the currency, and PanelDatyPassPriceLevel passes
// nothing.
void TePanelDaty::ShowCurrency(bool show) { pWaluta->setVisible(show); }
void TePanelDaty::ShowPriceLevel(bool show) { pPoziomCen->setVisible(show); }
void TePanelDaty::ShowSaleDate(bool show) { pDataSprzedazy->setVisible(show); }
void TePanelDaty::ShowOrderDate(bool show) { pDataZamowienia->setVisible(show); }

// isVisibleTo asks whether the widget would show if the panel did, so a row counts as usable even
// while the whole panel is still off screen.
bool TePanelDaty::CanFocus(const QWidget *widget) const { return widget->isVisibleTo(this) && widget->isEnabled(); }

int TePanelDaty::SelectedCurrency() const
{
    return cbWaluta->currentIndex() < 0 ? -1 : cbWaluta->currentData().toInt();
}

// findData gives -1 for an index that is not in the list, which clears the selection. Selecting
// the currency already chosen emits no change, so the rate box keeps its value.
void TePanelDaty::SelectCurrency(int index) { cbWaluta->setCurrentIndex(cbWaluta->findData(index)); }

int TePanelDaty::PriceLevel() const
{
    // The box position is the level: "cena" at 0 gives 0 and "cena 3" at 2 gives 2; no selection
    // (-1) falls back to 0.
    const int level = cbPoziomCen->currentIndex();
    return level >= 1 && level <= 3 ? level : 0;
}

void TePanelDaty::cbWalutaChange()
{
    const int i = SelectedCurrency();
    // Index 0 is the złoty, which needs no rate; the index is checked before it is used to read
    // CurrentRates.
    const bool foreign = IsCurrencyIndex(i) && i > 0;
    lbKurs->setVisible(foreign);
    eKurs->setVisible(foreign);
    {
        // The current table's rate is proposed for the chosen currency.
        const QSignalBlocker block(eKurs);
        // With the signal blocked, the goods panel does not get the new rate while it still has
        // the old currency; both are sent in order below. A rate typed for the previous currency
        // is replaced, and for the złoty the box is set to zero.
        eKurs->SetValue(foreign ? CurrentRates[i] : Money());
    }
    // With no usable selection the label shows a dash and the goods panel falls back to the złoty.
    if (!IsCurrencyIndex(i) || i < 0) {
        lbWaluta->setText(QStringLiteral("-"));
        lbWaluta->setToolTip(QString());
        IgnoringErrors([] { PanelTowarySetCurrency(0); });
        return;
    }
    const TDefinicjaWaluty &row = CurrencyDefinition(i);
    ShowRate();
    lbWaluta->setToolTip(Format(u"%s %s, %s", {row.Kod, row.Nazwa, CurrentRatesTableName}));
    // Currency first, then its rate, each under its own IgnoringErrors so that a failure of the
    // first does not hold back the second.
    IgnoringErrors([i] { PanelTowarySetCurrency(i); });
    IgnoringErrors([this] { PanelTowarySetExchangeRate(eKurs->Value()); });
}

// The rate the document will be issued at: the rate box's, which the table
// proposes and the user may change.
void TePanelDaty::ShowRate()
{
    const int i = SelectedCurrency();
    if (!IsCurrencyIndex(i) || i < 0)
        return;
    if (i == 0) {
        lbWaluta->setText(QStringLiteral(u"PLN: polski złoty"));
        return;
    }
    const TDefinicjaWaluty &row = CurrencyDefinition(i);
    const QString rate = CurrToStrShort(eKurs->Value());
    // The rate is quoted for the currency's units, not for a single one: units of 100, code XYZ
    // and an empty rate text give "100 XYZ = 0 zł".
    lbWaluta->setText(Format(u"%d %s = %s zł", {row.Jednostki, row.Kod, rate.isEmpty() ? QStringLiteral("0") : rate}));
}

Money TePanelDaty::CheckedRate() const
{
    const int i = SelectedCurrency();
    const Money rate = eKurs->CheckedValue();
    // Only a foreign currency must have a positive rate; for the złoty the value is returned as it
    // stands. The focus moves to the box only if the user can see it, but the error is raised
    // either way.
    if (i > 0 && rate <= Money()) {
        if (eKurs->isVisibleTo(this)) {
            eKurs->setFocus(Qt::OtherFocusReason);
            eKurs->selectAll();
        }
        RaiseError(MissingRateMessage(i));
    }
    return rate;
}


TePanelDaty *PanelDatyCreate(QWidget *host, bool currency, bool priceLevel, bool saleDate, bool orderDate)
{
    TePanelDaty *panel = CreatePanel(host, &TWizardPanels::Daty);
    if (!panel)
        return nullptr;
    panel->ShowCurrency(currency);
    panel->ShowPriceLevel(priceLevel);
    panel->ShowSaleDate(saleDate);
    panel->ShowOrderDate(orderDate);
    return panel;
}

// Each date is written only if its row is visible and enabled, so a document keeps its own value
// for anything this panel does not offer. The checked getters are used because this is the final
// write, not a live preview.
void PanelDatyApply(TCustomFaktura &document)
{
    TePanelDaty *p = CurrentDaty();
    if (!p)
        return;
    if (p->CanFocus(p->pDataSprzedazy)) {
        document.SetSaleDate(p->eDataSprzedazy->CheckedDate());
        document.SetSaleDateAsMonth(p->cbFakturaTYlkoMiesiac->isChecked());
    }
    if (p->CanFocus(p->pDataWystawienia))
        document.SetIssueDate(p->eDataWystawienia->CheckedDate());
    const int currency = p->SelectedCurrency();
    // The złoty chosen in a visible row clears both rate and table name. The złoty in a hidden row
    // goes to the last branch instead and takes CurrentRates[0] with the table's name.
    if (p->CanFocus(p->pWaluta) && currency == 0) {
        document.SetCurrencyIndex(0);
        document.SetExchangeRate(Money());
        document.SetRateTable(QString());
    } else if (currency > 0 && !p->CanFocus(p->pWaluta) && p->eKurs->CheckedValue() <= Money()) {
        // A currency the panel does not show (that of the documents the new
        // one is made of) and no rate: the rate box cannot be typed into, so
        // the rate is asked for here.
        document.SetCurrencyIndex(currency);
        // Zeroed first, so that AskExchangeRateIfMissing finds the rate missing and not one left
        // from earlier.
        document.SetExchangeRate(Money());
        AskExchangeRateIfMissing(document);
    } else {
        // A currency document is issued at the rate of the box (the current
        // table's unless the user typed another), never without one.
        const Money rate = currency > 0 ? p->CheckedRate() : CurrentRates[currency];
        // Written only once the rate is known: if CheckedRate raises an error, the document keeps
        // its previous currency, rate and table name. With a table rate of 4.25, a box rate of
        // 4.25 keeps the table's name and 4.30 leaves it empty.
        document.SetCurrencyIndex(currency);
        document.SetExchangeRate(rate);
        // The table is named for its own rate only: a rate typed instead is
        // no table's, and the printout would name the wrong one.
        document.SetRateTable(currency > 0 && rate != CurrentRates[currency] ? QString() : CurrentRatesTableName);
    }
    if (p->CanFocus(p->pDataZamowienia))
        document.SetOrderDate(p->eDataZamowienia->CheckedDate());
    if (p->CanFocus(p->pDostawa)) {
        document.SetDeliveryForm(p->eFormaDostawy->currentText());
        document.SetDispatchDate(p->eDataDostawy->CheckedDate());
    }
}

void PanelDatySelectCurrency(int index)
{
    // Goes through the combo, so a real change of currency runs cbWalutaChange with its proposed
    // rate and its pushes to the goods panel.
    if (TePanelDaty *p = CurrentDaty())
        p->SelectCurrency(index);
}

void PanelDatyLoad(const TCustomFaktura &document)
{
    TePanelDaty *p = CurrentDaty();
    if (!p)
        return;
    if (p->CanFocus(p)) {
        p->eDataWystawienia->SetDate(document.IssueDate());
        p->eDataSprzedazy->SetDate(document.SaleDate());
        p->cbFakturaTYlkoMiesiac->setChecked(document.SaleDateAsMonth());
    }
    // Must come before the rate: changing the currency puts the table's rate into the box, and the
    // document's own rate then replaces it. A document without a positive rate leaves the proposed
    // one standing.
    p->SelectCurrency(document.CurrencyIndex());
    if (document.CurrencyIndex() > 0 && document.ExchangeRate() > Money())
        p->eKurs->SetValue(document.ExchangeRate());
    p->eDataZamowienia->SetDate(document.OrderDate());
    p->eFormaDostawy->setCurrentText(document.DeliveryForm());
    p->eDataDostawy->SetDate(document.DispatchDate());
}

void PanelDatySetPriceLevelFromParty(const tVqxItem *contractor)
{
    TePanelDaty *p = CurrentDaty();
    if (!p || !contractor)
        return;
    // The box changes silently here; the caller passes the level on with PanelDatyPassPriceLevel.
    // The flags are tested in order, so PriceLevel2 wins if several are set, and a contractor with
    // PriceLevel3 alone gets position 2, "cena 3". None set means "cena".
    const QSignalBlocker block(p->cbPoziomCen);
    p->cbPoziomCen->setCurrentIndex(contractor->PriceLevel2()   ? 1
                                    : contractor->PriceLevel3() ? 2
                                    : contractor->PriceLevel4() ? 3
                                                                : 0);
}

void PanelDatyPassPriceLevel()
{
    TePanelDaty *p = CurrentDaty();
    // A hidden price-level box has no say, so the goods panel keeps the level it already has.
    if (p && p->CanFocus(p->pPoziomCen))
        PanelTowarySetPriceLevel(p->PriceLevel());
}
