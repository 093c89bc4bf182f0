#pragma once
// The printouts of contracts and their bills: the contract text filled into
// its template (the field list is built by ContractTextFields, the template
// by the kind of contract), and four documents laid out directly in the
// print markup: the bill (with the receipt when paid in cash), the receipt,
// the settlement of one bill and the settlement of the whole contract.
//
// Texts taken from the contract, its parties and bills are escaped for the
// markup; the markup builders are pure and the Print routines print what
// they return (print kind Umowa, line gap 0,2 mm, the text font).
#include "core/Dates.h"

#include <QString>
#include <QStringList>

class TUmowa;
class TRachunekUmowy;

// The template fields of the contract text.
QStringList ContractTextFields(const TUmowa &contract);
// "wzorzec_umowa_o_dzielo*.vqx", "wzorzec_umowa_o_prace*.vqx" or
// "wzorzec_umowa_zlecenie*.vqx" by the kind.
QString ContractTemplateMask(const TUmowa &contract);
// The contract text with its copies (integer 51); true when printed.
bool PrintContractText(TUmowa &contract);

// The shared head of the direct documents: the title, the subtitle (when
// given), the place and date (a blank line for no date) and both parties.
void ContractDocumentHeader(const TUmowa &contract, const QString &title, const QString &subtitle, QString &text,
                            TDateTime date);
// When condition holds: the next paragraph number (counter goes up by one),
// the text and a line break.
void AddParagraph(QString &text, int &counter, bool condition, const QString &paragraph);

// The markup of each document.
QString BillMarkup(const TUmowa &contract, const TRachunekUmowy &bill);
QString ReceiptMarkup(const TUmowa &contract, const TRachunekUmowy &bill);
QString BillSettlementMarkup(const TUmowa &contract, const TRachunekUmowy &bill);
QString ContractSettlementMarkup(const TUmowa &contract);

// A bill's documents take the bill's contract ("Rachunek nie jest powiązany
// z umową!" without one).
void PrintBill(TRachunekUmowy &bill);
void PrintReceipt(TRachunekUmowy &bill);
void PrintBillSettlement(TRachunekUmowy &bill);
void PrintContractSettlement(TUmowa &contract);

// Fills the document slots of the staff folder and seeds the contract
// templates when the data layer starts.
void RegisterContractDocuments();
