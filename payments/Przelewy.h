#pragma once
// Transfer documents: the one stored object behind every payment the program
// prepares (bank transfer or cash deposit, tax-office and ZUS transfers, a
// tenant's payment, a postal money order), their two lists, the makers other
// folders call and the filter of the payments module.
//
// The fields every kind shares are the accessors of TCustomPrzelew; the kinds
// add their own (below).
#include "data/GenericItems.h"

class TCustomPrzelew : public tVqxBigItem {
public:
    VQX_DECLARE_CLASS()
    ~TCustomPrzelew() override;
    TDane Zleceniodawca; // the payer (the own firm for tax and ZUS transfers)
    TDane Odbiorca;      // the recipient

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // The recipient as the party, the amount negated, date 0, kind "przelew".
    void GetStdDane(TvqxStdDane &dane) const override;
    QString GetKrotkaNazwa() const override;
    QString OpisHtmlDoListy() const override;
    // The quick correction box "Popraw przelew"; true on OK.
    bool Edytuj() override;
    // Prints the kind's form.
    void Drukuj() override;
    // All indexed fields, then both parties from another transfer.
    void CopyDataFrom(const tVqxObject *other) override;
    virtual QString GetRodzajText() const;
    // The kind's Videotel line (payments/BankExport.cpp): the ordinary
    // transfer's here; the kinds add their own.
    virtual QString VideoTelString() const;
    QString XMLString() const { return VideoTelString(); }
    QString GetIconHtml() const;

    // The print kind that chooses the paper form.
    int FormKind() const { return GetInt(0); }
    void SetFormKind(int v) { SetInt(0, v); }
    QString Title() const { return GetStr(0); }
    void SetTitle(const QString &v) { SetStr(0, v); }
    // The execution or planned date.
    TDateTime DocDate() const { return GetDate(0); }
    void SetDocDate(TDateTime v) { SetDate(0, v); }
    Money Amount() const { return GetCurr(0); }
    void SetAmount(Money v) { SetCurr(0, v); }
    // A cash deposit form instead of a transfer order.
    bool CashDeposit() const { return GetBool(1); }
    void SetCashDeposit(bool v) { SetBool(1, v); }
    // Print the amount / the date on the form.
    bool PrintAmount() const { return GetBool(2); }
    void SetPrintAmount(bool v) { SetBool(2, v); }
    bool PrintDate() const { return GetBool(3); }
    void SetPrintDate(bool v) { SetBool(3, v); }
    // Already placed on a collective payment order.
    bool OnCollectiveOrder() const { return GetBool(6); }
    void SetOnCollectiveOrder(bool v) { SetBool(6, v); }
    // Executed and confirmed by the bank.
    bool Confirmed() const { return GetBool(7); }
    void SetConfirmed(bool v) { SetBool(7, v); }
    // Prepared for a later date, not yet printed or executed.
    bool Planned() const { return GetBool(8); }
    void SetPlanned(bool v) { SetBool(8, v); }
    // A return payment: counted with a minus sign in the module's sum.
    bool ReturnPayment() const { return GetBool(9); }
    void SetReturnPayment(bool v) { SetBool(9, v); }

    // Whether the form printed (Drukuj's result).
    bool LastPrinted = false;
};

class TPrzelew : public TCustomPrzelew {
public:
    VQX_DECLARE_CLASS()
    // Prints the form of the form kind; whether it printed.
    virtual bool PrintStandardForm();
};

class TPrzelewZUS : public TCustomPrzelew {
public:
    VQX_DECLARE_CLASS()
    QString VideoTelString() const override;
    QString GetRodzajText() const override;
    QString zusTypIDuzup() const { return GetStr(1); }
    void SetzusTypIDuzup(const QString &v) { SetStr(1, v); }
    QString zusIDuzup() const { return GetStr(2); }
    void SetzusIDuzup(const QString &v) { SetStr(2, v); }
    QString zusTypWplaty() const { return GetStr(3); }
    void SetzusTypWplaty(const QString &v) { SetStr(3, v); }
    QString zusNrDekl() const { return GetStr(4); }
    void SetzusNrDekl(const QString &v) { SetStr(4, v); }
    QString zusDeklaracja() const { return GetStr(5); }
    void SetzusDeklaracja(const QString &v) { SetStr(5, v); }
    QString zusNrDecyzji() const { return GetStr(6); }
    void SetzusNrDecyzji(const QString &v) { SetStr(6, v); }
    Money zusKwota51() const { return GetCurr(1); }
    void SetzusKwota51(Money v) { SetCurr(1, v); }
    Money zusKwota52() const { return GetCurr(2); }
    void SetzusKwota52(Money v) { SetCurr(2, v); }
    Money zusKwota53() const { return GetCurr(3); }
    void SetzusKwota53(Money v) { SetCurr(3, v); }
};

class TPrzelewLokator : public TCustomPrzelew {
public:
    VQX_DECLARE_CLASS()
    QString VideoTelString() const override;
    QString GetRodzajText() const override;
    QString lokNumerEw() const { return GetStr(1); }
    void SetlokNumerEw(const QString &v) { SetStr(1, v); }
    QString lokDodatkowe() const { return GetStr(2); }
    void SetlokDodatkowe(const QString &v) { SetStr(2, v); }
    qint32 lokRR() const { return GetInt(1); }
    void SetlokRR(qint32 v) { SetInt(1, v); }
    qint32 lokMM() const { return GetInt(2); }
    void SetlokMM(qint32 v) { SetInt(2, v); }
    Money lokLokal() const { return GetCurr(1); }
    void SetlokLokal(Money v) { SetCurr(1, v); }
    Money lokFunduszRem() const { return GetCurr(2); }
    void SetlokFunduszRem(Money v) { SetCurr(2, v); }
};

class TPrzelewPodatki : public TCustomPrzelew {
public:
    VQX_DECLARE_CLASS()
    QString VideoTelString() const override;
    QString GetRodzajText() const override;
    QString podTypID() const { return GetStr(1); }
    void SetpodTypID(const QString &v) { SetStr(1, v); }
    QString podID() const { return GetStr(2); }
    void SetpodID(const QString &v) { SetStr(2, v); }
    QString podFormularz() const { return GetStr(3); }
    void SetpodFormularz(const QString &v) { SetStr(3, v); }
    QString podZobowiazanie() const { return GetStr(4); }
    void SetpodZobowiazanie(const QString &v) { SetStr(4, v); }
    QString podOkres() const { return GetStr(5); }
    void SetpodOkres(const QString &v) { SetStr(5, v); }
};

class TPrzekazPocztowy : public TPrzelew {
public:
    VQX_DECLARE_CLASS()
    QString VideoTelString() const override;
};

// Registers the transfer classes (5550..5556).
void RegisterPrzelewyClasses();
void StartPrzelewyLists();
void FreePrzelewyLists();
tVqxList *PrzelewyList();        // kind 1 "Przelewy.dat"
tVqxList *ArchiwumPrzelewowList(); // kind 2 "Archiwum Przelewow.dat"

// The makers: each sets its fields and adds the transfer to kind 1 (which
// journals it and marks the list changed); none prints, asks or validates.
TPrzelew *NewPrzelew(int formKind, const TDane &payer, const TDane &recipient, const QString &title, TDateTime date,
                     Money amount, bool cashDeposit, bool printAmount, bool printDate, bool planned);
TPrzelewZUS *NewPrzelewZUS(int formKind, const TDane &payer, TDateTime date, const QString &typIDuzup,
                           const QString &idUzup, const QString &typWplaty, const QString &nrDekl,
                           const QString &deklaracja, const QString &nrDecyzji, Money kwota51, Money kwota52,
                           Money kwota53, bool cashDeposit, bool printAmount, bool printDate, bool planned);
TPrzelewPodatki *NewPrzelewPodatki(int formKind, const TDane &payer, const TDane &recipient, const QString &typID,
                                   const QString &id, const QString &formularz, const QString &zobowiazanie,
                                   const QString &okres, TDateTime date, Money amount, bool cashDeposit,
                                   bool printAmount, bool printDate, bool planned);
TPrzekazPocztowy *NewPrzekazPocztowy(const TDane &sender, const TDane &addressee, const QString &title,
                                     TDateTime date, Money amount);

// The transfer made last by a new-transfer dialog or a document's transfer
// command (the payments module and the archive select its row); nullptr
// before the first and once that transfer is freed. The dialogs clear it
// before they start.
TCustomPrzelew *LastPrzelew();
void SetLastPrzelew(TCustomPrzelew *przelew);

// What FilterPrzelewy keeps; empty texts and dates of 0 do not filter.
struct TPrzelewyFilter {
    bool PlannedOnly = false;
    bool ConfirmedOnly = false;
    bool PrintedOnly = false;
    TDateTime DateFrom = 0;
    TDateTime DateTo = 0;
    bool OrdinaryOnly = false;
    bool TaxOnly = false;
    bool ZusOnly = false;
    bool TenantOnly = false;
    QString TitleText;
    QString PayerText;
    QString RecipientText;
    bool Backwards = false; // newest first
};

// Clears the target (a work list) and copies the source's passing transfers
// into it; the target's count (0 without either list).
qsizetype FilterPrzelewy(tVqxList *source, tVqxList *target, const TPrzelewyFilter &filter);
