#pragma once
// What the program's edits let in: text typed or pasted into them is folded
// into the Windows-1250 set as it enters (a character the code page cannot
// store becomes '?'), so every text read from an edit can be stored as it is.
#include <QValidator>

#include <QString>

class QPlainTextEdit;

// What a grid cell keeps of a text typed or pasted into it: the text folded
// into the Windows-1250 set, a dash a minus is typed with that the code page
// lacks (the minus sign U+2212 pasted from elsewhere) written as '-' first,
// so that the number rule reads "−5" as minus five, never "?5". The dashes
// the code page holds ("–5" typed with AltGr+'-') stay as typed.
QString FoldCellText(QStringView text);

// The validator of the free-text edits: it accepts everything and folds it.
class TCp1250Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

// Folds a memo's text the same way whenever it changes (the cursor stays).
void FoldMemoInput(QPlainTextEdit *memo);
