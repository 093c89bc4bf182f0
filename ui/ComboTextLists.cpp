/*
 * Keeps lookup combos and their text lists in step and fills the VAT rate box. Attaching merges
 * the combo's own texts into the list and then binds the two; remembering writes to the list first
 * and touches the combo only if it still lacks the text.
 */
#include "ui/ComboTextLists.h"

#include "core/Money.h"
#include "core/TextCase.h"
#include "core/VatRates.h"
#include "data/TextLists.h"
#include "ui/LookupCombo.h"

#include <QComboBox>

namespace {

bool hasEntry(const TvqxLuCombo *combo, const QString &text)
{
    for (int i = 0; i < combo->count(); ++i)
        if (SameTextIgnoringCase(combo->itemText(i), text))
            return true;
    return false;
}

} // namespace

void AttachToCombo(TVqxStringList &list, TvqxLuCombo *combo)
{
    if (!combo)
        return;
    // The texts are gathered before the list is attached, because attaching makes the list the
    // source of the entries.
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    if (!combo->currentText().isEmpty())
        texts.append(combo->currentText());
    QStringList added;
    // The second test catches repeats within the combo itself, such as a current text that is also
    // an entry.
    for (const QString &text : std::as_const(texts))
        if (!list.Contains(text) && !added.contains(text))
            added.append(text);
    if (!added.isEmpty())
        list.AddStrings(added);
    combo->AttachTextList(&list);
}

void RememberComboText(TVqxStringList &list, QWidget *combo)
{
    auto *lu = qobject_cast<TvqxLuCombo *>(combo);
    if (!lu)
        return;
    const QString text = lu->currentText();
    if (text.isEmpty())
        return;
    list.Add(text);
    if (hasEntry(lu, text))
        return;
    // A combo showing this list is refilled from it; any other combo gets just the one entry.
    if (lu->AttachedTextList() == &list)
        lu->ReloadTextList();
    else
        lu->AddItem(text);
}

void RememberAttachedComboText(QWidget *combo)
{
    auto *lu = qobject_cast<TvqxLuCombo *>(combo);
    // A widget of another class, or null, yields no list and is passed over.
    if (TVqxStringList *list = lu ? lu->AttachedTextList() : nullptr)
        RememberComboText(*list, lu);
}

TvqxLuCombo *NewDictionaryCombo(QWidget *parent, const char *objectName, const char16_t *listName)
{
    auto *combo = new TvqxLuCombo(parent);
    combo->setObjectName(QString::fromLatin1(objectName));
    if (TVqxStringList *list = FindRegisteredStringList(QString::fromUtf16(listName)))
        AttachToCombo(*list, combo);
    combo->setCurrentText(QString());
    return combo;
}

QComboBox *NewVatRateCombo(QWidget *parent, const char *objectName, TVatRateUse use)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(objectName));
    combo->setEditable(true);
    for (Money code : VatRateCodes(use))
        combo->addItem(VatRateBoxText(code));
    combo->setCurrentText(VatRateBoxText(VatBasicRate()));
    return combo;
}

QString VatRateBoxText(Money code)
{
    const QString text = VatRateCellText(code);
    // Negative codes have names and take no '%'; zero counts as a percentage.
    return code < Money() ? text : text + QLatin1Char('%');
}
