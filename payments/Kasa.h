#pragma once
// The firm's cash: cash desks (data kind 5, "Kasa.dat"), each with one open
// cash report and an archive of closed ones, each report holding its cash
// entries: receipts (KP), payments (KW) and operations booked from an
// outside document.
//
// Stored form of a desk: its big-item record, the current report written in
// place without a class identifier (its big-item record, then its entry list
// body), the archive list body (oldest first), the cashier's party record.
// All sums are exact Money arithmetic; a cancelled entry stays in its report
// but counts nowhere.
#include "data/CommonObject.h"
#include "data/GenericItems.h"

#include <memory>

class TKasa;
class TRaportKasowy;

// A cash entry (its fields are the accessors below). Two parties follow the
// generic record: the cashier, then the client.
class TWpisKasowy : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    ~TWpisKasowy() override;
    TDane Kasjer;
    TDane Klient;

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // Client, receipts - payments, Data, Numer, "KP wpłata" for a receipt
    // class, "KW wypłata" for the others.
    void GetStdDane(TvqxStdDane &dane) const override;
    // "Wpłata"/"Wypłata" and the number (the word alone without a number).
    QString GetKrotkaNazwa() const override;
    // "number: client za title, signed amount" (escaped).
    QString OpisHtmlDoListy() const override;
    // Cells 1..16 of a generic entry grid; receipts and payments of an entry
    // that is not cancelled go to the sums of cells 7 and 8.
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The entry editor; on OK the desks list is marked changed.
    bool Edytuj() override;
    // Prints the cash document (Wydrukuj).
    void Drukuj() override;
    // The print fields of the cash document (KASJER-…, KLIENT-…, NAZWA,
    // DATA, KWOTA1..5, KWOTA, KWOTA-SŁOWNIE, POZYCJA, RAPORT, JEST1..5,
    // NUMER, TYTUŁEM1..5, PLAN, ANULOWANY).
    void FillStdPola(QStringList &strings) const override;
    // Every field and both parties of another entry.
    void CopyDataFrom(const tVqxObject *other) override;

    virtual Money Wplaty() const;
    virtual Money Wyplaty() const;
    virtual QString GetRodzajText() const;
    // True for the receipt classes (TKP, TWplataBlankietowa).
    virtual bool IsReceipt() const { return false; }
    // True for the payment classes (TKW, TWyplataBlankietowa).
    virtual bool IsPayment() const { return false; }
    // The short kind of the grids: "KP", "KW", "WPŁ", "WYPŁ" or "-".
    virtual QString GetKindCode() const;
    // Title lines 1..5 joined by CR LF, empty lines 2..5 left out.
    QString GetTitleText() const;
    // Receipts of a receipt class, minus payments of a payment class, else 0.
    Money GetSignedAmount() const;
    // The five amounts added exactly.
    Money AmountsTotal() const;

    bool Cancelled() const { return GetBool(0); }
    void SetCancelled(bool v) { SetBool(0, v); }
    // Booked from an outside document: no KP/KW of the system was issued.
    bool External() const { return GetBool(1); }
    void SetExternal(bool v) { SetBool(1, v); }
    // The document number (empty for an outside operation).
    QString Number() const { return GetStr(0); }
    void SetNumber(const QString &v) { SetStr(0, v); }
    TDateTime DocDate() const { return GetDate(1); }
    void SetDocDate(TDateTime v) { SetDate(1, v); }
    // Title line 1..5 and its amount.
    QString TitleLine(int line) const { return line >= 1 && line <= 5 ? GetStr(line) : QString(); }
    void SetTitleLine(int line, const QString &v)
    {
        if (line >= 1 && line <= 5)
            SetStr(line, v);
    }
    Money LineAmount(int line) const { return line >= 1 && line <= 5 ? GetCurr(line) : Money(); }
    void SetLineAmount(int line, Money v)
    {
        if (line >= 1 && line <= 5)
            SetCurr(line, v);
    }
    QString CashPlanCode() const { return GetStr(7); }
    void SetCashPlanCode(const QString &v) { SetStr(7, v); }
    // The report's balance after this entry (kept by the report).
    Money RunningBalance() const { return GetCurr(6); }
    void SetRunningBalance(Money v) { SetCurr(6, v); }
    // The position within the report and the report's number.
    qint32 Position() const { return GetInt(0); }
    void SetPosition(qint32 v) { SetInt(0, v); }
    qint32 ReportNumber() const { return GetInt(1); }
    void SetReportNumber(qint32 v) { SetInt(1, v); }

    // Prints the cash document of a KP or KW of this system; whether it
    // printed. An outside operation (a "blankietowa" class, or boolean 1)
    // stops with the outside-document message; a cancelled printer dialog or
    // a preview closed unprinted is the silent abort of the print engine.
    bool Wydrukuj();
};

class TKP : public TWpisKasowy {
public:
    VQX_DECLARE_CLASS()
    Money Wplaty() const override;
    QString GetRodzajText() const override;
    bool IsReceipt() const override { return true; }
    QString GetKindCode() const override;
};

class TKW : public TWpisKasowy {
public:
    VQX_DECLARE_CLASS()
    Money Wyplaty() const override;
    QString GetRodzajText() const override;
    bool IsPayment() const override { return true; }
    QString GetKindCode() const override;
};

// Receipts and payments of older files, booked from a blank form.
class TWplataBlankietowa : public TWpisKasowy {
public:
    VQX_DECLARE_CLASS()
    Money Wplaty() const override;
    QString GetRodzajText() const override;
    bool IsReceipt() const override { return true; }
    QString GetKindCode() const override;
};

class TWyplataBlankietowa : public TWpisKasowy {
public:
    VQX_DECLARE_CLASS()
    Money Wyplaty() const override;
    QString GetRodzajText() const override;
    bool IsPayment() const override { return true; }
    QString GetKindCode() const override;
};

// A cash report (its fields are the accessors below); the owned entry list is
// stored after the big-item record.
class TRaportKasowy : public tVqxBigItem {
public:
    VQX_DECLARE_CLASS()
    TRaportKasowy();
    ~TRaportKasowy() override;

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // Tells the desk that holds the report in place (the current report),
    // else the owning list.
    void Changed() override;
    // The report dialog; on OK the desks list is marked changed.
    bool Edytuj() override;
    // "Raport name nr n od date (balance) do date (balance)" (escaped).
    QString OpisHtmlDoListy() const override;

    // The owned entries (TWpisKasowy), in list order.
    tVqxList &Wpisy() const;
    TWpisKasowy *Wpis(qsizetype index) const;

    // Shown after "Raport".
    QString Name() const { return GetStr(1); }
    void SetName(const QString &v) { SetStr(1, v); }
    qint32 Number() const { return GetInt(0); }
    void SetNumber(qint32 v) { SetInt(0, v); }
    TDateTime OpeningDate() const { return GetDate(1); }
    void SetOpeningDate(TDateTime v) { SetDate(1, v); }
    TDateTime ClosingDate() const { return GetDate(2); }
    void SetClosingDate(TDateTime v) { SetDate(2, v); }
    Money OpeningBalance() const { return GetCurr(1); }
    void SetOpeningBalance(Money v) { SetCurr(1, v); }
    bool Closed() const { return GetBool(1); }
    void SetClosed(bool v) { SetBool(1, v); }

    // Sums over the entries that are not cancelled.
    Money GetReceiptsTotal() const;
    Money GetPaymentsTotal() const;
    // Opening balance + the signed amounts of the entries not cancelled.
    Money GetClosingBalance() const;
    // Stores each entry's RunningBalance (a cancelled entry gets
    // the balance before it); the final balance.
    Money RecalcRunningBalances();
    // "Raport name nr n od date do date" (plain text).
    QString GetTitleText() const;
    // "Saldo początkowe: … · Wpłaty: … · Wypłaty: … · Saldo końcowe: …".
    QString GetSummaryText() const;
    // The position a new entry takes: the highest position + 1 (so a
    // position never repeats after a cancelled entry was removed).
    qint32 NextPosition() const;

    // The desk holding this report in place (its current report), else nullptr.
    TKasa *Desk = nullptr;

private:
    mutable std::unique_ptr<tVqxList> m_wpisy;
};

// A cash desk (its fields are the accessors below).
class TKasa : public tVqxBigItem {
public:
    VQX_DECLARE_CLASS()
    TKasa();
    ~TKasa() override;
    TDane Kasjer;

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // The desk dialog; on OK the desks list is marked changed.
    bool Edytuj() override;
    // The name (or "(bez nazwy)") and ": " + the cashier's name (escaped).
    QString OpisHtmlDoListy() const override;

    QString Name() const { return GetStr(0); }
    void SetName(const QString &v) { SetStr(0, v); }
    TDateTime OpeningDate() const { return GetDate(1); }
    void SetOpeningDate(TDateTime v) { SetDate(1, v); }
    TDateTime ClosingDate() const { return GetDate(2); }
    void SetClosingDate(TDateTime v) { SetDate(2, v); }
    // The current desk: exactly one desk of the list carries it.
    bool Current() const { return GetBool(0); }
    void SetCurrent(bool v) { SetBool(0, v); }
    bool Closed() const { return GetBool(1); }
    void SetClosed(bool v) { SetBool(1, v); }

    // The open report, always present.
    TRaportKasowy &RaportBiezacy() const { return *m_raport; }
    // The closed reports (TRaportKasowy), oldest first.
    tVqxList &Archiwum() const;

    // Closes the current report: it gets Closed and ClosingDate = now and goes to the
    // archive; the new current report opens now with the closing balance and
    // the next number; the desk is marked changed. With showDialog the new
    // report's dialog is then shown once (a Cancel there keeps the report as
    // made). The new current report.
    TRaportKasowy &ZamknijRaport(bool showDialog);
    // Refuses a closed desk ("Ta kasa jest już zamknięta!") and the current
    // desk ("Nie możesz zamknąć bieżącej kasy! …"); asks nothing.
    void CheckCanClose() const;
    // CheckCanClose, then marks the current report and the desk closed
    // (ClosingDate = today when not set) and the desk changed.
    void Zamknij();

private:
    std::unique_ptr<TRaportKasowy> m_raport;
    mutable std::unique_ptr<tVqxList> m_archiwum;
};

// Registers the classes 8482..8488.
void RegisterKasaClasses();
// The desks list (kind 5, "Kasa.dat"); nullptr before StartKasaLists.
tVqxList *KasaList();
void StartKasaLists();
void FreeKasaLists();

// A new desk opened today, the current user's party as cashier (when there
// is one), report 1 opened now at 0,00. Not added to any list.
std::unique_ptr<TKasa> NewKasa();

// The current desk: the first open desk marked current; else the list's
// current item or the first desk, when open; else a new desk added to the
// list. The mark is then set on that desk and cleared on all others. Without
// the desks list the internal error 3021 ("Kasy/Init").
TKasa *DefaultKasa();
// Makes an open desk the current one; a closed desk stops with
// "Ta kasa jest zamknięta!".
void UstawJakoBiezaca(TKasa &kasa);

// Clears strings and adds each desk's description (closed ones only when
// includeClosed) with the desk attached; the count.
int FillKasyStrings(TStringsWithObjects &strings, bool includeClosed);
// Clears strings and adds "- bieżący: " + the current report, then
// "Archiwum: " + each archived report, with the reports attached; the count.
int FillRaportyStrings(TKasa *kasa, TStringsWithObjects &strings);

// Clears target (a work list) and adds the entries that pass, report by
// report in list order: the given report; else every report of the given
// desk (current first, then the archive); else every report of every desk
// that is not closed. Each report's running balances are recomputed first.
// An entry passes when it is not cancelled (or includeCancelled), its date is
// within from..to (a limit of 0 is open), and the number, the client's
// comparison row and the joined title lines contain the texts (ignoring
// case; empty texts pass). The target's count.
qsizetype CollectWpisyKasowe(tVqxList &target, TKasa *kasa, TRaportKasowy *raport, TDateTime from, TDateTime to,
                             const QString &numberText, const QString &clientText, const QString &titleText,
                             bool includeCancelled);

// Appends a new entry to the current report of the desk: position = the
// report's NextPosition, report number = the report's number, the running
// balances recomputed, the desk marked changed. The entry.
TWpisKasowy *DodajWpis(TKasa &kasa, std::unique_ptr<TWpisKasowy> wpis);
// Cancels an entry ("Ten wpis jest już anulowany!" when it is), recomputes
// its report's balances and marks the desk changed.
void AnulujWpis(TWpisKasowy &wpis);
// Removes a cancelled entry from its report ("Ten wpis nie został jeszcze
// anulowany!" otherwise) and frees it; the report's balances recomputed.
void UsunWpis(TWpisKasowy &wpis);
// The report holding the entry, or nullptr.
TRaportKasowy *RaportOfWpis(const TWpisKasowy &wpis);

// The receipt and the payment a cash wizard recorded last (by any entry
// point); nullptr before the first and once that entry is freed.
TKP *LastKP();
TKW *LastKW();
void SetLastKP(TKP *kp);
void SetLastKW(TKW *kw);

// The printing message for an outside operation.
QString ZewnetrznyDowodMessage();

// Registers the classes, the desks list and the cash services.
void RegisterKasaParts();
