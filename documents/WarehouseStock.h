#pragma once
// Undoing and repeating the stock effect of the warehouse documents that the
// common stock operations leave alone: an inter-warehouse move (MM) is undone
// by the reverse move between its two warehouses, and a stocktaking has
// nothing to undo (its correction set the counted stock, which stays).
class TCustomFaktura;

// The source and target warehouses (1..5) of an MM: i[5] and i[6] when both
// lie in 1..5; else (a move stored without them) the names after "z
// magazynu: " and "do magazynu: " in s[7], each matched, ignoring case,
// against the names of the five warehouses. False when either stays unknown.
bool GetMMWarehouses(const TCustomFaktura &mm, int &source, int &target);

// Moves an MM's quantities back from its target to its source warehouse
// (MoveStock, logged) and clears b[3]. When its warehouses are unknown the
// stock stays and the user is told. True when the stock was moved back.
bool UndoMMStock(TCustomFaktura &mm);
// Moves an MM's quantities again from its source to its target warehouse
// (asking first when b[3] says it was moved already); true when moved.
bool RedoMMStock(TCustomFaktura &mm);

// What deleting a document does to the stock: nothing without b[3]; an MM is
// moved back, a stocktaking keeps the stock as counted, every other document
// goes through RestoreStock.
void UndoDocumentStock(TCustomFaktura &document);
