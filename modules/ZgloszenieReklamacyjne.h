#pragma once
// A complaint report: who complains about which goods, why, what they
// demand, where the goods are kept and by when the complaint must be
// settled; kept in the complaints list (data kind 76,
// "ZgloszeniaReklamacyjne.dat") and printed on the complaint form.
//
// s[0] number, s[1] heading, s[2] reason for the complaint, s[3] where the
// goods are stored, s[5] the complainant's demand, s[6] information on the
// deadline, s[7] the goods, s[8] quantity as text, s[9] proof of purchase;
// c[0] value; b[0] goods left in deposit, b[1] add an opinion, b[2] add a
// receipt, b[3] settled; d[0] date of acceptance (also the drawing-up date),
// d[1] date of purchase, d[2] deadline for settling. After the generic
// item's fields the complaining party's record is stored.
#include "documents/SmallDocuments.h"
#include "documents/DocumentsParts.h"

class tVqxList;

class TZgloszenieReklamacyjne : public TPartyGenericItem {
public:
    VQX_DECLARE_CLASS()
    QString Number() const { return GetStr(0); }
    void SetNumber(const QString &v) { SetStr(0, v); }
    QString Heading() const { return GetStr(1); }
    void SetHeading(const QString &v) { SetStr(1, v); }
    // The reason for the complaint.
    QString Reason() const { return GetStr(2); }
    void SetReason(const QString &v) { SetStr(2, v); }
    // Where the goods are stored.
    QString StoragePlace() const { return GetStr(3); }
    void SetStoragePlace(const QString &v) { SetStr(3, v); }
    // What the complainant demands.
    QString Demand() const { return GetStr(5); }
    void SetDemand(const QString &v) { SetStr(5, v); }
    // The information on the deadline.
    QString DeadlineInfo() const { return GetStr(6); }
    void SetDeadlineInfo(const QString &v) { SetStr(6, v); }
    QString Goods() const { return GetStr(7); }
    void SetGoods(const QString &v) { SetStr(7, v); }
    // The quantity, as text.
    QString Quantity() const { return GetStr(8); }
    void SetQuantity(const QString &v) { SetStr(8, v); }
    QString ProofOfPurchase() const { return GetStr(9); }
    void SetProofOfPurchase(const QString &v) { SetStr(9, v); }
    Money GoodsValue() const { return GetCurr(0); }
    void SetGoodsValue(Money v) { SetCurr(0, v); }
    // The goods are left in deposit.
    bool InDeposit() const { return GetBool(0); }
    void SetInDeposit(bool v) { SetBool(0, v); }
    bool AddOpinion() const { return GetBool(1); }
    void SetAddOpinion(bool v) { SetBool(1, v); }
    bool AddReceipt() const { return GetBool(2); }
    void SetAddReceipt(bool v) { SetBool(2, v); }
    bool Settled() const { return GetBool(3); }
    void SetSettled(bool v) { SetBool(3, v); }
    // The date of acceptance, also the drawing-up date.
    TDateTime AcceptedDate() const { return GetDate(0); }
    void SetAcceptedDate(TDateTime v) { SetDate(0, v); }
    TDateTime PurchaseDate() const { return GetDate(1); }
    void SetPurchaseDate(TDateTime v) { SetDate(1, v); }
    // The deadline for settling.
    TDateTime Deadline() const { return GetDate(2); }
    void SetDeadline(TDateTime v) { SetDate(2, v); }

    QString OpisHtmlDoListy() const override;
    void GetStdDane(TvqxStdDane &dane) const override;
    TDateTime GetStdData() const override { return AcceptedDate(); }
    // The report's dialog (EditComplaint).
    bool Edytuj() override;
    // The complaint form and its copy (DocumentsServices().PrintDocument).
    void Drukuj() override;
};

// The complaints list; nullptr before the data layer started.
tVqxList *ComplaintsList();

// The stream class (11766), the complaints list and the dialog's
// dictionaries, made when the data layer starts.
void RegisterComplaintClasses();
void StartComplaintsList();
void FreeComplaintsList();
