/*
 * Gives each test a running data layer with one current firm, and helpers that fill the VAT
 * register. The members build the environment in the order they are declared, and the constructor
 * body then adds the firm and hooks the print service, which both need that layer. A test opens a
 * month with Month, puts entries in it with Sale and Purchase, and runs the code under test. What
 * that code prints is collected in Printed instead of being sent to a printer.
 */
#pragma once
// The fixture of the VAT settlement and declaration tests: a temporary
// program folder with an identity and a firm whose tax data are complete,
// the clock fixed on 2-07-2007, the data layer started with the printing and
// taxes parts and the document lists, the print markup service recording
// what it is given, and the scripted dialog seam.
#include "ScriptedDialogSeam.h"

#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/TaxData.h"
#include "documents/DocumentLists.h"
#include "app/PrintEngine.h"
#include "printing/PrintingStartup.h"
#include "support/DataFixture.h"
#include "support/ErrorText.h"
#include "support/FixedClock.h"
#include "support/MoneyText.h"
#include "support/TempFolder.h"
#include "taxes/RejestrVat.h"
#include "taxes/TaxesParts.h"

#include <QDir>
#include <gtest/gtest.h>

class VatTest : public ::testing::Test {
protected:
    VatTest() : m_clock(2007, 7, 2, 9, 0, 0)
    {
        auto firm = std::make_unique<tVqxItem>();
        firm->Dane.Firma = firm->Dane.Nazwa = QStringLiteral("Moja Firma");
        firm->Dane.Adres = QStringLiteral("ul. Polna 1");
        firm->Dane.Kod = QStringLiteral("00-950");
        firm->Dane.Miasto = QStringLiteral("Warszawa");
        firm->Dane.Telefon = QStringLiteral("22 123 45 67");
        firm->Skarbowe = FirmTaxData();
        User = firm.get();
        UsersList()->Add(firm.get());
        // release() gives up ownership only here, after Add has succeeded; User stays a plain
        // pointer to the same firm and must not be deleted by a test.
        UsersList()->SetCurrent(firm.release());
        // The handler captures this and appends to Printed, so it may be called only while the
        // fixture lives. Returning true reports the printing as done.
        Services().PrintMarkup.Register([this](tVqxObject *, const QString &title, const QString &markup) {
            Printed.append({title, markup});
            return true;
        });
    }
    // The body of the destructor runs before the members go, so the printers are reset while the
    // data layer still stands.
    ~VatTest() override { ResetPrinters(); }

    static TSkarboweDane FirmTaxData()
    {
        TSkarboweDane t;
        t.Osoba = 0;
        t.Nazwapelna = QStringLiteral("Moja Firma Sp. z o.o.");
        t.Imie = QStringLiteral("Jan");
        t.Nazwisko = QStringLiteral("Kowalski");
        t.Kraj = QStringLiteral("Polska");
        t.Wojewodztwo = QStringLiteral("mazowieckie");
        t.Powiat = QStringLiteral("Warszawa");
        t.Gmina = QStringLiteral("Warszawa");
        t.Ulica = QStringLiteral("Polna");
        t.NrDomu = QStringLiteral("1");
        t.Miejscowosc = QStringLiteral("Warszawa");
        t.KodPocztowy = QStringLiteral("00-950");
        t.Poczta = QStringLiteral("Warszawa");
        t.NIP = QStringLiteral("526-025-02-74");
        t.REGON = QStringLiteral("012345678");
        t.UrzadSkarbowy = QStringLiteral(u"Urząd Skarbowy Warszawa-Mokotów");
        t.MiescowoscUrzedu = QStringLiteral("Warszawa");
        return t;
    }

    // The register's month of year-month, opened when missing.
    static TMiesiacVAT &Month(int year, int month)
    {
        const TDateTime date = EncodeDate(year, month, 1);
        TMiesiacVAT *m = GetRejestrVAT().FindMonth(false, date);
        return m ? *m : *GetRejestrVAT().AddMonth(date);
    }

    // The VAT is passed in and not worked out from net and rate, so a test can give an amount that
    // differs from the product. The month owns the entry; the reference is for further changes to
    // it.
    static TWpisVAT &Sale(TMiesiacVAT &month, const char *net, int rate, const char *vat)
    {
        auto entry = std::make_unique<TVATodSprzedazy>();
        entry->SetDocDate(month.MonthStart());
        entry->SetNet(Zl(net));
        entry->SetRate(Money::FromInteger(rate));
        entry->SetVat(Zl(vat));
        return *month.AddEntry(std::move(entry));
    }

    static TWpisVAT &Purchase(TMiesiacVAT &month, const char *net, const char *vat, bool fixedAsset = false)
    {
        auto entry = std::make_unique<TVATodZakupow>();
        entry->SetDocDate(month.MonthStart());
        entry->SetNet(Zl(net));
        // Purchases are fixed at the 22 % rate; only the amounts and the fixed asset flag vary.
        entry->SetRate(Money::FromInteger(22));
        entry->SetVat(Zl(vat));
        entry->SetFixedAsset(fixedAsset);
        return *month.AddEntry(std::move(entry));
    }

    struct TPrinted {
        QString Title;
        QString Markup;
    };
    QList<TPrinted> Printed;
    tVqxItem *User = nullptr;

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock;
    TScriptedDialogSeam m_seam;
    // Declared last because it starts the layer in the folder of m_home, with the clock and the
    // seam already in place; it is also the first member to be destroyed.
    TDataFixture m_data{m_home, {.Start = TDataSetup::TStart::DataLayer, .Parts = [] {
                                    ResetPrinters();
                                    RegisterDocumentClasses();
                                    // Start and release are registered as a pair, so the layer
                                    // itself runs both for the document lists.
                                    AddDataLayerStep(StartDocumentLists, FreeDocumentLists);
                                    RegisterPrintingParts();
                                    RegisterTaxesParts();
                                }}};
};
