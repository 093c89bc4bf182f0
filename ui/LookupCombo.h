#pragma once
// The lookup edit and the lookup combo box: the text field and the choice
// field of most forms.
//
// TvqxLuEdit is a one-line edit that folds what is typed into Windows-1250.
//
// TvqxLuCombo is an editable combo box whose entries may carry data objects.
// It completes what is typed from its entries matching case (also after the
// form is built), never adds a typed text to its entries by itself, and can
// take its entries from a dictionary text list (AttachToCombo,
// ui/ComboTextLists.h): an attached combo shows the list's texts in the
// Polish order and every entry added to it goes into the list as well.
//
// Change notices as TvqxComboBox: Change(this) for the user's choice or
// typing, Change(nullptr) when SelectItem or Search changed the selection;
// SelectByPrefixes fires nothing.
#include "ui/VqxComboBox.h"
#include "ui/VqxForm.h"

#include <QLineEdit>

class TVqxStringList;

class TvqxLuEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TvqxLuEdit(QWidget *parent = nullptr);

    TAlign Align() const { return AlignOf(this); }
    void SetAlign(TAlign align) { ::SetAlign(this, align); }
};

class TvqxLuCombo : public TvqxComboBox, public TLoadedControl {
    Q_OBJECT
public:
    explicit TvqxLuCombo(QWidget *parent = nullptr);

    // The text searched for last by Search, for the whole run (empty at start).
    static QString LastSearchText;

    // Appends an entry (and, when a text list is attached, adds its text to
    // the list).
    void AddItem(const QString &text, tVqxObject *object = nullptr);

    // The candidates (separated by ';') are tried in their order; for each,
    // the entries are scanned from the first, and the first entry whose text
    // begins with the candidate (ignoring case) is taken. The first candidate
    // that matches an entry wins: its entry is selected and the result is
    // true. Otherwise the default index is selected (nothing outside the
    // entries) and the result is false. An empty candidate matches nothing.
    // No change notice.
    bool SelectByPrefixes(const QString &candidates, int defaultIndex);

    // Asks for a text (input box "Wyszukaj", the last search text offered)
    // and selects the entry containing it (ignoring case); when several
    // entries contain it, the pick dialog offers all entries with the first
    // of them chosen. Nothing found stops with "Nic nie znalazłem!" and the
    // text. True when an entry was selected (then Change fires with no
    // sender); false for an empty text, a cancelled question or a cancelled
    // choice.
    bool Search();

    // The text list the combo shows, nullptr when none (see AttachToCombo).
    TVqxStringList *AttachedTextList() const { return m_textList; }
    // Shows the list's texts (in the Polish order, ignoring case) as the
    // entries, keeping the text in the edit; later entries go into the list.
    // The list must outlive the combo, or be detached (nullptr) first.
    void AttachTextList(TVqxStringList *list);
    // Shows the attached list's texts again, keeping the text in the edit.
    void ReloadTextList();

    void Loaded() override;

private:
    void MatchCase();

    TVqxStringList *m_textList = nullptr;
};
