#pragma once
// The month-register module base: a list module that shows one calendar
// month of a register at a time (the VAT register, the book, the lump-sum
// register). A month is a mega item with its first day in md[1] and the
// closed flag in mb[1]; its entries are generic items in an owned list.
//
// The base keeps the current date (today when the form is shown), finds or
// creates the month of that date in the register it is given
// (TShownRegister) on every refresh (the only place a module creates
// months), fills the grid with the month's entries, reselects the entry
// selected before, and offers the commands every such register has:
// the month bar (previous, this month, next), closing (every existing
// earlier month of the same year must be closed first; a month that has not
// ended asks once more) and reopening, deleting, striking out and moving the
// selected entries, sorting them by a date's whole day (stable), printing
// and exporting the grid. A command that changes the register asks the
// right of the module's list first and refuses a closed month with the
// module's own message. Cells of the rows escape the data they show. The
// figures panel at the right is built and filled from tables of figures, and
// the grid's popup from the module's table of commands.
#include "app/ListModuleMenu.h"
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

#include "core/Dates.h"
#include "core/Money.h"

#include <functional>

class Money;
class QGridLayout;
class QMenu;
class QScrollArea;
class tVqxMegaItem;
enum class TRight;
class TvqxGenericItem;

// A figure of the month: its label's name, its caption and the month's
// amount it shows (Field: a slot of the register's month named by its
// table).
template <class Slot> struct TMonthFigure {
    const char *Name;
    const char16_t *Caption;
    Slot Field;
};

// The module's own refusals and questions where the registers differ.
struct TMonthRegisterTexts {
    QString DeleteClosed;      // delete in a closed month
    QString StrikeClosed;      // strike out in a closed month
    QString MoveClosed;        // move or sort in a closed month
    QString PrintAfterClosing; // the offer to print after closing
};

// The register a module shows: its data list, its month of a date made when
// missing, and its month of a date or nullptr (making nothing).
struct TShownRegister {
    std::function<tVqxList *()> List;
    std::function<tVqxMegaItem *(TDateTime)> OpenMonth;
    std::function<tVqxMegaItem *(TDateTime)> FindMonth;
};

// The register R that get returns (GetRejestrVAT, GetRyczalt), kept in
// list's list, its months made by its FindOrAddMonth.
template <class R> TShownRegister ShownRegister(tVqxList *(*list)(), R &(*get)())
{
    return {list, [get](TDateTime date) -> tVqxMegaItem * { return get().FindOrAddMonth(date); },
            [get](TDateTime date) -> tVqxMegaItem * { return get().FindMonth(false, date); }};
}

class TeModulRejestrMiesieczny : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulRejestrMiesieczny(TShownRegister shown, QWidget *parent = nullptr);
    ~TeModulRejestrMiesieczny() override;

    TDateTime CurrentDate() const { return m_date; }
    void SetCurrentDate(TDateTime date);
    // The month shown (after the first refresh); nullptr before.
    tVqxMegaItem *CurrentMonth() const { return m_month; }
    bool MonthClosed() const;
    // The month shown, else the error of a missing month.
    tVqxMegaItem &Month();
    // The month shown as the register's month class.
    template <class M> M &MonthAs() { return static_cast<M &>(Month()); }

    // The month bar.
    void bPoprzedniClick();
    void bNastepnyClick();
    void lbMiesiacClick();
    // Closing and reopening.
    void bZamknijMiesiacClick();
    void Otwrzmiesiczpowrotem1Click();
    // The selected entries.
    void bUsunClick();
    void bWykreslClick();
    void bWgoreClick();
    void bWdolClick();
    // The entries ordered by the whole day of a date of theirs (stable; an
    // entry of another class counts as day 0).
    template <class E> void SortByDay(TDateTime (E::*date)() const)
    {
        SortByDay([date](tVqxObject *o) -> TDateTime {
            const auto *e = dynamic_cast<const E *>(o);
            return e ? (e->*date)() : 0;
        });
    }
    void SortByDay(const std::function<TDateTime(tVqxObject *)> &dateOf);
    // Runs the item of that name of the module's command table
    // (AddGridCommands).
    void Command(const QString &itemName);
    // The grid printed (landscape) and exported.
    void bDrukujClick();
    void ExportTxtClick();
    void ExportHtmlClick();

    // The entry of the current row, else "Wybierz jakiś wpis!".
    TvqxGenericItem *SelectedEntry();
    // The entries of the selected rows, top to bottom.
    QList<TvqxGenericItem *> SelectedEntries();
    // The entry of the current row as the register's entry class, else
    // "Wybierz jakiś wpis!".
    template <class E> E *SelectedEntryAs()
    {
        auto *entry = dynamic_cast<E *>(SelectedEntry());
        if (!entry)
            RaiseNoEntrySelected();
        return entry;
    }

    TvqxPanel *pMiesiac = nullptr, *pLewy = nullptr, *pLiczby = nullptr;
    QScrollArea *sbLewy = nullptr;
    TvqxClickableLabel *bPoprzedni = nullptr, *lbMiesiac = nullptr, *bNastepny = nullptr;
    TvqxClickableLabel *lbCaption = nullptr, *lbZamkniety = nullptr, *bZamknijMiesiac = nullptr;

protected:
    // The register's data list.
    tVqxList *List() const override;
    // The register's month of the date; created when missing.
    tVqxMegaItem *OpenMonth(TDateTime date);
    // The register's month of the date, or nullptr (creates nothing).
    tVqxMegaItem *FindMonth(TDateTime date);
    // The month's entries: the entries list of a register month.
    virtual tVqxList &Entries(tVqxMegaItem &month);
    // The entries the grid shows (all of them unless overridden).
    virtual void CollectEntries(tVqxMegaItem &month, TStringsWithObjects &strings);
    // The text of an entry in the delete and strike-out questions.
    virtual QString EntryTitle(const TvqxGenericItem &entry) const = 0;
    virtual void StrikeOut(TvqxGenericItem &entry) = 0;
    // The caption over the grid, the title of the printout and the export.
    virtual QString ListingTitle() const = 0;
    virtual QString ExportSubtitle() const { return QString(); }
    virtual const TMonthRegisterTexts &Texts() const = 0;
    // Before the closed flag is set (the questions answered).
    virtual void BeforeClosing(tVqxMegaItem &) {}
    // After the grid was filled: the month's figures.
    virtual void ShowMonth(tVqxMegaItem &) {}
    // The month's name in the questions and refusals.
    virtual QString MonthName(tVqxMegaItem &month) const;

    // The right of the module's list, then the closed month refused with the
    // message.
    void RequireChange(TRight right, const QString &closedMessage);

    // A command of the left panel, under the ones before it.
    TvqxClickableLabel *AddCommand(const char *name, const QString &caption, TVqxGlyphType glyph,
                                   std::function<void()> click);
    // The grid's context menu ("pmPopup"), empty; the module adds its items.
    QMenu *AddGridPopup();
    // The grid's context menu made of the module's command table (a table
    // that lives as long as the program), whose items Command runs. M is the
    // module's class.
    template <class M> QMenu *AddGridCommands(const std::vector<TModuleCommandGroup<M>> &groups)
    {
        M *module = static_cast<M *>(this);
        m_command = [&groups, module](const QString &itemName) { RunModuleCommand(groups, *module, itemName); };
        QMenu *menu = AddGridPopup();
        AddModuleCommands(menu, groups, module);
        return menu;
    }

    // The month's figures at the right (pLiczby, of the width): a grid in a
    // scroll area, so that squeezed into a low window its rows neither
    // overlap nor lose their amounts. Returns the grid.
    QGridLayout *AddFiguresPanel(int width);
    // A word-wrapped caption of the figures at (row, column), over span columns.
    static void AddFigureCaption(QGridLayout *grid, const QString &text, int row, int column, int span = 1);
    // A right-aligned figure label of that name, as wide as the widest text,
    // not yet placed.
    static TvqxClickableLabel *NewFigure(QGridLayout *grid, const char *name,
                                         const QString &widest = QStringLiteral("-99.999.999,99 zł"));
    // An amount of the figures at (row, column), a label named name.
    static TvqxClickableLabel *AddFigure(QGridLayout *grid, const char *name, int row, int column);
    // A row under the others: the wrapped caption (named after the value +
    // "Opis") and the value.
    static void AddFigureRow(QGridLayout *grid, const QString &caption, QWidget *value);
    // A row a figure (TMonthFigure) from the row on: the word-wrapped caption
    // at column 0 over captionSpan columns, the amount after it. row ends
    // under them.
    template <class Figures>
    static void AddFigures(QGridLayout *grid, const Figures &figures, int &row, int captionSpan = 1)
    {
        for (const auto &figure : figures) {
            AddFigureCaption(grid, QString::fromUtf16(figure.Caption), row, 0, captionSpan);
            AddFigure(grid, figure.Name, row++, captionSpan);
        }
    }
    // The figure label of that name shows the value, or the text.
    void SetFigure(const char *name, Money value);
    void SetFigure(const char *name, const QString &text);
    // Each figure's (TMonthFigure) label shows its amount of the month,
    // amount(Field).
    template <class Amount, class Figures> void ShowFigures(const Amount &amount, const Figures &figures)
    {
        for (const auto &figure : figures)
            SetFigure(figure.Name, amount(figure.Field));
    }

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void CollectItems(TStringsWithObjects &strings) final;
    void AfterFill() final;

private:
    [[noreturn]] static void RaiseNoEntrySelected();
    void MoveSelected(bool up);

    TShownRegister m_shown;
    std::function<void(const QString &)> m_command; // the module's command table
    TDateTime m_date = 0;
    tVqxMegaItem *m_month = nullptr;
    const tVqxObject *m_keep = nullptr; // the entry to reselect after a refill
};

