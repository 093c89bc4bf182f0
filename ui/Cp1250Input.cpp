/*
 * Folds text on entry by two routes: a validator rewrites a line edit's input in place, while a
 * memo is corrected after each change.
 */
#include "ui/Cp1250Input.h"

#include "core/Cp1250.h"
#include "core/Money.h"

#include <QPlainTextEdit>
#include <QTextCursor>

QValidator::State TCp1250Validator::validate(QString &input, int &pos) const
{
    const QString folded = FoldToCp1250(input);
    if (folded != input) {
        // A surrogate pair becomes one '?': the cursor stays after what it followed.
        pos = int(FoldToCp1250(QStringView(input).left(qBound(0, pos, int(input.size())))).size());
        // Replaced only after pos is computed, which needs the unfolded text.
        input = folded;
    }
    return Acceptable;
}

QString FoldCellText(QStringView text)
{
    QString typed = text.toString();
    for (QChar &c : typed)
        if (IsTypedMinusSign(c) && !IsCp1250Char(c))
            c = QLatin1Char('-');
    return FoldToCp1250(typed);
}

void TCp1250Validator::fixup(QString &input) const { input = FoldToCp1250(input); }

void FoldMemoInput(QPlainTextEdit *memo)
{
    if (!memo)
        return;
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const QString text = memo->toPlainText();
        const QString folded = FoldToCp1250(text);
        // setPlainText below emits textChanged again; this return ends that nested call, as folded
        // text folds to itself.
        if (folded == text)
            return;
        const int pos = memo->textCursor().position();
        // Folding the part before the cursor gives its new place: after "a" and a surrogate pair,
        // 3 becomes 2.
        const int foldedPos = int(FoldToCp1250(QStringView(text).left(qBound(0, pos, int(text.size())))).size());
        memo->setPlainText(folded);
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(qBound(0, foldedPos, int(folded.size())));
        memo->setTextCursor(cursor);
    });
}
