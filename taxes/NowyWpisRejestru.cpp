/*
 * Lays out the frame that the register entry dialogs share and runs a finished dialog once. The
 * row helpers fill the grid from the top by a running row number, so they need BeginFields before
 * them, and EndFields comes last to close the grid. The run functions at the end own the form they
 * are given; showing it triggers the single FormShow call that loads the entry.
 */
#include "taxes/NowyWpisRejestru.h"

#include "core/ErrorRoutines.h"
#include "documents/PanelKontrahent.h"
#include "taxes/MiesiacRejestru.h"
#include "ui/ColorButton.h"
#include "ui/Cp1250Input.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <memory>

TeNowyWpisRejestru::TeNowyWpisRejestru(const char *okName, std::function<void()> onOk, QWidget *parent)
    : TVqxForm(parent)
{
    const TDialogButtons buttons = AddDialogButtons(this, okName, std::move(onOk));
    m_buttons = buttons.Panel;
    m_confirm = buttons.OK;
    bAnuluj = buttons.Cancel;
}

void TeNowyWpisRejestru::BeginFields()
{
    pLewy = new TvqxPanel(this, alLeft);
    pLewy->setObjectName(QStringLiteral("pLewy"));
    pLewy->setMinimumWidth(360);
    pSrodek = new QWidget(this);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(pSrodek, alClient);
    m_grid = new QGridLayout(pSrodek);
    m_row = 0;
}

void TeNowyWpisRejestru::EndFields()
{
    // m_row is now the first free row; giving it the stretch sends spare height below the fields.
    // With ten rows filled, 0 to 9, it is row 10.
    m_grid->setRowStretch(m_row, 1);
    m_grid->setColumnStretch(1, 1);
    panel = PanelKontrahentCreate(pLewy, 6, false);
}

void TeNowyWpisRejestru::AddField(const QString &caption, QWidget *control)
{
    auto *label = new QLabel(caption, pSrodek);
    label->setBuddy(control);
    AddField(label, control);
}

void TeNowyWpisRejestru::AddField(QWidget *caption, QWidget *control)
{
    m_grid->addWidget(caption, m_row, 0);
    // The row number advances only here, so the caption above and this control share one row.
    m_grid->addWidget(control, m_row++, 1);
}

void TeNowyWpisRejestru::AddRow(QWidget *widget, int column, int span)
{
    m_grid->addWidget(widget, m_row++, column, 1, span);
}

QLineEdit *TeNowyWpisRejestru::AddTextField(const char *name, const QString &caption)
{
    auto *edit = new QLineEdit(pSrodek);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValidator(new TCp1250Validator(edit));
    AddField(caption, edit);
    return edit;
}

TvqxDateEdit *TeNowyWpisRejestru::AddDateField(const char *name, const QString &caption)
{
    auto *edit = new TvqxDateEdit(pSrodek);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(140);
    AddField(caption, edit);
    return edit;
}

TvqxCurrencyEdit *TeNowyWpisRejestru::NewMoneyEdit(const char *name)
{
    auto *edit = new TvqxCurrencyEdit(pSrodek);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(160);
    return edit;
}

void TeNowyWpisRejestru::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Qt sends a show event each time the dialog becomes visible; without the flag a later one
    // would load the entry again over what was typed. FormShow waits until now because the derived
    // controls do not exist in the base constructor.
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeNowyWpisRejestru::SetReadOnly()
{
    // panel is null until EndFields has run, while the two panels below must already exist.
    if (panel)
        panel->setEnabled(false);
    pLewy->setEnabled(false);
    pSrodek->setEnabled(false);
    m_confirm->hide();
    setWindowTitle(QStringLiteral(u"Szczegóły wpisu (bez edycji)"));
}

void RefuseClosedMonthEdit(const TMiesiacRejestru *month)
{
    if (month && month->Closed())
        RaiseError(QStringLiteral(u"Nie wolno edytować wpisów zamkniętego miesiąca!"));
}

bool RunEntryDialog(TeNowyWpisRejestru *form)
{
    // Owned here, so the form is deleted even if ShowModal raises.
    const std::unique_ptr<TeNowyWpisRejestru> owned(form);
    return owned->ShowModal() == mrOk;
}

void ShowEntryDialogReadOnly(TeNowyWpisRejestru *form)
{
    const std::unique_ptr<TeNowyWpisRejestru> owned(form);
    owned->SetReadOnly();
    owned->ShowModal();
}
