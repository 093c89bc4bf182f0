/*
 * Keeps the finished products with their component rows, edits them in a list module and a card,
 * and moves stock when a product is made or sold. The products live in one list, which is null
 * until StartProducts creates it and again after FreeProducts. Production books the product into
 * warehouse 1 and takes its components off; a sale takes components only for the part not covered
 * by stock held before the invoice. Both routes end in TakeComponentsOffStock, which finds the
 * goods by code. Changes to component rows are reported to the product list with MarkModified, and
 * the module then refreshes.
 */
#include "documents/Produkcja.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "data/ClassRegistry.h"
#include "data/DataLayerStartup.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/VqxStream.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/GoodsLookup.h"
#include "documents/NowaFaktura.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/DialogButtons.h"
#include "ui/CurrencyEdit.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/Pictures.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

VQX_DEFINE_CLASS(TProdukt, TvqxGenericItem)

namespace {

constexpr int kProductsKind = 31;
// The class is registered in two places, StartProducts and RegisterProdukcja, and both have to use
// the same id.
constexpr quint16 kProduktStreamId = 20776;
constexpr int kLumpSumProduction = 2;
constexpr int kBookColumnSale = 1;

// Sole owner of the product list. ProductsList lends out the bare pointer, which is dead after
// FreeProducts.
std::unique_ptr<tVqxList> &ProductsHolder()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

// Returns a reference so that the stock code can work without null checks; a missing list stops
// the operation with a message first.
tVqxList &FirstWarehouse()
{
    tVqxList *list = WarehouseList(1);
    if (!list)
        RaiseError(QStringLiteral(u"Baza towarów nie jest dostępna."));
    return *list;
}

// The text goes in as markup and is not escaped here, so callers escape free text first, as
// FillReceptura does with the unit.
QString Right(const QString &text) { return QStringLiteral("<p align=\"right\">") + text + QStringLiteral("</p>"); }

QString NameCell(const QString &name) { return QStringLiteral("<b></>") + EscapeMarkup(name); }

QStringList VatRateEntries()
{
    QStringList rates;
    for (Money code : VatRateCodes(TVatRateUse::Goods))
        rates << VatRateText(code);
    return rates;
}

} // namespace

// ---------------------------------------------------------------------------
// TProdukt

TProdukt::TProdukt()
{
    // The nested lists exist from construction on, so saving, copying and Skladniki can use them
    // without a null check.
    for (auto &list : m_lists)
        list = std::make_unique<tVqxList>(this);
}

TProdukt::~TProdukt() = default;

// Reads the base fields and then the nested lists in array order. SaveToStream writes in the same
// order; changing one without the other makes saved data unreadable.
void TProdukt::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    for (auto &list : m_lists) {
        // The old list is dropped before reading, so rows held earlier cannot mix with the loaded
        // ones.
        list.reset();
        LoadNestedList(list, stream, this);
    }
}

void TProdukt::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    for (const auto &list : m_lists)
        list->SaveToStream(stream);
}

// Makes a deep copy: the rows are duplicated, so editing the copy's components leaves the source's
// rows alone.
void TProdukt::CopyDataFrom(const tVqxObject *other)
{
    TvqxGenericItem::CopyDataFrom(other);
    const auto *source = dynamic_cast<const TProdukt *>(other);
    // The base fields are taken over even from an object that is not a TProdukt; in that case the
    // component lists stay as they were.
    if (!source)
        return;
    for (size_t n = 0; n < m_lists.size(); ++n) {
        m_lists[n]->FreeItems();
        tVqxList &from = *source->m_lists[n];
        for (qsizetype i = 0; i < from.RawCount(); ++i)
            if (const auto *row = dynamic_cast<const TvqxGenericItem *>(from.RawItem(i))) {
                // The blank comes from the row's own class, so the copy has the same type as its
                // source. A class without CreateBlank gives null, and its row is left out.
                std::unique_ptr<TVqxPersistent> copy(row->ClassType().CreateBlank ? row->ClassType().CreateBlank() : nullptr);
                if (auto *object = dynamic_cast<TVqxCommonObject *>(copy.get())) {
                    object->CopyDataFrom(row);
                    // Released into the list after the data is copied. Until then the unique_ptr
                    // frees the object if the copying throws.
                    m_lists[n]->AddRaw(copy.release());
                }
            }
    }
}

QString TProdukt::GetKrotkaNazwa() const { return Name(); }

QString TProdukt::OpisHtmlDoListy() const
{
    return QStringLiteral("<b>") + EscapeMarkup(Name()) + QStringLiteral("</b> [") + EscapeMarkup(Code()) +
           QStringLiteral("]<br>") + MoneyToText(Price()) + QStringLiteral("</>");
}

bool TProdukt::Edytuj() { return EditProdukt(this); }

void TProdukt::Drukuj() { RaiseError(QStringLiteral(u"Dla pojedynczego produktu nie ma wydruku.")); }

// The cost of one unit of the product, summed anew on each call, so a changed row shows in the
// next result without any stored total to update.
Money TProdukt::GetComponentsCost() const { return SumTowarUsluga(&Skladniki()); }

// Here quantity counts products, while a row's quantity is what one product needs. The change is
// booked on the warehouse 1 records under source, or under the product itself when source is null.
void TProdukt::TakeComponentsOffStock(Money quantity, const TvqxGenericItem *source)
{
    tVqxList &goods = FirstWarehouse();
    tVqxList &components = Skladniki();
    bool changed = false;
    for (qsizetype i = 0; i < components.RawCount(); ++i) {
        const auto *row = dynamic_cast<const TTowarUsluga *>(components.RawItem(i));
        // Services have no stock to reduce, and a row without a code cannot be matched to a goods
        // record.
        if (!row || row->Service() || row->Code().isEmpty())
            continue;
        TTowaryItem *record = FindTowarByCode(&goods, row->Code(), false);
        // A component the warehouse does not know gets a record from the row's data, so that its
        // use is booked as well. The row's price serves as both sale price and register price.
        if (!record) {
            record = new TTowaryItem;
            record->SetName(row->Name());
            record->SetPkwiu(row->Pkwiu());
            record->SetUnit(row->Unit());
            record->SetCode(row->Code());
            record->SetPrice(row->Price());
            record->SetRegisterPrice(row->Price());
            record->SetVatRate(row->VatRate());
            goods.Add(record);
        }
        // A row of 2.5 with 4 products made changes the stock by -10. The minus sign makes it a
        // withdrawal.
        record->ZmienStan(source ? source : this, -MoneyProduct(row->Quantity(), quantity, kStepUnit));
        changed = true;
    }
    if (changed)
        goods.MarkModified();
}

tVqxList *ProductsList() { return ProductsHolder().get(); }

void StartProducts()
{
    RegisterStreamClass(TProdukt::Class, kProduktStreamId);
    // A second call keeps the existing list, and with it the product pointers that others hold.
    if (!ProductsHolder())
        ProductsHolder() = tVqxList::CreateForKind<tVqxList>(kProductsKind);
}

void FreeProducts() { ProductsHolder().reset(); }

// ---------------------------------------------------------------------------
// Producing and selling

QString ProductMarkupText(Money price, Money cost)
{
    // Without a positive cost there is nothing to divide by, and without a price no markup to
    // speak of. The empty text leaves the grid cell blank.
    if (price <= Money() || cost <= Money())
        return QString();
    // The markup is measured against the cost, not the price: price 15 and cost 12 give 3 * 100 /
    // 12 = 25%. A price of 9 at the same cost gives -25%. Both amounts are in the same units, so
    // the scale cancels out.
    const long double ratio =
        static_cast<long double>((price - cost).Units()) * 100.0L / static_cast<long double>(cost.Units());
    return QString::number(RoundHalfUp(ratio)) + QStringLiteral("%");
}

namespace {

// The PW receipt of a production: one line, the goods record's copy with the
// produced quantity; its stock counts as booked.
TPZtka *MakePwReceipt(const TTowaryItem &record, Money quantity)
{
    tVqxList *notes = WarehouseNotesList();
    if (!notes)
        RaiseError(QStringLiteral(u"Lista dokumentów magazynowych nie została jeszcze utworzona."));
    const tVqxItem *user = GetOrCreateCurrentUser();
    // Owned here until it goes into the list, so an error in numbering or totals frees the
    // half-made receipt and leaves no trace of it among the notes.
    auto pw = std::make_unique<TPZtka>();
    pw->DaneFirmy = user->Dane;
    pw->DaneKontrahenta = user->Dane;
    auto *line = new TTowaryItem(pw.get());
    line->CopyDataFrom(&record);
    // Must follow CopyDataFrom, which brings the record's own data along; the line has to show the
    // produced quantity and not the record's stock.
    line->SetQuantity(quantity);
    pw->Pozycje().Add(line);
    const TDateTime today = Today();
    pw->SetIssueDate(today);
    pw->SetSaleDate(today);
    pw->SetDispatchDate(today);
    pw->SetVatInvoice(true);
    // ProduceIntoWarehouse changes the stock itself with ZmienStan, so the receipt is marked as
    // already settled.
    pw->SetStockSettled(true);
    pw->SetPaid(true);
    pw->SetMarkedPaid(true);
    QString number;
    // The number is worked out from the PZ numbering while the receipt is not yet in the list, so
    // it does not count itself.
    NextDocumentNumber(Opcje().NumerPZ, notes, number);
    pw->SetNumber(number);
    pw->SetDeliveryForm(QStringLiteral("produkcja"));
    // The summary is rebuilt after the line and the VAT flag are set, since it has to reflect
    // them.
    pw->RebuildPodsumowanie();
    // The bare pointer is kept because release empties pw. The caller borrows the receipt and must
    // not delete it.
    TPZtka *made = pw.get();
    notes->Add(pw.release());
    return made;
}

// Runs before a record or receipt is touched, so a refused production changes nothing.
void RequireStockHandling()
{
    if (!Opcje().StanyMagazynowe)
        RaiseError(QStringLiteral(u"Obsługa stanów magazynowych jest wyłączona. Produkcja na magazyn nie jest "
                                  u"możliwa.\r\nPrzejdź do ustawień fakturowania i włącz obsługę magazynu."));
}

// Serves to preset the "add as new" box. The price is not compared, so a record that differs only
// in price still counts as the same product. A null record does not match.
bool MatchesProduct(const TTowaryItem *record, const TProdukt &product)
{
    return record && record->Pkwiu() == product.Pkwiu() && record->Unit() == product.Unit() &&
           record->Name() == product.Name() && record->VatRate() == product.VatRate();
}

} // namespace

TTowaryItem *ProduceIntoWarehouse(TProdukt &product, Money quantity, bool addNew, bool withPw)
{
    RequireStockHandling();
    tVqxList &goods = FirstWarehouse();
    TTowaryItem *record = FindTowarByCode(&goods, product.Code(), false);
    // With addNew a further record is made even when one already carries this code. Without it the
    // found record is used, and a missing one stops the operation before stock changes.
    if (addNew) {
        record = new TTowaryItem;
        record->SetCode(product.Code());
        record->SetName(product.Name());
        record->SetUnit(product.Unit());
        record->SetPkwiu(product.Pkwiu());
        record->SetPrice(product.Price());
        record->SetVatRate(product.VatRate());
        goods.Add(record);
    } else if (!record) {
        RaiseError(QStringLiteral(u"Nie jest możliwe nie dodanie pozycji do magazynu!"));
    }
    // These fields are set on a found record too, while its name, unit and sale price stay. They
    // have to be in place before MakePwReceipt, which copies the record into its line.
    const Money cost = product.GetComponentsCost();
    record->SetDescription(product.Description());
    record->SetPurchasePrice(cost);
    record->SetRegisterPrice(cost);
    record->SetLumpSumCategory(kLumpSumProduction);
    record->SetBookColumn(kBookColumnSale);
    // The receipt first, so that its number stands in the stock-log lines.
    const TvqxGenericItem *source = &product;
    if (withPw)
        source = MakePwReceipt(*record, quantity);
    record->ZmienStan(source, quantity);
    // The components are booked under the same source as the product, so with a receipt both sides
    // of the production refer to the PW, and without one to the product.
    product.TakeComponentsOffStock(quantity, source);
    goods.MarkModified();
    return record;
}

namespace {

// What a sale of the product takes off its components: the quantity of the
// product's lines on the invoice, less the stock its goods record held
// before (that part was produced, and consumed its components, earlier).
Money ComponentsToTake(const TCustomFaktura &invoice, const QString &code, Money heldBefore)
{
    Money sold;
    // The invoice may have been edited before saving, so its lines are counted instead of assuming
    // one. The product may stand on several lines or on none; codes are compared without regard to
    // case.
    for (qsizetype i = 0; i < invoice.LineCount(); ++i)
        if (const TTowaryItem *line = invoice.Line(i); line && SameTextIgnoringCase(line->Code(), code))
            sold += line->Quantity();
    // Sold 10 with 4 held before gives 6 to take, and sold 10 with 12 held gives 0. A negative
    // stock counts as 0, so with -3 held the whole 10 is taken.
    const Money take = sold - std::max(heldBefore, Money());
    return std::max(take, Money());
}

} // namespace

// ---------------------------------------------------------------------------
// The product card

TeNowyProdukt::TeNowyProdukt(TProdukt *product, QWidget *parent) : TVqxForm(parent), m_product(product)
{
    // The constructor builds the controls and leaves them without the product's values; showEvent
    // fills those in.
    setObjectName(QStringLiteral("TeNowyProdukt"));
    setWindowTitle(QStringLiteral("Gotowy produkt"));
    resize(560, 440);
    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;

    iFoto = new TVqxImage(this);
    iFoto->setObjectName(QStringLiteral("iFoto"));
    SetAlign(iFoto, alRight);
    iFoto->setFixedWidth(160);

    auto *pDane = new TvqxPanel(this, alClient);
    pDane->setObjectName(QStringLiteral("pDane"));
    auto *form = new QFormLayout;
    auto *holder = new QWidget(pDane);
    SetAlign(holder, alClient);
    holder->setLayout(form);
    eNazwa = NewDictionaryCombo(holder, "eNazwa", u"Towary-Nazwy.dat");
    eJm = NewDictionaryCombo(holder, "eJm", u"Towary-JM.dat");
    ePKWiU = NewDictionaryCombo(holder, "ePKWiU", u"Towary-PKWiU.dat");
    eEAN = NewDictionaryCombo(holder, "eEAN", u"Towary-EANy.dat");
    eStawkaVAT = new TvqxLuCombo(holder);
    eStawkaVAT->setObjectName(QStringLiteral("eStawkaVAT"));
    // A rate can be typed as well as picked, which is why bOKClick converts the text and may
    // refuse it.
    eStawkaVAT->setEditable(true);
    eStawkaVAT->addItems(VatRateEntries());
    cbUsluga = new QCheckBox(QStringLiteral(u"usługa"), holder);
    cbUsluga->setObjectName(QStringLiteral("cbUsluga"));
    eCena = new TvqxNumberEdit(holder);
    eCena->setObjectName(QStringLiteral("eCena"));
    eCena->SetDisplayFormat(QStringLiteral("0.00##"));
    mOpis = new QPlainTextEdit(holder);
    mOpis->setObjectName(QStringLiteral("mOpis"));
    ePlikFoto = new QLineEdit(holder);
    ePlikFoto->setObjectName(QStringLiteral("ePlikFoto"));
    form->addRow(QStringLiteral("Nazwa:"), eNazwa);
    form->addRow(QStringLiteral("Jednostka miary:"), eJm);
    form->addRow(QString(), cbUsluga);
    form->addRow(QStringLiteral(u"Cena sprzedaży netto:"), eCena);
    form->addRow(QStringLiteral("Stawka VAT:"), eStawkaVAT);
    form->addRow(Opcje().NazwaPKWiU + QLatin1Char(':'), ePKWiU);
    form->addRow(QStringLiteral("Kod (EAN):"), eEAN);
    form->addRow(QStringLiteral("Opis:"), mOpis);
    form->addRow(QStringLiteral(u"Plik zdjęcia:"), ePlikFoto);
    // Fires on each change of the text, so the picture follows the file name while it is typed.
    connect(ePlikFoto, &QLineEdit::textChanged, this, [this] { GuardedCall([this] { ePlikFotoChange(); }); });
}

void TeNowyProdukt::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Show events can come more than once for the same form. Filling the fields again would
    // overwrite what the user has typed.
    if (m_shown || !m_product)
        return;
    m_shown = true;
    // The buttons were made first: the keyboard starts at the name, and Tab
    // runs through the data before OK and Anuluj.
    if (QWidget *first = ChainTabOrder({Control<QWidget>(QStringLiteral("pDane")), bOK, bAnuluj}))
        first->setFocus(Qt::TabFocusReason);
    const TProdukt &p = *m_product;
    eNazwa->setEditText(p.Name());
    eJm->setEditText(p.Unit());
    cbUsluga->setChecked(p.IsService());
    eCena->SetValue(p.Price());
    mOpis->setPlainText(p.Description());
    ePlikFoto->setText(p.PhotoFile());
    ePKWiU->setEditText(p.Pkwiu());
    eEAN->setEditText(p.Code());
    eStawkaVAT->setEditText(VatRateText(p.VatRate()));
    // Called directly as well, because setText sends no textChanged when the text stays the same,
    // as with an empty file name in a new card.
    ePlikFotoChange();
}

void TeNowyProdukt::ePlikFotoChange()
{
    // The height is taken as at least 160, so the picture gets a usable size even while the image
    // control is still lower than that.
    LoadPictureIntoImage(ePlikFoto->text(), iFoto, iFoto->width(), qMax(iFoto->height(), 160));
}

void TeNowyProdukt::bOKClick()
{
    // The result is reset first and becomes mrOk in the last step, so an error raised by a check
    // does not leave the card accepted.
    SetModalResult(mrNone);
    if (eNazwa->currentText().trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać nazwę gotowego produktu!"));
    if (eEAN->currentText().trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać unikalny kod gotowego produktu!\r\nNajlepiej kod kreskowy EAN-13."));
    // A rate no rule reads stops here, naming it, before the product changes.
    const Money rate = VatRateFromText(eStawkaVAT->currentText(), TVatRateUse::Goods);
    TProdukt &p = *m_product;
    // Trimming served the checks above only; the name and code are stored as typed, with outer
    // spaces kept.
    p.SetName(eNazwa->currentText());
    p.SetUnit(eJm->currentText());
    p.SetIsService(cbUsluga->isChecked());
    p.SetPrice(RoundMoneyTo(eCena->Value(), kStepUnit));
    p.SetDescription(mOpis->toPlainText());
    p.SetPhotoFile(ePlikFoto->text());
    p.SetPkwiu(ePKWiU->currentText());
    p.SetCode(eEAN->currentText());
    p.SetVatRate(rate);
    p.Changed();
    SetModalResult(mrOk);
}

// The product is written in bOKClick after the checks, so cancelling leaves it unchanged and gives
// false. A null product also gives false, without a card.
bool EditProdukt(TProdukt *product)
{
    if (!product)
        return false;
    std::unique_ptr<TeNowyProdukt> form(CreateForm<TeNowyProdukt>(product));
    return form->ShowModal() == mrOk;
}

// ---------------------------------------------------------------------------
// The module

TeModulProdukcja::TeModulProdukcja(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulProdukcja"));
    setWindowTitle(QStringLiteral("Produkcja"));
    // Products are not dated: no period bar.
    pFiltr->hide();

    // The commands in a column at the left, as in the other list modules.
    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(190);
    // Makes one command label and returns it, so the member can be kept and given its click action
    // further down. It serves both the command column and the component panel.
    const auto link = [](QWidget *parent, const char *name, const QString &caption, TVqxGlyphType glyph) {
        auto *label = new TvqxClickableLabel(parent);
        label->setObjectName(QString::fromLatin1(name));
        label->SetTextAndGlyph(caption, glyph);
        SetAlign(label, alTop);
        return label;
    };
    bNowyProdukt = link(pPrzyciski, "bNowyProdukt", QStringLiteral("Nowy produkt"), b_Write);
    bEdycja = link(pPrzyciski, "bEdycja", QStringLiteral("Edytuj"), b_Write);
    bUsun = link(pPrzyciski, "bUsun", QStringLiteral(u"Usuń"), b_Usun);
    bDrukuj = link(pPrzyciski, "bDrukuj", QStringLiteral("Drukuj"), b_Drukuj);
    bDrukujWykaz = link(pPrzyciski, "bDrukujWykaz", QStringLiteral(u"Wykaz produktów"), b_Drukuj_Wykaz);
    bWyprodukujNaMagazyn =
        link(pPrzyciski, "bWyprodukujNaMagazyn", QStringLiteral("Wyprodukuj na magazyn"), b_Dodaj);
    bSprzedajNaFakture = link(pPrzyciski, "bSprzedajNaFakture", QStringLiteral(u"Sprzedaj na fakturę"), b_Copy);
    cbPokazPanel = new QCheckBox(QStringLiteral(u"skład produktu"), pPrzyciski);
    cbPokazPanel->setObjectName(QStringLiteral("cbPokazPanel"));
    // Checked before the toggled signal is connected, so building the form does not run sgClick on
    // a half-made module.
    cbPokazPanel->setChecked(true);
    SetAlign(cbPokazPanel, alTop);

    pPanel = new TvqxPanel(this, alRight);
    pPanel->setObjectName(QStringLiteral("pPanel"));
    pPanel->setFixedWidth(420);
    lbProdukt = new QLabel(pPanel);
    lbProdukt->setObjectName(QStringLiteral("lbProdukt"));
    lbProdukt->setWordWrap(true);
    lbProdukt->setTextFormat(Qt::RichText);
    SetAlign(lbProdukt, alTop);
    auto *pSklad = new TvqxPanel(pPanel, alLeft);
    pSklad->setObjectName(QStringLiteral("pSklad"));
    pSklad->setFixedWidth(130);
    bDodajSklad = link(pSklad, "bDodajSklad", QStringLiteral("Dodaj"), b_Dodaj);
    vqxClickableLabel2 = link(pSklad, "vqxClickableLabel2", QStringLiteral(u"Z bazy towarów"), b_Dodaj);
    bZmienSklad = link(pSklad, "bZmienSklad", QStringLiteral(u"Zmień"), b_Write);
    bUsunSklad = link(pSklad, "bUsunSklad", QStringLiteral(u"Usuń"), b_Usun);
    bWgore = link(pSklad, "bWgore", QStringLiteral(u"W górę"), b_None);
    bWdol = link(pSklad, "bWdol", QStringLiteral(u"W dół"), b_None);
    iFoto = new TVqxImage(pPanel);
    iFoto->setObjectName(QStringLiteral("iFoto"));
    SetAlign(iFoto, alBottom);
    iFoto->setFixedHeight(160);
    sgReceptura = new TVqxGrid(pPanel);
    sgReceptura->setObjectName(QStringLiteral("sgReceptura"));
    SetAlign(sgReceptura, alClient);
    sgReceptura->SetRowCount(2);
    sgReceptura->SetFixedRows(1);
    sgReceptura->SetColCount(5);
    const QStringList recipeTitles = {QString(), QString(), QStringLiteral("Składnik"), QStringLiteral(u"Ilość"),
                                      QStringLiteral(u"Wartość")};
    for (int c = 0; c < recipeTitles.size(); ++c)
        sgReceptura->SetCell(0, c, recipeTitles.at(c));

    SetTitles({QString(), QString(), QStringLiteral("Nazwa"), QStringLiteral("J.m."), QStringLiteral(u"Cena"),
               QStringLiteral("Koszt"), QStringLiteral("Narzut")});

    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    // Showing or hiding the panel changes the room left for the product grid, so its columns are
    // fitted again after sgClick has set the panel's visibility.
    connect(cbPokazPanel, &QCheckBox::toggled, this, [this] {
        GuardedCall([this] {
            sgClick();
            FitGridColumns(sg, StretchColumn(), true, true);
        });
    });
    const auto on = [](TvqxClickableLabel *label, std::function<void()> click) { label->SetOnClick(std::move(click)); };
    on(bNowyProdukt, [this] { bNowyProduktClick(); });
    SetNewDocumentCommand([this] { bNowyProduktClick(); });
    on(bEdycja, [this] { bEdycjaClick(); });
    on(bUsun, [this] { bUsunClick(); });
    on(bDrukuj, [this] { bDrukujClick(); });
    on(bDrukujWykaz, [this] { bDrukujWykazClick(); });
    on(bWyprodukujNaMagazyn, [this] { bWyprodukujNaMagazynClick(); });
    on(bSprzedajNaFakture, [this] { bSprzedajNaFaktureClick(); });
    on(bDodajSklad, [this] { bDodajSkladClick(); });
    on(vqxClickableLabel2, [this] { vqxClickableLabel2Click(); });
    on(bZmienSklad, [this] { bZmienSkladClick(); });
    on(bUsunSklad, [this] { bUsunSkladClick(); });
    on(bWgore, [this] { MoveSklad(true); });
    on(bWdol, [this] { MoveSklad(false); });
}

tVqxList *TeModulProdukcja::List() const { return ProductsList(); }

void TeModulProdukcja::CollectItems(TStringsWithObjects &strings)
{
    strings.clear();
    tVqxList *products = ProductsList();
    if (!products)
        return;
    // Each entry carries the product pointer as its object, borrowed from the list.
    for (qsizetype i = 0, count = products->Count(); i < count; ++i)
        if (auto *p = dynamic_cast<TProdukt *>(products->GetItem(i)))
            strings.append({p->Name(), p});
}

void TeModulProdukcja::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &)
{
    const auto *p = dynamic_cast<const TProdukt *>(object);
    if (!p)
        return;
    // Summed once per row and used for both the cost and the markup cell, so the two cannot
    // disagree.
    const Money cost = p->GetComponentsCost();
    row.SetCell(1, p->IsService() ? QStringLiteral("U") : QString());
    row.SetCell(2, NameCell(p->Name()));
    row.SetCell(3, EscapeMarkup(p->Unit()));
    row.SetCell(4, Right(QStringLiteral("<b>") + MoneyToText(p->Price()) + QStringLiteral("</b>")));
    row.SetCell(5, Right(MoneyToText(cost)));
    const QString markup = ProductMarkupText(p->Price(), cost);
    row.SetCell(6, markup.isEmpty() ? QString() : Right(AmountCellHtml(markup)));
}

// The click handler runs after the list is refilled, because the selection may have moved or its
// product may be gone, and the side panel has to follow.
void TeModulProdukcja::Refresh()
{
    RefreshList();
    sgClick();
}

// The commands use the result without a null check, so they depend on SelectedAs raising an error
// when no product is selected.
TProdukt *TeModulProdukcja::SelectedProdukt() { return SelectedAs<TProdukt>(); }

// Stops with the selection message when the selected object is not a component row, so callers get
// a usable pointer.
TTowarUsluga *TeModulProdukcja::SelectedSkladnik()
{
    auto *row = dynamic_cast<TTowarUsluga *>(GridSelectedObjectOrError(sgReceptura));
    if (!row)
        RaiseError(SelectionError());
    return row;
}

void TeModulProdukcja::FillReceptura(TProdukt *product)
{
    TStringsWithObjects rows;
    tVqxList &components = product->Skladniki();
    for (qsizetype i = 0; i < components.RawCount(); ++i)
        if (auto *row = dynamic_cast<TTowarUsluga *>(components.RawItem(i)))
            rows.append({row->Name(), row});
    // The formatter reads the component again from each entry's object; the entry's text is just
    // the name.
    FillGridFromStringsEx(sgReceptura, &rows, false, nullptr, [](tVqxObject *object, TRowWriter &row, TGridSums &) {
        const auto *c = dynamic_cast<const TTowarUsluga *>(object);
        if (!c)
            return;
        row.SetCell(1, c->Service() ? QStringLiteral("U") : QString());
        row.SetCell(2, NameCell(c->Name()));
        row.SetCell(3, Right(CurrToStrShort(c->Quantity()) + QLatin1Char(' ') + EscapeMarkup(c->Unit())));
        row.SetCell(4, Right(MoneyToText(c->Value())));
    });
    const QStringList titles = {QString(), QString(), QStringLiteral("Składnik"), QStringLiteral(u"Ilość"),
                                QStringLiteral(u"Wartość")};
    for (int c = 0; c < titles.size(); ++c)
        sgReceptura->SetCell(0, c, titles.at(c));
    // Done last, with the cells and titles in place, so that the widths are measured on the final
    // contents.
    FitGridColumns(sgReceptura, 2, true, true);
}

void TeModulProdukcja::sgClick()
{
    // Uses the lookup that does not raise an error: this also runs from Refresh, where an empty
    // list or no selection is normal and simply hides the panel.
    auto *product = dynamic_cast<TProdukt *>(GridSelectedObject(sg));
    pPanel->setVisible(cbPokazPanel->isChecked() && product);
    if (!product || !cbPokazPanel->isChecked())
        return;
    // The description is escaped before its line breaks become <br>; in the opposite order the
    // tags would be escaped too and show up as text.
    lbProdukt->setText(QStringLiteral("<b>") + product->Name().toHtmlEscaped() + QStringLiteral("</b><br>") +
                       product->Description().toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>")));
    FillReceptura(product);
    LoadPictureIntoImage(product->PhotoFile(), iFoto, pPanel->width(), iFoto->height());
}

void TeModulProdukcja::bNowyProduktClick()
{
    tVqxList *products = ProductsList();
    if (!products)
        RaiseError(QStringLiteral(u"Lista produktów nie została jeszcze utworzona."));
    // The new product is handed over as a unique_ptr, so nothing is left to free here when the
    // edit is cancelled.
    EditAndAdd(*products, std::make_unique<TProdukt>());
    Refresh();
}

void TeModulProdukcja::bEdycjaClick()
{
    SelectedProdukt()->Edytuj();
    Refresh();
}

void TeModulProdukcja::bUsunClick()
{
    TProdukt *product = SelectedProdukt();
    // The product pointer must not be used after this call, as a confirmed removal may have ended
    // its life; Refresh reads the list anew.
    ConfirmAndRemove(*ProductsList(), product);
    Refresh();
}

void TeModulProdukcja::bDrukujClick() { SelectedProdukt()->Drukuj(); }

void TeModulProdukcja::bDrukujWykazClick() { PrintGrid(sg, QStringLiteral(u"Wykaz produktów"), QString(), false); }

void TeModulProdukcja::bDodajSkladClick()
{
    TProdukt *product = SelectedProdukt();
    auto row = std::make_unique<TTowarUsluga>();
    // The row is edited before it joins the product. On cancel the unique_ptr frees it and the
    // product stays unchanged.
    if (!row->Edytuj())
        return;
    product->Skladniki().Add(row.release());
    // The component row sits in the product's own list, so the product list has to be told
    // separately that its data changed.
    ProductsList()->MarkModified();
    Refresh();
}

void TeModulProdukcja::vqxClickableLabel2Click()
{
    TProdukt *product = SelectedProdukt();
    TTowaryItem *towar = ChooseTowar(1);
    if (!towar)
        RaiseError(QStringLiteral(u"Nie wybrałeś towaru!"));
    TTowarUslugaFields f;
    f.Name = towar->Name();
    // The code ties the row to its goods record, since TakeComponentsOffStock searches by it when
    // the product is made or sold.
    f.Code = towar->Code();
    f.Unit = towar->Unit();
    f.Pkwiu = towar->Pkwiu();
    f.VatRate = towar->VatRate();
    f.Quantity = Money::FromInteger(1);
    // The purchase price is taken, not the sale price, because the row's value counts towards the
    // product's cost.
    f.Price = towar->PurchasePrice();
    std::unique_ptr<TTowarUsluga> row = NewTowarUsluga(f);
    // Carried over separately from the fields. The flag decides whether the component is taken off
    // stock, since services are skipped there.
    row->SetService(towar->IsService());
    product->Skladniki().Add(row.release());
    ProductsList()->MarkModified();
    Refresh();
}

void TeModulProdukcja::bZmienSkladClick()
{
    // The result is not needed; the call stands for its error when no product is selected, before
    // the component is looked up.
    SelectedProdukt();
    if (SelectedSkladnik()->Edytuj())
        ProductsList()->MarkModified();
    Refresh();
}

void TeModulProdukcja::bUsunSkladClick()
{
    TProdukt *product = SelectedProdukt();
    // A declined confirmation leaves the product list unmarked.
    if (ConfirmAndRemove(product->Skladniki(), SelectedSkladnik()))
        ProductsList()->MarkModified();
    Refresh();
}

void TeModulProdukcja::MoveSklad(bool up)
{
    TProdukt *product = SelectedProdukt();
    TTowarUsluga *row = SelectedSkladnik();
    MoveItemUpDown(&product->Skladniki(), row, up);
    ProductsList()->MarkModified();
    Refresh();
    // Refresh refills the component grid, so the moved row is selected again by its new place in
    // the list. Grid row 0 holds the titles, hence the + 1: a component at index 2 stands in grid
    // row 3.
    const qsizetype index = product->Skladniki().IndexOf(row);
    if (index >= 0)
        sgReceptura->setCurrentIndex(sgReceptura->model()->index(int(index) + 1, 2));
}

void TeModulProdukcja::bWyprodukujNaMagazynClick()
{
    TProdukt *product = SelectedProdukt();
    // Checked before the dialog too, so the user does not fill it in just to be refused by
    // ProduceIntoWarehouse.
    RequireStockHandling();
    const TTowaryItem *found = FindTowarByCode(WarehouseList(1), product->Code(), false);
    TInputBoxRequest r;
    r.Caption = QStringLiteral("Wyprodukuj na magazyn");
    r.BoolCaption[0] = QStringLiteral(u"Dodaj jako nową pozycję do magazynu");
    // Ticked when the code is unknown or its record differs from the product. When the user
    // unticks it although no record has the code, ProduceIntoWarehouse stops with an error.
    r.Bool[0] = !MatchesProduct(found, *product);
    r.BoolCaption[1] = QStringLiteral(u"Wygeneruj druk przyjęcia PW");
    r.Bool[1] = false;
    r.AmountCaption[0] = QStringLiteral(u"#Ilość produktu");
    // The dialog carries amounts as bare Money units, so the quantity goes in through Units and
    // comes back through FromUnits.
    r.Amount[0] = Money::FromInteger(1).Units();
    const TInputBoxResult answer = UiHooks().InputBox(r);
    if (!answer.OK)
        return;
    const Money quantity = Money::FromUnits(answer.Amount[0]);
    TTowaryItem *record = ProduceIntoWarehouse(*product, quantity, answer.Bool[0], answer.Bool[1]);
    Refresh();
    UiHooks().MessageDialog(QStringLiteral(u"%Dodałem produkcję do magazynu.\r\n") + record->OpisHtmlDoListy());
}

void TeModulProdukcja::bSprzedajNaFaktureClick()
{
    TProdukt *product = SelectedProdukt();
    // A temporary line that lives until this method returns. It takes its data from the product,
    // so selling does not need a goods record in the warehouse.
    TTowaryItem line;
    line.SetName(product->Name());
    line.SetDescription(product->Description());
    line.SetUnit(product->Unit());
    line.SetPkwiu(product->Pkwiu());
    line.SetCode(product->Code());
    line.SetPrice(product->Price());
    line.SetVatRate(product->VatRate());
    // The components' cost goes in as the purchase price, the same value that production writes to
    // the goods record.
    line.SetPurchasePrice(product->GetComponentsCost());
    line.SetIsService(product->IsService());
    const TTowaryItem *record = FindTowarByCode(WarehouseList(1), product->Code(), false);
    // Read before the invoice is made, because the invoice itself lowers this stock. Read
    // afterwards, it would make part of the earlier production look unmade and its components
    // would be taken twice.
    const Money heldBefore = record ? record->Quantity() : Money();
    tVqxList *invoices = InvoicesList();
    // The count before the dialog shows afterwards whether an invoice was really added; if so, the
    // last one in the list is taken as the new one.
    const qsizetype before = invoices ? invoices->Count() : 0;
    if (!NowaFakturaVATZPozycja(&line, nullptr) || !invoices || invoices->Count() <= before)
        return;
    const auto *invoice = dynamic_cast<const TCustomFaktura *>(invoices->GetItem(invoices->Count() - 1));
    // The invoice took the product itself off stock (when stock handling is
    // on); its components go for what was not produced beforehand.
    if (!invoice || !Opcje().StanyMagazynowe)
        return;
    const Money take = ComponentsToTake(*invoice, product->Code(), heldBefore);
    // The invoice is given as the source, so the components' stock changes refer to the sale.
    // Nothing is booked when earlier production covers the whole sale.
    if (take > Money())
        product->TakeComponentsOffStock(take, invoice);
}

// ---------------------------------------------------------------------------

void RegisterProdukcja()
{
    RegisterStreamClass(TProdukt::Class, kProduktStreamId);
    // Start and free are handed over as a pair, so the product list is created and released with
    // the data layer and not by the module form.
    AddDataLayerStep(StartProducts, FreeProducts);
    RegisterModuleForm(226, FormClassOf<TeModulProdukcja>());
}
