#pragma once
// The goods picker: one or more records of warehouse 1, checked or
// selected, put into a list the caller owns (the records stay in the
// warehouse; the list only refers to them).
#include "ui/VqxForm.h"

class QLineEdit;
class tVqxList;
class TvqxColorButton;
class TvqxHTMLComboBox;
class TVqxRxCheckListBox;

class TeVqxWybierzTowary : public TVqxForm {
    Q_OBJECT
public:
    // lineFilter: the goods listing's filter of the caller's line (0
    // anything); the kind combo opens on its entry, "wszystko" when it has
    // none, and lists what its entry names. Goods marked only bought (filter
    // 5) or only sold (filter 6) are never listed for such a line.
    TeVqxWybierzTowary(tVqxList &target, int lineFilter = 0, QWidget *parent = nullptr);

    // Lists warehouse 1 by the kind filter, the order and the search text;
    // the warehouse's current record selected.
    void FillList();
    // Checked entries, else the selected ones, into the target; raises when
    // there are none.
    void bOKClick();

    TVqxRxCheckListBox *lb;
    TvqxHTMLComboBox *cbPokaz, *cbJakSortowac;
    QLineEdit *eSearch;
    TvqxColorButton *bOK, *bCancel;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    tVqxList &m_target;
    int m_lineFilter = 0;
};

// The picker into target (emptied first); false for no target or Cancel.
// An empty warehouse 1 raises "Nie ma czego wybierać, lista jest pusta!".
// lineFilter as for the dialog.
bool ChooseTowary(tVqxList *target, int lineFilter = 0);
