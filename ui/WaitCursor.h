#pragma once
// The screen cursor: one value, either the hourglass or the default cursor.
// Setting the hourglass twice and restoring once gives the default cursor
// back (unlike Qt's stack of override cursors). Without a GUI application
// nothing happens.

// The hourglass over every window of the program.
void SetWaitCursor();
// The default cursor.
void RestoreDefaultCursor();
bool IsWaitCursor();
