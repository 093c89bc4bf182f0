#pragma once
// The small choosers the document dialogs share: a text used before, an
// invoice, a purchase invoice, a WZ note or a goods record from a pick list,
// the combo of warehouses, and making or finding a goods record for
// imported data.
//
// A cancelled pick stops the operation: the document pickers with their
// "@" message, the text pickers silently.
#include "core/Money.h"

#include <QString>

class QComboBox;
class tVqxList;
class TTowarUsluga;
class TCustomFaktura;
class TTowaryItem;
class TGoodsCodeIndex;

// The texts before (kind 1) or after (kind 0) the lines of the invoices,
// gathered once from the newest invoice on; the chosen one in text.
void ChooseExtraText(int kind, QString &text);
QString ChooseTextBeforeLines();
QString ChooseTextAfterLines();
inline QString PickPreviousText(bool before) { return before ? ChooseTextBeforeLines() : ChooseTextAfterLines(); }
// Forgets the gathered texts (a new data set, tests).
void ClearExtraTexts();

TCustomFaktura *ChooseFaktura(const QString &prompt, int paymentFlags, int kindFlags);
TCustomFaktura *ChooseFakturaZakupowa(const QString &prompt, int paymentFlags, int kindFlags);
TCustomFaktura *ChooseWZtka(const QString &prompt, bool openOnly);
// A goods record of the warehouse (number 1..5).
TTowaryItem *ChooseTowar(int warehouse);

// Warehouse 1 and each enabled extra warehouse by its name, the number as
// the entry's data; the first selected.
void FillWarehouseCombo(QComboBox *combo);
// The selected warehouse's number (0 without a selection) and goods list.
int SelectedWarehouse(const QComboBox *combo);
tVqxList *GetWarehouseList(const QComboBox *combo);
// The warehouse of a kind index: 0 → 1, 1 → 3, 2 → 4, 3 → 2, else 0.
int WarehouseFromKindIndex(int index);

// The warehouse-1 record of the code, else a new one (code made from the
// name when empty) added to warehouse 1; its fields set from the arguments.
// With an index of warehouse 1's codes the code is looked up (and a new one
// made unique) there, and a new record is entered in it.
TTowaryItem *FindOrCreateTowar(const QString &name, const QString &pkwiu, const QString &unit,
                               const QString &description, const QString &code, Money price, Money rate,
                               Money quantity, Money purchasePrice, const QString &producer,
                               TGoodsCodeIndex *index = nullptr);
// Service flag, name, PKWiU, unit, code, price, quantity and rate of a row.
void SetFromMikroItem(TTowaryItem &towar, const TTowarUsluga &row);
