/*
 * Turns the chosen kind of payment, days and form into a TPlatnosc with its dates, and carries
 * that into a document. A change of the kind, the days or a radio button runs eChange, which
 * derives the due and payment dates from the issue date kept in m_terms. The routines that change
 * the terms from outside alter a copy and hand it to SetPlatnosc, which fills the controls and
 * ends in the same eChange. PanelPlatnosciApply writes the terms into the document, and
 * PanelPlatnosciAfterAdd starts the follow-ups afterwards. Without a current panel these routines
 * do nothing.
 */
#include "documents/PanelPlatnosci.h"

#include "core/CalendarTexts.h"
#include "core/DateTimeFormat.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/SmallRows.h"
#include "documents/Faktura.h"
#include "documents/WizardPanels.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include <cmath>

namespace {

TePanelPlatnosci *CurrentPlatnosci() { return CurrentPanel(&TWizardPanels::Platnosci); }

// These texts are written into documents and compared again in PanelPlatnosciSetFromDocument, so a
// changed wording would no longer match the form of documents already issued.
const QString kPrzelewem = QStringLiteral("przelewem");
const QString kGotowka = QStringLiteral(u"gotówką");

} // namespace

TePanelPlatnosci::TePanelPlatnosci(QWidget *parent) : TVqxForm(parent)
{
    auto *form = new QFormLayout(this);
    cbJakPlatnosc = new QComboBox(this);
    cbJakPlatnosc->setObjectName(QStringLiteral("cbJakPlatnosc"));
    // The order is the code: the index of an entry is the Rodzaj that SetPlatnosc selects and
    // eChange stores (0 paid, 1 due in days, 2 no term).
    cbJakPlatnosc->addItems({QStringLiteral(u"zapłacono"), QStringLiteral(u"termin płatności"),
                             QStringLiteral(u"inna, bez terminu")});
    eIleDni = new TvqxCurrencyEdit(this);
    eIleDni->setObjectName(QStringLiteral("eIleDni"));
    eIleDni->SetDisplayFormat(QStringLiteral("0"));
    lbTermin = new QLabel(this);
    lbTermin->setObjectName(QStringLiteral("lbTermin"));
    luFormaPlatnosci = NewDictionaryCombo(this, "luFormaPlatnosci", u"Formy platnosci.dat");
    auto *forms = new QWidget(this);
    auto *box = new QHBoxLayout(forms);
    box->setContentsMargins(0, 0, 0, 0);
    rbPrzelew = new QRadioButton(QStringLiteral("przelew"), forms);
    rbGotowka = new QRadioButton(QStringLiteral(u"gotówka"), forms);
    rbInny = new QRadioButton(QStringLiteral("inna"), forms);
    rbPrzelew->setObjectName(QStringLiteral("rbPrzelew"));
    rbGotowka->setObjectName(QStringLiteral("rbGotowka"));
    rbInny->setObjectName(QStringLiteral("rbInny"));
    for (QRadioButton *rb : {rbPrzelew, rbGotowka, rbInny})
        box->addWidget(rb);
    form->addRow(QStringLiteral(u"Płatność:"), cbJakPlatnosc);
    form->addRow(QStringLiteral("Dni:"), eIleDni);
    form->addRow(QStringLiteral("Termin:"), lbTermin);
    form->addRow(QStringLiteral("Forma:"), forms);
    form->addRow(QString(), luFormaPlatnosci);
    // Connected only now, because eChange reads all these controls and filling the combo box would
    // already have fired it.
    ConnectGuarded(cbJakPlatnosc, &QComboBox::currentIndexChanged, this, [this] { eChange(); });
    ConnectGuarded(eIleDni, &QLineEdit::textChanged, this, [this] { eChange(); });
    for (QRadioButton *rb : {rbPrzelew, rbGotowka, rbInny})
        ConnectGuarded(rb, &QRadioButton::toggled, this, [this] { eChange(); });
    // Brings m_terms in line with the initial controls, entry 0 being paid at issue, and hides the
    // days and the deadline.
    eChange();
}

void TePanelPlatnosci::SetPlatnosc(const TPlatnosc &terms)
{
    m_terms = terms;
    // Each control set below would fire eChange and overwrite m_terms from a half-filled panel.
    // The flag holds that back until one final eChange recomputes the dates from the complete set.
    m_setting = true;
    // A kind above 2 has no entry and is shown as paid at issue.
    cbJakPlatnosc->setCurrentIndex(terms.Rodzaj <= 2 ? terms.Rodzaj : 0);
    eIleDni->SetInteger(terms.IleDni);
    luFormaPlatnosci->setCurrentText(terms.Forma);
    (terms.Przelew ? rbPrzelew : terms.Gotowka ? rbGotowka : rbInny)->setChecked(true);
    m_setting = false;
    eChange();
}

void TePanelPlatnosci::eChange()
{
    if (m_setting)
        return;
    TPlatnosc &t = m_terms;
    const QString form = luFormaPlatnosci->currentText();
    switch (cbJakPlatnosc->currentIndex()) {
    case 1:
        t.Rodzaj = 1;
        // A whole day is 10000 units and the integer division drops a fraction: 14.9 is 149000
        // units and gives 14 days. With issue day 45000 the due date is then 45014.
        t.IleDni = eIleDni->Value().Units() / 10000;
        t.TerminPlatnosci = t.DataWystawienia + t.IleDni;
        t.DataZaplaty = 0;
        t.Zaplacono = false;
        break;
    case 2:
        t.Rodzaj = 2;
        t.IleDni = 0;
        t.TerminPlatnosci = 0;
        t.DataZaplaty = 0;
        t.Zaplacono = false;
        break;
    default:
        // Paid at issue, also taken when no entry is selected (index -1): the due and payment
        // dates are both the issue date. In the other cases a date of 0 stands for none.
        t.Rodzaj = 0;
        t.IleDni = 0;
        t.TerminPlatnosci = t.DataWystawienia;
        t.DataZaplaty = t.DataWystawienia;
        t.Zaplacono = true;
        break;
    }
    t.Forma = form;
    t.Przelew = rbPrzelew->isChecked();
    t.Gotowka = rbGotowka->isChecked();
    {
        // Transfer and cash put their fixed text into the box, without signals from it; with
        // neither chosen the text there is left alone.
        const QSignalBlocker block(luFormaPlatnosci);
        if (t.Przelew)
            luFormaPlatnosci->setCurrentText(kPrzelewem);
        else if (t.Gotowka)
            luFormaPlatnosci->setCurrentText(kGotowka);
    }
    const bool due = t.Rodzaj == 1;
    eIleDni->setVisible(due);
    lbTermin->setVisible(due);
    lbTermin->setText(QLatin1Char(' ') + FormatDateLong(t.TerminPlatnosci));
    lbTermin->setToolTip(t.TerminPlatnosci == 0 ? QString() : HtmlToText(DayDescriptionHtml(t.TerminPlatnosci)));
}

TePanelPlatnosci *PanelPlatnosciCreate(QWidget *host)
{
    return CreatePanel(host, &TWizardPanels::Platnosci);
}

void PanelPlatnosciClear()
{
    // Only the pointer is dropped, no widget is deleted; the other routines then find no panel and
    // return.
    if (TWizardPanels *panels = CurrentWizardPanels())
        panels->Platnosci = nullptr;
}

void PanelPlatnosciSetTerms(int kind, int days, bool transfer, const QString &form, bool cash)
{
    TePanelPlatnosci *p = CurrentPlatnosci();
    if (!p)
        return;
    // Starting from the current terms keeps the issue date, from which SetPlatnosc works out the
    // new due date.
    TPlatnosc t = p->GetPlatnosc();
    t.Rodzaj = static_cast<unsigned char>(kind);
    t.IleDni = days;
    t.Przelew = transfer;
    t.Forma = form;
    t.Gotowka = cash;
    p->SetPlatnosc(t);
}

void PanelPlatnosciSetFromParty(const tVqxItem *contractor)
{
    if (!contractor || !CurrentPlatnosci())
        return;
    // Transfer wins when a contractor has both marks. A cash contractor also gets kind 1, due in
    // the fixed number of days and not paid at once; 0 days makes the due date the issue date.
    if (contractor->PayByTransfer())
        PanelPlatnosciSetTerms(1, contractor->StalyTerminPlatnosci, true, kPrzelewem, false);
    else if (contractor->PayInCash())
        PanelPlatnosciSetTerms(1, contractor->StalyTerminPlatnosci, false, kGotowka, true);
    else {
        const TPlatnosc &d = Opcje().PlatnoscDomyslnie;
        PanelPlatnosciSetTerms(d.Rodzaj, d.IleDni, d.Przelew, d.Forma, d.Gotowka);
    }
}

void PanelPlatnosciSetFromDocument(const TCustomFaktura &source)
{
    if (!CurrentPlatnosci())
        return;
    const QString form = source.PaymentForm();
    // Letter case is ignored; a text matching neither form leaves both flags false and selects
    // "inna" with that text.
    const bool transfer = form.compare(kPrzelewem, Qt::CaseInsensitive) == 0;
    const bool cash = form.compare(kGotowka, Qt::CaseInsensitive) == 0;
    const double issue = source.IssueDate(), due = source.DueDate();
    // Asked before the due date, because a document paid at issue gets a due date too, equal to
    // its issue date, and would otherwise come back as due in 0 days.
    if (source.MarkedPaid())
        PanelPlatnosciSetTerms(0, 0, transfer, form, cash);
    else if (due > 0)
        PanelPlatnosciSetTerms(1, qMax(0, int(std::floor(due) - std::floor(issue))), transfer, form, cash);
    else
        PanelPlatnosciSetTerms(2, 0, transfer, form, cash);
}

void PanelPlatnosciSetIssueDate(double date)
{
    TePanelPlatnosci *p = CurrentPlatnosci();
    if (!p)
        return;
    TPlatnosc t = p->GetPlatnosc();
    // Only the issue date is replaced; SetPlatnosc moves the dates that depend on it, so with 14
    // days a shift from 45000 to 45003 moves the due date from 45014 to 45017.
    t.DataWystawienia = date;
    p->SetPlatnosc(t);
}

void PanelPlatnosciApplyTerms(TCustomFaktura &document)
{
    TePanelPlatnosci *p = CurrentPlatnosci();
    if (!p)
        return;
    const TPlatnosc t = p->GetPlatnosc();
    document.SetDueDate(t.TerminPlatnosci);
    document.SetPaymentDate(t.DataZaplaty);
    // The flags decide first; the free text of Forma is used only when neither transfer nor cash
    // is chosen.
    document.SetPaymentForm(t.Przelew ? kPrzelewem : t.Gotowka ? kGotowka : t.Forma);
}

void PanelPlatnosciApply(TCustomFaktura &document)
{
    TePanelPlatnosci *p = CurrentPlatnosci();
    if (!p)
        return;
    // The terms go in before the payment is recorded below. The two flags passed there are
    // opposites, so "inna" is recorded the same way as cash.
    PanelPlatnosciApplyTerms(document);
    const TPlatnosc t = p->GetPlatnosc();
    // The mark and its payment go together: a paid mark alone would show
    // the document settled while all of it is due.
    if (t.Zaplacono)
        document.RecordPaidInFull(t.DataZaplaty, !t.Przelew, t.Przelew);
    else
        document.SetPaid(false);
    document.SetMarkedPaid(t.Zaplacono);
}

void PanelPlatnosciAfterAdd(TCustomFaktura &document)
{
    TePanelPlatnosci *p = CurrentPlatnosci();
    if (!p)
        return;
    const TPlatnosc t = p->GetPlatnosc();
    // The three options are independent. An unpaid transfer can both settle the remainder and then
    // show the payments, in this order, while the KP needs a paid cash document and so never meets
    // the other two.
    if (t.Przelew && !t.Zaplacono && Opcje().PoFakturzeDrukujPoleceniePrzelewu)
        document.SettleRemaining();
    if (t.Gotowka && t.Zaplacono && Opcje().PoFakturzeKPjesliGotowka)
        document.CreateKP(document.GetGrossTotal());
    if (!t.Zaplacono && Opcje().PoFakturzeRozliczenieZaplaty)
        document.ShowPayments();
}
