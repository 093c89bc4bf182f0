/*
 * Edits a contract in a dialog of three pages and makes new contracts by copying old ones. On the
 * first show the contract's values go into the controls; from then on the user works only on the
 * form, and bOKClick reads, checks and stores everything in one pass, so Cancel leaves the
 * contract as it was. Tax data changed along the way waits in m_taxData until the same OK.
 * CopyContract fills a new contract, runs it through this editor and hands it to the contracts
 * list only when the editor closed with OK.
 */
#include "staff/EdycjaUmowy.h"

#include "contacts/EdycjaDanychSkarbowych.h"
#include "app/WyborKontrahenta.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "staff/StaffSlots.h"
#include "staff/Umowa.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/NamedWidget.h"
#include "ui/SlotGuard.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The contract's clause flags, by box (the order of TeEdycjaUmowy::Clauses).
constexpr TUmowa::Slot kClauseFlags[] = {TUmowa::ClauseTermSlot,      TUmowa::ClauseWrittenFormSlot,
                                         TUmowa::ClauseInstructionsSlot, TUmowa::ClauseCivilCodeSlot,
                                         TUmowa::ClauseDamageSlot,    TUmowa::ClauseFaultSlot,
                                         TUmowa::AuthorsRightsSlot};

} // namespace

// The kind alone decides which fields are checked, so an empty amount that belongs to another kind
// is no error. The first failed check leaves by RaiseWhen, and bOKClick relies on that: it calls
// this before it touches the contract.
void CheckContractPay(const TContractPay &pay)
{
    switch (pay.Kind) {
    case 1:
        RaiseWhen(pay.Fixed == Money(), QStringLiteral(u"Podaj kwotę wynagrodzenia!"));
        break;
    case 2:
        RaiseWhen(pay.Monthly == Money(), QStringLiteral(u"Podaj kwotę wypłaty!"));
        // A payment on the very day of drawing up passes. The test for 0 matters when neither date
        // is set: 0 < 0 is false, so the comparison alone would let the missing date through.
        RaiseWhen(pay.FirstPayment < pay.DrawnUp || pay.FirstPayment == 0,
                  QStringLiteral(u"Podaj poprawną datę pierwszej wypłaty!"));
        // The spin box on the form goes from 0 to 99, so the range is enforced here: 24 is
        // accepted, 0 and 25 are refused.
        RaiseWhen(pay.Months < 1 || pay.Months > 24, QStringLiteral(u"Podaj częstotliwość wypłaty!"));
        break;
    case 3:
        RaiseWhen(pay.Rate == Money(), QStringLiteral(u"Podaj stawkę wynagrodzenia!"));
        RaiseWhen(pay.RateText.trimmed().isEmpty(), QStringLiteral(u"Podaj opis stawki!"));
        break;
    default:
        // The default branch takes kind 0 and any number other than 1 to 3. Blanks at the ends do
        // not count: a description of three letters between four spaces has length 3 and is
        // refused.
        RaiseWhen(pay.Description.trimmed().size() < 5, QStringLiteral(u"Podaj opis wynagrodzenia!"));
        break;
    }
}

// Builds the controls without any values; FormShow loads those on the first show. The contract is
// kept as a plain pointer and not owned, so it must live as long as the form is in use. It may be
// null: FormShow and the button handlers then return at once.
TeEdycjaUmowy::TeEdycjaUmowy(TUmowa *contract, QWidget *parent) : TVqxForm(parent), m_contract(contract)
{
    setWindowTitle(QStringLiteral("Edycja umowy"));

    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;
    bEdytujDaneSkarbowe = named(new TvqxColorButton(buttons.Panel), "bEdytujDaneSkarbowe");
    bEdytujDaneSkarbowe->setText(QStringLiteral("Dane skarbowe wykonawcy"));
    SetAlign(bEdytujDaneSkarbowe, alLeft);
    bEdytujDaneSkarbowe->SetOnClick([this] { bEdytujDaneSkarboweClick(); });
    bWstaw = named(new TvqxColorButton(buttons.Panel), "bWstaw");
    bWstaw->setText(QStringLiteral("Wstaw wykonawcę z bazy"));
    SetAlign(bWstaw, alLeft);
    bWstaw->SetOnClick([this] { bWstawClick(); });

    nb = named(new QTabWidget(this), "nb");
    SetAlign(nb, alClient);

    const auto dateEdit = [](QWidget *parent, const char *name) {
        auto *edit = named(new TvqxDateEdit(parent), name);
        edit->setMaximumWidth(130);
        return edit;
    };
    const auto spin = [](QWidget *parent, const char *name, int maximum) {
        auto *edit = named(new QSpinBox(parent), name);
        edit->setRange(0, maximum);
        edit->setMaximumWidth(80);
        return edit;
    };
    const auto money = [](QWidget *parent, const char *name) {
        auto *edit = named(new TvqxCurrencyEdit(parent), name);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(130);
        return edit;
    };

    // Page 1: the parties, the kind, number and dates.
    auto *page1 = named(new QWidget(nb), "tsStrony");
    auto *g1 = new QGridLayout(page1);
    // Both party grids are set up by the same lambda, so the principal and the contractor are
    // edited under the same settings.
    const auto partyGrid = [page1](const char *name) {
        auto *grid = named(new TvqxUserData(page1), name);
        grid->SettypDanych(typCustom);
        grid->SetTylkoUmowa(true);
        grid->SetEditing(true);
        grid->setMinimumHeight(220);
        return grid;
    };
    gridZleceniodawca = partyGrid("gridZleceniodawca");
    gridWykonawca = partyGrid("gridWykonawca");
    g1->addWidget(new QLabel(QStringLiteral("<b>Zleceniodawca</b>"), page1), 0, 0, 1, 2);
    g1->addWidget(new QLabel(QStringLiteral("<b>Wykonawca</b>"), page1), 0, 2, 1, 2);
    g1->addWidget(gridZleceniodawca, 1, 0, 1, 2);
    g1->addWidget(gridWykonawca, 1, 2, 1, 2);
    cbRodzajUmowy = named(new QComboBox(page1), "cbRodzajUmowy");
    // The order of the items is a rule, not just a look: FormShow selects by index and bOKClick
    // reads it back, with 1 for specific work, 2 for employment and 0 for neither. A new kind put
    // in the middle would change the meaning of the indexes there.
    cbRodzajUmowy->addItems({QStringLiteral("umowa zlecenie"), QStringLiteral(u"umowa o dzieło"),
                             QStringLiteral(u"umowa o pracę")});
    lbNumer = named(new QLineEdit(page1), "lbNumer");
    eDataSporzadzenia = dateEdit(page1, "eDataSporzadzenia");
    eMiejsceSporzadzenia = NewDictionaryCombo(page1, "eMiejsceSporzadzenia", u"Umowy-Miejsca wystawienia.dat");
    eTerminOd = dateEdit(page1, "eTerminOd");
    eTerminDo = dateEdit(page1, "eTerminDo");
    cbWykonano = named(new QCheckBox(QStringLiteral(u"Umowa wykonana, dnia:"), page1), "cbWykonano");
    eDataWykonania = dateEdit(page1, "eDataWykonania");
    const auto label = [](QWidget *parent, const char16_t *caption) {
        return new QLabel(QString::fromUtf16(caption), parent);
    };
    // Rows 0 and 1 are taken by the captions and the party grids. Each row holds two label and
    // field pairs, and the row++ in the last call of a row moves on to the next.
    int row = 2;
    g1->addWidget(label(page1, u"Rodzaj umowy:"), row, 0);
    g1->addWidget(cbRodzajUmowy, row, 1);
    g1->addWidget(label(page1, u"Numer umowy:"), row, 2);
    g1->addWidget(lbNumer, row++, 3);
    g1->addWidget(label(page1, u"Data sporządzenia:"), row, 0);
    g1->addWidget(eDataSporzadzenia, row, 1);
    g1->addWidget(label(page1, u"Miejsce sporządzenia:"), row, 2);
    g1->addWidget(eMiejsceSporzadzenia, row++, 3);
    g1->addWidget(label(page1, u"Termin od:"), row, 0);
    g1->addWidget(eTerminOd, row, 1);
    g1->addWidget(label(page1, u"Termin do:"), row, 2);
    g1->addWidget(eTerminDo, row++, 3);
    g1->addWidget(cbWykonano, row, 0);
    g1->addWidget(eDataWykonania, row++, 1);
    // The spare height goes to row 1, so the party grids grow with the window while the fields
    // below keep their height.
    g1->setRowStretch(1, 1);
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);
    nb->addTab(page1, QStringLiteral("Strony i termin"));

    // Page 2: heading, subject, clauses and further provisions.
    auto *page2 = named(new QWidget(nb), "tsPrzedmiot");
    auto *g2 = new QGridLayout(page2);
    eNaglowek = NewDictionaryCombo(page2, "eNaglowek", u"Umowy-Dodatkowe informacje.dat");
    mPrzedmiot = named(new QPlainTextEdit(page2), "mPrzedmiot");
    mdodatkowe = named(new QPlainTextEdit(page2), "mdodatkowe");
    const auto box = [page2](const char *name, const char16_t *caption) {
        return named(new QCheckBox(QString::fromUtf16(caption), page2), name);
    };
    cbNieWykonanie = box("cbNieWykonanie", u"Kary za niewykonanie umowy w terminie");
    cbPisemnie = box("cbPisemnie", u"Zmiany umowy tylko na piśmie");
    cbWskazowki = box("cbWskazowki", u"Wykonawca działa według wskazówek zleceniodawcy");
    cbKC = box("cbKC", u"W sprawach nieuregulowanych stosuje się Kodeks cywilny");
    cbWykonanieWadliwe = box("cbWykonanieWadliwe", u"Odpowiedzialność za wadliwe wykonanie i szkody");
    cbOdstapienie = box("cbOdstapienie", u"Odstąpienie od umowy z winy wykonawcy");
    cbPrawaAutorskie = box("cbPrawaAutorskie", u"Przeniesienie praw autorskich");
    eIleKopii = spin(page2, "eIleKopii", 99);
    row = 0;
    g2->addWidget(label(page2, u"Nagłówek:"), row, 0);
    g2->addWidget(eNaglowek, row++, 1);
    g2->addWidget(label(page2, u"Przedmiot umowy:"), row, 0, Qt::AlignTop);
    g2->addWidget(mPrzedmiot, row++, 1);
    // This order only places the boxes on the page. Which flag a box is stored in depends on
    // Clauses and kClauseFlags.
    for (QCheckBox *b : {cbNieWykonanie, cbPisemnie, cbWskazowki, cbKC, cbWykonanieWadliwe, cbOdstapienie,
                         cbPrawaAutorskie})
        g2->addWidget(b, row++, 1);
    g2->addWidget(label(page2, u"Dodatkowe postanowienia:"), row, 0, Qt::AlignTop);
    g2->addWidget(mdodatkowe, row++, 1);
    g2->addWidget(label(page2, u"Liczba egzemplarzy:"), row, 0);
    g2->addWidget(eIleKopii, row++, 1);
    g2->setColumnStretch(1, 1);
    nb->addTab(page2, QStringLiteral("Przedmiot i postanowienia"));

    // Page 3: the pay.
    auto *page3 = named(new QWidget(nb), "tsWynagrodzenie");
    auto *g3 = new QGridLayout(page3);
    // Qt makes radio buttons with the same parent exclusive by themselves, so the four kinds of
    // pay form one group without a QButtonGroup. A button given another parent would drop out of
    // the group, and Pay could then find two of them checked.
    const auto radio = [page3](const char *name, const char16_t *caption) {
        return named(new QRadioButton(QString::fromUtf16(caption), page3), name);
    };
    rbStalaKwota = radio("rbStalaKwota", u"Stała kwota za całą umowę:");
    eStalaKwota = money(page3, "eStalaKwota");
    rbStalaKwotaCoMiesiac = radio("rbStalaKwotaCoMiesiac", u"Stała kwota co miesiąc:");
    eKwotaCoMiesiac = money(page3, "eKwotaCoMiesiac");
    ePierwszaWyplata = dateEdit(page3, "ePierwszaWyplata");
    // Allows more than the check accepts: a value over 24 can be typed, but CheckContractPay
    // refuses it on OK when monthly pay is chosen.
    eStalaKwotaPrzezIleMiesiecy = spin(page3, "eStalaKwotaPrzezIleMiesiecy", 99);
    rbWynagrodzenieWgStawki = radio("rbWynagrodzenieWgStawki", u"Wynagrodzenie według stawki:");
    eStawka = money(page3, "eStawka");
    eOpisStawki = NewDictionaryCombo(page3, "eOpisStawki", u"Umowy-Opisy stawek.dat");
    rbWynagrodzenieOpisowe = radio("rbWynagrodzenieOpisowe", u"Wynagrodzenie opisowe:");
    mOpisWynagrodzenia = NewDictionaryCombo(page3, "mOpisWynagrodzenia", u"Umowy-Opisy wynagrodzenia.dat");
    ceWyplataDni = spin(page3, "ceWyplataDni", 365);
    cbPrzelewem = named(new QCheckBox(QStringLiteral("Wynagrodzenie przelewem"), page3), "cbPrzelewem");
    row = 0;
    g3->addWidget(rbStalaKwota, row, 0);
    g3->addWidget(eStalaKwota, row++, 1);
    g3->addWidget(rbStalaKwotaCoMiesiac, row, 0);
    g3->addWidget(eKwotaCoMiesiac, row++, 1);
    g3->addWidget(label(page3, u"    pierwsza wypłata:"), row, 0);
    g3->addWidget(ePierwszaWyplata, row++, 1);
    g3->addWidget(label(page3, u"    przez ile miesięcy:"), row, 0);
    g3->addWidget(eStalaKwotaPrzezIleMiesiecy, row++, 1);
    g3->addWidget(rbWynagrodzenieWgStawki, row, 0);
    g3->addWidget(eStawka, row++, 1);
    g3->addWidget(label(page3, u"    za:"), row, 0);
    g3->addWidget(eOpisStawki, row++, 1, 1, 2);
    g3->addWidget(rbWynagrodzenieOpisowe, row, 0);
    g3->addWidget(mOpisWynagrodzenia, row++, 1, 1, 2);
    g3->addWidget(label(page3, u"Wypłata w ciągu dni od rachunku:"), row, 0);
    g3->addWidget(ceWyplataDni, row++, 1);
    g3->addWidget(cbPrzelewem, row++, 0, 1, 2);
    // After the last row++ the counter points at an empty row; stretching it keeps the fields
    // together at the top of the page.
    g3->setRowStretch(row, 1);
    g3->setColumnStretch(2, 1);
    nb->addTab(page3, QStringLiteral("Wynagrodzenie"));

    resize(sizeHint().expandedTo(QSize(760, 540)));
}

// Position i here belongs to position i of kClauseFlags: cbKC, at index 3, goes with
// ClauseCivilCodeSlot. FormShow and bOKClick both walk the two lists in step over this array's
// size, so a box added or moved here needs the same change in kClauseFlags, or flags are stored
// under the wrong clause.
std::array<QCheckBox *, 7> TeEdycjaUmowy::Clauses() const
{
    return {cbNieWykonanie, cbPisemnie, cbWskazowki, cbKC, cbWykonanieWadliwe, cbOdstapienie, cbPrawaAutorskie};
}

// Qt sends a show event each time the window is shown again. Loading only on the first one keeps a
// later show from overwriting what the user has typed. The flag is set before the load, so a load
// that fails is not tried again.
void TeEdycjaUmowy::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeEdycjaUmowy::FormShow()
{
    nb->setCurrentIndex(0);
    if (!m_contract)
        return;
    const TUmowa &c = *m_contract;
    gridZleceniodawca->ShowDane(c.Zleceniodawca);
    gridWykonawca->ShowDane(c.Zleceniobiorca);
    // The two flags are tested in turn, specific work first. A contract with both set would show
    // as specific work, and one with neither shows as the first item.
    cbRodzajUmowy->setCurrentIndex(c.IsSpecificWork() ? 1 : c.IsEmployment() ? 2 : 0);
    lbNumer->setText(c.Number());
    eDataSporzadzenia->SetDate(c.DrawnUpDate());
    eMiejsceSporzadzenia->setEditText(c.Place());
    eNaglowek->setEditText(c.Heading());
    mPrzedmiot->setPlainText(c.Subject());
    eTerminOd->SetDate(c.TermFrom());
    eTerminDo->SetDate(c.TermTo());
    const auto clauses = Clauses();
    for (size_t i = 0; i < clauses.size(); ++i)
        clauses[i]->setChecked(c.GetMBool(kClauseFlags[i]));
    mdodatkowe->setPlainText(c.AdditionalProvisions());
    eIleKopii->setValue(c.Copies());
    cbWykonano->setChecked(c.WorkDone());
    eDataWykonania->SetDate(c.WorkDoneDate());
    // The three stored flags are read in a fixed order: fixed, monthly, rate, and described when
    // none is set. The four conditions exclude each other, so exactly one button is checked even
    // if several flags are set. With fixed and monthly both set, for example, the fixed kind is
    // shown, and OK then stores that flag alone.
    rbStalaKwota->setChecked(c.FixedPayMode());
    rbStalaKwotaCoMiesiac->setChecked(!c.FixedPayMode() && c.MonthlyPayMode());
    rbWynagrodzenieWgStawki->setChecked(!c.FixedPayMode() && !c.MonthlyPayMode() && c.RateMode());
    rbWynagrodzenieOpisowe->setChecked(!c.FixedPayMode() && !c.MonthlyPayMode() && !c.RateMode());
    // The values of all the kinds are loaded, whichever is chosen. Since bOKClick also writes all
    // of them back, switching the kind does not lose the figures entered for another.
    eStalaKwota->SetValue(c.FixedPay());
    eKwotaCoMiesiac->SetValue(c.MonthlyPay());
    ePierwszaWyplata->SetDate(c.FirstPaymentDate());
    eStalaKwotaPrzezIleMiesiecy->setValue(c.MonthlyPayments());
    eStawka->SetValue(c.PayRate());
    eOpisStawki->setEditText(c.RateDescription());
    mOpisWynagrodzenia->setEditText(c.PayDescription());
    ceWyplataDni->setValue(c.DaysToPay());
    cbPrzelewem->setChecked(c.ByTransfer());
}

// Gathers the pay from the controls without changing anything, so it can be called at any moment.
// Kind falls to 0 both for the described pay and when no button is checked.
TContractPay TeEdycjaUmowy::Pay() const
{
    TContractPay pay;
    pay.Kind = rbStalaKwota->isChecked()              ? 1
               : rbStalaKwotaCoMiesiac->isChecked()   ? 2
               : rbWynagrodzenieWgStawki->isChecked() ? 3
                                                      : 0;
    pay.Fixed = eStalaKwota->CheckedValue();
    pay.Monthly = eKwotaCoMiesiac->CheckedValue();
    pay.FirstPayment = ePierwszaWyplata->CheckedDate();
    pay.Months = eStalaKwotaPrzezIleMiesiecy->value();
    pay.Rate = eStawka->CheckedValue();
    pay.RateText = eOpisStawki->currentText();
    pay.Description = mOpisWynagrodzenia->currentText();
    pay.DrawnUp = eDataSporzadzenia->CheckedDate();
    return pay;
}

// Works in two halves: first everything that can be refused is read into locals and checked, then
// the setters run. A check that raises leaves the method before the first setter and before
// SetModalResult, so the dialog stays open with the contract unchanged.
void TeEdycjaUmowy::bOKClick()
{
    if (!m_contract)
        return;
    TUmowa &c = *m_contract;
    // Everything is read and checked before anything changes.
    const TContractPay pay = Pay();
    CheckContractPay(pay);
    // The trimmed text is what gets compared and stored, so blanks around a number cannot make it
    // count as a different one.
    const QString number = lbNumer->text().trimmed();
    RaiseWhen(number.isEmpty(), QStringLiteral(u"Podaj numer umowy!"));
    // Another contract of that number: the contract itself does not count.
    if (tVqxList *list = ContractsList())
        for (qsizetype i = 0; i < list->Count(); ++i) {
            // Items that are not contracts are passed over. The contract itself is recognised by
            // its address, so it can keep its number when edited. A copy made by CopyContract is
            // not in the list yet at this point. Without a contracts list this whole check is left
            // out.
            const auto *other = dynamic_cast<const TUmowa *>(list->GetItem(i));
            if (other && other != &c && TextEquals(other->Number(), number))
                RaiseError(QStringLiteral(u"Umowa o takim numerze już istnieje!\r\nWybierz inny numer.\r\n") +
                           other->OpisHtmlDoListy());
        }
    const TDateTime termFrom = eTerminOd->CheckedDate();
    const TDateTime termTo = eTerminDo->CheckedDate();
    const TDateTime done = eDataWykonania->CheckedDate();
    // The parties are read into fresh records while the contract still holds its old ones; the
    // assignments further down then replace them whole.
    TDane principal, contractor;
    gridZleceniodawca->GetDane(principal);
    gridWykonawca->GetDane(contractor);

    // Index 0 clears both flags, which is how FormShow recognises the first kind.
    c.SetSpecificWork(cbRodzajUmowy->currentIndex() == 1);
    c.SetEmployment(cbRodzajUmowy->currentIndex() == 2);
    c.SetNumber(number);
    c.SetDrawnUpDate(pay.DrawnUp);
    c.SetTermFrom(termFrom);
    c.SetTermTo(termTo);
    c.SetPlace(eMiejsceSporzadzenia->currentText());
    c.SetHeading(eNaglowek->currentText());
    c.SetSubject(mPrzedmiot->toPlainText());
    c.Zleceniodawca = principal;
    c.Zleceniobiorca = contractor;
    const auto clauses = Clauses();
    for (size_t i = 0; i < clauses.size(); ++i)
        c.SetMBool(kClauseFlags[i], clauses[i]->isChecked());
    c.SetAdditionalProvisions(mdodatkowe->toPlainText());
    c.SetCopies(eIleKopii->value());
    // The date is stored whether or not the box for finished work is checked.
    c.SetWorkDoneDate(done);
    c.SetWorkDone(cbWykonano->isChecked());
    // At most one of the three flags ends up set. Kind 0 clears them all, and FormShow reads that
    // state back as the described pay.
    c.SetFixedPayMode(pay.Kind == 1);
    c.SetMonthlyPayMode(pay.Kind == 2);
    c.SetRateMode(pay.Kind == 3);
    c.SetDaysToPay(ceWyplataDni->value());
    c.SetByTransfer(cbPrzelewem->isChecked());
    c.SetFixedPay(pay.Fixed);
    c.SetMonthlyPay(pay.Monthly);
    c.SetFirstPaymentDate(pay.FirstPayment);
    c.SetMonthlyPayments(pay.Months);
    c.SetPayDescription(pay.Description);
    c.SetPayRate(pay.Rate);
    c.SetRateDescription(pay.RateText);
    // m_taxData has a value only after the tax dialog was confirmed or a contractor was fetched.
    // Otherwise neither the contract's tax data nor its flag is touched.
    if (m_taxData) {
        c.DaneSkarbowe = *m_taxData;
        c.SetHasTaxData(true);
    }
    // Comes after the last setter, so whatever reacts to the change finds the contract complete.
    c.Changed();
    SetModalResult(mrOk);
}

// The contractor is taken from the grid and not from the contract, so the dialog gets the party as
// it stands on the form, with edits not yet stored.
void TeEdycjaUmowy::bEdytujDaneSkarboweClick()
{
    if (!m_contract)
        return;
    TDane contractor;
    gridWykonawca->GetDane(contractor);
    // The form's copy: the contract takes it with the editor's OK.
    TSkarboweDane record = m_taxData ? *m_taxData : m_contract->DaneSkarbowe;
    if (ShowTaxDataDialog(record, contractor))
        m_taxData = std::move(record);
}

void TeEdycjaUmowy::bWstawClick()
{
    if (!m_contract)
        return;
    tVqxItem *chosen = SelectContractor();
    if (!chosen)
        return;
    // Fetched into the form only: the party and his tax data reach the
    // contract together, with the editor's OK.
    gridWykonawca->ShowDane(chosen->Dane);
    // Replaces tax data confirmed earlier in the dialog too, since that belonged to the previous
    // contractor.
    m_taxData = chosen->Skarbowe.Value();
}

// The form is freed on return, also when an error passes through; the contract stays the caller's.
bool EditContract(TUmowa &contract)
{
    std::unique_ptr<TeEdycjaUmowy> form(CreateForm<TeEdycjaUmowy>(&contract));
    return form->ShowModal() == mrOk;
}

// The list is fetched first, so nobody fills in a copy that could not be kept. Until the end the
// copy belongs to the unique_ptr, so Cancel or an error on the way frees it and the list never
// sees it.
bool CopyContract(const TUmowa &source, bool oneMonthLater)
{
    tVqxList *list = ContractsList();
    if (!list)
        RaiseServiceUnavailable(u"umowy");
    auto copy = std::make_unique<TUmowa>();
    copy->CopyDataFrom(&source);
    if (oneMonthLater)
        for (TUmowa::Slot date : {TUmowa::DrawnUpDateSlot, TUmowa::TermFromSlot, TUmowa::TermToSlot,
                                  TUmowa::WorkDoneDateSlot, TUmowa::FirstPaymentDateSlot})
            copy->SetMDate(date, AddMonthsIfSet(1, copy->GetMDate(date)));
    // The question is asked only when the source has bills, because the count is tested first.
    if (source.BillCount() > 0 &&
        UiHooks().MessageDialog(QStringLiteral(u"Czy skopiować też wszystkie rachunki do tej umowy?"))) {
        for (int i = 0; i < source.BillCount(); ++i) {
            const TRachunekUmowy *bill = source.Bill(i);
            if (!bill)
                continue;
            // The bill is created for the copy, not for the source, and only then takes over the
            // source bill's data.
            auto made = std::make_unique<TRachunekUmowy>(copy.get());
            made->CopyDataFrom(bill);
            // Has to follow CopyDataFrom, which brings the dates in. Each entry of kBillDates
            // holds a getter and a setter as member pointers, called here on the new bill; the
            // source bill is left alone.
            if (oneMonthLater)
                for (const TBillDate &date : kBillDates)
                    ((*made).*date.Set)(AddMonthsIfSet(1, ((*made).*date.Get)()));
            // Money paid under the source was not paid under the copy: a
            // copied paid mark would book income nobody received.
            made->SetPaid(false);
            // Stands after the copying and the shift, so that no payment date carried over by
            // either remains on an unpaid bill.
            made->SetPaymentDate(0);
            copy->AddBill(std::move(made));
        }
    }
    // Set after CopyDataFrom so that the source's number cannot remain. The user may still change
    // it in the editor, where bOKClick looks for duplicates.
    copy->SetNumber(NextContractNumber());
    if (!EditContract(*copy))
        return false;
    // Must come before release, after which copy.get() would give null. From Add on, the list
    // holds the contract.
    CurrentContract() = copy.get();
    list->Add(copy.release());
    return true;
}

// Lets other code open this editor through the staff slot without knowing the form class; the slot
// must be filled before it is used.
void RegisterContractEditor()
{
    StaffSlots().EditContract.Register([](TUmowa &contract) { return EditContract(contract); });
}
