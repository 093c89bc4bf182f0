/*
 * Edits one posted item in a modal dialog: addressee, kind of shipment, weight, fee and numbers.
 * EditPozycjaZbiorowki creates the form, SetItem copies the item into the controls and keeps a
 * pointer to it, and bOKClick writes the controls back. Until then the item is untouched, so
 * Cancel needs no undo. The fee can be worked out from the controls by its own button, or by OK
 * when it was left at zero. The item belongs to the caller and must outlive the dialog.
 */
#include "contacts/NowaPozycjaZbiorowki.h"

#include "contacts/Zbiorowki.h"
#include "core/Dane.h"
#include "documents/PanelKontrahent.h"
#include "core/PostalFee.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DockLayout.h"
#include "ui/NamedWidget.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace {

} // namespace

TeNowaPozycjaZbiorowki::TeNowaPozycjaZbiorowki(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral(u"Pozycja zbiorówki"));
    resize(860, 430);

    auto *pDolny = named(new TvqxPanel(this, alBottom), "pDolny");
    const auto button = [pDolny](const char *name, const QString &caption, TVqxGlyphType glyph) {
        auto *b = named(new TvqxColorButton(pDolny), name);
        b->SetCaptionGlyph(caption, glyph);
        b->SetModalResult(mrNone);
        SetAlign(b, alRight);
        return b;
    };
    bAnuluj = button("bAnuluj", QStringLiteral("Anuluj"), b_Anuluj);
    bAnuluj->SetCancel(true);
    bAnuluj->SetModalResult(mrCancel);
    bOK = button("bOK", QStringLiteral("OK"), b_OK);
    bOK->SetDefault(true);
    bOK->SetOnClick([this] { bOKClick(); });
    pDolny->setFixedHeight(bOK->sizeHint().height() + 8);

    pLewy = named(new TvqxPanel(this, alLeft), "pLewy");
    pLewy->setMinimumWidth(380);
    auto *pSrodek = named(new QWidget(this), "pSrodek");
    SetAlign(pSrodek, alClient);
    auto *grid = new QGridLayout(pSrodek);

    // The three kinds share pSrodek as their parent, which makes Qt keep them exclusive; the two
    // check boxes below can be combined with any of them.
    rbPolecony = named(new QRadioButton(QStringLiteral("list polecony"), pSrodek), "rbPolecony");
    rbPaczka = named(new QRadioButton(QStringLiteral("paczka"), pSrodek), "rbPaczka");
    rbPobranie = named(new QRadioButton(QStringLiteral("pobranie"), pSrodek), "rbPobranie");
    rbPolecony->setChecked(true);
    cbPriorytet = named(new QCheckBox(QStringLiteral("priorytet"), pSrodek), "cbPriorytet");
    cbZPO = named(new QCheckBox(QStringLiteral(u"potwierdzenie odbioru (ZPO)"), pSrodek), "cbZPO");
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral(u"Rodzaj przesyłki:"), pSrodek), row, 0);
    grid->addWidget(rbPolecony, row++, 1);
    grid->addWidget(rbPaczka, row++, 1);
    grid->addWidget(rbPobranie, row++, 1);
    grid->addWidget(cbPriorytet, row++, 1);
    grid->addWidget(cbZPO, row++, 1);

    // The row counter is captured by reference and moves on with each call, so the order of the
    // calls is the order on screen. The choices above use rows 0 to 4, which puts ePobranie in row
    // 5 and eWaga in row 6.
    const auto edit = [&](const QString &caption, auto *control) {
        auto *label = new QLabel(caption, pSrodek);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
        return control;
    };
    ePobranie = edit(QStringLiteral("Kwota pobrania:"), named(new TvqxRxCalcEdit(pSrodek), "ePobranie"));
    eWaga = edit(QStringLiteral("Waga (g):"), named(new TvqxRxCalcEdit(pSrodek), "eWaga"));
    eWaga->SetDisplayFormat(QStringLiteral("0"));
    eOplata = edit(QStringLiteral(u"Opłata:"), named(new TvqxRxCalcEdit(pSrodek), "eOplata"));
    bWyliczOplate = named(new TvqxColorButton(pSrodek), "bWyliczOplate");
    bWyliczOplate->SetCaptionGlyph(QStringLiteral(u"Wylicz opłatę"), b_Calc);
    bWyliczOplate->SetModalResult(mrNone);
    bWyliczOplate->SetOnClick([this] { bWyliczOplateClick(); });
    grid->addWidget(bWyliczOplate, row++, 1, Qt::AlignLeft);
    eNumerR = edit(QStringLiteral("Numer nadawczy (R):"), named(new QLineEdit(pSrodek), "eNumerR"));
    eNrTransakcji = edit(QStringLiteral("Numer transakcji:"), named(new QLineEdit(pSrodek), "eNrTransakcji"));
    eOpis = edit(QStringLiteral("Opis:"), named(new QLineEdit(pSrodek), "eOpis"));
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    panel = PanelKontrahentCreate(pLewy, 3, false);
}

// Flags are reduced to one kind, with cash on delivery tested before parcel and registered letter
// as the remainder. An item flagged both as cash on delivery and as parcel is shown as "pobranie".
void TeNowaPozycjaZbiorowki::SetItem(TPozycjaZbiorowki *item)
{
    m_item = item;
    if (!item)
        return;
    // Empty addressee data is not passed on, so the panel stays as it was created.
    if (panel && !DaneIsEmpty(item->Dane)) {
        panel->SetDane(item->Dane);
        // "Kontrahent" with its glyph needs more than the panel's browsing label.
        panel->lbKontrahent->setFixedWidth(panel->lbKontrahent->sizeHint().width() + 8);
    }
    cbPriorytet->setChecked(item->Priority());
    (item->CashOnDelivery() ? rbPobranie : item->Parcel() ? rbPaczka : rbPolecony)->setChecked(true);
    cbZPO->setChecked(item->ReturnReceipt());
    eNumerR->setText(item->PostalNumber());
    ePobranie->SetValue(item->CodAmount());
    eOplata->SetValue(item->FeeTotal());
    eWaga->SetValue(item->Weight());
    eNrTransakcji->setText(item->TransactionNumber());
    eOpis->setText(item->Description());
}

// Works from the controls and not from the item, so it reflects entries that are not saved yet.
// The result replaces whatever stood in the fee edit.
void TeNowaPozycjaZbiorowki::bWyliczOplateClick()
{
    // The post book's cash on delivery is always paid to the firm's account.
    eOplata->SetValue(PostalFee(eWaga->CheckedInteger(), rbPaczka->isChecked(), rbPolecony->isChecked(),
                                ePobranie->CheckedValue(), true, rbPobranie->isChecked(), cbZPO->isChecked(),
                                cbPriorytet->isChecked()));
}

void TeNowaPozycjaZbiorowki::bOKClick()
{
    // Read before anything is written, so a weight that does not read stops OK with the item
    // unchanged.
    const int weight = eWaga->CheckedInteger();
    // A zero fee counts as not filled in. With weight 250 and fee 0 the fee is calculated, with
    // fee 5 it stays 5, and with weight 0 it stays 0.
    if (eOplata->CheckedValue() == Money() && weight > 0)
        bWyliczOplateClick();
    if (!m_item)
        return;
    TDane dane;
    if (panel)
        panel->GetDane(dane);
    m_item->Dane = dane;
    m_item->Changed();
    m_item->SetRegistered(rbPolecony->isChecked());
    m_item->SetCashOnDelivery(rbPobranie->isChecked());
    m_item->SetPriority(cbPriorytet->isChecked());
    m_item->SetParcel(rbPaczka->isChecked());
    m_item->SetReturnReceipt(cbZPO->isChecked());
    m_item->SetPostalNumber(eNumerR->text());
    m_item->SetCodAmount(ePobranie->CheckedValue());
    m_item->SetFee(eOplata->CheckedValue());
    // SetItem showed FeeTotal() in a single edit, so the whole amount goes into the fee and the
    // separate cash on delivery fee is cleared. An old part left here would stand beside a total
    // that may already include it.
    m_item->SetCodFee(Money());
    m_item->SetWeight(Money::FromInteger(weight));
    m_item->SetTransactionNumber(eNrTransakcji->text());
    m_item->SetDescription(eOpis->text());
    SetLastPostBookWeight(weight);
    SetModalResult(mrOk);
}

// True only when bOKClick ran to its end. For a null item SetItem fills nothing and OK stops
// before setting mrOk.
bool EditPozycjaZbiorowki(TPozycjaZbiorowki *item)
{
    std::unique_ptr<TeNowaPozycjaZbiorowki> form(CreateForm<TeNowaPozycjaZbiorowki>());
    form->SetItem(item);
    return form->ShowModal() == mrOk;
}
