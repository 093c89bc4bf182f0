/*
 * Edits one bill of a contract: the form fills from the bill and the contract, works the amounts
 * out again on each change, and writes back on OK. Rates and contribution boxes belong to the
 * contract, while amounts, dates, marks and notes belong to the bill, so both objects are read and
 * written. The controls hold the working state: Dane gathers them, ComputeBillSettlement turns
 * them into amounts, and cePrzelicz shows the result. The flag m_computing keeps values set by
 * code from starting another computation. Index-matched tables tie rates and amounts to their
 * controls, so their orders must agree.
 */
#include "staff/EdycjaRozliczeniaUmowy.h"

#include "core/ErrorRoutines.h"
#include "documents/DocumentsParts.h"
#include "staff/StaffSlots.h"
#include "staff/Umowa.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/NamedWidget.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

// The contract's boxes and rates kept by the editor (mega flags and money).
constexpr TUmowa::Slot kFlagZUS = TUmowa::PensionDisabilityDueSlot, kFlagChorobowe = TUmowa::SicknessDueSlot,
                       kFlagWypadkowe = TUmowa::AccidentDueSlot, kFlagZdrowotne = TUmowa::HealthDueSlot,
                       kFlagFP = TUmowa::LabourFundDueSlot, kFlagFGSP = TUmowa::GuaranteedFundDueSlot,
                       kFlagKosztyRyczalt = TUmowa::LumpSumCostsSlot;
// In the order of TStawkiUmowy's fields.
constexpr TUmowa::Slot kRateMoney[] = {
    TUmowa::PensionRateSlot,    TUmowa::DisabilityRateSlot,     TUmowa::SicknessRateSlot,
    TUmowa::AccidentRateSlot,   TUmowa::LabourFundRateSlot,     TUmowa::GuaranteedFundRateSlot,
    TUmowa::HealthRateSlot,     TUmowa::DeductibleHealthRateSlot, TUmowa::CostsRateSlot,
    TUmowa::AdvanceRateSlot};

// Entry i here, kRateMoney[i] and RateEdits()[i] must mean the same rate. Index 6, for example, is
// HealthRateSlot, Zdrowotne and ceZdrowotneProc. A rate added or moved in one list alone would be
// loaded, computed or stored as another rate, and the compiler would not notice, as all the
// entries have one type.
Money TStawkiUmowy::*const kRateField[] = {&TStawkiUmowy::Emerytalne, &TStawkiUmowy::Rentowe,
                                           &TStawkiUmowy::Chorobowe,  &TStawkiUmowy::Wypadkowe,
                                           &TStawkiUmowy::FP,         &TStawkiUmowy::FGSP,
                                           &TStawkiUmowy::Zdrowotne,  &TStawkiUmowy::ZdrowotneOdl,
                                           &TStawkiUmowy::Koszt,      &TStawkiUmowy::Zaliczka};

} // namespace

// Builds the controls, then the m_amount table, then the connections. That order matters:
// m_amount, RateEdits and Boxes copy pointers, so the controls they name must exist by then. No
// data is loaded here; FormShow does that on the first show. Either pointer may be null, in which
// case its part is neither filled nor stored.
TeEdycjaRozliczeniaUmowy::TeEdycjaRozliczeniaUmowy(TUmowa *contract, TRachunekUmowy *bill, QWidget *parent)
    : TVqxForm(parent), m_contract(contract), m_bill(bill)
{
    setWindowTitle(QStringLiteral(u"Rozliczenie rachunku do umowy"));

    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;
    vqxColorButton1 = named(new TvqxColorButton(buttons.Panel), "vqxColorButton1");
    vqxColorButton1->setText(QStringLiteral(u"Ustawienia wydruku"));
    SetAlign(vqxColorButton1, alLeft);
    vqxColorButton1->SetOnClick([this] { vqxColorButton1Click(); });

    lbDaneUmowy = named(new TvqxClickableLabel(this), "lbDaneUmowy");
    lbDaneUmowy->SetHtmlAware(true);
    lbDaneUmowy->SetWordWrap(true);
    lbDaneUmowy->SetInnerBorder(8);
    lbDaneUmowy->SetDownLine(true);
    lbDaneUmowy->setMinimumHeight(36);
    SetAlign(lbDaneUmowy, alTop);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(client, alClient);
    auto *columns = new QHBoxLayout(client);

    // The bill: number, dates, marks and notes.
    auto *billBox = new QGroupBox(QStringLiteral("Rachunek"), client);
    billBox->setObjectName(QStringLiteral("gbRachunek"));
    auto *billGrid = new QGridLayout(billBox);
    auto dateEdit = [billBox](const char *name) {
        auto *edit = named(new TvqxDateEdit(billBox), name);
        edit->setMaximumWidth(130);
        return edit;
    };
    eNumer = named(new QLineEdit(billBox), "eNumer");
    eDataWystawienia = dateEdit("eDataWystawienia");
    eTerminPlatnosci = dateEdit("eTerminPlatnosci");
    eDataZaplaty = dateEdit("eDataZaplaty");
    cbPrzelewem = named(new QCheckBox(QStringLiteral("Przelewem"), billBox), "cbPrzelewem");
    cbZaplacono = named(new QCheckBox(QStringLiteral(u"Zapłacono"), billBox), "cbZaplacono");
    mDopisekRachunek = named(new QPlainTextEdit(billBox), "mDopisekRachunek");
    mDopisekPokwitowanie = named(new QPlainTextEdit(billBox), "mDopisekPokwitowanie");
    int row = 0;
    // The table sets the rows from top to bottom: number, issue date, due date and payment date
    // take rows 0 to 3, and row goes on from 4.
    const struct {
        const char16_t *Caption;
        QWidget *Edit;
    } billRows[] = {{u"Numer rachunku:", eNumer},
                    {u"Data wystawienia:", eDataWystawienia},
                    {u"Termin płatności:", eTerminPlatnosci},
                    {u"Data zapłaty:", eDataZaplaty}};
    for (const auto &r : billRows) {
        billGrid->addWidget(new QLabel(QString::fromUtf16(r.Caption), billBox), row, 0);
        billGrid->addWidget(r.Edit, row, 1);
        ++row;
    }
    billGrid->addWidget(cbPrzelewem, row++, 0, 1, 2);
    billGrid->addWidget(cbZaplacono, row++, 0, 1, 2);
    billGrid->addWidget(new QLabel(QStringLiteral("Dopisek na rachunku:"), billBox), row++, 0, 1, 2);
    billGrid->addWidget(mDopisekRachunek, row++, 0, 1, 2);
    billGrid->addWidget(new QLabel(QStringLiteral("Dopisek na pokwitowaniu:"), billBox), row++, 0, 1, 2);
    billGrid->addWidget(mDopisekPokwitowanie, row++, 0, 1, 2);
    // The two notes share the spare height. After the last row++ row is 10, so row - 1 is 9, the
    // receipt note, and row - 3 is 7, the bill note; 8 is the caption between them. A row added
    // below the notes shifts both offsets.
    billGrid->setRowStretch(row - 1, 1);
    billGrid->setRowStretch(row - 3, 1);
    columns->addWidget(billBox, 2);

    // The settlement: rate, contractor's and principal's parts.
    auto *sumBox = new QGroupBox(QStringLiteral("Rozliczenie"), client);
    sumBox->setObjectName(QStringLiteral("gbRozliczenie"));
    auto *grid = new QGridLayout(sumBox);
    grid->setVerticalSpacing(3);
    // Makes an amount field, or a narrower rate field when amount is false. The two classes
    // differ, so both branches are cast to the common base for the conditional to have one type.
    auto numberEdit = [sumBox](const char *name, bool amount) {
        TvqxNumberEdit *edit = amount ? static_cast<TvqxNumberEdit *>(new TvqxCurrencyEdit(sumBox))
                                      : static_cast<TvqxNumberEdit *>(new TvqxRxCalcEdit(sumBox));
        named(edit, name);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(amount ? 110 : 60);
        return edit;
    };
    auto box = [sumBox](const char *name, const char16_t *caption) {
        return named(new QCheckBox(QString::fromUtf16(caption), sumBox), name);
    };
    auto label = [sumBox](const char16_t *caption) { return new QLabel(QString::fromUtf16(caption), sumBox); };

    row = 0;
    grid->addWidget(label(u"<b>Stawka %</b>"), row, 1);
    grid->addWidget(label(u"<b>Zleceniobiorca</b>"), row, 2);
    grid->addWidget(label(u"<b>Zleceniodawca</b>"), row, 3);
    ++row;
    ceBrutto = numberEdit("ceBrutto", true);
    grid->addWidget(label(u"<b>Kwota brutto:</b>"), row, 0);
    grid->addWidget(ceBrutto, row, 2);
    ++row;
    cbZUS = box("cbZUS", u"Ubezpieczenia emerytalne i rentowe");
    grid->addWidget(cbZUS, row++, 0, 1, 4);

    // caption or box, rate, contractor's amount, principal's amount
    struct Line {
        // A null Rate, Contractor or Principal leaves that grid cell empty; Caption must be set,
        // as it is added without a test.
        QWidget *Caption;
        TvqxNumberEdit *Rate, *Contractor, *Principal;
    };
    ceEmerytalneProc = numberEdit("ceEmerytalneProc", false);
    ceEmerytalneZleceniobiorca = numberEdit("ceEmerytalneZleceniobiorca", true);
    ceEmerytalneZleceniodawca = numberEdit("ceEmerytalneZleceniodawca", true);
    ceRentoweProc = numberEdit("ceRentoweProc", false);
    ceRentoweZleceniobiorca = numberEdit("ceRentoweZleceniobiorca", true);
    ceRentoweZleceniodawca = numberEdit("ceRentoweZleceniodawca", true);
    cbChorobowe = box("cbChorobowe", u"Chorobowe");
    ceChoroboweProc = numberEdit("ceChoroboweProc", false);
    ceChorobowe = numberEdit("ceChorobowe", true);
    cbWypadkowe = box("cbWypadkowe", u"Wypadkowe");
    ceWypadkoweProc = numberEdit("ceWypadkoweProc", false);
    ceWypadkowe = numberEdit("ceWypadkowe", true);
    cbFP = box("cbFP", u"Fundusz Pracy");
    ceFPproc = numberEdit("ceFPproc", false);
    ceFP = numberEdit("ceFP", true);
    cbFGSP = box("cbFGSP", u"FGŚP");
    ceFGSPproc = numberEdit("ceFGSPproc", false);
    ceFGSP = numberEdit("ceFGSP", true);
    ceZUSzleceniobiorca = numberEdit("ceZUSzleceniobiorca", true);
    ceZUSzleceniodawca = numberEdit("ceZUSzleceniodawca", true);
    cbZdrowotne = box("cbZdrowotne", u"Zdrowotne");
    ceZdrowotneProc = numberEdit("ceZdrowotneProc", false);
    ceZdrowotne = numberEdit("ceZdrowotne", true);
    ceZdrowotneOdlProc = numberEdit("ceZdrowotneOdlProc", false);
    ceZdrowotneOdl = numberEdit("ceZdrowotneOdl", true);
    ceKosztProc = numberEdit("ceKosztProc", false);
    ceKoszt = numberEdit("ceKoszt", true);
    cbKosztyRyczalt = box("cbKosztyRyczalt", u"ryczałtem");
    ceDochod = numberEdit("ceDochod", true);
    ceZaliczkaProc = numberEdit("ceZaliczkaProc", false);
    cePodatek = numberEdit("cePodatek", true);
    ceZaliczka = numberEdit("ceZaliczka", true);
    ceNetto = numberEdit("ceNetto", true);
    ceSkarbowy = numberEdit("ceSkarbowy", true);
    ceZUS = numberEdit("ceZUS", true);

    // The table copies the pointers, so the edits and boxes above must be created before it. Its
    // order is the order on screen only; the order of the amounts is set apart from it, in
    // m_amount.
    const Line lines[] = {
        {label(u"    emerytalne"), ceEmerytalneProc, ceEmerytalneZleceniobiorca, ceEmerytalneZleceniodawca},
        {label(u"    rentowe"), ceRentoweProc, ceRentoweZleceniobiorca, ceRentoweZleceniodawca},
        {cbChorobowe, ceChoroboweProc, ceChorobowe, nullptr},
        {cbWypadkowe, ceWypadkoweProc, nullptr, ceWypadkowe},
        {cbFP, ceFPproc, nullptr, ceFP},
        {cbFGSP, ceFGSPproc, nullptr, ceFGSP},
        {label(u"<b>Razem składki ZUS:</b>"), nullptr, ceZUSzleceniobiorca, ceZUSzleceniodawca},
        {cbZdrowotne, ceZdrowotneProc, ceZdrowotne, nullptr},
        {label(u"Zdrowotne do odliczenia:"), ceZdrowotneOdlProc, ceZdrowotneOdl, nullptr},
        {label(u"Koszty uzyskania:"), ceKosztProc, ceKoszt, nullptr},
        {label(u"Dochód:"), nullptr, ceDochod, nullptr},
        {label(u"Podatek:"), ceZaliczkaProc, cePodatek, nullptr},
        {label(u"Zaliczka na podatek:"), nullptr, ceZaliczka, nullptr},
        {label(u"<b>Do wypłaty (netto):</b>"), nullptr, ceNetto, nullptr},
        {label(u"Dla urzędu skarbowego:"), nullptr, ceSkarbowy, nullptr},
        {label(u"Suma dla ZUS:"), nullptr, ceZUS, nullptr},
    };
    // Rows 0 to 2 hold the headings, the gross and the ZUS box, so the 16 lines take rows 3 to 18,
    // the defaults link row 19, and the empty row 20 takes the spare height.
    for (const Line &l : lines) {
        grid->addWidget(l.Caption, row, 0);
        if (l.Rate)
            grid->addWidget(l.Rate, row, 1);
        if (l.Contractor)
            grid->addWidget(l.Contractor, row, 2);
        if (l.Principal)
            grid->addWidget(l.Principal, row, 3);
        // The lump-sum box stands in the principal's column beside the costs. This works because
        // the costs line has no principal's amount; giving it one would put two widgets into the
        // same cell.
        if (l.Contractor == ceKoszt)
            grid->addWidget(cbKosztyRyczalt, row, 3);
        ++row;
    }
    vqxClickableLabel1 = named(new TvqxClickableLabel(sumBox), "vqxClickableLabel1");
    vqxClickableLabel1->SetCaption(QStringLiteral(u"Wstaw domyślne stawki"));
    vqxClickableLabel1->SetHover(true);
    vqxClickableLabel1->SetFontColor(0x00C00000); // blue, as links are
    vqxClickableLabel1->SetOnClick([this] { vqxClickableLabel1Click(); });
    grid->addWidget(vqxClickableLabel1, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(0, 1);
    columns->addWidget(sumBox, 3);

    // The position in this table is the index of the amount in TKwotyRachunku and in the bill's
    // Amount and SetAmount. ceBrutto must therefore stand at krBrutto and ceNetto at krNetto,
    // which bOKClick checks by those names. A changed order would show and store amounts under the
    // wrong heading.
    m_amount = {ceBrutto,       ceEmerytalneZleceniobiorca, ceEmerytalneZleceniodawca, ceRentoweZleceniobiorca,
                ceRentoweZleceniodawca, ceChorobowe, ceWypadkowe, ceZUSzleceniobiorca, ceZUSzleceniodawca,
                ceZdrowotne,    ceZdrowotneOdl, ceKoszt,    ceDochod,   cePodatek, ceZaliczka, ceNetto,
                ceSkarbowy,     ceZUS,          ceFP,       ceFGSP};
    // Every amount is worked out; only the gross is typed, and the costs
    // when they are a lump sum.
    for (TvqxNumberEdit *edit : m_amount)
        if (edit != ceBrutto)
            edit->setReadOnly(true);

    // textChanged also fires when code sets the text, unlike textEdited. The flag tells the user's
    // typing from the values written by FormShow, cePrzelicz and the default rates.
    auto recompute = [this] {
        if (!m_computing)
            cePrzelicz();
    };
    // Of the amounts, just the two that can be typed are connected. The others are results, and a
    // change in them is no reason to compute.
    ConnectGuarded(ceBrutto, &QLineEdit::textChanged, this, recompute);
    ConnectGuarded(ceKoszt, &QLineEdit::textChanged, this, recompute);
    for (TvqxNumberEdit *edit : RateEdits())
        ConnectGuarded(edit, &QLineEdit::textChanged, this, recompute);
    for (const auto &box : Boxes())
        ConnectGuarded(box.first, &QCheckBox::toggled, this, recompute);

    // The size the layout asks for, but at least 820 by 560: a hint of 700 by 600 gives 820 by
    // 600.
    resize(sizeHint().expandedTo(QSize(820, 560)));
}

// The rate fields in the order of kRateMoney and kRateField. The advance rate has to stay last,
// because vqxClickableLabel1Click leaves out the last entry when it puts the defaults in.
std::array<TvqxNumberEdit *, 10> TeEdycjaRozliczeniaUmowy::RateEdits() const
{
    return {ceEmerytalneProc, ceRentoweProc, ceChoroboweProc, ceWypadkoweProc, ceFPproc,
            ceFGSPproc,       ceZdrowotneProc, ceZdrowotneOdlProc, ceKosztProc, ceZaliczkaProc};
}

// Pairs each box with the contract flag it shows. FormShow reads and bOKClick stores through this
// list, and the constructor connects from it, so a box added here is loaded, stored and watched;
// Dane names its boxes one by one and needs its own line.
std::array<std::pair<QCheckBox *, TUmowa::Slot>, 7> TeEdycjaRozliczeniaUmowy::Boxes() const
{
    return {{{cbZUS, kFlagZUS},
             {cbChorobowe, kFlagChorobowe},
             {cbWypadkowe, kFlagWypadkowe},
             {cbFP, kFlagFP},
             {cbFGSP, kFlagFGSP},
             {cbZdrowotne, kFlagZdrowotne},
             {cbKosztyRyczalt, kFlagKosztyRyczalt}}};
}

// Fills the form on the first show. A widget can get further show events, for instance after being
// hidden, and filling again then would overwrite what the user has typed.
void TeEdycjaRozliczeniaUmowy::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

// Loads rates and boxes from the contract and the rest from the bill, then computes. The stored
// amounts are thus replaced by fresh results at once, except the gross and, with the lump-sum box
// ticked, the costs. A bill whose contract has had its rates changed since opens with amounts by
// the new rates; the bill itself changes on OK.
void TeEdycjaRozliczeniaUmowy::FormShow()
{
    // Quiet while filling: otherwise the first rate set would start a computation on a half-filled
    // form, with the remaining rates, the boxes and the gross not yet loaded.
    m_computing = true;
    if (m_contract) {
        const TUmowa &c = *m_contract;
        lbDaneUmowy->SetCaption(c.OpisHtmlDoListy());
        const std::array<TvqxNumberEdit *, 10> rates = RateEdits();
        for (size_t i = 0; i < rates.size(); ++i)
            rates[i]->SetValue(c.GetMCurr(kRateMoney[i]));
        for (const auto &[box, flag] : Boxes())
            box->setChecked(c.GetMBool(flag));
    }
    if (m_bill) {
        const TRachunekUmowy &b = *m_bill;
        eNumer->setText(b.Number());
        eDataWystawienia->SetDate(b.BillDate());
        eTerminPlatnosci->SetDate(b.DueDate());
        eDataZaplaty->SetDate(b.PaymentDate());
        mDopisekRachunek->setPlainText(b.BillNote());
        mDopisekPokwitowanie->setPlainText(b.ReceiptNote());
        cbPrzelewem->setChecked(b.ByTransfer());
        cbZaplacono->setChecked(b.Paid());
        for (int i = 0; i < krKwotCount; ++i)
            m_amount[i]->SetValue(b.Amount(i));
    }
    m_computing = false;
    cePrzelicz();
}

// Takes the input of the computation from the controls, not from the contract or the bill, so
// unsaved changes count. It uses Value, while bOKClick uses CheckedValue, because this runs while
// the user is still typing.
TDaneRozliczenia TeEdycjaRozliczeniaUmowy::Dane() const
{
    TDaneRozliczenia d;
    d.Brutto = ceBrutto->Value();
    const std::array<TvqxNumberEdit *, 10> rates = RateEdits();
    for (size_t i = 0; i < rates.size(); ++i)
        d.Stawki.*kRateField[i] = rates[i]->Value();
    d.ZUS = cbZUS->isChecked();
    d.Chorobowe = cbChorobowe->isChecked();
    d.Wypadkowe = cbWypadkowe->isChecked();
    d.FP = cbFP->isChecked();
    d.FGSP = cbFGSP->isChecked();
    d.Zdrowotne = cbZdrowotne->isChecked();
    d.KosztyRyczalt = cbKosztyRyczalt->isChecked();
    // Passed whether or not the box is ticked. Unticked, the field holds the last cost shown, and
    // KosztyRyczalt tells the computation which case applies.
    d.KosztRyczalt = ceKoszt->Value();
    return d;
}

// Ticking the box opens the costs field with the last worked-out cost still in it, as cePrzelicz
// then leaves it alone. Unticking locks the field, and the same run of cePrzelicz replaces the
// typed cost with the computed one.
void TeEdycjaRozliczeniaUmowy::ShowCostsEditable()
{
    ceKoszt->setReadOnly(!cbKosztyRyczalt->isChecked());
}

void TeEdycjaRozliczeniaUmowy::cePrzelicz()
{
    ShowCostsEditable();
    const TKwotyRachunku amounts = ComputeBillSettlement(Dane());
    // With the lump-sum box clear, the loop writes ceKoszt, whose textChanged is connected to this
    // method; without the flag that write would call it again from within the loop.
    m_computing = true;
    // The typed gross and typed costs stay as the user writes them.
    for (int i = 0; i < krKwotCount; ++i)
        if (m_amount[i] != ceBrutto && !(m_amount[i] == ceKoszt && cbKosztyRyczalt->isChecked()))
            m_amount[i]->SetValue(amounts[i]);
    m_computing = false;
}

// Sets the first nine rates, index 0 to 8, from the defaults; index 9 is the advance rate. The
// flag is held over the whole loop, so there is one computation with the complete set instead of
// one after each rate with old and new mixed.
void TeEdycjaRozliczeniaUmowy::vqxClickableLabel1Click()
{
    const TStawkiUmowy defaults = DomyslneStawkiUmowy();
    const std::array<TvqxNumberEdit *, 10> rates = RateEdits();
    m_computing = true;
    // The advance rate is no default: it stays.
    for (size_t i = 0; i + 1 < rates.size(); ++i)
        rates[i]->SetValue(defaults.*kRateField[i]);
    m_computing = false;
    cePrzelicz();
}

void TeEdycjaRozliczeniaUmowy::vqxColorButton1Click() { DocumentsServices().ShowPrintSettings(); }

// Works in two stages: first read and check into locals, then store. A failed check leaves before
// the first setter, so contract and bill stay untouched and the form stays open with the user's
// entries.
void TeEdycjaRozliczeniaUmowy::bOKClick()
{
    // Every value is read and checked before anything changes.
    const TDateTime billDate = eDataWystawienia->CheckedDate();
    const TDateTime dueDate = eTerminPlatnosci->CheckedDate();
    const TDateTime paidDate = eDataZaplaty->CheckedDate();
    TKwotyRachunku amounts{};
    for (int i = 0; i < krKwotCount; ++i)
        amounts[i] = m_amount[i]->CheckedValue();
    std::array<Money, 10> rates{};
    const std::array<TvqxNumberEdit *, 10> rateEdits = RateEdits();
    for (size_t i = 0; i < rates.size(); ++i)
        rates[i] = rateEdits[i]->CheckedValue();
    // A date of 0 is an empty one. The issue date is required, the payment date just for a bill
    // marked as paid, and the due date may stay empty.
    RaiseWhen(billDate == 0, QStringLiteral(u"Musisz podać datę wystawienia rachunku!"));
    RaiseWhen(amounts[krBrutto] == Money(), QStringLiteral(u"Musisz podać sumę brutto umowy!"));
    RaiseWhen(amounts[krNetto] == Money(), QStringLiteral(u"Musisz podać sumę netto do wypłaty!"));
    // A paid bill without its payment date would never reach the book.
    RaiseWhen(cbZaplacono->isChecked() && paidDate == 0, QStringLiteral(u"Musisz podać datę zapłaty rachunku!"));

    // The amounts stored are those shown in the fields, not a new computation, so the bill keeps
    // exactly what the user saw on pressing OK.
    if (m_bill) {
        TRachunekUmowy &b = *m_bill;
        b.SetNumber(eNumer->text());
        b.SetBillDate(billDate);
        b.SetDueDate(dueDate);
        b.SetPaymentDate(paidDate);
        b.SetBillNote(mDopisekRachunek->toPlainText());
        b.SetReceiptNote(mDopisekPokwitowanie->toPlainText());
        b.SetByTransfer(cbPrzelewem->isChecked());
        b.SetPaid(cbZaplacono->isChecked());
        for (int i = 0; i < krKwotCount; ++i)
            b.SetAmount(i, amounts[i]);
    }
    // The rates and boxes go to the contract, so changing them on one bill also changes what the
    // contract's next bill opens with.
    if (m_contract) {
        TUmowa &c = *m_contract;
        for (const auto &[box, flag] : Boxes())
            c.SetMBool(flag, box->isChecked());
        for (size_t i = 0; i < rates.size(); ++i)
            c.SetMCurr(kRateMoney[i], rates[i]);
    }
    // Comes last, so the form ends with OK only after everything has been stored.
    SetModalResult(mrOk);
}

// Shows the form modally and returns true on OK. The form keeps plain pointers to both objects,
// which is sound because it is destroyed here, before the references can end. It writes to them in
// bOKClick alone, so after a cancel their fields hold the old values.
bool EditBillSettlement(TUmowa &contract, TRachunekUmowy &bill)
{
    std::unique_ptr<TeEdycjaRozliczeniaUmowy> form(CreateForm<TeEdycjaRozliczeniaUmowy>(&contract, &bill));
    const bool ok = form->ShowModal() == mrOk;
    contract.Changed();
    return ok;
}

// The new bill belongs to this function until OK, when it is moved into the contract. On cancel
// the unique_ptr destroys it, and the contract never gets an empty bill.
bool NewBillForContract(TUmowa &contract)
{
    auto bill = std::make_unique<TRachunekUmowy>(&contract);
    if (!EditBillSettlement(contract, *bill))
        return false;
    contract.AddBill(std::move(bill));
    return true;
}

// Puts the form behind the staff slot, so code that wants to edit a bill can call the slot without
// including this form. It has to run before the slot is first used for that.
void RegisterBillSettlement()
{
    StaffSlots().EditBillSettlement.Register(
        [](TUmowa &contract, TRachunekUmowy &bill) { return EditBillSettlement(contract, bill); });
}
