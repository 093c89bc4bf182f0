#pragma once
// The CRM journal: one entry per contact with a client (call, visit, letter,
// purchase, note) in the list of kind 67 ("CRM.dat"), the module's filter,
// the search behind a party's dossier, the entry's letter and its export to
// the scheduler.
#include "documents/SmallDocuments.h"
#include "documents/DocumentsParts.h"

// A CRM entry's stored fields, each read and written by name through its
// accessor (s text, i integer, x extended flag, c amount, b boolean, d date):
//   s[0]  Subject            subject
//   s[1]  Group              group
//   s[2]  Salesperson        sales representative
//   s[3]  Content            content
//   s[4]  Remarks            remarks
//   s[5]  InvoiceNumber      number of the invoice concerned
//   d[0]  EntryDate          date of the entry
//   c[0]  Amount             amount
//   b[0]  Done               done
//   b[1]  Cancelled          cancelled
//   b[2]  Important          important
//   b[3]  Letter             letter
//   b[4]  Telephone          telephone call
//   b[5]  Purchase           purchase
//   b[6]  Visit              visit
//   b[7]  Promising          promising client
// Dane is the client.
class TCRM : public TPartyGenericItem {
public:
    VQX_DECLARE_CLASS()
    // ---- stored fields, by name (the table above) ----
    QString Subject() const { return GetStr(0); }
    void SetSubject(const QString &value) { SetStr(0, value); }
    QString Group() const { return GetStr(1); }
    void SetGroup(const QString &value) { SetStr(1, value); }
    QString Salesperson() const { return GetStr(2); }
    void SetSalesperson(const QString &value) { SetStr(2, value); }
    QString Content() const { return GetStr(3); }
    void SetContent(const QString &value) { SetStr(3, value); }
    QString Remarks() const { return GetStr(4); }
    void SetRemarks(const QString &value) { SetStr(4, value); }
    QString InvoiceNumber() const { return GetStr(5); }
    void SetInvoiceNumber(const QString &value) { SetStr(5, value); }
    TDateTime EntryDate() const { return GetDate(0); }
    void SetEntryDate(TDateTime value) { SetDate(0, value); }
    Money Amount() const { return GetCurr(0); }
    void SetAmount(Money value) { SetCurr(0, value); }
    bool Done() const { return GetBool(0); }
    void SetDone(bool value) { SetBool(0, value); }
    bool Cancelled() const { return GetBool(1); }
    void SetCancelled(bool value) { SetBool(1, value); }
    bool Important() const { return GetBool(2); }
    void SetImportant(bool value) { SetBool(2, value); }
    bool Letter() const { return GetBool(3); }
    void SetLetter(bool value) { SetBool(3, value); }
    bool Telephone() const { return GetBool(4); }
    void SetTelephone(bool value) { SetBool(4, value); }
    bool Purchase() const { return GetBool(5); }
    void SetPurchase(bool value) { SetBool(5, value); }
    bool Visit() const { return GetBool(6); }
    void SetVisit(bool value) { SetBool(6, value); }
    bool Promising() const { return GetBool(7); }
    void SetPromising(bool value) { SetBool(7, value); }

    void GetStdDane(TvqxStdDane &dane) const override;
    // Date, amount (empty for 0) and subject.
    QString GetKrotkaNazwa() const override;
    bool Edytuj() override;
    // Short name as title, then subject, date, amount, the client, the
    // content and the remarks, through the print markup (data escaped).
    void Drukuj() override;
    // Empties strings; the client under "KLIENT", then NAZWA, TREŚĆ, DATA,
    // KWOTA and one line per set flag (done, important, letter, telephone,
    // purchase, visit). The prefix is not used.
    void AddStdPola(const QString &prefix, QStringList &strings) const override;
    void CopyDataFrom(const tVqxObject *other) override;
};

// Registers the class (1727) and makes the CRM list (kind 67).
void StartCrm();
void FreeCrm();
tVqxList *CrmList();
// The entry last edited or clicked in the module (nullptr when none).
TCRM *CurrentCrmEntry();
void SetCurrentCrmEntry(TCRM *entry);

struct TCrmFilter {
    QString Client, Group, Salesperson;
    TDateTime From = 0, To = 0;
    bool Promising = false, Letter = false, Visit = false, Telephone = false, Purchase = false;
    bool OnlyNotDone = false;
};
// Clears result and adds, in list order, every entry of the CRM list that
// passes the filter; the count.
qsizetype FilterCrmEntries(TStringsWithObjects &result, const TCrmFilter &filter);

// Clears result and adds every object of the party in the period (open ends
// for 0) from the document, transfer, order, register and CRM lists, each
// once, sorted by date (oldest first). The base names of the files whose
// search failed go to failed (the error is logged). The count.
qsizetype CollectPartyDocuments(TStringsWithObjects &result, const TDane &party, TDateTime from, TDateTime to,
                                QStringList *failed = nullptr);

// The letter's fields: the entry's own, the firm under "UŻYTKOWNIK", the
// current contractor under "KLIENT" after the entry's (the first line of a
// key counts).
QStringList CrmLetterFields(const TCRM &entry);
// Writes the fields as "ccx.txt" into the identity's folder and prints the
// letter from the templates "wzorzec_pisma*.vqx".
void PrintCrmLetter(TCRM *entry);
// The entry into the scheduler (Services().SchedulerEntry); a second export
// of the same entry stops with "Ten wpis został już wyeksportowany do
// Terminarza!".
void ExportCrmToScheduler(TCRM *entry);

// One entry added to the CRM list (DocumentsServices().AddCrmEntry, registered while
// the list exists): case name, salesperson, description, remarks, number,
// party, important, date and amount.
void AddCrmEntryToList(const QString &caseName, const QString &salesperson, const QString &description,
                       const QString &remarks, const QString &number, const TDane &dane, bool important,
                       TDateTime date, Money amount);

// Registers the CRM's services, its module (208), entry 1 and the dossier.
void RegisterCrmParts();
