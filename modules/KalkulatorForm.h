#pragma once
// What the calculator forms share: the window's name, title, size and kept
// placement, the bottom bar with its close button, the plain read-out labels.
#include <QString>

class QLabel;
class QWidget;
class TVqxForm;
class TvqxColorButton;
class TvqxPanel;

// Names the form, titles and sizes it, and keeps its window's place.
void SetUpCalculatorForm(TVqxForm &form, const char *name, const QString &title, int width, int height);
// The bottom bar with "Zamknij" at its right; its height is set once the
// caller's buttons are on it (FitButtonBar).
TvqxPanel *AddCalculatorButtonBar(TVqxForm &form, TvqxColorButton *&bZamknij);
void FitButtonBar(TvqxPanel *bar, const QWidget *button);
// A label showing plain text (no markup read from amounts or messages).
QLabel *CalculatorReadOut(QWidget *parent, const char *name);
