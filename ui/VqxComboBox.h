#pragma once
// The plain combo box of the forms: each entry may carry a data object, and
// the entry holding an object can be found and selected.
//
// Change notice: Change fires with the combo box as sender when the user
// picks an entry or types, and with no sender (nullptr) when SelectItem
// changed the selection. Setting the index from code fires nothing.
#include "ui/DockLayout.h"

#include <QComboBox>

class tVqxObject;

class TvqxComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TvqxComboBox(QWidget *parent = nullptr);

    TAlign Align() const { return AlignOf(this); }
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

    // Appends an entry with its object.
    void AddItem(const QString &text, tVqxObject *object = nullptr);
    // The object of an entry; nullptr outside the entries or for none.
    tVqxObject *ItemObject(int index) const;
    // The position of the first entry holding the object, -1 when none.
    int IndexOfObject(const tVqxObject *object) const;

    // The object of the selected entry, nullptr when none.
    virtual tVqxObject *GetSelectedItem() const;
    // nullptr changes nothing and returns the current index; otherwise the
    // entry holding the object is selected (none when no entry holds it) and,
    // when the selection changed, Change fires with no sender. Returns the
    // new index.
    virtual int SelectItem(const tVqxObject *object);

Q_SIGNALS:
    void Change(QObject *sender);

protected:
    // The line edit of an editable style folds what is typed into Windows-1250.
    bool event(QEvent *event) override;
};

// The object an entry of any combo box carries in its user data (nullptr when none).
tVqxObject *ComboItemObject(const QComboBox *combo, int index);
void SetComboItemObject(QComboBox *combo, int index, tVqxObject *object);
int ComboIndexOfObject(const QComboBox *combo, const tVqxObject *object);
