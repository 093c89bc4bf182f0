/*
 * Moves one lump-sum revenue entry between the register and a form. FormShow loads an existing
 * entry into the controls, and the save handler reads the dates and amounts before it changes
 * anything, then creates the entry if there is none. A null entry stands for a new one, so
 * cancelling leaves the month without it. The loops reach the category controls by number through
 * Box and Amount, whose arrays must keep the same order.
 */
#include "taxes/NowyWpisRyczalt.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "documents/PanelKontrahent.h"
#include "taxes/Ryczalt.h"
#include "ui/ColorButton.h"
#include "ui/Cp1250Input.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/FormPlacement.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

// The save handler goes to the base before the members of this class are set, so it must not be
// called until construction is over.
TeNowyWpisRyczalt::TeNowyWpisRyczalt(TMiesiacRyczalt *month, TWpisRyczalt *entry, QWidget *parent)
    : TeNowyWpisRejestru("bZapisz", [this] { bZapiszClick(); }, parent), m_month(month), m_entry(entry)
{
    setObjectName(QStringLiteral("TeNowyWpisRyczalt"));
    setWindowTitle(entry ? QStringLiteral(u"Wpis do ewidencji przychodów")
                         : QStringLiteral(u"Nowy wpis do ewidencji przychodów"));
    resize(880, 520);
    bZapisz = ConfirmButton();
    bZapisz->SetCaptionGlyph(QStringLiteral("Zapisz"), b_OK);

    BeginFields();
    eDataWpisu = AddDateField("eDataWpisu", QStringLiteral("Data wpisu:"));
    eDataSprzedazy = AddDateField("eDataSprzedazy", QStringLiteral(u"Data sprzedaży:"));
    eNumerDokumentu = AddTextField("eNumerDokumentu", QStringLiteral("Numer dokumentu:"));
    mTresc = new QPlainTextEdit(pSrodek);
    mTresc->setObjectName(QStringLiteral("mTresc"));
    mTresc->setMaximumHeight(60);
    FoldMemoInput(mTresc);
    AddField(QStringLiteral(u"Treść:"), mTresc);
    eWartoscBrutto = NewMoneyEdit("eWartoscBrutto");
    AddField(QStringLiteral(u"Wartość dokumentu brutto:"), eWartoscBrutto);

    AddRow(new QLabel(QStringLiteral(u"<b>Przychód wg stawek ryczałtu</b>"), pSrodek), 0, 2);
    // The box itself serves as the row's caption. box and edit are references to the member
    // pointers, so each call fills the two members named at its end.
    const auto category = [&](const char *boxName, const QString &caption, const char *editName,
                              QCheckBox *&box, TvqxCurrencyEdit *&edit) {
        box = new QCheckBox(caption, pSrodek);
        box->setObjectName(QString::fromLatin1(boxName));
        edit = NewMoneyEdit(editName);
        AddField(box, edit);
    };
    category("cbSprzedaz3", QStringLiteral(u"Sprzedaż 3%"), "eSprzedaz30", cbSprzedaz3, eSprzedaz30);
    category("cbProdukcja55", QStringLiteral(u"Produkcja 5,5%"), "eProdukcja55", cbProdukcja55, eProdukcja55);
    category("cbUslugi85", QStringLiteral(u"Usługi 8,5%"), "eUslugi85", cbUslugi85, eUslugi85);
    category("cbRyczalt17", QStringLiteral(u"Ryczałt 17%"), "eRyczalt17", cbRyczalt17, eRyczalt17);
    category("cbRyczalt20", QStringLiteral(u"Ryczałt 20%"), "eRyczalt20", cbRyczalt20, eRyczalt20);
    category("cbRyczalt10", QStringLiteral(u"Ryczałt 10%"), "eRyczalt10", cbRyczalt10, eRyczalt10);
    eUwagi = AddTextField("eUwagi", QStringLiteral("Uwagi:"));
    EndFields();

    // Starting values for a new entry; for an existing one FormShow replaces them on first show.
    eDataWpisu->SetDate(Today());
    eDataSprzedazy->SetDate(Today());
    // A new entry's dialog keeps its size and place between runs.
    if (!entry)
        new TFormPlacement(this);
}

QCheckBox *TeNowyWpisRyczalt::Box(int k) const
{
    // Category 1 is index 0, and k must lie in 1 to 6. The order is not by rate: 4 is 17%, 5 is
    // 20% and 6 is 10%.
    QCheckBox *const boxes[] = {cbSprzedaz3, cbProdukcja55, cbUslugi85, cbRyczalt17, cbRyczalt20, cbRyczalt10};
    return boxes[k - 1];
}

TvqxCurrencyEdit *TeNowyWpisRyczalt::Amount(int k) const
{
    TvqxCurrencyEdit *const edits[] = {eSprzedaz30, eProdukcja55, eUslugi85, eRyczalt17, eRyczalt20, eRyczalt10};
    return edits[k - 1];
}

void TeNowyWpisRyczalt::FormShow()
{
    if (!m_entry)
        return;
    const TWpisRyczalt &e = *m_entry;
    eDataWpisu->SetDate(e.EntryDate());
    eDataSprzedazy->SetDate(e.SaleDate());
    eNumerDokumentu->setText(e.Number());
    eWartoscBrutto->SetValue(e.Gross());
    mTresc->setPlainText(e.Content());
    eUwagi->setText(e.Remarks());
    for (int k = 1; k <= KategorieRyczaltuCount; ++k) {
        const Money amount = e.Revenue(k);
        // The tick is not stored but derived from the amount, so a category saved as ticked with
        // zero opens unticked.
        Box(k)->setChecked(amount != Money());
        Amount(k)->SetValue(amount);
    }
    if (panel)
        panel->SetDane(e.Dane);
}

void TeNowyWpisRyczalt::bZapiszClick()
{
    // The dates and amounts are read before an entry is added or a setter called, so if one of
    // these reads raises, the month and the entry are still as they were.
    const TDateTime entryDate = eDataWpisu->CheckedDate();
    const TDateTime saleDate = eDataSprzedazy->CheckedDate();
    const Money gross = eWartoscBrutto->CheckedValue();
    Money amounts[KategorieRyczaltuCount + 1];
    // An unticked box stores zero whatever its edit holds: 500 typed beside an unticked box is
    // saved as 0. Slot 0 of the array stays unused so that k indexes it directly.
    for (int k = 1; k <= KategorieRyczaltuCount; ++k)
        amounts[k] = Box(k)->isChecked() ? Amount(k)->CheckedValue() : Money();
    // m_entry keeps the added entry, so another save from this dialog would update it and not
    // append a second one.
    if (!m_entry)
        m_entry = m_month->AddEntry(std::make_unique<TWpisRyczalt>());
    TWpisRyczalt &e = *m_entry;
    if (panel)
        panel->GetDane(e.Dane);
    e.SetEntryDate(entryDate);
    e.SetSaleDate(saleDate);
    e.SetNumber(eNumerDokumentu->text());
    e.SetGross(gross);
    e.SetContent(mTresc->toPlainText());
    e.SetRemarks(eUwagi->text());
    for (int k = 1; k <= KategorieRyczaltuCount; ++k)
        e.SetRevenue(k, amounts[k]);
    e.Changed();
    SetModalResult(mrOk);
}

bool EditRyczaltEntry(TMiesiacRyczalt *month, TWpisRyczalt *entry)
{
    if (!month || !entry)
        return false;
    // Checked before the form is made, so a closed month does not open the dialog.
    RefuseClosedMonthEdit(month);
    return RunEntryDialog(CreateForm<TeNowyWpisRyczalt>(month, entry));
}

bool NewRyczaltEntry(TMiesiacRyczalt *month)
{
    if (!month)
        return false;
    return RunEntryDialog(CreateForm<TeNowyWpisRyczalt>(month, nullptr));
}
