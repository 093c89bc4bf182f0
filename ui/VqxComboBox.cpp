/*
 * Entries of a combo box carry raw data-object pointers in a private item role, set and read
 * through free functions that work on any QComboBox. TvqxComboBox builds its own lookup and
 * selection on them, so both share one storage. The box never deletes the objects. User picks and
 * typing go out through the same Change signal as SelectItem, told apart by the sender.
 */
#include "ui/VqxComboBox.h"

#include "ui/Cp1250Input.h"

#include <QChildEvent>
#include <QLineEdit>

namespace {
// Qt::UserRole is the default role of itemData, so the next one leaves it free.
constexpr int objectRole = Qt::UserRole + 1;
} // namespace

tVqxObject *ComboItemObject(const QComboBox *combo, int index)
{
    if (!combo || index < 0 || index >= combo->count())
        return nullptr;
    return static_cast<tVqxObject *>(combo->itemData(index, objectRole).value<void *>());
}

void SetComboItemObject(QComboBox *combo, int index, tVqxObject *object)
{
    if (combo && index >= 0 && index < combo->count())
        combo->setItemData(index, QVariant::fromValue(static_cast<void *>(object)), objectRole);
}

int ComboIndexOfObject(const QComboBox *combo, const tVqxObject *object)
{
    if (!combo || !object)
        return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (ComboItemObject(combo, i) == object)
            return i;
    return -1;
}

TvqxComboBox::TvqxComboBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this] { Q_EMIT Change(this); });
    // An editable style gets its line edit later: watch for it then.
    connect(this, &QComboBox::editTextChanged, this, [this] {
        // setText clears the modified flag, so text written by code, or by Qt for a picked entry,
        // raises no Change here.
        if (QLineEdit *edit = lineEdit(); edit && edit->isModified())
            Q_EMIT Change(this);
    });
}

void TvqxComboBox::AddItem(const QString &text, tVqxObject *object)
{
    addItem(text);
    SetComboItemObject(this, count() - 1, object);
}

tVqxObject *TvqxComboBox::ItemObject(int index) const { return ComboItemObject(this, index); }

int TvqxComboBox::IndexOfObject(const tVqxObject *object) const { return ComboIndexOfObject(this, object); }

tVqxObject *TvqxComboBox::GetSelectedItem() const { return ItemObject(currentIndex()); }

int TvqxComboBox::SelectItem(const tVqxObject *object)
{
    if (!object)
        return currentIndex();
    const int index = IndexOfObject(object);
    // With entry 2 current and an object no entry holds, index is -1: the selection is cleared,
    // Change fires and -1 is returned.
    if (index != currentIndex()) {
        setCurrentIndex(index);
        Q_EMIT Change(nullptr);
    }
    return currentIndex();
}

bool TvqxComboBox::event(QEvent *event)
{
    // At ChildAdded the child may not be fully constructed and the cast could fail; a validator
    // already set is kept.
    if (event->type() == QEvent::ChildPolished)
        if (auto *edit = qobject_cast<QLineEdit *>(static_cast<QChildEvent *>(event)->child()); edit && !edit->validator())
            edit->setValidator(new TCp1250Validator(edit));
    return QComboBox::event(event);
}
