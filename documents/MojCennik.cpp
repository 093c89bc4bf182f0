/*
 * Edits the price list: boxes for name, PKWiU, unit, price and VAT rate above a list of the stored
 * goods, with each accepted change made in the goods list at once. TQuickGoodsEdits owns the logic
 * of the boxes: Chosen tells whether the name stands for a stored record, and Store changes that
 * record or adds a new one. TeMojCennik keeps the boxes and the list in step in both directions.
 * The entries of both hold pointers to records, so after a change Refill builds them anew from the
 * goods list.
 */
#include "documents/MojCennik.h"

#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "data/Services.h"
#include "documents/DocumentLists.h"
#include "documents/GoodsLookup.h"
#include "documents/TowaryItem.h"
#include "app/Permissions.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DockLayout.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/VqxComboBox.h"
#include "ui/VqxPanel.h"

#include <QFormLayout>
#include <QLineEdit>

#include <memory>

namespace {

// The fallback for Units, used when no list of texts is registered or the user's list is empty.
const char16_t *const kUnits[] = {u"szt.", u"usł.", u"godz.", u"kg", u"m", u"kpl.", u"op."};

TvqxComboBox *EditableCombo(QWidget *parent, const char *name)
{
    auto *combo = new TvqxComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    // Without this Qt would add the typed text as a new entry on Enter, one with no goods record
    // behind it.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// The units offered: the user's list of units when the program keeps one.
QStringList Units()
{
    QStringList units;
    if (Services().TextListEntries.IsRegistered())
        units = Services().TextListEntries(QStringLiteral("Towary-JM.dat"));
    if (units.isEmpty())
        for (const char16_t *unit : kUnits)
            units.append(QString::fromUtf16(unit));
    return units;
}

} // namespace

// With withVat false, ePKWiU and cbVAT are not created; Store tests both pointers before using
// them.
void TQuickGoodsEdits::Create(QWidget *parent, QFormLayout *rows, bool withVat)
{
    eTowar = EditableCombo(parent, "eTowar");
    rows->addRow(QStringLiteral("Nazwa towaru lub usługi:"), eTowar);
    if (withVat) {
        ePKWiU = new QLineEdit(parent);
        ePKWiU->setObjectName(QStringLiteral("ePKWiU"));
        rows->addRow(QStringLiteral("PKWiU:"), ePKWiU);
    }
    cbJM = EditableCombo(parent, "cbJM");
    cbJM->addItems(Units());
    rows->addRow(QStringLiteral("Jednostka miary:"), cbJM);
    eCena = new TvqxCurrencyEdit(parent);
    eCena->setObjectName(QStringLiteral("eCena"));
    eCena->SetFieldName(QStringLiteral("Cena"));
    rows->addRow(QStringLiteral("Cena:"), eCena);
    if (withVat) {
        cbVAT = EditableCombo(parent, "cbVAT");
        for (Money rate : VatRateCodes(TVatRateUse::Goods))
            cbVAT->addItem(VatRateBoxText(rate));
        rows->addRow(QStringLiteral("Stawka VAT:"), cbVAT);
    }
}

TTowaryItem *TQuickGoodsEdits::Chosen() const
{
    const int index = eTowar->currentIndex();
    // Typing in an editable combo does not move the current index, so the text must match too.
    // With "Kawa" picked and the text changed to "Kawa mielona", the result is null and Store adds
    // a new record instead of renaming the old one.
    if (index < 0 || eTowar->itemText(index) != eTowar->currentText())
        return nullptr;
    // A change made to a record given up would reach no file: the list's
    // record of the same code and name is meant.
    return AsTheListHoldsIt(dynamic_cast<TTowaryItem *>(eTowar->ItemObject(index)));
}

// Returns the record itself when the present goods list owns it or there is no such list.
// Otherwise it looks for the first entry with equal code and name, and gives null when there is
// none. The record passed must still exist, since its fields are read.
TTowaryItem *TQuickGoodsEdits::AsTheListHoldsIt(TTowaryItem *record)
{
    tVqxList *goods = WarehouseList(1);
    if (!record || !goods || record->OwnerList == goods)
        return record;
    for (qsizetype i = 0, n = goods->Count(); i < n; ++i)
        if (auto *same = dynamic_cast<TTowaryItem *>(goods->GetItem(i)); same && same->Code() == record->Code() && same->Name() == record->Name())
            return same;
    return nullptr;
}

void TQuickGoodsEdits::FillGoods()
{
    // Text and record are read before clear, which drops both. The signals are blocked so that the
    // half-filled combo does not set off the form's handlers, and the text is put back last
    // because setting the index replaces it.
    const QString typed = eTowar->currentText();
    TTowaryItem *chosen = Chosen();
    const QSignalBlocker quiet(eTowar);
    eTowar->clear();
    if (tVqxList *goods = WarehouseList(1)) {
        TStringsWithObjects names;
        goods->FillStrings(names, true);
        for (const auto &entry : names)
            eTowar->AddItem(entry.Text, entry.Object);
    }
    eTowar->setCurrentIndex(chosen ? eTowar->IndexOfObject(chosen) : -1);
    eTowar->setEditText(typed);
}

// Returns the stored record, or null when the user declines the question; a missing value raises
// an error. All checks stand before the first change, so a refusal or an error there leaves the
// goods list as it was.
TTowaryItem *TQuickGoodsEdits::Store()
{
    const QString name = eTowar->currentText().trimmed();
    const QString unit = cbJM->currentText().trimmed();
    // A price typed but unreadable is named as such, not as missing.
    const Money price = eCena->CheckedValue();
    // A price of zero counts as not given.
    if (name.isEmpty() || unit.isEmpty() || price == Money())
        RaiseError(QStringLiteral(u"Podaj przynajmniej nazwę, jednostkę miary i cenę towaru!"));
    // A rate no rule reads stops here, naming it, before a record is made.
    const Money rate =
        cbVAT ? VatRateFromText(cbVAT->currentText(), TVatRateUse::Goods) : Money::FromInteger(kVatNotSubject);
    tVqxList *goods = WarehouseList(1);
    if (!goods)
        RaiseError(QStringLiteral(u"Baza towarów nie została jeszcze utworzona."));
    TTowaryItem *record = Chosen();
    if (record) {
        if (!UiHooks().MessageDialog(QStringLiteral(u"Czy zmodyfikować dane tego towaru?\r\n") +
                                     HtmlToText(record->OpisHtmlDoListy())))
            return nullptr;
    } else {
        if (!UiHooks().MessageDialog(QStringLiteral(u"Czy dodać nowy towar do bazy?\r\n") + name))
            return nullptr;
        auto made = std::make_unique<TTowaryItem>();
        made->SetCode(MakeKodTowaru(name, true));
        // The plain pointer is taken before release empties made; from then on the list holds the
        // record and the code below fills it in.
        record = made.get();
        goods->Add(made.release());
    }
    record->SetName(name);
    record->SetPkwiu(ePKWiU ? ePKWiU->text().trimmed() : QString());
    record->SetUnit(unit);
    record->SetPrice(price);
    record->SetVatRate(rate);
    goods->MarkModified();
    UiHooks().MessageDialog(QStringLiteral(u"%Dane towaru zostały ustawione.\r\n") +
                            HtmlToText(record->OpisHtmlDoListy()));
    // An entry with the new name is added and selected so that Chosen, called inside FillGoods,
    // finds this record. FillGoods then replaces the temporary entry by the list's own and keeps
    // the selection.
    eTowar->AddItem(name, record);
    {
        const QSignalBlocker quiet(eTowar);
        eTowar->setCurrentIndex(eTowar->count() - 1);
    }
    FillGoods();
    return record;
}

TeMojCennik::TeMojCennik(QWidget *parent) : TeDocumentWizard(parent)
{
    SetAsksBeforeDiscard(false); // each change of the price list is stored at once
    setObjectName(QStringLiteral("TeMojCennik"));
    setWindowTitle(QStringLiteral("Cennik"));
    resize(640, 480);

    pTop = new TvqxPanel(this, alTop);
    pTop->setObjectName(QStringLiteral("pTop"));
    auto *rows = new QFormLayout(pTop);
    edits.Create(pTop, rows, true);
    // The height comes from the rows, so it can be set only after Create has added them.
    pTop->setFixedHeight(rows->sizeHint().height() + 8);

    auto *pPrzyciski = new TvqxPanel(this, alBottom);
    const auto button = [&](const char *name, const QString &caption, TVqxGlyphType glyph, TAlign align) {
        auto *b = new TvqxColorButton(pPrzyciski);
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaptionGlyph(caption, glyph);
        SetAlign(b, align);
        return b;
    };
    bZamknij = button("bZamknij", QStringLiteral("Zamknij"), b_None, alRight);
    bZamknij->SetModalResult(mrCancel);
    bDrukuj = button("bDrukuj", QStringLiteral("Drukuj"), b_Drukuj, alRight);
    bDodaj = button("bDodaj", QStringLiteral("Dodaj do cennika"), b_Dodaj, alLeft);
    bEdytuj = button("bEdytuj", QStringLiteral(u"Zapisz zmiany"), b_Write, alLeft);
    bUsun = button("bUsun", QStringLiteral(u"Usuń"), b_Usun, alLeft);
    pPrzyciski->setFixedHeight(bZamknij->sizeHint().height() + 8);

    lbTowary = new TvqxHTMListbox(this);
    lbTowary->setObjectName(QStringLiteral("lbTowary"));
    SetAlign(lbTowary, alClient);

    bDodaj->SetOnClick([this] { bDodajClick(); });
    // Both buttons run the same handler; Store decides between adding and changing by what Chosen
    // finds.
    bEdytuj->SetOnClick([this] { bDodajClick(); });
    bUsun->SetOnClick([this] { bUsunClick(); });
    bDrukuj->SetOnClick([this] { bDrukujClick(); });
    ConnectGuarded(lbTowary, &TvqxHTMListbox::Click, this, [this] { lbTowaryClick(); });
    ConnectGuarded(eTowar, &QComboBox::currentTextChanged, this, [this] { eTowarChange(); });
}

// Both selections are read before the lists are replaced. The record named in the combo wins over
// the one marked in the list, so a record just stored ends up selected.
void TeMojCennik::Refill()
{
    TStringsWithObjects entries;
    if (tVqxList *goods = WarehouseList(1))
        goods->FillStrings(entries, false);
    TTowaryItem *chosen = edits.Chosen();
    tVqxObject *selected = lbTowary->GetSelectedItem();
    lbTowary->SetItems(entries);
    edits.FillGoods();
    lbTowary->SelectItem(chosen ? chosen : selected);
    lbTowaryClick();
}

bool TeMojCennik::FindHeldObjectsAgain()
{
    TTowaryItem *chosen = edits.Chosen();
    // The old list entries may point to records the goods list no longer owns, so the selection is
    // translated to its present record before SetItems drops them. Unlike Refill, this does not
    // call lbTowaryClick, which would overwrite the unit, price and rate typed.
    TTowaryItem *selected = TQuickGoodsEdits::AsTheListHoldsIt(dynamic_cast<TTowaryItem *>(lbTowary->GetSelectedItem()));
    TStringsWithObjects entries;
    if (tVqxList *goods = WarehouseList(1))
        goods->FillStrings(entries, false);
    lbTowary->SetItems(entries);
    // The names filled anew, the text typed kept and the chosen record the
    // list's (Chosen finds it while the old entry names it).
    edits.FillGoods();
    lbTowary->SelectItem(chosen ? chosen : selected);
    return true;
}

void TeMojCennik::lbTowaryClick()
{
    auto *record = dynamic_cast<TTowaryItem *>(lbTowary->GetSelectedItem());
    if (record) {
        // Blocked so that eTowarChange does not run between the index and the text; it is called
        // once at the end, also when nothing is selected, to set the buttons.
        const QSignalBlocker quiet(eTowar);
        eTowar->setCurrentIndex(eTowar->IndexOfObject(record));
        eTowar->setEditText(record->Name());
        ePKWiU->setText(record->Pkwiu());
        cbJM->setEditText(record->Unit());
        eCena->SetValue(record->Price());
        cbVAT->setEditText(VatRateBoxText(record->VatRate()));
    }
    eTowarChange();
}

void TeMojCennik::eTowarChange()
{
    TTowaryItem *record = edits.Chosen();
    // Selects only when the list stands elsewhere, which avoids a needless round between the two
    // handlers.
    if (record && lbTowary->GetSelectedItem() != record)
        lbTowary->SelectItem(record);
    bDodaj->setVisible(!record);
    bEdytuj->setVisible(record);
}

void TeMojCennik::bDodajClick()
{
    if (edits.Store())
        Refill();
}

void TeMojCennik::bUsunClick()
{
    auto *record = dynamic_cast<TTowaryItem *>(lbTowary->GetSelectedItem());
    if (!record)
        RaiseError(QStringLiteral(u"Zaznacz towar do usunięcia!"));
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć ten towar z cennika?\r\n") +
                                 HtmlToText(record->OpisHtmlDoListy())))
        return;
    // Nothing may point at the record once it is gone.
    lbTowary->SetItemIndex(-1);
    {
        const QSignalBlocker quiet(eTowar);
        eTowar->setCurrentIndex(-1);
    }
    if (tVqxList *goods = WarehouseList(1)) {
        // Remove hands the record over to this pointer, which deletes it at the end of the block,
        // before Refill reads the selections. They were cleared above, so Refill finds no pointer
        // to it.
        std::unique_ptr<TVqxPersistent> gone = goods->Remove(record);
        goods->MarkModified();
    }
    Refill();
}

void TeMojCennik::bDrukujClick()
{
    QString markup = QStringLiteral("<titlefont>Cennik</font><hr><br>");
    // Prints the rows as the list shows them. They are markup already, so they are joined without
    // escaping.
    for (int i = 0; i < lbTowary->Count(); ++i)
        markup += lbTowary->ItemText(i) + QStringLiteral("<br>");
    Services().PrintMarkup(nullptr, QStringLiteral("Cennik"), markup);
}

void MojCennik()
{
    // The right to add is demanded before the form is made, so a user without it does not see the
    // price list here.
    RequireAddRight(WarehouseList(1));
    std::unique_ptr<TeMojCennik> form(CreateForm<TeMojCennik>());
    form->ShowModal();
}
