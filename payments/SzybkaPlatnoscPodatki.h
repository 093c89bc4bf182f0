#pragma once
// The rules of Polish tax transfers shared by the tax-transfer dialogs: the
// quick payments with their due dates, the period codes, the tax-office
// account kinds, which account a form symbol belongs to, the title fields
// written to the transfer, the payer's identifier and the late-payment
// interest added to a liability. Plain functions over the clock's today.
#include "core/Dates.h"
#include "core/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

// One quick payment as QuickTaxPayment fills it.
struct TSzybkaPlatnoscPodatki {
    bool Valid = false;
    TDateTime Termin = 0;  // the due date, moved to a working day
    QString Rok;           // four digits
    QString Okres;         // "M05", "K01"
    QString Formularz;     // "VAT7"
    QString RodzajKonta;   // "-222-2"
};

// The quick payments offered, in their order: caption and code.
struct TQuickTaxPaymentItem {
    QString Caption;
    int Code = 0;
};
const QList<TQuickTaxPaymentItem> &QuickTaxPayments();

// The payment of the code for the previous month or quarter counted from
// today: the due date (moved to the next working day, Saturdays not working),
// and the year and period of the month or quarter paid for. An unknown code
// leaves the record invalid.
void QuickTaxPayment(int code, TSzybkaPlatnoscPodatki &payment);

// The period chooser's items ("R: cały rok", "K01: …", "M01: …", "D0101: …").
QStringList TaxPeriodItems();
// The account chooser's items, each beginning with the kind's suffix and ':'.
QStringList TaxAccountItems();
// The identifier kinds; the first character of each is the type letter.
QStringList TaxIdKindItems();

// Whether the form symbol may be paid to the account item (see the module
// header): true when the symbol expects no kind or the item begins with it.
bool TaxAccountMatchesForm(const QString &formSymbol, const QString &accountItem);
// Stops a payment to a tax office whose account item does not suit the form
// symbol ("Wykryłem niezgodność numeru konta z tytułem wpłaty!…") or whose
// account for the kind is empty.
void RequireTaxOfficeAccount(const QString &formSymbol, const QString &accountItem, const QString &account);
// The kind a form symbol expects ("-222-2" for "VAT-7"); empty for none.
QString ExpectedTaxAccountKind(const QString &formSymbol);

// The text before the first ':' of a chooser's item (the whole text without one).
QString ItemCode(const QString &item);
// The title fields: "07M05" of year 2007 and period item "M05: …"; the form
// symbol reduced to letters, digits, '.' and '_' without '-' and blanks, at
// most six characters ("VAT-7" gives "VAT7"); the liability before ':', at
// most 19 characters.
QString TaxPeriodField(const QString &year, const QString &periodItem);
QString TaxFormField(const QString &formItem);
QString TaxLiabilityField(const QString &liabilityItem);

// The identifier written to the transfer for the identifier kind (0 NIP,
// 1 REGON, 2 PESEL, 3 identity card, 4 passport): the digits of a NIP, REGON
// or PESEL; the letters and digits, upper case, of a card or passport number.
QString TaxIdField(int kind, const QString &text);
// Whether the identifier is valid for its kind: the checksums of NIP, REGON
// and PESEL; a card or passport number of more than 8 characters.
bool IsValidTaxId(int kind, const QString &text);

// The interest on a liability paid after its due date: the interest in whole
// złoty (tax arrears), whether it is paid (6,60 zł or more), the liability
// text ("W TYM ODS.7,00 zł" or empty), the note shown beside it and the
// amount to pay (the liability, with the interest when it is paid).
struct TTaxInterest {
    Money Odsetki;
    bool Placone = false;
    QString Zobowiazanie;
    QString Opis;
    Money Kwota;
};
TTaxInterest TaxInterest(bool enabled, Money liability, TDateTime paidOn, TDateTime dueDate);
