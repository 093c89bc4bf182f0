/*
 * Edits an item of equipment or a fixed asset in one form, which differs in its title, the
 * depreciation panel and the intangible box. Tables pair the item's getters and setters with the
 * form's controls, so FormShow loads and bOKClick stores the same fields. The supplier and the
 * depreciation schedule have no edits of their own: they wait in form members, changed through
 * other dialogs, until OK. Amounts depend on each other through eWartoscChange, which derives the
 * net value and leads on to the book value. A new item joins its list only once it is filled.
 */
#include "taxes/NoweWyposazenie.h"

#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "app/Permissions.h"
#include "documents/VatSummary.h"
#include "taxes/HarmonogramAmortyzacji.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/Cp1250Input.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace {

// The fields of the item and their edits and boxes.
struct TTextField {
    // The getter and setter are called on an item, while the last pointer picks a control of the
    // form. One row therefore serves both directions, as in the three tables that follow.
    QString (TWyposazenie::*Get)() const;
    void (TWyposazenie::*Set)(const QString &);
    QLineEdit * TeNoweWyposazenie::*Edit;
};
// A further text field needs a row here and its edit created in the constructor; loading and
// storing then follow by themselves.
const TTextField kTexts[] = {
    {&TWyposazenie::InventoryNumber, &TWyposazenie::SetInventoryNumber, &TeNoweWyposazenie::eNumerInwentarzowy},
    {&TWyposazenie::Name, &TWyposazenie::SetName, &TeNoweWyposazenie::eNazwa},
    {&TWyposazenie::SerialNumber, &TWyposazenie::SetSerialNumber, &TeNoweWyposazenie::eNumerSeryjny},
    {&TWyposazenie::PurchaseInvoiceNumber, &TWyposazenie::SetPurchaseInvoiceNumber, &TeNoweWyposazenie::eNumerFakturyZakupu},
    {&TWyposazenie::KrstNumber, &TWyposazenie::SetKrstNumber, &TeNoweWyposazenie::eNumerKRST},
    {&TWyposazenie::Remarks, &TWyposazenie::SetRemarks, &TeNoweWyposazenie::eUwagi},
    {&TWyposazenie::LiquidationReason, &TWyposazenie::SetLiquidationReason, &TeNoweWyposazenie::ePrzyczynaLikwidacji},
    {&TWyposazenie::SaleInvoiceNumber, &TWyposazenie::SetSaleInvoiceNumber, &TeNoweWyposazenie::eNumerFakturySprzedazy},
};

struct TDateField {
    TDateTime (TWyposazenie::*Get)() const;
    void (TWyposazenie::*Set)(TDateTime);
    TvqxDateEdit * TeNoweWyposazenie::*Edit;
};
// Dates pass through these rows unchanged in both directions, and 0 stands for an empty one, as
// the test in bAmortyzacjaClick shows.
const TDateField kDates[] = {
    {&TWyposazenie::PurchaseDate, &TWyposazenie::SetPurchaseDate, &TeNoweWyposazenie::eDataNabycia},
    {&TWyposazenie::IntoUseDate, &TWyposazenie::SetIntoUseDate, &TeNoweWyposazenie::eDataPrzyjecia},
    {&TWyposazenie::PurchaseInvoiceDate, &TWyposazenie::SetPurchaseInvoiceDate, &TeNoweWyposazenie::eDataFakturyZakupu},
    {&TWyposazenie::PaymentDue, &TWyposazenie::SetPaymentDue, &TeNoweWyposazenie::eTerminPlatnosci},
    {&TWyposazenie::PaymentDate, &TWyposazenie::SetPaymentDate, &TeNoweWyposazenie::eDataZaplaty},
    {&TWyposazenie::UseUntil, &TWyposazenie::SetUseUntil, &TeNoweWyposazenie::eUzytkowanieDo},
    {&TWyposazenie::SaleDate, &TWyposazenie::SetSaleDate, &TeNoweWyposazenie::eDataSprzedazy},
    {&TWyposazenie::LiquidationDate, &TWyposazenie::SetLiquidationDate, &TeNoweWyposazenie::eDataLikwidacji},
};

struct TMoneyField {
    Money (TWyposazenie::*Get)() const;
    void (TWyposazenie::*Set)(Money);
    TvqxCurrencyEdit * TeNoweWyposazenie::*Edit;
};
// The VAT rate is a percentage but sits here because it uses the same value type and edit as the
// amounts. Loading these rows fires eWartoscChange on a half-filled form, which is why FormShow
// calls it once more at the end.
const TMoneyField kAmounts[] = {
    {&TWyposazenie::NetValue, &TWyposazenie::SetNetValue, &TeNoweWyposazenie::eWartoscNetto},
    {&TWyposazenie::VatAmount, &TWyposazenie::SetVatAmount, &TeNoweWyposazenie::eKwotaVAT},
    {&TWyposazenie::GrossValue, &TWyposazenie::SetGrossValue, &TeNoweWyposazenie::eWartoscBrutto},
    {&TWyposazenie::VatRate, &TWyposazenie::SetVatRate, &TeNoweWyposazenie::eStawkaVAT},
};

struct TBoolField {
    bool (TWyposazenie::*Get)() const;
    void (TWyposazenie::*Set)(bool);
    QCheckBox * TeNoweWyposazenie::*Box;
};
// The intangible box is not in this table because it is stored for fixed assets only; bOKClick
// handles it separately.
const TBoolField kFlags[] = {
    {&TWyposazenie::TakenIntoUse, &TWyposazenie::SetTakenIntoUse, &TeNoweWyposazenie::cbPrzyjety},
    {&TWyposazenie::Paid, &TWyposazenie::SetPaid, &TeNoweWyposazenie::cbZaplacono},
    {&TWyposazenie::VatDeducted, &TWyposazenie::SetVatDeducted, &TeNoweWyposazenie::cbVATodliczony},
    {&TWyposazenie::Sold, &TWyposazenie::SetSold, &TeNoweWyposazenie::cbSprzedano},
    {&TWyposazenie::Liquidated, &TWyposazenie::SetLiquidated, &TeNoweWyposazenie::cbZlikwidowano},
};

} // namespace

TeNoweWyposazenie::TeNoweWyposazenie(TWyposazenie *item, bool newAsset, QWidget *parent)
    : TVqxForm(parent), m_item(item), m_newAsset(newAsset)
{
    setWindowTitle(IsFixedAsset() ? QStringLiteral(u"Środek trwały") : QStringLiteral(u"Wyposażenie"));
    resize(820, 560);
    // The supplier and schedule are taken into the form's own members, where the two dialogs
    // change them. The item gets them back in bOKClick, so cancelling drops the changes.
    if (m_item) {
        m_dostawca = m_item->Dostawca;
        m_schedule = m_item->Harmonogram.Value();
    }

    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;

    pAmortyzacja = new TvqxPanel(this, alBottom);
    pAmortyzacja->setObjectName(QStringLiteral("pAmortyzacja"));
    auto *pAmortyzacjaPola = new QWidget(pAmortyzacja);
    SetAlign(pAmortyzacjaPola, alClient);
    auto *amortization = new QHBoxLayout(pAmortyzacjaPola);
    amortization->setContentsMargins(8, 4, 8, 4);
    eUmorzenie = new TvqxCurrencyEdit(pAmortyzacjaPola);
    eUmorzenie->setObjectName(QStringLiteral("eUmorzenie"));
    // The booked depreciation is worked out from the schedule, so it can be changed only through
    // the schedule's dialog.
    eUmorzenie->setReadOnly(true);
    eUmorzenie->setMaximumWidth(140);
    lbWartoscKsiegowa = new QLabel(pAmortyzacjaPola);
    lbWartoscKsiegowa->setObjectName(QStringLiteral("lbWartoscKsiegowa"));
    bAmortyzacja = new TvqxColorButton(pAmortyzacjaPola);
    bAmortyzacja->setObjectName(QStringLiteral("bAmortyzacja"));
    bAmortyzacja->SetCaptionGlyph(QStringLiteral("Harmonogram amortyzacji"), b_Kalendarz);
    bAmortyzacja->SetOnClick([this] { bAmortyzacjaClick(); });
    amortization->addWidget(new QLabel(QStringLiteral("Umorzenie zaksięgowane:"), pAmortyzacjaPola));
    amortization->addWidget(eUmorzenie);
    amortization->addSpacing(12);
    amortization->addWidget(new QLabel(QStringLiteral(u"Wartość księgowa netto:"), pAmortyzacjaPola));
    amortization->addWidget(lbWartoscKsiegowa);
    amortization->addStretch();
    amortization->addWidget(bAmortyzacja);
    pAmortyzacja->setFixedHeight(pAmortyzacjaPola->sizeHint().height());

    auto *pDostawca = new TvqxPanel(this, alBottom);
    pDostawca->setObjectName(QStringLiteral("pDostawca"));
    auto *pDostawcaPola = new QWidget(pDostawca);
    SetAlign(pDostawcaPola, alClient);
    auto *supplier = new QHBoxLayout(pDostawcaPola);
    supplier->setContentsMargins(8, 4, 8, 4);
    lbDostawca = new TvqxClickableLabel(pDostawcaPola);
    lbDostawca->setObjectName(QStringLiteral("lbDostawca"));
    lbDostawca->SetHtmlAware(true);
    lbDostawca->setMinimumHeight(44);
    bZmienDostawce = new TvqxColorButton(pDostawcaPola);
    bZmienDostawce->setObjectName(QStringLiteral("bZmienDostawce"));
    bZmienDostawce->SetCaptionGlyph(QStringLiteral(u"Zmień dostawcę"), b_Write);
    bZmienDostawce->SetOnClick([this] { bZmienDostawceClick(); });
    supplier->addWidget(new QLabel(QStringLiteral("Dostawca:"), pDostawcaPola), 0, Qt::AlignTop);
    supplier->addWidget(lbDostawca, 1);
    supplier->addWidget(bZmienDostawce, 0, Qt::AlignTop);
    pDostawca->setFixedHeight(56);

    auto *pMain = new QWidget(this);
    pMain->setObjectName(QStringLiteral("pMain"));
    SetAlign(pMain, alClient);
    auto *grid = new QGridLayout(pMain);
    // These helpers capture the constructor's locals by reference, which works because they are
    // called only before it returns.
    const auto add = [&](int row, int col, const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, pMain);
        label->setBuddy(control);
        grid->addWidget(label, row, col);
        grid->addWidget(control, row, col + 1);
    };
    const auto text = [&](const char *name) {
        auto *e = new QLineEdit(pMain);
        e->setObjectName(QString::fromLatin1(name));
        e->setValidator(new TCp1250Validator(e));
        return e;
    };
    const auto date = [&](const char *name) {
        auto *e = new TvqxDateEdit(pMain);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(130);
        return e;
    };
    const auto money = [&](const char *name) {
        auto *e = new TvqxCurrencyEdit(pMain);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(130);
        // This inner lambda outlives the constructor, so it must hold e by value; a reference to
        // the local pointer would dangle. The pointer also tells eWartoscChange which edit has
        // changed.
        ConnectGuarded(e, &QLineEdit::textChanged, this, [this, e] { eWartoscChange(e); });
        return e;
    };
    const auto box = [&](const char *name, const QString &caption) {
        auto *b = new QCheckBox(caption, pMain);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    // Every control named in the field tables has to be created here, because FormShow and
    // bOKClick use those pointers without testing them for null.
    eNazwa = text("eNazwa");
    eNumerInwentarzowy = text("eNumerInwentarzowy");
    eNumerSeryjny = text("eNumerSeryjny");
    eNumerKRST = text("eNumerKRST");
    eNumerFakturyZakupu = text("eNumerFakturyZakupu");
    eNumerFakturySprzedazy = text("eNumerFakturySprzedazy");
    ePrzyczynaLikwidacji = text("ePrzyczynaLikwidacji");
    eUwagi = text("eUwagi");
    eDataNabycia = date("eDataNabycia");
    eDataPrzyjecia = date("eDataPrzyjecia");
    eDataFakturyZakupu = date("eDataFakturyZakupu");
    eTerminPlatnosci = date("eTerminPlatnosci");
    eDataZaplaty = date("eDataZaplaty");
    eUzytkowanieDo = date("eUzytkowanieDo");
    eDataSprzedazy = date("eDataSprzedazy");
    eDataLikwidacji = date("eDataLikwidacji");
    eWartoscBrutto = money("eWartoscBrutto");
    eStawkaVAT = money("eStawkaVAT");
    eKwotaVAT = money("eKwotaVAT");
    eWartoscNetto = money("eWartoscNetto");
    cbPrzyjety = box("cbPrzyjety", QStringLiteral(u"przyjęty do używania"));
    cbZaplacono = box("cbZaplacono", QStringLiteral(u"zapłacono"));
    cbVATodliczony = box("cbVATodliczony", QStringLiteral(u"VAT odliczony"));
    cbSprzedano = box("cbSprzedano", QStringLiteral("sprzedano"));
    cbZlikwidowano = box("cbZlikwidowano", QStringLiteral("zlikwidowano"));
    cbWartoscNiematerialna = box("cbWartoscNiematerialna", QStringLiteral(u"wartość niematerialna i prawna"));
    // The clicked signal comes from the user and not from setChecked, so loading the flags in
    // FormShow does not start a recalculation. The null argument means that no amount edit was the
    // source.
    ConnectGuarded(cbVATodliczony, &QCheckBox::clicked, this, [this] { eWartoscChange(nullptr); });

    // left: what the item is and what became of it; right: dates and amounts
    add(0, 0, QStringLiteral("Nazwa:"), eNazwa);
    add(1, 0, QStringLiteral("Nr inwentarzowy:"), eNumerInwentarzowy);
    add(2, 0, QStringLiteral("Nr seryjny:"), eNumerSeryjny);
    add(3, 0, QStringLiteral("Symbol KŚT:"), eNumerKRST);
    add(4, 0, QStringLiteral("Faktura zakupu nr:"), eNumerFakturyZakupu);
    add(5, 0, QStringLiteral(u"Faktura sprzedaży nr:"), eNumerFakturySprzedazy);
    add(6, 0, QStringLiteral("Przyczyna likwidacji:"), ePrzyczynaLikwidacji);
    add(7, 0, QStringLiteral("Uwagi:"), eUwagi);
    grid->addWidget(cbPrzyjety, 8, 1);
    grid->addWidget(cbZaplacono, 9, 1);
    grid->addWidget(cbSprzedano, 10, 1);
    grid->addWidget(cbZlikwidowano, 11, 1);
    grid->addWidget(cbWartoscNiematerialna, 12, 1);

    add(0, 2, QStringLiteral("Data nabycia:"), eDataNabycia);
    add(1, 2, QStringLiteral(u"Data przyjęcia:"), eDataPrzyjecia);
    add(2, 2, QStringLiteral("Data faktury zakupu:"), eDataFakturyZakupu);
    add(3, 2, QStringLiteral(u"Termin płatności:"), eTerminPlatnosci);
    add(4, 2, QStringLiteral(u"Data zapłaty:"), eDataZaplaty);
    add(5, 2, QStringLiteral(u"Użytkowanie do:"), eUzytkowanieDo);
    add(6, 2, QStringLiteral(u"Data sprzedaży:"), eDataSprzedazy);
    add(7, 2, QStringLiteral("Data likwidacji:"), eDataLikwidacji);
    add(8, 2, QStringLiteral("Cena zakupu brutto:"), eWartoscBrutto);
    add(9, 2, QStringLiteral("Stawka VAT (%):"), eStawkaVAT);
    add(10, 2, QStringLiteral("Kwota VAT:"), eKwotaVAT);
    grid->addWidget(cbVATodliczony, 11, 3);
    add(12, 2, QStringLiteral(u"Wartość netto (początkowa):"), eWartoscNetto);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(13, 1);
}

bool TeNoweWyposazenie::IsFixedAsset() const
{
    // A new asset has no item whose class could be asked, so the flag answers for it. For an
    // existing item its class decides, including classes derived from the fixed asset.
    return m_newAsset || (m_item && m_item->InheritsFrom(TSrodekTrwaly::Class));
}

void TeNoweWyposazenie::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Loading happens only on the first showing, or else a form shown again would lose what was
    // typed.
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeNoweWyposazenie::FormShow()
{
    const bool asset = IsFixedAsset();
    // Both controls are hidden for plain equipment rather than left out, so the rest of the code
    // can use them without asking which kind of item is open.
    cbWartoscNiematerialna->setVisible(asset);
    pAmortyzacja->setVisible(asset);
    if (m_item) {
        const TWyposazenie &it = *m_item;
        for (const TTextField &f : kTexts)
            (this->*f.Edit)->setText((it.*f.Get)());
        for (const TDateField &f : kDates)
            (this->*f.Edit)->SetDate((it.*f.Get)());
        // Setting the rate does not recompute the VAT unless the rate edit has the focus, so a
        // stored VAT amount is not replaced while the form is being filled.
        for (const TMoneyField &f : kAmounts)
            (this->*f.Edit)->SetValue((it.*f.Get)());
        for (const TBoolField &f : kFlags)
            (this->*f.Box)->setChecked((it.*f.Get)());
        cbWartoscNiematerialna->setChecked(it.Intangible());
    }
    // This runs for a new item too, when the supplier is still blank.
    lbDostawca->SetCaption(DaneShortHtml(m_dostawca));
    // The call is needed although a change of the net value leads to the same method: textChanged
    // stays silent when the text remains the same, and the book value would then never be shown.
    ShowDepreciation();
    // With the gross value, the VAT and the tick all loaded, this settles the net value after the
    // passing results of the loop above.
    eWartoscChange(nullptr);
}

void TeNoweWyposazenie::ShowDepreciation()
{
    // Only depreciation already booked lowers the book value: a net value of 1000 with 400 booked
    // shows 600, whatever the schedule still plans.
    const Money booked = m_schedule.BookedDepreciation();
    eUmorzenie->SetValue(booked);
    lbWartoscKsiegowa->setText(MoneyToText(eWartoscNetto->Value() - booked));
}

void TeNoweWyposazenie::eWartoscChange(QObject *changed)
{
    // The net value is the end of the chain, so its change only refreshes the book value. Without
    // this return the lines below would at once overwrite a net value typed by hand; as it is, it
    // stays until another amount or the VAT box changes.
    if (changed == eWartoscNetto)
        return ShowDepreciation();
    // only typing the rate recomputes the VAT: a VAT typed by hand stays
    if (changed == eStawkaVAT && focusWidget() == eStawkaVAT)
        eKwotaVAT->SetValue(TVatSummary::VatOf(eWartoscBrutto->Value(), eStawkaVAT->Value(), true));
    const Money gross = eWartoscBrutto->Value();
    // Deducted VAT is not part of the item's value: a gross 1230 with VAT of 230 gives 1000 when
    // the box is ticked and 1230 when it is not. Setting the edit fires its own change, which
    // brings the book value up to date.
    eWartoscNetto->SetValue(cbVATodliczony->isChecked() ? gross - eKwotaVAT->Value() : gross);
}

void TeNoweWyposazenie::bZmienDostawceClick()
{
    // The dialog works on a local variable, and the form takes the result over only when the
    // dialog reports success.
    TDane dane = m_dostawca;
    if (Services().EditDane(dane)) {
        m_dostawca = dane;
        lbDostawca->SetCaption(DaneShortHtml(m_dostawca));
    }
}

void TeNoweWyposazenie::bAmortyzacjaClick()
{
    // The adjustments below are made on a local schedule too, so a cancelled dialog also drops the
    // raised value and the new start date.
    THarmonogramAmortyzacji schedule = m_schedule;
    const Money net = eWartoscNetto->Value();
    // The initial value is raised to the net value but not lowered: with a net value of 1000, a
    // schedule at 800 goes up to 1000 and one at 1200 stays at 1200.
    if (schedule.WartoscPoczatkowa < net)
        schedule.WartoscPoczatkowa = net;
    // Without a date of taking into use, the schedule keeps the start it already has.
    if (eDataPrzyjecia->Date() != 0)
        schedule.EwidencjaOd = eDataPrzyjecia->Date();
    if (EditAmortizationSchedule(schedule))
        m_schedule = schedule;
    ShowDepreciation();
}

void TeNoweWyposazenie::bOKClick()
{
    if (eNazwa->text().trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać nazwę!"));
    // every typed date and amount checked before anything is written
    for (const TDateField &f : kDates)
        (this->*f.Edit)->CheckedDate();
    // The results are ignored on purpose: these calls are made for their checks, and the loops
    // further down read the same edits through Date and Value.
    for (const TMoneyField &f : kAmounts)
        (this->*f.Edit)->CheckedValue();

    TWyposazenie *item = m_item;
    std::unique_ptr<TWyposazenie> created;
    if (!item) {
        // The class is chosen here for good, and the same flag picks the list below. The two
        // choices must agree, since IsFixedAsset later judges a stored item by its class.
        if (m_newAsset)
            created = std::make_unique<TSrodekTrwaly>();
        else
            created = std::make_unique<TWyposazenie>();
        item = created.get();
    }
    for (const TTextField &f : kTexts)
        (item->*f.Set)((this->*f.Edit)->text());
    for (const TDateField &f : kDates)
        (item->*f.Set)((this->*f.Edit)->Date());
    for (const TMoneyField &f : kAmounts)
        (item->*f.Set)((this->*f.Edit)->Value());
    for (const TBoolField &f : kFlags)
        (item->*f.Set)((this->*f.Box)->isChecked());
    // This also holds for an asset created above: m_item is still null then, but m_newAsset
    // answers for it.
    if (IsFixedAsset())
        item->SetIntangible(cbWartoscNiematerialna->isChecked());
    item->Dostawca = m_dostawca;
    item->Harmonogram = m_schedule;
    if (created) {
        tVqxList &list = m_newAsset ? SrodkiTrwaleList() : WyposazenieList();
        // The list gets the item while the unique_ptr still owns it, so a failing Add frees it.
        // After that the pointer is released, because the list is now its owner, and m_created
        // only refers to it.
        list.Add(created.get());
        m_created = created.release();
        // The new item becomes the current one of its list, and this has to follow Add, when the
        // list already holds it.
        list.SetCurrent(m_created);
    }
    // The change is announced last, when every field is written and a new item is already in its
    // list.
    item->Changed();
    SetModalResult(mrOk);
}

bool EditEquipmentItem(TWyposazenie *item)
{
    // The form would read a null item as a request for a new one, so an edit without an item has
    // to stop here.
    if (!item)
        return false;
    std::unique_ptr<TeNoweWyposazenie> form(CreateForm<TeNoweWyposazenie>(item));
    return form->ShowModal() == mrOk;
}

namespace {

bool newItem(bool asset)
{
    // The right is asked for on the list the item would join, and before the form opens, so the
    // user does not fill in an item that could not be added.
    RequireAddRight(asset ? &SrodkiTrwaleList() : &WyposazenieList());
    std::unique_ptr<TeNoweWyposazenie> form(CreateForm<TeNoweWyposazenie>(nullptr, asset));
    return form->ShowModal() == mrOk;
}

} // namespace

bool NewEquipmentItem() { return newItem(false); }

bool NewFixedAsset() { return newItem(true); }
