#pragma once
// The bottom strip of a small dialog: the Cancel button at the right and
// the confirming button left of it. The confirming button sets no result of
// its own: its handler checks the entries and closes the form with OK (an
// error it raises leaves the form open with them).
class QWidget;
class TvqxColorButton;
class TvqxPanel;

#include <functional>

struct TDialogButtons {
    TvqxPanel *Panel = nullptr;
    TvqxColorButton *OK = nullptr;
    TvqxColorButton *Cancel = nullptr;
};

// okName: the confirming button's component name ("bOK", "bZapisz" …);
// the Cancel button is "bAnuluj".
TDialogButtons AddDialogButtons(QWidget *form, const char *okName, std::function<void()> onOk);
