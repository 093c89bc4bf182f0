/*
 * Prints a batch of transfers, one for each grid row, through three dialogs (standard, tax and
 * ZUS) that share one base. The base builds the window, fills the grid from the chosen
 * contractors, marks incomplete cells and runs the printing; the dialogs supply titles, row
 * filling, cell rules and the making of a transfer. Each dialog's constructor first adds its own
 * choices and then calls Build. On printing, the choices and all amounts are checked before the
 * user is asked about incomplete cells, and only then are transfers made from the grid's texts, so
 * edits in the grid count rather than the contractors' records.
 */
#include "payments/HurtowePrzelewy.h"

#include "contacts/WybierzKontrahentow.h"
#include "core/Dane.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/UiHooks.h"
#include "core/Validators.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "payments/Przelewy.h"
#include "platform/Clock.h"
#include "contacts/NalepkiAdresowe.h"
#include "app/PrintEngine.h"
#include "app/NewDocRegistry.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "ui/WinColors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>

#include <optional>

namespace {

// The grid of the dialogs: only the dialog's editable columns take typing.
class TBatchGrid : public TVqxGrid {
public:
    using TVqxGrid::TVqxGrid;
    // Empty until Build copies the dialog's columns here, so before that no cell opens for typing.
    QList<int> EditableColumns;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        if (!EditableColumns.contains(index.column()))
            return false;
        return TVqxGrid::edit(index, trigger, event);
    }
};

// Zero is passed as the default, so a text that gives no number counts as not above zero; why it
// was refused is told separately by TypedNumberRefusal.
bool amountAboveZero(const QString &text) { return TypedNumberDef(text.trimmed(), Money()) > Money(); }

Money amountOf(const QString &text) { return TypedNumberDef(text.trimmed(), Money()); }

QString cleanCell(const QString &text) { return text.trimmed(); }

// Why an amount of the field is no transfer's: none typed, or one of 0 or less.
QString notAboveZero(const QString &text, const QString &field)
{
    return text.isEmpty() ? Format(u"pole „%s” jest puste! Kwota przelewu musi być większa od zera.", {field})
                          : Format(u"„%s” w polu „%s”: kwota przelewu musi być większa od zera!", {text, field});
}

// A plain widget filling a docking panel, for a layout of its own.
QWidget *PanelContent(QWidget *panel)
{
    auto *content = new QWidget(panel);
    SetAlign(content, alClient);
    return content;
}

const QString kFill = QStringLiteral(u"To pole musi być wypełnione!");

} // namespace

// ---- The shared dialog ----------------------------------------------------------

TeDrukowaniePrzelewow::TeDrukowaniePrzelewow(QWidget *parent) : TVqxForm(parent)
{
    resize(900, 480);
    new TDockLayout(this);
    auto *bottom = new TvqxPanel(this, alBottom);
    bottom->setObjectName(QStringLiteral("pDol"));
    auto *row = new QHBoxLayout(PanelContent(bottom));
    row->setContentsMargins(8, 6, 8, 6);
    vqxColorButton2 = new TvqxColorButton(bottom);
    vqxColorButton2->setObjectName(QStringLiteral("vqxColorButton2"));
    vqxColorButton2->setText(QStringLiteral(u"Wybierz kontrahentów..."));
    cbSzybkieBezPodgladu = new QCheckBox(QStringLiteral(u"Drukuj szybko, bez podglądu"), bottom);
    cbSzybkieBezPodgladu->setObjectName(QStringLiteral("cbSzybkieBezPodgladu"));
    rbPelny = new QRadioButton(QStringLiteral(u"pełny formularz"), bottom);
    rbPelny->setObjectName(QStringLiteral("rbPelny"));
    rbSkrocony = new QRadioButton(QStringLiteral(u"skrócony"), bottom);
    rbSkrocony->setObjectName(QStringLiteral("rbSkrocony"));
    rbSkrocony->setChecked(true);
    bWydrukuj = new TvqxColorButton(bottom);
    bWydrukuj->setObjectName(QStringLiteral("bWydrukuj"));
    bWydrukuj->setText(QStringLiteral("Wydrukuj"));
    row->addWidget(vqxColorButton2);
    row->addWidget(cbSzybkieBezPodgladu);
    row->addWidget(rbPelny);
    row->addWidget(rbSkrocony);
    row->addStretch(1);
    row->addWidget(bWydrukuj);
    auto *bZamknij = new TvqxColorButton(bottom);
    bZamknij->setObjectName(QStringLiteral("bZamknij"));
    bZamknij->setText(QStringLiteral("Zamknij"));
    SetButtonModalResult(bZamknij, mrCancel);
    SetCancelButton(bZamknij);
    row->addWidget(bZamknij);

    auto *choices = new TvqxPanel(this, alTop);
    choices->setObjectName(QStringLiteral("pWybor"));
    m_choicePanel = choices;
    m_choices = PanelContent(choices);
    lbBiezacy = new QLabel(this);
    lbBiezacy->setObjectName(QStringLiteral("lbBiezacy"));
    lbBiezacy->setMinimumHeight(2 * lbBiezacy->fontMetrics().height() + 6);
    lbBiezacy->setContentsMargins(8, 2, 8, 2);
    SetAlign(lbBiezacy, alBottom);

    auto *grid = new TBatchGrid(this);
    sg = grid;
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->SetFixedRows(1);
    sg->SetEditing(true);
    sg->SetOnClick([this] { sgClick(); });
    // The hook asks the virtual IsCellValid on painting, so yellow marks follow the rules of the
    // dialog at hand and no state is stored for them.
    sg->SetCellColorHook([this](int r, int c, bool, TGridCellStyle &style) {
        if (!IsCellValid(r, c)) {
            style.Background = ColorFromWin(clYellow);
            style.TextColor = Qt::black;
        }
    });
    ConnectGuarded(sg->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { sgClick(); });
    // Typing changes data without moving the current cell, so the hint under the grid has to be
    // refreshed from here as well.
    ConnectGuarded(&sg->Model(), &QAbstractItemModel::dataChanged, this, [this] { sgClick(); });
    AddAddressListMenu(*sg, this, [this] { Zachowajlistadreswdopliku1Click(); },
                       [this] { Odczytajlistzpliku1Click(); });
    vqxColorButton2->SetOnClick([this] { vqxColorButton2Click(); });
    bWydrukuj->SetOnClick([this] { bWydrukujClick(); });
}

void TeDrukowaniePrzelewow::FitChoicePanel(int height) { m_choicePanel->setFixedHeight(height); }

void TeDrukowaniePrzelewow::Build()
{
    // The cast holds because the constructor makes sg as a TBatchGrid; a change of the grid's
    // class there must be matched here.
    static_cast<TBatchGrid *>(sg)->EditableColumns = EditableColumns();
    FillGrid();
}

// Refills the whole grid, so amounts and other texts typed for the previous contractors are gone
// afterwards.
void TeDrukowaniePrzelewow::SetSource(const TStringsWithObjects &parties)
{
    m_parties = parties;
    FillGrid();
}

void TeDrukowaniePrzelewow::FillGrid()
{
    const QStringList titles = Titles();
    const int parties = int(m_parties.size());
    // With a spare row, 3 parties give 4 rows and none gives 2; without it, 3 give 3 and none
    // gives 1. At least one row below the titles is thus there in both cases.
    const int rows = SpareRow() ? std::max(parties + 1, 2) : std::max(parties, 1);
    sg->BeginUpdate();
    sg->SetColCount(int(titles.size()));
    sg->SetRowCount(1 + rows);
    for (int c = 0; c < titles.size(); ++c)
        sg->SetCell(0, c, titles.at(c));
    // Rows are emptied before filling, since the grid is reused: old texts and row objects would
    // otherwise stay in the spare row or beside an entry that fills nothing.
    for (int r = 1; r <= rows; ++r) {
        sg->SetRowObject(r, nullptr);
        for (int c = 0; c < titles.size(); ++c)
            sg->SetCell(r, c, QString());
    }
    for (int i = 0; i < parties; ++i) {
        // An entry whose object is no tVqxItem gets its number and a null row object, and its
        // other cells stay blank.
        auto *item = dynamic_cast<tVqxItem *>(m_parties.at(i).Object);
        sg->SetCell(i + 1, 0, QString::number(i + 1));
        sg->SetRowObject(i + 1, item);
        if (item)
            FillRow(i + 1, item);
    }
    sg->EndUpdate();
    sg->AutoSizeColumns(false, 8);
    // The columns typed into get room for what is typed.
    for (int c : EditableColumns())
        sg->SetColWidth(c, std::max(sg->ColWidth(c), titles.at(c).startsWith(QStringLiteral("Kwota")) ? 90 : 200));
    sgClick();
}

// The spare row at the end is left out: a grid of 5 rows, titles included, gives 3 with a spare
// row and 4 without. With no parties and a spare row the result is 1, so the blank first row is
// still checked.
int TeDrukowaniePrzelewow::LastPrintedRow() const { return sg->RowCount() - 1 - (SpareRow() ? 1 : 0); }

bool TeDrukowaniePrzelewow::IsAmountCell(int row, int col) const { return amountAboveZero(sg->Cell(row, col)); }

// The title row and the spare row count as valid, so they are neither coloured nor asked about.
// The dialogs override this and come back here for their plain text columns.
bool TeDrukowaniePrzelewow::IsCellValid(int row, int col) const
{
    if (row < 1 || (SpareRow() && row == sg->RowCount() - 1))
        return true;
    return !cleanCell(sg->Cell(row, col)).isEmpty();
}

// Begins with the position, such as "2 z 5: ", and adds at most one complaint. The refusal of an
// unreadable number goes first, because IsCellValid can only say that a cell is wrong, not why.
QString TeDrukowaniePrzelewow::CellHint(int row, int col) const
{
    QString hint = Format(u"%d z %d: ", {row, sg->RowCount() - 1});
    // An amount the rule refuses is filled in, but with no number.
    const QString refusal = AmountColumns().contains(col) && row >= 1
                                ? TypedNumberRefusal(cleanCell(sg->Cell(row, col)), sg->Cell(0, col))
                                : QString();
    const QString text = cleanCell(sg->Cell(row, col));
    if (!refusal.isEmpty())
        hint += refusal;
    else if (!IsCellValid(row, col))
        // An amount of 0 or less is named as typed (a filled one never as
        // missing), as the print refuses it.
        hint += AmountColumns().contains(col) ? notAboveZero(text, sg->Cell(0, col)) : kFill;
    return hint;
}

// Raises at the first row that can't become a transfer, after moving the current cell there so
// that the user sees it. A single negative amount is refused even when the row's sum is positive,
// while zeros are accepted beside a positive amount: 100, 0 and 0 pass, 100, -5 and 0 do not.
void TeDrukowaniePrzelewow::CheckAmounts(int last)
{
    const QList<int> columns = AmountColumns();
    // The cell is selected before raising, since nothing after RaiseError runs; the loop below
    // counts on refuse not coming back.
    const auto refuse = [&](int row, int col, const QString &message) {
        sg->SetCurrentCell(row, col);
        sgClick();
        RaiseError(Format(u"Wiersz %d: ", {row}) + message);
    };
    const auto belowOne = [&](int row, int col) {
        refuse(row, col, notAboveZero(cleanCell(sg->Cell(row, col)), sg->Cell(0, col)));
    };
    for (int r = 1; r <= last; ++r) {
        Money sum;
        for (const int c : columns) {
            const QString text = cleanCell(sg->Cell(r, c));
            if (const QString refusal = TypedNumberRefusal(text, sg->Cell(0, c)); !refusal.isEmpty())
                refuse(r, c, refusal);
            const Money amount = TypedNumberDef(text, Money());
            if (amount < Money())
                belowOne(r, c);
            sum += amount;
        }
        // A dialog without amount columns has nothing to sum and passes here.
        if (sum > Money() || columns.isEmpty())
            continue;
        // With one amount column the message names that field and the typed text; with several, no
        // single field is at fault, so the sum of all of them is named.
        if (columns.size() == 1)
            belowOne(r, columns.first());
        QStringList fields;
        for (const int c : columns)
            fields << Format(u"„%s”", {sg->Cell(0, c)});
        refuse(r, columns.first(),
               Format(u"suma pól %s musi być większa od zera!", {fields.join(QStringLiteral(", "))}));
    }
}

void TeDrukowaniePrzelewow::sgClick()
{
    // Clamped so that a current cell in the title row, or none at all, still gives a hint, namely
    // that of the first row.
    const int row = std::max(sg->Row(), 1), col = std::max(sg->Col(), 0);
    lbBiezacy->setText(CellHint(row, col));
}

TDane TeDrukowaniePrzelewow::RowParty(int row, int columns) const
{
    TDane d;
    // The order must match grid columns 1 to 8. The callers limit how many are read (5, 6 or 8),
    // because in the shorter grids the next columns hold amounts and other data that must not land
    // in the party's fields.
    QString *fields[] = {&d.Nazwa, &d.Adres, &d.Kod, &d.Miasto, &d.Konto, &d.NIP, &d.Regon, &d.PESEL};
    for (int c = 1; c <= columns && c <= 8; ++c)
        *fields[c - 1] = cleanCell(sg->Cell(row, c));
    d.Firma = d.Nazwa;
    return d;
}

// The new choice replaces the grid's content through SetSource; an empty choice leaves only blank
// rows.
void TeDrukowaniePrzelewow::vqxColorButton2Click()
{
    TStringsWithObjects chosen;
    SelectContractors(&chosen);
    SetSource(chosen);
}

void TeDrukowaniePrzelewow::Zachowajlistadreswdopliku1Click() { SaveAddressGridAs(*sg); }

void TeDrukowaniePrzelewow::Odczytajlistzpliku1Click()
{
    LoadAddressGridFrom(*sg, QStringLiteral(u"Odczytaj bazę danych"));
    sgClick();
}

// Works in three passes: checks that raise, questions about incomplete cells, then making and
// printing. Nothing is recorded until the first two have gone through for all rows, so a refusal
// or a "no" leaves no transfers behind.
void TeDrukowaniePrzelewow::bWydrukujClick()
{
    CheckChoices();
    const int last = LastPrintedRow();
    // Every amount read by the rule before anything is recorded or printed:
    // a transfer of no amount, of less than nothing or of an unreadable text
    // is named, never made (not even after "Kontynuować mimo wszystko?").
    CheckAmounts(last);
    // Without a current user's record the firm's data stay empty; only the standard transfers use
    // them, the other two dialogs ignore that argument.
    tVqxItem *firmItem = GetOrCreateCurrentUser();
    const TDane firm = firmItem ? firmItem->Dane : TDane();
    // Column 0 holds just the row number and is passed over. Each incomplete cell is asked about
    // separately, and one refusal ends the whole run before any transfer is made.
    for (int r = 1; r <= last; ++r)
        for (int c = 1; c < sg->ColCount(); ++c) {
            if (IsCellValid(r, c))
                continue;
            sg->SetCurrentCell(r, c);
            sgClick();
            if (!UiHooks().MessageDialog(
                    QStringLiteral(u"?Wszystkie pola powinny być wypełnione. Wydruk będzie nieprawidłowy. "
                                   u"Kontynuować mimo wszystko?\r\n") +
                    sg->Cell(0, c) + QStringLiteral(": ") + sg->Cell(r, c) + QStringLiteral("\r\n") +
                    lbBiezacy->text() + QStringLiteral("\r\n\r\n") +
                    QStringLiteral(u"Raczej usuń tę linię klawiszem Delete i wydrukuj ten konkretny przelew "
                                   u"ręcznie.")))
                return;
        }

    QStringList failures;
    bool cancelled = false;
    {
        // The printer dialog is skipped from the second transfer on; the
        // switch is cleared when the run ends, however it ends.
        std::optional<TPrintSwitches> quick;
        for (int r = 1; r <= last && !cancelled; ++r) {
            if (r > 1 && cbSzybkieBezPodgladu->isChecked() && !quick)
                quick.emplace(true, false);
            UiHooks().ShowProgress(r, sg->RowCount() - 1, QStringLiteral(u"Drukuję kolejne przelewy..."));
            // Stays null when MakeTransfer raises, which tells the clean-up below that there is
            // nothing to take out of the list.
            TCustomPrzelew *przelew = nullptr;
            QString error;
            try {
                przelew = MakeTransfer(r, firm);
                przelew->Drukuj();
                // Drukuj can come back without an exception and yet without a printout, so the
                // flag is checked and such a transfer is treated as failed.
                if (!przelew->LastPrinted)
                    error = QStringLiteral(u"przelew nie został wydrukowany");
            } catch (const EVqxIntBreak &) {
                // Handled apart from the general case below, so that an abort stops the run
                // instead of being listed as one more failure.
                cancelled = true;
                error = QStringLiteral("anulowano");
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
                if (auto *own = dynamic_cast<const Exception *>(&e))
                    error = own->Message();
            }
            if (error.isEmpty())
                continue;
            // A transfer that did not print does not stay in the list.
            if (przelew && PrzelewyList())
                (void)PrzelewyList()->Remove(przelew);
            // Placed after the removal, so the interrupted transfer leaves the list too, but
            // before the line that would add it to the failures.
            if (cancelled)
                break;
            failures.append(Format(u"%d: %s - %s", {r, cleanCell(sg->Cell(r, 1)), error}));
            // After an error the dialog decides whether the remaining rows are still tried; the
            // failures gathered so far are reported either way.
            if (!GoesOnAfterError())
                break;
        }
    }
    UiHooks().ClearProgress();
    // Failures are reported ahead of a cancellation, so cancelling does not hide earlier errors.
    // Both calls raise, so the dialog closes with mrOk only when every row was printed.
    if (!failures.isEmpty())
        RaiseError(QStringLiteral(u"Nie udało się wydrukować!\r\n") + failures.join(QStringLiteral("\r\n")));
    if (cancelled)
        RaiseUserAbort();
    SetModalResult(mrOk);
}

// ---- Standard transfers -----------------------------------------------------------

TeDrukowaniePrzelewowStandardowych::TeDrukowaniePrzelewowStandardowych(QWidget *parent)
    : TeDrukowaniePrzelewow(parent)
{
    setWindowTitle(QStringLiteral(u"Hurtowe drukowanie przelewów standardowych"));
    auto *row = new QHBoxLayout(ChoicePanel());
    row->setContentsMargins(8, 6, 8, 6);
    rbNormalne = new QRadioButton(QStringLiteral(u"przelewy od firmy do kontrahentów"), ChoicePanel());
    rbNormalne->setObjectName(QStringLiteral("rbNormalne"));
    rbNormalne->setChecked(true);
    rbZwrotne = new QRadioButton(QStringLiteral(u"przelewy zwrotne: od kontrahentów do firmy"), ChoicePanel());
    rbZwrotne->setObjectName(QStringLiteral("rbZwrotne"));
    row->addWidget(rbNormalne);
    row->addWidget(rbZwrotne);
    row->addStretch(1);
    // Measured after the widgets have been added to the row; the height would be too small before
    // that. The other two dialogs keep the same order.
    FitChoicePanel(row->sizeHint().height());
    Build();
}

QStringList TeDrukowaniePrzelewowStandardowych::Titles() const
{
    return {QStringLiteral("Lp"),    QStringLiteral("Nazwa"), QStringLiteral("Adres"), QStringLiteral("Kod"),
            QStringLiteral("Miasto"), QStringLiteral("Konto"), QStringLiteral("Kwota"), QStringLiteral(u"Tytułem")};
}

bool TeDrukowaniePrzelewowStandardowych::IsCellValid(int row, int col) const
{
    // The last row is the spare one. Column 5, the account, may stay empty: MakeTransfer hands
    // that fact on with the transfer.
    if (row < 1 || row == sg->RowCount() - 1 || col == 5 || col == 0)
        return true;
    if (col == 6)
        return IsAmountCell(row, col);
    return TeDrukowaniePrzelewow::IsCellValid(row, col);
}

void TeDrukowaniePrzelewowStandardowych::FillRow(int row, tVqxItem *party)
{
    const TDane &d = party->Dane;
    // The amount starts as "0,00", which is filled but not above zero, so the cell stays yellow
    // until a real amount is typed.
    const QString cells[] = {d.Nazwa, d.Adres, d.Kod, d.Miasto, d.Konto, QStringLiteral("0,00"), QString()};
    for (int c = 0; c < 7; ++c)
        sg->SetCell(row, c + 1, cells[c]);
}

TCustomPrzelew *TeDrukowaniePrzelewowStandardowych::MakeTransfer(int row, const TDane &firm)
{
    const TDane party = RowParty(row, 5);
    // Return transfers swap the two sides: normally the firm comes first and the contractor
    // second, with rbZwrotne the other way round. The contractor's data come from the grid row in
    // both cases.
    const bool back = rbZwrotne->isChecked();
    return NewPrzelew(rbPelny->isChecked() ? 27 : 26, back ? party : firm, back ? firm : party,
                      cleanCell(sg->Cell(row, 7)), DateValue(ClockToday()), amountOf(sg->Cell(row, 6)),
                      party.Konto.isEmpty(), true, false, false);
}

// ---- Tax transfers ----------------------------------------------------------------

QStringList TaxPeriods()
{
    const QDate today = ClockToday();
    const QDate month(today.year(), today.month(), 1);
    QStringList periods;
    for (int back = 1; back <= 6; ++back)
        periods.append(FormatDateTime(u"yy\"M\"mm", DateValue(month.addMonths(-back))));
    for (int ahead = 0; ahead <= 2; ++ahead)
        periods.append(FormatDateTime(u"yy\"M\"mm", DateValue(month.addMonths(ahead))));
    for (const char16_t *q : {u"yy\"K\"01", u"yy\"K\"02", u"yy\"K\"03", u"yy\"K\"04"})
        periods.append(FormatDateTime(q, DateValue(month)));
    return periods;
}

TeDrukowaniePrzelewowPodatkowych::TeDrukowaniePrzelewowPodatkowych(QWidget *parent)
    : TeDrukowaniePrzelewow(parent)
{
    setWindowTitle(QStringLiteral(u"Hurtowe drukowanie przelewów podatkowych"));
    auto *row = new QHBoxLayout(ChoicePanel());
    row->setContentsMargins(8, 6, 8, 6);
    cbFormularz = new QComboBox(ChoicePanel());
    cbFormularz->setObjectName(QStringLiteral("cbFormularz"));
    cbFormularz->addItems({QStringLiteral(u"VAT-7: deklaracja VAT miesięczna"),
                           QStringLiteral(u"VAT-7K: deklaracja VAT kwartalna"),
                           QStringLiteral(u"PIT-4: zaliczki od wynagrodzeń"),
                           QStringLiteral(u"PIT-5: zaliczka na podatek dochodowy"),
                           QStringLiteral(u"PIT-5L: zaliczka przy podatku liniowym"),
                           QStringLiteral(u"PPE: ryczałt ewidencjonowany"),
                           QStringLiteral(u"CIT-2: zaliczka na podatek dochodowy od osób prawnych")});
    // Neither a form nor a period is chosen at the start, so CheckChoices makes the user pick both
    // instead of printing with a default.
    cbFormularz->setCurrentIndex(-1);
    cbOkres = new QComboBox(ChoicePanel());
    cbOkres->setObjectName(QStringLiteral("cbOkres"));
    cbOkres->addItems(TaxPeriods());
    cbOkres->setCurrentIndex(-1);
    cbKonto = new QComboBox(ChoicePanel());
    cbKonto->setObjectName(QStringLiteral("cbKonto"));
    cbKonto->addItems({QStringLiteral(u"-222-1: CIT, podatek dochodowy od osób prawnych"),
                       QStringLiteral(u"-222-2: VAT, podatek od towarów i usług"),
                       QStringLiteral(u"-222-3: PIT, podatek dochodowy od osób fizycznych")});
    cbKonto->setCurrentIndex(2);
    row->addWidget(new QLabel(QStringLiteral("Formularz:"), ChoicePanel()));
    row->addWidget(cbFormularz, 2);
    row->addWidget(new QLabel(QStringLiteral("Okres:"), ChoicePanel()));
    row->addWidget(cbOkres, 1);
    row->addWidget(new QLabel(QStringLiteral("Konto:"), ChoicePanel()));
    row->addWidget(cbKonto, 2);
    FitChoicePanel(row->sizeHint().height());
    // Connected only after the starting indexes are set, so the handlers do not run on a grid that
    // Build has not filled yet.
    ConnectGuarded(cbFormularz, &QComboBox::currentIndexChanged, this, [this] { cbFormularzChange(); });
    ConnectGuarded(cbKonto, &QComboBox::currentIndexChanged, this, [this] { cbKontoChange(); });
    Build();
}

QStringList TeDrukowaniePrzelewowPodatkowych::Titles() const
{
    return {QStringLiteral("Lp"),    QStringLiteral("Nazwa"),         QStringLiteral("Adres"),
            QStringLiteral("Kod"),   QStringLiteral("Miasto"),        QStringLiteral("Konto"),
            QStringLiteral("NIP"),   QStringLiteral("Kwota"),         QStringLiteral(u"Urząd skarbowy"),
            QStringLiteral("Adres urzędu"), QStringLiteral("Konto urzędu")};
}

QString TeDrukowaniePrzelewowPodatkowych::TaxKind() const
{
    // The part before the colon, such as "-222-3", is the key by which offices and their accounts
    // are looked up, so the texts in cbKonto must keep that shape.
    return cbKonto->currentText().section(u':', 0, 0).trimmed();
}

void TeDrukowaniePrzelewowPodatkowych::cbFormularzChange()
{
    const QString symbol = cbFormularz->currentText().section(u':', 0, 0);
    // VAT-7 and VAT-7K lead to entry 1, CIT-2 to entry 0, and the PIT forms and PPE to entry 2.
    // When the index really changes, cbKontoChange runs and refills the offices; the user can
    // still pick another account afterwards.
    cbKonto->setCurrentIndex(symbol.contains(QStringLiteral("VAT")) ? 1 : symbol.contains(QStringLiteral("CIT")) ? 0 : 2);
}

// Unlike the other two dialogs, this one makes no exception for the last row. The account may be
// empty, but the NIP and the office's columns 8 to 10 may not.
bool TeDrukowaniePrzelewowPodatkowych::IsCellValid(int row, int col) const
{
    if (row < 1 || col == 5 || col == 0)
        return true;
    if (col == 7)
        return IsAmountCell(row, col);
    if (col == 6 && !cleanCell(sg->Cell(row, col)).isEmpty() && !IsValidNip(sg->Cell(row, col)))
        return false;
    return !cleanCell(sg->Cell(row, col)).isEmpty();
}

QString TeDrukowaniePrzelewowPodatkowych::CellHint(int row, int col) const
{
    QString hint = TeDrukowaniePrzelewow::CellHint(row, col);
    // The base would call a filled but wrong NIP a missing field, so its text is replaced here
    // before the office line is added.
    if (col == 6 && !cleanCell(sg->Cell(row, col)).isEmpty() && !IsValidNip(sg->Cell(row, col)))
        hint = Format(u"%d z %d: ", {row, sg->RowCount() - 1}) + QStringLiteral(u"Błędny NIP!");
    const std::optional<TUrzadSkarbowyInfo> office =
        Services().FindUrzadSkarbowy.IsRegistered() ? Services().FindUrzadSkarbowy(sg->Cell(row, 6), TaxKind())
                                                     : std::nullopt;
    // The account is shown only when the lookup succeeds and the office's name is in the grid;
    // otherwise the office is reported as not recognised. An office without an account function
    // gives an empty account.
    if (office && !cleanCell(sg->Cell(row, 8)).isEmpty())
        hint += QStringLiteral("\r\nwpłata na konto: ") + (office->Konto ? office->Konto(TaxKind()) : QString());
    else
        hint += QStringLiteral("\r\nnie rozpoznany urząd skarbowy!");
    return hint;
}

void TeDrukowaniePrzelewowPodatkowych::FillRow(int row, tVqxItem *party)
{
    const TDane &d = party->Dane;
    const QString cells[] = {d.Nazwa, d.Adres, d.Kod, d.Miasto, d.Konto, d.NIP, QStringLiteral("0,00")};
    for (int c = 0; c < 7; ++c)
        sg->SetCell(row, c + 1, cells[c]);
    // Has to follow the loop, since FillOffice reads the NIP back from column 6.
    FillOffice(row);
}

// Looks the office up by the row's NIP and the chosen tax kind and writes columns 8 to 10. A blank
// NIP or an unknown office empties all three, so texts left from an earlier lookup can't end up on
// a transfer.
void TeDrukowaniePrzelewowPodatkowych::FillOffice(int row)
{
    const QString nip = cleanCell(sg->Cell(row, 6));
    std::optional<TUrzadSkarbowyInfo> office;
    if (!nip.isEmpty())
        office = Services().FindUrzadSkarbowy(nip, TaxKind());
    sg->SetCell(row, 8, office ? office->Nazwa : QString());
    sg->SetCell(row, 9, office ? office->Adres + QStringLiteral(", ") + office->Kod + u' ' + office->Miasto : QString());
    sg->SetCell(row, 10, office && office->Konto ? office->Konto(TaxKind()) : QString());
}

// Rows without a contractor's record are passed over and keep the office texts they have.
void TeDrukowaniePrzelewowPodatkowych::cbKontoChange()
{
    // The offices and their accounts follow the tax kind; typed amounts stay.
    for (int r = 1; r < sg->RowCount(); ++r)
        if (sg->RowObject(r))
            FillOffice(r);
    sgClick();
}

// Raising here stops bWydrukujClick at its first step, before amounts are read or questions asked.
void TeDrukowaniePrzelewowPodatkowych::CheckChoices()
{
    if (cbFormularz->currentText().section(u':', 0, 0).trimmed().isEmpty())
        RaiseError(QStringLiteral("Wybierz rodzaj formularza!"));
    if (cbOkres->currentText().trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Wybierz okres, za który ma być dokonana wpłata!"));
}

TCustomPrzelew *TeDrukowaniePrzelewowPodatkowych::MakeTransfer(int row, const TDane &)
{
    const TDane party = RowParty(row, 6);
    // The office is built from the grid texts, not looked up again. Column 9 already joins street,
    // postcode and town, so the whole address goes into Adres while Kod and Miasto stay empty. The
    // contractor is the payer, hence the unused firm argument.
    TDane office;
    office.Nazwa = office.Firma = cleanCell(sg->Cell(row, 8));
    office.Adres = cleanCell(sg->Cell(row, 9));
    office.Konto = cleanCell(sg->Cell(row, 10));
    return NewPrzelewPodatki(rbPelny->isChecked() ? 37 : 40, party, office, QStringLiteral("N"), party.NIP,
                             cbFormularz->currentText().section(u':', 0, 0).trimmed(), QString(),
                             cbOkres->currentText().trimmed(), DateValue(ClockToday()), amountOf(sg->Cell(row, 7)),
                             party.Konto.isEmpty(), true, false, false);
}

// ---- ZUS transfers ----------------------------------------------------------------

TeDrukowaniePrzelewowZUS::TeDrukowaniePrzelewowZUS(QWidget *parent) : TeDrukowaniePrzelewow(parent)
{
    setWindowTitle(QStringLiteral(u"Hurtowe drukowanie przelewów ZUS"));
    auto *row = new QHBoxLayout(ChoicePanel());
    row->setContentsMargins(8, 6, 8, 6);
    eNrDekl = new QLineEdit(QStringLiteral("01"), ChoicePanel());
    eNrDekl->setObjectName(QStringLiteral("eNrDekl"));
    eNrDekl->setMaximumWidth(60);
    const QDate today = ClockToday();
    ceMM = new QSpinBox(ChoicePanel());
    ceMM->setObjectName(QStringLiteral("ceMM"));
    ceMM->setRange(1, 12);
    ceMM->setValue(today.month());
    ceRR = new QSpinBox(ChoicePanel());
    ceRR->setObjectName(QStringLiteral("ceRR"));
    ceRR->setRange(1999, 2099);
    ceRR->setValue(today.year());
    luTypWplaty = new QComboBox(ChoicePanel());
    luTypWplaty->setObjectName(QStringLiteral("luTypWplaty"));
    // MakeTransfer takes the first letter of the chosen text as the payment type, so each entry
    // must go on beginning with its letter.
    luTypWplaty->addItems({QStringLiteral(u"S - składka za jeden miesiąc"),
                           QStringLiteral(u"M - składka za okres dłuższy niż miesiąc"),
                           QStringLiteral(u"U - układ ratalny"), QStringLiteral(u"T - odroczenie terminu"),
                           QStringLiteral(u"D - opłata dodatkowa"), QStringLiteral(u"E - egzekucja"),
                           QStringLiteral(u"A - koszty upomnienia"), QStringLiteral(u"B - koszty egzekucyjne")});
    luTypWplaty->setCurrentIndex(0);
    row->addWidget(new QLabel(QStringLiteral("Nr deklaracji:"), ChoicePanel()));
    row->addWidget(eNrDekl);
    row->addWidget(new QLabel(QStringLiteral(u"Miesiąc:"), ChoicePanel()));
    row->addWidget(ceMM);
    row->addWidget(new QLabel(QStringLiteral("Rok:"), ChoicePanel()));
    row->addWidget(ceRR);
    row->addWidget(new QLabel(QStringLiteral(u"Typ wpłaty:"), ChoicePanel()));
    row->addWidget(luTypWplaty, 1);
    FitChoicePanel(row->sizeHint().height());
    Build();
}

QStringList TeDrukowaniePrzelewowZUS::Titles() const
{
    return {QStringLiteral("Lp"),    QStringLiteral("Nazwa"), QStringLiteral("Adres"), QStringLiteral("Kod"),
            QStringLiteral("Miasto"), QStringLiteral("Konto"), QStringLiteral("NIP"),   QStringLiteral("REGON"),
            QStringLiteral("PESEL"), QStringLiteral("Kwota 51"), QStringLiteral("Kwota 52"),
            QStringLiteral("Kwota 53")};
}

namespace {

// A filled identifier cell that fails its check (NIP, REGON, PESEL).
bool badIdentifier(int col, const QString &text)
{
    // Blank identifiers are let through, because a payer may lack some of them; only what was
    // filled in is checked.
    if (text.trimmed().isEmpty())
        return false;
    switch (col) {
    case 6: return !IsValidNip(text);
    case 7: return !IsValidRegon(text);
    case 8: return !IsValidPesel(text);
    default: return false;
    }
}

// Any column other than 6 and 7 is taken for PESEL, so callers must pass only 6 to 8, as CellHint
// does.
const char16_t *identifierName(int col) { return col == 6 ? u"NIP" : col == 7 ? u"REGON" : u"PESEL"; }

} // namespace

bool TeDrukowaniePrzelewowZUS::IsCellValid(int row, int col) const
{
    if (row < 1 || row == sg->RowCount() - 1 || col == 0 || col == 5)
        return true;
    if (col >= 6 && col <= 8)
        return !badIdentifier(col, sg->Cell(row, col));
    // Each amount has to be above zero to count as complete. With 100, 0 and 0 the two zero cells
    // are therefore yellow and asked about before printing, although the row as a whole has an
    // amount.
    if (col >= 9)
        return IsAmountCell(row, col);
    return TeDrukowaniePrzelewow::IsCellValid(row, col);
}

QString TeDrukowaniePrzelewowZUS::CellHint(int row, int col) const
{
    // Caught before the base is asked, which would report a wrong identifier as a field that must
    // be filled.
    if (row >= 1 && col >= 6 && col <= 8 && badIdentifier(col, sg->Cell(row, col)))
        return Format(u"%d z %d: ", {row, sg->RowCount() - 1}) + QStringLiteral(u"Błędny numer ") +
               QString::fromUtf16(identifierName(col)) + u'!';
    return TeDrukowaniePrzelewow::CellHint(row, col);
}

QString TeDrukowaniePrzelewowZUS::Period() const
{
    // Month in two digits and year in four, without a separator: March 2024 gives "032024".
    return QStringLiteral("%1%2").arg(ceMM->value(), 2, 10, QLatin1Char('0')).arg(ceRR->value(), 4, 10, QLatin1Char('0'));
}

void TeDrukowaniePrzelewowZUS::FillRow(int row, tVqxItem *party)
{
    const TDane &d = party->Dane;
    const QString cells[] = {d.Nazwa, d.Adres, d.Kod, d.Miasto, d.Konto, d.NIP, d.Regon, d.PESEL};
    for (int c = 0; c < 8; ++c)
        sg->SetCell(row, c + 1, cells[c]);
    // The amounts start blank, not as "0,00" as in the other two dialogs, and whatever stood there
    // before is cleared.
    for (int c = 9; c <= 11; ++c)
        sg->SetCell(row, c, QString());
}

TCustomPrzelew *TeDrukowaniePrzelewowZUS::MakeTransfer(int row, const TDane &)
{
    const TDane party = RowParty(row, 8);
    // REGON takes precedence, marked "R"; without it PESEL is used, marked "P", even when PESEL is
    // empty too. The mark and the number must be chosen by the same test, or they would not belong
    // together.
    const bool regon = !party.Regon.isEmpty();
    const Money k51 = amountOf(sg->Cell(row, 9)), k52 = amountOf(sg->Cell(row, 10)), k53 = amountOf(sg->Cell(row, 11));
    const QString type = luTypWplaty->currentText().left(1);
    // The form number is fixed at 25, so the full or short form buttons have no effect on these
    // transfers. The last day or firm data are not passed either: the contractor pays, and the
    // period comes from the two spin boxes.
    return NewPrzelewZUS(25, party, 0, regon ? QStringLiteral("R") : QStringLiteral("P"),
                         regon ? party.Regon : party.PESEL, type.isEmpty() ? QStringLiteral("S") : type,
                         eNrDekl->text().trimmed(), Period(), QString(), k51, k52, k53, party.Konto.isEmpty(),
                         k51 + k52 + k53 > Money(), false, false);
}

// Enters each dialog's class under its own number; the numbers must stay distinct for the registry
// to tell the three apart.
void RegisterHurtowePrzelewy()
{
    RegisterNewDocumentForm(35, FormClassOf<TeDrukowaniePrzelewowStandardowych>());
    RegisterNewDocumentForm(36, FormClassOf<TeDrukowaniePrzelewowPodatkowych>());
    RegisterNewDocumentForm(37, FormClassOf<TeDrukowaniePrzelewowZUS>());
}
