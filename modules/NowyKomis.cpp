/*
 * Edits one item taken on commission in a modal form and writes it back in place on OK. Unlike a
 * form that loads on show, the constructor does everything: it builds the controls, decides
 * whether the item is new, fills the fields and only then connects the signals. Three pairs of
 * amounts (normal, reduced and sale) each feed a label with the commission. nOKClick works in two
 * stages, reading all checked values into locals before the first setter, and for a new item
 * commits the number last.
 */
#include "modules/NowyKomis.h"

#include "core/Dates.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/VatRates.h"
#include "data/PartyItem.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "modules/Komis.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/NamedWidget.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

using namespace komis;

namespace {

// The party panel's kind of party: a contractor.
constexpr int kConsignorPartyMode = 2;

// The commission is the price less the consignor's share: 100.00 and 80.00 give 20.00, and a share
// above the price gives a negative amount. It reads Value and not CheckedValue, since it runs
// while the user is still typing; the checked reading is left to nOKClick.
QString CommissionText(const TvqxCurrencyEdit *price, const TvqxCurrencyEdit *consignor)
{
    return QStringLiteral("Prowizja: ") + MoneyToText(price->Value() - consignor->Value());
}

} // namespace

// Builds and fills the form. The item must not be null, as it is dereferenced here, and it must
// outlive the form, which keeps only the pointer. EditKomis tests for null before creating the
// form.
TeNowyKomis::TeNowyKomis(TKomis *item, QWidget *parent) : TVqxForm(parent), m_item(item)
{
    setObjectName(QStringLiteral("TeNowyKomis"));
    setWindowTitle(QStringLiteral("Towar w komisie"));
    resize(900, 600);
    tVqxList *list = KomisList();
    // An item counts as new when it is not found in the commission list, or when there is no list
    // at all. The answer is fixed here and later decides between the number panel and the plain
    // number field.
    m_new = !list || list->IndexOf(item) < 0;

    const TDialogButtons buttons = AddDialogButtons(this, "nOK", [this] { nOKClick(); });
    nOK = buttons.OK;
    bAnuluj = buttons.Cancel;
    pLewy = named(new TvqxPanel(this, alLeft), "pLewy");
    pLewy->setFixedWidth(300);
    auto *pPrawy = named(new TvqxPanel(this, alClient), "pPrawy");
    pNumer = named(new TvqxPanel(pPrawy, alTop), "pNumer");
    pNumer->setFixedHeight(30);
    auto *holder = named(new QWidget(pPrawy), "pDane");
    SetAlign(holder, alClient);
    auto *grid = new QGridLayout(holder);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    const auto money = [holder](const char *name) { return named(new TvqxCurrencyEdit(holder), name); };
    const auto date = [holder](const char *name) { return named(new TvqxDateEdit(holder), name); };
    const auto box = [holder](const char *name, const QString &caption) {
        return named(new QCheckBox(caption, holder), name);
    };
    const auto label = [holder](const char *name) { return named(new QLabel(holder), name); };
    // Puts a caption at col and the control next to it, spanning the given number of columns. With
    // col 0 and a span of 3, as for the name of the goods, the control covers columns 1 to 3.
    const auto add = [grid, holder](int row, int col, const QString &caption, QWidget *control, int span = 1) {
        grid->addWidget(new QLabel(caption, holder), row, col);
        grid->addWidget(control, row, col + 1, 1, span);
    };

    lbNumerUmowy = named(new QLabel(QStringLiteral("Numer umowy:"), holder), "lbNumerUmowy");
    eNumerUmowy = named(new QLineEdit(holder), "eNumerUmowy");
    grid->addWidget(lbNumerUmowy, 0, 0);
    grid->addWidget(eNumerUmowy, 0, 1);
    eNazwa = named(new QLineEdit(holder), "eNazwa");
    add(1, 0, QStringLiteral("Nazwa towaru:"), eNazwa, 3);
    ePKWiU = named(new QLineEdit(holder), "ePKWiU");
    add(2, 0, QStringLiteral("PKWiU:"), ePKWiU);
    eWartosc = money("eWartosc");
    add(2, 2, QStringLiteral(u"Wartość towaru:"), eWartosc);
    mUwagi = named(new QPlainTextEdit(holder), "mUwagi");
    mUwagi->setFixedHeight(60);
    add(3, 0, QStringLiteral("Uwagi:"), mUwagi, 3);

    eDataPrzyjecia = date("eDataPrzyjecia");
    add(4, 0, QStringLiteral(u"Data przyjęcia:"), eDataPrzyjecia);
    eTerminUmowy = date("eTerminUmowy");
    add(4, 2, QStringLiteral("Termin umowy:"), eTerminUmowy);
    eVAT = named(new QComboBox(holder), "eVAT");
    eVAT->setEditable(true);
    // The list is built for the same use, TVatRateUse::Commission, that nOKClick passes when it
    // parses the text. The two must stay in step, because the box is editable and the text need
    // not come from the list.
    for (Money rate : VatRateCodes(TVatRateUse::Commission))
        eVAT->addItem(VatRateBoxText(rate));
    add(5, 0, QStringLiteral("Stawka VAT:"), eVAT);
    cbVATmarza = box("cbVATmarza", QStringLiteral(u"VAT marża"));
    grid->addWidget(cbVATmarza, 5, 3);

    eCena = money("eCena");
    add(6, 0, QStringLiteral("Cena:"), eCena);
    eDlaKomitenta = money("eDlaKomitenta");
    add(6, 2, QStringLiteral("Dla komitenta:"), eDlaKomitenta);
    lbMarza = label("lbMarza");
    grid->addWidget(lbMarza, 7, 3);

    cbObnizycCene = box("cbObnizycCene", QStringLiteral(u"obniżka ceny uzgodniona"));
    grid->addWidget(cbObnizycCene, 8, 1);
    eDataObnizeniaCeny = date("eDataObnizeniaCeny");
    add(8, 2, QStringLiteral(u"Data obniżki:"), eDataObnizeniaCeny);
    eCenaObnizona = money("eCenaObnizona");
    add(9, 0, QStringLiteral(u"Cena obniżona:"), eCenaObnizona);
    eDlaKomitentaObnizona = money("eDlaKomitentaObnizona");
    add(9, 2, QStringLiteral("Dla komitenta:"), eDlaKomitentaObnizona);
    cbObnizonoCene = box("cbObnizonoCene", QStringLiteral(u"obowiązuje cena obniżona"));
    grid->addWidget(cbObnizonoCene, 10, 1);
    lbMarzaObnizona = label("lbMarzaObnizona");
    grid->addWidget(lbMarzaObnizona, 10, 3);

    cbSprzedany = box("cbSprzedany", QStringLiteral("sprzedany"));
    grid->addWidget(cbSprzedany, 11, 1);
    eDataSprzedazy = date("eDataSprzedazy");
    add(11, 2, QStringLiteral(u"Data sprzedaży:"), eDataSprzedazy);
    eCenaSprzedazy = money("eCenaSprzedazy");
    add(12, 0, QStringLiteral(u"Cena sprzedaży:"), eCenaSprzedazy);
    eDlaKomitentaZeSprzedazy = money("eDlaKomitentaZeSprzedazy");
    add(12, 2, QStringLiteral("Dla komitenta:"), eDlaKomitentaZeSprzedazy);
    eNumerFaktury = named(new QLineEdit(holder), "eNumerFaktury");
    add(13, 0, QStringLiteral("Numer faktury:"), eNumerFaktury);
    lbMarzaSprzedazy = label("lbMarzaSprzedazy");
    grid->addWidget(lbMarzaSprzedazy, 13, 3);
    cbZwrocono = box("cbZwrocono", QStringLiteral(u"zwrócony komitentowi"));
    grid->addWidget(cbZwrocono, 14, 1);
    eDataZwrotu = date("eDataZwrotu");
    add(14, 2, QStringLiteral("Data zwrotu:"), eDataZwrotu);
    grid->setRowStretch(15, 1);

    // The panel may come back null; loading and saving both test for that.
    panel = PanelKontrahentCreate(pLewy, kConsignorPartyMode, false);
    // A new item takes its number from the number panel, so the plain number field and its caption
    // are hidden. A stored item shows the number it already has, hides the number panel and loads
    // its own party.
    if (m_new) {
        numer = PanelNumerCreate(pNumer, &Opcje().NumerKomis, list);
        lbNumerUmowy->hide();
        eNumerUmowy->hide();
    } else {
        pNumer->hide();
        if (panel)
            panel->SetDane(item->Dane);
    }

    const TKomis &k = *item;
    eNumerUmowy->setText(k.ContractNumber());
    eNazwa->setText(k.Name());
    mUwagi->setPlainText(k.Remarks());
    ePKWiU->setText(k.Pkwiu());
    eNumerFaktury->setText(k.InvoiceNumber());
    eWartosc->SetValue(k.GoodsValue());
    eCena->SetValue(k.Price());
    eDlaKomitenta->SetValue(k.ForConsignor());
    eCenaObnizona->SetValue(k.ReducedPrice());
    eDlaKomitentaObnizona->SetValue(k.ForConsignorReduced());
    // In an editable combo box setCurrentText sets the text even when no entry matches, so a
    // stored rate outside the list is still displayed.
    eVAT->setCurrentText(VatRateBoxText(k.VatRate()));
    eCenaSprzedazy->SetValue(k.SalePrice());
    eDlaKomitentaZeSprzedazy->SetValue(k.ForConsignorFromSale());
    eDataPrzyjecia->SetDate(k.AcceptedDate());
    eTerminUmowy->SetDate(k.Term());
    eDataObnizeniaCeny->SetDate(k.ReductionDate());
    eDataSprzedazy->SetDate(k.SaleDate());
    eDataZwrotu->SetDate(k.ReturnDate());
    cbSprzedany->setChecked(k.Sold());
    cbObnizycCene->setChecked(k.ReductionAgreed());
    cbVATmarza->setChecked(k.MarginScheme());
    cbZwrocono->setChecked(k.Returned());
    cbObnizonoCene->setChecked(k.ReducedPriceApplies());

    // Connected after the fields are filled, so loading does not trigger the handlers field by
    // field. The three direct calls below then set the labels once, from complete pairs of
    // amounts.
    for (TvqxCurrencyEdit *e : {eCena, eDlaKomitenta})
        ConnectGuarded(e, &QLineEdit::textChanged, this, [this] { eCenaChange(); });
    for (TvqxCurrencyEdit *e : {eCenaObnizona, eDlaKomitentaObnizona})
        ConnectGuarded(e, &QLineEdit::textChanged, this, [this] { eCenaObnizonaChange(); });
    for (TvqxCurrencyEdit *e : {eCenaSprzedazy, eDlaKomitentaZeSprzedazy})
        ConnectGuarded(e, &QLineEdit::textChanged, this, [this] { eCenaSprzedazyChange(); });
    eCenaChange();
    eCenaObnizonaChange();
    eCenaSprzedazyChange();
}

void TeNowyKomis::eCenaChange() { lbMarza->setText(CommissionText(eCena, eDlaKomitenta)); }

// Each pair of amounts has its own label and ignores the check boxes. The reduced commission is
// therefore shown even while cbObnizonoCene is not ticked.
void TeNowyKomis::eCenaObnizonaChange()
{
    lbMarzaObnizona->setText(CommissionText(eCenaObnizona, eDlaKomitentaObnizona));
}

void TeNowyKomis::eCenaSprzedazyChange()
{
    lbMarzaSprzedazy->setText(CommissionText(eCenaSprzedazy, eDlaKomitentaZeSprzedazy));
}

// Starts from mrNone, so a check that throws keeps the form open. The number panel is checked
// first, and only for a new item.
void TeNowyKomis::nOKClick()
{
    SetModalResult(mrNone);
    if (m_new && numer)
        numer->Sprawdz();
    // Everything is read before anything is stored.
    const Money value = eWartosc->CheckedValue();
    const Money price = eCena->CheckedValue();
    const Money forConsignor = eDlaKomitenta->CheckedValue();
    const Money reducedPrice = eCenaObnizona->CheckedValue();
    const Money forConsignorReduced = eDlaKomitentaObnizona->CheckedValue();
    // Only the rates of the card's list: goods on commission are sold on a
    // margin invoice, where "nie podl." would leave the margin untaxed.
    const Money vatRate = VatRateFromText(eVAT->currentText(), TVatRateUse::Commission);
    const Money salePrice = eCenaSprzedazy->CheckedValue();
    const Money forConsignorFromSale = eDlaKomitentaZeSprzedazy->CheckedValue();
    const TDateTime accepted = eDataPrzyjecia->CheckedDate();
    const TDateTime term = eTerminUmowy->CheckedDate();
    const TDateTime reduced = eDataObnizeniaCeny->CheckedDate();
    const TDateTime sold = eDataSprzedazy->CheckedDate();
    const TDateTime returned = eDataZwrotu->CheckedDate();
    // Starts as a copy of the item's own party, so without a panel the same data is stored back.
    // The panel fills the copy, which leaves the item untouched until all the reading is done.
    TDane dane = m_item->Dane;
    if (panel)
        panel->GetDane(dane);

    TKomis &k = *m_item;
    k.Dane = dane;
    // For a stored item the number comes from the editable field. The same field serves a new item
    // without a number panel; it is hidden then and still holds the number loaded from the item.
    k.SetContractNumber(m_new && numer ? numer->Number() : eNumerUmowy->text());
    k.SetName(eNazwa->text());
    k.SetRemarks(mUwagi->toPlainText());
    k.SetPkwiu(ePKWiU->text());
    k.SetInvoiceNumber(eNumerFaktury->text());
    k.SetGoodsValue(value);
    k.SetPrice(price);
    k.SetForConsignor(forConsignor);
    k.SetReducedPrice(reducedPrice);
    k.SetForConsignorReduced(forConsignorReduced);
    k.SetVatRate(vatRate);
    k.SetSalePrice(salePrice);
    k.SetForConsignorFromSale(forConsignorFromSale);
    k.SetAcceptedDate(accepted);
    k.SetTerm(term);
    k.SetReductionDate(reduced);
    k.SetSaleDate(sold);
    k.SetReturnDate(returned);
    // The flags are stored just as ticked and do not touch the dates and prices beside them:
    // ticking cbSprzedany, for example, does not fill in a sale date.
    k.SetSold(cbSprzedany->isChecked());
    k.SetReductionAgreed(cbObnizycCene->isChecked());
    k.SetMarginScheme(cbVATmarza->isChecked());
    k.SetReturned(cbZwrocono->isChecked());
    k.SetReducedPriceApplies(cbObnizonoCene->isChecked());
    k.Changed();
    SetModalResult(mrOk);
    // The number is committed only after the item has been stored and the result set. A save
    // stopped by a check never gets this far, so the number is not committed for it.
    if (m_new && numer)
        GuardedCall([this] { numer->Commit(); });
}

// Returns false without opening a form when there is no item. The form is destroyed on return,
// while the item stays with the caller and already holds the new values when the result is true.
bool EditKomis(TKomis *item)
{
    if (!item)
        return false;
    std::unique_ptr<TeNowyKomis> form(CreateForm<TeNowyKomis>(item));
    return form->ShowModal() == mrOk;
}
