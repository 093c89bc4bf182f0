#pragma once
// The cash dialogs: the desk, report and entry editors, and the two wizards
// that record new cash operations (the only way new entries reach a report).
// Every entry point returns true only when its form closed with OK (for the
// wizards: when an entry was recorded); Cancel changes nothing.
#include "core/Dane.h"
#include "core/Money.h"

#include <QString>

class TKasa;
class TRaportKasowy;
class TWpisKasowy;

// The editors (the objects' Edytuj).
bool EditKasa(TKasa &kasa);
bool EditRaportKasowy(TRaportKasowy &raport);
bool EditWpisKasowy(TWpisKasowy &wpis);

// The receipt (KP) and payment (KW) wizards, empty, dated today.
bool ShowNewKP();
bool ShowNewKW();
// Prefilled: an empty party leaves the party panel empty, any other is fixed
// in it; title line 1, amount 1, today's date.
bool ShowNewKPFor(const TDane &dane, const QString &title, Money amount);
bool ShowNewKWFor(const TDane &dane, const QString &title, Money amount);
// An operation booked from an outside document: saved only, without number
// and printout, with boolean 1 set.
bool ShowNewWplataBlankietowa();
bool ShowNewWyplataBlankietowa();

// Registers the wizards' new-document entries and the cash services.
void RegisterKasaDialogs();
