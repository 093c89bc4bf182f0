#include "payments/KasaDialogs.h"

#include "data/Services.h"
#include "payments/Kasa.h"

bool EditKasa(TKasa &) { RaiseServiceUnavailable(u"kasa"); }
bool EditRaportKasowy(TRaportKasowy &) { RaiseServiceUnavailable(u"kasa"); }
bool EditWpisKasowy(TWpisKasowy &) { RaiseServiceUnavailable(u"kasa"); }
bool ShowNewKP() { RaiseServiceUnavailable(u"kasa"); }
bool ShowNewKW() { RaiseServiceUnavailable(u"kasa"); }
bool ShowNewKPFor(const TDane &, const QString &, Money) { RaiseServiceUnavailable(u"kasa"); }
bool ShowNewKWFor(const TDane &, const QString &, Money) { RaiseServiceUnavailable(u"kasa"); }
bool ShowNewWplataBlankietowa() { RaiseServiceUnavailable(u"kasa"); }
bool ShowNewWyplataBlankietowa() { RaiseServiceUnavailable(u"kasa"); }
void RegisterKasaDialogs() {}
