#include "taxes/DeklaracjePIT.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "data/PartyItem.h"
#include "data/TaxData.h"
#include "platform/ProgramFolder.h"
#include "printing/DeklaracjeHtml.h"
#include "app/PrintTemplates.h"
#include "taxes/DaneDeklaracji.h"
#include "taxes/Ksiazka.h"
#include "core/TaxScale.h"

#include <map>

namespace {

using BookValue = TBookMonthValue;

const QString FileFilter = QStringLiteral("Pliki archiwum VQX|*.vqx|Inne pliki|*.*");
const QString FileTitle = QStringLiteral("Plik danych");

using TBuilder = TDaneDeklaracji (*)(const TMiesiacKsiazka &, const TSkarboweDane &);

struct TPitForm {
    const char *Name;              // the form's name given to the renderer
    const char *Superseded;        // SHA-256 of the template an older version delivered
    const char16_t *DecemberError; // annual forms: the refusal outside December
    bool NeedsScale;               // refused for a year the scale lacks
    bool NeedsYear;                // every month of the year must be in the book
    TBuilder Build;
};

const TPitForm Pit5{"pit_5", "5173f594bd5357e6190b70c1926c91706cd9f9878384f14f53912ca33abf949a", nullptr, true,
                    false, Pit5Data};
const TPitForm Pit5L{"pit_5L", "e21cec6f146d7247d36b437a200502dcf789316ecb5bd06bf77e195d9a5322bd", nullptr, false,
                     false, Pit5LData};
const TPitForm PitB{"pit_B", "69e2d9c4f39b79b6e7af2694c415d32989649e3d8f206254f3168b537bc0911a",
                    u"PIT-B drukuje się tylko do rozliczenia rocznego, czyli za grudzień!", false, false, PitBData};
const TPitForm Pit36{"pit_36", "205d50b735f9641a396855e64d6b9a34a7ee57a8d77c78ced52acf51226a0276",
                     u"PIT-36 drukuje się tylko do rozliczenia rocznego, czyli za grudzień!", true, true, Pit36Data};
const TPitForm Pit36L{"pit_36L", "76a4cb9248e52d717307b7e8e9493b69ceffd320fac5535d9738c453211905ad",
                      u"PIT-36L drukuje się tylko do rozliczenia rocznego, czyli za grudzień!", false, true,
                      Pit36LData};

QString DataFileOf(const TPitForm &form)
{
    return ProgramFolder() + QStringLiteral("dane_") + QLatin1String(form.Name) + QStringLiteral(".vqx");
}

// The keys 1 .. last, each number followed by its lettered keys.
QStringList LetteredKeys(int last, const std::map<int, const char *> &letters)
{
    QStringList keys;
    keys.reserve(last + 16);
    for (int n = 1; n <= last; ++n) {
        keys << QString::number(n);
        if (const auto it = letters.find(n); it != letters.end())
            for (const char *c = it->second; *c; ++c)
                keys << QString::number(n) + QLatin1Char(*c);
    }
    return keys;
}

// Filling the data by key numbers.
class TFill {
public:
    TFill(TDaneDeklaracji &data, const TMiesiacKsiazka &month) : d(data), m(month) {}
    void Text(int key, const QString &value) { d.Set(QString::number(key), value); }
    void Amount(int key, Money value) { d.SetAmount(QString::number(key), value); }
    void V(int key, TBookMonthValue::Slot value) { Amount(key, m.V(value)); }
    // The year's costs adjusted by the change of stock, so that revenue less
    // costs is the income (or the loss) the form states beside them.
    void Costs(std::initializer_list<int> keys)
    {
        for (int key : keys)
            Amount(key, m.YearCostsWithStock());
    }
    void V(std::initializer_list<std::pair<int, TBookMonthValue::Slot>> keysAndValues)
    {
        for (const auto &[key, value] : keysAndValues)
            V(key, value);
    }
    // Consecutive keys from first: the texts in order.
    void Texts(int first, const QStringList &values)
    {
        for (const QString &value : values)
            Text(first++, value);
    }

private:
    TDaneDeklaracji &d;
    const TMiesiacKsiazka &m;
};

// Voivodeship .. post office, the address of the forms.
QStringList Address(const TSkarboweDane &u)
{
    return {u.Wojewodztwo, u.Powiat,      u.Gmina,       u.Ulica, u.NrDomu,
            u.NrLokalu,    u.Miejscowosc, u.KodPocztowy, u.Poczta};
}

QString MonthAndYear(const TMiesiacKsiazka &m)
{
    return QString::number(m.Month()) + u'-' + QString::number(m.Year());
}

// The keys the two monthly forms share: NIP, the period, the office, and the
// taxpayer from the surname to the post office.
void MonthlyHead(TFill &f, const TMiesiacKsiazka &m, const TSkarboweDane &u)
{
    f.Text(1, u.NIP);
    f.Text(4, MonthAndYear(m));
    f.Texts(5, {u.UrzadSkarbowy, u.Nazwisko, u.Imie, FormatDateShort(u.DataUrodzenia), u.Kraj});
    f.Texts(10, Address(u));
}

// The month's own advance as the forms declare it: a tax amount rounded as
// the book rounds the amount to pay, never that amount itself, which in
// November holds December's advance as well (both paid by 20 December).
Money DeclaredAdvance(const TMiesiacKsiazka &m) { return RoundAdvance(m.Year(), m.V(BookValue::AdvanceDue)); }

// The amount to pay and the overpayment of the year: V199 against V195.
Money ToPay(const TMiesiacKsiazka &m)
{
    const Money due = m.V(BookValue::YearTaxDueRounded), paid = m.V(BookValue::AdvancesPaid);
    return due > paid ? due - paid : Money();
}
Money Overpaid(const TMiesiacKsiazka &m)
{
    const Money due = m.V(BookValue::YearTaxDueRounded), paid = m.V(BookValue::AdvancesPaid);
    return due < paid ? paid - due : Money();
}

bool Write(const TPitForm &form, TMiesiacKsiazka *month, const QString &fileName)
{
    if (!month)
        return false;
    if (form.DecemberError && month->Month() != 12)
        RaiseError(QString::fromUtf16(form.DecemberError));
    if (form.NeedsScale)
        IncomeTaxFromScale(month->Year(), Money()); // the scale's own error for a year it lacks
    const QString file = fileName.isEmpty() ? AskSaveFileName(FileTitle, DataFileOf(form), FileFilter) : fileName;
    if (file.isEmpty())
        return false;
    tVqxItem *user = GetOrCreateCurrentUser();
    RequireCompleteTaxData(user);
    if (form.NeedsYear)
        for (int m = 1; m <= 12; ++m)
            GetKsiazka().GetMonth(EncodeDate(month->Year(), m, 1), true, false);
    form.Build(*month, user->Skarbowe.Value()).Save(file);
    return true;
}

void Generate(const TPitForm &form, const QString &fileName)
{
    const QString file = fileName.isEmpty() ? AskOpenFileName(FileTitle, DataFileOf(form), FileFilter) : fileName;
    if (file.isEmpty())
        return;
    InstallPitTemplates();
    GenerateDeclarationFromFile(file, QLatin1String(form.Name));
}

bool WriteAndGenerate(const TPitForm &form, TMiesiacKsiazka *month)
{
    const QString file = DataFileOf(form);
    if (!Write(form, month, file))
        return false;
    Generate(form, file);
    return true;
}

} // namespace

TDaneDeklaracji Pit5Data(const TMiesiacKsiazka &m, const TSkarboweDane &u)
{
    TDaneDeklaracji d(LetteredKeys(153, {}));
    TFill f(d, m);
    MonthlyHead(f, m, u);
    f.V({{19, BookValue::YearRevenue}, {21, BookValue::YearIncome}, {22, BookValue::YearLoss},
         {27, BookValue::YearRevenue}, {29, BookValue::YearIncome}, {30, BookValue::YearLoss},
         {33, BookValue::YearIncome},
         {34, BookValue::YearZusDeductions}, {35, BookValue::YearIncomeDeductions}, {42, BookValue::YearTaxBase}});
    f.Amount(44, RoundToWholeZloty(m.V(BookValue::YearTaxBase)));
    // The tax and the tax due as they are paid: rounded as the book rounds
    // the amount to pay (a tax amount is declared in whole złoty), not with
    // their grosze; so the tax due is what the advances of field 54 add up to.
    f.Amount(45, RoundAdvance(m.Year(), m.V(BookValue::YearTax)));
    f.V({{46, BookValue::YearHealthDeduction}});
    f.Amount(51, RoundAdvance(m.Year(), m.V(BookValue::YearTaxDue)));
    f.V({{52, BookValue::AdvancesPaid}});
    // The advance likewise.
    const Money advance = DeclaredAdvance(m);
    f.Amount(53, advance);
    f.Amount(54, m.V(BookValue::AdvancesPaid) + advance);
    f.Amount(60, advance);
    f.Amount(62, advance);
    f.Texts(64, {u.NIP, u.REGON, u.Nazwapelna, u.ResString(1), QStringLiteral("100%")});
    f.V({{69, BookValue::YearRevenue}, {71, BookValue::YearIncome}, {72, BookValue::YearLoss}});
    f.Costs({20, 28, 70});
    return d;
}

TDaneDeklaracji Pit5LData(const TMiesiacKsiazka &m, const TSkarboweDane &u)
{
    TDaneDeklaracji d(LetteredKeys(85, {}));
    TFill f(d, m);
    MonthlyHead(f, m, u);
    f.V({{19, BookValue::YearRevenue}, {21, BookValue::YearIncome}, {22, BookValue::YearLoss},
         {24, BookValue::YearZusDeductions}, {25, BookValue::YearTaxBase}});
    f.Amount(27, RoundToWholeZloty(m.V(BookValue::YearTaxBase)));
    f.V({{28, BookValue::YearTax}, {29, BookValue::YearHealthDeduction}, {30, BookValue::YearTaxDue},
         {31, BookValue::AdvancesPaid}});
    // The month's own advance, as PIT-5 states it.
    const Money advance = DeclaredAdvance(m);
    f.Amount(32, advance);
    f.Amount(33, m.V(BookValue::AdvancesPaid) + advance);
    f.Amount(39, advance);
    f.Amount(41, advance);
    f.Texts(43, {u.NIP, u.REGON, u.Nazwapelna, u.ResString(1), QStringLiteral("100%")});
    f.V({{48, BookValue::YearRevenue}, {50, BookValue::YearIncome}, {51, BookValue::YearLoss}});
    f.Costs({20, 49});
    return d;
}

TDaneDeklaracji PitBData(const TMiesiacKsiazka &m, const TSkarboweDane &u)
{
    TDaneDeklaracji d(LetteredKeys(55, {}));
    TFill f(d, m);
    f.Texts(1, {u.NIP, QString::number(m.Year()), QStringLiteral("1"), u.Nazwisko, u.Imie,
                FormatDateShort(u.DataUrodzenia), u.ResString(2), u.REGON, u.ResString(1)});
    f.V(10, BookValue::YearRevenue);
    // The year's income, or its loss as a negative amount.
    f.Amount(12, m.V(BookValue::YearIncome) > Money() ? m.V(BookValue::YearIncome) : -m.V(BookValue::YearLoss));
    f.V({{52, BookValue::YearRevenue}, {54, BookValue::YearIncome}, {55, BookValue::YearLoss}});
    f.Costs({11, 53});
    return d;
}

TDaneDeklaracji Pit36Data(const TMiesiacKsiazka &m, const TSkarboweDane &u)
{
    TDaneDeklaracji d(LetteredKeys(
        210, {{6, "ABC"}, {8, "A"}, {33, "A"}, {34, "A"}, {35, "A"}, {36, "A"}, {203, "A"}, {204, "AB"}, {205, "AB"}}));
    TFill f(d, m);
    f.Text(1, u.NIP);
    f.Texts(5, {QString::number(m.Year()), QStringLiteral("X"), u.UrzadSkarbowy, QStringLiteral("X"), u.Nazwisko,
                u.Imie, FormatDateShort(u.DataUrodzenia)});
    f.Texts(12, Address(u));
    f.V({{47, BookValue::YearRevenue}, {49, BookValue::YearIncome}, {50, BookValue::YearLoss},
         {51, BookValue::AdvancesPaid}, {78, BookValue::YearRevenue}, {80, BookValue::YearIncome},
         {81, BookValue::AdvancesPaid},
         {133, BookValue::YearZusDeductions}, {135, BookValue::YearTaxBase}, {159, BookValue::YearTaxBase},
         {162, BookValue::YearTaxBaseRounded}, {163, BookValue::YearTax}, {167, BookValue::YearTax},
         {168, BookValue::YearHealthDeduction}, {175, BookValue::YearTaxDue}, {178, BookValue::YearTaxDueRounded},
         {180, BookValue::YearTaxDueRounded}, {181, BookValue::AdvancesPaid}});
    f.Amount(182, ToPay(m));
    f.Amount(183, Overpaid(m));
    f.V(184, BookValue::AdvancesPaid);
    f.Amount(189, ToPay(m));
    f.Amount(190, Overpaid(m));
    f.Costs({48, 79});
    f.Text(193, QStringLiteral("1"));
    return d;
}

TDaneDeklaracji Pit36LData(const TMiesiacKsiazka &m, const TSkarboweDane &u)
{
    TDaneDeklaracji d(LetteredKeys(110, {{6, "A"}, {108, "A"}}));
    TFill f(d, m);
    f.Text(1, u.NIP);
    f.Texts(4, {QString::number(m.Year()), u.UrzadSkarbowy, QStringLiteral("X"), u.Nazwisko, u.Imie,
                FormatDateShort(u.DataUrodzenia)});
    f.Texts(10, Address(u));
    f.V({{22, BookValue::YearRevenue}, {24, BookValue::YearIncome}, {25, BookValue::YearLoss},
         {26, BookValue::AdvancesPaid}, {28, BookValue::YearZusDeductions},
         {29, BookValue::YearTaxBase}, {33, BookValue::YearLoss}, {34, BookValue::YearTaxBase},
         {35, BookValue::YearTaxBaseRounded}, {36, BookValue::YearTax}, {39, BookValue::YearTax},
         {40, BookValue::YearHealthDeduction}, {41, BookValue::YearTaxDue}, {43, BookValue::YearTaxDueRounded},
         {44, BookValue::AdvancesPaid}});
    f.Amount(45, ToPay(m));
    f.Amount(46, Overpaid(m));
    f.V(47, BookValue::AdvancesPaid);
    f.Amount(50, ToPay(m));
    f.Amount(51, Overpaid(m));
    f.Texts(53, {u.ResString(2), u.REGON, u.ResString(1)});
    f.V(56, BookValue::YearRevenue);
    // The year's loss as a negative amount, else the income.
    f.Amount(58, m.V(BookValue::YearLoss) != Money() ? -m.V(BookValue::YearLoss) : m.V(BookValue::YearIncome));
    f.V({{98, BookValue::YearRevenue}, {100, BookValue::YearIncome}, {101, BookValue::YearLoss}});
    f.Costs({23, 57, 99});
    f.Text(102, QStringLiteral("1"));
    return d;
}

bool WritePit5Data(TMiesiacKsiazka *month, const QString &fileName) { return Write(Pit5, month, fileName); }
bool WritePit5LData(TMiesiacKsiazka *month, const QString &fileName) { return Write(Pit5L, month, fileName); }
bool WritePitBData(TMiesiacKsiazka *month, const QString &fileName) { return Write(PitB, month, fileName); }
bool WritePit36Data(TMiesiacKsiazka *month, const QString &fileName) { return Write(Pit36, month, fileName); }
bool WritePit36LData(TMiesiacKsiazka *month, const QString &fileName) { return Write(Pit36L, month, fileName); }

void GeneratePit5(const QString &fileName) { Generate(Pit5, fileName); }
void GeneratePit5L(const QString &fileName) { Generate(Pit5L, fileName); }
void GeneratePitB(const QString &fileName) { Generate(PitB, fileName); }
void GeneratePit36(const QString &fileName) { Generate(Pit36, fileName); }
void GeneratePit36L(const QString &fileName) { Generate(Pit36L, fileName); }

bool WriteAndGeneratePit5(TMiesiacKsiazka *month) { return WriteAndGenerate(Pit5, month); }
bool WriteAndGeneratePit5L(TMiesiacKsiazka *month) { return WriteAndGenerate(Pit5L, month); }
bool WriteAndGeneratePitB(TMiesiacKsiazka *month) { return WriteAndGenerate(PitB, month); }
bool WriteAndGeneratePit36(TMiesiacKsiazka *month) { return WriteAndGenerate(Pit36, month); }
bool WriteAndGeneratePit36L(TMiesiacKsiazka *month) { return WriteAndGenerate(Pit36L, month); }

void InstallPitTemplates()
{
    for (const TPitForm *form : {&Pit5, &Pit5L, &PitB, &Pit36, &Pit36L}) {
        const QString name = QLatin1String(form->Name) + QStringLiteral(".vqx");
        // The older templates laid rows of several positions into the
        // columns of the two-column rows, squeezing them to a letter a line.
        InstallProgramTemplate(name, name, {QLatin1String(form->Superseded)});
    }
}
