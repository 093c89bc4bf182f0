#pragma once
// The members of the new-document form besides the VAT invoice: the
// pro-forma, internal, EU, margin and advance invoices, the delivery note,
// the bill and the receipt. Each is the form of TeNowaFakturaVAT with its
// own row of the member table; the classes exist so that every dialog has
// its own name (placement, the registry, the dialog seam).
//
// The launch routines ask the right to add to the document's list first,
// run the dialog modally with the preset data and give true when it closed
// with OK, that is when a document was made.
#include "documents/NowaFaktura.h"

class TeNowaFakturaProForma : public TeNowaFakturaVAT {
    Q_OBJECT
public:
    static constexpr TNowaFakturaRodzaj Rodzaj = TNowaFakturaRodzaj::ProForma;
    explicit TeNowaFakturaProForma(QWidget *parent = nullptr);
};
class TeNowaFakturaWewnetrzna : public TeNowaFakturaVAT {
    Q_OBJECT
public:
    static constexpr TNowaFakturaRodzaj Rodzaj = TNowaFakturaRodzaj::Wewnetrzna;
    explicit TeNowaFakturaWewnetrzna(QWidget *parent = nullptr);
};
class TeNowaFakturaUE : public TeNowaFakturaVAT {
    Q_OBJECT
public:
    static constexpr TNowaFakturaRodzaj Rodzaj = TNowaFakturaRodzaj::UE;
    explicit TeNowaFakturaUE(QWidget *parent = nullptr);
};
class TeNowaFakturaVATmarza : public TeNowaFakturaVAT {
    Q_OBJECT
public:
    static constexpr TNowaFakturaRodzaj Rodzaj = TNowaFakturaRodzaj::VATmarza;
    explicit TeNowaFakturaVATmarza(QWidget *parent = nullptr);
};
class TeNowyDowodDostawy : public TeNowaFakturaVAT {
    Q_OBJECT
public:
    static constexpr TNowaFakturaRodzaj Rodzaj = TNowaFakturaRodzaj::DowodDostawy;
    explicit TeNowyDowodDostawy(QWidget *parent = nullptr);
};
class TeNowyRachunek : public TeNowaFakturaVAT {
    Q_OBJECT
public:
    static constexpr TNowaFakturaRodzaj Rodzaj = TNowaFakturaRodzaj::Rachunek;
    explicit TeNowyRachunek(QWidget *parent = nullptr);
};
class TeNowyParagon : public TeNowaFakturaVAT {
    Q_OBJECT
public:
    static constexpr TNowaFakturaRodzaj Rodzaj = TNowaFakturaRodzaj::Paragon;
    explicit TeNowyParagon(QWidget *parent = nullptr);
};
class TeNowaFakturaZaliczkowa : public TeNowaFakturaVAT {
    Q_OBJECT
public:
    static constexpr TNowaFakturaRodzaj Rodzaj = TNowaFakturaRodzaj::Zaliczkowa;
    explicit TeNowaFakturaZaliczkowa(QWidget *parent = nullptr);
};

// Lines lists hold document lines (added with their quantities); goods
// items are goods records (added with quantity 1); a buyer is shown as the
// fixed party.
bool NowaFakturaProForma(tVqxList *lines, const TDane *buyer);
bool NowaFakturaWewnetrzna();
bool NowaFakturaUE(tVqxList *goods, const TDane *buyer);
// onIssued: what the caller records of the invoice, in its commit.
bool NowaFakturaVATmarza(const TTowaryItem *towar, const std::function<void(TCustomFaktura &)> &onIssued = {});
bool NowyDowodDostawy(tVqxList *lines, const TDane *buyer);
bool NowyParagon(tVqxList *lines, const TDane *buyer);
bool NowyRachunek(tVqxList *lines, tVqxList *lines2, const TDane *buyer, const QString &textBefore);
bool NowyRachunekDialog();
bool NowaFakturaZaliczkowa(const TTowaryItem *towar, const TDane *buyer);
// A margin invoice or a bill on the basis of an earlier one: its lines, and
// its buyer when the user says so.
bool NowaFakturaVATmarzaFrom(TCustomFaktura *source);
bool NowyRachunekFrom(TCustomFaktura *source);

// The new-document entries and service slots of these dialogs.
void RegisterNowaFakturaWarianty();
