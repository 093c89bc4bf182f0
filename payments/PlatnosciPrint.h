#pragma once
// Two payment printouts beside the transfer forms: the postal money order
// printed onto its pre-printed form, and the collective transfer order
// ("zbiorówka"), a list of transfers printed twice side by side so that the
// sheet can be cut into two identical parts (one is stamped, signed and
// handed to the bank with the transfers). Lengths are tenths of a
// millimetre; postal-order positions count from the sheet's corner.
#include "core/Dates.h"
#include "core/Money.h"

#include <QString>
#include <QStringList>

struct TDane;
class TCustomPrzelew;

// The postal order of the transfer (payer = sender, recipient = addressee,
// c[0] the amount), print kind Przekaz; the engine's printed flag.
bool PrintPostalOrder(TCustomPrzelew &przelew);

// The rows of a collective list's memo: one a line, a trailing empty line
// (the memo's last line end) is not a row.
QStringList ZbiorowkaRows(const QString &rowsText);

// The collective transfer order, print kind ZbiorowkaBankowa: the payer (name, account),
// the phrase before the account, the rows (a name, "|" and an amount, or an
// amount alone), numbering, the sum and the date. "Właśnie trwa drukowanie."
// while a printout is open; after a printed list the cutting instructions
// are shown. The engine's printed flag.
bool PrintZbiorowka(const TDane &payer, const QString &phrase, const QString &rowsText, bool numbering, Money sum,
                    TDateTime date);
