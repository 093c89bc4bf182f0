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
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

TeNowyWpisRyczalt::TeNowyWpisRyczalt(TMiesiacRyczalt *month, TWpisRyczalt *entry, QWidget *parent)
    : TVqxForm(parent), m_month(month), m_entry(entry)
{
    setObjectName(QStringLiteral("TeNowyWpisRyczalt"));
    setWindowTitle(entry ? QStringLiteral(u"Wpis do ewidencji przychodów")
                         : QStringLiteral(u"Nowy wpis do ewidencji przychodów"));
    resize(880, 520);

    const TDialogButtons buttons = AddDialogButtons(this, "bZapisz", [this] { bZapiszClick(); });
    bZapisz = buttons.OK;
    bZapisz->SetCaptionGlyph(QStringLiteral("Zapisz"), b_OK);
    bAnuluj = buttons.Cancel;

    pLewy = new TvqxPanel(this, alLeft);
    pLewy->setObjectName(QStringLiteral("pLewy"));
    pLewy->setMinimumWidth(360);
    pSrodek = new QWidget(this);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(pSrodek, alClient);
    auto *grid = new QGridLayout(pSrodek);
    int row = 0;
    const auto add = [&](QWidget *caption, QWidget *control) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(control, row++, 1);
    };
    const auto labelled = [&](const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, pSrodek);
        label->setBuddy(control);
        add(label, control);
    };
    const auto date = [&](const char *name, const QString &caption) {
        auto *edit = new TvqxDateEdit(pSrodek);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(140);
        labelled(caption, edit);
        return edit;
    };
    const auto money = [&](const char *name) {
        auto *edit = new TvqxCurrencyEdit(pSrodek);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(160);
        return edit;
    };
    const auto text = [&](const char *name, const QString &caption) {
        auto *edit = new QLineEdit(pSrodek);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setValidator(new TCp1250Validator(edit));
        labelled(caption, edit);
        return edit;
    };
    eDataWpisu = date("eDataWpisu", QStringLiteral("Data wpisu:"));
    eDataSprzedazy = date("eDataSprzedazy", QStringLiteral(u"Data sprzedaży:"));
    eNumerDokumentu = text("eNumerDokumentu", QStringLiteral("Numer dokumentu:"));
    mTresc = new QPlainTextEdit(pSrodek);
    mTresc->setObjectName(QStringLiteral("mTresc"));
    mTresc->setMaximumHeight(60);
    FoldMemoInput(mTresc);
    labelled(QStringLiteral(u"Treść:"), mTresc);
    eWartoscBrutto = money("eWartoscBrutto");
    labelled(QStringLiteral(u"Wartość dokumentu brutto:"), eWartoscBrutto);

    auto *lbPrzychod = new QLabel(QStringLiteral(u"<b>Przychód wg stawek ryczałtu</b>"), pSrodek);
    grid->addWidget(lbPrzychod, row++, 0, 1, 2);
    const auto category = [&](const char *boxName, const QString &caption, const char *editName,
                              QCheckBox *&box, TvqxCurrencyEdit *&edit) {
        box = new QCheckBox(caption, pSrodek);
        box->setObjectName(QString::fromLatin1(boxName));
        edit = money(editName);
        add(box, edit);
    };
    category("cbSprzedaz3", QStringLiteral(u"Sprzedaż 3%"), "eSprzedaz30", cbSprzedaz3, eSprzedaz30);
    category("cbProdukcja55", QStringLiteral(u"Produkcja 5,5%"), "eProdukcja55", cbProdukcja55, eProdukcja55);
    category("cbUslugi85", QStringLiteral(u"Usługi 8,5%"), "eUslugi85", cbUslugi85, eUslugi85);
    category("cbRyczalt17", QStringLiteral(u"Ryczałt 17%"), "eRyczalt17", cbRyczalt17, eRyczalt17);
    category("cbRyczalt20", QStringLiteral(u"Ryczałt 20%"), "eRyczalt20", cbRyczalt20, eRyczalt20);
    category("cbRyczalt10", QStringLiteral(u"Ryczałt 10%"), "eRyczalt10", cbRyczalt10, eRyczalt10);
    eUwagi = text("eUwagi", QStringLiteral("Uwagi:"));
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    panel = PanelKontrahentCreate(pLewy, 6, false);
    eDataWpisu->SetDate(Today());
    eDataSprzedazy->SetDate(Today());
    // A new entry's dialog keeps its size and place between runs.
    if (!entry)
        new TFormPlacement(this);
}

QCheckBox *TeNowyWpisRyczalt::Box(int k) const
{
    QCheckBox *const boxes[] = {cbSprzedaz3, cbProdukcja55, cbUslugi85, cbRyczalt17, cbRyczalt20, cbRyczalt10};
    return boxes[k - 1];
}

TvqxCurrencyEdit *TeNowyWpisRyczalt::Amount(int k) const
{
    TvqxCurrencyEdit *const edits[] = {eSprzedaz30, eProdukcja55, eUslugi85, eRyczalt17, eRyczalt20, eRyczalt10};
    return edits[k - 1];
}

void TeNowyWpisRyczalt::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeNowyWpisRyczalt::FormShow()
{
    if (!m_entry)
        return;
    const TWpisRyczalt &e = *m_entry;
    eDataWpisu->SetDate(e.DataWpisu());
    eDataSprzedazy->SetDate(e.DataSprzedazy());
    eNumerDokumentu->setText(e.Numer());
    eWartoscBrutto->SetValue(e.Brutto());
    mTresc->setPlainText(e.Tresc());
    eUwagi->setText(e.Uwagi());
    for (int k = 1; k <= KategorieRyczaltuCount; ++k) {
        const Money amount = e.Przychod(k);
        Box(k)->setChecked(amount != Money());
        Amount(k)->SetValue(amount);
    }
    if (panel)
        panel->SetDane(e.Dane);
}

void TeNowyWpisRyczalt::bZapiszClick()
{
    const TDateTime entryDate = eDataWpisu->CheckedDate();
    const TDateTime saleDate = eDataSprzedazy->CheckedDate();
    const Money gross = eWartoscBrutto->CheckedValue();
    Money amounts[KategorieRyczaltuCount + 1];
    for (int k = 1; k <= KategorieRyczaltuCount; ++k)
        amounts[k] = Box(k)->isChecked() ? Amount(k)->CheckedValue() : Money();
    if (!m_entry)
        m_entry = m_month->AddEntry(std::make_unique<TWpisRyczalt>());
    TWpisRyczalt &e = *m_entry;
    if (panel)
        panel->GetDane(e.Dane);
    e.SetDataWpisu(entryDate);
    e.SetDataSprzedazy(saleDate);
    e.SetNumer(eNumerDokumentu->text());
    e.SetBrutto(gross);
    e.SetTresc(mTresc->toPlainText());
    e.SetUwagi(eUwagi->text());
    for (int k = 1; k <= KategorieRyczaltuCount; ++k)
        e.SetPrzychod(k, amounts[k]);
    e.Changed();
    SetModalResult(mrOk);
}

bool EditRyczaltEntry(TMiesiacRyczalt *month, TWpisRyczalt *entry)
{
    if (!month || !entry)
        return false;
    RaiseIf(month->Zamkniety(), QStringLiteral(u"Nie wolno edytować wpisów zamkniętego miesiąca!"));
    std::unique_ptr<TeNowyWpisRyczalt> form(CreateForm<TeNowyWpisRyczalt>(month, entry));
    return form->ShowModal() == mrOk;
}

bool NewRyczaltEntry(TMiesiacRyczalt *month)
{
    if (!month)
        return false;
    std::unique_ptr<TeNowyWpisRyczalt> form(CreateForm<TeNowyWpisRyczalt>(month, nullptr));
    return form->ShowModal() == mrOk;
}
