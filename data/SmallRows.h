#pragma once
// The small row classes that business objects keep in short lists
// (instalments, payments, goods-or-service lines, cost components, document
// notes, named values, events) and the operations that add, move, remove, sum
// and describe such rows.
//
// Every row is a small generic row (tVqxMikroItem) whose indexed fields the
// class gives a meaning; the stored form is the small row's (a document note
// stores its addressee after it). Each row edits itself in the input box
// (through the UI hooks), writes its grid row and adds to the column sums;
// texts from data are escaped in the row's cell markup (EscapeMarkup).
// Every Edytuj returns false when the box is cancelled, and true after storing
// the fields and calling Changed.
#include "core/Dane.h"
#include "data/GenericItems.h"

#include <memory>

// An instalment.
class TRata : public tVqxMikroItem {
public:
    VQX_DECLARE_CLASS()
    QString Title() const { return GetStr(0); }
    void SetTitle(const QString &v) { SetStr(0, v); }
    QString Notes() const { return GetStr(1); }
    void SetNotes(const QString &v) { SetStr(1, v); }
    qint32 Number() const { return GetInt(0); }
    void SetNumber(qint32 v) { SetInt(0, v); }
    Money Amount() const { return GetCurr(0); }
    void SetAmount(Money v) { SetCurr(0, v); }
    // The due date, or the day it was paid once paid.
    TDateTime RowDate() const { return GetDate(0); }
    void SetRowDate(TDateTime v) { SetDate(0, v); }
    bool Paid() const { return GetBool(0); }
    void SetPaid(bool v) { SetBool(0, v); }
    bool Cancelled() const { return GetBool(1); }
    void SetCancelled(bool v) { SetBool(1, v); }
    // The number, "OK" when paid, the amount, the date (a due date, coloured
    // by how near it is, while unpaid), the title, the parent's short name. A
    // cancelled instalment is struck out and adds nothing; otherwise sums[2]
    // counts the paid ones and sums[3] adds the amount.
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // A cancelled instalment stops with "Rata jest anulowana!".
    bool Edytuj() override;
};

// A payment: the instalment's title, notes, amount and date; its flags are
// its own, and the instalment's number and flags mean nothing for it.
class TWplata : public TRata {
public:
    VQX_DECLARE_CLASS()
    qint32 Number() const = delete;
    void SetNumber(qint32) = delete;
    bool Paid() const = delete;
    void SetPaid(bool) = delete;
    bool Cancelled() const = delete;
    void SetCancelled(bool) = delete;
    bool Cash() const { return GetBool(0); }
    void SetCash(bool v) { SetBool(0, v); }
    bool Card() const { return GetBool(1); }
    void SetCard(bool v) { SetBool(1, v); }
    bool Transfer() const { return GetBool(2); }
    void SetTransfer(bool v) { SetBool(2, v); }
    // A cash document (KP or KW) was made for the payment: its number and date.
    bool CashDocumentMade() const { return GetBool(4); }
    void SetCashDocumentMade(bool v) { SetBool(4, v); }
    QString CashDocumentNumber() const { return GetStr(2); }
    void SetCashDocumentNumber(const QString &v) { SetStr(2, v); }
    TDateTime CashDocumentDate() const { return GetDate(1); }
    void SetCashDocumentDate(TDateTime v) { SetDate(1, v); }
    // Recorded by a document's paid mark (what remained when it was marked
    // paid), not entered by the user: taking the mark off takes it back. A
    // payment the user changes is the user's from then on.
    bool RecordedByMark() const { return GetBool(5); }
    void SetRecordedByMark(bool v) { SetBool(5, v); }
    // The amount, "G" for cash, "P" for a transfer or else "K" for a card,
    // the date, the title. sums[1] adds the amount, sums[2] counts cash,
    // sums[3] counts card and transfer (a payment with both counts twice).
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    bool Edytuj() override;
};

// A goods or service line.
class TTowarUsluga : public tVqxMikroItem {
public:
    VQX_DECLARE_CLASS()
    QString Name() const { return GetStr(0); }
    void SetName(const QString &v) { SetStr(0, v); }
    QString Pkwiu() const { return GetStr(1); }
    void SetPkwiu(const QString &v) { SetStr(1, v); }
    QString Unit() const { return GetStr(2); }
    void SetUnit(const QString &v) { SetStr(2, v); }
    QString Code() const { return GetStr(3); }
    void SetCode(const QString &v) { SetStr(3, v); }
    Money Price() const { return GetCurr(0); }
    void SetPrice(Money v) { SetCurr(0, v); }
    Money Quantity() const { return GetCurr(1); }
    void SetQuantity(Money v) { SetCurr(1, v); }
    // A VAT rate code.
    Money VatRate() const { return GetCurr(2); }
    void SetVatRate(Money v) { SetCurr(2, v); }
    bool Service() const { return GetBool(0); }
    void SetService(bool v) { SetBool(0, v); }
    // Price times quantity, to the grosz (halves up).
    Money Value() const;
    // "U" for a service, the quantity, the unit, the price, the value in bold,
    // the VAT rate text, the name; sums[5] adds the value.
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The units offered come from the text list "Towary-JM.dat" (through the
    // service registry).
    bool Edytuj() override;
};

// A cost component.
class TSkladnik : public tVqxMikroItem {
public:
    VQX_DECLARE_CLASS()
    QString Title() const { return GetStr(0); }
    void SetTitle(const QString &v) { SetStr(0, v); }
    QString Notes() const { return GetStr(1); }
    void SetNotes(const QString &v) { SetStr(1, v); }
    Money BaseAmount() const { return GetCurr(0); }
    void SetBaseAmount(Money v) { SetCurr(0, v); }
    // The rate in per cent of BaseAmount.
    Money RatePercent() const { return GetCurr(1); }
    void SetRatePercent(Money v) { SetCurr(1, v); }
    // A mark-up (positive) or discount (negative) in per cent.
    Money MarkupPercent() const { return GetCurr(2); }
    void SetMarkupPercent(Money v) { SetCurr(2, v); }
    Money FixedAmount() const { return GetCurr(3); }
    void SetFixedAmount(Money v) { SetCurr(3, v); }
    // (FixedAmount + BaseAmount × RatePercent / 100) × (1 + MarkupPercent /
    // 100), to the grosz (halves up).
    Money Value() const;
    // The rate " %", the base, the mark-up " %", the value (each only when
    // not 0), the title or "(" + the parent's short name + ")"; sums[1] adds
    // the rate, sums[4] the value.
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    bool Edytuj() override;
};

// A document note and its addressee.
class TDokument : public tVqxMikroItem {
public:
    VQX_DECLARE_CLASS()
    TDane Dane; // the addressee

    QString Name() const { return GetStr(0); }
    void SetName(const QString &v) { SetStr(0, v); }
    QString Content() const { return GetStr(1); }
    void SetContent(const QString &v) { SetStr(1, v); }
    QString Number() const { return GetStr(3); }
    void SetNumber(const QString &v) { SetStr(3, v); }
    TDateTime NoteDate() const { return GetDate(0); }
    void SetNoteDate(TDateTime v) { SetDate(0, v); }
    bool Cancelled() const { return GetBool(0); }
    void SetCancelled(bool v) { SetBool(0, v); }
    bool Approved() const { return GetBool(1); }
    void SetApproved(bool v) { SetBool(1, v); }

    // "date number: name<br>content".
    QString OpisHtmlDoListy() const override;
    // The number, the date, "OK" when approved, the name; a cancelled note is
    // struck out; sums[3] counts the approved ones.
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // A cancelled note stops with "Dokument jest anulowany!".
    bool Edytuj() override;
    // A letter to the addressee under the number (the print service): the
    // name as heading, the date on the right when there is one, the content.
    void Drukuj() override;
    // Every field of another small row, and the addressee of another note.
    void CopyFrom(const tVqxMikroItem *other) override;

    // The small row, then the addressee.
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
};

// A named value.
class TObiekt : public tVqxMikroItem {
public:
    VQX_DECLARE_CLASS()
    QString Name() const { return GetStr(0); }
    void SetName(const QString &v) { SetStr(0, v); }
    QString Description() const { return GetStr(1); }
    void SetDescription(const QString &v) { SetStr(1, v); }
    Money Value() const { return GetCurr(0); }
    void SetValue(Money v) { SetCurr(0, v); }
    // The value, the name; sums[1] adds the value.
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    bool Edytuj() override;
};

// An event of the shell's own lists; nothing of its own.
class TsavZdarzenie : public tVqxMikroItem {
public:
    VQX_DECLARE_CLASS()
};

// Registers 721 TRata, 722 TDokument, 723 TSkladnik, 724 TObiekt, 725
// TWplata, 726 TTowarUsluga and 727 TsavZdarzenie. Repeating it changes nothing.
void RegisterSmallRowClasses();

// ---- Making rows ----------------------------------------------------------------

// The fields of a new payment, by name.
struct TWplataFields {
    QString Title;
    Money Amount;
    TDateTime Date = 0;
    bool Cash = false;
    bool Card = false;
    bool Transfer = false;
};
std::unique_ptr<TWplata> NewWplata(const TWplataFields &fields);
std::unique_ptr<TWplata> NewWplata(const QString &title, Money amount, TDateTime date, bool cash, bool card,
                                   bool transfer);

// The fields of a new goods or service line, by name.
struct TTowarUslugaFields {
    QString Name;
    QString Code;
    QString Unit;
    QString Pkwiu;
    Money Price;
    Money Quantity;
    Money VatRate; // a VAT rate code
};
std::unique_ptr<TTowarUsluga> NewTowarUsluga(const TTowarUslugaFields &fields);
std::unique_ptr<TTowarUsluga> NewTowarUsluga(const QString &name, const QString &code, const QString &unit,
                                             const QString &pkwiu, Money price, Money quantity, Money vatRate);

// ---- Sums and texts ---------------------------------------------------------------
// A null list gives 0 or the empty text.

// One line "date: amount" (short date, money text) per payment of list that
// has every requested mark, the lines joined by CR LF.
QString WplatyText(tVqxList *list, bool needCash, bool needCard, bool needTransfer);
// The sum of the amounts of those payments.
Money SumWplaty(tVqxList *list, bool needCash, bool needCard, bool needTransfer);
// The sum of Value of the goods or service lines of list.
Money SumTowarUsluga(tVqxList *list);
// The sum of the amounts (c0) of the instalments or payments that are not
// cancelled (b1), leaving out the paid ones (b0) when skipPaid.
Money SumRowsByFlag(tVqxList *list, bool skipPaid);

// ---- Row operations ----------------------------------------------------------------

// Moves item one place up (not from the first place) or down (not from the
// last) and marks the list; nothing for a null list or an item not in it.
void MoveItemUpDown(tVqxList *list, tVqxObject *item, bool up);

// Asks "Czy na pewno usunąć ten element?" with the item's short name and the
// list's bare file name and, on yes, removes it (marking the list); true when
// removed. An item not in the list stops the operation with an error. The
// removed object is the caller's: it goes to removed when given, else to the
// retire bin (as a grid may still show it; freed once nothing holds it).
bool ConfirmAndRemove(tVqxList &list, tVqxObject *item, std::unique_ptr<TVqxPersistent> *removed = nullptr);

// Edits the new object (Edytuj) and adds it to the list (which takes it)
// when confirmed; cancelled, the object is freed. Whether it was added. The
// list must own its entries: a work list raises EvqxException.
bool EditAndAdd(tVqxList &list, std::unique_ptr<TVqxCommonObject> object);
// The same after copying source's data into the object (CopyDataFrom).
bool CopyEditAndAdd(tVqxList &list, std::unique_ptr<TVqxCommonObject> object, const tVqxObject *source);
