#pragma once
// The bank database: banks and their branches as the clearing house's branch
// file lists them (data kind 20 "banki.dat", a reference list of the program
// folder), the fixed table of bank head offices by their three-digit code,
// the badges of banks, and the small branch list (kind 37) rebuilt from it.
//
// The database's contents come only from the user's branch file: the program
// ships neither "banki.dat" nor "Oddzialy.dat". Both lists are read on first
// use, never locked, and written only by ImportBankList and
// RebuildBankBranchList.
#include "data/GenericItems.h"
#include "ui/GlyphStore.h"

#include <QString>

class TvqxClickableLabel;

class TBankReferenceList;
class tVqxList;

// One bank head office or branch.
class TBAnk : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    // Eight-digit sort code of the branch.
    QString Numer() const { return GetStr(0); }
    void SetNumer(const QString &v) { SetStr(0, v); }
    // Three-digit bank code.
    QString NumerBanku() const { return GetStr(1); }
    void SetNumerBanku(const QString &v) { SetStr(1, v); }
    QString Skrot() const { return GetStr(2); }
    void SetSkrot(const QString &v) { SetStr(2, v); }
    QString Nazwa() const { return GetStr(3); }
    void SetNazwa(const QString &v) { SetStr(3, v); }
    QString Ulica() const { return GetStr(4); }
    void SetUlica(const QString &v) { SetStr(4, v); }
    QString Kod() const { return GetStr(5); }
    void SetKod(const QString &v) { SetStr(5, v); }
    QString Miasto() const { return GetStr(6); }
    void SetMiasto(const QString &v) { SetStr(6, v); }
    // Sort code of the unit that settles for this branch (empty: none).
    QString RozliczaPrzez() const { return GetStr(7); }
    void SetRozliczaPrzez(const QString &v) { SetStr(7, v); }
    bool PolecenieZaplaty() const { return GetBool(0); }
    void SetPolecenieZaplaty(bool v) { SetBool(0, v); }
    bool IBAN() const { return GetBool(1); }
    void SetIBAN(bool v) { SetBool(1, v); }
    bool Czeki() const { return GetBool(2); }
    void SetCzeki(bool v) { SetBool(2, v); }
    // The regional clearing chamber that settles it (0: none).
    int NumerBRIR() const { return GetInt(0); }
    void SetNumerBRIR(int v) { SetInt(0, v); }

    // Cells 1..7: Numer, the head-office name, Skrot, Nazwa, Ulica, Kod, Miasto.
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
};

// A row of the head-office table: three-digit code, short and full name.
struct TCentralaBanku {
    const char16_t *Numer;
    const char16_t *Skrot;
    const char16_t *Nazwa;
};
inline constexpr int CentralaBankuCount = 60;
// In ascending code order. A code whose names no source confirms carries
// empty names.
extern const TCentralaBanku CentraleBankow[CentralaBankuCount];

// The full head-office name for the first three digits of the sort code of
// an account or sort code; empty when the code is not in the table.
QString BankHeadOfficeName(const QString &accountOrSortCode);
// The bank of the kind-20 list whose Numer equals the sort code (an argument
// of exactly eight digits is the sort code itself, anything else an account);
// the first such bank, nullptr for none or an empty sort code.
TBAnk *FindBankBySortCode(const QString &accountOrSortCode);
// The bank's description in cell markup (its texts escaped): sort code and
// names, address, then one line for each of the settling unit, direct debit,
// IBAN, the cheque agreement and the regional clearing chamber that apply.
QString BankHtmlDescription(const TBAnk &bank);
// The badge of the account's bank: by the three-digit code (sort code div
// 100000), three whole sort codes having badges of their own; b_None for an
// empty account or a code without a badge.
TVqxGlyphType BankLogoGlyph(const QString &account);
// The badge of a three-digit bank code as the bank database's grid shows it:
// the code groups of BankLogoGlyph and code 137, without the whole sort codes.
TVqxGlyphType BankCodeGlyph(int bankCode);
// Shows the account's bank on a label: its badge and, escaped, the branch
// name, under the head office's name when asked and known.
void ShowBankOnLabel(TvqxClickableLabel *label, const QString &account, bool withHeadOffice);
// Nazwa, with Skrot and a blank in front unless Nazwa begins with Skrot
// (ignoring case).
QString BankBranchDisplayName(const TBAnk &bank);

// Clears target (a work list) and appends every bank of the kind-20 list for
// which all given conditions hold: Miasto contains town; Nazwa or the
// head-office name contains name; Numer contains sortCode (ignoring case,
// empty = any); commercialOnly: Numer as a number (99999999 when it is none)
// below 70000000; cooperativeOnly: Numer as a number (0 when none) from
// 70000000; headOfficesOnly: digits 5 to 7 of Numer are "000". The count.
qsizetype FilterBanks(tVqxList &target, const QString &town, const QString &name, const QString &sortCode,
                      bool commercialOnly, bool cooperativeOnly, bool headOfficesOnly);

// Replaces the kind-20 list by the banks of a clearing-house branch file
// (tab-separated, 15 fields, read as Windows-1250 or as UTF-8 when it is valid
// UTF-8 with a byte-order mark or other non-ASCII bytes), writes "banki.dat"
// and then says "Banków: %d"; the number of banks. The whole file is read
// first: a missing or unreadable file, a file without a bank line ("W pliku
// nie znalazłem żadnych banków.") and a failed write raise, and the base on
// disk stays as it was.
int ImportBankList(const QString &fileName);
// The branch list (kind 37, "Oddzialy.dat") made again from the banks: one
// branch (Numer, BankBranchDisplayName) per bank, written at once; the number
// of branches. An empty bank base and a failed write raise and change nothing
// on disk.
int RebuildBankBranchList();

// The text of an empty bank base.
QString EmptyBankBaseText();

// The bank list (kind 20), made at start; nullptr before.
TBankReferenceList *BankList();
void StartBankDatabaseList();
void FreeBankDatabaseList();

// The bank services (head-office name, badge) and module 204.
void RegisterBankDatabaseParts();
