#pragma once
// The party item and the two party lists: the users list (the issuing firms
// the user works as) and the contractors list, their current and default
// entries, the first-user and first-contractor prompts, the filters and the
// sort order of the contractors module.
//
// Stored form of tVqxItem (class id 4021): Domyslny (1 byte), the party record
// (WriteDane), the generic record, StalyRabat (4), StalaMarza (4), a byte 1
// (a tax record follows), StalyTerminPlatnosci (4), two bytes 0 (no sub-list
// follows), Rezerwa (232 bytes, as read), the tax record. On reading, a 0
// before the tax record, or a record with every field empty, leaves it
// unmade (empty), and a sub-list whose byte is set is read into the item (it
// is never written back). Older files kept three party fields in generic
// fields; reading moves them (see LoadFromStream).
//
// The party editor belongs to the contacts folder: editing goes through the
// service registry (Services().EditDane), which raises while nothing is
// registered.
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/OnDemand.h"
#include "data/ReservedBytes.h"
#include "data/TaxData.h"

#include <array>
#include <memory>

class tVqxItem : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    tVqxItem();
    ~tVqxItem() override;

    TDane Dane;                        // the party
    quint8 Domyslny = 0;               // the default entry of its list
    qint32 StalyRabat = 0;             // fixed discount (party editor)
    qint32 StalaMarza = 0;             // fixed margin (party editor)
    qint32 StalyTerminPlatnosci = 0;   // fixed payment term in days (party editor)
    quint8 MaSkarbowe = 0;             // the stored form held a tax record
    TReservedBytes<232> Rezerwa;       // written back as read
    // The party's tax data, made on first writable use (Skarbowe->NIP); an
    // item without them reads the empty record and carries a null pointer.
    TOnDemand<TSkarboweDane> Skarbowe;
    quint8 Znacznik = 0;               // transient: copied by CopyDataFrom, never stored
    // Two transient sub-lists owned by the item, made on first use; nothing
    // fills them and they are never stored.
    TVqxSubList Lista1{this};
    TVqxSubList Lista2{this};

    // Generic fields the party editor sets.
    QString PhotoFile() const { return GetStr(5); }
    void SetPhotoFile(const QString &v) { SetStr(5, v); }
    QString OtherAccount() const { return GetStr(7); }
    void SetOtherAccount(const QString &v) { SetStr(7, v); }
    QString Salesperson() const { return GetStr(8); }
    void SetSalesperson(const QString &v) { SetStr(8, v); }
    QString Group() const { return GetStr(9); }
    void SetGroup(const QString &v) { SetStr(9, v); }
    QString Notes() const { return GetStr(10); }
    void SetNotes(const QString &v) { SetStr(10, v); }
    // The price level chosen for the party (none of them: level 1).
    bool PriceLevel2() const { return GetBool(1); }
    void SetPriceLevel2(bool v) { SetBool(1, v); }
    bool PriceLevel3() const { return GetBool(2); }
    void SetPriceLevel3(bool v) { SetBool(2, v); }
    bool PriceLevel4() const { return GetBool(5); }
    void SetPriceLevel4(bool v) { SetBool(5, v); }
    bool PayByTransfer() const { return GetBool(6); }
    void SetPayByTransfer(bool v) { SetBool(6, v); }
    bool PayInCash() const { return GetBool(7); }
    void SetPayInCash(bool v) { SetBool(7, v); }
    // Where older files kept party data that reading moves into Dane.
    QString OldParentsName() const { return GetStr(1); }
    void SetOldParentsName(const QString &v) { SetStr(1, v); }
    QString OldBirthPlace() const { return GetStr(3); }
    void SetOldBirthPlace(const QString &v) { SetStr(3, v); }
    TDateTime OldBirthDate() const { return GetDate(0); }
    void SetOldBirthDate(TDateTime v) { SetDate(0, v); }

    // Reading moves data of older files, each move through the setters (so
    // the item's list is marked changed and the next save writes the moved
    // form): generic string 1 into an empty ImieOjcaMatki, generic string 3
    // into an empty MiejsceUrodzenia, and a positive generic date 0 into a
    // DataUrodzenia of 0; each source is emptied.
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // The generic row, DaneExportRow, then the separator.
    QString ExportRow(QChar separator) const override;
    // The generic header, DaneExportHeader, then the separator.
    QString ExportHeader(QChar separator) const override;
    // DaneDetailsText.
    QString GetText() const override;
    // Nazwa.
    QString GetKrotkaNazwa() const override;
    // The list description in cell markup: the identifier in bold, the name,
    // the address, the shipping address, the NIP, the e-mail link and the
    // additional data (party texts escaped).
    QString OpisHtmlDoListy() const override;
    // Cells 1 to 3: PESEL, Nazwa, Telefon.
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The party editor on this item (EditDaneItem).
    bool Edytuj() override;
    // Prints GetText through the print markup with Nazwa as title.
    void Drukuj() override;
    // prefix + "=" + DaneShortHtml, then AddDaneStdPola (plain font, domestic
    // form, no account line).
    void AddStdPola(const QString &prefix, QStringList &strings) const override;
    // The generic IsSame, and for another party item DaneEqual,
    // SkarboweDaneEqual and equal StalyRabat, StalaMarza and
    // StalyTerminPlatnosci; false for an object that is not a party item.
    bool IsSame(const TvqxGenericItem *other) const override;
    // The generic copy; from another party item also the party (SetDane),
    // the tax record, the three fixed values, Rezerwa, Znacznik and Domyslny.
    void CopyDataFrom(const tVqxObject *other) override;

    // ValidateDane of the party.
    bool Validate(bool showResult, bool raiseOnError) const;
    // Takes the party over and calls Changed when it differs in any field
    // (case and the IBAN included).
    void SetDane(const TDane &dane);
};

// The exchange row of the item's party (DaneToTextRow).
QString GetTextRow(const tVqxItem &item);

// Registers tVqxItem as 4021 when missing.
void RegisterPartyItemClass();

// ---- The lists -------------------------------------------------------------------

// Creates UsersList (kind 4, "Użytkownicy.dat") and ContractorsList (kind 3,
// "Kontrahenci.dat") with CreateForKind (an existing list is kept), and makes
// each list's default entry its current one (which loads it).
void CreatePartyLists();
// Frees both lists (the end of the program, between tests).
void FreePartyLists();
tVqxList *UsersList();
tVqxList *ContractorsList();

// The party of the current user / contractor (the list's current entry when
// it is a party item); nullptr when there is none. Never loads a list.
TDane *CurrentUserDane();
TDane *CurrentContractorDane();

// The field ComparePartyItems compares (0..19).
extern int PartySortField;

// The first entry with Domyslny set; when none has it, the first entry, which
// gets Domyslny 1 (the list is not marked). It becomes the list's current
// entry. nullptr for an empty or missing list.
tVqxItem *DefaultUser();
tVqxItem *DefaultContractor();
// The list's current entry when it is a party item (the list is loaded
// first), else nullptr.
tVqxItem *GetCurrentUser();
tVqxItem *GetCurrentContractor();

// The current user; else one made from the party data kept in the registry
// ("Software\VQX\Użytkownik") when they are complete (the user is told);
// else, when the user agrees, one entered in the party editor (whose data then
// go to the registry). No firm given (a No, or the form closed without OK)
// stores nothing and stops the caller's operation with an error.
tVqxItem *GetOrCreateCurrentUser();
// The same at the program's start, except that no firm given is nullptr,
// without a word: nothing empty is stored, and the next start asks again.
tVqxItem *GetOrCreateCurrentUserAtStart();
// An invoice names its seller with name, address and NIP: a seller lacking
// any of them stops the issue with a message naming what to fill, and where
// (the users module unless whereToFill says otherwise).
void RequireSellerData(const TDane &seller, const QString &documentName, const QString &whereToFill = {});
// The current contractor; when there is none, asks to enter the first one in
// the party editor. No answer, or no contractor entered, stops the operation
// with "Przerwano!\r\nNie możesz kontynuować bez podania danych kontrahenta!".
tVqxItem *RequireCurrentContractor();

// A new party item with the party, added to ContractorsList (journalled and
// marked); its position.
qsizetype AddContractor(const TDane &dane);
// The first contractor whose party is DaneEqual to dane, or nullptr / false.
tVqxItem *FindContractorByDane(const TDane &dane);
bool ContractorExists(const TDane &dane);

// The party editor through the service registry. EditDaneItem: the item
// editor (Services().EditDaneItem, the party and the trade terms) when it is
// registered; else EditDane on a copy of the item's party, which on OK goes
// into the item (SetDane). True on OK; false for nullptr and on Cancel (the
// item unchanged).
bool EditDaneItem(tVqxItem *item);
// EditDaneItem on an item that is to join the list (a new party, a copy):
// while it is edited, PartyItemList names that list.
bool EditDaneItemFor(tVqxList &list, tVqxItem *item);
// A new party item edited in the party editor; on OK added to the list (so it
// becomes its current entry), made durable at once with that list alone
// (CommitOwnStep, DataCommit.h: the editor's OK confirmed it, and the form
// that asked for it may still be left without OK; unsaved changes of other
// lists wait for that form's end) and returned; on Cancel freed, nullptr.
tVqxItem *NewDaneItem(tVqxList &list);
// The list the party item belongs to, or, while EditDaneItemFor edits it, the
// list it is to join; nullptr for neither.
tVqxList *PartyItemList(const tVqxItem &item);

// Clears target and adds (Add) every party item of source (Count loads it)
// that passes every filter; an empty filter passes everything:
// - nameFilter, only while textFilter is empty: Firma (Nazwisko when there is
//   no company) in plain letters without Polish diacritics must begin with
//   it, ignoring case (an empty name never passes);
// - textFilter occurs in GetText, groupFilter in generic string 9 and
//   salesFilter in generic string 8, ignoring case.
// Returns target's count; 0 for a missing source.
qsizetype FilterParties(tVqxList *source, tVqxList &target, const QString &nameFilter, const QString &salesFilter,
                        const QString &groupFilter, const QString &textFilter);
qsizetype FilterUsers(tVqxList &target, const QString &textFilter);
qsizetype FilterContractors(tVqxList &target, const QString &textFilter, const QString &groupFilter,
                            const QString &salesFilter);
// Empties strings and adds DaneListLine of every contractor FilterContractors
// keeps, with the item attached; nothing for nullptr.
void FillContractorStrings(TStringsWithObjects *strings, const QString &textFilter, const QString &groupFilter,
                           const QString &salesFilter);
void FillAllContractorStrings(TStringsWithObjects *strings);

// Compares two party items by the field PartySortField selects, in the
// Polish order ignoring case: 0 ID, 1 Nazwa, 2 Nazwisko, 3 Firma, 4 Adres,
// 5 Kod, 6 Miasto, 7 SWIFT, 8 Konto, 9 NIP, 10 Regon, 11 PESEL, 12 Paszport,
// 13 Dowod, 14 Email, 15 Telefon, 16 Faks, 17 Komorka, 18 generic string 9
// (group), 19 DodatkoweDane. Equal for a missing or other object and for any
// other selector.
int ComparePartyItems(tVqxObject *a, tVqxObject *b);
