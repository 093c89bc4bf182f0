#pragma once
// Bank account numbers: taking a number apart, its printing form and the name
// of its bank branch from the small branch list (data kind 37, a reference
// list of the program folder).
//
// None of these routines raises for a malformed number: SplitAccountNumber
// fills what it can and callers decide.
#include "data/VqxList.h"

#include <QHash>
#include <QString>

// The list of a bank reference kind (20 banks, 37 branches): data of the
// program folder that no copy of the program locks, written only by the bank
// import and the branch-list rebuild. Every change of its entries (adding,
// taking out, reading, marking) counts in Revision, so an index over it knows
// when it must be built again.
class TBankReferenceList : public tVqxList {
public:
    quint64 Revision() const { return m_revision; }
    void Lock() override {}
    void MarkModified() override;
    void Load() override;
    bool LoadFromFile(const QString &fileName, bool onlyIfEmpty) override;
    void Unload() override;
    void FreeItems() override;
    void ClearQuiet() override;
    qsizetype AddRaw(TVqxPersistent *object) override;

private:
    quint64 m_revision = 0;
};

// An index by sort code over a bank reference list: the first entry of a
// sort code wins, as a walk from the front would find it. Built on first use
// and again whenever the list changed since.
class TSortCodeIndex {
public:
    using TKey = QString (*)(const TVqxPersistent *entry);
    explicit TSortCodeIndex(TKey key) : m_key(key) {}
    // The entry of the sort code, loading the list first; nullptr when none.
    tVqxObject *Find(TBankReferenceList &list, const QString &sortCode);
    // Forgets everything (the list is about to go).
    void Reset();

private:
    TKey m_key;
    const TBankReferenceList *m_list = nullptr;
    quint64 m_revision = 0;
    QHash<QString, tVqxObject *> m_entries;
};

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
// True for a Polish account number a bank clears: exactly 26 digits (blanks
// and dashes aside, "PL" in front allowed in either case) passing the mod-97
// test. An old "sort code-account" form, a foreign IBAN or any other count
// of digits is no NRB.
bool IsValidNrb(const QString &account);
// A valid 26-digit NRB grouped "cc dddd dddd dddd dddd dddd dddd" (a country
// prefix kept in front without a blank); any other text unchanged.
QString FormatAccountNumber(const QString &account);
// The branch name of the account's sort code: empty for an empty account,
// "-" while the branch list is empty (after loading), empty when no branch
// has that sort code.
QString BankBranchName(const QString &account);

// Registers TMalyBAnk (32095) and TBAnk (32071).
void RegisterBankClasses();
// The branch list (kind 37), made at start; nullptr before.
TBankReferenceList *BankBranchList();
// Makes the bank list (kind 20) and the branch list (kind 37); reads no file.
void StartBankLists();
void FreeBankLists();
