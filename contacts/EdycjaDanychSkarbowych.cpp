/*
 * Shows and edits the tax data of a party: the taxpayer, the address for declarations, the
 * business, and the tax office with its PIT account. The constructor only builds and connects the
 * controls; the first show fills them from m_record, and OK writes them back before the dialog
 * closes. In between, every handler recomputes its marks from the controls, so entries that look
 * wrong are coloured but not refused. The shared flag m_filling holds the change handlers off
 * while code fills fields. ShowTaxDataDialog runs the form on a record, and EditPartyTaxData runs
 * it on a party item, which it updates only after OK.
 */
#include "contacts/EdycjaDanychSkarbowych.h"

#include "contacts/EdycjaDanych.h"
#include "contacts/UrzedySkarbowe.h"
#include "core/UiHooks.h"
#include "core/Validators.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "contacts/ContactsParts.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/Cp1250Input.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace {

// Passed unchanged to the office lookup by NIP and to the account functions of an office. Both
// ways of filling in the PIT account use this one constant, so they ask for the same kind of
// account.
const QString kPitKind = QStringLiteral("-222-3");

QLineEdit *TaxDataEdit(QFormLayout *form, QWidget *parent, const char *name, const QString &caption)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(caption, edit);
    return edit;
}

// Sets the caller's form pointer to the new group's layout. The constructor reuses one pointer for
// all its groups, so rows added after this call land in this group, and the rows of a group must
// be added before the next Group call.
QGroupBox *Group(QWidget *parent, const QString &title, QFormLayout *&form)
{
    auto *box = new QGroupBox(title, parent);
    form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return box;
}

TvqxColorButton *Button(QWidget *parent, const char *name, const QString &caption, TVqxGlyphType glyph)
{
    auto *button = new TvqxColorButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaptionGlyph(caption, glyph);
    return button;
}

// The branch name of an account; empty while the bank base is not there.
QString BranchName(const QString &konto)
{
    // The service is tested before the call because the bank base may not be registered. An
    // account of blanks only counts as empty, but any other is passed on untrimmed.
    if (konto.trimmed().isEmpty() || !Services().BankBranchName.IsRegistered())
        return QString();
    return Services().BankBranchName(konto);
}

// The PIT account of the office serving the NIP; empty when none is found
// (or the office base is not there).
QString PitAccountForNip(const QString &nip)
{
    if (nip.trimmed().isEmpty() || !Services().FindUrzadSkarbowy.IsRegistered())
        return QString();
    const std::optional<TUrzadSkarbowyInfo> office = Services().FindUrzadSkarbowy(nip, kPitKind);
    // Two things can be missing here: the office itself, and its account function, which is tested
    // before it is called. Either way the result is an empty string.
    return office && office->Konto ? office->Konto(kPitKind) : QString();
}

} // namespace

// Builds the controls and connects their handlers but fills in no data; that waits for FormShow.
TeEdycjaDanychSkarbowych::TeEdycjaDanychSkarbowych(const TSkarboweDane &record, const TDane &dane, QWidget *parent)
    : TVqxForm(parent), m_record(record), m_dane(dane)
{
    setWindowTitle(QStringLiteral("Dane skarbowe"));
    resize(760, 560);

    const TDialogButtons buttons = AddDialogButtons(this, "bZastosuj", [this] { bZastosujClick(); });
    TvqxPanel *pDolny = buttons.Panel;
    bZastosuj = buttons.OK;
    bAnuluj = buttons.Cancel;
    bSkopiujUzytkownika =
        Button(pDolny, "bSkopiujUzytkownika", QStringLiteral(u"Kopiuj od użytkownika"), b_Copy);
    SetAlign(bSkopiujUzytkownika, alLeft);
    bSkopiujUzytkownika->SetOnClick([this] { bSkopiujUzytkownikaClick(); });
    bSkopiujKontrahenta = Button(pDolny, "bSkopiujKontrahenta", QStringLiteral("Kopiuj od kontrahenta"), b_Copy);
    SetAlign(bSkopiujKontrahenta, alLeft);
    bSkopiujKontrahenta->SetOnClick([this] { bSkopiujKontrahentaClick(); });

    auto *pGora = new TvqxPanel(this, alTop);
    pGora->setObjectName(QStringLiteral("pGora"));
    vqxClickableLabel1 = new TvqxClickableLabel(pGora);
    vqxClickableLabel1->setObjectName(QStringLiteral("vqxClickableLabel1"));
    vqxClickableLabel1->SetCaption(QStringLiteral("<u>Wstaw ze standardowych danych</u>"));
    vqxClickableLabel1->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetAlign(vqxClickableLabel1, alClient);
    vqxClickableLabel1->SetOnClick([this] { vqxClickableLabel1Click(); });
    pGora->setFixedHeight(24);

    auto *pMain = new QWidget(this);
    pMain->setObjectName(QStringLiteral("pMain"));
    SetAlign(pMain, alClient);
    auto *grid = new QGridLayout(pMain);

    // ---- the taxpayer ----
    QFormLayout *f = nullptr;
    QGroupBox *taxpayer = Group(pMain, QStringLiteral("Podatnik"), f);
    auto *kinds = new QWidget(taxpayer);
    auto *kb = new QHBoxLayout(kinds);
    kb->setContentsMargins(0, 0, 0, 0);
    rbOsobaFizyczna = new QRadioButton(QStringLiteral("osoba fizyczna"), kinds);
    rbOsobaFizyczna->setObjectName(QStringLiteral("rbOsobaFizyczna"));
    rbNieOsobaFizyczna = new QRadioButton(QStringLiteral("firma"), kinds);
    rbNieOsobaFizyczna->setObjectName(QStringLiteral("rbNieOsobaFizyczna"));
    kb->addWidget(rbOsobaFizyczna);
    kb->addWidget(rbNieOsobaFizyczna);
    kb->addStretch();
    f->addRow(QStringLiteral("Podatnik:"), kinds);
    eNazwisko = TaxDataEdit(f, taxpayer, "eNazwisko", QStringLiteral("Nazwisko:"));
    eImie = TaxDataEdit(f, taxpayer, "eImie", QStringLiteral(u"Imię:"));
    eDataUr = new TvqxDateEdit(taxpayer);
    eDataUr->setObjectName(QStringLiteral("eDataUr"));
    f->addRow(QStringLiteral("Data urodzenia:"), eDataUr);
    eNazwaPelna = TaxDataEdit(f, taxpayer, "eNazwaPelna", QStringLiteral(u"Pełna nazwa:"));
    eNIP = TaxDataEdit(f, taxpayer, "eNIP", QStringLiteral("NIP:"));
    eRegon = TaxDataEdit(f, taxpayer, "eRegon", QStringLiteral("REGON:"));
    grid->addWidget(taxpayer, 0, 0);

    // ---- the address of the declarations ----
    QGroupBox *address = Group(pMain, QStringLiteral("Adres zamieszkania lub siedziby"), f);
    eKraj = TaxDataEdit(f, address, "eKraj", QStringLiteral("Kraj:"));
    eWoj = TaxDataEdit(f, address, "eWoj", QStringLiteral(u"Województwo:"));
    ePowiat = TaxDataEdit(f, address, "ePowiat", QStringLiteral("Powiat:"));
    eGmina = TaxDataEdit(f, address, "eGmina", QStringLiteral("Gmina:"));
    eUlica = TaxDataEdit(f, address, "eUlica", QStringLiteral("Ulica:"));
    auto *numbers = new QWidget(address);
    auto *nb = new QHBoxLayout(numbers);
    nb->setContentsMargins(0, 0, 0, 0);
    eNrDomu = new QLineEdit(numbers);
    eNrDomu->setObjectName(QStringLiteral("eNrDomu"));
    eNrLokalu = new QLineEdit(numbers);
    eNrLokalu->setObjectName(QStringLiteral("eNrLokalu"));
    nb->addWidget(eNrDomu);
    nb->addWidget(new QLabel(QStringLiteral("Nr lokalu:"), numbers));
    nb->addWidget(eNrLokalu);
    f->addRow(QStringLiteral("Nr domu:"), numbers);
    eMiejscowosc = TaxDataEdit(f, address, "eMiejscowosc", QStringLiteral(u"Miejscowość:"));
    eKod = TaxDataEdit(f, address, "eKod", QStringLiteral("Kod pocztowy:"));
    ePoczta = TaxDataEdit(f, address, "ePoczta", QStringLiteral("Poczta:"));
    grid->addWidget(address, 0, 1, 2, 1);

    // ---- the business ----
    QGroupBox *business = Group(pMain, QStringLiteral(u"Działalność gospodarcza"), f);
    eMiejsceProwadzenia =
        TaxDataEdit(f, business, "eMiejsceProwadzenia", QStringLiteral(u"Miejsce prowadzenia:"));
    eRodzajDzialalnosci = TaxDataEdit(f, business, "eRodzajDzialalnosci", QStringLiteral(u"Rodzaj działalności:"));
    grid->addWidget(business, 1, 0);

    // ---- the tax office ----
    QGroupBox *office = Group(pMain, QStringLiteral(u"Urząd skarbowy"), f);
    auto *officeRow = new QWidget(office);
    auto *ob = new QHBoxLayout(officeRow);
    ob->setContentsMargins(0, 0, 0, 0);
    eNazwaUrzedu = new TvqxLuCombo(officeRow);
    eNazwaUrzedu->setObjectName(QStringLiteral("eNazwaUrzedu"));
    // Editable, so that an office missing from the list can still be typed. This also creates the
    // inner line edit of the combo, which the validator loop at the end of the constructor can
    // then find.
    eNazwaUrzedu->setEditable(true);
    eNazwaUrzedu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bWybierzUS = Button(officeRow, "bWybierzUS", QStringLiteral(u"Wybierz dla NIP"), b_Szukaj);
    ob->addWidget(eNazwaUrzedu, 1);
    ob->addWidget(bWybierzUS);
    f->addRow(QStringLiteral("Nazwa:"), officeRow);
    eAdresUrzedu = TaxDataEdit(f, office, "eAdresUrzedu", QStringLiteral("Adres:"));
    eKodUrzedu = TaxDataEdit(f, office, "eKodUrzedu", QStringLiteral("Kod pocztowy:"));
    eMiastoUrzedu = TaxDataEdit(f, office, "eMiastoUrzedu", QStringLiteral("Miasto:"));
    eUrzadKontoPIT = TaxDataEdit(f, office, "eUrzadKontoPIT", QStringLiteral("Konto PIT:"));
    eUrzadKontoPIT->setToolTip(QStringLiteral(u"Rachunek urzędu dla podatku dochodowego (PIT): wpisz go albo "
                                              u"wybierz urząd, a program wstawi jego rachunek"));
    lbUrzadKontoPIT = new QLabel(office);
    lbUrzadKontoPIT->setObjectName(QStringLiteral("lbUrzadKontoPIT"));
    lbUrzadKontoPIT->setWordWrap(true);
    f->addRow(QString(), lbUrzadKontoPIT);
    grid->addWidget(office, 2, 0, 1, 2);
    // The address group spans rows 0 and 1 beside the taxpayer and the business, and the office
    // group fills row 2 across both columns. The empty row 3 takes the spare height, so the groups
    // stay together at the top.
    grid->setRowStretch(3, 1);

    // The m_filling test in this and the following handlers keeps a fill by code from running them
    // on half-filled controls. Code that sets the flag has to refresh the marks itself afterwards.
    ConnectGuarded(eNIP, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            eNIPChange();
    });
    ConnectGuarded(eRegon, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            eRegonChange();
    });
    // The kind of taxpayer decides whether REGON, the names and the business fields are needed, so
    // a switch rechecks them all. One switch toggles both buttons and runs this twice, which does
    // no harm because the marks are only recomputed.
    for (QRadioButton *rb : {rbOsobaFizyczna, rbNieOsobaFizyczna})
        ConnectGuarded(rb, &QRadioButton::toggled, this, [this] {
            if (!m_filling)
                eRegonChange();
        });
    ConnectGuarded(eUrzadKontoPIT, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            eUrzadKontoPITChange();
    });
    ConnectGuarded(eNazwaUrzedu, &TvqxComboBox::Change, this, [this] {
        if (!m_filling)
            eNazwaUrzeduChange();
    });
    // The flat number is left out because it may stay empty and is never marked. The cast of
    // eDataUr gives the list a single element type, which the loop needs.
    for (QLineEdit *e : {eNazwisko, eImie, eNazwaPelna, eKraj, eWoj, ePowiat, eGmina, eUlica, eNrDomu, eMiejscowosc,
                         eKod, ePoczta, eAdresUrzedu, eKodUrzedu, eMiastoUrzedu, eMiejsceProwadzenia,
                         eRodzajDzialalnosci, static_cast<QLineEdit *>(eDataUr)})
        ConnectGuarded(e, &QLineEdit::textChanged, this, [this] {
            if (!m_filling)
                eChange();
        });
    bWybierzUS->SetOnClick([this] { bWybierzUSClick(); });

    // Typed text is kept to the characters the data files store.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        if (!edit->validator())
            edit->setValidator(new TCp1250Validator(edit));
}

void TeEdycjaDanychSkarbowych::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // A window can get several show events. Filling on the first one only keeps a later show from
    // overwriting what the user has entered.
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

// Fills the taxpayer, the address and the place of business, and leaves the tax office, its PIT
// account and the kind of business alone. FormShow calls it with m_filling set and refreshes the
// marks itself. The copy commands call it with the flag clear, so each text that changes runs its
// handler and the marks follow.
void TeEdycjaDanychSkarbowych::LoadCopiedFields(const TSkarboweDane &r)
{
    // Both buttons have to be set: a checked radio button in an exclusive group ignores
    // setChecked(false). With Osoba 0 and the person button checked, this line changes nothing and
    // the next one makes the switch.
    rbOsobaFizyczna->setChecked(r.Osoba != 0);
    rbNieOsobaFizyczna->setChecked(r.Osoba == 0);
    eNIP->setText(r.NIP);
    eRegon->setText(r.REGON);
    eImie->setText(r.Imie);
    eNazwisko->setText(r.Nazwisko);
    eDataUr->SetDate(r.DataUrodzenia);
    eNazwaPelna->setText(r.Nazwapelna);
    eKraj->setText(r.Kraj);
    eWoj->setText(r.Wojewodztwo);
    ePowiat->setText(r.Powiat);
    eGmina->setText(r.Gmina);
    eUlica->setText(r.Ulica);
    eNrDomu->setText(r.NrDomu);
    eNrLokalu->setText(r.NrLokalu);
    eKod->setText(r.KodPocztowy);
    eMiejscowosc->setText(r.Miejscowosc);
    // Index 1 holds the place of business and index 2 the kind of business; StoreFields must use
    // the same indexes.
    eMiejsceProwadzenia->setText(r.ResString(1));
    ePoczta->setText(r.Poczta);
}

void TeEdycjaDanychSkarbowych::FormShow()
{
    // Held until all the controls are filled. Without it, setting the office name would run
    // eNazwaUrzeduChange in the middle of the fill.
    m_filling = true;
    LoadCopiedFields(m_record);
    eRodzajDzialalnosci->setText(m_record.ResString(2));
    eNazwaUrzedu->clear();
    TStringsWithObjects offices;
    ListUrzedySkarbowe(offices, true);
    for (const auto &entry : offices)
        eNazwaUrzedu->AddItem(entry.Text, entry.Object);
    // Adding items to an empty combo can select the first one, so the selection is cleared. This
    // also clears the edit text, so the office name of the record must be set after it; a name
    // that is not in the list is still shown.
    eNazwaUrzedu->setCurrentIndex(-1);
    eNazwaUrzedu->setEditText(m_record.UrzadSkarbowy);
    eAdresUrzedu->setText(m_record.AdresUrzedu);
    eKodUrzedu->setText(m_record.KodUrzedu);
    eMiastoUrzedu->setText(m_record.MiescowoscUrzedu);
    // The PIT account is not stored with the record: without one, that of
    // the office serving the NIP.
    QString pit = m_record.KontoUrzedu3;
    if (pit.isEmpty())
        pit = PitAccountForNip(m_record.NIP);
    eUrzadKontoPIT->setText(pit);
    // The handlers held off during the fill are now run by hand. eNazwaUrzeduChange is left out on
    // purpose: for an office found in the list it would replace the address and account just
    // loaded from the record.
    m_filling = false;
    eNIPChange();
    eRegonChange();
    eUrzadKontoPITChange();
    eChange();
}

void TeEdycjaDanychSkarbowych::eNIPChange() { MarkNeedsAttention(eNIP, !IsValidNip(eNIP->text())); }

void TeEdycjaDanychSkarbowych::eRegonChange()
{
    // A person is never marked for REGON, whatever the field holds; a firm is marked unless the
    // number is valid. With the person button checked the condition is !(false || true), so even a
    // wrong number stays white.
    MarkNeedsAttention(eRegon, !(IsValidRegon(eRegon->text()) || rbOsobaFizyczna->isChecked()));
    eChange();
}

// Recomputes the marks of all required fields, whichever one changed, because the kind of taxpayer
// changes what is required. The marks of NIP, REGON and the PIT account belong to their own
// handlers.
void TeEdycjaDanychSkarbowych::eChange()
{
    const auto empty = [](const QLineEdit *e) { return e->text().trimmed().isEmpty(); };
    for (QLineEdit *e : {eKraj, eWoj, ePowiat, eGmina, eUlica, eNrDomu, eKod, eMiejscowosc, ePoczta, eAdresUrzedu,
                         eKodUrzedu, eMiastoUrzedu})
        MarkNeedsAttention(e, empty(e));
    MarkNeedsAttention(eNazwaUrzedu, eNazwaUrzedu->currentText().trimmed().isEmpty());
    // With neither button checked the taxpayer counts as a firm. For a firm with no names entered,
    // the first name, surname and birth date stay white, while an empty full name, place or kind
    // of business turns yellow; for a person it is the other way round.
    const bool person = rbOsobaFizyczna->isChecked();
    for (QLineEdit *e : {eImie, eNazwisko})
        MarkNeedsAttention(e, person && empty(e));
    MarkNeedsAttention(eDataUr, person && eDataUr->Date() == 0);
    for (QLineEdit *e : {eNazwaPelna, eMiejsceProwadzenia, eRodzajDzialalnosci})
        MarkNeedsAttention(e, !person && empty(e));
}

void TeEdycjaDanychSkarbowych::eUrzadKontoPITChange()
{
    lbUrzadKontoPIT->setText(BranchName(eUrzadKontoPIT->text()));
    // A typed account that is no account is shown before it is used.
    const QString account = eUrzadKontoPIT->text().trimmed();
    // The account is optional, so an empty or blank one is not marked; only an entry that fails
    // the account check is.
    MarkNeedsAttention(eUrzadKontoPIT, !account.isEmpty() && !IsValidBankAccount(account));
    eChange();
}

void TeEdycjaDanychSkarbowych::bWybierzUSClick()
{
    TUrzadSkarbowy *office = ChooseUrzadSkarbowy(eNIP->text());
    if (!office)
        return;
    // Selecting the item may signal a change, so the handler is held off and then called once by
    // hand. The call also reloads the address and account when the chosen office was already the
    // one shown.
    m_filling = true;
    eNazwaUrzedu->SelectItem(office);
    m_filling = false;
    eNazwaUrzeduChange();
}

void TeEdycjaDanychSkarbowych::eNazwaUrzeduChange()
{
    // The office whose entry the combo shows (picked, or typed in full).
    const int index = eNazwaUrzedu->findText(eNazwaUrzedu->currentText());
    // The match is exact and case sensitive, so a partly typed name finds no entry. Without an
    // office the address and account fields keep their contents and only the marks are refreshed;
    // with one, all four are overwritten, including an account typed by hand.
    if (auto *office = dynamic_cast<TUrzadSkarbowy *>(eNazwaUrzedu->ItemObject(index))) {
        m_filling = true;
        eAdresUrzedu->setText(office->Adres);
        eKodUrzedu->setText(office->Kod);
        eMiastoUrzedu->setText(office->Miasto);
        eUrzadKontoPIT->setText(office->TaxAccount(kPitKind));
        m_filling = false;
        // The handler of the account field was held off above, so the branch name is brought up to
        // date here.
        lbUrzadKontoPIT->setText(BranchName(eUrzadKontoPIT->text()));
    }
    eChange();
}

void TeEdycjaDanychSkarbowych::bSkopiujUzytkownikaClick()
{
    const tVqxItem *user = GetOrCreateCurrentUser();
    // Only the fields on screen change; m_record stays as it was until OK. The tax office, its PIT
    // account and the kind of business are not taken over from the user.
    LoadCopiedFields(user->Skarbowe.Value());
}

void TeEdycjaDanychSkarbowych::bSkopiujKontrahentaClick()
{
    const tVqxItem *contractor = RequireCurrentContractor();
    // Takes over the same set of fields as the copy from the user, under the same rules.
    LoadCopiedFields(contractor->Skarbowe.Value());
}

void TeEdycjaDanychSkarbowych::vqxClickableLabel1Click()
{
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy wstawić ze standardowych danych?\r\nNie wszystkie pola zostaną "
                                                u"poprawnie wypełnione, sprawdź dane ręcznie!")))
        return;
    // Unlike the two copy commands, this writes into m_record first and then loads the fields from
    // it. Entries typed since the form opened, in the fields that LoadCopiedFields covers, are
    // therefore replaced by what the record now holds. The tax office fields keep what is on
    // screen.
    DaneToSkarboweDane(m_dane, m_record);
    LoadCopiedFields(m_record);
}

// The reverse of the filling in FormShow, so a new field has to be added in both places. Texts are
// stored as entered, neither trimmed nor checked, and parts of the record without a control here
// keep their values.
void TeEdycjaDanychSkarbowych::StoreFields()
{
    TSkarboweDane &r = m_record;
    r.Osoba = rbOsobaFizyczna->isChecked() ? 1 : 0;
    r.DataUrodzenia = eDataUr->CheckedDate();
    r.Nazwisko = eNazwisko->text();
    r.Imie = eImie->text();
    r.Nazwapelna = eNazwaPelna->text();
    r.Kraj = eKraj->text();
    r.Wojewodztwo = eWoj->text();
    r.Powiat = ePowiat->text();
    r.Gmina = eGmina->text();
    r.Ulica = eUlica->text();
    r.NrDomu = eNrDomu->text();
    r.NrLokalu = eNrLokalu->text();
    r.Miejscowosc = eMiejscowosc->text();
    r.KodPocztowy = eKod->text();
    r.Poczta = ePoczta->text();
    r.NIP = eNIP->text();
    r.REGON = eRegon->text();
    r.UrzadSkarbowy = eNazwaUrzedu->currentText();
    r.AdresUrzedu = eAdresUrzedu->text();
    r.KodUrzedu = eKodUrzedu->text();
    r.MiescowoscUrzedu = eMiastoUrzedu->text();
    r.KontoUrzedu3 = eUrzadKontoPIT->text();
    r.ResString(1) = eMiejsceProwadzenia->text();
    r.ResString(2) = eRodzajDzialalnosci->text();
}

void TeEdycjaDanychSkarbowych::bZastosujClick()
{
    const auto empty = [](const QLineEdit *e) { return e->text().trimmed().isEmpty(); };
    // The question comes up only when the full name, the surname and the town are all blank; with
    // just a town entered, the form closes without asking. Answering no returns to the form with
    // nothing stored.
    if (empty(eNazwaPelna) && empty(eNazwisko) && empty(eMiejscowosc) &&
        !AskDefaultNo(
            QStringLiteral(u"Nie wprowadziłeś żadnych z ważnych danych. Czy na pewno chcesz kontynuować?")))
        return;
    // Must come before the modal result, since ShowTaxDataDialog reads the record as soon as the
    // form reports mrOk.
    StoreFields();
    SetModalResult(mrOk);
}

// Returns true only on OK, and assigns the edited record to the caller's at that point, while the
// form that holds it still exists.
bool ShowTaxDataDialog(TSkarboweDane &record, const TDane &dane)
{
    std::unique_ptr<TeEdycjaDanychSkarbowych> form(CreateForm<TeEdycjaDanychSkarbowych>(record, dane));
    if (form->ShowModal() != mrOk)
        return false;
    record = form->Record();
    return true;
}

bool EditPartyTaxData(tVqxItem *item)
{
    if (!item)
        return false;
    // The dialog works on a local record, so the item is not touched unless the user confirms.
    TSkarboweDane record = item->Skarbowe.Value();
    if (!ShowTaxDataDialog(record, item->Dane))
        return false;
    item->Skarbowe = std::move(record);
    // Called after the new tax data is in place, so whatever reacts to the change finds the new
    // values. It is also called when OK was pressed without any edit.
    item->Changed();
    return true;
}

// Makes the editor reachable through the contacts services, so callers need not know this form. It
// has to run before the service is first used.
void RegisterEdycjaDanychSkarbowych()
{
    ContactsServices().EditPartyTaxData.Register([](tVqxItem *item) { return EditPartyTaxData(item); });
}
