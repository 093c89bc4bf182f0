/*
 * Works out a loan's repayment schedule and shows, prints or saves it. Oblicz reads and checks the
 * input fields, copies them to members and fills m_raty; PokazWynik then draws the grid and the
 * cost labels from those members. The flag m_przeliczony ties the steps together: Oblicz clears it
 * first and sets it last, and showing the table, accepting it and printing it depend on it. The
 * printed and saved texts are taken from the grid, the fields and the labels, so the schedule's
 * text needs PokazWynik to have run. The last functions open the dialog and register the three
 * calculators.
 */
#include "modules/KalkulatorKredytowy.h"

#include "modules/KalkulatorForm.h"
#include "modules/KalkulatorOdsetkowy.h"
#include "modules/KalkulatorPodatkowy.h"
#include "app/CommandRegistry.h"
#include "app/NewDocRegistry.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "platform/ProgramFolder.h"
#include "app/PrintMarkup.h"
#include "app/TablePrint.h"
#include "printing/UstawieniaDrukowania.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "ui/VqxWarningDialog.h"

#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The money range with room for sums of a schedule.
constexpr long double kMaxCalculatorValue = 9.0e13L;

// The grid reads its cells as markup, so the alignment travels inside the cell text;
// TekstHarmonogramu therefore reads the cells back through PlainCell.
QString Right(const QString &text) { return QStringLiteral("<p align=\"alRight\">") + text; }

} // namespace

// The gate between the long double arithmetic and Money: results of the schedule formulas pass
// here before they are stored.
Money CalculatorMoney(long double value)
{
    // The finite test is needed beside the limit, because a NaN compares false with everything and
    // would pass the second condition.
    if (!std::isfinite(value) || std::fabs(value) > kMaxCalculatorValue)
        RaiseError(TooLargeNumbersMessage);
    return Money::FromValue(value);
}

TeKalkulatorKredytowy::TeKalkulatorKredytowy(QWidget *parent) : TVqxForm(parent)
{
    SetUpCalculatorForm(*this, "TeKalkulatorKredytowy", QStringLiteral("Kalkulator kredytowy"), 800, 560);
    TvqxPanel *pDolny = AddCalculatorButtonBar(*this, bZamknij);
    bWprowadz = new TvqxColorButton(pDolny);
    bWprowadz->setObjectName(QStringLiteral("bWprowadz"));
    bWprowadz->SetCaptionGlyph(QStringLiteral(u"Wprowadź"), b_OK);
    SetAlign(bWprowadz, alRight);
    bWprowadz->SetOnClick([this] { bWprowadzClick(); });
    bDrukuj = new TvqxColorButton(pDolny);
    bDrukuj->setObjectName(QStringLiteral("bDrukuj"));
    bDrukuj->SetCaptionGlyph(QStringLiteral("Drukuj"), b_Drukuj);
    SetAlign(bDrukuj, alLeft);
    bOblicz = new TvqxColorButton(pDolny);
    bOblicz->setObjectName(QStringLiteral("bOblicz"));
    bOblicz->SetCaptionGlyph(QStringLiteral("Oblicz"), b_Calc);
    bOblicz->SetDefault(true);
    SetAlign(bOblicz, alRight);
    bOblicz->SetOnClick([this] { bObliczClick(); });
    // Called after the captions and glyphs are set, since the size hint is read at this moment;
    // AddCalculatorButtonBar measured the close button alone.
    FitButtonBar(pDolny, bOblicz);

    pmDrukuj = new QMenu(this);
    pmDrukuj->setObjectName(QStringLiteral("pmDrukuj"));
    pmDrukuj->addAction(QStringLiteral("Drukuj harmonogram"), this, [this] { Drukujharmonogram1Click(); })
        ->setObjectName(QStringLiteral("Drukujharmonogram1"));
    pmDrukuj->addAction(QStringLiteral(u"Drukuj informację o kredycie"), this, [this] { Drukujinformacj1Click(); })
        ->setObjectName(QStringLiteral("Drukujinformacj1"));
    pmDrukuj->addAction(QStringLiteral("Zachowaj do pliku tekstowego..."), this,
                        [this] { Zachowajdoplikutekstowego1Click(); })
        ->setObjectName(QStringLiteral("Zachowajdoplikutekstowego1"));
    pmDrukuj->addSeparator();
    pmDrukuj->addAction(QStringLiteral(u"Ustawienia opcji druku..."), this, [this] { Ustawieniaopcjidruku1Click(); })
        ->setObjectName(QStringLiteral("Ustawieniaopcjidruku1"));
    // Opens the menu at the button's lower left corner; the same menu serves the grid, so it has
    // to exist before SetPopupMenu below.
    bDrukuj->SetOnClick([this] { pmDrukuj->popup(bDrukuj->mapToGlobal(QPoint(0, bDrukuj->height()))); });

    auto *pDane = new QWidget(this);
    pDane->setObjectName(QStringLiteral("pDane"));
    SetAlign(pDane, alTop);
    auto *grid = new QGridLayout(pDane);
    // Each call fills two neighbouring grid columns, the caption at col and the field at col + 1.
    // Fields thus start at column 0 or 2, and column 4 stays empty to take the spare width.
    const auto number = [&](const char *name, const QString &format, int row, int col, const QString &caption) {
        auto *e = new TvqxRxCalcEdit(pDane);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDisplayFormat(format);
        e->setMaximumWidth(150);
        grid->addWidget(new QLabel(caption, pDane), row, col);
        grid->addWidget(e, row, col + 1);
        return e;
    };
    ceKredytKwota = number("ceKredytKwota", QStringLiteral(",0.00"), 0, 0, QStringLiteral("Kwota kredytu:"));
    ceKredytProcent = number("ceKredytProcent", QStringLiteral("0.00##"), 1, 0, QStringLiteral("Oprocentowanie roczne (%):"));
    ceKredytIloscRat = number("ceKredytIloscRat", QStringLiteral("0"), 2, 0, QStringLiteral(u"Liczba rat:"));
    ceCoIleMcy = number("ceCoIleMcy", QStringLiteral("0"), 3, 0, QStringLiteral(u"Raty co (miesięcy):"));
    ceProwizja = number("ceProwizja", QStringLiteral("0.00##"), 0, 2, QStringLiteral("Prowizja (%):"));
    ceOplata = number("ceOplata", QStringLiteral(",0.00"), 1, 2, QStringLiteral(u"Opłaty dodatkowe:"));
    deKredytData = new TvqxDateEdit(pDane);
    deKredytData->setObjectName(QStringLiteral("deKredytData"));
    deKredytData->setMaximumWidth(150);
    grid->addWidget(new QLabel(QStringLiteral("Data udzielenia:"), pDane), 2, 2);
    grid->addWidget(deKredytData, 2, 3);
    rbRatyStale = new QRadioButton(QStringLiteral(u"Raty stałe"), pDane);
    rbRatyStale->setObjectName(QStringLiteral("rbRatyStale"));
    rbRatyMalejace = new QRadioButton(QStringLiteral(u"Raty malejące"), pDane);
    rbRatyMalejace->setObjectName(QStringLiteral("rbRatyMalejace"));
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(rbRatyStale);
    kinds->addWidget(rbRatyMalejace);
    kinds->addStretch();
    grid->addLayout(kinds, 3, 2, 1, 2);
    grid->setColumnStretch(4, 1);

    pInfo = new QWidget(this);
    pInfo->setObjectName(QStringLiteral("pInfo"));
    SetAlign(pInfo, alTop);
    auto *info = new QGridLayout(pInfo);
    lbKredytProcent = CalculatorReadOut(pInfo, "lbKredytProcent");
    lbProwizja = CalculatorReadOut(pInfo, "lbProwizja");
    lbDoWziecia = CalculatorReadOut(pInfo, "lbDoWziecia");
    lbKosztCalkowity = CalculatorReadOut(pInfo, "lbKosztCalkowity");
    lbKosztCalkProc = CalculatorReadOut(pInfo, "lbKosztCalkProc");
    info->addWidget(new QLabel(QStringLiteral("Oprocentowanie:"), pInfo), 0, 0);
    info->addWidget(lbKredytProcent, 0, 1, 1, 3);
    info->addWidget(new QLabel(QStringLiteral("Prowizja:"), pInfo), 1, 0);
    info->addWidget(lbProwizja, 1, 1);
    info->addWidget(lbDoWziecia, 1, 2, 1, 2);
    info->addWidget(new QLabel(QStringLiteral(u"Koszt całkowity:"), pInfo), 2, 0);
    info->addWidget(lbKosztCalkowity, 2, 1);
    info->addWidget(lbKosztCalkProc, 2, 2);
    info->setColumnStretch(3, 1);

    // Starts hidden with a single row; PokazWynik sets the real row count and shows the grid once
    // a schedule is complete.
    sgRaty = new TVqxGrid(this);
    sgRaty->setObjectName(QStringLiteral("sgRaty"));
    SetAlign(sgRaty, alClient);
    sgRaty->SetColCount(8);
    sgRaty->SetRowCount(1);
    sgRaty->SetFixedRows(1);
    sgRaty->SetFixedFooters(1);
    // Room for the longest texts of a schedule: the date and a sum in millions.
    const QFontMetrics fm(sgRaty->font());
    const int date = fm.horizontalAdvance(QStringLiteral("30-12-2047")) + 12;
    const int money = fm.horizontalAdvance(QStringLiteral("10.000.000,00 zł")) + 12;
    // One width for each of the 8 columns, in the order of the headings in PokazWynik; a new
    // column needs a change here, in SetColCount and in both places that fill cells.
    const int widths[] = {fm.horizontalAdvance(QStringLiteral("500")) + 16, date,
                          fm.horizontalAdvance(QStringLiteral("15000")) + 12, money, money, money, money, money};
    for (int c = 0; c < 8; ++c)
        sgRaty->SetColWidth(c, widths[c]);
    sgRaty->SetPopupMenu(pmDrukuj);
    sgRaty->setVisible(false);

    ceKredytIloscRat->SetInteger(12);
    ceCoIleMcy->SetInteger(1);
    deKredytData->SetDate(Today());
    // Both radio buttons have pDane as parent, so Qt keeps them exclusive and checking this one is
    // enough.
    rbRatyStale->setChecked(true);
}

// Restores the inputs from the members Oblicz saved and redraws without calculating again. The
// amount comes back without its sign, because Oblicz keeps its absolute value.
void TeKalkulatorKredytowy::showEvent(QShowEvent *event)
{
    // A calculation held in the form comes back with its inputs.
    if (m_trzymaObliczenie) {
        ceKredytKwota->SetValue(m_kwota);
        ceKredytIloscRat->SetInteger(m_iloscRat);
        deKredytData->SetDate(m_data);
        ceOplata->SetValue(m_oplaty);
        ceProwizja->SetValue(m_prowizjaProc);
        ceKredytProcent->SetValue(m_procent);
        PokazWynik();
    }
    TVqxForm::showEvent(event);
}

// Empties the labels that only a finished schedule can fill; Oblicz calls it where it ends without
// an error but also without instalments.
void TeKalkulatorKredytowy::WyczyscWynik()
{
    lbDoWziecia->clear();
    lbKosztCalkowity->clear();
    lbKosztCalkProc->clear();
}

void TeKalkulatorKredytowy::bObliczClick()
{
    Oblicz();
    PokazWynik();
}

// Turns the inputs into m_raty. It ends in one of three ways: an error message, a quiet return
// with no schedule, or a full schedule with m_przeliczony set.
void TeKalkulatorKredytowy::Oblicz()
{
    // Cleared before the first check, so whichever way the calculation stops early, an older
    // schedule no longer counts as valid for printing or accepting.
    m_przeliczony = false;
    pInfo->setVisible(true);
    const Money wpisana = ceKredytKwota->CheckedValue();
    if (std::fabs(wpisana.Value()) > kMaxCalculatorValue)
        RaiseError(TooLargeNumbersMessage);
    const Money procentProwizji = ceProwizja->CheckedValue();
    const Money prowizja = MoneyAtRate(wpisana, procentProwizji, 100, kStepGrosz);
    const Money oplaty = ceOplata->CheckedValue();
    lbProwizja->setText(MoneyToText(prowizja));
    // A negative amount counts by its size, -1000 as 1000, and zero is refused. This keeps A
    // positive below and lets PokazWynik divide by m_kwota.
    const Money kwota = wpisana < Money() ? -wpisana : wpisana;
    RaiseIf(kwota == Money(), QStringLiteral(u"Zła kwota kredytu!"));
    const int n = ceKredytIloscRat->CheckedInteger();
    RaiseIf(n > MaxCreditInstalments, QStringLiteral("Max 500 rat!"));
    const TDateTime d0 = deKredytData->CheckedDate();
    const int coIle = ceCoIleMcy->CheckedInteger();
    const Money procent = ceKredytProcent->CheckedValue();
    // Reached only when the fields have been read and checked. From here showEvent can restore the
    // inputs even if the schedule itself fails, while m_przeliczony still keeps the table hidden.
    m_trzymaObliczenie = true;
    m_kwota = kwota;
    m_iloscRat = n;
    m_data = d0;
    m_oplaty = oplaty;
    m_prowizjaProc = procentProwizji;
    m_prowizja = prowizja;
    m_procent = procent;
    m_raty.clear();
    // No instalments means no schedule and no message; leaving here also keeps A / n below from
    // dividing by zero.
    if (n <= 0) {
        WyczyscWynik();
        return;
    }
    const long double r = procent.Value();
    // The yearly percentage becomes a monthly fraction: 12 gives m = 0.01 and q = 1.01. The
    // effective yearly rate shown is then 1.01^12 - 1, about 12.68%.
    const long double m = r / 12.0L / 100.0L;
    const long double q = 1.0L + m;
    lbKredytProcent->setText(Format(u"efektywne: %.2f%%, miesięczne %.2f%%",
                                    {100.0L * (std::pow(q, 12) - 1.0L), 100.0L * m}));
    // Growth over all n periods, for example 1.01^12 = 1.1268. A high rate with many instalments
    // can overflow to infinity, which must be caught before Q enters the formulas.
    const long double Q = std::pow(q, n);
    if (!std::isfinite(Q))
        RaiseError(TooLargeNumbersMessage);
    // A zero rate gives Q = 1, and the annuity formula divides by Q - 1; such a loan ends here
    // with empty labels and no table, for both kinds of instalment.
    if (Q <= 1.0L) {
        WyczyscWynik();
        return;
    }
    const long double A = kwota.Value();
    // The level instalment. For 12 000 at 12% over 12 months it is 0.01 * 1.1268 / 0.1268 * 12
    // 000, about 1066.19. It is range-checked for both kinds, though only the level branch uses
    // it.
    const long double P = (q - 1.0L) * Q / (Q - 1.0L) * A;
    if (!std::isfinite(P) || std::fabs(P) > kMaxCalculatorValue)
        RaiseError(TooLargeNumbersMessage);
    const bool malejace = rbRatyMalejace->isChecked();
    const Money czescStala = RoundMoney(CalculatorMoney(A / n));
    // One element more than n, so that m_raty[i] is instalment number i; element 0 stays empty,
    // and loops over the schedule start at 1.
    m_raty.assign(size_t(n) + 1, TRataKredytu{});
    TDateTime poprzednia = d0;
    Money pozostalo = kwota;
    long double qi = 1.0L; // q^(i-1)
    // Dni counts whole days from the loan's date, not from the previous instalment; truncating
    // both dates drops the time of day.
    const qint64 dzien0 = qint64(std::trunc(d0));
    long double suma = 0; // what the schedule pays, kept inside the money range
    for (int i = 1; i <= n; ++i, qi *= q) {
        TRataKredytu &rata = m_raty[size_t(i)];
        // Counted from the previous date, so poprzednia may move on only at the end of the pass;
        // the interest below also needs its old value.
        rata.Termin = AddMonths(coIle, poprzednia);
        if (malejace) {
            // The last instalment takes whatever is left, so the rounding of A / n leaves no
            // remainder: 10 000 in 3 parts rounded to the grosz gives 3333.33 twice and then
            // 3333.34.
            rata.Kapital = i == n ? RoundMoney(pozostalo) : czescStala;
            // Interest on the debt before this repayment, for the actual days over a 365-day year:
            // 12 000 at 12% for 31 days gives 12 000 * 0.12 * 31 / 365, about 122.30.
            rata.Odsetki = CalculatorMoney(pozostalo.Value() * r / 100.0L * (rata.Termin - poprzednia) / 365.0L);
        } else {
            // Splits the level instalment by qi = q^(i-1). In the example above, i = 1 gives
            // interest of 120.00 and capital of about 946.19, together 1066.19; as qi grows,
            // interest falls and capital rises.
            rata.Odsetki = CalculatorMoney((Q - qi) * P / Q);
            rata.Kapital = RoundMoney(CalculatorMoney(qi * (q - 1.0L) / (Q - 1.0L) * A));
        }
        rata.Dni = int(qint64(std::trunc(rata.Termin)) - dzien0);
        suma += rata.Kapital.Value() + rata.Odsetki.Value();
        // Checked on every pass, so the running totals PokazWynik adds up from the same figures
        // stay within the money range.
        if (suma > kMaxCalculatorValue)
            RaiseError(TooLargeNumbersMessage);
        pozostalo = RoundMoney(pozostalo - rata.Kapital);
        poprzednia = rata.Termin;
    }
    // What the borrower receives: 10 000 with a commission of 200 and fees of 50 leaves 9 750. The
    // check comes after m_raty is filled, so filled rows alone do not prove a valid schedule.
    const Money doWyplaty = kwota - prowizja - oplaty;
    RaiseIf(doWyplaty < Money(), QStringLiteral(u"Opłaty przekroczyły sumę kredytu!"));
    lbDoWziecia->setText(QStringLiteral(u"suma do wypłaty: ") + MoneyToText(doWyplaty));
    // Must remain the last step; the other methods take this flag as proof that all checks passed
    // and m_raty holds n instalments.
    m_przeliczony = true;
}

// Draws from the held members, not from the input fields, which is why showEvent can call it too.
// Without a valid schedule it hides the grid and refreshes just the commission.
void TeKalkulatorKredytowy::PokazWynik()
{
    sgRaty->setVisible(m_przeliczony);
    lbProwizja->setText(MoneyToText(m_prowizja));
    if (!m_przeliczony)
        return;
    const int n = m_iloscRat;
    sgRaty->BeginUpdate();
    sgRaty->Clear();
    // Row 0 holds the headings, rows 1 to n the instalments and row n + 1 the totals, so 12
    // instalments make 14 rows.
    sgRaty->SetRowCount(n + 2);
    const QStringList naglowki = {QStringLiteral("Nr"),      QStringLiteral("Termin"),
                                  QStringLiteral("Dni"),     QStringLiteral(u"Kapitał"),
                                  QStringLiteral("Odsetki"), QStringLiteral("Rata"),
                                  QStringLiteral(u"Kapitał razem"), QStringLiteral("Odsetki razem")};
    for (int c = 0; c < naglowki.size(); ++c)
        sgRaty->SetCell(0, c, Right(naglowki[c]));
    Money sumaKapitalu;
    Money sumaOdsetek;
    for (int i = 1; i <= n; ++i) {
        const TRataKredytu &rata = m_raty[size_t(i)];
        // Added before the cells are written, so the last two columns include the current
        // instalment and in row n equal the totals row.
        sumaKapitalu += rata.Kapital;
        sumaOdsetek += rata.Odsetki;
        sgRaty->SetCell(i, 0, Right(QString::number(i)));
        sgRaty->SetCell(i, 1, Right(FormatDateShort(rata.Termin)));
        sgRaty->SetCell(i, 2, Right(QString::number(rata.Dni)));
        sgRaty->SetCell(i, 3, Right(MoneyToText(rata.Kapital)));
        sgRaty->SetCell(i, 4, Right(MoneyToText(rata.Odsetki)));
        sgRaty->SetCell(i, 5, Right(MoneyToText(rata.Kapital + rata.Odsetki)));
        sgRaty->SetCell(i, 6, Right(MoneyToText(sumaKapitalu)));
        sgRaty->SetCell(i, 7, Right(MoneyToText(sumaOdsetek)));
    }
    for (int c = 0; c < 5; ++c)
        sgRaty->SetCell(n + 1, c, QString());
    sgRaty->SetCell(n + 1, 5, Right(MoneyToText(sumaKapitalu + sumaOdsetek)));
    sgRaty->SetCell(n + 1, 6, Right(MoneyToText(sumaKapitalu)));
    sgRaty->SetCell(n + 1, 7, Right(MoneyToText(sumaOdsetek)));
    sgRaty->EndUpdate();
    // The cost is interest, commission and fees, without the capital. The percentage is its share
    // of the amount over the whole term, not a yearly rate: 1 000 on 12 000 gives 8.33.
    const Money koszt = sumaOdsetek + m_prowizja + m_oplaty;
    lbKosztCalkowity->setText(MoneyToText(koszt));
    const Money procent = RoundMoney(CalculatorMoney(koszt.Value() / m_kwota.Value() * 100.0L));
    lbKosztCalkProc->setText(Format(u"%g", {procent}) + QStringLiteral(" %"));
}

// Collects the texts as the fields and labels display them, already formatted, and joins them with
// CRLF without one at the end; the saving method adds it.
QString TeKalkulatorKredytowy::LoanDescription() const
{
    QStringList lines;
    lines << QStringLiteral("Suma kredytu: ") + ceKredytKwota->text()
          << QStringLiteral(u"Oprocentowanie stałe: ") + ceKredytProcent->text()
          << QStringLiteral("Prowizja: ") + ceProwizja->text() + QStringLiteral(" - ") + lbProwizja->text()
          << QStringLiteral(u"Opłaty dodatkowe: ") + ceOplata->text() << lbKredytProcent->text()
          << QStringLiteral("-") << QStringLiteral(u"Ilość rat: ") + ceKredytIloscRat->text()
          << QStringLiteral(u"Dzień udzielenia kredytu: ") + deKredytData->text()
          << (rbRatyMalejace->isChecked() ? QStringLiteral(u"- Raty malejące.") : QStringLiteral(u"- Raty stałe."));
    return lines.join(QStringLiteral("\r\n"));
}

// One heading line, then each grid row with tabs between cells and a closing CRLF.
// Drukujharmonogram1Click relies on this shape, so change the two together.
QString TeKalkulatorKredytowy::TekstHarmonogramu() const
{
    QString text = QStringLiteral(u"Harmonogram spłat kredytu:\r\n");
    for (int r = 0; r < sgRaty->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < sgRaty->ColCount(); ++c)
            cells << sgRaty->PlainCell(r, c);
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return text;
}

// Sets mrOk only with a valid schedule and a confirmed question. ShowCreditCalculator does not
// look at that result.
void TeKalkulatorKredytowy::bWprowadzClick()
{
    RaiseIf(!m_przeliczony, QStringLiteral(u"Nie ma przeliczonych rat kredytu!"));
    if (MessageDialog(QStringLiteral(u"Czy wprowadzić ten harmonogram?")))
        SetModalResult(mrOk);
}

void TeKalkulatorKredytowy::Ustawieniaopcjidruku1Click() { ShowPrintSettings(); }

void TeKalkulatorKredytowy::Drukujharmonogram1Click()
{
    RaiseIf(!m_przeliczony, QStringLiteral(u"Nie ma przeliczonych rat kredytu!"));
    QString text = TekstHarmonogramu();
    // A tab becomes a column separator plus a right-align mark for the cell after it; the first
    // cell of a row gets no mark.
    text.replace(QLatin1Char('\t'), QStringLiteral("|<right>"));
    QStringList rows = text.split(QStringLiteral("\r\n"));
    // The heading line goes because the title is passed to PrintTable separately; the loop then
    // drops the empty item that the final CRLF leaves after the split.
    rows.removeFirst();
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    TTableSettings settings;
    settings.TopText = LoanDescription();
    PrintTable(nullptr, TPrintKind::Tabela, rows, QStringLiteral(u"Harmonogram spłat"), settings);
}

// Prints the loan's description alone, so it does not ask for a calculated schedule.
void TeKalkulatorKredytowy::Drukujinformacj1Click()
{
    PrintMarkupEx(nullptr, TPrintKind::Wydruk, QStringLiteral("Informacje o kredycie"), LoanDescription(), nullptr, -1, 2, 0);
}

void TeKalkulatorKredytowy::Zachowajdoplikutekstowego1Click()
{
    const QString file = AskSaveFileName(QStringLiteral(u"Gdzie zapisać informacje?"),
                                         QDir(ProgramFolder()).filePath(QStringLiteral("kredyt.txt")),
                                         QStringLiteral("Pliki tekstowe|*.txt|Wszystkie pliki|*.*"));
    // An empty name ends the command before any text is built or written.
    if (file.isEmpty())
        return;
    SaveTextFile(file, LoanDescription() + QStringLiteral("\r\n") + TekstHarmonogramu());
}

// The form lives only for this call, and a calculation held in it goes with it. The answer is
// false however the dialog was closed.
bool ShowCreditCalculator()
{
    std::unique_ptr<TeKalkulatorKredytowy> f(CreateForm<TeKalkulatorKredytowy>());
    f->ShowModal();
    return false;
}

// Enters each calculator twice: as a shell command that calls its Show function, and as a form
// class under a document number. The numbers act as keys, so they must match those used by whoever
// asks for a form.
void RegisterKalkulatoryFinansowe()
{
    ShellCommands().CreditCalculator.Register(ShowCreditCalculator);
    ShellCommands().InterestCalculator.Register(ShowInterestCalculator);
    ShellCommands().TaxCalculator.Register(ShowTaxCalculator);
    RegisterNewDocumentForm(18, FormClassOf<TeKalkulatorKredytowy>());
    RegisterNewDocumentForm(19, FormClassOf<TeKalkulatorOdsetkowy>());
    RegisterNewDocumentForm(21, FormClassOf<TeKalkulatorPodatkowy>());
}
