/*
 * Keeps the goods base: free routines filter, reprice, merge and sort a warehouse list, and a form
 * shows the list and runs them. The routines that change the list work out their results in slices
 * and touch it only after the last slice. In the form CollectItems records the chosen price and
 * VAT setting, which the row writers and sums read later instead of asking the controls again.
 * Several commands end in AfterCommand, which marks the list changed when needed and refreshes.
 * The first showing may also fill empty text dictionaries through FillDictionaries,
 * GatherDictionaryTexts, a pool thread and TakeDictionaryTexts.
 */
#include "documents/EdycjaBazyTowarow.h"

#include "core/CodePages.h"
#include "core/ErrorRoutines.h"
#include "core/ExchangeRates.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/DocumentNumbers.h"
#include "documents/DocumentsParts.h"
#include "data/TextLists.h"
#include "documents/DocumentLists.h"
#include "documents/EdycjaDanychTowaru.h"
#include "documents/Faktura.h"
#include "documents/ImportCennikaDostawcy.h"
#include "documents/NowaFaktura.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "documents/VatSummary.h"
#include "platform/ProgramFolder.h"
#include "app/GridExport.h"
#include "app/CommandRegistry.h"
#include "app/GridService.h"
#include "app/ListModuleParts.h"
#include "app/ModuleRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/ComboTextLists.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/PickDialog.h"
#include "ui/Pictures.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "ui/WaitCursor.h"
#include "ui/WinColors.h"

#include <QCheckBox>
#include <QCollatorSortKey>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>
#include <QRadioButton>
#include <QSet>
#include <QStringBuilder>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// The background of a row below its minimum stock.
constexpr quint32 BelowMinimumColor = 0x3DD9FF;
// The euro's place in CurrentRates and its currency number for ConvertCurrency; the check for a
// missing rate holds only while both mean the same currency.
constexpr int EuroIndex = 22;

// Gives null for null and for objects of another type, so callers test the result once for both
// cases.
TTowaryItem *AsTowar(tVqxObject *object) { return dynamic_cast<TTowaryItem *>(object); }

// The text made safe for markup; shared, not copied, when nothing needs it
// (a listing escapes half a million texts).
QString Escaped(const QString &text)
{
    // Only these two characters call for escaping. A text with just a double quote comes back as
    // it is, which is why WriteCells replaces quotes itself where a text goes into an attribute.
    for (const QChar ch : text)
        if (ch == u'&' || ch == u'<')
            return EscapeMarkup(text);
    return text;
}

// Brought to Money so that it can be compared with the stock quantity without mixing number types.
Money MinimumStock(const TTowaryItem &t) { return Money::FromValue(t.MinimumStock()); }

bool BelowMinimum(const TTowaryItem &t)
{
    // A minimum of 0 means none was set. With a minimum of 5 a stock of 4 is below it and a stock
    // of 5 is not.
    const Money minimum = MinimumStock(t);
    return minimum > Money() && t.Quantity() < minimum;
}

// base × margin / 100 rounded once to the grosz, added to base.
Money WithMargin(Money base, Money margin)
{
    // No margin returns the base untouched, without even rounding it.
    if (margin == Money())
        return base;
    // Both factors are counted in ten-thousandths, hence the extra 10000 in the divisor. Base
    // 10.00 is 100000 units and margin 15 is 150000; their product divided by 1000000 is 15000
    // units, that is 1.50, and the result is 11.50.
    return base + RoundMoneyExact(base.Units(), margin.Units(), __int128(100) * 10000, kStepGrosz);
}

// The compaction's key: name, PKWiU, unit, code, price and rate.
struct TCompactKey {
    // The texts are compared exactly, so names differing in letter case alone are different goods
    // to the compaction.
    QString Name, Pkwiu, Unit, Code;
    // Held as whole Money units, which makes equality exact and the hash agree with it.
    qint64 Price = 0, Rate = 0;
    bool operator==(const TCompactKey &) const = default;
};

size_t qHash(const TCompactKey &k, size_t seed = 0)
{
    // Takes the same fields as operator==. Leaving a compared field out would only cost speed, but
    // adding one that is not compared would let equal keys miss each other.
    return qHashMulti(seed, k.Name, k.Pkwiu, k.Unit, k.Code, k.Price, k.Rate);
}

QString SortKey(const TTowaryItem &t, int key)
{
    // The keys are those the sorting menu passes: 1 is the code, 2 the group and then the name,
    // anything else the name.
    switch (key) {
    case 1: return t.Code();
    case 2:
        // The group is padded to 20 places so that the name starts at the same place after short
        // and longer groups, and the name decides only within one group.
        return PadWithBlanks(false, 20, t.Group()) + QLatin1Char('|') + PadWithBlanks(true, 20, t.Name());
    default: return t.Name();
    }
}

// A filter box's dictionary (every name or code of a large goods base:
// 20,000 of each) given to the box, as AttachToCombo gives it to a new one,
// the first time the box takes the focus, before anything is typed or its
// list drops down: the entries made for the four boxes in the click that
// opened the module were a quarter of that click.
class TGoodsDictionaryOnFocus : public QObject {
public:
    TGoodsDictionaryOnFocus(TvqxLuCombo *box, const char16_t *name)
        : QObject(box), m_name(name)
    {
        // The box is this object's parent, so the filter goes with the box if the focus never
        // comes. The name is kept as a bare pointer and has to outlive the filter, as the string
        // literals passed by the form do.
        box->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        auto *box = qobject_cast<TvqxLuCombo *>(watched);
        // Taken off before anything else, so the dictionary is looked for once; if it is not
        // registered then, later focusing does not try again.
        watched->removeEventFilter(this);
        // A box that already has a text list keeps it.
        if (box && !box->AttachedTextList())
            if (TVqxStringList *list = FindRegisteredStringList(QString::fromUtf16(m_name)))
                AttachToCombo(*list, box);
        // Deleted later, not at once, because the object is still running its own method.
        deleteLater();
        // False lets the box handle the focus event as usual.
        return false;
    }

private:
    const char16_t *m_name;
};

} // namespace

// ---- The routines over the list ----

void FilterTowary(tVqxList *list, const TGoodsFilter &filter, TStringsWithObjects &into)
{
    if (!list)
        return;
    // With neither kind ticked both are shown; ticking one shows that kind, and ticking both
    // equals ticking none.
    const bool kinds = filter.Services || filter.Goods;
    // Room for every entry at once (grown by doubling, 20,000 goods were
    // copied again and again).
    into.reserve(into.size() + list->RawCount());
    ForEachListObject(list, [&](tVqxObject *object) {
        TTowaryItem *t = AsTowar(object);
        if (!t)
            return;
        const bool service = t->IsService();
        if (kinds && !(service ? filter.Services : filter.Goods))
            return;
        // Services keep no stock and pass the stock filter. ApplyPriceChange reads its own
        // OnlyInStock differently and leaves services out.
        if (!service && filter.OnlyInStock && t->Quantity() <= Money())
            return;
        if (!filter.Name.isEmpty() && !TextContains(filter.Name, t->Name()))
            return;
        if (!filter.Code.isEmpty() && !TextContains(filter.Code, t->Code()))
            return;
        // The group is matched from its beginning, while the name, code and producer match
        // anywhere in the text. An empty filter text lets everything through.
        if (!filter.Group.isEmpty() && !TextStartsWith(filter.Group, t->Group()))
            return;
        if (!filter.Producer.isEmpty() && !TextContains(filter.Producer, t->Producer()))
            return;
        into.append({QString(), t});
    });
}

QString PriceChangeFieldName(TvqxSlot<TTowaryItem> field)
{
    // The purchase and register prices have no name here; the empty string is how bPrzecenaClick
    // learns that the chosen price may not be changed in bulk.
    if (field == TTowaryItem::EuroPriceSlot)
        return QStringLiteral("cena EUR po kursie");
    if (field == TTowaryItem::PriceSlot)
        return QStringLiteral("cena podstawowa");
    if (field == TTowaryItem::SecondPriceSlot)
        return QStringLiteral("cena 2");
    if (field == TTowaryItem::ThirdPriceSlot)
        return QStringLiteral("cena 3");
    return QString();
}

void CheckPriceChangeRates(const TGoodsPriceChange &change)
{
    // Without the rate the conversion gives 0, and every price would become 0.
    if (change.Field == TTowaryItem::EuroPriceSlot && change.FromPurchase && CurrentRates[EuroIndex] == Money())
        RaiseError(QStringLiteral(u"Brak kursu euro w bieżącej tabeli kursów. Pobierz lub wpisz kursy walut."));
}

int ApplyPriceChange(tVqxList *list, const TGoodsPriceChange &change)
{
    // Checked before any price is worked out, though the form has checked already before its
    // backup, so other callers are held to the same rule.
    CheckPriceChangeRates(change);
    if (!list)
        return 0;
    // The new prices a slice at a time; they are set only after the last,
    // so that a stop changes none.
    std::vector<std::pair<TTowaryItem *, Money>> prices;
    ForListEntriesInSteps(*list, QStringLiteral(u"Przygotowuję nowe ceny"), [&](qsizetype i) {
        TTowaryItem *t = AsTowar(list->RawItem(i)->AsObject());
        if (!t)
            return;
        // Here the stock filter drops services altogether, along with goods whose quantity is zero
        // or negative.
        if (change.OnlyInStock && (t->IsService() || t->Quantity() <= Money()))
            return;
        // Without FromPurchase the margin is laid on the price being changed, so running the same
        // change twice raises it twice.
        Money base = t->GetCurr(change.Field);
        if (change.FromPurchase) {
            base = t->PurchasePrice();
            // The register price stands in where no purchase price was entered.
            if (base == Money())
                base = t->RegisterPrice();
        }
        // The order matters: margin first, then the conversion to euro, and the rounding last, so
        // that the chosen ending is still there in the price that is stored.
        Money price = WithMargin(base, change.Margin);
        if (change.FromPurchase && change.Field == TTowaryItem::EuroPriceSlot)
            price = ConvertCurrency(0, EuroIndex, price);
        if (change.Round)
            price = RoundUpToEnding(price, change.RoundTo);
        prices.emplace_back(t, price);
    });
    const int changed = int(prices.size());
    for (const auto &[t, price] : prices)
        t->SetCurr(change.Field, price);
    // Nothing chosen leaves the list unmarked. The result counts the records that were set,
    // including those whose new price equals the old one.
    if (changed)
        list->MarkModified();
    return changed;
}

qsizetype CompactTowary(tVqxList *list)
{
    if (!list)
        return 0;
    // Fixed for the whole pass, since the slices count back from the end with it.
    const qsizetype count = list->Count();
    // From the end: the first record met of each key stays.
    QHash<TCompactKey, TTowaryItem *> survivors;
    survivors.reserve(count);
    QHash<const tVqxObject *, TTowaryItem *> joinInto;
    // The keys a slice at a time, from the end; the list changes only after
    // the last, so that a stop leaves it whole.
    ForListEntriesInSteps(*list, QStringLiteral(u"Porządkuję bazę towarów"), [&](qsizetype k) {
        // Step 0 takes the last record. With records A, B, A the last A survives, and at step 2
        // the first A is noted as joining it; the result is B, A with A's quantities added up.
        TTowaryItem *t = AsTowar(list->RawItem(count - 1 - k)->AsObject());
        if (!t)
            return;
        TCompactKey key{t->Name(), t->Pkwiu(), t->Unit(), t->Code(), t->Price().Units(),
                        t->VatRate().Units()};
        auto it = survivors.find(key);
        // The survivor is always a record that stays, so joinInto never points at one that goes
        // itself and no quantity passes through a chain.
        if (it == survivors.end())
            survivors.insert(std::move(key), t);
        else
            joinInto.insert(t, it.value());
    });
    // With no duplicates the list is neither sorted nor marked as changed.
    if (joinInto.isEmpty())
        return 0;
    // The records to go are moved behind the others (the order of the rest
    // kept), then taken out from the end one by one: each record's quantity
    // moves only once the record has left the list, so an error part-way
    // leaves the stock whole.
    list->Sort([&joinInto](const tVqxObject *a, const tVqxObject *b) {
        return int(joinInto.contains(a)) - int(joinInto.contains(b));
    });
    qsizetype removed = 0;
    // Runs backwards, so that deleting at i does not shift the places still to be visited.
    for (qsizetype i = list->Count() - 1; i >= 0; --i) {
        tVqxObject *o = list->RawItem(i)->AsObject();
        TTowaryItem *into = joinInto.value(o);
        // The records to go stand together at the end, so the first one that is not to go ends the
        // work.
        if (!into)
            break;
        // Read before the record is taken out and retired. The cast needs no test, as joinInto was
        // filled with goods records alone.
        const Money quantity = static_cast<TTowaryItem *>(o)->Quantity();
        RetireObject(list->Delete(i));
        // Quantity alone is carried over: survivors of 3 and duplicates of 2 make 5. Fields
        // outside the key, such as the description, minimum stock and purchase price, stay the
        // survivor's.
        into->SetQuantity(into->Quantity() + quantity);
        ++removed;
    }
    list->MarkModified();
    return removed;
}

void SortTowary(tVqxList *list, int key)
{
    if (!list)
        return;
    const qsizetype count = list->Count();
    // Each text's collation key is built once here instead of at every comparison, which pays off
    // as a sort compares an entry many times.
    std::vector<std::pair<QCollatorSortKey, tVqxObject *>> keys;
    keys.reserve(size_t(count));
    // The keys a slice at a time; the order changes only after the last.
    ForListEntriesInSteps(*list, QStringLiteral(u"Przygotowuję listę towarów"), [&](qsizetype i) {
        if (tVqxObject *o = list->RawItem(i)->AsObject()) {
            const TTowaryItem *t = AsTowar(o);
            // Upper case makes the order ignore letter case. An object that is not a goods record
            // gets an empty key and so comes before those with text.
            keys.emplace_back(PolishSortKey(UpperText(t ? SortKey(*t, key) : QString())), o);
        }
    });
    // Stable, so goods with equal keys keep the order they had among themselves.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    // The sorted vector is turned into a place for each object, so the list's own sort compares
    // plain numbers. The places all differ, so its treatment of equal entries does not matter.
    QHash<const tVqxObject *, qsizetype> rank;
    rank.reserve(count);
    for (size_t i = 0; i < keys.size(); ++i)
        rank.insert(keys[i].second, qsizetype(i));
    list->Sort([&rank](const tVqxObject *a, const tVqxObject *b) {
        const qsizetype ra = rank.value(a), rb = rank.value(b);
        return ra < rb ? -1 : (ra > rb ? 1 : 0);
    });
    // Marked even when the order came out as it was.
    list->MarkModified();
}

// ---- The form ----

TeModulTowary::TeModulTowary(QWidget *parent) : TeModulListy(parent)
{
    // Builds the window from the filter area, the command buttons, the details panel, the grid and
    // its menu. The titles set here fix the column numbers used throughout the form.
    setObjectName(QStringLiteral("TeModulTowary"));
    setWindowTitle(QStringLiteral(u"Towary i usługi"));
    resize(1000, 640);
    // The goods have no period.
    belka->hide();

    auto *boxes = new QWidget(pFiltr);
    SetAlign(boxes, alClient);
    auto *grid = new QGridLayout(boxes);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(2);

    auto *texts = new QHBoxLayout;
    grid->addLayout(texts, 0, 0);
    cbMagazyn = new QComboBox(boxes);
    cbMagazyn->setObjectName(QStringLiteral("cbMagazyn"));
    cbMagazyn->setMinimumWidth(180);
    texts->addWidget(cbMagazyn);
    const auto combo = [&](const char *name, const char16_t *list, const QString &placeholder) {
        auto *c = new TvqxLuCombo(boxes);
        c->setObjectName(QString::fromLatin1(name));
        // Not kept anywhere: the box owns it, and it removes itself after the first focus.
        new TGoodsDictionaryOnFocus(c, list);
        c->setEditable(true);
        c->lineEdit()->setPlaceholderText(placeholder);
        c->setMinimumWidth(110);
        // The row shares its width among the boxes: a box's size is never
        // measured over every name or code it offers (20,000 names measured
        // stood the window still a third of a second at each opening).
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        texts->addWidget(c, 1);
        // A typed text is applied on Enter, not at every letter, since a refresh goes through the
        // whole warehouse list; the tick boxes below apply at once.
        connect(c->lineEdit(), &QLineEdit::returnPressed, this, [this] { GuardedCall([this] { RefreshList(); }); });
        return c;
    };
    eNazwa = combo("eNazwa", u"Towary-Nazwy.dat", QStringLiteral("nazwa"));
    eKod = combo("eKod", u"Towary-EANy.dat", QStringLiteral("kod"));
    cbGrupa = combo("cbGrupa", u"Towary-Grupy.dat", QStringLiteral("grupa"));
    cbProducent = combo("cbProducent", u"Towary-Producenci.dat", QStringLiteral("producent"));

    // Shared by the box helper over two grids: with 8 in a row, box 7 goes to row 0, column 7 and
    // box 8 to row 1, column 0. It must be set back to 0 before the second grid.
    int at = 0;
    const auto box = [&](QGridLayout *layout, const char *name, const QString &caption, bool on, int perRow) {
        auto *b = new QCheckBox(caption, boxes);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(on);
        layout->addWidget(b, at / perRow, at % perRow);
        ++at;
        return b;
    };
    auto *filters = new QGridLayout;
    grid->addLayout(filters, 1, 0);
    cbTowary = box(filters, "cbTowary", QStringLiteral("towary"), false, 8);
    cbUslugi = box(filters, "cbUslugi", QStringLiteral(u"usługi"), false, 8);
    cbTylkoTowaryDostepne =
        box(filters, "cbTylkoTowaryDostepne", QStringLiteral(u"tylko dostępne w magazynie"), false, 8);
    cbPlusVAT = box(filters, "cbPlusVAT", QStringLiteral("ceny z VAT"), false, 8);
    cbPokazPanel = box(filters, "cbPokazPanel", QStringLiteral(u"panel szczegółów"), true, 8);
    // The radio buttons get a parent of their own, which in Qt makes them one group where checking
    // one clears the others.
    auto *prices = new QWidget(boxes);
    auto *pricesLayout = new QHBoxLayout(prices);
    pricesLayout->setContentsMargins(0, 0, 0, 0);
    const auto radio = [&](const char *name, const QString &caption) {
        auto *r = new QRadioButton(caption, prices);
        r->setObjectName(QString::fromLatin1(name));
        pricesLayout->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the price toggles two buttons, one off and one on; acting on the one going
            // on gives a single refresh.
            if (on)
                GuardedCall([this] { RefreshList(); });
        });
        return r;
    };
    rbCena = radio("rbCena", QStringLiteral("cena"));
    rbCena2 = radio("rbCena2", QStringLiteral("cena 2"));
    rbCena3 = radio("rbCena3", QStringLiteral("cena 3"));
    rbCenaEUR = radio("rbCenaEUR", QStringLiteral("cena EUR"));
    rbCenaZakupu = radio("rbCenaZakupu", QStringLiteral("cena zakupu"));
    rbCenaEwidencyjna = radio("rbCenaEwidencyjna", QStringLiteral("cena ewidencyjna"));
    rbCena->setChecked(true);
    pricesLayout->addStretch(1);
    grid->addWidget(prices, 2, 0);

    auto *columns = new QGridLayout;
    grid->addLayout(columns, 3, 0);
    at = 0;
    cbPokazGrupe = box(columns, "cbPokazGrupe", QStringLiteral("grupa"), true, 8);
    cbPokazKod = box(columns, "cbPokazKod", QStringLiteral("kod"), true, 8);
    cbPokazPKWiU = box(columns, "cbPokazPKWiU", Opcje().NazwaPKWiU, false, 8);
    cbPokazJm = box(columns, "cbPokazJm", QStringLiteral("j.m."), true, 8);
    cbPokazVAT = box(columns, "cbPokazVAT", QStringLiteral("VAT"), true, 8);
    cbPokazIlosc = box(columns, "cbPokazIlosc", QStringLiteral(u"ilość"), true, 8);
    cbPokazWartosc = box(columns, "cbPokazWartosc", QStringLiteral(u"wartość"), true, 8);
    // These change which goods are listed or what their prices are, so the rows are made anew. The
    // column boxes after them only show or hide what is already there.
    for (QCheckBox *b : {cbTowary, cbUslugi, cbTylkoTowaryDostepne, cbPlusVAT})
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { RefreshList(); }); });
    for (QCheckBox *b : {cbPokazGrupe, cbPokazKod, cbPokazPKWiU, cbPokazJm, cbPokazVAT, cbPokazIlosc, cbPokazWartosc})
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbClick(); }); });
    connect(cbPokazPanel, &QCheckBox::toggled, this, [this] { GuardedCall([this] { sgClick(); }); });
    connect(cbMagazyn, &QComboBox::currentIndexChanged, this, [this] { GuardedCall([this] { RefreshList(); }); });
    // Measured after all rows of controls are in the layout; taken earlier, the height would cut
    // off those added later.
    pFiltr->setFixedHeight(boxes->sizeHint().height() + 4);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(160);
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                               std::function<void()> click) {
        return AddCommandLabel(pPrzyciski, name, caption, glyph, alTop, std::move(click));
    };
    bNowyTowar = button("bNowyTowar", QStringLiteral("Nowy towar"), b_Nowy, [this] { bNowyTowarClick(); });
    // Gives the form's general new-document command the same action as the button.
    SetNewDocumentCommand([this] { bNowyTowarClick(); });
    bZmienTowar = button("bZmienTowar", QStringLiteral("Edytuj"), b_Write, [this] { bZmienTowarClick(); });
    bUsunTowar = button("bUsunTowar", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunTowarClick(); });
    bPrzecena = button("bPrzecena", QStringLiteral("Zmiana cen"), b_Calc, [this] { bPrzecenaClick(); });
    bImportCennika =
        button("bImportCennika", QStringLiteral("Import cennika"), b_Folder, [this] { bImportCennikaClick(); });
    bPZ = button("bPZ", QStringLiteral(u"PZ - przyjęcie"), b_Dodaj, [this] { bPZClick(); });
    bWZ = button("bWZ", QStringLiteral("WZ - wydanie"), b_Write, [this] { bWZClick(); });
    bMM = button("bMM", QStringLiteral(u"MM - przesunięcie"), b_Arrow, [this] { bMMClick(); });
    lbSprzedajTenTowar = button("lbSprzedajTenTowar", QStringLiteral("Sprzedaj ten towar"), b_Write,
                                [this] { lbSprzedajTenTowarClick(); });
    bDrukujWykaz =
        button("bDrukujWykaz", QStringLiteral(u"Wykaz towarów"), b_Drukuj_Wykaz, [this] { bDrukujWykazClick(); });

    pPanel = new TvqxPanel(this, alBottom);
    pPanel->setObjectName(QStringLiteral("pPanel"));
    pPanel->setFixedHeight(150);
    iFoto = new TVqxImage(pPanel);
    iFoto->setObjectName(QStringLiteral("iFoto"));
    SetAlign(iFoto, alLeft);
    iFoto->setFixedWidth(146);
    lbTowar = new TvqxClickableLabel(pPanel);
    lbTowar->setObjectName(QStringLiteral("lbTowar"));
    lbTowar->SetHtmlAware(true);
    SetAlign(lbTowar, alClient);
    connect(lbTowar, &TvqxClickableLabel::LinkClicked, this,
            [this](const QString &link) { GuardedCall([this, link] { lbTowarAnchorClick(link); }); });
    // Stays hidden until sgClick finds a selected item and the panel's box ticked.
    pPanel->hide();
    sg->raise();

    // The places are the column numbers in WriteCells, AddToSums and AfterFill: 1, without a
    // title, is the kind mark, 8 the price, 9 the quantity and 10 the value.
    SetTitles({QStringLiteral("Lp"), QString(), QStringLiteral("Nazwa"), QStringLiteral("Grupa"),
               QStringLiteral("Kod"), Opcje().NazwaPKWiU, QStringLiteral("J.m."), QStringLiteral("VAT"),
               QStringLiteral("Cena"), QStringLiteral(u"Ilość"), QStringLiteral(u"Wartość")});
    // Three lines (name, description, producer) fit every row.
    sg->SetDefaultRowHeight(3 * sg->fontMetrics().lineSpacing() + 6);
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    connect(sg, &TVqxGrid::AnchorClicked, this, [this](int row, int, const QString &address) {
        GuardedCall([this, row, address] { sgAnchorClick(row, address); });
    });
    sg->SetCellColorHook([this](int row, int, bool selected, TGridCellStyle &style) {
        // The selected row keeps its selection colours, or it could not be told from a row short
        // of stock.
        if (selected)
            return;
        const TTowaryItem *t = AsTowar(GridRowObject(sg, row));
        if (t && BelowMinimum(*t))
            style.Background = ColorFromWin(BelowMinimumColor);
    });

    pmTowary = new QMenu(this);
    pmTowary->setObjectName(QStringLiteral("pmTowary"));
    const auto item = [this](const char *name, const QString &caption, std::function<void()> click) {
        // Several entries run the same handlers as the buttons, so a change to a handler shows in
        // both places.
        AddCommandItem(pmTowary, name, caption, std::move(click));
    };
    item("Informacjaotowarze1", QStringLiteral(u"Informacja o towarze"), [this] { Informacjaotowarze1Click(); });
    item("Nowytowar1", QStringLiteral("Nowy towar"), [this] { bNowyTowarClick(); });
    item("Edytujtowar1", QStringLiteral("Edytuj towar"), [this] { bZmienTowarClick(); });
    item("Skopiujtentowar1", QStringLiteral(u"Skopiuj ten towar"), [this] { Skopiujtentowar1Click(); });
    item("Usutowar1", QStringLiteral(u"Usuń towar"), [this] { bUsunTowarClick(); });
    pmTowary->addSeparator();
    // The numbers go through Sortuj and SortTowary to SortKey, where 0 falls to the default, the
    // name.
    item("nazwy1", QStringLiteral(u"Sortuj według nazwy"), [this] { Sortuj(0); });
    item("kodu1", QStringLiteral(u"Sortuj według kodu"), [this] { Sortuj(1); });
    item("grupyapotemnazwy1", QStringLiteral(u"Sortuj według grupy, a potem nazwy"), [this] { Sortuj(2); });
    item("Kompaktujbaztowarw1", QStringLiteral(u"Kompaktuj bazę towarów"), [this] { Kompaktujbaztowarw1Click(); });
    pmTowary->addSeparator();
    item("zjuwystawionychfaktur1", QStringLiteral(u"Importuj towary z wystawionych faktur"),
         [this] { zjuwystawionychfaktur1Click(); });
    item("ImportCennika1", QStringLiteral(u"Importuj cennik dostawcy"), [this] { bImportCennikaClick(); });
    item("Rozpocznijspisznatury1", QStringLiteral(u"Rozpocznij spis z natury"),
         [this] { Rozpocznijspisznatury1Click(); });
    pmTowary->addSeparator();
    item("Zapiszcennikdoplikutekstowego1", QStringLiteral(u"Zapisz cennik do pliku tekstowego"),
         [this] { Zapiszcennikdoplikutekstowego1Click(); });
    item("ZapiszcennikjakostronWWW1", QStringLiteral(u"Zapisz cennik jako stronę WWW"),
         [this] { ZapiszcennikjakostronWWW1Click(); });
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmTowary->popup(sg->mapToGlobal(at)); });
}

void TeModulTowary::showEvent(QShowEvent *event)
{
    // Asked before the base class handles the event, so the warehouses and dictionaries are filled
    // at the first showing and not when the window is shown again.
    if (!IsShown()) {
        FillWarehouseCombo(cbMagazyn);
        FillDictionaries();
    }
    TeModulListy::showEvent(event);
    // Comes after the base class, because cbClick does nothing while IsShown() is false.
    cbClick();
}

void TeModulTowary::resizeEvent(QResizeEvent *event)
{
    TeModulListy::resizeEvent(event);
    FitPhoto();
}

namespace {

// The dictionaries the goods base fills, and the field of a record each
// takes its texts from.
const std::pair<TDataTextList, QString (TTowaryItem::*)() const> kDictionaryFields[] = {
    {TDataTextList::TowaryOpakowania, &TTowaryItem::Packaging}, {TDataTextList::TowaryProducenci, &TTowaryItem::Producer},
    {TDataTextList::TowaryPKWiU, &TTowaryItem::Pkwiu},          {TDataTextList::TowaryOpisy, &TTowaryItem::Description},
    {TDataTextList::TowaryGrupy, &TTowaryItem::Group},          {TDataTextList::TowaryJM, &TTowaryItem::Unit},
    {TDataTextList::TowaryNazwy, &TTowaryItem::Name},           {TDataTextList::TowaryEANy, &TTowaryItem::Code}};
// The place in the table above also indexes Texts and Sorted below, so an added dictionary needs
// just a new table row.
constexpr size_t kDictionaries = std::size(kDictionaryFields);

} // namespace

// Shared by the form and the pool thread, so it outlives a form closed in mid-work. The texts
// belong to the form's thread while they are gathered, to the pool thread until Ordered is set,
// and to the form's thread again after that; no lock is needed as long as this order is kept.
struct TeModulTowary::TDictionaryFill {
    QStringList Texts[kDictionaries];
    // Noted on the form's thread, so the pool thread never has to touch the dictionaries
    // themselves.
    bool Sorted[kDictionaries] = {};
    qsizetype Next = 0; // the record of warehouse 1 gathered next
    std::atomic<bool> Ordered{false};
};

void TeModulTowary::FillDictionaries()
{
    tVqxList *goods = WarehouseList(1);
    TVqxStringList *names = DataTextList(TDataTextList::TowaryNazwy);
    // An empty name dictionary stands for all eight being unfilled. m_dictionaryFill is kept after
    // the work ends, so one form starts it at most once.
    if (m_dictionaryFill || !goods || !names || names->Count() != 0 || goods->Count() == 0)
        return;
    m_dictionaryFill = std::make_shared<TDictionaryFill>();
    // Put off until control is back in the event loop, so the window's showing does not wait; with
    // the form as context, the call is dropped if the form is gone by then.
    QTimer::singleShot(0, this, [this] { GatherDictionaryTexts(); });
}

void TeModulTowary::GatherDictionaryTexts()
{
    // 8 milliseconds, the longest stretch the gathering aims to keep the window from answering.
    constexpr qint64 kSliceNs = 8'000'000;
    TDictionaryFill &fill = *m_dictionaryFill;
    tVqxList *goods = WarehouseList(1);
    QElapsedTimer slice;
    slice.start();
    // The list as it is at each slice: a record another copy's change
    // replaced meanwhile gives its texts as they are now.
    while (goods && !goods->NotLoaded() && fill.Next < goods->RawCount()) {
        // Next moves on even for an entry that yields no goods record, so such an entry cannot
        // hold up the loop.
        TVqxPersistent *entry = goods->RawItem(fill.Next++);
        if (const TTowaryItem *t = entry ? AsTowar(entry->AsObject()) : nullptr)
            for (size_t f = 0; f < kDictionaries; ++f)
                if (QString text = (t->*kDictionaryFields[f].second)(); !text.isEmpty())
                    fill.Texts[f].append(std::move(text));
        // Looked at after a record is finished, so each slice gets through at least one. The place
        // is kept in Next, and the next slice goes on from there after waiting events have had
        // their turn.
        if (slice.nsecsElapsed() >= kSliceNs) {
            QTimer::singleShot(0, this, [this] { GatherDictionaryTexts(); });
            return;
        }
    }
    for (size_t f = 0; f < kDictionaries; ++f) {
        const TVqxStringList *list = DataTextList(kDictionaryFields[f].first);
        fill.Sorted[f] = list && list->Sorted();
    }
    // Ordered where the window does not wait for it; the poll below takes
    // the texts once they are (the module closed meanwhile drops them).
    QThreadPool::globalInstance()->start([shared = m_dictionaryFill] {
        // The lambda holds its own shared pointer and nothing of the form, so it can finish after
        // the form has been destroyed.
        for (size_t f = 0; f < kDictionaries; ++f) {
            // Duplicates go first, which leaves fewer texts to order: a group repeated on
            // thousands of goods is sorted once.
            shared->Texts[f].removeDuplicates();
            if (shared->Sorted[f])
                shared->Texts[f] = TVqxStringList::InEntriesOrder(std::move(shared->Texts[f]));
        }
        // The release store pairs with the acquire load in the timer below: whoever sees true also
        // sees the finished texts.
        shared->Ordered.store(true, std::memory_order_release);
    });
    // A child of the form, so it stops with the form and never looks into a destroyed
    // m_dictionaryFill.
    auto *poll = new QTimer(this);
    poll->setInterval(10);
    connect(poll, &QTimer::timeout, this, [this, poll] {
        if (!m_dictionaryFill->Ordered.load(std::memory_order_acquire))
            return;
        // Stopped before the texts are taken, so they cannot be handed over twice.
        poll->stop();
        poll->deleteLater();
        TakeDictionaryTexts();
    });
    poll->start();
}

void TeModulTowary::TakeDictionaryTexts()
{
    TDictionaryFill &fill = *m_dictionaryFill;
    // A dictionary that has become sorted since the gathering got its texts unordered, so they are
    // put in order here; otherwise they go in as they are. Dictionaries with no texts gathered are
    // left alone.
    for (size_t f = 0; f < kDictionaries; ++f)
        if (TVqxStringList *list = DataTextList(kDictionaryFields[f].first); list && !fill.Texts[f].isEmpty())
            list->AddOrderedStrings(list->Sorted() && !fill.Sorted[f] ? TVqxStringList::InEntriesOrder(fill.Texts[f])
                                                                      : fill.Texts[f],
                                    TVqxStringList::TWrite::Unflushed);
    // Frees the texts, as the small object around them stays for as long as the form.
    for (QStringList &texts : fill.Texts)
        texts.clear();
}

tVqxList *TeModulTowary::CurrentWarehouseList() const
{
    // Falls back to warehouse 1 when the combo gives no list, for instance before it has been
    // filled.
    tVqxList *list = GetWarehouseList(cbMagazyn);
    return list ? list : WarehouseList(1);
}

QString TeModulTowary::SelectionError() const
{
    tVqxList *list = CurrentWarehouseList();
    return list && list->Count() > 0 ? QStringLiteral(u"Lista towarów jest pusta!")
                                     : QStringLiteral(u"Zaznacz na liście jakiś towar!");
}

TTowaryItem *TeModulTowary::SelectedTowar()
{
    // Returns a goods record or leaves through RaiseError, so the commands use the result without
    // testing it.
    TTowaryItem *t = AsTowar(GridSelectedObject(sg));
    if (!t)
        RaiseError(SelectionError());
    return t;
}

TvqxSlot<TTowaryItem> TeModulTowary::ChosenPriceField() const
{
    // Falls through to the basic price, which therefore needs no test of its own and also covers
    // the case of no button being checked.
    if (rbCena2->isChecked())
        return TTowaryItem::SecondPriceSlot;
    if (rbCena3->isChecked())
        return TTowaryItem::ThirdPriceSlot;
    if (rbCenaEUR->isChecked())
        return TTowaryItem::EuroPriceSlot;
    if (rbCenaZakupu->isChecked())
        return TTowaryItem::PurchasePriceSlot;
    if (rbCenaEwidencyjna->isChecked())
        return TTowaryItem::RegisterPriceSlot;
    return TTowaryItem::PriceSlot;
}

Money TeModulTowary::ChosenPrice(const TTowaryItem &t) const
{
    // Reads the choices recorded by CollectItems, not the controls, so a row written later shows
    // the same kind of price as the sums were made from.
    const Money price = t.GetCurr(m_field);
    return m_plusVat ? price + TVatSummary::VatOf(price, t.VatRate(), false) : price;
}

void TeModulTowary::CollectItems(TStringsWithObjects &strings)
{
    // Recorded once for each filling; the rows, the sums and the footer all rest on these values
    // until the next one.
    m_field = ChosenPriceField();
    m_plusVat = cbPlusVAT->isChecked();
    // AddToSums adds to this, so without the reset every refresh would pile the stock on top of
    // the last total.
    m_quantities = Money();
    TGoodsFilter filter;
    filter.Services = cbUslugi->isChecked();
    filter.Goods = cbTowary->isChecked();
    filter.OnlyInStock = cbTylkoTowaryDostepne->isChecked();
    filter.Name = eNazwa->currentText();
    filter.Code = eKod->currentText();
    filter.Group = cbGrupa->currentText();
    filter.Producer = cbProducent->currentText();
    FilterTowary(CurrentWarehouseList(), filter, strings);
}

QString TeModulTowary::RowKey(const tVqxObject &object) const
{
    const auto *t = dynamic_cast<const TTowaryItem *>(&object);
    if (!t)
        return {};
    // Price and quantity are left out on purpose of the key's job: a row whose stock or price has
    // changed is still the same row. A changed name, code, unit or PKWiU makes another key.
    const QChar sep(u'\x1f');
    return t->Code() % sep % t->Name() % sep % t->Unit() % sep % t->Pkwiu();
}

void TeModulTowary::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    const TTowaryItem *t = AsTowar(object);
    if (!t)
        return;
    // Writes and sums in one go; LazyRows hands out the same two steps separately, so both ways
    // give equal rows and totals.
    WriteCells(*t, row);
    AddToSums(*t, sums);
}

bool TeModulTowary::LazyRows(TGridLazyRows &rows)
{
    // Summing is kept apart from writing because the totals need every object, whereas cells can
    // be written for a row by itself. Write must therefore never add to a total, or a row written
    // twice would count twice.
    rows.Sum = [this](tVqxObject *object, int, TGridSums &sums) {
        if (const TTowaryItem *t = AsTowar(object))
            AddToSums(*t, sums);
    };
    rows.Source.Write = [this](tVqxObject *object, int, TRowWriter &row) {
        if (const TTowaryItem *t = AsTowar(object))
            WriteCells(*t, row);
    };
    return true;
}

void TeModulTowary::AddToSums(const TTowaryItem &t, TGridSums &sums)
{
    const Money quantity = t.Quantity();
    sums[9] += quantity;
    // Rounded row by row with the formula WriteCells uses, so the footer is the sum of the values
    // seen and not a rounded sum of exact ones.
    sums[10] += RoundMoney(quantity * ChosenPrice(t));
    m_quantities += quantity;
}

void TeModulTowary::WriteCells(const TTowaryItem &t, TRowWriter &row) const
{
    const bool service = t.IsService();
    // The service mark comes first and hides the other two; goods that are neither only bought nor
    // only sold get no mark.
    if (service)
        row.SetCell(1, QStringLiteral("U"));
    else if (t.OnlyBought())
        row.SetCell(1, QStringLiteral("K"));
    else if (t.OnlySold())
        row.SetCell(1, QStringLiteral("S"));
    row.SetCell(2, CellThreeLines(0, Escaped(t.Name()), Escaped(t.Description()),
                                  Escaped(t.Producer()), true));
    row.SetCell(3, Escaped(t.Group()));
    if (!t.Code().isEmpty()) {
        const QString code = Escaped(t.Code());
        QString target = code;
        // The code stands inside a quoted attribute here, where a code such as 12"A would end the
        // address after 12. The text shown keeps its quote.
        target.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
        row.SetCell(4, u"<A HREF=\"" % target % u"\">" % code % u"</A>");
    }
    row.SetCell(5, Escaped(t.Pkwiu()));
    row.SetCell(6, Escaped(t.Unit()));
    row.SetCell(7, TowaryItemGetStawkaText(t));
    const bool euro = m_field == TTowaryItem::EuroPriceSlot;
    const Money price = ChosenPrice(t);
    // A zero price leaves the cell empty, so goods without the chosen price stand out from those
    // that have it.
    if (price != Money())
        row.SetCell(8, kCellRight % u"<b>" % (euro ? EuroPriceHtml(price) : MoneyPriceHtml(price)));
    const Money quantity = t.Quantity();
    const Money value = RoundMoney(quantity * price);
    if (!service) {
        // A zero stock shows no number and no warning picture; with a minimum set, the row's
        // colour alone tells of the shortage.
        if (quantity != Money()) {
            const QString cell = kCellRight % u"<b>" % AmountCellHtml(CurrToStrShort(quantity));
            row.SetCell(9, quantity < MinimumStock(t) ? QString(cell % u"<IMG src=\"res://GRID_UWAGA\">") : cell);
        }
        row.SetCell(10, QStringLiteral("<p align=\"alRight\">") % (euro ? EuroHtmlCell(value) : MoneyHtmlCell(value)));
    }
}

void TeModulTowary::AfterFill()
{
    // The grid service writes every sum as money; the quantities are no money.
    if (sg->FixedFooters() > 0)
        sg->SetCell(sg->RowCount() - 1, 9,
                    m_quantities == Money() ? QString() : GridFooterCell(CurrToStrShort(m_quantities)));
    // Called after a filling and from cbClick too, so a column box takes effect without the rows
    // being made again. The name, kind mark and price have no box here.
    ShowGridColumn(cbPokazGrupe->isChecked(), sg, 3);
    ShowGridColumn(cbPokazKod->isChecked(), sg, 4);
    ShowGridColumn(cbPokazPKWiU->isChecked(), sg, 5);
    ShowGridColumn(cbPokazJm->isChecked(), sg, 6);
    ShowGridColumn(cbPokazVAT->isChecked(), sg, 7);
    ShowGridColumn(cbPokazIlosc->isChecked(), sg, 9);
    ShowGridColumn(cbPokazWartosc->isChecked(), sg, 10);
}

void TeModulTowary::cbClick()
{
    // Before the first showing there is nothing to fit; showEvent calls this again once the form
    // is shown.
    if (!IsShown())
        return;
    AfterFill();
    FitColumnsToRows();
    FitPhoto();
}

void TeModulTowary::FitPhoto()
{
    // A hidden panel has no use for the picture, so its file is not read; sgClick calls this again
    // after showing the panel.
    if (!pPanel->isVisible())
        return;
    // The picture's place is a square as high as the panel, so its width has to follow each change
    // of the panel's height.
    const int side = pPanel->contentsRect().height();
    iFoto->setFixedWidth(side);
    if (const TTowaryItem *t = AsTowar(GridSelectedObject(sg)); t && !t->PictureFile().isEmpty())
        LoadPictureIntoImage(t->PictureFile(), iFoto, side, side);
    else
        iFoto->ClearPicture();
}

void TeModulTowary::sgClick()
{
    ExpandCurrentGridRow(sg);
    const TTowaryItem *t = AsTowar(GridSelectedObject(sg));
    // Set before the texts are built, as the work below is skipped while the panel cannot be seen.
    pPanel->setVisible(cbPokazPanel->isChecked() && t);
    if (!t || !pPanel->isVisible())
        return;
    QStringList parts{u"<b>" % EscapeMarkup(t->Name()) % u"</b>"};
    // Leaves out empty texts, so a missing description or remark makes no blank line.
    const auto add = [&parts](const QString &text) {
        if (!text.isEmpty())
            parts << text;
    };
    add(EscapeMarkup(t->Description()));
    if (!t->Pkwiu().isEmpty())
        parts << QStringLiteral("PKWiU: ") + EscapeMarkup(t->Pkwiu());
    // A service keeps no stock: it says so, as its row does; goods show
    // their quantity, 0 included.
    if (t->IsService())
        parts << QStringLiteral(u"usługa");
    else
        parts << QStringLiteral("stan magazynu: ") + TowaryItemGetIloscText(*t) + QLatin1Char(' ') +
                     EscapeMarkup(t->Unit());
    if (t->LumpSumCategory() != 0)
        parts << QStringLiteral(u"ryczałt: ") + LumpSumCategoryNames().value(t->LumpSumCategory());
    if (t->BookColumn() != 0)
        parts << QStringLiteral("KPiR: ") + BookColumnNames().value(t->BookColumn());
    if (!t->Packaging().isEmpty())
        parts << Format(u"opakowanie: %s (%d/%d)", {EscapeMarkup(t->Packaging()), t->PiecesPerPackage(), t->Parts()});
    if (!t->Producer().isEmpty())
        parts << QStringLiteral("dostawca: ") + EscapeMarkup(t->Producer());
    add(EscapeMarkup(t->Remarks()));
    lbTowar->SetCaption(parts.join(kCrLfText));
    // Last, because FitPhoto does nothing until the panel is visible.
    FitPhoto();
}

void TeModulTowary::sgAnchorClick(int row, const QString &)
{
    // The address in the link is not used: the row's object gives the exact record, even where two
    // records share a code.
    if (TTowaryItem *t = AsTowar(GridRowObject(sg, row)))
        DocumentsServices().ShowDossierTowaru(t);
}

void TeModulTowary::lbTowarAnchorClick(const QString &link)
{
    // Searches the invoices alone; a number not found there ends in an error naming it.
    TvqxGenericItem *d = FindDocumentByNumber(InvoicesList(), link, false);
    if (!d)
        RaiseError(QStringLiteral(u"Nie znalazłem dokumentu o numerze ") + link + QStringLiteral("."));
    UiHooks().MessageDialog(QStringLiteral("*%") + d->OpisHtmlDoListy());
}

void TeModulTowary::Informacjaotowarze1Click()
{
    TTowaryItem *t = SelectedTowar();
    QString text = t->OpisHtmlDoListy();
    const QString number = t->LastStockDocument();
    if (!number.isEmpty()) {
        // An unknown number is no error here: it is shown by itself, and the rest of the
        // information still appears. An item without a last document gets no such line.
        if (TvqxGenericItem *d = FindDocumentByNumber(InvoicesList(), number, false))
            text += kCrLfText + QStringLiteral("ostatni dokument:") + kCrLfText + d->OpisHtmlDoListy();
        else
            text += kCrLfText + QStringLiteral("ostatni dokument: ") + EscapeMarkup(number);
    }
    UiHooks().MessageDialog(QStringLiteral("*%") + text);
}

void TeModulTowary::AfterCommand(bool changed)
{
    // Marked only for a real change, while the refresh below runs even after a cancelled command,
    // which may have altered what the lists hold now.
    if (changed)
        CurrentWarehouseList()->MarkModified();
    RefreshList();
}

// NewTowar is given the list and returns the new record; null means nothing was added.
void TeModulTowary::bNowyTowarClick() { AfterCommand(NewTowar(true, CurrentWarehouseList()) != nullptr); }

void TeModulTowary::bZmienTowarClick() { AfterCommand(EditTowar(SelectedTowar())); }

void TeModulTowary::bUsunTowarClick()
{
    TTowaryItem *t = SelectedTowar();
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć ten towar z listy?\r\n") + t->OpisHtmlDoListy()))
        return;
    // The record leaves the list first and is then retired, not deleted on the spot.
    RetireObject(CurrentWarehouseList()->Remove(t));
    RefreshList();
}

void TeModulTowary::Skopiujtentowar1Click()
{
    TTowaryItem *source = SelectedTowar();
    auto copy = std::make_unique<TTowaryItem>();
    copy->CopyDataFrom(source);
    // The code is cleared because goods are looked up by it, and the dossier would show the
    // original's documents for the copy as well.
    copy->SetCode(QString());
    // The list takes the copy over only when the editing is accepted; otherwise the unique_ptr
    // frees it and the base stays as it was.
    if (EditTowar(copy.get()))
        CurrentWarehouseList()->Add(copy.release());
    RefreshList();
}

void TeModulTowary::Sortuj(int key)
{
    tVqxList *list = CurrentWarehouseList();
    // Reorders the records in the list itself, not just the rows on the screen.
    SaveListSorted(*list, [list, key] { SortTowary(list, key); });
    RefreshList();
}

void TeModulTowary::zjuwystawionychfaktur1Click()
{
    // The invoices' lines a slice at a time while the window answers (the
    // strip shows how far); Esc ends the command before anything is added.
    TStringsWithObjects entries;
    // Texts already offered, in upper case. Name, price and unit make the text, so the same name
    // at two prices is offered twice, while a difference in letter case alone is not.
    QSet<QString> seen;
    if (tVqxList *invoices = InvoicesList())
        ForListEntriesInSteps(*invoices, QStringLiteral(u"Przeglądam wystawione faktury"), [&](qsizetype i) {
            auto *d = dynamic_cast<TCustomFaktura *>(invoices->RawItem(i)->AsObject());
            if (!d)
                return;
            for (qsizetype n = 0, lines = d->LineCount(); n < lines; ++n) {
                TTowaryItem *line = d->Line(n);
                if (!line)
                    continue;
                const QString text = Format(u"%s (%s/%s)", {line->Name(), d->FormatAmount(line->Price()),
                                                              line->Unit()});
                const QString key = UpperText(text);
                if (seen.contains(key))
                    continue;
                seen.insert(key);
                // The entry points at the invoice's own line, which is copied further down and
                // never handed over. Escaping is for the dialog's display; the comparison above
                // used the plain text.
                entries.append({EscapeMarkup(text), line});
            }
        });
    if (entries.isEmpty())
        RaiseError(QStringLiteral(u"Nie znalazłem żadnych towarów! :-("));
    std::stable_sort(entries.begin(), entries.end(), [](const TStringWithObject &a, const TStringWithObject &b) {
        return ComparePolish(a.Text, b.Text) < 0;
    });
    TvqxHtmlPickDialog pick(this);
    pick.Caption = QStringLiteral(u"Towary z wystawionych faktur");
    pick.Title = QStringLiteral(u"Zaznacz towary, które chcesz dodać do bazy");
    pick.MultiSel = true;
    pick.SetPickItems(entries);
    if (!pick.Execute())
        return;
    TStringsWithObjects chosen = pick.SelectedItems;
    // With nothing ticked, the single highlighted entry counts as the choice.
    if (chosen.isEmpty() && pick.SelectedItem)
        chosen.append({pick.SelectedText, pick.SelectedItem});
    SetWaitCursor();
    tVqxList *list = CurrentWarehouseList();
    for (const TStringWithObject &entry : chosen) {
        // Each entry has a guarded call of its own, so an error caught there costs that entry
        // alone and the loop goes on to restore the cursor.
        GuardedCall([&] {
            // The line's prices are those of its invoice's currency; the
            // invoice gives them in złoty.
            const auto *line = dynamic_cast<const TTowaryItem *>(entry.Object);
            std::unique_ptr<TTowaryItem> towar;
            if (const TCustomFaktura *invoice = line ? line->Document() : nullptr)
                towar = invoice->NewGoodsRecordOf(*line);
            else {
                // A line with no invoice behind it has no currency to convert from, so its data is
                // copied as it stands.
                towar = std::make_unique<TTowaryItem>();
                towar->CopyDataFrom(entry.Object);
            }
            list->Add(towar.release());
        });
    }
    RestoreDefaultCursor();
    RefreshList();
}

void TeModulTowary::bPrzecenaClick()
{
    TGoodsPriceChange change;
    change.Field = ChosenPriceField();
    const QString name = PriceChangeFieldName(change.Field);
    // Refuses the purchase and register prices before any question is asked.
    if (name.isEmpty())
        RaiseError(QStringLiteral(u"Wybierz na ekranie jedną z cen sprzedaży, która chcesz zmienić!\r\n"
                                  u"Za jednym podejściem możesz zmienić tylko jedną z cen sprzedaży."));
    // The places in Amount and Bool are read back by number after the dialog, so a field moved
    // here has to be moved there too.
    TInputBoxRequest request;
    request.Caption = QStringLiteral("Zmiana ceny: ") + name;
    request.AmountCaption[0] = QStringLiteral(u"Zaokrąglij ceny w górę do");
    request.Amount[0] = StrToMoney(u"9,90").Units();
    request.AmountCaption[1] = QStringLiteral(u"%Marża - zmień ceny o +- %");
    // The margin may be negative: -10 on a base of 50.00 gives 45.00.
    request.Amount[1] = StrToMoney(u"15").Units();
    request.BoolCaption[0] = QStringLiteral(u"Zaokrąglanie cen");
    request.Bool[0] = true;
    request.BoolCaption[1] = QStringLiteral(u"Cena sprzedaży = cena zakupu + marża");
    request.Bool[1] = true;
    request.BoolCaption[2] = QStringLiteral(u"Tylko towary będące w magazynie i nie usługi");
    request.Bool[2] = false;
    const TInputBoxResult answer = UiHooks().InputBox(request);
    if (!answer.OK)
        return;
    change.RoundTo = Money::FromUnits(answer.Amount[0]);
    change.Margin = Money::FromUnits(answer.Amount[1]);
    change.Round = answer.Bool[0];
    change.FromPurchase = answer.Bool[1];
    change.OnlyInStock = answer.Bool[2];
    // Nothing is backed up or changed when the change cannot be made.
    CheckPriceChangeRates(change);
    // Stands between the check and the change: a backup is made only for a change that can go
    // ahead, and before the first price is touched.
    ShellCommands().MakeBackup(true, true, false, false, false);
    const int changed = ApplyPriceChange(CurrentWarehouseList(), change);
    UiHooks().MessageDialog(Format(u"*Zmieniłem ceny %d towarów", {changed}));
    RefreshList();
}

void TeModulTowary::Kompaktujbaztowarw1Click()
{
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy kompaktować bazę towarów?\r\n"
                                                u"Program połączy w jedną zduplikowane pozycje towarowe.")))
        return;
    tVqxList *list = CurrentWarehouseList();
    // Taken before the merging, as the message compares it with the count left afterwards.
    const qsizetype before = list->Count();
    CompactTowary(list);
    UiHooks().MessageDialog(QStringLiteral(u"*%Zakończyłem kompaktowanie.\r\nByło pozycji w bazie: ") +
                            QString::number(before) + kCrLfText + QStringLiteral(u"Pozostało pozycji: ") +
                            QString::number(list->Count()));
    RefreshList();
}

void TeModulTowary::bImportCennikaClick() { AfterCommand(ShowImportCennikaDostawcy()); }

// The document forms work on the stock themselves and report whether they changed anything;
// AfterCommand then marks the list and shows the new quantities.
void TeModulTowary::bPZClick() { AfterCommand(DocumentsServices().ShowNowePZ()); }

void TeModulTowary::bWZClick() { AfterCommand(DocumentsServices().ShowNoweWZ()); }

void TeModulTowary::bMMClick() { AfterCommand(DocumentsServices().ShowNoweMM()); }

void TeModulTowary::Rozpocznijspisznatury1Click() { AfterCommand(DocumentsServices().PrzygotujRemanent()); }

void TeModulTowary::lbSprzedajTenTowarClick() { AfterCommand(NowaFakturaVATForTowar(SelectedTowar(), nullptr)); }

void TeModulTowary::bDrukujWykazClick() { PrintGrid(sg, QStringLiteral(u"Wykaz towarów i usług"), QString(), true); }

void TeModulTowary::Zapiszcennikdoplikutekstowego1Click()
{
    // The grid is what gets saved, so the file follows the filters and the price chosen on the
    // screen rather than the whole goods base.
    const QString fileName = AskSaveFileName(QStringLiteral(u"Gdzie zapisać cennik?"),
                                             ProgramFolder() + QStringLiteral("cennik.txt"),
                                             QStringLiteral(u"Pliki tekstowe TXT|*.txt|Inne pliki|*.*"));
    // The rows a slice at a time, the file written whole after the last.
    SaveGridAsTxt(*sg, fileName);
}

void TeModulTowary::ZapiszcennikjakostronWWW1Click() { ExportGridToHtml(sg, windowTitle(), QString()); }

bool ShowModulTowary()
{
    // Declared before the form, so it is destroyed after it: warehouse 1 stays held for the form's
    // whole life.
    const TListHeld held(WarehouseList(1));
    std::unique_ptr<TeModulTowary> form(CreateForm<TeModulTowary>());
    // A module: each change made in it is on disk as it is made.
    form->SetIsStep(false);
    return form->ShowModal() == mrOk;
}

void RegisterGoodsModule()
{
    RegisterModuleForm(236, FormClassOf<TeModulTowary>());
    // The second way in: other parts open the form through this service and drop its result.
    DocumentsServices().ShowModulTowary.Register([] { ShowModulTowary(); });
}
