/*
 * Lists the bills of the contracts for a period, for one chosen person or for everyone, sums the
 * paid ones and turns those sums into PIT-11/8B and PIT-4 data. FillPersons loads the combo box
 * with one contract per person, and that contract then stands for the person in the filter, the
 * data panel and PIT-11. CollectItems passes the filter to ListContractIncome, which gives the
 * rows and the totals kept in m_sumy; FormatRow and AfterFill then show them. The declaration
 * buttons take m_sumy from the last fill and do not count again, so the list has to be filled
 * first.
 */
#include "staff/ModulUmowyPrzychody.h"

#include "contacts/EdycjaDanychSkarbowych.h"
#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "data/TaxData.h"
#include "printing/DeklaracjeHtml.h"
#include "app/PrintTemplates.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "staff/ModulUmowy.h"
#include "staff/Umowa.h"
#include "taxes/DaneDeklaracji.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxComboBox.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QSet>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringBuilder>

#include <cmath>

namespace {

// Used both as the base name of the template file and as the form name given to
// GenerateDeclaration, so the two have to stay equal.
const QString kPit11 = QStringLiteral("pit_11-8B");
const QString kPit4 = QStringLiteral("pit_4");
const QString kWszyscy = QStringLiteral("- wszyscy");

// Gives null both for a null object and for an object of another type, so callers need only one
// test.
TUmowa *AsUmowa(tVqxObject *object) { return dynamic_cast<TUmowa *>(object); }

// "7=", "7A=X" and surname, first name, birth date for a payer who is a
// natural person; "7=X", "7A=" and the full name otherwise; then the
// address 9 to 18.
void SetPayer(TDaneDeklaracji &d, const TSkarboweDane &payer)
{
    // Only the value 1 means a natural person; every other value takes the full-name branch.
    const bool person = payer.Osoba == 1;
    d.Set(QStringLiteral("7"), person ? QString() : QStringLiteral("X"));
    d.Set(QStringLiteral("7A"), person ? QStringLiteral("X") : QString());
    d.Set(QStringLiteral("8"), person ? payer.Nazwisko + QStringLiteral(", ") + payer.Imie + QStringLiteral(", ") +
                                            FormatDateShort(payer.DataUrodzenia)
                                      : payer.Nazwapelna);
    // The order is the field order: Kraj goes to field 9, NrDomu to 14, Poczta to 18. Moving an
    // entry puts its text in the wrong box of both declarations.
    const QString address[] = {payer.Kraj,   payer.Wojewodztwo, payer.Powiat,      payer.Gmina,       payer.Ulica,
                               payer.NrDomu, payer.NrLokalu,    payer.Miejscowosc, payer.KodPocztowy, payer.Poczta};
    for (int i = 0; i < 10; ++i)
        d.Set(QString::number(9 + i), address[i]);
}

} // namespace

// The text by which two contracts count as the same person. The combo box and the list filter both
// go through it, so they have to use the same byName for the choice to match its contracts.
QString ContractPerson(const TUmowa &contract, bool byName)
{
    return byName ? contract.Zleceniobiorca.Nazwa : ContractPersonKey(contract);
}

// Keeps the list's order and pairs each person with the first contract found for them; later
// contracts with the same key are skipped. Items that are empty or are not contracts are passed
// over.
void CollectContractPersons(tVqxList &list, bool byName, TStringsWithObjects &persons)
{
    persons.clear();
    QSet<QString> seen;
    const qsizetype count = list.Count();
    for (qsizetype i = 0; i < count; ++i) {
        TUmowa *contract = AsUmowa(list.RawItem(i) ? list.RawItem(i)->AsObject() : nullptr);
        if (!contract)
            continue;
        QString key = ContractPerson(*contract, byName);
        if (seen.contains(key))
            continue;
        // The set takes its copy before the next line moves the key away; the other way round it
        // would store a moved-from string.
        seen.insert(key);
        persons.append({std::move(key), contract});
    }
}

// Builds rows and totals in one pass, so both follow the same filter. Each row carries its object:
// a contract for a person's heading, a bill for a bill line, which is how FormatRow and
// SelectedBill tell them apart.
void ListContractIncome(tVqxList &list, const TPrzychodyFiltr &filtr, TStringsWithObjects &rows,
                        TPrzychodySumy &sumy)
{
    rows.clear();
    sumy = TPrzychodySumy();
    // Worked out once before the loop. It stays empty when everyone is listed, and the comparison
    // below is then skipped.
    const QString person = filtr.Osoba ? ContractPerson(*filtr.Osoba, filtr.WgNazwiska) : QString();
    const QString *previousName = nullptr;
    const qsizetype count = list.Count();
    for (qsizetype i = 0; i < count; ++i) {
        TUmowa *contract = AsUmowa(list.RawItem(i) ? list.RawItem(i)->AsObject() : nullptr);
        // Tested before BillCount and Bill are asked, so a contract that has no bills made adds
        // neither rows nor a heading.
        if (!contract || !contract->RachunkiIfMade())
            continue;
        if (filtr.Osoba && ContractPerson(*contract, filtr.WgNazwiska) != person)
            continue;
        const bool authors = contract->AuthorsRights();
        for (int b = 0; b < contract->BillCount(); ++b) {
            TRachunekUmowy *bill = contract->Bill(b);
            if (!bill)
                continue;
            const bool paid = bill->Paid();
            if (!paid && !filtr.NieZaplaconeTez)
                continue;
            // A paid bill counts on its payment date, and so does an unpaid one that has such a
            // date; otherwise the bill date decides. An unpaid bill dated 10 March with no payment
            // date thus falls in March.
            const TDateTime date = paid || bill->PaymentDate() != 0 ? bill->PaymentDate() : bill->BillDate();
            // Both ends belong to the period, and a bound of 0 leaves that side open.
            if ((filtr.Od != 0 && date < filtr.Od) || (filtr.Do != 0 && date > filtr.Do))
                continue;
            // Headings are needed only when everyone is listed. This comes after the paid and date
            // tests, so a heading is written only when a bill follows it, and consecutive
            // contracts with the same name share one. The pointer refers to the name inside the
            // contract, which the loop does not change.
            if (!filtr.Osoba && (!previousName || *previousName != contract->Zleceniobiorca.Nazwa)) {
                rows.append({QStringLiteral("<b></>\r\n") + DaneDisplayName(contract->Zleceniobiorca), contract});
                previousName = &contract->Zleceniobiorca.Nazwa;
            }
            rows.append({QString(), bill});
            // Money never paid is no income: an unpaid bill is listed, not declared.
            if (!paid)
                continue;
            // Contributions are summed over both kinds of contract; only the four amounts below
            // are split by authors' rights.
            sumy.Skladki += bill->Amount(krSkladkiZleceniobiorcy);
            sumy.Zdrowotna += bill->Amount(krZdrowotna);
            sumy.ZdrowotnaOdl += bill->Amount(krZdrowotnaOdliczana);
            // The slots are 0 gross, 1 costs, 2 income, 3 advance. Pit11Data and Pit4Data read
            // them by these numbers, so a change of order has to be made there too.
            std::array<Money, 4> &group = authors ? sumy.Autorskie : sumy.Inne;
            group[0] += bill->Amount(krBrutto);
            group[1] += bill->Amount(krKoszty);
            group[2] += bill->Amount(krDochod);
            group[3] += bill->Amount(krZaliczka);
        }
    }
}

// Reads the tax data stored in the contract, not Zleceniobiorca. Null means no single person is
// chosen and gives the prompt to pick one.
QString ContractPersonData(const TUmowa *contract)
{
    if (!contract)
        return QStringLiteral(u"- wybierz wykonawcę z listy");
    const TSkarboweDane &t = contract->DaneSkarbowe;
    return t.Imie % u' ' % t.Nazwisko % QStringLiteral(", NIP: ") % t.NIP % QStringLiteral("\r\n") % t.Ulica % u' ' %
           t.NrDomu % u' ' % t.NrLokalu % QStringLiteral(", ") % t.KodPocztowy % u' ' % t.Miejscowosc %
           QStringLiteral(", ur. ") % FormatDateShort(t.DataUrodzenia) % QStringLiteral(u"\r\nUrząd skarbowy: ") %
           t.UrzadSkarbowy % QStringLiteral(", ") % t.AdresUrzedu;
}

// Joins three sources: the payer from the user's tax data, the person's name, NIP and birth date
// from Zleceniobiorca, and the address and tax office from the contract's DaneSkarbowe. The two
// edit commands of the module change the last two separately. The sums have to be those of this
// person and period, as nothing here filters them.
TDaneDeklaracji Pit11Data(const TPrzychodySumy &sumy, const tVqxItem &user, const TUmowa &person, TDateTime od,
                          TDateTime doDnia)
{
    // 7 and 79 are the numbers whose "A" keys, 7A and 79A, are set further down.
    TDaneDeklaracji d(NumberedDeclarationKeys(85, {7, 79}));
    const TSkarboweDane &payer = user.Skarbowe.Value();
    const TSkarboweDane &tax = person.DaneSkarbowe;
    const TDane &contractor = person.Zleceniobiorca;
    d.Set(QStringLiteral("1"), payer.NIP);
    d.SetDate(QStringLiteral("4"), od);
    d.SetDate(QStringLiteral("5"), doDnia);
    d.Set(QStringLiteral("6"), tax.UrzadSkarbowy);
    SetPayer(d, payer);
    d.Set(QStringLiteral("19"), contractor.NIP);
    d.Set(QStringLiteral("20"), contractor.Nazwisko);
    d.Set(QStringLiteral("21"), contractor.Imie);
    d.SetDate(QStringLiteral("22"), contractor.DataUrodzenia);
    // Same order as in SetPayer, but starting at 23: Kraj is field 23 and Poczta field 32.
    const QString address[] = {tax.Kraj,   tax.Wojewodztwo, tax.Powiat,      tax.Gmina,       tax.Ulica,
                               tax.NrDomu, tax.NrLokalu,    tax.Miejscowosc, tax.KodPocztowy, tax.Poczta};
    for (int i = 0; i < 10; ++i)
        d.Set(QString::number(23 + i), address[i]);
    const auto amount = [&d](int key, Money value) { d.SetAmount(QString::number(key), value); };
    amount(52, sumy.Inne[0]);
    amount(53, sumy.Inne[1]);
    // Income is computed here as gross less costs, so 1000 and 200 give 800. Slot 2 is used only
    // for authors' rights, where the loop below puts slots 0 to 3 in fields 68 to 71.
    amount(54, sumy.Inne[0] - sumy.Inne[1]);
    amount(55, sumy.Inne[3]);
    for (int i = 0; i < 4; ++i)
        amount(68 + i, sumy.Autorskie[size_t(i)]);
    amount(75, sumy.Skladki);
    amount(76, sumy.ZdrowotnaOdl);
    d.Set(QStringLiteral("79A"), QStringLiteral("X"));
    d.Set(QStringLiteral("80"), payer.Imie);
    d.Set(QStringLiteral("81"), payer.Nazwisko);
    return d;
}

// Month and year come from the start date alone, so the period has to be checked with
// CheckPit4Period first. Field 6 is the payer's own tax office here, while PIT-11 takes the
// contractor's.
TDaneDeklaracji Pit4Data(const TPrzychodySumy &sumy, const tVqxItem &user, TDateTime od)
{
    TDaneDeklaracji d(NumberedDeclarationKeys(60, {7}));
    const TSkarboweDane &payer = user.Skarbowe.Value();
    d.Set(QStringLiteral("1"), payer.NIP);
    d.Set(QStringLiteral("4"), QString::number(MonthOf(od)));
    d.Set(QStringLiteral("5"), QString::number(YearOf(od)));
    d.Set(QStringLiteral("6"), payer.UrzadSkarbowy);
    SetPayer(d, payer);
    // Advances of both groups together: 100 from other contracts and 50 from authors' rights put
    // 150 in each of the three fields.
    const Money advances = sumy.Inne[3] + sumy.Autorskie[3];
    for (int key : {50, 51, 53})
        d.SetAmount(QString::number(key), advances);
    d.Set(QStringLiteral("55"), payer.Imie);
    d.Set(QStringLiteral("56"), payer.Nazwisko);
    return d;
}

void CheckPit4Period(TDateTime od, TDateTime doDnia)
{
    // The zero tests come first, so open dates are not taken apart. The floor drops the time of
    // day, so an end on 31 January at 23:59 still matches. 1 January to 28 February fails, because
    // the end is compared with the last day of the start's month.
    const bool wholeMonth = od != 0 && doDnia != 0 && DayOf(od) == 1 && std::floor(doDnia) == LastDayOfMonth(od);
    RaiseWhen(!wholeMonth, QStringLiteral(u"Do PIT-4 musisz wybrać jeden pełny miesiąc!"));
}

void InstallContractDeclarationTemplates()
{
    for (const QString &form : {kPit11, kPit4})
        InstallProgramTemplate(form + QStringLiteral(".vqx"), form + QStringLiteral(".vqx"));
}

// ---- The module --------------------------------------------------------------------------

TeModulUmowyPrzychody::TeModulUmowyPrzychody(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulUmowyPrzychody"));
    setWindowTitle(QStringLiteral("Przychody z umów"));
    resize(1100, 680);

    auto *filters = new TvqxPanel(pFiltr, alTop);
    filters->setObjectName(QStringLiteral("pFiltrOsoba"));
    auto *who = new QLabel(QStringLiteral("Wykonawca:"), filters);
    SetAlign(who, alLeft);
    cbKto = new TvqxComboBox(filters);
    cbKto->setObjectName(QStringLiteral("cbKto"));
    cbKto->setFixedWidth(300);
    SetAlign(cbKto, alLeft);
    cbWgNazwisku = AddFilterBox(filters, "cbWgNazwisku", QStringLiteral("wg nazwiska"), false);
    cbNieZaplaconeTez = AddFilterBox(filters, "cbNieZaplaconeTez", QStringLiteral(u"niezapłacone też"), false);
    cbRzus = AddFilterBox(filters, "cbRzus", QStringLiteral("ZUS"), true);
    cbRpit = AddFilterBox(filters, "cbRpit", QStringLiteral("PIT"), true);
    cbRwyplata = AddFilterBox(filters, "cbRwyplata", QStringLiteral(u"wypłata"), true);
    // The row's height has to be set before the next line reads it. With a combo box hint of 24
    // the row gets 28 and pFiltr 28 + 28 + 6 = 62.
    filters->setFixedHeight(cbKto->sizeHint().height() + 4);
    pFiltr->setFixedHeight(28 + filters->height() + 6);
    // The activated signal comes only from the user's choice, so filling the combo box in
    // FillPersons does not start a refresh by itself.
    connect(cbKto, &QComboBox::activated, this, [this] { GuardedCall([this] { RefreshList(); }); });
    // This box changes the keys that tell persons apart, so the combo box has to be rebuilt before
    // the list is filled again.
    connect(cbWgNazwisku, &QCheckBox::toggled, this, [this] { GuardedCall([this] { RebuildPersons(); }); });
    connect(cbNieZaplaconeTez, &QCheckBox::toggled, this, [this] { GuardedCall([this] { RefreshList(); }); });
    // These boxes only show or hide columns; rows and totals stay as they are.
    for (QCheckBox *b : {cbRzus, cbRpit, cbRwyplata})
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbRClick(); }); });

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(200);
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                               std::function<void()> click) {
        AddCommandLabel(pPrzyciski, name, caption, glyph, std::move(click));
    };
    button("bPokaz", QStringLiteral(u"Pokaż"), b_Szukaj, [this] { bPokazClick(); });
    button("bDrukujKartePrzychodow", QStringLiteral(u"Karta wynagrodzeń"), b_Drukuj_Wykaz,
           [this] { bDrukujKartePrzychodowClick(); });
    button("bWygenerujPIT11_8B", QStringLiteral("PIT-11/8B"), b_Ksiazka, [this] { bWygenerujPIT11_8BClick(); });
    button("bPIT4", QStringLiteral("PIT-4"), b_Ksiazka, [this] { bPIT4Click(); });
    button("vqxClickablabel5", QStringLiteral("Rozliczenie rachunku"), b_Drukuj, [this] { vqxClickablabel5Click(); });
    button("bEdytujDaneSkarbowe", QStringLiteral("Dane skarbowe wykonawcy"), b_Write,
           [this] { bEdytujDaneSkarboweClick(); });
    mDane = new QPlainTextEdit(pPrzyciski);
    mDane->setObjectName(QStringLiteral("mDane"));
    mDane->setReadOnly(true);
    SetAlign(mDane, alClient);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmPrzychody"));
    AddCommandItem(menu, "Edytujdanewumowie1", QStringLiteral("Edytuj dane wykonawcy w umowie"),
                   [this] { Edytujdanewumowie1Click(); });
    AddCommandItem(menu, "Edytujdaneskarbowe1", QStringLiteral("Edytuj dane skarbowe wykonawcy"),
                   [this] { bEdytujDaneSkarboweClick(); });
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the signal gives the position in viewport coordinates, so the viewport,
    // not the grid, does the mapping.
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(sg->viewport()->mapToGlobal(at)); });
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { sgDblClick(); }); });

    SetTitles(BillGridTitles());
}

tVqxList *TeModulUmowyPrzychody::List() const { return ContractsList(); }

// The persons are loaded once, before the base class handles the event, so a choice already exists
// by then. If FillPersons is left by an error, its flag stays unset and the next showing tries
// again.
void TeModulUmowyPrzychody::showEvent(QShowEvent *event)
{
    if (!m_personsBuilt)
        GuardedCall([this] { FillPersons(); });
    TeModulListy::showEvent(event);
}

void TeModulUmowyPrzychody::FillPersons()
{
    TStringsWithObjects persons;
    if (tVqxList *list = ContractsList())
        CollectContractPersons(*list, cbWgNazwisku->isChecked(), persons);
    cbKto->clear();
    for (const TStringWithObject &p : persons)
        cbKto->AddItem(p.Text, p.Object);
    // Added last and without a contract, so a null ChosenContract stands for everyone. Index 0 is
    // therefore the first person, or everyone when there are no contracts.
    cbKto->AddItem(kWszyscy);
    cbKto->setCurrentIndex(0);
    m_personsBuilt = true;
}

void TeModulUmowyPrzychody::RebuildPersons()
{
    FillPersons();
    RefreshList();
}

TUmowa *TeModulUmowyPrzychody::ChosenContract() const { return AsUmowa(cbKto->GetSelectedItem()); }

// For the commands that edit one person's data; choosing everyone ends in this error.
TUmowa &TeModulUmowyPrzychody::ChosenContractOrError() const
{
    TUmowa *contract = ChosenContract();
    if (!contract)
        RaiseError(QStringLiteral(u"Błąd wyboru z listy.\r\nAby funkcja działała, musisz mieć jakieś zapłacone "
                                  u"rachunki za dany okres."));
    return *contract;
}

void TeModulUmowyPrzychody::CollectItems(TStringsWithObjects &strings)
{
    strings.clear();
    // Cleared before the early return, so totals of an earlier fill cannot reach a declaration
    // when there is no contract list.
    m_sumy = TPrzychodySumy();
    tVqxList *list = ContractsList();
    if (!list)
        return;
    TPrzychodyFiltr f;
    belka->GetDates(f.Od, f.Do);
    f.Osoba = ChosenContract();
    f.WgNazwiska = cbWgNazwisku->isChecked();
    f.NieZaplaconeTez = cbNieZaplaconeTez->isChecked();
    ListContractIncome(*list, f, strings, m_sumy);
}

// A bill writes its own cells and adds to the sums. A contract is a person's heading and fills
// only column 1, with the name escaped so that its characters are not read as markup.
void TeModulUmowyPrzychody::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    if (const auto *bill = dynamic_cast<const TRachunekUmowy *>(object))
        bill->SetSgRow(row, sums);
    else if (const auto *contract = AsUmowa(object))
        row.SetCell(1, QStringLiteral("<b></>") + EscapeMarkup(DaneDisplayName(contract->Zleceniobiorca)));
}

void TeModulUmowyPrzychody::AfterFill()
{
    WritePaidBillsCount(sg, m_items);
    cbRClick();
    ShowPersonData();
}

void TeModulUmowyPrzychody::ShowPersonData() { mDane->setPlainText(ContractPersonData(ChosenContract())); }

// Columns 5 to 12 are the ZUS group and the tax group starts at 13. These numbers follow the order
// of BillGridTitles and have to move with it.
void TeModulUmowyPrzychody::cbRClick()
{
    ShowBillColumns(sg, cbRzus->isChecked(), 5, 12, cbRpit->isChecked(), 13, cbRwyplata->isChecked());
}

TRachunekUmowy &TeModulUmowyPrzychody::SelectedBill() const
{
    // A person's heading row holds no bill.
    auto *bill = dynamic_cast<TRachunekUmowy *>(GridSelectedObject(sg));
    if (!bill)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return *bill;
}

void TeModulUmowyPrzychody::sgDblClick()
{
    SelectedBill().Edytuj();
    // Editing can change the dates, amounts or paid state, so rows and totals are collected again.
    RefreshList();
}

void TeModulUmowyPrzychody::vqxClickablabel5Click() { SelectedBill().PrintBillSettlement(); }

void TeModulUmowyPrzychody::bDrukujKartePrzychodowClick()
{
    PrintGrid(sg, QStringLiteral(u"KARTA WYNAGRODZEŃ - ") + belka->GetPeriodText() + QStringLiteral("\r\n") +
                      cbKto->currentText(),
              mDane->toPlainText(), true);
}

// Changes only the contract behind the chosen person, not their other contracts. ShowPersonData
// and Pit11Data read the same one, so the new data shows in both.
void TeModulUmowyPrzychody::bEdytujDaneSkarboweClick()
{
    TUmowa &contract = ChosenContractOrError();
    ShowTaxDataDialog(contract.DaneSkarbowe, contract.Zleceniobiorca);
    contract.SetHasTaxData(true);
    contract.Changed();
    ShowPersonData();
}

void TeModulUmowyPrzychody::Edytujdanewumowie1Click()
{
    TUmowa &contract = ChosenContractOrError();
    Services().EditDane(contract.Zleceniobiorca);
    contract.Changed();
    ShowPersonData();
}

// Every check runs before the template is installed or the form generated. One person is required
// because m_sumy would otherwise hold everybody's totals.
void TeModulUmowyPrzychody::bWygenerujPIT11_8BClick()
{
    tVqxItem *user = GetOrCreateCurrentUser();
    const TUmowa *person = ChosenContract();
    RaiseWhen(!person, QStringLiteral(u"Musisz wybrać z listy jednego, konkretnego wykonawcę!"));
    TDateTime od = 0, doDnia = 0;
    belka->GetDates(od, doDnia);
    RaiseWhen(od == 0 || doDnia == 0, QStringLiteral(u"Wybierz okres, za jaki wygenerować deklarację rozliczeniową!"));
    RequireCompleteTaxData(user);
    const QStringList lines = Pit11Data(m_sumy, *user, *person, od, doDnia).Lines();
    InstallContractDeclarationTemplates();
    GenerateDeclaration(lines, kPit11);
}

void TeModulUmowyPrzychody::bPIT4Click()
{
    // PIT-4 declares the advances for all persons together, so the totals must not be narrowed to
    // one.
    RaiseWhen(ChosenContract() != nullptr, QStringLiteral(u"Wybierz z listy wykonawców: \"wszyscy\"!"));
    TDateTime od = 0, doDnia = 0;
    belka->GetDates(od, doDnia);
    CheckPit4Period(od, doDnia);
    tVqxItem *user = GetOrCreateCurrentUser();
    RequireCompleteTaxData(user);
    const QStringList lines = Pit4Data(m_sumy, *user, od).Lines();
    InstallContractDeclarationTemplates();
    GenerateDeclaration(lines, kPit4);
}

void RegisterContractIncomeModule() { RegisterModuleForm(249, FormClassOf<TeModulUmowyPrzychody>()); }
