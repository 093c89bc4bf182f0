#pragma once
// The party data grid: a party record (TDane) as labelled rows, the titles in
// a fixed first column, the values in the second, in one of nine display
// modes that show only the fields a form needs.
//
// Modes (GetMode / SetMode): 0 full (22 rows), 1 TylkoPrzelew (transfer, 9),
// 2 TylkoUmowa (contract, 16), 3 TylkoPoczta (postal address, 10), 4
// TylkoKasa (cash, 7), 5 TylkoKontakt (contact, 11), 6 TylkoFaktura (invoice,
// 13), 7 TylkoZam (order, 15), 8 TylkoUE (EU trade, 13). At most one mode
// flag is on; every setter rebuilds the rows at once, so the last flag set
// wins.
//
// Showing and reading: ShowDane fills the value column from a copy of the
// record, kept as ShownDane; ReadDane and GetDane start from ShownDane and
// take every row of the mode from the value column, so the fields the mode
// does not show keep the values last shown. Editing the cells changes nothing
// else until then. The grid never frees the record it is bound to.
//
// Looks: rows in bands (white and $E3F2F0), the mode's key rows bold, an
// invalid NIP, REGON, PESEL, bank account or e-mail address on a yellow
// background (an empty value is never marked), and, when the party has a valid
// e-mail address, row 0's title is a mail link (in the modes whose row 0 is the
// ID) that hands the address to the desktop's mail program. Values are drawn
// as plain text.
//
// Editing: off after construction; a form switches it on (SetEditing) to let
// the user change the values in place. The editor opens only when the user
// starts editing a value (typing, F2, a click on the current value), it is
// not kept open on the current cell; the titles are never edited. Enter
// takes the value and goes down to the next row, Tab moves between the cells.
// A typed or pasted value is kept to one line of the characters the program
// stores.
//
// A double click runs OnDblClick, which is EditCustomDane unless a form sets
// another handler: for a grid of the custom type, and only while a party
// editor is registered (Services().EditDane), the party is edited there and
// shown again on OK.
//
// Every new grid is handed to PartyGridMade (when set): the shell gives each
// grid that shows a party its popup of party commands there.
#include "core/Dane.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTableWidget>

#include <functional>
#include <memory>

class TvqxClickableLabel;
class TCellMarkupRenderer;

enum TTypDanych { typUser, typKlient, typCustom };

// What a cell is drawn with.
struct TUserDataCellStyle {
    QColor Background;
    QColor TextColor;
    QFont Font;
};

class TvqxUserData : public QTableWidget {
    Q_OBJECT
public:
    // The row count of the mode (0..8; another number counts as full mode).
    static int ModeRowCount(int mode);
    // Called at the end of every grid's construction (empty: nothing).
    static std::function<void(TvqxUserData *)> &PartyGridMade();

    explicit TvqxUserData(QWidget *parent = nullptr);
    ~TvqxUserData() override;

    // ---- Binding ----
    TTypDanych typDanych() const { return m_typDanych; }
    // typUser binds the current user's party, typKlient the current
    // contractor's (nothing when there is none); typCustom binds nothing.
    virtual void SettypDanych(TTypDanych value);
    // Stored only.
    bool NieCzyscDAnych = false;

    // ---- Modes ----
    bool TylkoPrzelew() const { return m_tylkoPrzelew; }
    bool TylkoUmowa() const { return m_tylkoUmowa; }
    bool TylkoPoczta() const { return m_tylkoPoczta; }
    bool TylkoKasa() const { return m_tylkoKasa; }
    bool TylkoKontakt() const { return m_tylkoKontakt; }
    bool TylkoFaktura() const { return m_tylkoFaktura; }
    bool TylkoZam() const { return m_tylkoZam; }
    bool TylkoUE() const { return m_tylkoUE; }
    // Each stores its flag (true clears the seven others), then BuildRows.
    virtual void SetTylkoPrzelew(bool on);
    virtual void SetTylkoUmowa(bool on);
    virtual void SetTylkoPoczta(bool on);
    virtual void SetTylkoKasa(bool on);
    virtual void SetTylkoFaktura(bool on);
    virtual void SetTylkoKontakt(bool on);
    virtual void SetTylkoZam(bool on);
    virtual void SetTylkoUE(bool on);
    // Empties the value column, sets the rows and titles of the mode, then
    // shows ShownDane.
    virtual void BuildRows();
    // The number of the mode set; 0 for the full mode.
    virtual int GetMode() const;
    // Each flag := (n = its number); a number outside 1..8 gives the full mode.
    virtual void SetMode(int n);
    virtual bool IsFullMode() const;
    // All flags off: the full mode.
    virtual void ClearModes();

    // ---- The record ----
    // Shows a copy of the record (see the header comment); the hint becomes
    // the party's labelled lines.
    virtual void ShowDane(const TDane &dane);
    // dane := ShownDane with every row of the mode read from the value column;
    // except in the postal and EU modes Nazwa := Firma, or the first and last
    // name when there is no company; a valid PESEL fills a birth date of 0.
    virtual void ReadDane(TDane &dane) const;
    // ReadDane; the bound record is not consulted.
    virtual void GetDane(TDane &dane) const;
    // Binds the record (nullptr: none, an empty record is shown), shows it and
    // then, unless the grid's form is still being built, runs the item-change
    // handler of LinkedLabel when there is one.
    virtual void BindDane(TDane *dane);
    // See the header comment.
    virtual void EditCustomDane();

    TDane *BoundDane() const { return m_boundDane; }
    const TDane &EmptyDane() const { return m_emptyDane; }
    const TDane &ShownDane() const { return m_shownDane; }
    // Set by code (the party panel links its party label); not owned.
    QPointer<TvqxClickableLabel> LinkedLabel;

    // The double-click handler (EditCustomDane after construction; empty: none).
    void SetOnDblClick(std::function<void()> handler) { m_onDblClick = std::move(handler); }

    // ---- Cells ----
    // The cell's text (row 0-based; column 0 the title, 1 the value); empty
    // outside the grid.
    QString Cell(int row, int col) const;
    void SetCell(int row, int col, const QString &text);
    // In-place editing of the values (off after construction).
    bool Editing() const { return m_editing; }
    void SetEditing(bool on);
    // The colours and font the cell is drawn with.
    TUserDataCellStyle CellStyle(int row, int col, bool selected) const;
    // The link address of the title cell at a point of the viewport; empty
    // when there is none.
    QString LinkAt(const QPoint &pos) const;
    TCellMarkupRenderer &MarkupRenderer() const { return *m_renderer; }

    // Moves to the same column of the next row (Enter); nothing on the last row.
    void MoveToNextRow();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class TDelegate;
    void SetFlag(bool &flag, bool on);
    void SetRowCountOfMode();
    QTableWidgetItem *EnsureItem(int row, int col);
    void FitColumns();

    TTypDanych m_typDanych = typCustom;
    bool m_tylkoPrzelew = false;
    bool m_tylkoUmowa = false;
    bool m_tylkoPoczta = false;
    bool m_tylkoKasa = false;
    bool m_tylkoKontakt = false;
    bool m_tylkoFaktura = false;
    bool m_tylkoZam = false;
    bool m_tylkoUE = false;
    bool m_editing = false;
    TDane *m_boundDane = nullptr;
    TDane m_emptyDane;
    TDane m_shownDane;
    std::function<void()> m_onDblClick;
    std::unique_ptr<TCellMarkupRenderer> m_renderer;
};
