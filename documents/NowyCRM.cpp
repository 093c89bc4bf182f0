/*
 * Shows one CRM journal entry for editing and writes the fields back into it on OK. The
 * constructor takes an existing entry or makes a new one, builds the controls and lets FormShow
 * fill them; nOKClick copies them back. A new entry belongs to the dialog until OK adds it to the
 * CRM list, so cancelling discards it. The party panel may be missing, and the code that uses it
 * checks for that.
 */
#include "documents/NowyCRM.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "documents/Crm.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/PanelKontrahent.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "core/UiHooks.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Makes a docked panel with an object name; the name is read as Latin-1, so keep it to plain
// ASCII.
TvqxPanel *host(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

QCheckBox *box(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// With a null entry the dialog creates its own in m_new. m_entry points at the edited entry in
// both cases, so loading and saving need no separate paths, and a non-null m_new is what marks the
// entry as not yet in the journal.
TeNowyCRM::TeNowyCRM(TCRM *entry, QWidget *parent) : TVqxForm(parent), m_entry(entry)
{
    setObjectName(QStringLiteral("TeNowyCRM"));
    setWindowTitle(QStringLiteral("Wpis do CRM"));
    resize(900, 560);
    if (!m_entry) {
        m_new = std::make_unique<TCRM>();
        m_new->SetEntryDate(Today());
        // A new entry starts with a copy of the current contractor's data; without a current
        // contractor its party stays blank.
        if (const TDane *current = CurrentContractorDane())
            m_new->Dane = *current;
        m_entry = m_new.get();
    }

    auto *pDolny = host(this, "pDolny", alBottom);
    bAnuluj = new TvqxColorButton(bkCancel, pDolny);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    SetAlign(bAnuluj, alRight);
    nOK = new TvqxColorButton(bkOK, pDolny);
    nOK->setObjectName(QStringLiteral("nOK"));
    SetAlign(nOK, alRight);
    // The button must not close the dialog by itself: nOKClick sets mrOk at its end, so a rejected
    // date leaves the dialog open with the input intact. GuardedCall keeps an error raised there
    // from escaping into Qt's event handling.
    nOK->SetModalResult(mrNone);
    nOK->SetOnClick([this] { GuardedCall([this] { nOKClick(); }); });
    pDolny->setFixedHeight(nOK->sizeHint().height() + 8);

    pLewy = host(this, "pLewy", alLeft);
    pLewy->setMinimumWidth(320);
    auto *pSrodek = new QWidget(this);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(pSrodek, alClient);

    auto *g = new QGridLayout(pSrodek);
    int row = 0;
    // The lambda captures row by reference and puts its text in column 0 of the current row. The
    // row moves on with the row++ of the last widget placed in it, so a new field must keep that
    // order.
    const auto label = [&](const QString &text) { g->addWidget(new QLabel(text, pSrodek), row, 0); };
    label(QStringLiteral("Temat:"));
    eNazwa = new QLineEdit(pSrodek);
    eNazwa->setObjectName(QStringLiteral("eNazwa"));
    g->addWidget(eNazwa, row++, 1, 1, 3);
    label(QStringLiteral("Data:"));
    eData = new TvqxDateEdit(pSrodek);
    eData->setObjectName(QStringLiteral("eData"));
    g->addWidget(eData, row, 1);
    g->addWidget(new QLabel(QStringLiteral("Kwota:"), pSrodek), row, 2);
    eKwota = new TvqxRxCalcEdit(pSrodek);
    eKwota->setObjectName(QStringLiteral("eKwota"));
    g->addWidget(eKwota, row++, 3);
    label(QStringLiteral("Handlowiec:"));
    ePracownik = NewDictionaryCombo(pSrodek, "ePracownik", u"Handlowcy.dat");
    g->addWidget(ePracownik, row, 1);
    g->addWidget(new QLabel(QStringLiteral("Grupa:"), pSrodek), row, 2);
    cbGrupa = NewDictionaryCombo(pSrodek, "cbGrupa", u"Grupy.dat");
    g->addWidget(cbGrupa, row++, 3);

    auto *boxes = new QWidget(pSrodek);
    auto *bl = new QGridLayout(boxes);
    bl->setContentsMargins(0, 0, 0, 0);
    cbTelefon = box(boxes, "cbTelefon", QStringLiteral("telefon"));
    cbWizyta = box(boxes, "cbWizyta", QStringLiteral("wizyta"));
    cbPismo = box(boxes, "cbPismo", QStringLiteral("pismo"));
    cbZakup = box(boxes, "cbZakup", QStringLiteral("zakup"));
    cbRokujacy = box(boxes, "cbRokujacy", QStringLiteral(u"klient rokujący"));
    cbWazne = box(boxes, "cbWazne", QStringLiteral(u"ważne"));
    cbWykonane = box(boxes, "cbWykonane", QStringLiteral("wykonane"));
    cbAnulowane = box(boxes, "cbAnulowane", QStringLiteral("anulowane"));
    const QList<QCheckBox *> all{cbTelefon, cbWizyta, cbPismo, cbZakup, cbRokujacy, cbWazne, cbWykonane, cbAnulowane};
    // Four boxes to a row: cbZakup, index 3, lands in row 0, column 3, and cbRokujacy, index 4,
    // starts row 1 at column 0. The order of the list above therefore sets the layout.
    for (int i = 0; i < all.size(); ++i)
        bl->addWidget(all.at(i), i / 4, i % 4);
    g->addWidget(boxes, row++, 0, 1, 4);

    label(QStringLiteral("Numer faktury:"));
    eNumerFaktury = new QLineEdit(pSrodek);
    eNumerFaktury->setObjectName(QStringLiteral("eNumerFaktury"));
    g->addWidget(eNumerFaktury, row, 1);
    bPokazFakture = new TvqxClickableLabel(pSrodek);
    bPokazFakture->setObjectName(QStringLiteral("bPokazFakture"));
    bPokazFakture->SetCaption(QStringLiteral(u"<u>Pokaż fakturę…</u>"));
    bPokazFakture->SetOnClick([this] { GuardedCall([this] { bPokazFaktureClick(); }); });
    g->addWidget(bPokazFakture, row++, 2, 1, 2);

    label(QStringLiteral(u"Treść:"));
    mTresc = new QPlainTextEdit(pSrodek);
    mTresc->setObjectName(QStringLiteral("mTresc"));
    g->addWidget(mTresc, row++, 1, 1, 3);
    label(QStringLiteral("Uwagi:"));
    mUwagi = new QPlainTextEdit(pSrodek);
    mUwagi->setObjectName(QStringLiteral("mUwagi"));
    mUwagi->setMaximumHeight(80);
    g->addWidget(mUwagi, row++, 1, 1, 3);
    // After the last row++ row is 7, so row - 2 is 5, the row of mTresc, which takes the spare
    // height. Adding a row below the remarks would shift this to the wrong field.
    g->setRowStretch(row - 2, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    panel = PanelKontrahentCreate(pLewy, 5, false);
    // From here on a change in the party panel runs pLewyClick.
    if (panel)
        panel->FChangeHandler = [this] { pLewyClick(); };
    // Comes last because it writes into the controls created above.
    FormShow();
}

// Defined here, where TCRM is a complete type, because the unique_ptr in m_new needs that to
// delete its entry.
TeNowyCRM::~TeNowyCRM() = default;

// Loads the entry into the controls; nOKClick is its counterpart, so a field added to one needs
// adding to the other.
void TeNowyCRM::FormShow()
{
    const TCRM &e = *m_entry;
    cbWykonane->setChecked(e.Done());
    cbAnulowane->setChecked(e.Cancelled());
    cbWazne->setChecked(e.Important());
    // The party goes in before the salesperson and group. Should filling the panel trigger
    // pLewyClick, the entry's own values still win, as they are set afterwards.
    if (panel)
        panel->SetDane(e.Dane);
    eNazwa->setText(e.Subject());
    ePracownik->setCurrentText(e.Salesperson());
    cbGrupa->setCurrentText(e.Group());
    mTresc->setPlainText(e.Content());
    mUwagi->setPlainText(e.Remarks());
    eData->SetDate(e.EntryDate());
    eKwota->SetValue(e.Amount());
    cbTelefon->setChecked(e.Telephone());
    cbZakup->setChecked(e.Purchase());
    cbPismo->setChecked(e.Letter());
    cbWizyta->setChecked(e.Visit());
    cbRokujacy->setChecked(e.Promising());
    eNumerFaktury->setText(e.InvoiceNumber());
}

void TeNowyCRM::pLewyClick()
{
    // A contractor chosen in the panel brings its representative and group.
    tVqxItem *item = panel ? panel->GetItem() : nullptr;
    // With no record behind the panel both fields keep their text. Otherwise they are overwritten,
    // including anything typed by hand.
    if (!item)
        return;
    ePracownik->setCurrentText(item->Salesperson());
    cbGrupa->setCurrentText(item->Group());
}

void TeNowyCRM::bPokazFaktureClick()
{
    // The number is read from the field, not from the entry, so one just typed can be looked up
    // before OK.
    const QString number = eNumerFaktury->text();
    auto *invoice = dynamic_cast<TCustomFaktura *>(FindDocumentByNumber(InvoicesList(), number, true));
    // Covers both a number that is not found and a document that is not a TCustomFaktura, since
    // dynamic_cast yields null for either. The code below relies on RaiseError not returning.
    if (!invoice)
        RaiseError(QString::fromUtf16(u"Nie znalazłem dokumentu o numerze ") + number + QStringLiteral("."));
    if (UiHooks().MessageDialog(QString::fromUtf16(u"Czy chcesz wydrukować duplikat tej faktury?\r\n") +
                           invoice->GetTitle()))
        invoice->PrintDocument(1);
}

void TeNowyCRM::nOKClick()
{
    // A date of 0 means no valid date was given. The check stands before the first setter, so a
    // rejected date leaves the entry untouched.
    if (eData->CheckedDate() == 0)
        RaiseError(QString::fromUtf16(u"Podaj poprawną datę!"));
    TCRM &e = *m_entry;
    e.SetImportant(cbWazne->isChecked());
    e.SetDone(cbWykonane->isChecked());
    e.SetCancelled(cbAnulowane->isChecked());
    if (panel) {
        TDane dane;
        panel->GetDane(dane);
        // Dane is assigned directly instead of through a setter, so the entry has to be marked as
        // changed by hand, and only when the party data really differs.
        if (!(dane == e.Dane)) {
            e.Dane = dane;
            e.Changed();
        }
    }
    e.SetSubject(eNazwa->text());
    e.SetSalesperson(ePracownik->currentText());
    e.SetGroup(cbGrupa->currentText());
    e.SetContent(mTresc->toPlainText());
    e.SetRemarks(mUwagi->toPlainText());
    e.SetEntryDate(eData->CheckedDate());
    e.SetAmount(eKwota->CheckedValue());
    e.SetTelephone(cbTelefon->isChecked());
    e.SetVisit(cbWizyta->isChecked());
    e.SetPurchase(cbZakup->isChecked());
    e.SetLetter(cbPismo->isChecked());
    e.SetPromising(cbRokujacy->isChecked());
    e.SetInvoiceNumber(eNumerFaktury->text());
    // The fields are already copied by now, so the list receives a filled entry. An existing entry
    // skips this block, as it was edited in place.
    if (m_new) {
        // From the new-document tree: the entry joins the journal now.
        CrmList()->Add(m_new.get());
        // Ownership is given up only after Add has returned, so if Add throws, the dialog still
        // frees the entry. The release also empties m_new, so the same entry cannot be added a
        // second time.
        SetCurrentCrmEntry(m_new.release());
    }
    SetModalResult(mrOk);
}

bool EditCrmEntry(TCRM *entry)
{
    // A null entry is allowed and makes the constructor create a new one.
    std::unique_ptr<TeNowyCRM> form(CreateForm<TeNowyCRM>(entry));
    const bool ok = form->ShowModal() == mrOk;
    SetCurrentCrmEntry(entry);
    return ok;
}

void RegisterNowyCRM()
{
    // The right to add to the journal is checked when the entry is opened, before the dialog is
    // built. No TCRM is passed, so this path makes a new entry.
    RegisterNewDocumentForm(1, {&TeNowyCRM::staticMetaObject, [] {
                                    RequireAddRight(CrmList());
                                    return static_cast<TVqxForm *>(new TeNowyCRM);
                                }});
}
