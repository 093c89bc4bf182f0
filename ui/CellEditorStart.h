#pragma once
// How a grid cell's editor starts: its text is all selected until the user
// types into it, so the first key typed replaces the cell's text rather than
// being added to it. The item views select it as the editor opens (by a
// click, a key or F2); a click that lands in an editor still untouched (one
// opened by a double click that also opened a chooser, or by a click on the
// picked cell) selects it all again instead of placing the cursor, so "10"
// typed after it is 10, never the old text with 10 after it. Once the user
// has typed into the editor, clicks place the cursor as in any box.
//
// One filter for the whole application, installed by every grid and form
// (any later call does nothing). GUI thread only.
class QWidget;

void InstallCellEditorStart();
// A grid's cell editor: a child of the viewport of an item view.
bool IsGridCellEditor(const QWidget *w);
