/*
 * Works out late-payment interest as the user types and shows the days, the interest, the total
 * and the total in words. The tab picks how interest is charged: the tax-arrears table, the
 * statutory table or the rate in the box. The tabs, the amounts and the rate all end in
 * bPrzeliczClick, which reads the inputs afresh, while a date edit only runs DateChange, which
 * counts the days and blanks the figures until the next calculation. An edited rate is marked in
 * m_rateEdited and goes to the options when the form hides.
 */
#include "modules/KalkulatorOdsetkowy.h"

#include "modules/KalkulatorForm.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "core/NumberWords.h"
#include "core/Options.h"
#include "core/RelativeDates.h"
#include "core/TextMarkup.h"
#include "core/TaxTables.h"
#include "core/UiHooks.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/TabSet.h"
#include "ui/VqxPanel.h"

#include <QGridLayout>
#include <QLabel>

#include <cmath>
#include <utility>

namespace {

// The rate list of a tab: newest first, rows without a rate or a date left out.
QStringList RateListItems(int tab)
{
    QStringList items;
    // A tab without a table, such as that of the user's own rate, gets an empty list, which clears
    // the box at the left.
    if (tab != 0 && tab != 1)
        return items;
    const QList<TInterestRateRow> rows = InterestRateRows(tab == 0 ? ikTaxArrears : ikStatutory);
    // The newest-first order rests on the table holding its rows oldest first, because the walk
    // only reverses it.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (it->From != 0 && it->Rate != Money())
            items << FormatSafe(u"<b>%s%%</b> od %s",
                                {Format(u"%g", {it->Rate}), FormatDateLong(it->From)});
    return items;
}

} // namespace

// Builds the controls, then sets the starting values, then connects the handlers. Because the
// handlers come last, filling the dates and the rate here starts no calculation; the first figures
// come from showEvent.
TeKalkulatorOdsetkowy::TeKalkulatorOdsetkowy(QWidget *parent) : TVqxForm(parent)
{
    SetUpCalculatorForm(*this, "TeKalkulatorOdsetkowy", QStringLiteral("Kalkulator odsetkowy"), 620, 420);

    TvqxColorButton *bZamknij = nullptr;
    AddCalculatorButtonBar(*this, bZamknij);

    ts = new TvqxTabSet(this);
    ts->setObjectName(QStringLiteral("ts"));
    SetAlign(ts, alTop);
    ts->SetTabs({QStringLiteral(u"Odsetki podatkowe"), QStringLiteral(u"Odsetki ustawowe"),
                 QStringLiteral(u"Własna stopa")});

    lb = new TvqxHTMSimplelistbox(this);
    lb->setObjectName(QStringLiteral("lb"));
    lb->setMinimumWidth(200);
    lb->setMaximumWidth(230);
    SetAlign(lb, alLeft);

    auto *pDane = new QWidget(this);
    pDane->setObjectName(QStringLiteral("pDane"));
    SetAlign(pDane, alClient);
    auto *grid = new QGridLayout(pDane);
    int row = 0;
    // This helper and the next append one grid row each and advance row by reference, so the order
    // of the calls is the order on screen.
    const auto number = [&](const char *name, const QString &caption) {
        auto *e = new TvqxRxCalcEdit(pDane);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDisplayFormat(QStringLiteral(",0.00"));
        e->setMaximumWidth(140);
        grid->addWidget(new QLabel(caption, pDane), row, 0);
        grid->addWidget(e, row, 1);
        ++row;
        return e;
    };
    const auto date = [&](const char *name, const QString &caption, QLabel *&when, const char *whenName) {
        auto *e = new TvqxDateEdit(pDane);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(140);
        when = CalculatorReadOut(pDane, whenName);
        grid->addWidget(new QLabel(caption, pDane), row, 0);
        grid->addWidget(e, row, 1);
        grid->addWidget(when, row, 2);
        ++row;
        return e;
    };
    ceKwotaGlowna = number("ceKwotaGlowna", QStringLiteral(u"Kwota główna:"));
    ceJuzZaplacono = number("ceJuzZaplacono", QStringLiteral(u"Już zapłacono:"));
    deTErminPlatnosci = date("deTErminPlatnosci", QStringLiteral(u"Termin płatności:"), lbKiedy, "lbKiedy");
    deDataWystawienia = date("deDataWystawienia", QStringLiteral(u"Odsetki do dnia:"), lbKiedy2, "lbKiedy2");
    lbIleDni = CalculatorReadOut(pDane, "lbIleDni");
    grid->addWidget(new QLabel(QStringLiteral(u"Liczba dni zwłoki:"), pDane), row, 0);
    grid->addWidget(lbIleDni, row++, 1);
    ceStopaOdsetek = new TvqxRxCalcEdit(pDane);
    ceStopaOdsetek->setObjectName(QStringLiteral("ceStopaOdsetek"));
    ceStopaOdsetek->SetFieldName(QStringLiteral("Stopa roczna"));
    // The two decimals the option keeps: what the box shows is what is kept.
    ceStopaOdsetek->SetDisplayFormat(QStringLiteral("0.00 %"));
    ceStopaOdsetek->SetKeptRate(true);
    ceStopaOdsetek->setMaximumWidth(140);
    lbStopa = new QLabel(QStringLiteral(u"Stopa roczna:"), pDane);
    grid->addWidget(lbStopa, row, 0);
    grid->addWidget(ceStopaOdsetek, row++, 1);
    lbOdsetki = CalculatorReadOut(pDane, "lbOdsetki");
    grid->addWidget(new QLabel(QStringLiteral("Odsetki:"), pDane), row, 0);
    grid->addWidget(lbOdsetki, row++, 1);
    lbRazem = CalculatorReadOut(pDane, "lbRazem");
    grid->addWidget(new QLabel(QStringLiteral("Razem:"), pDane), row, 0);
    grid->addWidget(lbRazem, row++, 1);
    lbRazemSlownie = CalculatorReadOut(pDane, "lbRazemSlownie");
    lbRazemSlownie->setWordWrap(true);
    grid->addWidget(lbRazemSlownie, row++, 0, 1, 3);
    bPrzelicz = new TvqxClickableLabel(pDane);
    bPrzelicz->setObjectName(QStringLiteral("bPrzelicz"));
    bPrzelicz->SetCaption(QStringLiteral("Przelicz"));
    grid->addWidget(bPrzelicz, row++, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);

    deTErminPlatnosci->SetDate(Today());
    deDataWystawienia->SetDate(Today());
    m_filling = true;
    ceStopaOdsetek->SetValue(Opcje().StawkaOdsetek);
    m_filling = false;
    lb->SetItems(RateListItems(0));

    ts->SetOnClick([this] { tsClick(); });
    // The label has to do both steps: a date edit has blanked the interest and the total, and only
    // a recalculation brings them back.
    bPrzelicz->SetOnClick([this] { cbDodaj1DzienClick(); });
    for (TvqxDateEdit *e : {deTErminPlatnosci, deDataWystawienia})
        ConnectGuarded(e, &QLineEdit::textChanged, this, [this] { DateChange(); });
    for (TvqxNumberEdit *e : {ceKwotaGlowna, ceJuzZaplacono})
        ConnectGuarded(e, &QLineEdit::textChanged, this, [this] { bPrzeliczClick(); });
    ConnectGuarded(ceStopaOdsetek, &QLineEdit::textChanged, this, [this] { StopaChange(); });
}

void TeKalkulatorOdsetkowy::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Each showing starts on the first tab. When that tab is already current, tsClick is called by
    // hand, so the rate box, its caption and the list match tab 0 either way.
    if (ts->TabIndex() != 0)
        ts->SetTabIndex(0); // runs tsClick
    else
        tsClick();
    // The order matters: DateChange blanks the interest and the total, so bPrzeliczClick must come
    // after it to fill them.
    DateChange();
    bPrzeliczClick();
}

void TeKalkulatorOdsetkowy::hideEvent(QHideEvent *event)
{
    KeepRate();
    TVqxForm::hideEvent(event);
}

void TeKalkulatorOdsetkowy::KeepRate()
{
    // The exchange clears the mark as it tests it, so one edit is kept or refused once. Hiding the
    // form again without a new edit does nothing, and a rate nobody touched is not written to the
    // options.
    if (!std::exchange(m_rateEdited, false))
        return;
    // The rate is kept from the whole text the box holds as the calculator
    // closes, never from what was readable on the way to it ("1,23" while
    // "1,234.5" is typed): a text that cannot be kept as the box shows it
    // leaves the rate the calculator opened with, told by its value.
    const QString why = KeptRateRefusal(*ceStopaOdsetek);
    if (why.isEmpty()) {
        const Money rate = ceStopaOdsetek->Value();
        if (rate != Opcje().StawkaOdsetek) {
            Opcje().StawkaOdsetek = rate;
            SaveOptions();
        }
        return;
    }
    GuardedCall([&why] {
        UiHooks().MessageDialog(QStringLiteral("!") + why + QStringLiteral(u"\r\nZapamiętana stopa roczna zostaje: ") +
                                TvqxNumberEdit::FormatValue(Opcje().StawkaOdsetek, QStringLiteral("0.00 %")) +
                                QLatin1Char('.'));
    });
}

void TeKalkulatorOdsetkowy::StopaChange()
{
    if (m_filling)
        return;
    m_rateEdited = true;
    bPrzeliczClick();
}

void TeKalkulatorOdsetkowy::tsClick()
{
    const int tab = ts->TabIndex();
    // The own rate counts on tab 2 only, so its box and caption are hidden elsewhere; the text
    // stays in the box and is still what KeepRate judges.
    ceStopaOdsetek->setVisible(tab == 2);
    lbStopa->setVisible(tab == 2);
    lb->SetItems(RateListItems(tab));
    bPrzeliczClick();
}

void TeKalkulatorOdsetkowy::bPrzeliczClick()
{
    // No figures for a text that cannot be read (they would be those of 0),
    // nor for an own rate that could not be kept as the box shows it: the
    // place of the sum in words names the box and the text instead.
    QString refusal;
    // The first refusal wins, in the order amount, amount paid, own rate. The rate is checked on
    // tab 2 alone, so an unreadable rate does not stop the other tabs.
    for (const TvqxNumberEdit *box : {ceKwotaGlowna, ceJuzZaplacono})
        if (refusal.isEmpty())
            refusal = box->Refusal();
    if (refusal.isEmpty() && ts->TabIndex() == 2)
        refusal = KeptRateRefusal(*ceStopaOdsetek);
    if (!refusal.isEmpty()) {
        lbOdsetki->clear();
        lbRazem->clear();
        lbRazemSlownie->setText(refusal);
        return;
    }
    // base may be negative and is kept apart from owed. With 1000 due and 200 paid both are 800;
    // with 1200 paid base is -200 and owed is 0, and the total below is still built from -200.
    const Money base = ceKwotaGlowna->Value() - ceJuzZaplacono->Value();
    // Interest runs only on what is still owed: a payment reaching the
    // amount leaves nothing to charge interest on, on every tab.
    const Money owed = base > Money() ? base : Money();
    // A date is a day number with the time as its fraction, so trunc turns 45000.75 into 45000 and
    // the interest gets whole days.
    const TDateTime to = std::trunc(deDataWystawienia->Date());
    const TDateTime due = std::trunc(deTErminPlatnosci->Date());
    Money interest;
    switch (ts->TabIndex()) {
    case 0:
        interest = TaxArrearsInterest(owed, to, due);
        break;
    case 1:
        interest = StatutoryInterest(owed, to, due);
        break;
    case 2:
        interest = ComputeInterest(ikContractual, true, owed, ceStopaOdsetek->Value(), to, due);
        break;
    default:
        break;
    }
    lbOdsetki->setText(MoneyToText(interest));
    lbRazem->setText(MoneyToText(base + interest));
    lbRazemSlownie->setText(AmountInWords(base + interest));
}

void TeKalkulatorOdsetkowy::DateChange()
{
    const TDateTime due = deTErminPlatnosci->Date();
    const TDateTime to = deDataWystawienia->Date();
    lbKiedy->setText(due != 0 ? RelativeDateText(due) : QString());
    lbKiedy2->setText(to != 0 ? RelativeDateText(to) : QString());
    // Each date is truncated before the subtraction, so the time of day cannot shift the count:
    // 45010 less 45000 gives 10. The result is negative when interest runs to a day before the due
    // date.
    const qint64 days = qint64(std::trunc(to)) - qint64(std::trunc(due));
    lbIleDni->setText(FormatCountWord(u"%d %s", u"dzień", u"dni", days, u"dni"));
    // These figures belonged to the old dates; blanking them keeps them from being read with the
    // new day count.
    lbOdsetki->clear();
    lbRazem->clear();
}

void TeKalkulatorOdsetkowy::cbDodaj1DzienClick()
{
    DateChange();
    bPrzeliczClick();
}

// Every call builds a new form, so amounts and dates do not carry over; a kept rate does, through
// the options.
bool ShowInterestCalculator()
{
    std::unique_ptr<TeKalkulatorOdsetkowy> f(CreateForm<TeKalkulatorOdsetkowy>());
    return f->ShowModal() == mrOk;
}
