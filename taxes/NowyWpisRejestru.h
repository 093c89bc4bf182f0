#pragma once
// The entry dialog base of the month registers (the VAT register, the
// lump-sum register, the book): the confirm and Cancel buttons at the
// bottom, the contractor's party panel at the left (pLewy), the entry's
// fields in a two-column grid in the middle (pSrodek), the entry read into
// the controls once when the dialog is first shown, and the read-only view.
//
// A dialog builds itself in this order, so that the focus moves as before:
// the base makes the buttons; the dialog may add buttons of its own
// (ButtonPanel); BeginFields makes the panels; the dialog adds its fields;
// EndFields ends the grid and makes the party panel.
#include "ui/VqxForm.h"

#include <functional>

class QGridLayout;
class QLineEdit;
class TMiesiacRejestru;
class TePanelKontrahent;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxPanel;

class TeNowyWpisRejestru : public TVqxForm {
    Q_OBJECT
public:
    // The controls from the entry; called once, when the dialog is first shown.
    virtual void FormShow() = 0;
    // Party, left and middle panels disabled, the confirm button hidden,
    // captioned "Szczegóły wpisu (bez edycji)".
    virtual void SetReadOnly();

    TvqxPanel *pLewy = nullptr;
    QWidget *pSrodek = nullptr;
    TePanelKontrahent *panel = nullptr;
    TvqxColorButton *bAnuluj = nullptr;

protected:
    // okName: the confirm button's name; onOk: its handler (it closes the
    // dialog with OK itself).
    TeNowyWpisRejestru(const char *okName, std::function<void()> onOk, QWidget *parent);

    TvqxColorButton *ConfirmButton() const { return m_confirm; }
    TvqxPanel *ButtonPanel() const { return m_buttons; }

    void BeginFields();
    void EndFields();
    // A row of the grid: the caption (a label that names the control as its
    // buddy, or a control of its own such as a check box) and the control.
    void AddField(const QString &caption, QWidget *control);
    void AddField(QWidget *caption, QWidget *control);
    // A row with one widget at the column, over span columns.
    void AddRow(QWidget *widget, int column, int span = 1);
    // Controls of the grid, named; the captioned ones are added as a row.
    QLineEdit *AddTextField(const char *name, const QString &caption);
    TvqxDateEdit *AddDateField(const char *name, const QString &caption);
    TvqxCurrencyEdit *NewMoneyEdit(const char *name);

    void showEvent(QShowEvent *event) override;

private:
    TvqxPanel *m_buttons = nullptr;
    TvqxColorButton *m_confirm = nullptr;
    QGridLayout *m_grid = nullptr;
    int m_row = 0;
    bool m_shown = false;
};

// The entries of a closed month are not edited: "Nie wolno edytować wpisów
// zamkniętego miesiąca!" (nothing for nullptr).
void RefuseClosedMonthEdit(const TMiesiacRejestru *month);
// The dialog run modally and freed; true when closed with OK.
bool RunEntryDialog(TeNowyWpisRejestru *form);
// The dialog shown read-only and freed.
void ShowEntryDialogReadOnly(TeNowyWpisRejestru *form);
