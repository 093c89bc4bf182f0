#pragma once
// What the document benchmarks share: a temporary identity folder with the
// document and party lists started, stock and automatic cash receipts off,
// everything freed at the end.
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"

#include <QTemporaryDir>

struct TBenchDocumentLists {
    QTemporaryDir home;
    TBenchDocumentLists()
    {
        CurrentIdentityName = QStringLiteral("Bench");
        CurrentIdentityFolder = home.path() + QStringLiteral("/");
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterSmallRowClasses();
        RegisterDocumentClasses();
        RegisterPartyItemClass();
        StartDocumentLists();
        CreatePartyLists();
        Opcje().StanyMagazynowe = false;
        Opcje().PoFakturzeKPjesliGotowka = false;
    }
    ~TBenchDocumentLists()
    {
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
    }
};
