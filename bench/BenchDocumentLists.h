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

// The three lines of a typical benchmark invoice number i: goods of a hundred
// names, quantities 1 to 3, prices up to 500 zł, VAT 22 %.
template <class Document> void AddBenchLines(Document &doc, int i)
{
    for (int l = 0; l < 3; ++l) {
        TPozycjaFields f;
        f.Name = QStringLiteral("Towar %1").arg((i + l) % 100);
        f.Unit = QStringLiteral("szt.");
        f.Quantity = Money::FromInteger(l + 1);
        f.Price = Money::FromInteger(i % 500 + 1);
        f.VatRate = Money::FromInteger(22);
        doc.AddPozycja(f);
    }
}
