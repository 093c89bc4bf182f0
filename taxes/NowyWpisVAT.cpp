/*
 * Edits a VAT register entry that already exists in memory and keeps the VAT and gross figures in
 * step with typing. FormShow copies the entry into the controls, text changes of the figures pass
 * through eChange, and bOKClick copies the controls back. The entry's dynamic type, sale or
 * purchase, decides the title and the panel shown. A new entry is made first, edited in the same
 * dialog, and handed to the month only after OK.
 */
#include "taxes/NowyWpisVAT.h"

#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "documents/PanelKontrahent.h"
#include "documents/VatSummary.h"
#include "taxes/RejestrVat.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace {

// dynamic_cast of a null entry gives null, so it counts as neither kind: it gets the general title
// and FormShow hides both panels.
bool isSale(const TWpisVAT *entry) { return dynamic_cast<const TVATodSprzedazy *>(entry) != nullptr; }
bool isPurchase(const TWpisVAT *entry) { return dynamic_cast<const TVATodZakupow *>(entry) != nullptr; }

QString captionOf(const TWpisVAT *entry)
{
    if (isSale(entry))
        return QStringLiteral(u"VAT od sprzedaży");
    if (isPurchase(entry))
        return QStringLiteral(u"VAT od zakupów");
    return QStringLiteral("Wpis VAT");
}

} // namespace

TeNowyWpisVAT::TeNowyWpisVAT(TWpisVAT *entry, QWidget *parent)
    : TeNowyWpisRejestru("bOK", [this] { bOKClick(); }, parent), m_entry(entry)
{
    setWindowTitle(captionOf(entry));
    resize(860, 440);
    bOK = ConfirmButton();

    BeginFields();
    // textChanged also fires for changes made in code. The handler reaches lbBrutto, which is made
    // further down, so these edits must not change before that label exists.
    const auto money = [&](const char *name, const QString &caption) {
        TvqxCurrencyEdit *edit = NewMoneyEdit(name);
        AddField(caption, edit);
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this, edit] { eChange(edit); });
        return edit;
    };
    eData = AddDateField("eData", QStringLiteral("Data:"));
    eNumer = AddTextField("eNumer", QStringLiteral("Numer dokumentu:"));
    eTytulem = AddTextField("eTytulem", QStringLiteral(u"Tytułem:"));
    eNetto = money("eNetto", QStringLiteral("Netto:"));
    eStawka = money("eStawka", QStringLiteral("Stawka VAT (%):"));
    eVAT = money("eVAT", QStringLiteral("Kwota VAT:"));
    cbVATautomatycznie = new QCheckBox(QStringLiteral("licz VAT automatycznie z netto"), pSrodek);
    cbVATautomatycznie->setObjectName(QStringLiteral("cbVATautomatycznie"));
    cbVATautomatycznie->setChecked(true);
    AddRow(cbVATautomatycznie, 1);
    // Ticking the box only refreshes the gross; the VAT is recomputed at the next typed change of
    // the net.
    ConnectGuarded(cbVATautomatycznie, &QCheckBox::clicked, this, [this] { UpdateBrutto(); });
    lbBrutto = new QLabel(pSrodek);
    lbBrutto->setObjectName(QStringLiteral("lbBrutto"));
    AddField(QStringLiteral("Brutto:"), lbBrutto);
    eUwagi = AddTextField("eUwagi", QStringLiteral("Uwagi:"));

    pSprzedaz = new TvqxPanel(pSrodek);
    pSprzedaz->setObjectName(QStringLiteral("pSprzedaz"));
    cbEksport = new QCheckBox(QStringLiteral("eksport"), pSprzedaz);
    cbEksport->setObjectName(QStringLiteral("cbEksport"));
    SetAlign(cbEksport, alTop);
    cbWspolnotowe = new QCheckBox(QStringLiteral(u"dostawa wewnątrzwspólnotowa"), pSprzedaz);
    cbWspolnotowe->setObjectName(QStringLiteral("cbWspolnotowe"));
    SetAlign(cbWspolnotowe, alTop);
    pSprzedaz->setFixedHeight(2 * cbEksport->sizeHint().height() + 6);
    AddRow(pSprzedaz, 1);
    // clicked comes from the user's action and not from setChecked, so loading an export entry in
    // FormShow keeps its stored rate.
    for (QCheckBox *box : {cbEksport, cbWspolnotowe})
        ConnectGuarded(box, &QCheckBox::clicked, this, [this] { cbEksportClick(); });

    pZakupy = new TvqxPanel(pSrodek);
    pZakupy->setObjectName(QStringLiteral("pZakupy"));
    rbSrodkiTrwale = new QRadioButton(QStringLiteral(u"zakup środków trwałych"), pZakupy);
    rbSrodkiTrwale->setObjectName(QStringLiteral("rbSrodkiTrwale"));
    SetAlign(rbSrodkiTrwale, alTop);
    rbTowaryPozostale = new QRadioButton(QStringLiteral(u"zakup towarów pozostałych"), pZakupy);
    rbTowaryPozostale->setObjectName(QStringLiteral("rbTowaryPozostale"));
    SetAlign(rbTowaryPozostale, alTop);
    rbTowaryPozostale->setChecked(true);
    pZakupy->setFixedHeight(2 * rbSrodkiTrwale->sizeHint().height() + 6);
    AddRow(pZakupy, 1);
    EndFields();
}

void TeNowyWpisVAT::FormShow()
{
    if (m_entry) {
        const TWpisVAT &e = *m_entry;
        eData->SetDate(e.DocDate());
        eNumer->setText(e.Number());
        eTytulem->setText(e.Title());
        eUwagi->setText(e.Remarks());
        // The net goes in before the VAT: should its change set off a recalculation, the stored
        // VAT written next replaces the result. Changes of the VAT and the rate recalculate
        // nothing but the gross.
        eNetto->SetValue(e.Net());
        eVAT->SetValue(e.Vat());
        eStawka->SetValue(e.Rate());
        cbEksport->setChecked(e.Export());
        cbWspolnotowe->setChecked(e.IntraCommunity());
        rbSrodkiTrwale->setChecked(e.FixedAsset());
        rbTowaryPozostale->setChecked(!e.FixedAsset());
        if (panel)
            panel->SetDane(e.Dane);
    }
    pZakupy->setVisible(isPurchase(m_entry));
    pSprzedaz->setVisible(isSale(m_entry));
    // Without an entry, or when a loaded value leaves the text as it was, no change signal arrives
    // to fill the label.
    UpdateBrutto();
}

// The focus test tells typing from loading: a net set while another control has the focus leaves
// the VAT alone. Writing a different VAT here calls this handler again for eVAT, and that inner
// call only refreshes the gross.
void TeNowyWpisVAT::eChange(QObject *changed)
{
    // Only typing the net recomputes the VAT: a rate changed afterwards keeps
    // the VAT as it is. The entry is one rate's row, taxed as a document's.
    if (changed == eNetto && focusWidget() == eNetto && cbVATautomatycznie->isChecked())
        eVAT->SetValue(TVatSummary::VatOf(eNetto->Value(), eStawka->Value(), false));
    UpdateBrutto();
}

void TeNowyWpisVAT::UpdateBrutto() { lbBrutto->setText(MoneyToText(eNetto->Value() + eVAT->Value())); }

void TeNowyWpisVAT::cbEksportClick()
{
    // The new rate reaches eChange as a change of eStawka, so the VAT amount stays until the net
    // is typed again. Unticking does not bring the old rate back.
    if (cbEksport->isChecked() || cbWspolnotowe->isChecked())
        eStawka->SetValue(Money());
}

void TeNowyWpisVAT::bOKClick()
{
    if (!m_entry)
        RaiseInternalError(QStringLiteral("3044"), QStringLiteral("Brak elementu VAT"));
    TWpisVAT &e = *m_entry;
    // The date is read before the first setter runs, so if CheckedDate raises, the entry is still
    // untouched.
    e.SetDocDate(eData->CheckedDate());
    e.SetNumber(eNumer->text());
    e.SetTitle(eTytulem->text());
    e.SetRemarks(eUwagi->text());
    e.SetNet(eNetto->Value());
    e.SetVat(eVAT->Value());
    e.SetRate(eStawka->Value());
    if (panel)
        panel->GetDane(e.Dane);
    // The marks of a hidden panel are written too; they still hold what FormShow loaded, so they
    // go back unchanged.
    e.SetExport(cbEksport->isChecked());
    e.SetIntraCommunity(cbWspolnotowe->isChecked());
    e.SetFixedAsset(rbSrodkiTrwale->isChecked());
    e.Changed();
    SetModalResult(mrOk);
}

bool EditVatEntry(TMiesiacVAT *month, TWpisVAT *entry)
{
    RefuseClosedMonthEdit(month);
    return RunEntryDialog(CreateForm<TeNowyWpisVAT>(entry));
}

void ShowVatEntry(TWpisVAT *entry) { ShowEntryDialogReadOnly(CreateForm<TeNowyWpisVAT>(entry)); }

namespace {

bool newEntry(TMiesiacVAT *month, std::unique_ptr<TWpisVAT> entry)
{
    if (!month)
        return false;
    // The entry still belongs to this function here, so Cancel or a refused closed month frees it
    // and the month never sees it.
    if (!EditVatEntry(month, entry.get()))
        return false;
    month->AddEntry(std::move(entry));
    return true;
}

} // namespace

bool NewSalesVatEntry(TMiesiacVAT *month) { return newEntry(month, std::make_unique<TVATodSprzedazy>()); }

bool NewPurchaseVatEntry(TMiesiacVAT *month) { return newEntry(month, std::make_unique<TVATodZakupow>()); }
