#pragma once
// The fixture of the lump-sum register tests: the VAT tests' fixture (a
// temporary program folder, the clock fixed on 2-07-2007, the data layer with
// the document lists, the printing and the taxes parts, the print markup
// recorded, the scripted dialog seam) with a user who is a person whose tax
// data are complete, and helpers that make sales documents, months and
// entries.
#include "VatTestSupport.h"
#include "support/SellerData.h"

#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "taxes/Ryczalt.h"

#include <memory>

class RyczaltTest : public VatTest {
protected:
    RyczaltTest()
    {
        Opcje().StanyMagazynowe = false;
        Opcje().PoFakturzeKPjesliGotowka = false;
        User->Dane.Firma = User->Dane.Nazwa = QStringLiteral("Jan Kowalski");
        CompleteSellerData(User->Dane);
        User->Skarbowe = PersonTaxData();
    }

    // The firm's tax data as a person's: born on 5-03-1970, with the place
    // and the kind of business.
    static TSkarboweDane PersonTaxData()
    {
        TSkarboweDane t = FirmTaxData();
        t.Osoba = 1;
        t.Nazwapelna.clear();
        t.DataUrodzenia = EncodeDate(1970, 3, 5);
        t.ResString(1) = QStringLiteral("Warszawa, ul. Polna 1");
        t.ResString(2) = QStringLiteral(u"usługi informatyczne");
        return t;
    }

    // The register's month of year-month, opened when missing.
    static TMiesiacRyczalt &Month(int year, int month)
    {
        const TDateTime date = EncodeDate(year, month, 1);
        TMiesiacRyczalt *m = GetRyczalt().FindMonth(false, date);
        return m ? *m : *GetRyczalt().AddMonth(date);
    }

    // A hand-made entry of the month with revenue in category k.
    static TWpisRyczalt &Entry(TMiesiacRyczalt &month, int k, const char *revenue, const char *number = "")
    {
        auto entry = std::make_unique<TWpisRyczalt>();
        entry->SetEntryDate(month.MonthStart());
        entry->SetNumber(QString::fromUtf8(number));
        entry->SetRevenue(k, Zl(revenue));
        return *month.AddEntry(std::move(entry));
    }

    // A sales invoice issued on the date with one line of net at 22 % in the
    // lump-sum category (0: none), appended to the invoices list.
    static TFaktura &Sale(const char *number, TDateTime issued, const char *net, int category = 0,
                          const char *name = "Projekt strony")
    {
        auto doc = std::make_unique<TFaktura>();
        doc->SetNumber(QString::fromUtf8(number));
        doc->SetIssueDate(issued);
        doc->SetSaleDate(issued);
        doc->DaneKontrahenta.Edit().Nazwa = doc->DaneKontrahenta.Edit().Firma = QStringLiteral("Odbiorca");
        doc->DaneKontrahenta.Edit().NIP = QStringLiteral("5260250274");
        TPozycjaFields f;
        f.Name = QString::fromUtf8(name);
        f.Unit = QStringLiteral("szt.");
        f.Quantity = Zl("1");
        f.Price = Zl(net);
        f.VatRate = Zl("22");
        f.Int1 = category;
        doc->AddPozycjaEx(f);
        TFaktura *added = doc.get();
        InvoicesList()->Add(doc.release());
        return *added;
    }
};
