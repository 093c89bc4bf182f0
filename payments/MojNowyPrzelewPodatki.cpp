/*
 * Runs the tax transfer wizard: the tax and the office, the payer's data, then the print layout
 * and preview. A quick payment, an office or a tax number (NIP) typed by the payer can each fill
 * in other fields, and the change handlers pass control on until eChange redraws the warnings and
 * the preview. While several fields are set together, m_filling silences the handlers, and they
 * are called by hand afterwards. Three hidden labels hold the period, form and liability as they
 * go on the form, for both the preview and the finished transfer. Finish checks the data, makes
 * the transfer and prints it.
 */
#include "contacts/UrzedySkarbowe.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "core/Validators.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "payments/BazaBankow.h"
#include "payments/DefBanki.h"
#include "payments/NowyPrzelewPodatki.h"
#include "payments/Przelewy.h"
#include "payments/SzybkaPlatnoscPodatki.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/LookupCombo.h"
#include "ui/NamedWidget.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "core/UiHooks.h"
#include "ui/WizardButton.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// The warning colour of a field that is empty or not valid.
const QString kWarning = QStringLiteral("background-color: #ffd9f7");

// Puts a caption in column 0 and the control in column 1, and returns the control so that it can
// be made, placed and stored in one statement. The control must already have its page as parent,
// because the caption takes the same one. Column 2 stays free for warning icons and links.
template <class T> T *MyTaxRow(QGridLayout *grid, int row, const QString &caption, T *control)
{
    grid->addWidget(new QLabel(caption, control->parentWidget()), row, 0);
    grid->addWidget(control, row, 1);
    return control;
}

// Starts hidden; eChange shows the icon when the number in the same row is not valid.
TvqxClickableLabel *WarningIcon(QWidget *parent, const char *name, QGridLayout *grid, int row)
{
    auto *icon = named(new TvqxClickableLabel(parent), name);
    icon->SetGlyph(b_Uwaga);
    icon->setToolTip(QStringLiteral(u"Ten numer jest nieprawidłowy"));
    icon->setVisible(false);
    grid->addWidget(icon, row, 2);
    return icon;
}

// An empty style sheet takes the warning colour off again.
void Mark(QLineEdit *edit, bool bad) { edit->setStyleSheet(bad ? kWarning : QString()); }

// The first and second 50 characters of the name, upper case.
QString FirstLineOf50(const QString &text) { return text.toUpper().left(50); }
// Gives characters 51 to 100. A name of 70 characters is split into 50 and 20, one of up to 50
// leaves this line empty, and anything past 100 is dropped.
QString SecondLineOf50(const QString &text) { return text.toUpper().mid(50, 50); }

} // namespace

// Fills the lists and sets the starting choices before any signal is connected, so that no handler
// runs on a half-built wizard. The values that depend on the user and on today's date come later,
// in FormShow.
TeMojNowyPrzelewPodatki::TeMojNowyPrzelewPodatki(QWidget *parent) : TeDocumentWizard(parent)
{
    setObjectName(QStringLiteral("TeMojNowyPrzelewPodatki"));
    setWindowTitle(QStringLiteral(u"Mój nowy przelew podatkowy"));
    resize(720, 580);
    const TWizardFrame frame = AddWizardFrame(this, QStringLiteral("bDalej1"), QStringLiteral("bWstecz1"));
    ts = frame.Tabs;
    nb = frame.Pages;
    bDalej1 = frame.Buttons.Next;
    bWstecz1 = frame.Buttons.Back;

    // Page 1: what is paid and to which office.
    QWidget *p1 = nb->AddPage(QStringLiteral(u"Podatek|Jaki podatek płacisz"));
    auto *g1 = new QGridLayout(p1);
    cbSzybkaPlatnosc = named(new QListWidget(p1), "cbSzybkaPlatnosc");
    for (const TQuickTaxPaymentItem &item : QuickTaxPayments()) {
        auto *row = new QListWidgetItem(item.Caption, cbSzybkaPlatnosc);
        // The payment's code travels with its row, so the click handler does not depend on the
        // order of the list.
        row->setData(Qt::UserRole, item.Code);
    }
    g1->addWidget(new QLabel(QStringLiteral(u"Płacę:"), p1), 0, 0);
    // The list spans grid rows 0 to 3, which is why the next control starts at row 4.
    g1->addWidget(cbSzybkaPlatnosc, 0, 1, 4, 1);
    cbUrzedySkarbowe = MyTaxRow(g1, 4, QStringLiteral(u"Urząd skarbowy:"), named(new TvqxLuCombo(p1), "cbUrzedySkarbowe"));
    bSzukaj = named(new TvqxClickableLabel(p1), "bSzukaj");
    bSzukaj->SetHtmlAware(true);
    bSzukaj->SetCaption(QStringLiteral("<u>szukaj</u>"));
    g1->addWidget(bSzukaj, 4, 2);
    lbAdresUrzedu = named(new QLabel(p1), "lbAdresUrzedu");
    lbAdresUrzedu->setTextFormat(Qt::PlainText);
    g1->addWidget(lbAdresUrzedu, 5, 1);
    cbKonto = MyTaxRow(g1, 6, QStringLiteral("Rodzaj podatku:"), named(new QComboBox(p1), "cbKonto"));
    cbKonto->addItems(TaxAccountItems());
    cbKonto->setCurrentIndex(2);
    eKonto = MyTaxRow(g1, 7, QStringLiteral("Konto urzędu:"), named(new QLineEdit(p1), "eKonto"));
    iZlyKonto = WarningIcon(p1, "iZlyKonto", g1, 7);
    lbBank = named(new TvqxClickableLabel(p1), "lbBank");
    g1->addWidget(lbBank, 8, 1);
    cbRok = MyTaxRow(g1, 9, QStringLiteral("Rok:"), named(new QComboBox(p1), "cbRok"));
    // The combo must stay editable: FormShow and the quick payments set the year as text, and it
    // need not be among the listed years.
    cbRok->setEditable(true);
    for (int y = 2004; y <= 2012; ++y)
        cbRok->addItem(QString::number(y));
    cbOkres = MyTaxRow(g1, 10, QStringLiteral("Okres:"), named(new QComboBox(p1), "cbOkres"));
    cbOkres->addItems(TaxPeriodItems());
    cbFormularz = MyTaxRow(g1, 11, QStringLiteral("Formularz:"), named(new TvqxLuCombo(p1), "cbFormularz"));
    cbZobow = MyTaxRow(g1, 12, QStringLiteral(u"Zobowiązanie:"),
                  NewDictionaryCombo(p1, "cbZobow", u"ZobowiazaniaPodatkowe.dat"));
    eKwota = MyTaxRow(g1, 13, QStringLiteral("Kwota:"), named(new TvqxCurrencyEdit(p1), "eKwota"));
    lbMaleOdsetki = named(new QLabel(p1), "lbMaleOdsetki");
    lbMaleOdsetki->setVisible(false);
    g1->addWidget(lbMaleOdsetki, 14, 1);
    g1->setColumnStretch(1, 1);

    // Page 2: the payer's own data.
    QWidget *p2 = nb->AddPage(QStringLiteral(u"Twoje dane|Dane płacącego"));
    auto *g2 = new QGridLayout(p2);
    eJaNazwa = MyTaxRow(g2, 0, QStringLiteral("Nazwa:"), named(new QLineEdit(p2), "eJaNazwa"));
    eJaNIP = MyTaxRow(g2, 1, QStringLiteral("NIP:"), named(new QLineEdit(p2), "eJaNIP"));
    iZlyJaNIP = WarningIcon(p2, "iZlyJaNIP", g2, 1);
    lbJaNIP = named(new QLabel(p2), "lbJaNIP");
    lbJaNIP->setTextFormat(Qt::PlainText);
    g2->addWidget(lbJaNIP, 2, 1);
    eJaAdres = MyTaxRow(g2, 3, QStringLiteral("Ulica:"), named(new QLineEdit(p2), "eJaAdres"));
    eJaKod = MyTaxRow(g2, 4, QStringLiteral("Kod pocztowy:"), named(new QLineEdit(p2), "eJaKod"));
    eJaMiasto = MyTaxRow(g2, 5, QStringLiteral("Miasto:"), named(new QLineEdit(p2), "eJaMiasto"));
    eJaKonto = MyTaxRow(g2, 6, QStringLiteral("Twoje konto:"), named(new QLineEdit(p2), "eJaKonto"));
    iZlyJaKonto = WarningIcon(p2, "iZlyJaKonto", g2, 6);
    lbJaBank = named(new TvqxClickableLabel(p2), "lbJaBank");
    g2->addWidget(lbJaBank, 7, 1);
    auto *how = new QButtonGroup(p2);
    rbPrzelew = named(new QRadioButton(QStringLiteral(u"przelew z mojego konta"), p2), "rbPrzelew");
    rbGotowka = named(new QRadioButton(QStringLiteral(u"wpłata gotówkowa"), p2), "rbGotowka");
    rbPrzelew->setChecked(true);
    how->addButton(rbPrzelew);
    how->addButton(rbGotowka);
    g2->addWidget(rbPrzelew, 8, 1);
    g2->addWidget(rbGotowka, 9, 1);
    g2->setColumnStretch(1, 1);
    g2->setRowStretch(10, 1);

    // Page 3: the form and its preview.
    QWidget *p3 = nb->AddPage(QStringLiteral(u"Wydruk|Podgląd i wydruk"));
    auto *g3 = new QGridLayout(p3);
    rbCzystaKartka = named(new QRadioButton(QStringLiteral("na czystej kartce"), p3), "rbCzystaKartka");
    rbP2nadruk = named(new QRadioButton(QStringLiteral(u"nadruk na formularz skrócony"), p3), "rbP2nadruk");
    rbP4nadruk = named(new QRadioButton(QStringLiteral("nadruk na formularz"), p3), "rbP4nadruk");
    rbCzystaKartka->setChecked(true);
    g3->addWidget(rbCzystaKartka, 0, 0);
    g3->addWidget(rbP2nadruk, 1, 0);
    g3->addWidget(rbP4nadruk, 2, 0);
    lbPodglad = named(new QLabel(p3), "lbPodglad");
    lbPodglad->setTextFormat(Qt::PlainText);
    lbPodglad->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lbPodglad->setFrameShape(QFrame::Box);
    g3->addWidget(lbPodglad, 3, 0);
    // These labels are never shown. They keep the period, form and liability in their printed
    // form; cbOkresChange writes them, and eChange and Finish read them.
    qrOkres = named(new QLabel(p3), "qrOkres");
    qrFormularz = named(new QLabel(p3), "qrFormularz");
    qrZobow = named(new QLabel(p3), "qrZobow");
    for (QLabel *label : {qrOkres, qrFormularz, qrZobow})
        label->setVisible(false);
    g3->setRowStretch(3, 1);
    g3->setColumnStretch(0, 1);

    LinkWizardFrame(frame);

    TStringsWithObjects offices;
    ListUrzedySkarbowe(offices, true);
    for (const TStringWithObject &office : offices)
        cbUrzedySkarbowe->AddItem(office.Text, office.Object);
    // No office is chosen at first, so one is either picked by the user or found from the NIP in
    // eChange.
    cbUrzedySkarbowe->setCurrentIndex(-1);

    bDalej1->SetOnAfterFastEnd([this] { Finish(); });
    bSzukaj->SetOnClick([this] { GuardedCall([this] { cbUrzedySkarbowe->Search(); }); });
    iZlyKonto->SetOnClick([this] { GuardedCall([this] { iZlyKontoClick(); }); });
    ConnectGuarded(cbSzybkaPlatnosc, &QListWidget::currentRowChanged, this, [this] { cbSzybkaPlatnoscClick(); });
    // The office and the kind of tax share one handler because the account depends on both.
    ConnectGuarded(cbUrzedySkarbowe, &TvqxComboBox::Change, this, [this] { cbKontoChange(); });
    ConnectGuarded(cbKonto, &QComboBox::currentIndexChanged, this, [this] { cbKontoChange(); });
    // The casts give the list a single element type, as two of the combos are of a derived class.
    // Listening to the text rather than the index also catches values typed by hand.
    for (QComboBox *combo : {cbOkres, cbRok, static_cast<QComboBox *>(cbFormularz), static_cast<QComboBox *>(cbZobow)})
        ConnectGuarded(combo, &QComboBox::currentTextChanged, this, [this] { cbOkresChange(); });
    for (QLineEdit *edit : {eKonto, eJaNazwa, eJaNIP, eJaAdres, eJaKod, eJaMiasto, eJaKonto,
                            static_cast<QLineEdit *>(eKwota)})
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this] { eChange(); });
    ConnectGuarded(rbPrzelew, &QRadioButton::toggled, this, [this] { eChange(); });
}

// Suggests the previous month and the current user's data. The handlers are held off until all
// fields are set, then run once each by hand.
void TeMojNowyPrzelewPodatki::FormShow()
{
    m_filling = true;
    nb->SetPageIndex(0);
    // The day before the first of this month always falls in the previous month, and in the right
    // year: on 15 January 2008 it is 31 December 2007, which gives month 12 and year 2007.
    const TDateTime previous = FirstDayOfMonth(Today()) - 1;
    int y = 0, m = 0, d = 0;
    DecodeDate(previous, y, m, d);
    // Monthly entries are found by "M" and a two-digit month, so March is looked for as "M03".
    for (int i = 0; i < cbOkres->count(); ++i)
        if (cbOkres->itemText(i).startsWith(QStringLiteral("M%1").arg(m, 2, 10, QLatin1Char('0'))))
            cbOkres->setCurrentIndex(i);
    cbRok->setEditText(QString::number(y));
    if (tVqxItem *user = GetCurrentUser()) {
        const TDane &u = user->Dane;
        // The company name comes first, and the plain name is used only when there is none.
        eJaNazwa->setText(u.Firma.isEmpty() ? u.Nazwa : u.Firma);
        eJaNIP->setText(u.NIP);
        eJaAdres->setText(u.Adres);
        eJaKod->setText(u.Kod);
        eJaMiasto->setText(u.Miasto);
        eJaKonto->setText(u.Konto);
    }
    m_filling = false;
    // The hidden labels are filled first, as the preview reads them. The last call sets the
    // account and address of an office found from the NIP, or the prompt to choose one.
    cbOkresChange();
    eChange();
    cbKontoChange();
}

TUrzadSkarbowy *TeMojNowyPrzelewPodatki::SelectedOffice() const
{
    return dynamic_cast<TUrzadSkarbowy *>(cbUrzedySkarbowe->GetSelectedItem());
}

// Redraws all warnings, bank names and the preview, whichever field changed. It has no sender, so
// the last seen postal code and NIP tell whether those two changed. It may be entered again
// through the texts it sets itself.
void TeMojNowyPrzelewPodatki::eChange()
{
    if (m_filling)
        return;
    const bool badKonto = !IsValidBankAccount(eKonto->text());
    const bool badJaKonto = !IsValidBankAccount(eJaKonto->text());
    // An empty NIP counts as wrong here, so both the mark and the icon ask for it.
    const bool badNip = eJaNIP->text().trimmed().isEmpty() || !IsValidNip(eJaNIP->text());
    Mark(eKonto, badKonto);
    // The payer's account is marked only for a transfer from the account, while its icon follows
    // the number alone.
    Mark(eJaKonto, badJaKonto && rbPrzelew->isChecked());
    Mark(eJaNIP, badNip);
    Mark(eJaNazwa, eJaNazwa->text().trimmed().isEmpty());
    iZlyKonto->setVisible(badKonto);
    iZlyJaKonto->setVisible(badJaKonto);
    iZlyJaNIP->setVisible(badNip);
    ShowBankOnLabel(lbBank, eKonto->text(), true);
    ShowBankOnLabel(lbJaBank, eJaKonto->text(), true);
    lbJaNIP->setText(UrzedySkarboweForNip(eJaNIP->text(), QStringLiteral("-222-3")));
    // The lookup runs once for each new code; without this, a town the user has just cleared would
    // come back at the next edit. The code is stored first because setting the town calls this
    // method again. If several towns are returned, the part before the first ", " is taken.
    if (eJaKod->text() != m_lastKod) {
        m_lastKod = eJaKod->text();
        if (eJaMiasto->text().isEmpty() && m_lastKod.size() == 6)
            if (const QString town = Services().MiastaForKodPocztowy.IsRegistered()
                                         ? Services().MiastaForKodPocztowy(m_lastKod)
                                         : QString();
                !town.isEmpty())
                eJaMiasto->setText(town.section(QStringLiteral(", "), 0, 0));
    }
    // The office follows the NIP only when the NIP changes, so one picked by hand afterwards is
    // kept. The new NIP is stored before cbKontoChange, which may change the account text and so
    // lead back here.
    if (eJaNIP->text() != m_lastNip) {
        m_lastNip = eJaNIP->text();
        if (TUrzadSkarbowy *office = FindUrzadSkarbowy(m_lastNip, QStringLiteral("-222-3"))) {
            const int index = cbUrzedySkarbowe->IndexOfObject(office);
            // Only an office that is in the combo and not yet chosen is selected, which spares the
            // account field a needless overwrite.
            if (index >= 0 && index != cbUrzedySkarbowe->currentIndex()) {
                cbUrzedySkarbowe->setCurrentIndex(index);
                cbKontoChange();
            }
        }
    }
    // Read after the NIP has been handled, so the preview names an office that was selected just
    // above.
    const QString recipient = SelectedOffice() ? UrzadSkarbowyToDanePit(*SelectedOffice()).Nazwa : QString();
    const QString sender = eJaNazwa->text().toUpper().left(54);
    const QString address =
        (eJaKod->text() + QLatin1Char(' ') + eJaMiasto->text() + QStringLiteral(", ") + eJaAdres->text())
            .toUpper()
            .left(54);
    // The " N " stands for the same identifier type that Finish passes to the new transfer; the
    // two must be changed together.
    lbPodglad->setText(FirstLineOf50(recipient) + QLatin1Char('\n') + SecondLineOf50(recipient) + QLatin1Char('\n') +
                       FormatAccountNumber(eKonto->text()) + QLatin1Char('\n') + AmountWithStars(eKwota->Value()) +
                       QLatin1Char('\n') + sender + QLatin1Char('\n') + address + QLatin1Char('\n') +
                       FormatAccountNumber(eJaKonto->text()) + QLatin1Char('\n') + eJaNIP->text() +
                       QStringLiteral(" N ") + qrOkres->text() + QLatin1Char(' ') + qrFormularz->text() +
                       QLatin1Char(' ') + qrZobow->text());
}

// Takes the account from the chosen office and kind of tax. An account typed by hand is therefore
// replaced when either changes or a quick payment is chosen, and it is cleared when no office is
// selected.
void TeMojNowyPrzelewPodatki::cbKontoChange()
{
    if (m_filling)
        return;
    if (TUrzadSkarbowy *office = SelectedOffice()) {
        eKonto->setText(office->TaxAccount(ItemCode(cbKonto->currentText())));
        lbAdresUrzedu->setText(office->Adres + QStringLiteral(", ") + office->Kod + QLatin1Char(' ') + office->Miasto);
    } else {
        eKonto->clear();
        lbAdresUrzedu->setText(QStringLiteral(u" - wybierz urząd skarbowy z listy"));
    }
}

// Fills the form, period, year, kind of tax, liability and amount from the chosen quick payment. A
// payment that is not valid leaves every field as it was.
void TeMojNowyPrzelewPodatki::cbSzybkaPlatnoscClick()
{
    QListWidgetItem *item = cbSzybkaPlatnosc->currentItem();
    if (!item)
        return;
    TSzybkaPlatnoscPodatki p;
    QuickTaxPayment(item->data(Qt::UserRole).toInt(), p);
    if (!p.Valid)
        return;
    // Held off so that the account and preview are not worked out from a mix of old and new
    // values.
    m_filling = true;
    cbFormularz->setEditText(p.Formularz);
    for (int i = 0; i < cbOkres->count(); ++i)
        if (cbOkres->itemText(i).startsWith(p.Okres))
            cbOkres->setCurrentIndex(i);
    cbRok->setEditText(p.Rok);
    for (int i = 0; i < cbKonto->count(); ++i)
        if (cbKonto->itemText(i).startsWith(p.RodzajKonta))
            cbKonto->setCurrentIndex(i);
    // The amount typed is the liability; interest to today is added to it.
    if (eKwota->Value() != m_written)
        m_liability = eKwota->Value();
    // Interest is always counted from the liability, not from an amount that already includes it.
    // If 1000 became 1012, a second choice finds 1012 equal to m_written and starts from 1000
    // again; typing 500 makes 500 the new liability.
    const TTaxInterest interest = TaxInterest(true, m_liability, Today(), p.Termin);
    cbZobow->setEditText(interest.Zobowiazanie);
    eKwota->SetValue(interest.Kwota);
    // Read back from the field, so the later comparison is with what the field really holds.
    m_written = eKwota->Value();
    lbMaleOdsetki->setText(interest.Opis);
    lbMaleOdsetki->setVisible(interest.Odsetki > Money());
    // The handlers can work again from here, and both must be called, since the changes above were
    // ignored. The second ends in eChange, which redraws the preview.
    m_filling = false;
    cbKontoChange();
    cbOkresChange();
}

// Turns the chosen period, form and liability into the texts of the form, then redraws the preview
// from them.
void TeMojNowyPrzelewPodatki::cbOkresChange()
{
    if (m_filling)
        return;
    qrOkres->setText(TaxPeriodField(cbRok->currentText().trimmed(), cbOkres->currentText()));
    qrZobow->setText(TaxLiabilityField(cbZobow->currentText()));
    qrFormularz->setText(TaxFormField(cbFormularz->currentText()));
    eChange();
}

void TeMojNowyPrzelewPodatki::iZlyKontoClick()
{
    UiHooks().MessageDialog(QStringLiteral(
        u"*Podany numer konta jest nieprawidłowy!\r\nNumer rachunku bankowego musi mieć długość 26 cyfr, a zawarta "
        u"w nim liczba kontrolna musi się zgadzać. Sprawdź, czy dobrze podałeś numer konta.\r\nWięcej o przelewach "
        u"przeczytasz na naszej stronie: http://www.morwek.pl/przelewy"));
}

// Every check comes before the transfer is made, so a refused one leaves nothing behind in the
// list.
void TeMojNowyPrzelewPodatki::Finish()
{
    RequireAddRight(PrzelewyList());
    TUrzadSkarbowy *office = SelectedOffice();
    if (!office)
        RaiseError(QStringLiteral(u"Wybierz odbiorcę przelewu podatkowego."));
    // Brings the hidden labels up to date, because the account check and the new transfer take
    // their texts from them.
    cbOkresChange();
    RequireTaxOfficeAccount(qrFormularz->text(), cbKonto->currentText(), eKonto->text());
    // The form kind follows the layout: 40 for the short form, 37 for the full form and 36 for a
    // blank sheet.
    const int formKind = rbP2nadruk->isChecked() ? 40 : rbP4nadruk->isChecked() ? 37 : 36;
    TDane recipient = UrzadSkarbowyToDanePit(*office);
    // The account in the field wins over the office's own, so a correction made by hand is used.
    recipient.Konto = eKonto->text();
    tVqxItem *user = GetOrCreateCurrentUser();
    // Starts from a copy of the user's whole record, which keeps the data the wizard does not ask
    // for. The fields below overwrite the copy and not the user's record.
    TDane payer = user ? user->Dane : TDane();
    payer.Nazwa = payer.Firma = eJaNazwa->text();
    payer.NIP = eJaNIP->text();
    payer.Adres = eJaAdres->text();
    payer.Kod = eJaKod->text();
    payer.Miasto = eJaMiasto->text();
    payer.Konto = eJaKonto->text();
    TPrzelewPodatki *p = NewPrzelewPodatki(formKind, payer, recipient, QStringLiteral("N"),
                                           TaxIdField(0, eJaNIP->text()), qrFormularz->text(), qrZobow->text(),
                                           qrOkres->text(), Today(), eKwota->CheckedValue(), rbGotowka->isChecked(),
                                           true, false, false);
    SetLastPrzelew(p);
    // Without a printout the method leaves through RaiseUserAbort and does not return normally to
    // the button.
    if (!PrintNewPrzelew(p))
        RaiseUserAbort();
}
