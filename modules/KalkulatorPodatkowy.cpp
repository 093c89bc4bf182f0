/*
 * Estimates a year's contributions, income tax and net income for one of seven ways of settling,
 * chosen in cbFormula. cbFormulaChange sets up the boxes for the chosen way and then calls
 * deChange, which every edit also reaches with the box that changed. deChange works downwards:
 * gross from monthly pay, contributions from gross, then income, tax and net. It writes into boxes
 * whose own changes call it again, so m_filling is held while it or cbFormulaChange writes.
 * m_grossFromPay remembers whether the gross was worked out from the pay or typed.
 */
#include "modules/KalkulatorPodatkowy.h"

#include "modules/KalkulatorForm.h"

#include "core/Dates.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/TaxScale.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

// The ceiling of the yearly base of the pension and disability contributions.
const Money kLimitPodstawy = Money::FromInteger(64620);

// The fixed yearly contributions of the self-employed (formulas 5 and 6).
const Money kEmerytalnaStala = Money::FromUnits(29594200);
// A unit is a ten-thousandth of a złoty: 19708800 is 1.970,88 zł.
const Money kRentowaStala = Money::FromUnits(19708800);
const Money kChorobowaStala = Money::FromUnits(6170600);
const Money kZdrowotnaStala = Money::FromUnits(11749400);

// The costs of earning income of formulas 1..4 (0 for the lump sum).
Money KosztyFormuly(int formula)
{
    // The numbers are positions in cbFormula, whose captions spell out the same sums, so 11551200
    // here and 1.155,12 zł there have to change together.
    switch (formula) {
    case 1:
        return Money::FromUnits(11551200);
    case 2:
        return Money::FromUnits(14430900);
    case 3:
        return Money::FromUnits(34654400);
    case 4:
        return Money::FromUnits(21650900);
    // In practice this serves the lump sum: cbFormulaChange does not ask for formulas 0 and 6,
    // where the user types the costs.
    default:
        return Money();
    }
}

} // namespace

TeKalkulatorPodatkowy::TeKalkulatorPodatkowy(QWidget *parent) : TVqxForm(parent)
{
    SetUpCalculatorForm(*this, "TeKalkulatorPodatkowy", QStringLiteral("Kalkulator podatkowy"), 640, 470);

    TvqxColorButton *bZamknij = nullptr;
    AddCalculatorButtonBar(*this, bZamknij);

    auto *pDane = new QWidget(this);
    pDane->setObjectName(QStringLiteral("pDane"));
    SetAlign(pDane, alClient);
    auto *grid = new QGridLayout(pDane);
    const auto number = [&](const char *name, const QString &format) {
        auto *e = new TvqxRxCalcEdit(pDane);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDisplayFormat(format);
        e->setMaximumWidth(140);
        return e;
    };
    const QString kwota = QStringLiteral(",0.00");
    const QString procent = QStringLiteral("0.00##");
    int row = 0;
    cbFormula = new QComboBox(pDane);
    cbFormula->setObjectName(QStringLiteral("cbFormula"));
    // The position of an item is the formula number tested throughout: 0 and 6 take typed costs, 1
    // to 4 fixed costs, 5 the lump sum, and both 5 and 6 fixed contributions. An item put in
    // between would shift all those tests.
    cbFormula->addItems({QStringLiteral(u"Skala podatkowa, własne koszty uzyskania przychodu"),
                         QStringLiteral(u"Jeden stosunek pracy, koszty 1.155,12 zł"),
                         QStringLiteral(u"Jeden stosunek pracy, dojazd z innej miejscowości, koszty 1.443,09 zł"),
                         QStringLiteral(u"Kilka stosunków pracy, koszty 3.465,44 zł"),
                         QStringLiteral(u"Kilka stosunków pracy, dojazd z innej miejscowości, koszty 2.165,09 zł"),
                         QStringLiteral(u"Działalność gospodarcza, ryczałt od przychodów, bez kosztów"),
                         QStringLiteral(u"Działalność gospodarcza, skala podatkowa, własne koszty")});
    grid->addWidget(new QLabel(QStringLiteral(u"Sposób rozliczenia:"), pDane), row, 0);
    grid->addWidget(cbFormula, row++, 1, 1, 3);
    cbRodzajRyczaltu = new QComboBox(pDane);
    cbRodzajRyczaltu->setObjectName(QStringLiteral("cbRodzajRyczaltu"));
    // The position picks the rate from the table inside deChange, so both lists must keep one
    // order.
    cbRodzajRyczaltu->addItems({QStringLiteral(u"3 % (handel, produkcja)"),
                                QStringLiteral(u"5,5 % (produkcja, budownictwo, przewozy)"),
                                QStringLiteral(u"8,5 % (usługi)")});
    cbRodzajRyczaltu->setCurrentIndex(2);
    lbRodzajRyczaltu = new QLabel(QStringLiteral(u"Stawka ryczałtu:"), pDane);
    grid->addWidget(lbRodzajRyczaltu, row, 0);
    grid->addWidget(cbRodzajRyczaltu, row++, 1, 1, 3);
    eWynagrodzenie = number("eWynagrodzenie", kwota);
    eWynagrodzenie->SetFieldName(QStringLiteral(u"Wynagrodzenie miesięczne"));
    grid->addWidget(new QLabel(QStringLiteral(u"Wynagrodzenie miesięczne:"), pDane), row, 0);
    grid->addWidget(eWynagrodzenie, row++, 1);
    eBrutto = number("eBrutto", kwota);
    eBrutto->SetFieldName(QStringLiteral(u"Przychód roczny brutto"));
    grid->addWidget(new QLabel(QStringLiteral(u"Przychód roczny brutto:"), pDane), row, 0);
    grid->addWidget(eBrutto, row++, 1);
    eKosztyUzyskania = number("eKosztyUzyskania", kwota);
    eKosztyUzyskania->SetFieldName(QStringLiteral(u"Koszty uzyskania przychodu"));
    grid->addWidget(new QLabel(QStringLiteral(u"Koszty uzyskania przychodu:"), pDane), row, 0);
    grid->addWidget(eKosztyUzyskania, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral(u"Składka (%)"), pDane), row, 1);
    grid->addWidget(new QLabel(QStringLiteral(u"Kwota roczna"), pDane), row++, 2);
    const auto contribution = [&](const QString &caption, const char *pctName, const char *amountName,
                                  const char16_t *pct, TvqxNumberEdit *&pctEdit, TvqxNumberEdit *&amountEdit) {
        pctEdit = number(pctName, procent);
        pctEdit->setText(QString::fromUtf16(pct));
        amountEdit = number(amountName, kwota);
        const QString field = caption.chopped(1); // without its ':'
        pctEdit->SetFieldName(field + QStringLiteral(" (%)"));
        amountEdit->SetFieldName(field);
        grid->addWidget(new QLabel(caption, pDane), row, 0);
        grid->addWidget(pctEdit, row, 1);
        grid->addWidget(amountEdit, row++, 2);
    };
    contribution(QStringLiteral("Emerytalna:"), "eZUSemerytalnyProc", "eZUSemerytalny", DefaultEmerytalnyProc,
                 eZUSemerytalnyProc, eZUSemerytalny);
    contribution(QStringLiteral("Rentowa:"), "eZUSrentowyProc", "eZUSrentowy", DefaultRentowyProc, eZUSrentowyProc,
                 eZUSrentowy);
    contribution(QStringLiteral("Chorobowa:"), "eZUSchorobowyProc", "eZUSchorobowy", DefaultChorobowyProc,
                 eZUSchorobowyProc, eZUSchorobowy);
    contribution(QStringLiteral("Zdrowotna:"), "eZUSzdrowotnyProc", "eZUSzdrowotny", DefaultZdrowotnyProc,
                 eZUSzdrowotnyProc, eZUSzdrowotny);
    const auto readOut = [&](const QString &caption, QLabel *&label, const char *name) {
        label = CalculatorReadOut(pDane, name);
        grid->addWidget(new QLabel(caption, pDane), row, 0);
        grid->addWidget(label, row++, 1, 1, 3);
    };
    readOut(QStringLiteral("Rok:"), lbRok, "lbRok");
    readOut(QStringLiteral(u"Składki ZUS razem:"), lbZUS, "lbZUS");
    readOut(QStringLiteral(u"Dochód:"), lbDochod, "lbDochod");
    readOut(QStringLiteral("Podatek:"), lbPodatek, "lbPodatek");
    lbPodatek->setWordWrap(true);
    readOut(QStringLiteral("Dochód netto:"), lbNetto, "lbNetto");
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);

    // Chosen before the handlers are connected, so nothing is worked out yet; showEvent makes the
    // first pass.
    cbFormula->setCurrentIndex(1);
    ConnectGuarded(cbFormula, &QComboBox::currentIndexChanged, this, [this] { cbFormulaChange(); });
    ConnectGuarded(cbRodzajRyczaltu, &QComboBox::currentIndexChanged, this, [this] { deChange(cbRodzajRyczaltu); });
    // The box is captured by value: each handler must keep its own one to tell deChange what
    // changed, as the loop variable is gone by then.
    for (TvqxNumberEdit *e : {eWynagrodzenie, eBrutto, eKosztyUzyskania, eZUSemerytalnyProc, eZUSrentowyProc,
                              eZUSchorobowyProc, eZUSzdrowotnyProc, eZUSemerytalny, eZUSrentowy, eZUSchorobowy,
                              eZUSzdrowotny})
        ConnectGuarded(e, &QLineEdit::textChanged, this, [this, e] { deChange(e); });
}

void TeKalkulatorPodatkowy::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    lbRok->setText(QString::number(YearOf(Today())));
    cbFormulaChange();
}

// Read-only stops typing but not SetValue, so a locked box can still be given figures; the window
// colour behind it shows that it is locked.
void TeKalkulatorPodatkowy::SetEditable(TvqxNumberEdit *edit, bool editable)
{
    edit->setReadOnly(!editable);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, editable ? QColor(Qt::white) : palette().color(QPalette::Window));
    edit->setPalette(p);
}

void TeKalkulatorPodatkowy::cbFormulaChange()
{
    const int formula = cbFormula->currentIndex();
    lbRodzajRyczaltu->setVisible(formula == 5);
    cbRodzajRyczaltu->setVisible(formula == 5);
    // Each SetValue below would otherwise set off deChange with only some of the boxes filled. The
    // single call at the end does the whole calculation instead.
    m_filling = true;
    const bool ownCosts = formula == 0 || formula == 6;
    if (!ownCosts)
        eKosztyUzyskania->SetValue(KosztyFormuly(formula));
    SetEditable(eKosztyUzyskania, ownCosts);
    const bool fixed = formula == 5 || formula == 6;
    if (fixed) {
        eZUSemerytalny->SetValue(kEmerytalnaStala);
        eZUSrentowy->SetValue(kRentowaStala);
        eZUSchorobowy->SetValue(kChorobowaStala);
        eZUSzdrowotny->SetValue(kZdrowotnaStala);
    }
    // The gross is left out of this list, so it can be typed under every formula.
    for (TvqxNumberEdit *e : {eZUSemerytalnyProc, eZUSrentowyProc, eZUSchorobowyProc, eZUSzdrowotnyProc,
                              eZUSemerytalny, eZUSrentowy, eZUSchorobowy, eZUSzdrowotny, eWynagrodzenie})
        SetEditable(e, !fixed);
    m_filling = false;
    // Null says that no single box changed, so deChange reworks the gross from the pay and, under
    // formulas 1 to 4, the contributions from the gross.
    deChange(nullptr);
}

void TeKalkulatorPodatkowy::deChange(QObject *changed)
{
    if (m_filling)
        return;
    // Tested after the m_filling check, so only a gross typed by the user clears the mark, not one
    // written further down.
    if (changed == eBrutto)
        m_grossFromPay = false;
    const int formula = cbFormula->currentIndex();
    // No figures for a text the rule refuses (they would be those of 0): the
    // tax's place names the box and the text instead.
    if (const TvqxNumberEdit *box = FirstUnreadableNumber(this)) {
        for (QLabel *figure : {lbDochod, lbZUS, lbNetto})
            figure->clear();
        lbPodatek->setText(box->Refusal());
        // Nor do the boxes this change would have worked out keep the figures
        // of an earlier text ("1,234" on the way to "1,234.5"): the gross of
        // the monthly pay, the contributions of the gross.
        m_filling = true;
        // A gross the user typed is kept; only one worked out from the refused pay goes.
        if ((changed == nullptr || changed == eWynagrodzenie) && box == eWynagrodzenie && m_grossFromPay)
            eBrutto->clear();
        // These conditions mirror those of the calculation below and must change with them. The
        // refused box is skipped, so the user's text is not wiped while it is being typed.
        if (formula >= 1 && formula <= 4 && changed != eZUSemerytalny && changed != eZUSzdrowotny)
            for (TvqxNumberEdit *figure : {eZUSemerytalny, eZUSrentowy, eZUSchorobowy, eZUSzdrowotny})
                if (figure != box)
                    figure->clear();
        m_filling = false;
        return;
    }
    m_filling = true;
    // A pay of 3000 gives a gross of 36000. A zero pay leaves the gross alone, so a typed yearly
    // figure stands.
    if ((changed == nullptr || changed == eWynagrodzenie) && eWynagrodzenie->Value() > Money()) {
        eBrutto->SetValue(MoneyProduct(eWynagrodzenie->Value(), Money::FromInteger(12), kStepGrosz));
        m_grossFromPay = true;
    }
    const Money brutto = eBrutto->Value();
    // Pension and disability run on the gross up to the ceiling, sickness and health on all of it:
    // a gross of 100000 uses 64620 for the first two and 100000 for the others. A change of the
    // pension or health amount itself skips this, so the typed figure enters the sums.
    if (formula >= 1 && formula <= 4 && changed != eZUSemerytalny && changed != eZUSzdrowotny) {
        const Money podstawa = brutto > kLimitPodstawy ? kLimitPodstawy : brutto;
        eZUSemerytalny->SetValue(MoneyAtRate(podstawa, eZUSemerytalnyProc->Value(), 100, kStepGrosz));
        eZUSrentowy->SetValue(MoneyAtRate(podstawa, eZUSrentowyProc->Value(), 100, kStepGrosz));
        eZUSchorobowy->SetValue(MoneyAtRate(brutto, eZUSchorobowyProc->Value(), 100, kStepGrosz));
        eZUSzdrowotny->SetValue(MoneyAtRate(brutto, eZUSzdrowotnyProc->Value(), 100, kStepGrosz));
    }
    m_filling = false;
    // The boxes are read back after the writes above, so typed and computed figures take the same
    // way. For the lump sum with a gross of 100000 no costs come off, the fixed social
    // contributions make 5.547,36 and the income is 94.452,64; at 8,5 % the tax is then 8.028,47.
    const Money przedSkladkami = RoundMoney(formula == 5 ? brutto : brutto - eKosztyUzyskania->Value());
    const Money spoleczne = eZUSemerytalny->Value() + eZUSrentowy->Value() + eZUSchorobowy->Value();
    const Money zdrowotna = eZUSzdrowotny->Value();
    const Money dochod = RoundMoney(przedSkladkami - spoleczne);
    lbDochod->setText(MoneyToText(dochod));
    lbZUS->setText(MoneyToText(zdrowotna + spoleczne));
    Money podatek;
    if (formula == 5) {
        static const qint64 stawki[] = {30000, 55000, 85000}; // 3 %, 5,5 %, 8,5 %
        // A combo box without a selection reports -1, which the bound turns into the first rate
        // instead of an index outside the table.
        const int kind = qBound(0, cbRodzajRyczaltu->currentIndex(), 2);
        podatek = MoneyAtRate(dochod, Money::FromUnits(stawki[kind]), 100, kStepGrosz);
    } else {
        const int year = YearOf(Today());
        try {
            // The health contribution comes off before the rounding: 5.000,00 from the scale less
            // 1.174,94 is 3.825,06, which becomes 3.825 whole złoty.
            podatek = RoundToWholeZloty(IncomeTaxFromScale(year, dochod) - zdrowotna);
        } catch (const Exception &e) {
            // Typing must not open a dialog: the scale's message stands in for the tax.
            QString message = e.Message();
            if (message.startsWith(QLatin1Char('%'))) // the error box's marker
                message.remove(0, 1);
            // The income and the contributions are already shown and do not depend on the scale;
            // the net does, so it is cleared.
            lbPodatek->setText(message);
            lbNetto->clear();
            return;
        }
    }
    // A health contribution above the scale's tax would make the tax negative; it counts as 0, so
    // the net cannot exceed the income.
    if (podatek < Money())
        podatek = Money();
    lbPodatek->setText(MoneyToText(podatek));
    lbNetto->setText(MoneyToText(dochod - podatek));
}

bool ShowTaxCalculator()
{
    std::unique_ptr<TeKalkulatorPodatkowy> f(CreateForm<TeKalkulatorPodatkowy>());
    return f->ShowModal() == mrOk;
}
