#pragma once
// The post book: collective dispatch lists ("zbiorówki") of registered
// letters, parcels and cash-on-delivery items handed in at the post office
// together, kept in the list of kind 6 ("Zbiorowki.dat").
//
// TZbiorowka (one list): s[0] number, s[1] note printed under the title,
// d[0] date, b[0] sent; stored as the generic item, then the items' list
// body, then the body of a second list that nothing fills (kept as read).
// Its sender record is not stored: the issuing firm stands in for it.
//
// TPozycjaZbiorowki (one item): s[0] postal number ("R"), s[1] transaction
// number, s[2] description; c[1] amount to collect, c[2] fee, c[3] fee for
// the cash on delivery, c[4] weight in grams; b[0] registered letter, b[1]
// cash on delivery, b[2] priority, b[3] parcel, b[4] return receipt;
// stored as the generic item, then the addressee's party record.
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"

#include <memory>

class TPozycjaZbiorowki : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    TDane Dane; // the addressee

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // Kind text, postal number, addressee's name and town.
    QString GetKrotkaNazwa() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The item editor; true on OK.
    bool Edytuj() override;

    // "<b>POBRANIE</b>", "<b>PACZKA</b>" or "<b>list R</b>", then
    // "<br>Priorytet " and "<br>ZPO" as flagged.
    QString RodzajText() const;
    // The fee with the fee for the cash on delivery.
    Money OplataRazem() const;
};

class TZbiorowka : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    TZbiorowka();
    ~TZbiorowka() override;

    TDane Nadawca; // the sender; never stored
    TVqxSubList Pozycje;
    TVqxSubList Inne;

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // "Zbiorówka <number> z dnia <date>".
    QString GetKrotkaNazwa() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The box "Zbiorówka": number, sent, date and note; true on OK.
    bool Edytuj() override;
    // The dispatch list "Zbiorczy dowód nadania" (print kind 38).
    void Drukuj() override;

    // Sums over the items.
    Money OplataRazem() const;
    Money Oplaty() const;
    Money Pobrania() const;
    Money OplatyZaPobranie() const;
    Money Waga() const;
    int PozycjeCount() const;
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

// The large label of an item (print kind 53, "Nalepka 2/4"): the firm's block
// (with the amount to collect, in words, and the firm's account for a
// cash-on-delivery item) on the left, the addressee on the right.
bool PrintNalepkaPobraniowa(const TPozycjaZbiorowki &item);

// Stream classes 21011 and 21012.
void RegisterPostBookClasses();
void StartPostBookList();
void FreePostBookList();
// The classes, the list's start-up step, module 223 and the post-book service.
void RegisterPostBook();
