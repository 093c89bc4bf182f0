/*
 * Edits an employee through a working set of party data that is loaded on the first show and
 * written back on OK. The grid displays that set, and each command that needs it first reads the
 * grid back, so the two must be kept in step. Job title and hire date live only in their edit
 * fields until OK. Tax data take another path and reach the employee as soon as their own dialog
 * is accepted.
 */
#include "staff/NowyPracownik.h"

#include "contacts/EdycjaDanychSkarbowych.h"
#include "app/WyborKontrahenta.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "staff/Pracownik.h"
#include "ui/ClickableLabel.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxPanel.h"

#include <QFormLayout>
#include <QLineEdit>

#include <memory>

namespace {

TvqxClickableLabel *EmployeeCommand(QWidget *parent, const char *name, const QString &caption, TVqxGlyphType glyph,
                            std::function<void()> click)
{
    auto *label = new TvqxClickableLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    SetAlign(label, alTop);
    label->SetTextAndGlyph(caption, glyph);
    label->SetOnClick(std::move(click));
    return label;
}

} // namespace

TeNowyPracownik::TeNowyPracownik(TPracownik *employee, QWidget *parent) : TVqxForm(parent), m_employee(employee)
{
    setObjectName(QStringLiteral("TeNowyPracownik"));
    setWindowTitle(QStringLiteral("Pracownik"));
    resize(640, 520);
    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;

    auto *pDol = new QWidget(this);
    pDol->setObjectName(QStringLiteral("pDol"));
    SetAlign(pDol, alBottom);
    auto *form = new QFormLayout(pDol);
    eStanowisko = new QLineEdit(pDol);
    eStanowisko->setObjectName(QStringLiteral("eStanowisko"));
    eDataZatrudnienia = new TvqxDateEdit(pDol);
    eDataZatrudnienia->setObjectName(QStringLiteral("eDataZatrudnienia"));
    form->addRow(QStringLiteral("Stanowisko:"), eStanowisko);
    form->addRow(QStringLiteral("Data zatrudnienia:"), eDataZatrudnienia);
    // Measured after both rows are added, since the size hint covers only the rows already in the
    // layout.
    pDol->setFixedHeight(form->sizeHint().height() + 8);

    auto *pPrzyciski = new TvqxPanel(this, alRight);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(200);
    bEdytujDane = EmployeeCommand(pPrzyciski, "bEdytujDane", QStringLiteral("Edytuj dane"), b_Write,
                          [this] { bEdytujDaneClick(); });
    bDaneSkarbowe = EmployeeCommand(pPrzyciski, "bDaneSkarbowe", QStringLiteral("Dane skarbowe"), b_Write,
                            [this] { bDaneSkarboweClick(); });
    Label3 = EmployeeCommand(pPrzyciski, "Label3", QStringLiteral("Dane z listy kontrahentów"), b_Copy,
                     [this] { Label3Click(); });

    gridDane = new TvqxUserData(this);
    gridDane->setObjectName(QStringLiteral("gridDane"));
    SetAlign(gridDane, alClient);
    gridDane->SetOnDblClick([this] { GuardedCall([this] { bEdytujDaneClick(); }); });
}

void TeNowyPracownik::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown)
        return;
    // Loading happens once; a second show must not overwrite edits with the employee's stored
    // values.
    m_shown = true;
    GuardedCall([this] { FormShow(); });
}

void TeNowyPracownik::FormShow()
{
    if (!m_employee)
        return;
    m_dane = m_employee->Dane;
    gridDane->ShowDane(m_dane);
    eStanowisko->setText(m_employee->JobTitle());
    eDataZatrudnienia->SetDate(m_employee->HireDate());
}

void TeNowyPracownik::bEdytujDaneClick()
{
    // The grid is read first so that the party editor opens on what is displayed now. If it
    // returns false, the grid is not refreshed.
    gridDane->GetDane(m_dane);
    if (Services().EditDane(m_dane))
        gridDane->ShowDane(m_dane);
}

void TeNowyPracownik::bDaneSkarboweClick()
{
    // The tax data are the employee's own record: the dialog's OK keeps them.
    if (!m_employee)
        return;
    gridDane->GetDane(m_dane);
    // Changed() is called here and not left to bOKClick, so cancelling this form afterwards does
    // not take the tax data back.
    if (ShowTaxDataDialog(m_employee->DaneSkarbowe, m_dane))
        m_employee->Changed();
}

void TeNowyPracownik::Label3Click()
{
    // Replaces the party data as a whole, while title and hire date stay. With no contractor
    // chosen nothing changes.
    if (tVqxItem *contractor = SelectContractor()) {
        m_dane = contractor->Dane;
        gridDane->ShowDane(m_dane);
    }
}

void TeNowyPracownik::bOKClick()
{
    // Cleared first, so that an exception from a call below cannot leave the form with an
    // accepting result.
    SetModalResult(mrNone);
    // The date is read before the first write to the employee; if reading it fails, none of his
    // fields has been touched.
    const TDateTime hired = eDataZatrudnienia->CheckedDate();
    gridDane->GetDane(m_dane);
    if (m_employee) {
        m_employee->Dane = m_dane;
        m_employee->SetJobTitle(eStanowisko->text());
        m_employee->SetHireDate(hired);
        // Reported once, after all three values are in place. Without an employee nothing is
        // stored, yet the form still closes with OK.
        m_employee->Changed();
    }
    SetModalResult(mrOk);
}

bool EditEmployee(TPracownik *employee)
{
    if (!employee)
        return false;
    // The employee is only pointed to by the form, so he must outlive the modal run; the form
    // itself is destroyed on return.
    std::unique_ptr<TeNowyPracownik> form(CreateForm<TeNowyPracownik>(employee));
    return form->ShowModal() == mrOk;
}
