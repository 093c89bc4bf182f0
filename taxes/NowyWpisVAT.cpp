#include "taxes/NowyWpisVAT.h"

#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "documents/PanelKontrahent.h"
#include "taxes/RejestrVat.h"
#include "ui/ColorButton.h"
#include "ui/Cp1250Input.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace {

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

TeNowyWpisVAT::TeNowyWpisVAT(TWpisVAT *entry, QWidget *parent) : TVqxForm(parent), m_entry(entry)
{
    setWindowTitle(captionOf(entry));
    resize(860, 440);

    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;

    pLewy = new TvqxPanel(this, alLeft);
    pLewy->setObjectName(QStringLiteral("pLewy"));
    pLewy->setMinimumWidth(360);
    pSrodek = new QWidget(this);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(pSrodek, alClient);
    auto *grid = new QGridLayout(pSrodek);
    int row = 0;
    const auto add = [&](const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, pSrodek);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
    };
    const auto text = [&](const char *name, const QString &caption) {
        auto *edit = new QLineEdit(pSrodek);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setValidator(new TCp1250Validator(edit));
        add(caption, edit);
        return edit;
    };
    const auto money = [&](const char *name, const QString &caption) {
        auto *edit = new TvqxCurrencyEdit(pSrodek);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(160);
        add(caption, edit);
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this, edit] { eChange(edit); });
        return edit;
    };
    eData = new TvqxDateEdit(pSrodek);
    eData->setObjectName(QStringLiteral("eData"));
    eData->setMaximumWidth(140);
    add(QStringLiteral("Data:"), eData);
    eNumer = text("eNumer", QStringLiteral("Numer dokumentu:"));
    eTytulem = text("eTytulem", QStringLiteral(u"Tytułem:"));
    eNetto = money("eNetto", QStringLiteral("Netto:"));
    eStawka = money("eStawka", QStringLiteral("Stawka VAT (%):"));
    eVAT = money("eVAT", QStringLiteral("Kwota VAT:"));
    cbVATautomatycznie = new QCheckBox(QStringLiteral("licz VAT automatycznie z netto"), pSrodek);
    cbVATautomatycznie->setObjectName(QStringLiteral("cbVATautomatycznie"));
    cbVATautomatycznie->setChecked(true);
    grid->addWidget(cbVATautomatycznie, row++, 1);
    ConnectGuarded(cbVATautomatycznie, &QCheckBox::clicked, this, [this] { UpdateBrutto(); });
    lbBrutto = new QLabel(pSrodek);
    lbBrutto->setObjectName(QStringLiteral("lbBrutto"));
    add(QStringLiteral("Brutto:"), lbBrutto);
    eUwagi = text("eUwagi", QStringLiteral("Uwagi:"));

    pSprzedaz = new TvqxPanel(pSrodek);
    pSprzedaz->setObjectName(QStringLiteral("pSprzedaz"));
    cbEksport = new QCheckBox(QStringLiteral("eksport"), pSprzedaz);
    cbEksport->setObjectName(QStringLiteral("cbEksport"));
    SetAlign(cbEksport, alTop);
    cbWspolnotowe = new QCheckBox(QStringLiteral(u"dostawa wewnątrzwspólnotowa"), pSprzedaz);
    cbWspolnotowe->setObjectName(QStringLiteral("cbWspolnotowe"));
    SetAlign(cbWspolnotowe, alTop);
    pSprzedaz->setFixedHeight(2 * cbEksport->sizeHint().height() + 6);
    grid->addWidget(pSprzedaz, row++, 1);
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
    grid->addWidget(pZakupy, row++, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    panel = PanelKontrahentCreate(pLewy, 6, false);
}

void TeNowyWpisVAT::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeNowyWpisVAT::SetReadOnly()
{
    if (panel)
        panel->setEnabled(false);
    pLewy->setEnabled(false);
    pSrodek->setEnabled(false);
    bOK->hide();
    setWindowTitle(QStringLiteral(u"Szczegóły wpisu (bez edycji)"));
}

void TeNowyWpisVAT::FormShow()
{
    if (m_entry) {
        const TWpisVAT &e = *m_entry;
        eData->SetDate(e.GetDate(0));
        eNumer->setText(e.GetStr(1));
        eTytulem->setText(e.GetStr(0));
        eUwagi->setText(e.GetStr(2));
        eNetto->SetValue(e.GetCurr(1));
        eVAT->SetValue(e.GetCurr(3));
        eStawka->SetValue(e.GetCurr(2));
        cbEksport->setChecked(e.GetBool(8));
        cbWspolnotowe->setChecked(e.GetBool(10));
        rbSrodkiTrwale->setChecked(e.GetBool(5));
        rbTowaryPozostale->setChecked(!e.GetBool(5));
        if (panel)
            panel->SetDane(e.Dane);
    }
    pZakupy->setVisible(isPurchase(m_entry));
    pSprzedaz->setVisible(isSale(m_entry));
    UpdateBrutto();
}

void TeNowyWpisVAT::eChange(QObject *changed)
{
    // Only typing the net recomputes the VAT: a rate changed afterwards keeps
    // the VAT as it is.
    if (changed == eNetto && focusWidget() == eNetto && cbVATautomatycznie->isChecked())
        eVAT->SetValue(VatFromNetRounded(eNetto->Value(), eStawka->Value()));
    UpdateBrutto();
}

void TeNowyWpisVAT::UpdateBrutto() { lbBrutto->setText(MoneyToText(eNetto->Value() + eVAT->Value())); }

void TeNowyWpisVAT::cbEksportClick()
{
    if (cbEksport->isChecked() || cbWspolnotowe->isChecked())
        eStawka->SetValue(Money());
}

void TeNowyWpisVAT::bOKClick()
{
    if (!m_entry)
        RaiseInternalError(QStringLiteral("3044"), QStringLiteral("Brak elementu VAT"));
    TWpisVAT &e = *m_entry;
    e.SetDate(0, eData->CheckedDate());
    e.SetStr(1, eNumer->text());
    e.SetStr(0, eTytulem->text());
    e.SetStr(2, eUwagi->text());
    e.SetCurr(1, eNetto->Value());
    e.SetCurr(3, eVAT->Value());
    e.SetCurr(2, eStawka->Value());
    if (panel)
        panel->GetDane(e.Dane);
    e.SetBool(8, cbEksport->isChecked());
    e.SetBool(10, cbWspolnotowe->isChecked());
    e.SetBool(5, rbSrodkiTrwale->isChecked());
    e.Changed();
    SetModalResult(mrOk);
}

bool EditVatEntry(TMiesiacVAT *month, TWpisVAT *entry)
{
    if (month && month->GetMBool(1))
        RaiseError(QStringLiteral(u"Nie wolno edytować wpisów zamkniętego miesiąca!"));
    std::unique_ptr<TeNowyWpisVAT> form(CreateForm<TeNowyWpisVAT>(entry));
    return form->ShowModal() == mrOk;
}

void ShowVatEntry(TWpisVAT *entry)
{
    std::unique_ptr<TeNowyWpisVAT> form(CreateForm<TeNowyWpisVAT>(entry));
    form->SetReadOnly();
    form->ShowModal();
}

namespace {

bool newEntry(TMiesiacVAT *month, std::unique_ptr<TWpisVAT> entry)
{
    if (!month)
        return false;
    if (!EditVatEntry(month, entry.get()))
        return false;
    month->AddEntry(std::move(entry));
    return true;
}

} // namespace

bool NewSalesVatEntry(TMiesiacVAT *month) { return newEntry(month, std::make_unique<TVATodSprzedazy>()); }

bool NewPurchaseVatEntry(TMiesiacVAT *month) { return newEntry(month, std::make_unique<TVATodZakupow>()); }
