#pragma once
// Office documents printed as one ruled table with texts and captions around
// it, twice: the first copy in the upper half of the sheet and the second
// below a cut line (or on a page of its own when the first is long or the
// caller asks): the booking order, the service order receipt, the
// correction note and the request for confirmation of a balance. Each
// routine builds its rows into the row lists below, hands them to
// PrintTableWithCopy and returns the engine's printed flag.
#include "core/Dates.h"
#include "core/Money.h"

#include <QString>
#include <QStringList>

struct TDane;
class TNotaKorygujaca;

// The row lists of these printouts: rows are the cells of a table line in
// print markup separated by "|". The first serves every printout; the
// balance confirmation keeps the rows of its second copy in the second. Both
// keep their rows after the printout.
QStringList &TwoCopyRows();
QStringList &TwoCopySecondRows();

// rows: the entry grid's rows, its header first and its "RAZEM" row last;
// the second copy only with twoCopies.
bool PrintPolecenieKsiegowania(const TDane &party, const QString &number, const QString &remarks,
                               TDateTime issueDate, TDateTime bookingDate, const QStringList &rows, bool twoCopies);

struct TZlecenieSerwisoweDane {
    QString Nazwa, Typ, Marka, Model, NrFabryczny, NrZlecenia;
    TDateTime DataPrzyjecia = 0, TerminNaprawy = 0;
    QString OpisUszkodzenia, Inne, Uwagi;
    Money WartoscSprzetu, SzacunkowyKoszt, MaksymalnyKoszt;
    QString Gwarant;
    bool Gwarancyjna = false;
    bool ZgodaNaDalszeNaprawy = false;
};
// The copy always prints, on a sheet of its own with the option
// ZlecenieNaDwochKartkach.
bool PrintZlecenieSerwisowe(const TDane &firm, const TDane &client, const TZlecenieSerwisoweDane &order);

// The issuer is the own firm and the recipient the note's party; a return
// note (b[0]) the other way round.
bool PrintNotaKorygujaca(const TNotaKorygujaca &note);

// Balance = due − received. With withAddressPage, once the confirmation
// printed, the user picks an envelope kind and the address page to the
// addressee follows (laid out for that envelope); the result is still the
// confirmation's printed flag.
bool PrintPotwierdzenieSalda(const TDane &issuer, const TDane &addressee, const QString &title,
                             TDateTime issueDate, Money due, Money received, const QString &dueAccount,
                             const QString &receivedAccount, bool withAddressPage);

class tVqxObject;
// Makes the correction note's printout the one of PrintOtherDocument for notes.
void RegisterNoteOfCorrectionPrintout();
