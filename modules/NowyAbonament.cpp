/*
 * Builds the modal editor of one TAbonament, fills it from the object and writes it back on OK.
 * The constructor creates three tabs plus the contractor and goods panels and connects the
 * signals; the first showEvent then copies the subscription into the fields. While the user types,
 * changes to the billing settings pass through ComputePeriod to the preview label. The dates of
 * the next invoice are separate fields, which Label8Click can fill from the same computation.
 * nOKClick reads and checks the input first and then changes the subscription in place, so a
 * failed check leaves the object as it was.
 */
#include "modules/NowyAbonament.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/UiHooks.h"
#include "core/Validators.h"
#include "data/PartyItem.h"
#include "data/TextLists.h"
#include "data/VqxList.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelTowary.h"
#include "modules/Abonament.h"
#include "modules/NowaPrenumerata.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/NamedWidget.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/VqxWarningDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringBuilder>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// Makes a named spin box limited to low..high. QSpinBox clamps what setValue is given, so a stored
// value outside the range is shown, and on OK saved, as the nearest limit: with a range of 1 to
// 31, a stored 0 becomes 1.
QSpinBox *spin(QWidget *parent, const char *name, int low, int high)
{
    auto *edit = named(new QSpinBox(parent), name);
    edit->setRange(low, high);
    edit->setMaximumWidth(110);
    return edit;
}

// The goods panel's kind code of the subscription's lines: bills when the
// firm issues bills only, else VAT invoices.
int GoodsKind() { return Opcje().TylkoRachunki ? 23 : 0; }

// The goods panel's columns and goods filter, as the invoice dialog's.
constexpr quint16 kGoodsColumns = 0x05FF;
constexpr int kGoodsFilter = 5;

// The dictionary of the texts after an invoice's lines.
const QString kDopiskiList = QStringLiteral("Faktury-TekstyPo.dat");

} // namespace

// Builds the controls and connects them but loads no data; showEvent does that. The subscription
// is held as a plain pointer, which the dialog does not delete, so it must outlive the dialog. The
// order matters towards the end: the goods panel has to exist before the price check boxes are
// connected, because their handler passes options to that panel.
TeNowyAbonament::TeNowyAbonament(TAbonament *subscription, QWidget *parent)
    : TVqxForm(parent), m_subscription(subscription)
{
    setObjectName(QStringLiteral("TeNowyAbonament"));
    setWindowTitle(QStringLiteral("Abonament"));
    resize(980, 640);
    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { nOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;

    pKontrahent = named(new TvqxPanel(this, alLeft), "pKontrahent");
    pKontrahent->setFixedWidth(300);

    nb = named(new QTabWidget(this), "nb");
    SetAlign(nb, alClient);

    // ---- the contract and its services ----
    auto *umowa = named(new QWidget(nb), "tsUmowa");
    nb->addTab(umowa, QStringLiteral(u"Umowa i usługi"));
    auto *umowaLayout = new QVBoxLayout(umowa);
    auto *fields = new QWidget(umowa);
    umowaLayout->addWidget(fields);
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    eNazwa = NewDictionaryCombo(fields, "eNazwa", u"Abonamenty-Nazwy.dat");
    eLokalizacja = NewDictionaryCombo(fields, "eLokalizacja", u"Abonamenty-Lokalizacje.dat");
    eNumerUmowy = named(new QLineEdit(fields), "eNumerUmowy");
    eDataUmowy = named(new TvqxDateEdit(fields), "eDataUmowy");
    eDataRozpoczecia = named(new TvqxDateEdit(fields), "eDataRozpoczecia");
    eDataZakonczenia = named(new TvqxDateEdit(fields), "eDataZakonczenia");
    eFormaPlatnosci = NewDictionaryCombo(fields, "eFormaPlatnosci", u"Formy platnosci.dat");
    eTerminPlatnosci = spin(fields, "eTerminPlatnosci", 0, 999);
    eTerminPlatnosci->setSuffix(QStringLiteral(" dni"));
    eInneKonto = named(new QLineEdit(fields), "eInneKonto");
    eInneKonto->setPlaceholderText(QStringLiteral(u"puste: konto z danych firmy"));
    cbAktywna = named(new QCheckBox(QStringLiteral("aktywny"), fields), "cbAktywna");
    // Places a caption at the given column and its edit one column to the right. With captions in
    // columns 0 and 2, the edits land in 1 and 3, the two columns that are given stretch below.
    const auto put = [&](int row, int column, const QString &caption, QWidget *edit) {
        grid->addWidget(new QLabel(caption, fields), row, column);
        grid->addWidget(edit, row, column + 1);
    };
    put(0, 0, QStringLiteral("Nazwa usługi:"), eNazwa);
    put(0, 2, QStringLiteral("Lokalizacja:"), eLokalizacja);
    put(1, 0, QStringLiteral("Numer umowy:"), eNumerUmowy);
    put(1, 2, QStringLiteral("Data umowy:"), eDataUmowy);
    put(2, 0, QStringLiteral(u"Rozpoczęcie:"), eDataRozpoczecia);
    put(2, 2, QStringLiteral(u"Zakończenie:"), eDataZakonczenia);
    put(3, 0, QStringLiteral(u"Forma płatności:"), eFormaPlatnosci);
    put(3, 2, QStringLiteral(u"Termin płatności:"), eTerminPlatnosci);
    put(4, 0, QStringLiteral("Inne konto:"), eInneKonto);
    // The check box carries its own caption, so it goes straight into edit column 3 without put.
    grid->addWidget(cbAktywna, 4, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *ceny = new QWidget(umowa);
    umowaLayout->addWidget(ceny);
    auto *cenyLayout = new QHBoxLayout(ceny);
    cenyLayout->setContentsMargins(0, 0, 0, 0);
    cbCenyBrutto = named(new QCheckBox(QStringLiteral("ceny brutto"), ceny), "cbCenyBrutto");
    cbKwotyBruttoDlaKazdejPozycji = named(
        new QCheckBox(QStringLiteral(u"VAT liczony dla każdej pozycji"), ceny), "cbKwotyBruttoDlaKazdejPozycji");
    // The notice is created here in any case; showEvent decides from the options whether it is
    // visible.
    bUwagaRachunki = named(new QLabel(QStringLiteral(u"Firma wystawia tylko rachunki: faktury będą rachunkami."),
                                      ceny),
                           "bUwagaRachunki");
    cenyLayout->addWidget(cbCenyBrutto);
    cenyLayout->addWidget(cbKwotyBruttoDlaKazdejPozycji);
    cenyLayout->addStretch(1);
    cenyLayout->addWidget(bUwagaRachunki);
    // An empty host for the goods panel, which is created in it further down. Its stretch of 1
    // gives the service lines the spare height of the tab.
    pTowary = named(new TvqxPanel(umowa), "pTowary");
    umowaLayout->addWidget(pTowary, 1);

    // ---- invoicing ----
    auto *fakturowanie = named(new QWidget(nb), "tsFakturowanie");
    nb->addTab(fakturowanie, QStringLiteral("Fakturowanie"));
    auto *fLayout = new QVBoxLayout(fakturowanie);
    auto *ustawienia = named(new QGroupBox(QStringLiteral("Ustawienia fakturowania"), fakturowanie), "gbUstawienia");
    fLayout->addWidget(ustawienia);
    auto *uLayout = new QGridLayout(ustawienia);
    // The ranges keep a zero or negative day or month count out of the period computation. Day 31
    // can be chosen for months of any length, as the caption explains.
    eDzienFakturowania = spin(ustawienia, "eDzienFakturowania", 1, 31);
    eIleMcy = spin(ustawienia, "eIleMcy", 1, 120);
    uLayout->addWidget(new QLabel(QStringLiteral(u"Dzień fakturowania (31 = ostatni dzień miesiąca):"), ustawienia),
                       0, 0);
    uLayout->addWidget(eDzienFakturowania, 0, 1);
    uLayout->addWidget(new QLabel(QStringLiteral(u"Fakturuj co ile miesięcy:"), ustawienia), 1, 0);
    uLayout->addWidget(eIleMcy, 1, 1);
    uLayout->addWidget(new QLabel(QStringLiteral("Faktura za:"), ustawienia), 2, 0, Qt::AlignTop);
    auto *tryby = new QWidget(ustawienia);
    auto *trybyLayout = new QVBoxLayout(tryby);
    trybyLayout->setContentsMargins(0, 0, 0, 0);
    // The group has no widget of its own. It is exclusive by default, so checking one mode
    // unchecks the one before; nOKClick relies on this when it stores the modes as five separate
    // flags.
    auto *group = new QButtonGroup(this);
    const auto mode = [&](const char *name, const QString &caption) {
        auto *rb = named(new QRadioButton(caption, tryby), name);
        group->addButton(rb);
        trybyLayout->addWidget(rb);
        return rb;
    };
    rbPelnyPoprzedniMiesiac = mode("rbPelnyPoprzedniMiesiac", QStringLiteral(u"pełny poprzedni miesiąc"));
    rbPoprzedniOkres = mode("rbPoprzedniOkres", QStringLiteral("poprzedni okres rozliczeniowy"));
    rbPelnyBiezacyMiesiac = mode("rbPelnyBiezacyMiesiac", QStringLiteral(u"pełny bieżący miesiąc"));
    rbNastepnyOkres = mode("rbNastepnyOkres", QStringLiteral(u"następny okres rozliczeniowy"));
    rbPelnyNastepnyMiesiac = mode("rbPelnyNastepnyMiesiac", QStringLiteral(u"pełny następny miesiąc"));
    uLayout->addWidget(tryby, 2, 1);
    uLayout->addWidget(new QLabel(QStringLiteral(u"Najbliższa faktura:"), ustawienia), 3, 0, Qt::AlignTop);
    lbKiedyFaktura = named(new QLabel(ustawienia), "lbKiedyFaktura");
    lbKiedyFaktura->setTextFormat(Qt::PlainText);
    // Room for two lines of text is reserved, because the preview switches between a one-line
    // message and a two-line one. Without it the fields below could move while the user types.
    lbKiedyFaktura->setMinimumHeight(2 * fontMetrics().height() + 4);
    uLayout->addWidget(lbKiedyFaktura, 3, 1);
    uLayout->setColumnStretch(1, 1);

    auto *nastepna = named(new QGroupBox(QStringLiteral(u"Następna faktura"), fakturowanie), "gbNastepna");
    fLayout->addWidget(nastepna);
    auto *nLayout = new QGridLayout(nastepna);
    eNastepnaKiedy = named(new TvqxDateEdit(nastepna), "eNastepnaKiedy");
    eNastepnaZa = named(new TvqxDateEdit(nastepna), "eNastepnaZa");
    eNastepnaOkresOd = named(new TvqxDateEdit(nastepna), "eNastepnaOkresOd");
    eNastepnaOkresDo = named(new TvqxDateEdit(nastepna), "eNastepnaOkresDo");
    Label8 = named(new TvqxClickableLabel(nastepna), "Label8");
    Label8->SetHtmlAware(true);
    Label8->SetCaption(QStringLiteral(u"<u>Wstaw standardowe daty</u>"));
    Label8->SetOnClick([this] { GuardedCall([this] { Label8Click(); }); });
    nLayout->addWidget(new QLabel(QStringLiteral("Data faktury:"), nastepna), 0, 0);
    nLayout->addWidget(eNastepnaKiedy, 0, 1);
    nLayout->addWidget(new QLabel(QStringLiteral(u"Data sprzedaży:"), nastepna), 0, 2);
    nLayout->addWidget(eNastepnaZa, 0, 3);
    nLayout->addWidget(new QLabel(QStringLiteral("Okres od:"), nastepna), 1, 0);
    nLayout->addWidget(eNastepnaOkresOd, 1, 1);
    nLayout->addWidget(new QLabel(QStringLiteral("do:"), nastepna), 1, 2);
    nLayout->addWidget(eNastepnaOkresDo, 1, 3);
    nLayout->addWidget(Label8, 2, 1, 1, 3);

    auto *ostatnia = named(new QGroupBox(QStringLiteral("Ostatnia faktura"), fakturowanie), "gbOstatnia");
    fLayout->addWidget(ostatnia);
    auto *oLayout = new QGridLayout(ostatnia);
    eOstatniaFaktura = named(new QLineEdit(ostatnia), "eOstatniaFaktura");
    eOstatniaKwota = named(new TvqxCurrencyEdit(ostatnia), "eOstatniaKwota");
    eDataOstatniejFaktury = named(new TvqxDateEdit(ostatnia), "eDataOstatniejFaktury");
    eOstatniaFakturaZa = named(new TvqxDateEdit(ostatnia), "eOstatniaFakturaZa");
    oLayout->addWidget(new QLabel(QStringLiteral("Numer:"), ostatnia), 0, 0);
    oLayout->addWidget(eOstatniaFaktura, 0, 1);
    oLayout->addWidget(new QLabel(QStringLiteral("Kwota brutto:"), ostatnia), 0, 2);
    oLayout->addWidget(eOstatniaKwota, 0, 3);
    oLayout->addWidget(new QLabel(QStringLiteral("Wystawiona:"), ostatnia), 1, 0);
    oLayout->addWidget(eDataOstatniejFaktury, 1, 1);
    oLayout->addWidget(new QLabel(QStringLiteral(u"Data sprzedaży:"), ostatnia), 1, 2);
    oLayout->addWidget(eOstatniaFakturaZa, 1, 3);
    fLayout->addStretch(1);

    // ---- remarks and the text on the invoices ----
    auto *uwagi = named(new QWidget(nb), "tsUwagi");
    nb->addTab(uwagi, QStringLiteral("Uwagi"));
    auto *wLayout = new QVBoxLayout(uwagi);
    wLayout->addWidget(new QLabel(QStringLiteral("Uwagi:"), uwagi));
    mUwagi = named(new QPlainTextEdit(uwagi), "mUwagi");
    wLayout->addWidget(mUwagi, 1);
    bPoprzedniDopisek = named(new TvqxClickableLabel(uwagi), "bPoprzedniDopisek");
    bPoprzedniDopisek->SetHtmlAware(true);
    bPoprzedniDopisek->SetCaption(QStringLiteral(u"<u>Tekst na fakturze po pozycjach</u> (poprzedni…)"));
    bPoprzedniDopisek->SetOnClick([this] { GuardedCall([this] { bPoprzedniDopisekClick(); }); });
    wLayout->addWidget(bPoprzedniDopisek);
    mDopisek = named(new QPlainTextEdit(uwagi), "mDopisek");
    wLayout->addWidget(mDopisek, 1);

    // The panel pointer may be null, so its later uses are guarded by a test. The handler makes a
    // change of contractor replace the account in eInneKonto.
    panel = PanelKontrahentCreate(pKontrahent, 6, true);
    if (panel)
        panel->FChangeHandler = [this] { GuardedCall([this] { pKontrahentClick(); }); };
    // The goods panel is reached through free functions that take no panel argument, such as
    // PanelTowaryLoadList and PanelTowaryToList. It must therefore be created before showEvent,
    // ceChange or nOKClick call them.
    PanelTowaryCreate(pTowary, GoodsKind(), 0, kGoodsFilter, kGoodsColumns, false);

    for (QCheckBox *box : {cbCenyBrutto, cbKwotyBruttoDlaKazdejPozycji})
        connect(box, &QCheckBox::toggled, this, [this] { GuardedCall([this] { ceChange(); }); });
    connect(eInneKonto, &QLineEdit::textChanged, this, [this] { eInneKontoChange(); });
    // One handler serves the inputs of the billing period, so the preview is refreshed the same
    // way whichever of them changes. A new input of ComputePeriod needs a connection here as well,
    // or the preview goes stale.
    const auto period = [this] { GuardedCall([this] { eDzienFakturowaniaChange(); }); };
    for (QSpinBox *box : {eDzienFakturowania, eIleMcy})
        connect(box, &QSpinBox::valueChanged, this, period);
    // textChanged fires on each keystroke, so the handler also runs on half-typed dates.
    // ComputePeriod turns an exception from such input into a false result, and the preview then
    // shows that nothing will be invoiced.
    for (TvqxDateEdit *date : {eDataRozpoczecia, eDataZakonczenia})
        connect(date, &QLineEdit::textChanged, this, period);
    // Switching modes makes two buttons emit toggled: the old one with false and the new one with
    // true. Reacting to true alone computes the preview once, after the new choice is in place.
    for (QRadioButton *rb : {rbPelnyPoprzedniMiesiac, rbPoprzedniOkres, rbPelnyBiezacyMiesiac, rbNastepnyOkres,
                             rbPelnyNastepnyMiesiac})
        connect(rb, &QRadioButton::toggled, this, [period](bool on) {
            if (on)
                period();
        });
}

// Loads the subscription into the fields on the first show. Qt can deliver a show event again, for
// example after hiding, and m_shown keeps a second one from overwriting what the user has typed.
// Without a subscription the fields keep their initial state.
void TeNowyAbonament::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown || !m_subscription)
        return;
    m_shown = true;
    const TAbonament &a = *m_subscription;
    bUwagaRachunki->setVisible(Opcje().TylkoRachunki);
    // A new subscription's contractor is chosen in the panel; a stored one
    // shows its own.
    if (panel && !DaneIsEmpty(a.Dane))
        panel->SetDane(a.Dane);
    cbAktywna->setChecked(a.IsActive());
    eNumerUmowy->setText(a.ContractNumber());
    // This comes after panel->SetDane because pKontrahentClick writes the same field. If the panel
    // reports a change while being filled, the subscription's own account still has the last word.
    eInneKonto->setText(a.OwnAccount());
    eDataUmowy->SetDate(a.ContractDate());
    eDataRozpoczecia->SetDate(a.Start());
    eDataZakonczenia->SetDate(a.End());
    eNazwa->setCurrentText(a.Name());
    mUwagi->setPlainText(a.Remarks());
    mDopisek->setPlainText(a.Addendum());
    eLokalizacja->setCurrentText(a.Location());
    PanelTowaryLoadList(a.Pozycje());
    cbKwotyBruttoDlaKazdejPozycji->setChecked(a.VatPerLine());
    cbCenyBrutto->setChecked(a.GrossPrices());
    eFormaPlatnosci->setCurrentText(a.PaymentForm());
    eTerminPlatnosci->setValue(a.PaymentTerm());
    // The loading below emits the same signals as typing, so the preview may be computed several
    // times from a partly filled form. The call at the end of this method replaces those interim
    // results.
    eDzienFakturowania->setValue(a.InvoicingDay());
    eIleMcy->setValue(a.PeriodMonths());
    // Turns the single mode value into a checked button. ComputePeriod does the reverse when it
    // reads the buttons, so a new mode needs a button, a case here, a branch there and a setter in
    // nOKClick.
    switch (a.Tryb()) {
    case TBillingMode::FullPreviousMonths: rbPelnyPoprzedniMiesiac->setChecked(true); break;
    case TBillingMode::PreviousPeriod: rbPoprzedniOkres->setChecked(true); break;
    case TBillingMode::FullCurrentMonths: rbPelnyBiezacyMiesiac->setChecked(true); break;
    case TBillingMode::NextPeriod: rbNastepnyOkres->setChecked(true); break;
    case TBillingMode::FullNextMonths: rbPelnyNastepnyMiesiac->setChecked(true); break;
    }
    eOstatniaFaktura->setText(a.LastInvoiceNumber());
    eOstatniaKwota->SetValue(a.LastInvoiceGross());
    eDataOstatniejFaktury->SetDate(a.LastIssued());
    eOstatniaFakturaZa->SetDate(a.LastFor());
    eNastepnaKiedy->SetDate(a.NextInvoice());
    eNastepnaOkresOd->SetDate(a.NextFrom());
    eNastepnaOkresDo->SetDate(a.NextTo());
    eNastepnaZa->SetDate(a.NextFor());
    // These three calls are needed because Qt signals only real changes. If the account is empty
    // and both price boxes stay unticked, textChanged and toggled are never emitted, and the
    // account mark and the goods panel options would not be set from the loaded data. The last
    // call computes the preview from the completely filled form.
    eInneKontoChange();
    GuardedCall([this] { ceChange(); });
    eDzienFakturowaniaChange();
}

// Hands both price settings to the goods panel together, so either box changing sends the current
// state of the two.
void TeNowyAbonament::ceChange()
{
    PanelTowarySetOptions(0, 0, cbCenyBrutto->isChecked(), cbKwotyBruttoDlaKazdejPozycji->isChecked(), false);
}

// Offers the remembered texts and replaces the whole content of mDopisek with the chosen one. An
// empty list opens no picker, and a negative index leaves the text alone. The list is fetched once
// into a local copy, so the index returned refers to the same entries that were shown.
void TeNowyAbonament::bPoprzedniDopisekClick()
{
    const QStringList texts = TextListEntriesOf(kDopiskiList);
    if (texts.isEmpty())
        return;
    const int chosen = UiHooks().PickFromList(texts, QStringLiteral(u"Wybierz tekst:"),
                                              QStringLiteral(u"Tekst po pozycjach"), 0);
    if (chosen >= 0)
        mDopisek->setPlainText(texts.at(chosen));
}

// Passes the field with the bank account validator to MarkCheckedEdit. It runs on each text
// change, including those made by pKontrahentClick, and once from showEvent.
void TeNowyAbonament::eInneKontoChange() { MarkCheckedEdit(eInneKonto, IsValidBankAccount); }

// Replaces the account with the one kept for the contractor now selected in the panel. When no
// contractor is selected the field is cleared, so an account typed earlier does not stay behind
// with another party.
void TeNowyAbonament::pKontrahentClick()
{
    const tVqxItem *item = panel ? panel->GetItem() : nullptr;
    eInneKonto->setText(item ? item->OtherAccount() : QString());
}

// Reads the mode and the period settings from the controls and passes them to NextBillingPeriod.
// It changes nothing in the dialog or the subscription, so both the preview and Label8Click can
// call it at any time.
bool TeNowyAbonament::ComputePeriod(double &next, double &from, double &to) const
{
    // The starting value covers rbPelnyNastepnyMiesiac, which is why that button has no branch
    // below. It also applies while no button is checked yet, as before the first show.
    TBillingMode mode = TBillingMode::FullNextMonths;
    if (rbPelnyPoprzedniMiesiac->isChecked())
        mode = TBillingMode::FullPreviousMonths;
    else if (rbPoprzedniOkres->isChecked())
        mode = TBillingMode::PreviousPeriod;
    else if (rbPelnyBiezacyMiesiac->isChecked())
        mode = TBillingMode::FullCurrentMonths;
    else if (rbNastepnyOkres->isChecked())
        mode = TBillingMode::NextPeriod;
    // The outputs are cleared before anything can throw, so after an exception the caller finds
    // three zeros and not leftovers. Label8Click depends on this, since it writes the values to
    // the date fields directly.
    next = from = to = 0;
    try {
        // The last sale date comes from the stored subscription, or is 0 without one, while the
        // other inputs come from the controls. Edits in the group of the last invoice therefore do
        // not move the preview before they are saved.
        const TBillingPeriod p = NextBillingPeriod(eDzienFakturowania->value(), eIleMcy->value(),
                                                   m_subscription ? m_subscription->LastFor() : 0,
                                                   eDataRozpoczecia->Date(), eDataZakonczenia->Date(), mode);
        next = p.NextInvoice;
        from = p.Start;
        to = p.End;
    } catch (...) {
        return false;
    }
    // A zero date of the next invoice means there is nothing to invoice, even though the
    // computation itself succeeded.
    return next != 0;
}

// Shows when the next invoice falls and which period it covers, with the period on a second line.
// It only writes to the label: the dates that will be saved are those in the eNastepna fields.
void TeNowyAbonament::eDzienFakturowaniaChange()
{
    double next = 0, from = 0, to = 0;
    if (!ComputePeriod(next, from, to)) {
        lbKiedyFaktura->setText(QStringLiteral("(nie będzie fakturowane)"));
        return;
    }
    lbKiedyFaktura->setText(FormatDateFull(next) % QStringLiteral(" (") % FormatDateShort(next) %
                            QStringLiteral(")\r\nza okres od ") % FormatDateShort(from) % QStringLiteral(" do ") %
                            FormatDateShort(to));
}

// After a confirmation, overwrites the four dates of the next invoice with computed ones; refusing
// leaves them untouched. The sale date is set equal to the invoice date. When there is nothing to
// invoice, next is 0, and nOKClick does not accept a zero invoice date.
void TeNowyAbonament::Label8Click()
{
    if (!MessageDialog(QStringLiteral("Czy wstawić standardową datę fakturowania?\r\n"
                                      "Data zależy od ustawień wprowadzonych w programie.")))
        return;
    double next = 0, from = 0, to = 0;
    ComputePeriod(next, from, to);
    eNastepnaKiedy->SetDate(next);
    eNastepnaOkresOd->SetDate(from);
    eNastepnaOkresDo->SetDate(to);
    eNastepnaZa->SetDate(next);
}

void TeNowyAbonament::nOKClick()
{
    // The result is reset first and becomes mrOk only at the very end. A check that throws in
    // between therefore leaves mrNone, and the dialog stays open for correction.
    SetModalResult(mrNone);
    const double start = eDataRozpoczecia->CheckedDate();
    const double end = eDataZakonczenia->CheckedDate();
    const double contract = eDataUmowy->CheckedDate();
    const double next = eNastepnaKiedy->CheckedDate();
    const double from = eNastepnaOkresOd->CheckedDate();
    const double to = eNastepnaOkresDo->CheckedDate();
    const double saleDate = eNastepnaZa->CheckedDate();
    const double lastIssued = eDataOstatniejFaktury->CheckedDate();
    const double lastFor = eOstatniaFakturaZa->CheckedDate();
    const Money lastAmount = eOstatniaKwota->CheckedValue();
    // A date of 0 stands for an empty field. The start, the next invoice, its period and its sale
    // date are required; the end, the contract date and the dates of the last invoice may stay 0.
    // A subscription without an end date thus passes with end equal to 0.
    RaiseWhen(start == 0, QStringLiteral("Musisz podać datę rozpoczęcia!"));
    RaiseWhen(eNazwa->currentText().trimmed().isEmpty(), QStringLiteral("Musisz podać nazwę abonamentu!"));
    RaiseWhen(next == 0, QStringLiteral("Musisz podać datę następnej faktury!"));
    RaiseWhen(from == 0 || to == 0, QStringLiteral("Musisz podać okres następnej faktury!"));
    RaiseWhen(saleDate == 0, QStringLiteral("Musisz podać datę następnej faktury!"));
    PanelTowaryValidate();

    // From here on the subscription itself is changed, so a new check belongs above this line. One
    // placed further down could throw with some fields already overwritten and the others still
    // old.
    TAbonament &a = *m_subscription;
    if (panel)
        panel->GetDane(a.Dane);
    a.SetIsActive(cbAktywna->isChecked());
    a.SetContractNumber(eNumerUmowy->text().trimmed());
    a.SetOwnAccount(eInneKonto->text().trimmed());
    a.SetContractDate(contract);
    a.SetStart(start);
    a.SetEnd(end);
    a.SetName(eNazwa->currentText().trimmed());
    a.SetRemarks(mUwagi->toPlainText());
    a.SetAddendum(mDopisek->toPlainText());
    a.SetLocation(eLokalizacja->currentText().trimmed());
    PanelTowaryToList(a.Pozycje(), nullptr);
    a.SetVatPerLine(cbKwotyBruttoDlaKazdejPozycji->isChecked());
    a.SetGrossPrices(cbCenyBrutto->isChecked());
    a.SetPaymentForm(eFormaPlatnosci->currentText().trimmed());
    a.SetPaymentTerm(eTerminPlatnosci->value());
    a.SetInvoicingDay(eDzienFakturowania->value());
    a.SetMonthsPerPeriod(eIleMcy->value());
    // All five flags are written, not just the chosen one, so the mode stored before is cleared.
    // With rbPoprzedniOkres checked, SetPreviousPeriod gets true and the other four get false.
    a.SetFullPreviousMonth(rbPelnyPoprzedniMiesiac->isChecked());
    a.SetPreviousPeriod(rbPoprzedniOkres->isChecked());
    a.SetFullCurrentMonth(rbPelnyBiezacyMiesiac->isChecked());
    a.SetNextPeriod(rbNastepnyOkres->isChecked());
    a.SetFullNextMonth(rbPelnyNastepnyMiesiac->isChecked());
    a.SetLastInvoiceNumber(eOstatniaFaktura->text().trimmed());
    a.SetLastInvoiceGross(lastAmount);
    a.SetLastIssued(lastIssued);
    a.SetLastFor(lastFor);
    // The dates are saved as they stand in the fields and are not computed again. Changing the
    // invoicing day from 10 to 20 alters the preview, but the next invoice keeps its date unless
    // the user edits it or uses Label8.
    a.SetNextInvoice(next);
    a.SetNextFrom(from);
    a.SetNextTo(to);
    a.SetNextFor(saleDate);
    a.SetPeriodComputed(true);
    // Called after the last setter, so whatever reacts to the change finds the complete new state.
    a.Changed();
    // The typed names, locations, forms of payment and one-line texts after
    // the lines are offered next time.
    const QString dopisek = mDopisek->toPlainText().trimmed();
    // The trimmed copy is used for the dictionary only; the subscription keeps the text as typed.
    // A text of two lines contains a line feed and is not added. If no list is registered under
    // that name, nothing is remembered and the save goes on.
    if (!dopisek.isEmpty() && !dopisek.contains(u'\n'))
        if (TVqxStringList *texts = FindRegisteredStringList(kDopiskiList))
            texts->Add(dopisek);
    // The file names must match those given to NewDictionaryCombo in the constructor. With a
    // different name here, a typed entry would go to another list and would not be offered in its
    // own combo.
    for (auto [combo, list] : {std::pair{eNazwa, u"Abonamenty-Nazwy.dat"},
                               std::pair{eLokalizacja, u"Abonamenty-Lokalizacje.dat"},
                               std::pair{eFormaPlatnosci, u"Formy platnosci.dat"}})
        if (TVqxStringList *texts = FindRegisteredStringList(QStringView(list)))
            RememberComboText(*texts, combo);
    SetModalResult(mrOk);
}

// Without a subscription no dialog is opened and the result is false. The unique_ptr destroys the
// form on return, after its result has been compared. The fields are written by nOKClick alone, so
// closing with Cancel straight away leaves the subscription unchanged.
bool ShowSubscriptionEditor(TAbonament *subscription)
{
    if (!subscription)
        return false;
    std::unique_ptr<TeNowyAbonament> form(CreateForm<TeNowyAbonament>(subscription));
    return form->ShowModal() == mrOk;
}
