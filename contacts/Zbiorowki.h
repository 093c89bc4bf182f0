#pragma once
// The post book: collective dispatch lists ("zbiorówki") of registered
// letters, parcels and cash-on-delivery items handed in at the post office
// together, kept in the list of kind 6 ("Zbiorowki.dat").
//
// TZbiorowka (one list): its number, note, date and sent mark (the accessors
// below); stored as the generic item, then the items' list body, then the
// body of a second list that nothing fills (kept as read). Its sender record
// is not stored: the issuing firm stands in for it.
//
// TPozycjaZbiorowki (one item): stored as the generic item, then the
// addressee's party record.
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"

#include <memory>

class TPozycjaZbiorowki : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    TDane Dane; // the addressee

    QString PostalNumber() const { return GetStr(0); } // "R"
    void SetPostalNumber(const QString &v) { SetStr(0, v); }
    QString TransactionNumber() const { return GetStr(1); }
    void SetTransactionNumber(const QString &v) { SetStr(1, v); }
    QString Description() const { return GetStr(2); }
    void SetDescription(const QString &v) { SetStr(2, v); }
    // The amount to collect on delivery.
    Money CodAmount() const { return GetCurr(1); }
    void SetCodAmount(Money v) { SetCurr(1, v); }
    Money Fee() const { return GetCurr(2); }
    void SetFee(Money v) { SetCurr(2, v); }
    // The fee for the cash on delivery (the editor folds it into Fee and stores 0).
    Money CodFee() const { return GetCurr(3); }
    void SetCodFee(Money v) { SetCurr(3, v); }
    // The weight in grams.
    Money Weight() const { return GetCurr(4); }
    void SetWeight(Money v) { SetCurr(4, v); }
    bool Registered() const { return GetBool(0); }
    void SetRegistered(bool v) { SetBool(0, v); }
    bool CashOnDelivery() const { return GetBool(1); }
    void SetCashOnDelivery(bool v) { SetBool(1, v); }
    bool Priority() const { return GetBool(2); }
    void SetPriority(bool v) { SetBool(2, v); }
    bool Parcel() const { return GetBool(3); }
    void SetParcel(bool v) { SetBool(3, v); }
    bool ReturnReceipt() const { return GetBool(4); } // ZPO
    void SetReturnReceipt(bool v) { SetBool(4, v); }

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // Kind text, postal number, addressee's name and town.
    QString GetKrotkaNazwa() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The item editor; true on OK.
    bool Edytuj() override;

    // "<b>POBRANIE</b>", "<b>PACZKA</b>" or "<b>list R</b>", then
    // "<br>Priorytet " and "<br>ZPO" as flagged.
    QString KindText() const;
    // The fee with the fee for the cash on delivery.
    Money FeeTotal() const;
};

class TZbiorowka : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    TZbiorowka();
    ~TZbiorowka() override;

    TDane Nadawca; // the sender; never stored
    TVqxSubList Pozycje;
    TVqxSubList Inne;

    QString Number() const { return GetStr(0); }
    void SetNumber(const QString &v) { SetStr(0, v); }
    // Printed under the title.
    QString Note() const { return GetStr(1); }
    void SetNote(const QString &v) { SetStr(1, v); }
    TDateTime ListDate() const { return GetDate(0); }
    void SetListDate(TDateTime v) { SetDate(0, v); }
    bool Sent() const { return GetBool(0); }
    void SetSent(bool v) { SetBool(0, v); }

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // "Zbiorówka <number> z dnia <date>".
    QString GetKrotkaNazwa() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The box "Zbiorówka": number, sent, date and note; true on OK.
    bool Edytuj() override;
    // The dispatch list "Zbiorczy dowód nadania" (print kind ZbiorowkaPocztowa).
    void Drukuj() override;

    // Sums over the items.
    Money FeeTotal() const;
    Money Oplaty() const;
    Money Pobrania() const;
    Money OplatyZaPobranie() const;
    Money Waga() const;
    int ItemCount() const;
    TPozycjaZbiorowki *Pozycja(qsizetype index) const;

    // The rows of the dispatch list: header, one per item, totals.
    QStringList PrintRows() const;
    // The sender block of the printout: the list's sender, else the firm.
    QString SenderBlock() const;
};

// The post-book list; nullptr before the data layer started.
tVqxList *PostBookList();
// The same, else the "not available" error.
tVqxList &RequirePostBookList();

// The weight (whole grams) a new item starts with: that of the last item
// accepted in the editor, 0 at the start of a run.
int LastPostBookWeight();
void SetLastPostBookWeight(int grams);

// A new item with the weight of LastPostBookWeight.
std::unique_ptr<TPozycjaZbiorowki> NewPozycjaZbiorowki();

// A registered letter to the recipient added, through the item editor, to
// the last dispatch list (a first list offered when the book is empty);
// true when added.
bool AddToPostBook(const TDane &recipient);

// The large label of an item (print kind NalepkiAdresowe, "Nalepka 2/4"): the firm's block
// (with the amount to collect, in words, and the firm's account for a
// cash-on-delivery item) on the left, the addressee on the right.
bool PrintNalepkaPobraniowa(const TPozycjaZbiorowki &item);

// Stream classes 21011 and 21012.
void RegisterPostBookClasses();
void StartPostBookList();
void FreePostBookList();
// The classes, the list's start-up step, module 223 and the post-book service.
void RegisterPostBook();
