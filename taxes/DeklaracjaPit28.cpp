/*
 * Turns a year of lump-sum months into the data files of the annual forms pit_28 and pit_28A and
 * has them rendered. A command goes through WriteAndShow, which writes to a fixed data file and
 * then shows that file. Both writers start with PrepareYear, which collects the user and the
 * twelve months and sums them into one year record; Pit28Data or Pit28AData then maps that record
 * to numbered form keys, and Save stores them. The order matters, because the key mapping reads
 * the tax due that SumRyczaltYear puts into the record as its last step.
 */
#include "taxes/DeklaracjaPit28.h"

#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "data/PartyItem.h"
#include "data/TaxData.h"
#include "app/PrintTemplates.h"
#include "taxes/DaneDeklaracji.h"
#include "taxes/PlikDeklaracji.h"
#include "taxes/Ryczalt.h"
#include "core/TaxScale.h"

namespace {

using LumpSum = TLumpSumMonthAmount;

// These names select the form, the data file and the template (name + ".vqx"), so changing one
// here changes which files are looked for.
const QString Pit28 = QStringLiteral("pit_28");
const QString Pit28A = QStringLiteral("pit_28A");

// PIT-28's keys: 1 .. 138 with "107A", "107B" after 107, "131A" after 131
// and "132A", "132B" after 132.
QStringList Pit28Keys()
{
    // The order of the list is numeric, with lettered keys directly after their number: 138
    // numbers and 5 lettered keys, 143 in total.
    QStringList keys;
    for (int n = 1; n <= 138; ++n) {
        const QString key = QString::number(n);
        keys << key;
        if (n == 107 || n == 132)
            keys << key + u'A' << key + u'B';
        else if (n == 131)
            keys << key + u'A';
    }
    return keys;
}

// "25,00%": a share (to four decimals) in percent.
QString SharePercent(Money share)
{
    // The multiplication stays in Money, and only the finished percentage becomes a double for
    // formatting: a share of 0.25 becomes 25.
    const Money percent = MoneyProduct(share, Money::FromInteger(100), kStepUnit);
    return FormatSafe(u"%.02f%%", {static_cast<double>(percent.Value())});
}

// The categories in the forms' order: 3, 5,5, 8,5, 10, 17, 20 %.
constexpr TLumpSumCategory kFormOrder[6] = {1, 2, 3, 6, 4, 5};

// The writers' common steps: December only, the file (false when none is
// chosen), the user, the twelve months, the user's tax data, the year summed.
struct TYearData {
    QString File;
    tVqxItem *User = nullptr;
    std::array<TMiesiacRyczalt *, 12> Months{};
    // Must start empty, since the months are added on top of whatever it holds.
    TMiesiacRyczalt Year;
    int YearNumber = 0;
};

// The December check comes before the file is chosen, so a wrong month is refused without asking
// for a name. On false, User, Months and Year are still unset and must not be used.
bool PrepareYear(TYearData &data, const QString &fileName, TDateTime date, const QString &form,
                 const QString &decemberOnly)
{
    if (MonthOf(date) != 12)
        RaiseError(decemberOnly);
    data.File = DeclarationSaveName(fileName, form);
    if (data.File.isEmpty())
        return false;
    data.User = GetOrCreateCurrentUser();
    data.Months = RyczaltYearMonths(date);
    RequireCompleteTaxData(data.User);
    SumRyczaltYear(data.Months, data.Year);
    data.YearNumber = YearOf(date);
    return true;
}

// The module's command: the data written to the form's file in the program
// folder and rendered only when written (never an older file left there).
bool WriteAndShow(TRyczalt &r, const QString &form, TDateTime date, bool (TRyczalt::*write)(const QString &, TDateTime),
                  void (TRyczalt::*show)(const QString &))
{
    const QString file = DeclarationDataFile(form);
    if (!(r.*write)(file, date))
        return false;
    (r.*show)(file);
    return true;
}

} // namespace

// The day and month of the date are ignored; just its year counts. Index 0 is January, looked up
// by the first day of the month. The pointers are the register's own months, not copies.
std::array<TMiesiacRyczalt *, 12> RyczaltYearMonths(TDateTime date)
{
    std::array<TMiesiacRyczalt *, 12> months{};
    const TRyczalt &r = GetRyczalt();
    for (int m = 1; m <= 12; ++m)
        months[size_t(m - 1)] = r.FindMonth(true, EncodeDate(YearOf(date), m, 1));
    return months;
}

// Expects a fresh year record; calling it twice on the same one would count the months twice.
void SumRyczaltYear(const std::array<TMiesiacRyczalt *, 12> &months, TMiesiacRyczalt &year)
{
    for (const TMiesiacRyczalt *month : months)
        year.AddMonth(month);
    // The record has no month date: its tax due is the year's, rounded once
    // to whole złoty from the unrounded amount (not first to 10 grosze).
    const Money due = RoundToWholeZloty(year.UnroundedTaxDue());
    // Rounding twice could shift the result: 101.46 would become 101.50 and then 102, while
    // rounding once gives 101. A negative result is stored as zero, and Pit28Data later reads this
    // slot as the year's tax due.
    year.SetMc(LumpSum::TaxDue, due < Money() ? Money() : due);
}

TDaneDeklaracji Pit28Data(const TMiesiacRyczalt &y, const std::array<TMiesiacRyczalt *, 12> &months,
                          int yearNumber, const tVqxItem &user)
{
    // The data starts from the full key list, so keys not assigned below are still part of the
    // form.
    TDaneDeklaracji d(Pit28Keys());
    const auto set = [&d](int key, const QString &value) { d.Set(QString::number(key), value); };
    const auto amount = [&d](int key, Money value) { d.SetAmount(QString::number(key), value); };
    const TSkarboweDane &tax = user.Skarbowe.Value();

    set(1, tax.NIP);
    set(4, QString::number(yearNumber));
    set(5, tax.UrzadSkarbowy);
    set(6, tax.Nazwisko);
    set(7, tax.Imie);
    d.SetDate(QStringLiteral("8"), tax.DataUrodzenia);
    // The order must match keys 9 to 18, because the loop below assigns by position.
    const QString address[] = {tax.Kraj,   tax.Wojewodztwo, tax.Powiat,      tax.Gmina,      tax.Ulica,
                               tax.NrDomu, tax.NrLokalu,    tax.Miejscowosc, tax.KodPocztowy, tax.Poczta};
    for (int i = 0; i < 10; ++i)
        set(9 + i, address[i]);

    // Each block of six consecutive keys follows kFormOrder, not the category number. For i = 3
    // the category is 6 (10%), which fills keys 22, 39, 53, 75, 82 and 90.
    for (int i = 0; i < 6; ++i) {
        const TLumpSumCategory k = kFormOrder[i];
        amount(19 + i, y.Mc(LumpSum::CategoryRevenue(k)));
        amount(36 + i, y.Mc(LumpSum::CategoryRevenue(k)));
        set(50 + i, SharePercent(y.Mc(LumpSum::CategoryShare(k))));
        amount(72 + i, y.Mc(LumpSum::CategoryDeduction(k)));
        amount(79 + i, y.Mc(LumpSum::CategoryBase(k)));
        amount(87 + i, y.Mc(LumpSum::CategoryTax(k)));
    }
    amount(25, y.Mc(LumpSum::Revenue));
    amount(42, y.Mc(LumpSum::Revenue));
    amount(63, y.Mc(LumpSum::ZusDeduction));
    amount(64, y.Mc(LumpSum::RevenueDeductions));
    amount(65, y.Mc(LumpSum::NetRevenue));
    amount(67, y.Mc(LumpSum::NetRevenue));
    // Key 71 is the sum of the two deductions given separately in keys 63 and 64.
    amount(71, y.Mc(LumpSum::ZusDeduction) + y.Mc(LumpSum::RevenueDeductions));
    amount(86, y.Mc(LumpSum::NetRevenue));
    amount(94, y.Mc(LumpSum::Tax));
    amount(96, y.Mc(LumpSum::Tax));
    amount(97, y.Mc(TZusMonthField::zmZdrowotnaOdl));
    amount(98, y.Mc(LumpSum::TaxDeductions));
    const Money due = y.Mc(LumpSum::TaxDue);
    amount(102, due);
    amount(104, due);
    d.Set(QStringLiteral("107B"), QStringLiteral("X"));

    // The advances of January to November against the year's tax.
    Money advances;
    // Index 11, December, is left out here and goes to key 123. Keys 111 to 121 take January to
    // November, and a null month counts as zero.
    for (int m = 0; m < 11; ++m) {
        const Money advance = months[size_t(m)] ? months[size_t(m)]->Mc(LumpSum::TaxDue) : Money();
        amount(111 + m, advance);
        advances += advance;
    }
    amount(108, advances);
    // Both comparisons include equality, so a year that balances exactly gets zero in 109 and in
    // 110. Otherwise one key is filled: due 1200 against advances 1000 puts 200 in 109 and leaves
    // 110 unassigned.
    if (due >= advances)
        amount(109, due - advances);
    if (due <= advances)
        amount(110, advances - due);
    amount(122, advances);
    // December's own amount. The year's due was rounded separately from the unrounded total, so
    // the monthly amounts need not add up to key 102.
    amount(123, months[11] ? months[11]->Mc(LumpSum::TaxDue) : Money());
    return d;
}

TDaneDeklaracji Pit28AData(const TMiesiacRyczalt &y, int yearNumber, const tVqxItem &user)
{
    // The attachment has 22 numbered keys and no lettered ones; keys 15 to 22 get no value here.
    TDaneDeklaracji d(NumberedDeclarationKeys(22, {}));
    const auto set = [&d](int key, const QString &value) { d.Set(QString::number(key), value); };
    const TSkarboweDane &tax = user.Skarbowe.Value();
    set(1, tax.NIP);
    set(2, QString::number(yearNumber));
    set(3, tax.Nazwisko);
    set(4, tax.Imie);
    d.SetDate(QStringLiteral("5"), tax.DataUrodzenia);
    // The editor of tax data keeps the kind of business in resString2 and
    // the place of business in resString1.
    set(6, tax.ResString(2));
    set(7, tax.REGON);
    set(8, tax.ResString(1));
    // Revenue by rate in keys 9 to 14, in the same order as on the main form, so key 12 holds
    // category 6.
    for (int i = 0; i < 6; ++i)
        d.SetAmount(QString::number(9 + i), y.Mc(LumpSum::CategoryRevenue(kFormOrder[i])));
    return d;
}

// Gives false when no file is chosen; a date outside December is reported as an error instead.
bool TRyczalt::WritePIT28Data(const QString &fileName, TDateTime date)
{
    TYearData data;
    if (!PrepareYear(data, fileName, date, Pit28,
                     QStringLiteral(u"PIT-28 drukuje się tylko do rozliczenia rocznego, czyli za grudzień!")))
        return false;
    Pit28Data(data.Year, data.Months, data.YearNumber, *data.User).Save(data.File);
    return true;
}

// The twelve months are still collected and summed, although the attachment takes just the year
// record.
bool TRyczalt::WritePIT28AData(const QString &fileName, TDateTime date)
{
    TYearData data;
    if (!PrepareYear(data, fileName, date, Pit28A,
                     QStringLiteral(u"PIT-28A drukuje się tylko do rozliczenia rocznego, czyli za grudzień!")))
        return false;
    Pit28AData(data.Year, data.YearNumber, *data.User).Save(data.File);
    return true;
}

// The template installer is passed along as a function, so ShowDeclarationFile decides when it
// runs.
void TRyczalt::ShowPIT28(const QString &fileName)
{
    ShowDeclarationFile(fileName, Pit28, &InstallRyczaltDeclarationTemplates);
}

void TRyczalt::ShowPIT28A(const QString &fileName)
{
    ShowDeclarationFile(fileName, Pit28A, &InstallRyczaltDeclarationTemplates);
}

bool TRyczalt::WriteAndShowPIT28(TDateTime date)
{
    return WriteAndShow(*this, Pit28, date, &TRyczalt::WritePIT28Data, &TRyczalt::ShowPIT28);
}

bool TRyczalt::WriteAndShowPIT28A(TDateTime date)
{
    return WriteAndShow(*this, Pit28A, date, &TRyczalt::WritePIT28AData, &TRyczalt::ShowPIT28A);
}

// Installs both templates whichever form is being shown, each under the same name as its source.
void InstallRyczaltDeclarationTemplates()
{
    for (const QString &form : {Pit28, Pit28A})
        InstallProgramTemplate(form + QStringLiteral(".vqx"), form + QStringLiteral(".vqx"));
}
