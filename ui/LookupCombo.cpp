/*
 * Gives a form a choice field that can be filled by typing, by prefix or by a search question.
 * When a text list is attached, entries flow both ways: ReloadTextList rebuilds them from the
 * list, and AddItem writes a new one back to it. The combo holds a plain pointer to that list and
 * does not own it. The last search text is static, so a search in one combo is offered again in
 * another.
 */
#include "ui/LookupCombo.h"

#include "core/ErrorRoutines.h"
#include "core/TextCase.h"
#include "core/TextSearch.h"
#include "data/TextLists.h"
#include "ui/Cp1250Input.h"
#include "ui/InputBoxes.h"
#include "ui/PickDialog.h"

#include <QCompleter>
#include <QLineEdit>

#include <algorithm>

QString TvqxLuCombo::LastSearchText;

TvqxLuEdit::TvqxLuEdit(QWidget *parent) : QLineEdit(parent) { setValidator(new TCp1250Validator(this)); }

TvqxLuCombo::TvqxLuCombo(QWidget *parent) : TvqxComboBox(parent)
{
    // This creates the line edit and its completer, which the validator and MatchCase below need.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setValidator(new TCp1250Validator(lineEdit()));
    MatchCase();
}

void TvqxLuCombo::MatchCase()
{
    if (QCompleter *c = completer()) {
        c->setCaseSensitivity(Qt::CaseSensitive);
        c->setCompletionMode(QCompleter::InlineCompletion);
    }
}

void TvqxLuCombo::Loaded() { MatchCase(); }

void TvqxLuCombo::AddItem(const QString &text, tVqxObject *object)
{
    TvqxComboBox::AddItem(text, object);
    if (m_textList)
        m_textList->Add(text);
}

bool TvqxLuCombo::SelectByPrefixes(const QString &candidates, int defaultIndex)
{
    // Candidate order outranks entry order: with entries "Alfa", "Beta" and candidates "b;a", "b"
    // is tried on both entries first, so index 1 is selected.
    for (const QString &candidate : candidates.split(QLatin1Char(';'))) {
        if (candidate.isEmpty())
            continue;
        const QString prefix = LowerText(candidate);
        for (int i = 0; i < count(); ++i) {
            if (LowerText(itemText(i)).startsWith(prefix)) {
                setCurrentIndex(i);
                return true;
            }
        }
    }
    setCurrentIndex(defaultIndex >= 0 && defaultIndex < count() ? defaultIndex : -1);
    return false;
}

bool TvqxLuCombo::Search()
{
    QString text;
    InputBoxText(QStringLiteral("Wyszukaj"), QStringLiteral(u"Podaj szukany ciąg znaków"), LastSearchText, text);
    // A cancelled question searches for nothing (it would otherwise repeat
    // the last search and change the selection behind the user's back).
    if (!InputBoxConfirmed)
        return false;
    // Kept before the empty check, so confirming an empty text also clears what the next search
    // offers.
    LastSearchText = text;
    if (text.isEmpty())
        return false;
    QList<int> found;
    for (int i = 0; i < count(); ++i)
        if (TextContains(text, itemText(i)))
            found.append(i);
    if (found.isEmpty())
        RaiseError(QStringLiteral(u"Nic nie znalazłem!\r\n") + text);
    int index = found.first();
    if (found.size() > 1) {
        // The dialog gets all entries, not just the found ones, so the index it returns is
        // directly an index of this combo.
        TStringsWithObjects entries;
        for (int i = 0; i < count(); ++i)
            entries.append({itemText(i), ItemObject(i)});
        index = PickIndex(entries, QStringLiteral("Wyszukaj"), QStringLiteral("Znalezione elementy"), index);
    }
    if (index < 0 || index >= count())
        return false;
    setCurrentIndex(index);
    Q_EMIT Change(nullptr);
    return true;
}

void TvqxLuCombo::AttachTextList(TVqxStringList *list)
{
    m_textList = list;
    ReloadTextList();
}

void TvqxLuCombo::ReloadTextList()
{
    if (!m_textList)
        return;
    // Read before clear(), because emptying and refilling the combo changes the current index and
    // the edit text.
    const QString text = currentText();
    QStringList texts = m_textList->Strings();
    if (!m_textList->Sorted())
        std::stable_sort(texts.begin(), texts.end(),
                         [](const QString &a, const QString &b) { return ComparePolishIgnoringCase(a, b) < 0; });
    const QSignalBlocker block(this);
    clear();
    // Filled through the base class call, not AddItem, which would add each text to the attached
    // list again.
    addItems(texts);
    const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A text that is no entry gives -1 here and is then put back as typed; "abc" does not land on
    // "ABC".
    setCurrentIndex(index);
    if (index < 0)
        setEditText(text);
}
