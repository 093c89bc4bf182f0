#pragma once
// The fixture of the VAT register tests: a temporary program folder with an
// identity, the clock fixed on 2-07-2007, the data layer started with the
// document lists and the taxes parts, and helpers that make sales and
// purchase documents and fiscal-register reports.
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/SmallDocuments.h"
#include "documents/TowaryItem.h"
#include "support/DataFixture.h"
#include "support/ErrorText.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"
#include "taxes/RejestrVat.h"
#include "taxes/RejestrVatImport.h"
#include "taxes/TaxesParts.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

inline Money VatZl(const char *text) { return StrToMoney(QString::fromUtf8(text)); }

class RejestrVatTest : public ::testing::Test {
protected:
    RejestrVatTest() : m_clock(2007, 7, 2, 9, 0, 0) {}

    static TDane Party(const char *name, const char *nip = "5260250274")
    {
        TDane d;
        d.ID = QString::fromUtf8(name).left(5);
        d.Nazwa = d.Firma = QString::fromUtf8(name);
        d.Adres = QStringLiteral("ul. Polna 1");
        d.Kod = QStringLiteral("00-950");
        d.Miasto = QStringLiteral("Warszawa");
        d.NIP = QString::fromLatin1(nip);
        return d;
    }

    // The register's month of the first day of year-month, made when missing
    // (as the module does on the first opening).
    static TMiesiacVAT &Month(int year, int month)
    {
        TRejestrVAT &r = GetRejestrVAT();
        TMiesiacVAT *m = r.FindMonth(false, EncodeDate(year, month, 1));
        return m ? *m : *r.AddMonth(EncodeDate(year, month, 1));
    }

    // A line of the document: quantity, price, rate.
    static TTowaryItem *AddLine(TCustomFaktura &doc, const char *quantity, const char *price, const char *rate)
    {
        TPozycjaFields f;
        f.Name = QStringLiteral("Towar");
        f.Unit = QStringLiteral("szt.");
        f.Quantity = VatZl(quantity);
        f.Price = VatZl(price);
        f.VatRate = VatZl(rate);
        return doc.AddPozycja(f);
    }

    // A document of the class with number and issue date, one line of net
    // at rate, appended to list.
    template <class D = TFaktura>
    static D &Document(tVqxList *list, const char *number, TDateTime date, const char *net, const char *rate,
                       const TDane &party = Party("Odbiorca"))
    {
        auto doc = std::make_unique<D>();
        doc->SetNumber(QString::fromUtf8(number));
        doc->SetIssueDate(date);
        doc->DaneKontrahenta = party;
        AddLine(*doc, "1", net, rate);
        D *added = doc.get();
        list->Add(doc.release());
        return *added;
    }
    static TFaktura &Sale(const char *number, TDateTime date, const char *net, const char *rate,
                          const TDane &party = Party("Odbiorca"))
    {
        return Document(InvoicesList(), number, date, net, rate, party);
    }
    static TFakturaZakupowa &Purchase(const char *number, TDateTime date, const char *net, const char *rate,
                                      int bookingMode, const TDane &party = Party("Dostawca"))
    {
        TFakturaZakupowa &doc = Document<TFakturaZakupowa>(PurchasesList(), number, date, net, rate, party);
        doc.SetPurchaseVatKind(bookingMode);
        return doc;
    }
    // A daily report: the net, VAT and gross of rate slot 0 (22 %) and 1 (7 %).
    static TRaportFiskalny &Report(TDateTime date, const char *net22, const char *vat22, const char *gross22,
                                   const char *net7 = "0", const char *vat7 = "0", const char *gross7 = "0")
    {
        auto report = std::make_unique<TRaportFiskalny>();
        report->SetReportDate(date);
        report->SetNet(0, VatZl(net22));
        report->SetVat(0, VatZl(vat22));
        report->SetGross(0, VatZl(gross22));
        report->SetNet(1, VatZl(net7));
        report->SetVat(1, VatZl(vat7));
        report->SetGross(1, VatZl(gross7));
        TRaportFiskalny *added = report.get();
        FiscalReportsList()->Add(report.release());
        return *added;
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock;
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home, {.Start = TDataSetup::TStart::DataLayer, .Parts = [] {
                                    RegisterDocumentClasses();
                                    Opcje().StanyMagazynowe = false;
                                    Opcje().PoFakturzeKPjesliGotowka = false;
                                    AddDataLayerStep(StartDocumentLists, FreeDocumentLists);
                                    RegisterTaxesParts();
                                }}};
};
