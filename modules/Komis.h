#pragma once
// Consignment sale ("Komis.dat", data kind 26): goods taken from a consignor
// under a consignment contract, sold on a margin invoice or returned.
//
// Fields of an item:
//   s[0] goods name, s[1] remarks, s[2] PKWiU, s[3] number of the invoice
//   the goods were sold on, s[4] contract number;
//   c[0] value, c[1] price, c[2] amount for the consignor at the price,
//   c[3] reduced price, c[4] amount for the consignor at the reduced price,
//   c[5] VAT rate code (22 % = 22), c[6] sale price, c[7] amount for the
//   consignor from the sale;
//   d[0] acceptance (contract) date, d[1] contract term, d[2] date of the
//   price reduction, d[3] sale date, d[4] return date, d[5] shown beside the
//   invoice number (nothing sets it);
//   b[0] sold, b[1] a reduction is agreed, b[2] margin scheme (set for new
//   items, shown only), b[3] returned, b[4] the reduced price applies.
// After the generic fields: the consignor's party record, two lists that
// nothing fills (kept as read) and 201 reserved bytes kept raw.
#include "core/Dane.h"
#include "core/Money.h"
#include "data/GenericItems.h"
#include "data/ReservedBytes.h"
#include "data/VqxList.h"

#include <QString>

namespace komis {
inline constexpr int sNazwa = 0, sUwagi = 1, sPKWiU = 2, sNumerFaktury = 3, sNumerUmowy = 4;
inline constexpr int cWartosc = 0, cCena = 1, cDlaKomitenta = 2, cCenaObnizona = 3, cDlaKomitentaObnizona = 4,
                     cVAT = 5, cCenaSprzedazy = 6, cDlaKomitentaZeSprzedazy = 7;
inline constexpr int dPrzyjecia = 0, dTermin = 1, dObnizenia = 2, dSprzedazy = 3, dZwrotu = 4, dFaktury = 5;
inline constexpr int bSprzedany = 0, bObnizycCene = 1, bVATmarza = 2, bZwrocono = 3, bObnizonoCene = 4;
} // namespace komis

class TKomis : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    TKomis();
    ~TKomis() override;

    TDane Dane; // the consignor
    TVqxSubList Lista1{this};
    TVqxSubList Lista2{this};
    TReservedBytes<201> Rezerwa;

    QString Name() const { return GetStr(komis::sNazwa); }
    void SetName(const QString &v) { SetStr(komis::sNazwa, v); }
    QString Remarks() const { return GetStr(komis::sUwagi); }
    void SetRemarks(const QString &v) { SetStr(komis::sUwagi, v); }
    QString Pkwiu() const { return GetStr(komis::sPKWiU); }
    void SetPkwiu(const QString &v) { SetStr(komis::sPKWiU, v); }
    // The number of the invoice the goods were sold on.
    QString InvoiceNumber() const { return GetStr(komis::sNumerFaktury); }
    void SetInvoiceNumber(const QString &v) { SetStr(komis::sNumerFaktury, v); }
    QString ContractNumber() const { return GetStr(komis::sNumerUmowy); }
    void SetContractNumber(const QString &v) { SetStr(komis::sNumerUmowy, v); }
    Money GoodsValue() const { return GetCurr(komis::cWartosc); }
    void SetGoodsValue(Money v) { SetCurr(komis::cWartosc, v); }
    Money Price() const { return GetCurr(komis::cCena); }
    void SetPrice(Money v) { SetCurr(komis::cCena, v); }
    // The amount for the consignor at the price.
    Money ForConsignor() const { return GetCurr(komis::cDlaKomitenta); }
    void SetForConsignor(Money v) { SetCurr(komis::cDlaKomitenta, v); }
    Money ReducedPrice() const { return GetCurr(komis::cCenaObnizona); }
    void SetReducedPrice(Money v) { SetCurr(komis::cCenaObnizona, v); }
    // The amount for the consignor at the reduced price.
    Money ForConsignorReduced() const { return GetCurr(komis::cDlaKomitentaObnizona); }
    void SetForConsignorReduced(Money v) { SetCurr(komis::cDlaKomitentaObnizona, v); }
    // The VAT rate code (22 % = 22).
    Money VatRate() const { return GetCurr(komis::cVAT); }
    void SetVatRate(Money v) { SetCurr(komis::cVAT, v); }
    Money SalePrice() const { return GetCurr(komis::cCenaSprzedazy); }
    void SetSalePrice(Money v) { SetCurr(komis::cCenaSprzedazy, v); }
    // The amount for the consignor from the sale.
    Money ForConsignorFromSale() const { return GetCurr(komis::cDlaKomitentaZeSprzedazy); }
    void SetForConsignorFromSale(Money v) { SetCurr(komis::cDlaKomitentaZeSprzedazy, v); }
    // The acceptance (contract) date.
    TDateTime AcceptedDate() const { return GetDate(komis::dPrzyjecia); }
    void SetAcceptedDate(TDateTime v) { SetDate(komis::dPrzyjecia, v); }
    // The contract term.
    TDateTime Term() const { return GetDate(komis::dTermin); }
    void SetTerm(TDateTime v) { SetDate(komis::dTermin, v); }
    TDateTime ReductionDate() const { return GetDate(komis::dObnizenia); }
    void SetReductionDate(TDateTime v) { SetDate(komis::dObnizenia, v); }
    TDateTime SaleDate() const { return GetDate(komis::dSprzedazy); }
    void SetSaleDate(TDateTime v) { SetDate(komis::dSprzedazy, v); }
    TDateTime ReturnDate() const { return GetDate(komis::dZwrotu); }
    void SetReturnDate(TDateTime v) { SetDate(komis::dZwrotu, v); }
    // Shown beside the invoice number (nothing sets it).
    TDateTime InvoiceDate() const { return GetDate(komis::dFaktury); }
    void SetInvoiceDate(TDateTime v) { SetDate(komis::dFaktury, v); }
    bool Sold() const { return GetBool(komis::bSprzedany); }
    void SetSold(bool v) { SetBool(komis::bSprzedany, v); }
    // A price reduction is agreed.
    bool ReductionAgreed() const { return GetBool(komis::bObnizycCene); }
    void SetReductionAgreed(bool v) { SetBool(komis::bObnizycCene, v); }
    // The margin scheme (set for new items, shown only).
    bool MarginScheme() const { return GetBool(komis::bVATmarza); }
    void SetMarginScheme(bool v) { SetBool(komis::bVATmarza, v); }
    bool Returned() const { return GetBool(komis::bZwrocono); }
    void SetReturned(bool v) { SetBool(komis::bZwrocono, v); }
    // The reduced price applies.
    bool ReducedPriceApplies() const { return GetBool(komis::bObnizonoCene); }
    void SetReducedPriceApplies(bool v) { SetBool(komis::bObnizonoCene, v); }

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString GetKrotkaNazwa() const override;
    // The goods name, " (", the consignor's short description, ")".
    QString OpisHtmlDoListy() const override;
    void GetStdDane(TvqxStdDane &dane) const override;
    void CopyDataFrom(const tVqxObject *other) override;
    // The item dialog; true on OK.
    bool Edytuj() override;

    // Sold: the sale price; returned: 0; else the reduced price when it
    // applies, otherwise the price.
    Money CurrentPrice() const;
    // CurrentPrice less ConsignorAmount.
    Money Commission() const;
    // Sold: the amount from the sale; returned: 0; else the reduced amount
    // when the reduced price applies, otherwise the amount at the price.
    Money ConsignorAmount() const;
    Money CommissionAtPrice() const;
    Money CommissionAtReducedPrice() const;
    Money CommissionFromSale() const;

    // The contract from "wzorzec_umowa_komisu.vqx" in the program folder,
    // printed as "Umowa komisu". True when printed.
    bool PrintContract();
    // The contract's markup: the template filled in one pass (data escaped,
    // the party blocks as markup).
    QString ContractText() const;
    // Sells the goods on a margin invoice (see the .cpp); true when sold.
    bool SellOnInvoice();
};

// The register; nullptr before the data layer started.
tVqxList *KomisList();
// The same, else "Ta część programu jest niedostępna: …".
tVqxList &KomisListOrError();

struct TKomisFilter {
    QString Numer;   // in the contract number
    QString Klient;  // in the consignor's short description
    QString Towar;   // in the goods name
    bool TylkoBiezace = false; // neither sold nor returned
};
bool MatchKomis(const TKomis &item, const TKomisFilter &filter);
// Empties target and adds, in list order, a line with the consignor's name
// and the item for every matching item; their number.
qsizetype FilterKomis(TStringsWithObjects &target, const TKomisFilter &filter);

// The refusals of the register's commands ("Towar był sprzedany!" …),
// raised before anything changes.
void RequireSellable(const TKomis &item);
// Return to the consignor: refused for a sold or returned item; asked; on
// Yes the return date is today. True when returned.
bool ReturnToConsignor(TKomis &item);
// Delete: a sold item is refused; else asked (default "Nie") and removed.
bool DeleteKomis(TKomis &item);

// The stream class (24951), the register of kind 26 made when the data
// layer starts, the contract template, and module 216.
void RegisterKomisClasses();
void StartKomis();
void FreeKomis();
void RegisterKomis();
