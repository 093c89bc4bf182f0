#pragma once
// Transfer documents: the one stored object behind every payment the program
// prepares (bank transfer or cash deposit, tax-office and ZUS transfers, a
// tenant's payment, a postal money order), their two lists, the makers other
// folders call and the filter of the payments module.
//
// Fields of every kind: i[0] the form kind (the print kind that chooses the
// paper form), s[0] the title, d[0] the date, c[0] the amount; b[1] cash
// deposit, b[2] print the amount, b[3] print the date, b[6] on a collective
// order, b[7] confirmed, b[8] planned, b[9] return payment. The kinds add
// their own indexed fields (below).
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

    int FormKind() const { return GetInt(0); }
    QString Tytul() const { return GetStr(0); }
    TDateTime Data() const { return GetDate(0); }
    Money Kwota() const { return GetCurr(0); }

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
    QString zusIDuzup() const { return GetStr(2); }
    QString zusTypWplaty() const { return GetStr(3); }
    QString zusNrDekl() const { return GetStr(4); }
    QString zusDeklaracja() const { return GetStr(5); }
    QString zusNrDecyzji() const { return GetStr(6); }
    Money zusKwota51() const { return GetCurr(1); }
    Money zusKwota52() const { return GetCurr(2); }
    Money zusKwota53() const { return GetCurr(3); }
};

class TPrzelewLokator : public TCustomPrzelew {
public:
    VQX_DECLARE_CLASS()
    QString VideoTelString() const override;
    QString GetRodzajText() const override;
    QString lokNumerEw() const { return GetStr(1); }
    QString lokDodatkowe() const { return GetStr(2); }
    qint32 lokRR() const { return GetInt(1); }
    qint32 lokMM() const { return GetInt(2); }
    Money lokLokal() const { return GetCurr(1); }
    Money lokFunduszRem() const { return GetCurr(2); }
};

class TPrzelewPodatki : public TCustomPrzelew {
public:
    VQX_DECLARE_CLASS()
    QString VideoTelString() const override;
    QString GetRodzajText() const override;
    QString podTypID() const { return GetStr(1); }
    QString podID() const { return GetStr(2); }
    QString podFormularz() const { return GetStr(3); }
    QString podZobowiazanie() const { return GetStr(4); }
    QString podOkres() const { return GetStr(5); }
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
