#pragma once
// The data files of the VAT-7 (a month) and VAT-7K (a quarter) declarations
// and their pages. The writers save "[Dane]" with every key of the form
// (TDaneDeklaracji) and tell whether they wrote: a command renders only a
// file written by that same command, never an older one left in the folder.
#include "core/Dates.h"

#include <QString>

class TMiesiacVAT;
class TDaneDeklaracji;
class tVqxItem;

// The declaration's keys filled from a month or quarter record: period is
// key 4 (the month's number or the quarter as a Roman numeral), year key 5;
// the identity keys come from the user's tax data and party.
TDaneDeklaracji VatDeclarationData(const TMiesiacVAT &month, const QString &period, int year, const tVqxItem &user);

// Writes the month's VAT-7 data to the file (empty: the user chooses one,
// "dane_vat_7.vqx" of the program folder proposed). An open month asks
// "Miesiąc nie jest jeszcze zamknięty! Czy kontynuować?"; No writes nothing
// and gives false. Incomplete tax data of the user stop the operation
// unless completed (RequireCompleteTaxData). True when the file was written.
bool WriteVAT7Data(TMiesiacVAT *month, const QString &fileName);
// The same for the quarter of the date ("dane_vat_7K.vqx"): a month of the
// quarter never opened stops with "Nie ma miesiąca dla tej daty! " + its
// first day; an open one asks "Nie wszystkie miesiące kwartału są
// zamknięte! Czy kontynuować?". Once written, the quarter's months are
// marked as settled quarterly (MarkDeclaredQuarterly).
bool WriteVAT7KData(TDateTime date, const QString &fileName);

// Renders the data file (empty: the user chooses one; nothing when he does
// not) as the form "vat_7" / "vat_7K" and offers the page.
void ShowVAT7(const QString &fileName);
void ShowVAT7K(const QString &fileName);

// The module's commands: the data written to the program folder's
// "dane_vat_7.vqx" / "dane_vat_7K.vqx" and rendered only when written.
// True when rendered.
bool WriteAndShowVAT7(TMiesiacVAT *month);
bool WriteAndShowVAT7K(TDateTime date);

// The templates "vat_7.vqx" and "vat_7K.vqx" written into the program folder
// where missing (an existing file is never replaced).
void InstallVatDeclarationTemplates();
// Their installation at the data layer's start.
void RegisterDeklaracjaVat7();
