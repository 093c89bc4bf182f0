#pragma once
// Stocktaking: preparing one from the goods base of warehouse 1, settling it
// with the counted quantities and prices (the stock corrected to the count,
// every change logged), and editing it; all three in one dialog, in the mode
// of the routine that opened it.
//
// A stocktaking (TRemanent, kept in the WZ/PZ list) has per line a copy of a
// goods record with c[7] the book quantity and c[5] the book price, and c[2]
// the counted quantity and c[3] the counted price (at first equal to the
// book's); date 7 the stock date, dates 0 and 1 made on, date 3 settled on,
// b[6] settled, b[3] stock corrected.
#include "core/Money.h"
#include "ui/VqxForm.h"

#include <QHash>

#include <memory>


class QCheckBox;
class TCustomFaktura;
class TTowaryItem;
class TVqxGrid;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;

// The value line's figures: book value Σ R(c[7] × c[5]), counted value
// Σ R(c[2] × c[3]) (each product rounded to the grosz), and counted minus book.
struct TRemanentValues {
    Money Book;
    Money Counted;
    Money Difference;
};
TRemanentValues RemanentValues(const TCustomFaktura &remanent);

enum class TRemanentMode { Prepare, Settle, Edit };

class TeMagazynEdycjaRemanentu : public TVqxForm {
    Q_OBJECT
public:
    TeMagazynEdycjaRemanentu(TCustomFaktura *remanent, TRemanentMode mode, QWidget *parent = nullptr);
    ~TeMagazynEdycjaRemanentu() override;

    // Writes the counted columns back into the lines (only while settled),
    // the counted values and the value line.
    void sgUpdateItems();
    // The OK of every mode; sender: the button pressed (nullptr: no
    // recalculation first).
    void bZmienClick(QObject *sender);
    void sgClick();
    TCustomFaktura *Remanent() const { return m_remanent; }

    TVqxGrid *sg;
    TvqxClickableLabel *lbSuma, *lbRemanent;
    QCheckBox *cbSporzadzony, *cbRozliczony;
    TvqxDateEdit *deDataSporzadzenia, *deDataStanowMag, *deDataRozliczenia;
    TvqxColorButton *bZmien, *bPrzygotuj, *bWprowadzArkuszRoznic, *vqxColorButton4;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillGrid();
    void CorrectStock();
    void ShowValueLine();

    TCustomFaktura *m_remanent;
    TRemanentMode m_mode;
    bool m_filled = false;
    bool m_updating = false;
    // The goods record each line was linked to (the code and name colours).
    QHash<const TTowaryItem *, TTowaryItem *> m_links;
};

// Prepares a stocktaking from warehouse 1 (every goods item with a code of its
// own, or the user's leave), shows it for preparation and on OK adds it to the
// WZ/PZ list and offers to print the counting sheet. True when one was added.
bool PrzygotujRemanent();
inline bool StartStocktaking() { return PrzygotujRemanent(); }
// Settles a stocktaking in its dialog; a settled one is refused ("Ten
// remanent jest już rozliczony!"). Any close but OK leaves it as it was
// (b[6], date 3 and the counted figures). True when settled.
bool RozliczRemanent(TCustomFaktura *remanent);
inline bool SettleStocktaking(TCustomFaktura *remanent) { return RozliczRemanent(remanent); }
// Edits a stocktaking in its dialog; true on OK (the list is marked changed).
bool EdytujRemanent(TCustomFaktura *remanent);

// Builds the stocktaking of warehouse 1 after the code check (no dialog, not
// added anywhere); nullptr when the check was left with Cancel. Raises the
// no-goods error when no goods item has stock.
std::unique_ptr<TCustomFaktura> BuildRemanent();

void RegisterRemanent();
