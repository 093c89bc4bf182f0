/*
 * Runs the quick wizards that issue one VAT invoice or, with m_bill set, one bill without VAT.
 * Control passes over four pages: the number and the source of the buyer, the two parties, the
 * lines, then the dates and payment; bDalej1Dalej does the work of leaving pages 0 and 2. The
 * lines typed live in the scratch document m_work, and lbTowary points at the same line objects,
 * so the two must change together. At the end bDalej1AfterFastEnd builds a new TFaktura from the
 * edits, moves the lines into it, prints it and only then adds it to the invoice list.
 */
#include "documents/MojaNowaFaktura.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/NumberWords.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/ShellOpen.h"
#include "core/UiHooks.h"
#include "core/Validators.h"
#include "data/DataCommit.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/PanelNumer.h"
#include "documents/TowaryItem.h"
#include "app/WizardForms.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "app/StartPageServices.h"
#include "ui/ClickableLabel.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/HtmlListBox.h"
#include "ui/MonthCal.h"
#include "ui/Notebook.h"
#include "ui/PickDialog.h"
#include "ui/SlotGuard.h"
#include "ui/WizardButton.h"
#include "ui/VqxComboBox.h"
#include "ui/VqxPanel.h"
#include "ui/WizardSteps.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLineEdit *Edit(QWidget *parent, QFormLayout *rows, const QString &name, const QString &caption)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    rows->addRow(caption, edit);
    return edit;
}

// A party's name and address edits, named "e" + who + "Nazwa" and so on.
void AddressEdits(QWidget *box, QFormLayout *rows, const QString &who, QLineEdit *(&edits)[4])
{
    const char *const names[4] = {"Nazwa", "Adres", "Kod", "Miasto"};
    const QString captions[4] = {QStringLiteral("Nazwa:"), QStringLiteral("Adres:"), QStringLiteral("Kod pocztowy:"),
                                 QStringLiteral("Miasto:")};
    // An empty who gives "eNazwa" for the buyer, and "Ja" gives "eJaNazwa" for the seller. The
    // order Nazwa, Adres, Kod, Miasto is fixed, because the constructor reads the array back by
    // index.
    for (int i = 0; i < 4; ++i)
        edits[i] = Edit(box, rows, QStringLiteral("e") + who + QLatin1String(names[i]), captions[i]);
}

// The warning shown by a wrong-number label: the headline, the body and a
// pointer to the program's pages.
void ShowWarning(const QString &headline, const QString &body)
{
    UiHooks().MessageDialog(QStringLiteral("!") + headline + QStringLiteral("\r\n") + body +
                            QStringLiteral(u" Więcej informacji znajdziesz na stronie WWW programu (menu Pomoc)."));
}

void OpenProgramPage() { OpenMakerPage(QStringLiteral("pokazprogram")); }

void OpenFaqPage() { OpenMakerPage(QStringLiteral("faq")); }

// Moves every line of from to the end of to, in order.
void MoveLines(TCustomFaktura &from, TCustomFaktura &to)
{
    // Taking the line at index 0 until the count is zero keeps the order and empties the source.
    // The line objects themselves are moved, not copied, so pointers to them, such as those in
    // lbTowary, stay good.
    while (from.Pozycje().Count() > 0) {
        std::unique_ptr<TVqxPersistent> line = from.Pozycje().Delete(0);
        // The back pointer must follow the line to its new document; otherwise it would go on
        // naming the one the line has left, which may be destroyed first.
        if (auto *item = dynamic_cast<TTowaryItem *>(line.get()))
            item->Faktura = &to;
        // The unique_ptr gives the line up here, and the receiving list becomes its owner.
        to.Pozycje().Add(line.release());
    }
}

} // namespace

// One class serves both documents: bill is kept in m_bill and decides the captions, the visible
// fields and later the document flags. The widgets are all created first and their handlers
// connected after that, so that setting the starting values here does not run handlers that touch
// widgets not yet made.
TeMojaNowaFaktura::TeMojaNowaFaktura(bool bill, QWidget *parent)
    : TeDocumentWizard(parent), m_bill(bill), m_work(std::make_unique<TFaktura>())
{
    setObjectName(bill ? QStringLiteral("TeMojNowyRachunek") : QStringLiteral("TeMojaNowaFaktura"));
    setWindowTitle(bill ? QStringLiteral(u"Mój nowy rachunek") : QStringLiteral(u"Moja nowa faktura"));
    resize(860, 600);
    const QString what = bill ? QStringLiteral("rachunku") : QStringLiteral("faktury");

    TWizardFrame frame = AddWizardFrame(this, QStringLiteral("bDalej1"), QStringLiteral("bCofnij"));
    ts = frame.Tabs;
    nb = frame.Pages;
    wt = frame.Steps;
    bDalej1 = frame.Buttons.Next;
    bCofnij = frame.Buttons.Back;

    // Page 0: the number and whose data the buyer takes.
    QWidget *page = nb->AddPage(QStringLiteral(u"Numer|Numer ") + what + QStringLiteral(u" i wybór nabywcy"));
    auto *column = new QVBoxLayout(page);
    pNumer = new TvqxPanel(page, alNone);
    pNumer->setObjectName(QStringLiteral("pNumer"));
    pNumer->setMinimumHeight(60);
    column->addWidget(pNumer);
    pDlakogo = new QWidget(page);
    pDlakogo->setObjectName(QStringLiteral("pDlakogo"));
    auto *who = new QVBoxLayout(pDlakogo);
    const auto radio = [](QWidget *parent, QBoxLayout *layout, const char *name, const QString &caption) {
        auto *r = new QRadioButton(caption, parent);
        r->setObjectName(QString::fromLatin1(name));
        layout->addWidget(r);
        return r;
    };
    who->addWidget(new QLabel(QStringLiteral(u"Dla kogo wystawiasz ten dokument?"), pDlakogo));
    // The three choices share the parent pDlakogo, which is what makes Qt treat them as one
    // exclusive group. A choice put on another parent could be checked together with these.
    rbNowyOdbiorca = radio(pDlakogo, who, "rbNowyOdbiorca", QStringLiteral(u"dla nowego odbiorcy (wpiszę jego dane)"));
    rbKopiujNabywce = radio(pDlakogo, who, "rbKopiujNabywce",
                            QStringLiteral(u"dla nabywcy z wcześniejszego dokumentu, którego dane zawierają:"));
    eSzukajNIP = new QLineEdit(pDlakogo);
    eSzukajNIP->setObjectName(QStringLiteral("eSzukajNIP"));
    eSzukajNIP->setPlaceholderText(QStringLiteral(u"NIP, nazwa lub miasto"));
    who->addWidget(eSzukajNIP);
    rbKopiujKontrahenta =
        radio(pDlakogo, who, "rbKopiujKontrahenta", QStringLiteral(u"dla kontrahenta z bazy danych"));
    rbNowyOdbiorca->setChecked(true);
    column->addWidget(pDlakogo);
    column->addStretch(1);

    // Page 1: the buyer and the seller.
    page = nb->AddPage(QStringLiteral(u"Dane|Dane nabywcy i sprzedawcy"));
    auto *sides = new QHBoxLayout(page);
    auto *buyerBox = new QGroupBox(QStringLiteral("Nabywca"), page);
    auto *buyer = new QFormLayout(buyerBox);
    // This array is only a carrier: the buyer's edits are copied out of it into their members
    // before the second AddressEdits call overwrites it with the seller's.
    QLineEdit *address[4];
    AddressEdits(buyerBox, buyer, QString(), address);
    eNazwa = address[0], eAdres = address[1], eKod = address[2], eMiasto = address[3];
    eNIP = Edit(buyerBox, buyer, QStringLiteral("eNIP"), QStringLiteral("NIP:"));
    iZlyNIP = WizardLink(buyerBox, "iZlyNIP", QStringLiteral(u"<u>nieprawidłowy NIP!</u>"));
    buyer->addRow(QString(), iZlyNIP);
    sides->addWidget(buyerBox, 1);
    auto *sellerBox = new QGroupBox(QStringLiteral("Sprzedawca (Twoje dane)"), page);
    auto *seller = new QFormLayout(sellerBox);
    AddressEdits(sellerBox, seller, QStringLiteral("Ja"), address);
    eJaNazwa = address[0], eJaAdres = address[1], eJaKod = address[2], eJaMiasto = address[3];
    eJaKonto = Edit(sellerBox, seller, QStringLiteral("eJaKonto"), QStringLiteral("Konto:"));
    lbJaBank = WizardLink(sellerBox, "lbJaBank", QString());
    lbJaKonto = WizardLink(sellerBox, "lbJaKonto", QString());
    iZlyJaKonto = WizardLink(sellerBox, "iZlyJaKonto", QStringLiteral(u"<u>nieprawidłowy numer konta!</u>"));
    seller->addRow(QString(), lbJaBank);
    seller->addRow(QString(), lbJaKonto);
    seller->addRow(QString(), iZlyJaKonto);
    eJaNIP = Edit(sellerBox, seller, QStringLiteral("eJaNIP"), QStringLiteral("NIP:"));
    iZlyJaNIP = WizardLink(sellerBox, "iZlyJaNIP", QStringLiteral(u"<u>nieprawidłowy NIP!</u>"));
    seller->addRow(QString(), iZlyJaNIP);
    eJaRegon = Edit(sellerBox, seller, QStringLiteral("eJaRegon"), QStringLiteral("REGON:"));
    iZlyJaRegon = WizardLink(sellerBox, "iZlyJaRegon", QStringLiteral(u"<u>nieprawidłowy REGON!</u>"));
    seller->addRow(QString(), iZlyJaRegon);
    sides->addWidget(sellerBox, 1);

    // Page 2: the lines.
    page = nb->AddPage(QStringLiteral(u"Pozycje|Pozycje ") + what);
    column = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    auto *rows = new QFormLayout;
    goods.Create(page, rows, !bill);
    eIlosc = new TvqxNumberEdit(page);
    eIlosc->setObjectName(QStringLiteral("eIlosc"));
    eIlosc->SetValue(Money::FromInteger(1));
    // Bills have no PKWiU row, so the quantity goes in one place higher: at index 2 instead of 3.
    // A row added to or taken from TQuickGoodsEdits::Create above this place means changing both
    // numbers.
    rows->insertRow(bill ? 2 : 3, QStringLiteral(u"Ilość:"), eIlosc);
    top->addLayout(rows, 1);
    auto *actions = new QVBoxLayout;
    vqxClickableLabel6 = WizardLink(page, "vqxClickableLabel6",
                              bill ? QStringLiteral(u"<b><u>DODAJ DO RACHUNKU</u></b>")
                                   : QStringLiteral(u"<b><u>DODAJ DO FAKTURY</u></b>"));
    vqxClickableLabel7 = WizardLink(page, "vqxClickableLabel7", QStringLiteral(u"<u>usuń zaznaczoną pozycję</u>"));
    bDodaj1 = WizardLink(page, "bDodaj1", QStringLiteral(u"<u>zapisz towar w cenniku</u>"));
    bCennik = WizardLink(page, "bCennik", QStringLiteral(u"<u>cennik…</u>"));
    for (QWidget *w : {static_cast<QWidget *>(vqxClickableLabel6), static_cast<QWidget *>(vqxClickableLabel7),
                       static_cast<QWidget *>(bDodaj1), static_cast<QWidget *>(bCennik)})
        actions->addWidget(w);
    actions->addStretch(1);
    top->addLayout(actions);
    column->addLayout(top);
    cbCenyBrutto = new QCheckBox(QStringLiteral("ceny brutto"), page);
    cbCenyBrutto->setObjectName(QStringLiteral("cbCenyBrutto"));
    cbKwotyVATdlaKazdejPozycji = new QCheckBox(QStringLiteral(u"kwoty VAT dla każdej pozycji"), page);
    cbKwotyVATdlaKazdejPozycji->setObjectName(QStringLiteral("cbKwotyVATdlaKazdejPozycji"));
    auto *switches = new QHBoxLayout;
    switches->addWidget(cbCenyBrutto);
    switches->addWidget(cbKwotyVATdlaKazdejPozycji);
    switches->addStretch(1);
    column->addLayout(switches);
    // Both switches are meaningless on a bill, where SetDocumentFlags sets fixed values and does
    // not read them.
    cbCenyBrutto->setVisible(!bill);
    cbKwotyVATdlaKazdejPozycji->setVisible(!bill);
    lbTowary = new TvqxHTMListbox(page);
    lbTowary->setObjectName(QStringLiteral("lbTowary"));
    column->addWidget(lbTowary, 1);
    auto *totals = new QHBoxLayout;
    lbIlePozycji = WizardLink(page, "lbIlePozycji", QString());
    totals->addWidget(lbIlePozycji);
    totals->addStretch(1);
    lbNetto = WizardLink(page, "lbNetto", QString());
    lbVAT = WizardLink(page, "lbVAT", QString());
    lbBrutto = WizardLink(page, "lbBrutto", QString());
    for (TvqxClickableLabel *l : {lbNetto, lbVAT, lbBrutto}) {
        l->setVisible(!bill);
        totals->addWidget(l);
    }
    totals->addWidget(new QLabel(QStringLiteral("Razem:"), page));
    eRazem = new TvqxCurrencyEdit(page);
    eRazem->setObjectName(QStringLiteral("eRazem"));
    // The total is only shown here; lbTowaryClick computes it from the lines of m_work.
    eRazem->setReadOnly(true);
    eRazem->setFixedWidth(110);
    totals->addWidget(eRazem);
    column->addLayout(totals);
    iStanyMagazynowe = WizardLink(page, "iStanyMagazynowe",
                            QStringLiteral(u"Uwaga: ten dokument nie zmienia stanów magazynowych."));
    column->addWidget(iStanyMagazynowe);

    // Page 3: the dates and the payment.
    page = nb->AddPage(QStringLiteral(u"Płatność|Daty i płatność"));
    auto *dates = new QHBoxLayout(page);
    auto *calendar = new QVBoxLayout;
    calendar->addWidget(new QLabel(QStringLiteral("Data wystawienia:"), page));
    eDataWystawienia = new TMonthCalendar(page);
    eDataWystawienia->setObjectName(QStringLiteral("eDataWystawienia"));
    calendar->addWidget(eDataWystawienia);
    calendar->addStretch(1);
    dates->addLayout(calendar);
    auto *pay = new QFormLayout;
    eDataSprzedazy = new TvqxDateEdit(page);
    eDataSprzedazy->setObjectName(QStringLiteral("eDataSprzedazy"));
    pay->addRow(QStringLiteral(u"Data sprzedaży:"), eDataSprzedazy);
    cbTylkoMiesiac = new QCheckBox(QStringLiteral(u"tylko miesiąc sprzedaży"), page);
    cbTylkoMiesiac->setObjectName(QStringLiteral("cbTylkoMiesiac"));
    // Only bills offer the month alone as the sale date; bDalej1AfterFastEnd reads this box under
    // the same condition.
    cbTylkoMiesiac->setVisible(bill);
    pay->addRow(QString(), cbTylkoMiesiac);
    eTerminPlatnosci = new TvqxDateEdit(page);
    eTerminPlatnosci->setObjectName(QStringLiteral("eTerminPlatnosci"));
    pay->addRow(QStringLiteral(u"Termin płatności:"), eTerminPlatnosci);
    // Both payment choices have the page as parent and so exclude each other. The code relies on
    // this: it reads rbPrzelew alone and takes unchecked to mean cash.
    rbPrzelew = new QRadioButton(QStringLiteral("przelewem"), page);
    rbPrzelew->setObjectName(QStringLiteral("rbPrzelew"));
    rbGotowka = new QRadioButton(QStringLiteral(u"gotówką"), page);
    rbGotowka->setObjectName(QStringLiteral("rbGotowka"));
    rbPrzelew->setChecked(true);
    auto *how = new QHBoxLayout;
    how->addWidget(rbPrzelew);
    how->addWidget(rbGotowka);
    how->addStretch(1);
    pay->addRow(QStringLiteral(u"Forma płatności:"), how);
    cbZaplacono = new QCheckBox(QStringLiteral(u"zapłacono"), page);
    cbZaplacono->setObjectName(QStringLiteral("cbZaplacono"));
    pay->addRow(QString(), cbZaplacono);
    eDodatkowaAdnotacja = Edit(page, pay, QStringLiteral("eDodatkowaAdnotacja"), QStringLiteral("Uwagi:"));
    iWiecejOpcji = WizardLink(page, "iWiecejOpcji", QStringLiteral(u"<u>Więcej możliwości programu…</u>"));
    pay->addRow(QString(), iWiecejOpcji);
    iFaqPL = WizardLink(page, "iFaqPL", QStringLiteral(u"<u>Najczęściej zadawane pytania (FAQ)</u>"));
    iFaqPL->setVisible(bill);
    pay->addRow(QString(), iFaqPL);
    dates->addLayout(pay, 1);

    LinkWizardFrame(frame);
    // Only the index of the page is passed on. The bool argument is left alone, and bDalej1Dalej
    // refuses a page by raising an error.
    bDalej1->SetOnDalej([this](int index, TvqxDAlejWstecz, bool &) { bDalej1Dalej(index); });
    bDalej1->SetOnAfterDalej([this](int, TvqxDAlejWstecz, bool &) { eChange(nullptr); });
    bDalej1->SetOnAfterFastEnd([this] { bDalej1AfterFastEnd(); });

    // The edit passes itself as the sender, so that eChange can run the lookups that belong to
    // that one field. An edit left out of this list would keep an outdated mark until some other
    // field changes.
    for (QLineEdit *edit : {eNazwa, eAdres, eKod, eMiasto, eNIP, eSzukajNIP, eJaNazwa, eJaAdres, eJaKod, eJaMiasto,
                            eJaKonto, eJaNIP, eJaRegon})
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this, edit] { eChange(edit); });
    // The mark on eSzukajNIP depends on this choice, so it has to be worked out again although no
    // text has changed.
    ConnectGuarded(rbKopiujNabywce, &QRadioButton::toggled, this, [this] { eChange(nullptr); });
    ConnectGuarded(goods.eTowar, &TvqxComboBox::Change, this, [this] { eTowarChange(); });
    // Gross or net prices change the totals of the same lines; lbTowaryClick copies the switches
    // to m_work before it counts again.
    ConnectGuarded(cbCenyBrutto, &QCheckBox::toggled, this, [this] { lbTowaryClick(); });
    ConnectGuarded(cbKwotyVATdlaKazdejPozycji, &QCheckBox::toggled, this, [this] { lbTowaryClick(); });
    eDataWystawienia->SetOnSelect([this](TMonthCalendar *, TDateTime, TDateTime) { eDataWystawieniaClick(); });
    vqxClickableLabel6->SetOnClick([this] { vqxClickableLabel6Click(); });
    vqxClickableLabel7->SetOnClick([this] { vqxClickableLabel7Click(); });
    bDodaj1->SetOnClick([this] { bDodaj1Click(); });
    bCennik->SetOnClick([this] { bCennikClick(); });
    iZlyJaKonto->SetOnClick([this] { iZlyKontoClick(); });
    iZlyNIP->SetOnClick([this] { iZlyNIPClick(); });
    iZlyJaNIP->SetOnClick([this] { iZlyNIPClick(); });
    iZlyJaRegon->SetOnClick([] {
        ShowWarning(QStringLiteral(u"Podany numer REGON jest nieprawidłowy!"),
                    QStringLiteral(u"Numer REGON musi mieć 9 lub 14 cyfr, a zawarta w nim liczba kontrolna musi się "
                                   u"zgadzać. Sprawdź, czy dobrze podałeś numer REGON."));
    });
    iWiecejOpcji->SetOnClick([this] { lbWiecejOpcjiClick(); });
    iFaqPL->SetOnClick([this] { iFaqPLClick(); });

    // FormCreate.
    const bool contractors = ContractorsList() && ContractorsList()->Count() > 0;
    // With no contractors in the database the third choice is both disabled and hidden, and
    // bDalej1Dalej tests for both before it opens the contractor list.
    rbKopiujKontrahenta->setEnabled(contractors);
    rbKopiujKontrahenta->setVisible(contractors);
    iStanyMagazynowe->show();
    // Invoices and bills take their numbers from separate settings, NumerFa and NumerRku, but both
    // are given the same list of documents, InvoicesList().
    PanelNumerCreate(pNumer, bill ? &Opcje().NumerRku : &Opcje().NumerFa, InvoicesList());
    ts->SetTabIndex(0);
}

TeMojaNowaFaktura::~TeMojaNowaFaktura()
{
    // The list box refers to the work document's lines: empty it first.
    lbTowary->Clear();
}

// Fills the starting state on showing: the marks, the goods names, today's dates, the totals and
// last the current user's data as the seller. Each setText that changes a text fires textChanged,
// so eChange renews the marks and the bank captions by itself. With no user list, or no current
// user, the seller's fields are left as they are.
void TeMojaNowaFaktura::FormShow()
{
    if (!m_bill)
        ts->SetTabIndex(0);
    eChange(nullptr);
    goods.FillGoods();
    eDataWystawienia->SetDate(Today());
    eDataWystawieniaClick();
    lbTowaryClick();
    if (UsersList() && UsersList()->Count() > 0)
        if (tVqxItem *user = GetCurrentUser())
            for (const auto &[edit, field] : SellerFields())
                edit->setText(user->Dane.*field);
}

// The one mapping between the seller's edits and the fields of TDane, used to load, keep and issue
// the seller's data. TDane::Nazwa is not in it, since it has no edit of its own: KeepSeller and
// bDalej1AfterFastEnd set it from the same text as Firma. Eight fields are therefore written from
// seven edits.
std::array<std::pair<QLineEdit *, QString TDane::*>, 7> TeMojaNowaFaktura::SellerFields() const
{
    return {{{eJaNazwa, &TDane::Firma},
             {eJaAdres, &TDane::Adres},
             {eJaKod, &TDane::Kod},
             {eJaMiasto, &TDane::Miasto},
             {eJaKonto, &TDane::Konto},
             {eJaNIP, &TDane::NIP},
             {eJaRegon, &TDane::Regon}}};
}

// Remembers the seller typed in the wizard for the next document, but only adds to what is known.
// Without a current user a new record is made; with one, just its blank fields are filled. For
// example, a record with an address and no NIP gets the typed NIP, while a different typed address
// does not replace the old one.
void TeMojaNowaFaktura::KeepSeller() const
{
    tVqxList *users = UsersList();
    // When the user list holds permission entries, the wizard does not write to it at all.
    if (!users || HasPermissionEntries(users))
        return;
    TDane typed;
    bool any = false;
    for (const auto &[edit, field] : SellerFields()) {
        typed.*field = edit->text().trimmed();
        any = any || !(typed.*field).isEmpty();
    }
    // Seven blank edits, counted after trimming, must not create an empty user record.
    if (!any)
        return;
    typed.Nazwa = typed.Firma;
    tVqxItem *user = users->Count() > 0 ? GetCurrentUser() : nullptr;
    if (!user) {
        auto item = std::make_unique<tVqxItem>();
        item->Dane = typed;
        // The pointer is released only after Add has returned, so if Add throws, the record is
        // still freed here. Afterwards it belongs to the list.
        users->Add(item.get());
        item.release();
        return;
    }
    TDane &kept = user->Dane;
    bool changed = false;
    // Nazwa stands here next to the seven mapped fields, because it too may be blank in the record
    // while Firma is filled.
    for (QString TDane::*field : {&TDane::Nazwa, &TDane::Firma, &TDane::Adres, &TDane::Kod, &TDane::Miasto,
                                  &TDane::Konto, &TDane::NIP, &TDane::Regon})
        if ((kept.*field).trimmed().isEmpty() && !(typed.*field).isEmpty()) {
            kept.*field = typed.*field;
            changed = true;
        }
    // Changed() is called only when a field was really filled, so issuing a document with known
    // seller data does not mark the user record as modified.
    if (changed)
        user->Changed();
}

// Works out all the marks and warning links again on every call, whatever the sender is. The
// sender matters only for the lookups: with nullptr, as from FormShow or after a page change, none
// is made and the captions and towns stay as they are.
void TeMojaNowaFaktura::eChange(QObject *sender)
{
    for (QLineEdit *edit : {eNazwa, eAdres, eKod, eMiasto, eJaNazwa, eJaAdres, eJaKod, eJaMiasto})
        MarkMissing(edit, edit->text().trimmed().isEmpty());
    const QString konto = eJaKonto->text().trimmed();
    iZlyJaKonto->setVisible(!konto.isEmpty() && !IsValidBankAccount(konto));
    // An empty NIP counts as wrong for the mark. The warning links below also ask for some text,
    // so an empty field is marked but does not show "nieprawidłowy NIP!".
    const auto nipWrong = [](const QLineEdit *edit) {
        return edit->text().trimmed().isEmpty() || !IsValidNip(edit->text().trimmed());
    };
    MarkMissing(eNIP, nipWrong(eNIP));
    MarkMissing(eJaNIP, nipWrong(eJaNIP));
    MarkMissing(eSzukajNIP, rbKopiujNabywce->isChecked() && nipWrong(eSzukajNIP));
    const QString regon = eJaRegon->text().trimmed();
    MarkMissing(eJaRegon, regon.isEmpty() || !IsValidRegon(regon));
    iZlyNIP->setVisible(!eNIP->text().trimmed().isEmpty() && nipWrong(eNIP));
    iZlyJaNIP->setVisible(!eJaNIP->text().trimmed().isEmpty() && nipWrong(eJaNIP));
    iZlyJaRegon->setVisible(!regon.isEmpty() && !IsValidRegon(regon));
    // The bank names are looked up only when the account itself changes, not on every letter typed
    // in another field.
    if (sender == eJaKonto) {
        lbJaBank->SetCaption(LookupQuietly(Services().BankHeadOfficeName, konto));
        lbJaKonto->SetCaption(LookupQuietly(Services().BankBranchName, konto));
    }
    // A town is looked up only when the code was just edited, has six characters and the town is
    // still empty: "00-95" does nothing, "00-950" asks. A town already typed is never replaced
    // here. The setText calls eChange again with the town as sender, which matches neither code,
    // so the calls end there.
    for (auto [code, town] : {std::pair{eKod, eMiasto}, std::pair{eJaKod, eJaMiasto}})
        if (sender == code && town->text().isEmpty() && code->text().length() == 6)
            town->setText(LookupQuietly(Services().MiastaForKodPocztowy, code->text()));
}

// Runs when a page is left. Page 0 first checks the number and then fills the buyer for page 1
// from the chosen source; for a new buyer nothing is copied. Page 2 insists on at least one line,
// counted in lbTowary, which has one row for each line of m_work.
void TeMojaNowaFaktura::bDalej1Dalej(int page)
{
    if (page == 0) {
        PanelNumerSprawdz();
        if (rbKopiujKontrahenta->isChecked() && rbKopiujKontrahenta->isEnabled() && rbKopiujKontrahenta->isVisible())
            CopyContractor();
        else if (rbKopiujNabywce->isChecked())
            CopyEarlierBuyer();
    } else if (page == 2 && lbTowary->Count() == 0) {
        RaiseError(m_bill ? QStringLiteral(u"Rachunek musi mieć przynajmniej jedna pozycję!\r\nDodaj kolejne "
                                           u"pozycje rachunku, używając przycisku DODAJ DO RACHUNKU.")
                          : QStringLiteral(u"Faktura musi mieć przynajmniej jedna pozycję!\r\nDodaj kolejne "
                                           u"pozycje faktury, używając przycisku DODAJ DO FAKTURY."));
    }
}

// The code is set before the town on purpose: setting it may make eChange look up a town for an
// empty field, and the town of the record then takes its place. In the other order an empty town
// in the record would be filled by the lookup.
void TeMojaNowaFaktura::CopyBuyer(const TDane &dane)
{
    eNazwa->setText(dane.Nazwa);
    eAdres->setText(dane.Adres);
    eKod->setText(dane.Kod);
    eMiasto->setText(dane.Miasto);
    eNIP->setText(dane.NIP);
}

void TeMojaNowaFaktura::CopyContractor()
{
    const QString prompt = m_bill ? QStringLiteral(u"Wybierz kontrahenta, dla którego wystawić rachunek!")
                                  : QStringLiteral(u"Wybierz kontrahenta, dla którego wystawić fakturę!");
    // Choosing nobody leaves the buyer's fields and the payment untouched. Only this source brings
    // payment terms with it; CopyEarlierBuyer copies just the buyer's data.
    if (tVqxItem *picked = PickContractorItem(prompt)) {
        CopyBuyer(picked->Dane);
        CopyPaymentTerms(*picked);
    }
}

// Applies the contractor's usual form and term of payment. Transfer wins when both forms are set,
// and with neither the method changes nothing, the number of days included.
void TeMojaNowaFaktura::CopyPaymentTerms(const tVqxItem &contractor)
{
    const bool transfer = contractor.PayByTransfer(), cash = contractor.PayInCash();
    if (!transfer && !cash)
        return;
    (transfer ? rbPrzelew : rbGotowka)->setChecked(true);
    cbZaplacono->setChecked(false);
    // A negative term counts as zero days. The value is kept in the member, because the due date
    // must be worked out again whenever the issue date changes: with 14 days, an issue date of the
    // 1st gives the 15th.
    m_dniPlatnosci = qMax(0, contractor.StalyTerminPlatnosci);
    eDataWystawieniaClick();
}

void TeMojaNowaFaktura::CopyEarlierBuyer()
{
    tVqxList *invoices = InvoicesList();
    if (!invoices || invoices->Count() == 0)
        RaiseError(m_bill ? QStringLiteral(u"Nie wystawiłeś jeszcze żadnych rachunków!")
                          : QStringLiteral(u"Nie wystawiłeś jeszcze żadnych faktur!"));
    TDocumentTexts texts;
    texts.Contractor = eSzukajNIP->text().trimmed();
    TStringsWithObjects entries;
    // Bills and invoices lie in the same list, so the last argument picks the kind that this
    // wizard issues. The typed text narrows the choice by contractor.
    SelectDokumentyToStrings(invoices, entries, 0, true, false, texts, m_bill ? 0x02 : 0x01);
    // The entries get a text with the buyer's data, so that documents can be told apart by more
    // than their title. The object stays attached to the entry and is what PickItem hands back.
    for (TStringWithObject &entry : entries)
        if (auto *d = dynamic_cast<TCustomFaktura *>(entry.Object))
            entry.Text = d->GetTitle() + QStringLiteral("<br>") + DaneShortHtml(d->DaneKontrahenta);
    if (entries.isEmpty())
        RaiseError(m_bill ? QStringLiteral(u"Nie było żadnych rachunków dla tego nabywcy!")
                          : QStringLiteral(u"Nie było żadnych faktur dla tego nabywcy!"));
    auto *picked = dynamic_cast<TCustomFaktura *>(
        PickItem(entries, m_bill ? QStringLiteral("Wybierz rachunek") : QStringLiteral(u"Wybierz fakturę"),
                 m_bill ? QStringLiteral(u"Wybierz rachunek, z której skopiować dane")
                        : QStringLiteral(u"Wybierz fakturę, z której skopiować dane"),
                 0));
    // A closed dialog gives nullptr, and the fields stay as typed.
    if (picked)
        CopyBuyer(picked->DaneKontrahenta);
}

// Used for the scratch document and for the one issued, so that the totals shown on page 2 are
// counted by the same rules as the final ones. A new switch that affects amounts belongs here, not
// in one of the callers. A bill has fixed flags: prices are gross and there is no VAT.
void TeMojaNowaFaktura::SetDocumentFlags(TFaktura &document) const
{
    if (m_bill) {
        document.SetVatInvoice(false);
        document.SetGrossPrices(true);
        document.SetWithoutVat(true);
    } else {
        document.SetVatInvoice(true);
        document.SetGrossPrices(cbCenyBrutto->isChecked());
        document.SetVatPerLine(cbKwotyVATdlaKazdejPozycji->isChecked());
    }
}

// Issues the document in an order that matters: everything that can be refused comes first, then
// the lines move over, then the printout, and the list is changed last. Until the list has the
// document, a failure leaves the wizard with its lines, ready for another try.
void TeMojaNowaFaktura::bDalej1AfterFastEnd()
{
    // The result is cleared first, so an error raised further down does not leave the wizard with
    // an OK from the button.
    SetModalResult(mrNone);
    tVqxList *invoices = InvoicesList();
    if (!invoices)
        RaiseError(QStringLiteral(u"Lista faktur nie została jeszcze utworzona."));
    PanelNumerSprawdz();
    auto document = std::make_unique<TFaktura>();
    // The reference outlives the unique_ptr's ownership: after document.release() the same object
    // belongs to the invoice list, and d still names it.
    TFaktura &d = *document;
    d.DaneKontrahenta.Edit().Nazwa = d.DaneKontrahenta.Edit().Firma = eNazwa->text();
    d.DaneKontrahenta.Edit().Adres = eAdres->text();
    d.DaneKontrahenta.Edit().Kod = eKod->text();
    d.DaneKontrahenta.Edit().Miasto = eMiasto->text();
    d.DaneKontrahenta.Edit().NIP = eNIP->text();
    for (const auto &[edit, field] : SellerFields())
        d.DaneFirmy.Edit().*field = edit->text();
    d.DaneFirmy.Edit().Nazwa = eJaNazwa->text();
    // Only a VAT invoice demands the seller's data. The check stands before the lines are moved,
    // so a refusal has nothing to give back.
    if (!m_bill)
        RequireSellerData(*d.DaneFirmy, QStringLiteral("Faktura VAT"),
                          QStringLiteral(u"Wpisz je w polach „Sprzedawca (Twoje dane)” na stronie „Dane” i wystaw "
                                         u"fakturę ponownie."));
    QString number;
    PanelNumerGetNumer(number);
    d.SetNumber(number);
    SetDocumentFlags(d);
    if (m_bill)
        d.SetSaleDateAsMonth(cbTylkoMiesiac->isChecked());
    d.SetIssueDate(eDataWystawienia->Date());
    d.SetSaleDate(eDataSprzedazy->CheckedDate());
    d.SetDueDate(eTerminPlatnosci->CheckedDate());
    d.SetTextAfterLines(eDodatkowaAdnotacja->text());
    const bool transfer = rbPrzelew->isChecked();
    d.SetPaymentForm(transfer ? QStringLiteral("przelewem") : QStringLiteral(u"gotówką"));
    // The lines go over for the printout; until the document is stored they
    // come back to the wizard on every failure.
    MoveLines(*m_work, d);
    // The flag is declared before giveBack, which holds a reference to it and reads it in its
    // destructor.
    bool stored = false;
    // Its destructor runs on every way out, exceptions included. As it is declared after document,
    // it is destroyed before it, so d still exists when the lines move back to m_work. Placed
    // above document, it would read a freed object.
    struct TGiveBack {
        TFaktura &From, &To;
        bool &Stored;
        ~TGiveBack()
        {
            if (!Stored)
                MoveLines(From, To);
        }
    } giveBack{d, *m_work, stored};
    // Paid at issue: paid by its whole amount, recorded with the document.
    if (cbZaplacono->isChecked()) {
        // This has to follow MoveLines, since the whole amount comes from the lines and d has none
        // before. The last two arguments say cash and transfer, and exactly one of them is true.
        d.SetMarkedPaid(true);
        d.RecordPaidInFull(d.IssueDate(), !transfer, transfer);
    }
    // A cancelled printout stops here: nothing is stored.
    if (!d.PrintDocument(0))
        RaiseUserAbort();
    // Created before the first change to the list, so that adding the document already belongs to
    // the step that can be taken back.
    TStepTakeBack takeBack;
    invoices->Add(document.release());
    // From here the lines belong to the stored document, and giveBack must no longer pull them out
    // of it.
    stored = true;
    m_document = &d;
    // From here on the document exists: the remaining steps each report
    // their own failure, and the wizard closes with OK once the document is
    // on disk with the seller kept; a commit not made takes all of it back,
    // the number too, and the wizard closes as cancelled.
    GuardedCall([] { PanelNumerCommit(); });
    GuardedCall([this] { KeepSeller(); });
    GuardedCall([invoices, &d] { invoices->SetCurrent(&d); });
    // The document was printed before it was stored: a printout of a
    // document not issued is told void in the same one message.
    if (!takeBack.CommitOrTakeBack(
            QStringLiteral(u"Dokument %1 nie został wystawiony, bo nie udało się go zapisać.").arg(d.Number()),
            QStringLiteral(u"Dokument, stany magazynowe i numeracja są takie jak przed jego wystawieniem. Jeśli "
                           u"dokument został już wydrukowany, wydruk jest nieważny: zniszcz go. Usuń przyczynę i "
                           u"wystaw dokument ponownie."),
            invoices)) {
        m_document = nullptr;
        CloseWizardAsCancelled(*this);
    }
    SetModalResult(mrOk);
}

// Both dates follow the issue date, which also overwrites a sale date or due date set by hand.
// CopyPaymentTerms calls this too, to apply a new number of days.
void TeMojaNowaFaktura::eDataWystawieniaClick()
{
    eDataSprzedazy->SetDate(eDataWystawienia->Date());
    eTerminPlatnosci->SetDate(eDataWystawienia->Date() + m_dniPlatnosci);
}

// Copies the chosen goods record into the edits. A name that matches no record leaves the other
// fields as typed, so goods outside the price list can be entered as well.
void TeMojaNowaFaktura::eTowarChange()
{
    TTowaryItem *record = goods.Chosen();
    if (!record)
        return;
    // ePKWiU and cbVAT are nullptr on bills, so each use of them needs this test.
    if (goods.ePKWiU)
        goods.ePKWiU->setText(record->Pkwiu());
    goods.cbJM->setEditText(record->Unit());
    goods.eCena->SetValue(record->Price());
    eIlosc->SetValue(record->Quantity());
    if (goods.cbVAT)
        goods.cbVAT->setEditText(VatRateBoxText(m_goodsRate.Of(*record)));
}

// Turns the goods fields into a line of m_work and a row of lbTowary. The document is changed
// first and the row added last, so a line that is refused has never appeared in the list box.
void TeMojaNowaFaktura::vqxClickableLabel6Click()
{
    const QString name = goods.eTowar->currentText().trimmed();
    const QString unit = goods.cbJM->currentText().trimmed();
    const Money quantity = eIlosc->Value();
    const Money price = goods.eCena->Value();
    // Only zero counts as missing for the quantity and the price; a negative value passes this
    // test.
    if (name.isEmpty() || unit.isEmpty() || quantity == Money() || price == Money())
        RaiseError(QStringLiteral(u"Podaj przynajmniej ilość, nazwę, jednostkę miary i cenę towaru!"));
    // A rate no rule reads stops here, naming it, before the line is made.
    const Money rate = goods.cbVAT ? VatRateFromText(goods.cbVAT->currentText()) : Money::FromInteger(kVatNotSubject);
    auto line = std::make_unique<TTowaryItem>(m_work.get());
    line->SetName(name);
    line->SetPkwiu(goods.ePKWiU ? goods.ePKWiU->text().trimmed() : QString());
    line->SetUnit(unit);
    line->SetPrice(price);
    line->SetQuantity(quantity);
    line->SetVatRate(rate);
    TTowaryItem *added = line.get();
    m_work->Pozycje().Add(line.release());
    // The range check below counts amounts, so the flags must match the switches before it runs.
    SetDocumentFlags(*m_work);
    try {
        // A line that the document could not count, or that takes an amount
        // beyond the range of money, is refused by name and taken out again.
        RefuseAmountsOutOfRange(*m_work);
    } catch (...) {
        // Remove hands the line back to a unique_ptr, which frees it at the end of this block. The
        // error then goes on to the user, and m_work is as it was before the click.
        std::unique_ptr<TVqxPersistent> gone = m_work->Pozycje().Remove(added);
        throw;
    }
    // The row holds a plain pointer to the line, which m_work owns.
    lbTowary->Add(added->OpisHtmlDoListy(), added);
    lbTowaryClick();
}

void TeMojaNowaFaktura::vqxClickableLabel7Click()
{
    const int index = lbTowary->ItemIndex();
    // The row's object must be a goods line; anything else, nothing included, ends in the request
    // to mark a line.
    auto *line = dynamic_cast<TTowaryItem *>(lbTowary->ItemObject(index));
    if (!line)
        RaiseError(m_bill ? QStringLiteral(u"Zaznacz pozycję rachunku do usunięcia!")
                          : QStringLiteral(u"Zaznacz pozycję faktury do usunięcia!"));
    const QString question = m_bill ? QStringLiteral(u"Czy usunąć tę pozycję z rachunku?\r\n")
                                    : QStringLiteral(u"Czy usunąć tę pozycję z faktury?\r\n");
    if (!UiHooks().MessageDialog(question + HtmlToText(line->OpisHtmlDoListy())))
        return;
    // The row goes first, because it points at the line that is freed when gone leaves this
    // method. In the other order the list box would for a moment refer to a line no longer in the
    // document.
    lbTowary->Delete(index);
    std::unique_ptr<TVqxPersistent> gone = m_work->Pozycje().Remove(line);
    lbTowaryClick();
}

// Brings the count and the totals up to date; besides the switches, adding and removing a line end
// here. The count comes from the list box and the amounts from m_work, which is one more reason to
// keep both in step.
void TeMojaNowaFaktura::lbTowaryClick()
{
    const int count = lbTowary->Count();
    // Polish needs three forms: 1 pozycja, 2 pozycje, 5 pozycji. Zero has a text of its own for
    // each kind of document.
    lbIlePozycji->SetCaption(count == 0 ? (m_bill ? QStringLiteral("- pusty rachunek")
                                                  : QStringLiteral("- pusta faktura"))
                                        : FormatCountWord(u"%d %s", u"pozycja", u"pozycje", count, u"pozycji"));
    SetDocumentFlags(*m_work);
    Money net, vat, gross;
    m_work->GetTotals(net, vat, gross);
    lbNetto->SetCaption(QStringLiteral("netto: ") + MoneyToText(net));
    lbVAT->SetCaption(QStringLiteral("VAT: ") + MoneyToText(vat));
    lbBrutto->SetCaption(QStringLiteral("brutto: ") + MoneyToText(gross));
    eRazem->SetValue(gross);
}

// The answer may be nullptr when the user says no; nothing depends on it here, since storing goods
// in the price list does not add a line to the document.
void TeMojaNowaFaktura::bDodaj1Click() { goods.Store(); }

void TeMojaNowaFaktura::bCennikClick()
{
    MojCennik();
    // The price list may have added, changed or removed goods, so the names are read again.
    // FillGoods keeps the text already typed.
    goods.FillGoods();
}

void TeMojaNowaFaktura::iZlyKontoClick()
{
    ShowWarning(QStringLiteral(u"Podany numer konta jest nieprawidłowy!"),
                QStringLiteral(u"Numer rachunku bankowego musi mieć długość 26 cyfr, a zawarta w nim liczba kontrolna "
                               u"musi się zgadzać. Sprawdź, czy dobrze podałeś numer konta."));
}

// Serves the links of both the buyer and the seller, so the message does not say whose number is
// wrong.
void TeMojaNowaFaktura::iZlyNIPClick()
{
    ShowWarning(QStringLiteral(u"Podany numer NIP jest nieprawidłowy!"),
                QStringLiteral(u"Numer NIP musi mieć 10 cyfr, a zawarta w nim liczba kontrolna musi się zgadzać. "
                               u"Sprawdź, czy dobrze podałeś numer NIP."));
}

void TeMojaNowaFaktura::lbWiecejOpcjiClick() { OpenProgramPage(); }

void TeMojaNowaFaktura::iFaqPLClick() { OpenFaqPage(); }

namespace {

template <class T> void RunQuickWizard()
{
    // The right to add is checked before the form is built, so a user without it does not see the
    // wizard at all.
    RequireAddRight(InvoicesList());
    std::unique_ptr<T> form(CreateForm<T>());
    form->ShowModal();
}

// Describes the wizard for the registry: its class and a function that creates it. The right is
// checked again inside that function, because forms opened through the registry do not pass
// through RunQuickWizard.
template <class T> TFormClass QuickWizardClass()
{
    return {&T::staticMetaObject, [] {
                RequireAddRight(InvoicesList());
                return static_cast<TVqxForm *>(CreateForm<T>());
            }};
}

} // namespace

void MojaNowaFaktura() { RunQuickWizard<TeMojaNowaFaktura>(); }

void MojNowyRachunek() { RunQuickWizard<TeMojNowyRachunek>(); }

void RegisterMojaNowaFaktura()
{
    RegisterNewDocumentForm(14, QuickWizardClass<TeMojaNowaFaktura>());
    RegisterNewDocumentForm(15, QuickWizardClass<TeMojNowyRachunek>());
    // The toolbar button opens the wizard by the number it is registered under above, so the two
    // uses of 14 must stay the same.
    ToolbarServices().QuickInvoice.Register([] { OpenNewDocument(14); });
}
