#pragma once
// The seven civil-law contracts (sale, lending, donation of a thing or of
// money, tenancy, lease, loan): the template fields of each, built from the
// parties and the values the civil-law wizard gathered, and their printouts
// through the contract templates of the program folder.
//
// Every list begins with "DATA-UMOWY=", "MIEJSCOWOŚĆ=", the user's and the
// contractor's full data and names, and ends with "ILE-EGZ-RAZEM=" (both
// sides' copies) and "ILE-EGZ=" (copies per side). Texts from data are
// escaped for the print markup.
#include "core/Dane.h"
#include "core/Dates.h"
#include "core/Money.h"

#include <QString>
#include <QStringList>

// What the wizard gathered; each contract reads its own fields.
struct TCivilContractValues {
    TDateTime Date = 0;      // the contract date
    QString Place;           // the place of drawing up
    int CopiesPerSide = 1;
    QString Subject;         // the thing sold, lent, donated, let or leased
    Money Amount;            // price, value, sum donated, rent or loan
    bool ByTransfer = false; // payment (or loan) by transfer, else in cash
    TDateTime PaymentDate = 0; // sale: payment due; loan: repayment date
    TDateTime DateFrom = 0;
    TDateTime DateTo = 0;
    int NoticeDays = 0;   // notice period
    QString Purpose;      // donation's purpose
    int RentDay = 0;      // day of the month the rent is due
    Money AnnualRate;     // loan: yearly interest rate in percent
    Money PenaltyRate;    // loan: penalty interest rate in percent
};

QStringList SaleContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v);
QStringList LendingContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v);
QStringList ThingDonationContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v);
QStringList MoneyDonationContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v);
QStringList TenancyContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v);
QStringList LeaseContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v);
QStringList LoanContractFields(const TDane &user, const TDane &client, const TCivilContractValues &v);

// Each prints its contract (2 × copies per side); true when printed.
bool PrintSaleContract(const TDane &user, const TDane &client, const TCivilContractValues &v);
bool PrintLendingContract(const TDane &user, const TDane &client, const TCivilContractValues &v);
bool PrintThingDonationContract(const TDane &user, const TDane &client, const TCivilContractValues &v);
bool PrintMoneyDonationContract(const TDane &user, const TDane &client, const TCivilContractValues &v);
bool PrintTenancyContract(const TDane &user, const TDane &client, const TCivilContractValues &v);
bool PrintLeaseContract(const TDane &user, const TDane &client, const TCivilContractValues &v);
bool PrintLoanContract(const TDane &user, const TDane &client, const TCivilContractValues &v);

// The contract templates (the three contract texts and the seven civil-law
// contracts), written into the program folder where a file of that name is
// missing; an existing file is never replaced.
void InstallContractTemplates();
QStringList ContractTemplateNames();
