#pragma once
// Bank account numbers: taking a number apart, its printing form and the name
// of its bank branch from the small branch list (data kind 37, a reference
// list of the program folder).
//
// None of these routines raises for a malformed number: SplitAccountNumber
// fills what it can and callers decide.
#include "data/VqxList.h"

#include <QString>

// A small branch record: its sort code and name.
class TMalyBAnk : public tVqxObject {
public:
    VQX_DECLARE_CLASS()
    QString Numer;
    QString Nazwa;
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
};

// The parts of an account number.
struct TBankSkladnikiNumeruKonta {
    QString CheckDigits; // two digits of an NRB, else empty
    QString SortCode;    // eight digits
    QString AccountPart;
    bool IsNrb = false;       // a valid 26-digit NRB
    bool IsOldFormat = false; // read as sort code and account part
    bool IsKnownBank = false; // 8-digit valid sort code beginning with 1, 2, 8 or 9
};

// NRB when (no '-' and more than 18 digits, or exactly 26 digits) and the
// mod-97 test holds; otherwise the old form "sort code-account".
void SplitAccountNumber(const QString &account, TBankSkladnikiNumeruKonta &parts);
// A valid 26-digit NRB grouped "cc dddd dddd dddd dddd dddd dddd" (a country
// prefix kept in front without a blank); any other text unchanged.
QString FormatAccountNumber(const QString &account);
// The branch name of the account's sort code: empty for an empty account,
// "-" while the branch list is empty (after loading), empty when no branch
// has that sort code.
QString BankBranchName(const QString &account);

// Registers TMalyBAnk (32095).
void RegisterBankClasses();
// The branch list (kind 37), made at start; nullptr before.
tVqxList *BankBranchList();
void StartBankLists();
void FreeBankLists();
