/*
 * Turns the values of a civil contract into "KEY=value" lines and prints them through a template
 * file. Each field builder starts with Begin (date, place, both parties), adds the lines of its
 * own kind of contract and finishes with End (copy counts). The print functions pass that list to
 * PrintCivil with a title and a template picked by its index in kTemplates. The same table
 * supplies the names that InstallContractTemplates installs.
 */
#include "staff/CivilContracts.h"

#include "core/DateTimeFormat.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "data/PartyTexts.h"
#include "platform/ProgramFolder.h"
#include "app/PrintTemplates.h"
#include "core/TaxTables.h"

namespace {

// The order matters: the print functions below pick entries by number, from 3 (sale) to 9 (loan).
// Inserting or moving a name means renumbering them, or a contract prints on another one's
// template. Names stay ASCII because they are read with fromLatin1.
const char *const kTemplates[] = {
    "wzorzec_umowa_zlecenie.vqx",         "wzorzec_umowa_o_dzielo.vqx",
    "wzorzec_umowa_o_prace.vqx",          "wzorzec_umowa_sprzedazy.vqx",
    "wzorzec_umowa_uzyczenia.vqx",        "wzorzec_umowa_darowizny_rzeczy.vqx",
    "wzorzec_umowa_darowizny_pieniedzy.vqx", "wzorzec_umowa_najmu.vqx",
    "wzorzec_umowa_dzierzawy.vqx",        "wzorzec_umowa_pozyczki.vqx",
};

// Keys are UTF-16 because some of them, such as MIEJSCOWOŚĆ, contain Polish letters. The value is
// added as it stands, so typed text has to go through Text first.
void Add(QStringList &fields, const char16_t *key, const QString &value)
{
    fields.append(QString::fromUtf16(key) + QLatin1Char('=') + value);
}

// Escapes typed text so that characters with a meaning in markup print as themselves.
QString Text(const QString &data) { return EscapeMarkup(data); }

// A zero date means "not given" and yields an empty value, so the key is still present in the
// list.
QString DateText(TDateTime date) { return date == 0 ? QString() : FormatDateLong(date); }

// A rate as a plain number ("12,50").
QString RateText(Money rate) { return Format(u"%n", {rate}); }

QStringList Begin(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    QStringList f;
    Add(f, u"DATA-UMOWY", DateText(v.Date));
    // The place typed in the wizard is printed, not silently dropped.
    Add(f, u"MIEJSCOWOŚĆ", Text(v.Place));
    // The full party data is already HTML, so unlike the names it does not go through Text, which
    // would escape its tags.
    Add(f, u"USER-PELNEDANE", FormatDaneHtml(user, false, false, false, false, false, false, false));
    Add(f, u"USER-IMIENAZWISKO", Text(DanePersonName(user)));
    Add(f, u"KLIENT-PELNEDANE", FormatDaneHtml(client, false, false, false, false, false, false, false));
    Add(f, u"KLIENT-IMIENAZWISKO", Text(DanePersonName(client)));
    return f;
}

// Works on its own copy of the list, so callers must use the returned one. Both sides get the same
// number of copies: with CopiesPerSide 2, ILE-EGZ-RAZEM is 4 and ILE-EGZ is 2.
QStringList End(QStringList f, const TCivilContractValues &v)
{
    Add(f, u"ILE-EGZ-RAZEM", QString::number(2 * v.CopiesPerSide));
    Add(f, u"ILE-EGZ", QString::number(v.CopiesPerSide));
    return f;
}

// Writes one amount under two keys, in digits and in words: CENA gives "CENA=" and
// "CENA-SLOWNIE=". Both come from the same value, so they cannot disagree in the printed contract.
void AddAmount(QStringList &f, const char16_t *key, Money amount)
{
    const QString k = QString::fromUtf16(key);
    f.append(k + QLatin1Char('=') + MoneyToText(amount));
    f.append(k + QStringLiteral("-SLOWNIE=") + AmountInWords(amount));
}

// Shared by tenancy and lease, which differ only in title and template; a key added or renamed
// here has to suit both templates.
QStringList RentFields(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    QStringList f = Begin(user, client, v);
    Add(f, u"PRZEDMIOT", Text(v.Subject));
    AddAmount(f, u"CZYNSZ", v.Amount);
    Add(f, u"DATA-OD", DateText(v.DateFrom));
    Add(f, u"DATA-DO", DateText(v.DateTo));
    Add(f, u"WYPOWIEDZENIE", QString::number(v.NoticeDays));
    Add(f, u"DZIEN", QString::number(v.RentDay));
    return End(f, v);
}

bool PrintCivil(const QStringList &fields, const QString &title, const char *file, const TCivilContractValues &v)
{
    // Puts a wildcard before the extension, so "wzorzec_umowa_najmu.vqx" becomes
    // "wzorzec_umowa_najmu*.vqx" and variants with a longer name match too. The folder and mask
    // are joined without a separator, so ProgramFolder must end with one. The copies printed equal
    // the ILE-EGZ-RAZEM that End writes into the text.
    QString mask = QString::fromLatin1(file);
    mask.replace(QStringLiteral(".vqx"), QStringLiteral("*.vqx"));
    return PrintTemplateCopies(nullptr, title, ProgramFolder() + mask, 2 * v.CopiesPerSide, fields);
}

} // namespace

QStringList SaleContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    QStringList f = Begin(user, client, v);
    Add(f, u"PRZEDMIOT", Text(v.Subject));
    AddAmount(f, u"CENA", v.Amount);
    Add(f, u"FORMA-ZAPLATY", v.ByTransfer ? QStringLiteral("przelewem") : QStringLiteral(u"gotówką"));
    // Written for cash as well as for transfer; without a payment date the value is empty.
    Add(f, u"TERMIN-ZAPLATY", DateText(v.PaymentDate));
    return End(f, v);
}

QStringList LendingContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    QStringList f = Begin(user, client, v);
    Add(f, u"PRZEDMIOT", Text(v.Subject));
    Add(f, u"DATA-OD", DateText(v.DateFrom));
    Add(f, u"DATA-DO", DateText(v.DateTo));
    Add(f, u"WYPOWIEDZENIE", QString::number(v.NoticeDays));
    return End(f, v);
}

QStringList ThingDonationContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    QStringList f = Begin(user, client, v);
    Add(f, u"PRZEDMIOT", Text(v.Subject));
    AddAmount(f, u"WARTOSC", v.Amount);
    Add(f, u"CEL", Text(v.Purpose));
    return End(f, v);
}

QStringList MoneyDonationContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    QStringList f = Begin(user, client, v);
    AddAmount(f, u"KWOTA", v.Amount);
    Add(f, u"CEL", Text(v.Purpose));
    return End(f, v);
}

QStringList TenancyContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    return RentFields(user, client, v);
}

QStringList LeaseContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    return RentFields(user, client, v);
}

QStringList LoanContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    QStringList f = Begin(user, client, v);
    AddAmount(f, u"KWOTA", v.Amount);
    Add(f, u"FORMA", v.ByTransfer ? QStringLiteral("przelewem") : QStringLiteral(u"gotówką"));
    Add(f, u"TERMIN", DateText(v.PaymentDate));
    Add(f, u"DATA-OD", DateText(v.DateFrom));
    Add(f, u"DATA-DO", DateText(v.DateTo));
    Add(f, u"ODSETKI", RateText(v.AnnualRate));
    // Contractual interest (kind 0) over the loan's period.
    const Money interest = ComputeInterest(0, true, v.Amount, v.AnnualRate, v.DateTo, v.DateFrom);
    Add(f, u"KWOTA-ODSETEK", MoneyToText(interest));
    Add(f, u"KWOTA-ODSETEK-SLOWNIE", AmountInWords(interest));
    Add(f, u"KARNE-ODSETKI", RateText(v.PenaltyRate));
    return End(f, v);
}

bool PrintSaleContract(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    return PrintCivil(SaleContractFields(user, client, v), QStringLiteral(u"Umowa sprzedaży"), kTemplates[3], v);
}

bool PrintLendingContract(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    return PrintCivil(LendingContractFields(user, client, v), QStringLiteral(u"Umowa użyczenia"), kTemplates[4], v);
}

bool PrintThingDonationContract(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    return PrintCivil(ThingDonationContractFields(user, client, v), QStringLiteral("Umowa darowizny rzeczy"),
                      kTemplates[5], v);
}

bool PrintMoneyDonationContract(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    return PrintCivil(MoneyDonationContractFields(user, client, v), QStringLiteral(u"Umowa darowizny pieniędzy"),
                      kTemplates[6], v);
}

bool PrintTenancyContract(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    return PrintCivil(TenancyContractFields(user, client, v), QStringLiteral("Umowa najmu"), kTemplates[7], v);
}

bool PrintLeaseContract(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    return PrintCivil(LeaseContractFields(user, client, v), QStringLiteral(u"Umowa dzierżawy"), kTemplates[8], v);
}

bool PrintLoanContract(const TDane &user, const TDane &client, const TCivilContractValues &v)
{
    return PrintCivil(LoanContractFields(user, client, v), QStringLiteral(u"Umowa pożyczki"), kTemplates[9], v);
}

// Returns the whole table, including the first three entries, so a template added to kTemplates is
// also installed.
QStringList ContractTemplateNames()
{
    QStringList names;
    for (const char *name : kTemplates)
        names << QString::fromLatin1(name);
    return names;
}

void InstallContractTemplates()
{
    // The same name is passed for both arguments, so a template keeps its file name when
    // installed.
    for (const QString &name : ContractTemplateNames())
        InstallProgramTemplate(name, name);
}
