/*
 * Prepares, edits and settles a stocktaking of warehouse 1. BuildRemanent turns goods in stock
 * into lines of a TRemanent, each line holding book figures (QuantityBefore, PriceBefore) beside
 * counted ones (Quantity, RegisterPrice). The entry routines take a TRemanentState first, then run
 * one dialog in one of three modes through RunRemanent, which puts that state back unless the
 * dialog ends with OK. Inside the dialog, typed counts go from the grid straight into the lines,
 * and OK may go on to CorrectStock, which posts the differences to the goods records. The
 * document's paid flag serves as its settled flag.
 */
#include "documents/MagazynEdycjaRemanentu.h"

#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentLists.h"
#include "documents/EdycjaDanychTowaru.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "app/GridService.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

const QString CenterCell = QStringLiteral("<p align=\"alCenter\"></>");

// The order is the order on screen: the titles in FillGrid are placed by position, and the counted
// columns colIlosc to colWartosc must stay adjacent because ShowGridColumns takes them as a range.
// A new column needs its title at the same position.
enum TColumn {
    colLp,
    colKod,
    colNazwa,
    colPkwiu,
    colIloscEw,
    colJm,
    colCenaEw,
    colWartoscEw,
    colIlosc,
    colCena,
    colWartosc,
    colCount
};

bool AskStocktaking(const QString &question) { return UiHooks().MessageDialog(question); }

// A quantity or price as the user types it back: "0" for zero.
QString NumberText(Money value) { return value == Money() ? QStringLiteral("0") : CurrToStrShort(value); }

// Each line's value is rounded to the kStepGrosz step before it is summed, so the cells, the
// footer and RemanentValues add up the same rounded amounts.
Money Product(Money a, Money b) { return MoneyProduct(a, b, kStepGrosz); }

// The goods of a list by code (ignoring case): the first record of each code,
// as FindTowarByCode finds it, and how many records bear it. One walk of the
// list in place of a search per record.
class TCodeIndex {
public:
    explicit TCodeIndex(tVqxList *list)
    {
        // A null list gives an empty index, in which Find returns null for every code; FillGrid
        // relies on this when the warehouse list is not there.
        if (!list)
            return;
        const qsizetype count = list->Count();
        m_first.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            if (auto *t = dynamic_cast<TTowaryItem *>(list->GetItem(i)); t && !t->Code().isEmpty())
                Add(t);
    }
    TTowaryItem *Find(const QString &code) const
    {
        // A missing key yields a default pair, so an unknown code comes back as null. The empty
        // code is refused here, so it never matches a record, even if one was added under it.
        return code.isEmpty() ? nullptr : m_first.value(UpperText(code)).first;
    }
    // The record's code is set and no other record bears it.
    bool OwnCode(const TTowaryItem &t) const
    {
        // The count includes the record itself, so 1 means unique. With two records coded "a1" and
        // "A1" the shared entry counts 2 and neither of them owns its code.
        return !t.Code().isEmpty() && m_first.value(UpperText(t.Code())).second == 1;
    }
    void Add(TTowaryItem *t)
    {
        // operator[] creates a missing entry as a null pointer with count 0; later records of the
        // same code only raise the count and leave the first one in place.
        auto &entry = m_first[UpperText(t->Code())];
        if (!entry.first)
            entry.first = t;
        ++entry.second;
    }

private:
    QHash<QString, std::pair<TTowaryItem *, int>> m_first;
};

// The code check before a stocktaking: each record without a code of its own
// may be corrected in the goods editor (then the check starts again). False
// when an editor was left with Cancel.
bool CheckGoodsCodes(tVqxList &goods)
{
    // The index is rebuilt on each pass because an edited record may have changed its code, which
    // can free or clash with others. The loop ends after a full pass without a correction.
    for (;;) {
        const TCodeIndex index(&goods);
        bool corrected = false;
        for (qsizetype i = 0; i < goods.Count() && !corrected; ++i) {
            auto *t = dynamic_cast<TTowaryItem *>(goods.GetItem(i));
            if (!t || index.OwnCode(*t))
                continue;
            // Answering No skips the record and lets the stocktaking go on with its code as it is.
            // After a correction elsewhere the scan starts from the top, so a skipped record is
            // asked about again.
            if (!AskStocktaking(QStringLiteral(u"Nie mogę przygotować remanentu. Jeden z towarów nie ma kodu lub jest on taki "
                                    u"sam, jak kod innego towaru. Czy chcesz teraz poprawić ten towar?") +
                     kCrLfText + t->OpisHtmlDoListy()))
                continue;
            if (!EditTowar(t))
                return false;
            corrected = true;
        }
        if (!corrected)
            return true;
    }
}

// Only the counted columns take typing; the editor shows the plain number
// and the cell keeps its right alignment. Drawing stays the grid's own.
class TRemanentDelegate : public QStyledItemDelegate {
public:
    // The delegate the grid had before is kept as the painter. Qt does not delete a replaced
    // delegate, so the pointer stays usable as long as its owner keeps it; this object itself is
    // owned by the grid.
    TRemanentDelegate(TVqxGrid *grid, QAbstractItemDelegate *painter)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
        , m_painter(painter)
    {
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_painter->paint(p, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_painter->sizeHint(option, index);
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Returning null is how a column is made read-only while the grid as a whole allows
        // editing.
        if (index.column() != colIlosc && index.column() != colCena)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The cell text carries alignment markup, so the editor gets the plain text instead of the
        // raw edit value.
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            e->setText(m_grid->PlainCell(index.row(), index.column()));
    }
    // An entry the typed-number rule refuses is named, with the goods of its
    // row; the cell keeps what it held.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *e = qobject_cast<QLineEdit *>(editor);
        if (!e)
            return;
        const QString text = e->text().trimmed();
        const QString field = index.column() == colIlosc ? QStringLiteral(u"Stan faktyczny") : QStringLiteral("Cena");
        const QString refusal = TypedNumberRefusal(text, field);
        if (!refusal.isEmpty()) {
            const QString goods = m_grid->PlainCell(index.row(), colNazwa).trimmed();
            // The error is raised inside GuardedCall so that it is shown here and does not travel
            // as an exception through Qt's event handling. Returning before setData leaves the
            // model untouched.
            GuardedCall([&] { RaiseError(Format(u"Towar „%s”: %s", {goods, refusal})); });
            return;
        }
        // The alignment prefix is put back in front of the typed text. The change then reaches the
        // dialog through the model's dataChanged signal, which makes sgUpdateItems read it into
        // the line.
        model->setData(index, kCellRight + text, Qt::EditRole);
    }

private:
    TVqxGrid *m_grid;
    QAbstractItemDelegate *m_painter;
};

TvqxColorButton *Button(QWidget *parent, const char *name, TBitBtnKind kind, const QString &caption)
{
    auto *b = new TvqxColorButton(kind, parent);
    b->setObjectName(QString::fromLatin1(name));
    // An empty caption leaves the face that the button kind brings with it, as the Cancel button
    // does.
    if (!caption.isEmpty())
        b->SetCaptionGlyph(caption, kind == bkCancel ? b_None : b_OK);
    SetAlign(b, alRight);
    return b;
}

TvqxDateEdit *DateEdit(QWidget *parent, const char *name)
{
    auto *e = new TvqxDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(110);
    return e;
}

// A one-line label in cell markup, docked with a margin on both sides.
TvqxClickableLabel *Padded(QWidget *parent, TAlign align, const char *name)
{
    // The label sits in a host widget that carries the docking, the height and the margins. Code
    // that wants to hide or resize the whole strip must work on the label's parent, since only the
    // label is returned.
    auto *host = new QWidget(parent);
    SetAlign(host, align);
    host->setFixedHeight(26);
    auto *layout = new QHBoxLayout(host);
    layout->setContentsMargins(6, 0, 6, 0);
    auto *label = new TvqxClickableLabel(host);
    label->setObjectName(QString::fromLatin1(name));
    label->SetHtmlAware(true);
    layout->addWidget(label);
    return label;
}

// A new goods record of warehouse 1 made from a stocktaking line, its stock
// then set to the counted quantity through the stock log.
TTowaryItem *AddGoodsFromLine(tVqxList &goods, const TTowaryItem &line)
{
    auto *record = new TTowaryItem;
    record->CopyDataFrom(&line);
    // The copy starts at zero stock so that CorrectStock posts the whole count as a change. For a
    // line counted at 7 the difference is 7 - 0 = 7, and the stock log explains all of it.
    record->SetQuantity(Money());
    record->SetPriceBefore(Money());
    record->SetQuantityBefore(Money());
    goods.Add(record);
    return record;
}

// What a close other than OK gives back: the settled flag, its date and the
// counted figures the dialog wrote into the lines.
struct TRemanentState {
    explicit TRemanentState(const TCustomFaktura &r)
        : Settled(r.Paid())
        , SettledOn(r.PaymentDate())
    {
        // A missing line still gets an empty entry, so that position i here stays position i in
        // the document when Restore walks both together.
        for (qsizetype i = 0; i < r.LineCount(); ++i)
            if (const TTowaryItem *line = r.Line(i))
                Counted.push_back({line->Quantity(), line->RegisterPrice()});
            else
                Counted.push_back({});
    }
    void Restore(TCustomFaktura &r) const
    {
        r.SetPaid(Settled);
        r.SetPaymentDate(SettledOn);
        // The walk stops at the shorter of the two, so lines added or removed since the state was
        // taken cannot lead outside the saved figures.
        for (qsizetype i = 0; i < r.LineCount() && i < qsizetype(Counted.size()); ++i)
            if (TTowaryItem *line = r.Line(i)) {
                line->SetQuantity(Counted[size_t(i)].first);
                line->SetRegisterPrice(Counted[size_t(i)].second);
            }
        // The summary is derived from the lines, so it is rebuilt once their figures are back.
        r.RebuildPodsumowanie();
    }
    bool Settled;
    TDateTime SettledOn;
    std::vector<std::pair<Money, Money>> Counted;
};

// The dialog run on the stocktaking; a close other than OK restores what it
// changed. True on OK.
bool RunRemanent(TCustomFaktura *remanent, TRemanentMode mode, const TRemanentState &before)
{
    // The state is passed in and not taken here, because a caller may already have changed the
    // document: RozliczRemanent sets the paid flag before the dialog opens.
    std::unique_ptr<TeMagazynEdycjaRemanentu> form(CreateForm<TeMagazynEdycjaRemanentu>(remanent, mode));
    bool ok = false;
    try {
        ok = form->ShowModal() == mrOk;
    } catch (...) {
        // An exception counts as a close without OK: the figures go back first, then the error
        // goes on to the caller.
        before.Restore(*remanent);
        throw;
    }
    if (!ok)
        before.Restore(*remanent);
    return ok;
}

} // namespace

TRemanentValues RemanentValues(const TCustomFaktura &remanent)
{
    // Example: a line booked as 10 at 2.50 and counted as 8 at 2.50 gives Book 25.00, Counted
    // 20.00 and Difference -5.00, so a shortage is negative. An empty document gives zeros.
    TRemanentValues v;
    for (qsizetype i = 0; i < remanent.LineCount(); ++i)
        if (const TTowaryItem *line = remanent.Line(i)) {
            v.Book += Product(line->QuantityBefore(), line->PriceBefore());
            v.Counted += Product(line->Quantity(), line->RegisterPrice());
        }
    v.Difference = v.Counted - v.Book;
    return v;
}

// ---- The dialog ------------------------------------------------------------------

TeMagazynEdycjaRemanentu::TeMagazynEdycjaRemanentu(TCustomFaktura *remanent, TRemanentMode mode, QWidget *parent)
    : TVqxForm(parent)
    , m_remanent(remanent)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("TeMagazynEdycjaRemanentu"));
    setWindowTitle(mode == TRemanentMode::Prepare  ? QStringLiteral("Nowy remanent")
                   : mode == TRemanentMode::Settle ? QStringLiteral("Rozliczenie remanentu")
                                                   : QStringLiteral("Edycja remanentu"));
    resize(980, 600);

    auto *pGora = new TvqxPanel(this, alTop);
    pGora->setObjectName(QStringLiteral("pGora"));
    lbRemanent = Padded(pGora, alTop, "lbRemanent");
    auto *daty = new QWidget(pGora);
    SetAlign(daty, alTop);
    auto *datyLayout = new QHBoxLayout(daty);
    datyLayout->setContentsMargins(6, 2, 6, 2);
    datyLayout->addWidget(new QLabel(QStringLiteral(u"Stan magazynowy na dzień:"), daty));
    deDataStanowMag = DateEdit(daty, "deDataStanowMag");
    datyLayout->addWidget(deDataStanowMag);
    // A check box with the date edit it switches.
    const auto datedBox = [&](const char *boxName, const QString &caption, const char *editName,
                              TvqxDateEdit *&edit) {
        datyLayout->addSpacing(16);
        auto *box = new QCheckBox(caption, daty);
        box->setObjectName(QString::fromLatin1(boxName));
        datyLayout->addWidget(box);
        edit = DateEdit(daty, editName);
        datyLayout->addWidget(edit);
        return box;
    };
    cbSporzadzony = datedBox("cbSporzadzony", QStringLiteral(u"sporządzony dnia:"), "deDataSporzadzenia",
                             deDataSporzadzenia);
    cbRozliczony =
        datedBox("cbRozliczony", QStringLiteral(u"rozliczony dnia:"), "deDataRozliczenia", deDataRozliczenia);
    datyLayout->addStretch(1);
    pGora->setFixedHeight(26 + daty->sizeHint().height() + 4);

    auto *pPrzyciski = new TvqxPanel(this, alBottom);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    vqxColorButton4 = Button(pPrzyciski, "vqxColorButton4", bkCancel, QString());
    bZmien = Button(pPrzyciski, "bZmien", bkOK, QStringLiteral("Zapisz zmiany"));
    bPrzygotuj = Button(pPrzyciski, "bPrzygotuj", bkOK, QStringLiteral("Przygotuj remanent"));
    bWprowadzArkuszRoznic = Button(pPrzyciski, "bWprowadzArkuszRoznic", bkOK, QStringLiteral("Rozlicz remanent"));
    for (TvqxColorButton *b : {bZmien, bPrzygotuj, bWprowadzArkuszRoznic}) {
        // The buttons do not close the form by themselves; bZmienClick sets mrOk as its last step,
        // so an error on the way leaves the dialog open. The button is passed as a non-null
        // sender, which makes the handler read the grid.
        b->SetModalResult(mrNone);
        b->SetOnClick([this, b] { bZmienClick(b); });
        b->setMinimumWidth(b->sizeHint().width() + 12);
    }
    // The three buttons run the same handler; the mode only decides which one, with its caption,
    // is visible.
    bZmien->setVisible(mode == TRemanentMode::Edit);
    bPrzygotuj->setVisible(mode == TRemanentMode::Prepare);
    bWprowadzArkuszRoznic->setVisible(mode == TRemanentMode::Settle);
    pPrzyciski->setFixedHeight(bZmien->sizeHint().height() + 8);

    lbSuma = Padded(this, alBottom, "lbSuma");

    sg = new TVqxGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->SetColCount(colCount);
    sg->SetRowCount(2);
    sg->SetFixedRows(1);
    // The current delegate is read as an argument before setItemDelegate replaces it, so the
    // wrapper receives the grid's own painter and not itself.
    sg->setItemDelegate(new TRemanentDelegate(sg, sg->itemDelegate()));
    sg->SetOnClick([this] { sgClick(); });
    sg->SetCellColorHook([this](int row, int col, bool, TGridCellStyle &style) {
        // Yellow marks lines that do not match the goods list: both code and name when no record
        // has the line's code, the name alone when the record found is called something else.
        if ((col != colKod && col != colNazwa) || !sg->Model().IsBodyRow(row))
            return;
        auto *line = dynamic_cast<TTowaryItem *>(sg->RowObject(row));
        TTowaryItem *link = line ? m_links.value(line) : nullptr;
        if (!link || (col == colNazwa && !SameTextIgnoringCase(link->Name(), line->Name())))
            style.Background = QColor(255, 255, 0);
    });
    connect(&sg->Model(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &) {
        // Changes made by the dialog itself are ignored through m_updating; without that, the
        // cells sgUpdateItems writes back could start it again. Before the first fill there are no
        // lines to read into.
        if (m_updating || !m_filled || (from.column() != colIlosc && from.column() != colCena))
            return;
        GuardedCall([this] { sgUpdateItems(); });
    });
    SetCancelButton(vqxColorButton4);
}

TeMagazynEdycjaRemanentu::~TeMagazynEdycjaRemanentu() = default;

void TeMagazynEdycjaRemanentu::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // The document is loaded on the first show only, since FillGrid sets m_filled. A later show
    // keeps what the user has entered.
    if (m_filled || !m_remanent)
        return;
    TCustomFaktura &r = *m_remanent;
    deDataStanowMag->SetDate(r.StockDate());
    cbSporzadzony->setChecked(r.SaleDate() != 0);
    deDataSporzadzenia->SetDate(r.SaleDate());
    // The box needs both the flag and a date, the same pair bZmienClick asks for when it writes
    // the flag back.
    cbRozliczony->setChecked(r.Paid() && r.PaymentDate() != 0);
    deDataRozliczenia->SetDate(r.PaymentDate());
    lbRemanent->SetCaption(r.Paid() ? QStringLiteral(u"Wpisz stwierdzone stany faktyczne, aby rozliczyć remanent.")
                                        : QStringLiteral(u"Przygotowanie arkusza spisu z natury."));
    GuardedCall([this] { FillGrid(); });
}

void TeMagazynEdycjaRemanentu::FillGrid()
{
    TCustomFaktura &r = *m_remanent;
    // Each line is linked to the first goods record of its code.
    const TCodeIndex index(WarehouseList(1));
    // Both keys and values are plain pointers to objects owned elsewhere, so the map is emptied
    // before it is built again. A line without a record is stored with null, which reads the same
    // as a missing entry.
    m_links.clear();
    for (qsizetype i = 0; i < r.LineCount(); ++i)
        if (TTowaryItem *line = r.Line(i)) {
            TTowaryItem *link = index.Find(line->Code());
            line->SetPowiazanyTowar(link);
            m_links.insert(line, link);
        }
    m_updating = true;
    sg->SetColCount(colCount);
    FillGridFromListEx(sg, &r.Pozycje(), false, nullptr, [](tVqxObject *object, TRowWriter &row, TGridSums &sums) {
        auto *l = dynamic_cast<TTowaryItem *>(object);
        if (!l)
            return;
        // Book and counted values are computed with the same Product as in RemanentValues, so the
        // footer sums agree with the value line below the grid.
        const Money book = Product(l->QuantityBefore(), l->PriceBefore());
        const Money counted = Product(l->Quantity(), l->RegisterPrice());
        row.SetCell(colKod, EscapeMarkup(l->Code()));
        row.SetCell(colNazwa, EscapeMarkup(l->Name()));
        row.SetCell(colPkwiu, EscapeMarkup(l->Pkwiu()));
        row.SetCell(colIloscEw, kCellRight + NumberText(l->QuantityBefore()));
        row.SetCell(colJm, CenterCell + EscapeMarkup(l->Unit()));
        row.SetCell(colCenaEw, kCellRight + PriceToText(l->PriceBefore()));
        row.SetCell(colWartoscEw, kCellRight + MoneyToText(book));
        row.SetCell(colIlosc, kCellRight + NumberText(l->Quantity()));
        row.SetCell(colCena, kCellRight + NumberText(l->RegisterPrice()));
        row.SetCell(colWartosc, kCellRight + MoneyHtmlCell(counted));
        sums[colWartoscEw] += book;
        sums[colWartosc] += counted;
    });
    const QStringList titles{QStringLiteral("Lp"),
                             QStringLiteral("Kod"),
                             QStringLiteral("Nazwa"),
                             QStringLiteral("PKWiU"),
                             QStringLiteral(u"Stan ewid."),
                             QStringLiteral("Jm"),
                             QStringLiteral("Cena ewid."),
                             QStringLiteral(u"Wartość ewid."),
                             QStringLiteral(u"Stan faktyczny"),
                             QStringLiteral("Cena"),
                             QStringLiteral(u"Wartość")};
    for (int i = 0; i < titles.size(); ++i)
        sg->SetCell(0, i, titles.at(i));
    // Until the stocktaking is settled, the counted columns stay hidden and the grid takes no
    // typing; the sheet then shows book figures only. The choice is made when the grid is filled.
    const bool settled = r.Paid();
    ShowGridColumns(settled, sg, colIlosc, colWartosc);
    sg->SetEditing(settled);
    FitGridColumns(sg, colNazwa, true, false);
    m_updating = false;
    // Set only after the grid is complete, because the dataChanged handler and sgClick take it as
    // a sign that rows and lines match.
    m_filled = true;
    ShowValueLine();
}

void TeMagazynEdycjaRemanentu::sgUpdateItems()
{
    if (!m_remanent || !m_remanent->Paid() || m_updating)
        return;
    m_updating = true;
    // With a footer the last grid row holds the sums; -1 means there is none to update.
    const int footer = sg->FixedFooters() > 0 ? sg->RowCount() - 1 : -1;
    Money total;
    for (int row = sg->Model().FirstBodyRow(); row <= sg->Model().LastBodyRow(); ++row) {
        auto *line = dynamic_cast<TTowaryItem *>(sg->RowObject(row));
        if (!line)
            continue;
        // The line's present figure is the fallback, so a cell that cannot be read as a number
        // changes nothing.
        line->SetQuantity(TypedNumberDef(sg->PlainCell(row, colIlosc).trimmed(), line->Quantity()));
        line->SetRegisterPrice(TypedNumberDef(sg->PlainCell(row, colCena).trimmed(), line->RegisterPrice()));
        // The cells show what was read (a "4.012" typed as 4012); an entry
        // the rule refuses never reaches them (the delegate names it).
        sg->SetCell(row, colIlosc, kCellRight + NumberText(line->Quantity()));
        sg->SetCell(row, colCena, kCellRight + NumberText(line->RegisterPrice()));
        const Money counted = Product(line->Quantity(), line->RegisterPrice());
        sg->SetCell(row, colWartosc, kCellRight + MoneyHtmlCell(counted));
        total += counted;
    }
    if (footer >= 0)
        sg->SetCell(footer, colWartosc, GridFooterCell(MoneyToText(total)));
    m_remanent->RebuildPodsumowanie();
    FitGridColumns(sg, colNazwa, true, false);
    m_updating = false;
    ShowValueLine();
}

void TeMagazynEdycjaRemanentu::ShowValueLine()
{
    if (!m_remanent)
        return;
    const TRemanentValues v = RemanentValues(*m_remanent);
    // A settled document shows book value, counted value and difference; an unsettled one shows a
    // single amount, labelled as an estimate.
    if (m_remanent->Paid())
        lbSuma->SetCaption(Format(u"Wartość początkowa netto remanentu: %s, rzeczywista: <b>%s</b>, różnica: %s.",
                                  {MoneyToText(v.Book), MoneyToText(v.Counted), MoneyToText(v.Difference)}));
    else
        lbSuma->SetCaption(QStringLiteral(u"Wartość szacunkowa remanentu netto: ") + MoneyToText(v.Counted));
}

void TeMagazynEdycjaRemanentu::sgClick()
{
    if (m_filled)
        ShowValueLine();
}

void TeMagazynEdycjaRemanentu::bZmienClick(QObject *sender)
{
    if (!m_remanent)
        RaiseInternalError(QStringLiteral("3022"), QStringLiteral("MP:215"));
    TCustomFaktura &r = *m_remanent;
    // The three dates are read into locals before the document is touched, so if reading one of
    // them raises an error, nothing has been half written.
    const TDateTime stockDate = deDataStanowMag->CheckedDate();
    const TDateTime madeOn = deDataSporzadzenia->CheckedDate();
    const TDateTime settledOn = deDataRozliczenia->CheckedDate();
    // The flag must be set before sgUpdateItems, which returns at once on an unsettled document. A
    // ticked box without a date counts as unsettled.
    r.SetPaid(cbRozliczony->isChecked() && settledOn != 0);
    r.SetStockDate(stockDate);
    r.SetSaleDate(madeOn);
    r.SetPaymentDate(settledOn);
    if (sender)
        sgUpdateItems();
    // StockSettled keeps the stock from being posted a second time when a settled stocktaking is
    // opened and confirmed again. Answering No leaves that flag unset, so the question returns at
    // the next OK.
    if (r.Paid() && !r.StockSettled() && AskStocktaking(QStringLiteral(u"Poprawić stany magazynowe?")))
        CorrectStock();
    SetModalResult(mrOk);
}

void TeMagazynEdycjaRemanentu::CorrectStock()
{
    tVqxList *goods = WarehouseList(1);
    if (!goods)
        RaiseError(QStringLiteral(u"Baza towarów nie jest dostępna."));
    TCustomFaktura &r = *m_remanent;
    TCodeIndex index(goods);
    for (qsizetype i = 0; i < r.LineCount(); ++i) {
        TTowaryItem *line = r.Line(i);
        if (!line)
            continue;
        // The record is looked up again by code instead of being taken from m_links, so that
        // records added earlier in this loop are found too.
        TTowaryItem *link = index.Find(line->Code());
        bool addNew = false;
        if (!link) {
            if (!AskStocktaking(QStringLiteral(u"Uwaga! Dla tego towaru z remanentu nie udało się znaleźć odpowiednika na liście "
                                    u"towarów i stanów magazynowych. Czy dopisać nowy towar do bazy?") +
                     kCrLfText + line->OpisHtmlDoListy()))
                continue;
            addNew = true;
        } else if (!SameTextIgnoringCase(link->Name(), line->Name())) {
            // The same code under another name may be a different article, so the user decides:
            // Yes adds a record, No posts the count to the existing one.
            addNew = AskStocktaking(QStringLiteral(u"Uwaga! Ten towar ma swój odpowiednik, ale o innej nazwie niż podczas "
                                        u"rozpoczynania remanentu. Dodać nowy towar do bazy? Wybierz nie, aby użyć "
                                        u"towaru istniejącego.") +
                         kCrLfText + line->OpisHtmlDoListy());
        }
        if (addNew) {
            link = AddGoodsFromLine(*goods, *line);
            // Indexing the new record lets a later line with the same code find it instead of
            // asking again. When the code is already known, the existing record stays the one that
            // is found.
            if (!index.Find(link->Code()))
                index.Add(link);
        }
        // The counted stock through the stock log: the change from the
        // current stock, with the stocktaking as its document.
        const Money delta = line->Quantity() - link->Quantity();
        if (delta != Money())
            link->ZmienStan(&r, delta);
        line->SetPowiazanyTowar(link);
        m_links.insert(line, link);
    }
    goods->MarkModified();
    r.SetStockSettled(true);
    UiHooks().MessageDialog(QStringLiteral(u"*Poprawiłem i rozliczyłem stany magazynowe."));
}

// ---- The routines -------------------------------------------------------------------

std::unique_ptr<TCustomFaktura> BuildRemanent()
{
    tVqxList *goods = WarehouseList(1);
    if (!goods)
        RaiseError(QStringLiteral(u"Baza towarów nie jest dostępna."));
    // Codes are checked before any line is made, because FillGrid and CorrectStock find the record
    // of a line by its code alone.
    if (!CheckGoodsCodes(*goods))
        return nullptr;
    std::unique_ptr<TCustomFaktura> remanent = std::make_unique<TRemanent>();
    TCustomFaktura &r = *remanent;
    tVqxList &lines = r.Pozycje();
    for (qsizetype i = 0, count = goods->Count(); i < count; ++i) {
        auto *t = dynamic_cast<TTowaryItem *>(goods->GetItem(i));
        // Services and records with zero or negative stock are left out.
        if (!t || t->IsService() || t->Quantity() <= Money())
            continue;
        auto *line = new TTowaryItem(&r);
        line->CopyDataFrom(t);
        // The book figures are fixed here from the record's current price and stock, so later
        // changes to the record do not alter what the count is compared with.
        line->SetPriceBefore(t->RegisterPrice());
        line->SetQuantityBefore(t->Quantity());
        lines.AddRaw(line);
    }
    if (r.LineCount() == 0)
        RaiseError(QStringLiteral(u"Nie mogę przygotować remanentu.\r\nNie znalazłem w bazie żadnych towarów o "
                                  u"niezerowym stanie magazynowym. Przejrzyj bazę towarów. Pamiętaj, że do remanentu "
                                  u"nie wchodzą pozycje, których stan jest zero lub które oznaczono jako usługa."));
    // The own firm is asked for only once there is something to count.
    if (tVqxItem *user = GetOrCreateCurrentUser())
        r.DaneFirmy = user->Dane;
    const TDateTime today = Today();
    r.SetIssueDate(today);
    r.SetSaleDate(today);
    r.SetStockDate(today);
    r.RebuildPodsumowanie();
    return remanent;
}

bool PrzygotujRemanent()
{
    tVqxList *notes = WarehouseNotesList();
    if (!notes)
        RaiseError(QStringLiteral(u"Lista dokumentów magazynowych nie została jeszcze utworzona."));
    // The right to add is checked before the goods are examined, so a user without it is not led
    // through code corrections and the dialog first.
    RequireAddRight(notes);
    std::unique_ptr<TCustomFaktura> remanent = BuildRemanent();
    if (!remanent)
        return false;
    const TRemanentState before(*remanent);
    if (!RunRemanent(remanent.get(), TRemanentMode::Prepare, before))
        return false;
    // The document belongs to the unique_ptr until OK, so Cancel or an error discards it. It is
    // released only at the point where the notes list receives it.
    TCustomFaktura *added = remanent.release();
    notes->Add(added);
    if (AskStocktaking(QStringLiteral(u"Remanent został przygotowany. Czy wydrukować arkusz spisu?\r\nPrzeprowadź spis, "
                           u"wypełniając wydrukowany arkusz, a następnie rozlicz remanent, wpisując dane z powrotem "
                           u"do programu.")))
        DocumentsServices().PrintSpisZNatury(added);
    return true;
}

bool RozliczRemanent(TCustomFaktura *remanent)
{
    if (!remanent)
        return false;
    if (remanent->Paid())
        RaiseError(QStringLiteral(u"Ten remanent jest już rozliczony!"));
    // The state must be taken before the paid flag and date are set below; taken later, Cancel
    // would restore a settled document.
    const TRemanentState before(*remanent);
    // The flag is set before the dialog opens because the form reads it when shown: it unlocks the
    // counted columns, the typing and the ticked settled box.
    remanent->SetPaid(true);
    remanent->SetPaymentDate(Today());
    if (!RunRemanent(remanent, TRemanentMode::Settle, before))
        return false;
    remanent->Changed();
    if (tVqxList *notes = WarehouseNotesList())
        notes->MarkModified();
    // OK with the settled box cleared leaves it unsettled.
    return remanent->Paid();
}

bool EdytujRemanent(TCustomFaktura *remanent)
{
    if (!remanent)
        return false;
    const TRemanentState before(*remanent);
    const bool ok = RunRemanent(remanent, TRemanentMode::Edit, before);
    // This runs after Cancel as well, when Restore has written the old figures back; the notes
    // list is marked as modified only on OK.
    remanent->Changed();
    if (ok)
        if (tVqxList *notes = WarehouseNotesList())
            notes->MarkModified();
    return ok;
}

void RegisterRemanent()
{
    // Callers reach the preparation through the DocumentsServices entry, so this has to run before
    // that entry is used.
    DocumentsServices().PrzygotujRemanent.Register([] { return PrzygotujRemanent(); });
}
