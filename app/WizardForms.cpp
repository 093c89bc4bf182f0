/*
 * Assembles the common frame of the wizard dialogs and the helpers of their pages. AddWizardFrame
 * creates the docked parts, the form then adds its pages, and LinkWizardFrame joins the notebook
 * to the tab set and the tab set to the step tree and both buttons. TeDocumentWizard adds the
 * behaviour: a hook for the first show, and Enter as a step to the next control.
 */
#include "app/WizardForms.h"

#include "core/ErrorRoutines.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/Notebook.h"
#include "ui/PickDialog.h"
#include "ui/SlotGuard.h"
#include "ui/VqxForm.h"
#include "ui/VqxPanel.h"
#include "ui/WizardSteps.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

TWizardFrame AddWizardFrame(TVqxForm *form, const QString &nextName, const QString &backName)
{
    TWizardFrame frame;
    frame.Tabs = new TvqxTabSetFlat(form);
    frame.Tabs->setObjectName(QStringLiteral("ts"));
    SetAlign(frame.Tabs, alTop);
    frame.Buttons = AddWizardButtonStrip(form, nextName, backName);
    frame.Steps = new TVqxWizardTree(form);
    frame.Steps->setObjectName(QStringLiteral("wt"));
    frame.Steps->setFixedWidth(170);
    SetAlign(frame.Steps, alLeft);
    frame.Pages = new TNotebook(form);
    frame.Pages->setObjectName(QStringLiteral("nb"));
    SetAlign(frame.Pages, alClient);
    return frame;
}

void LinkWizardFrame(const TWizardFrame &frame)
{
    frame.Tabs->SetNotebook(frame.Pages);
    frame.Steps->SetTabSetFlat(frame.Tabs);
    frame.Buttons.Next->SetTabSetFlat(frame.Tabs);
    frame.Buttons.Back->SetTabSetFlat(frame.Tabs);
    // Comes last, so that the pages, the steps and the buttons are already attached when the first
    // tab is chosen.
    frame.Tabs->SetTabIndex(0);
}

TvqxClickableLabel *WizardLabel(QWidget *page, const char *name, QBoxLayout *column, const QString &caption)
{
    auto *label = new TvqxClickableLabel(page);
    label->setObjectName(QString::fromLatin1(name));
    label->SetHtmlAware(true);
    label->SetWordWrap(true);
    label->SetCaption(caption);
    column->addWidget(label);
    return label;
}

TvqxClickableLabel *WizardLink(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new TvqxClickableLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->SetHtmlAware(true);
    label->SetCaption(caption);
    return label;
}

void MarkMissing(QLineEdit *edit, bool missing)
{
    static const QColor warning(0xFF, 0xD9, 0x3D);
    // Starts from the parent's palette so that the other colours match the surroundings; Base
    // alone is replaced, by the application's own when nothing is missing.
    QPalette palette = edit->parentWidget() ? edit->parentWidget()->palette() : QPalette();
    palette.setColor(QPalette::Base, missing ? warning : QPalette().color(QPalette::Base));
    edit->setPalette(palette);
}

QString LookupQuietly(const TService<QString(const QString &)> &service, const QString &text)
{
    if (!service.IsRegistered())
        return QString();
    try {
        return service(text);
    } catch (const std::exception &) {
        // A failed lookup looks the same to the caller as an unregistered service or an empty
        // answer.
        return QString();
    }
}

tVqxItem *PickContractorItem(const QString &prompt)
{
    const QString none = QStringLiteral(u"Nie masz żadnych kontrahentów w bazie!");
    if (!ContractorsList() || ContractorsList()->Count() == 0)
        RaiseError(none);
    TStringsWithObjects entries;
    FillAllContractorStrings(&entries);
    // A list that is not empty may still yield no strings to pick from, hence the second check.
    if (entries.isEmpty())
        RaiseError(none);
    return dynamic_cast<tVqxItem *>(PickItem(entries, QStringLiteral("Wybierz kontrahenta"), prompt, 0));
}

bool EnterMovesFocus(TVqxForm &form, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad modifier is not in this mask, so the keypad's Enter works like the main one.
    if (!enter || (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;
    QWidget *focus = form.focusWidget();
    if (!focus || qobject_cast<QPlainTextEdit *>(focus) ||
        !(qobject_cast<QLineEdit *>(focus) || qobject_cast<QComboBox *>(focus) || qobject_cast<QCheckBox *>(focus)))
        return false;
    form.FocusNextControl();
    event->accept();
    return true;
}

void TeDocumentWizard::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        // Set before the call, so that FormShow is not repeated by a later show, even when the
        // first run fails.
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeDocumentWizard::keyPressEvent(QKeyEvent *event)
{
    if (EnterMovesFocus(*this, event))
        return;
    TVqxForm::keyPressEvent(event);
}
