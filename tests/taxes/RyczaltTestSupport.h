#pragma once
// The fixture of the lump-sum register tests: a temporary program folder with
// an identity and a user whose tax data are complete (a person), the clock
// fixed on 2-07-2007, the data layer started with the document lists, the
// printing and the taxes parts, the print markup service recording what it is
// given, the scripted dialog seam, and helpers that make sales documents and
// months.
#include "ScriptedDialogSeam.h"

#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/TaxData.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "printing/PrintEngine.h"
#include "printing/PrintingStartup.h"
#include "support/ErrorText.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "taxes/Ryczalt.h"
#include "taxes/TaxesParts.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

inline Money Zl(const char *text) { return StrToMoney(QString::fromUtf8(text)); }

class RyczaltTest : public ::testing::Test {
protected:
    RyczaltTest() : m_clock(2007, 7, 2, 9, 0, 0)
    {
        ResetOpcjeToDefaults();
        ResetPrinters();
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterPartyItemClass();
        RegisterDocumentClasses();
        Opcje().StanyMagazynowe = false;
        Opcje().PoFakturzeKPjesliGotowka = false;
        CurrentIdentityName = QStringLiteral("Firma");
        CurrentIdentityFolder = m_home.Root() + QStringLiteral("dane/Firma/");
        QDir().mkpath(CurrentIdentityFolder);
        AddDataLayerStep(StartDocumentLists, FreeDocumentLists);
        RegisterPrintingParts();
        RegisterTaxesParts();
        StartDataLayer();
        auto user = std::make_unique<tVqxItem>();
        user->Dane.Firma = user->Dane.Nazwa = QStringLiteral("Jan Kowalski");
        user->Dane.Adres = QStringLiteral("ul. Polna 1");
        user->Dane.Kod = QStringLiteral("00-950");
        user->Dane.Miasto = QStringLiteral("Warszawa");
        user->Skarbowe = PersonTaxData();
        User = user.get();
        UsersList()->Add(user.get());
        UsersList()->SetCurrent(user.release());
        Services().PrintMarkup.Register([this](tVqxObject *, const QString &title, const QString &markup) {
            Printed.append({title, markup});
            return true;
        });
    }
    ~RyczaltTest() override
    {
        FinishDataLayer();
        ClearDataLayerSteps();
        FreeRetiredObjects();
        ResetServices();
        ResetPrinters();
        ResetOpcjeToDefaults();
        CurrentIdentityName.clear();
        CurrentIdentityFolder.clear();
    }

    // A person's complete tax data.
    static TSkarboweDane PersonTaxData()
    {
        TSkarboweDane t;
        t.Osoba = 1;
        t.Nazwisko = QStringLiteral("Kowalski");
        t.Imie = QStringLiteral("Jan");
        t.DataUrodzenia = EncodeDate(1970, 3, 5);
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
        t.UrzadSkarbowy = QStringLiteral(u"Urząd Skarbowy Warszawa-Mokotów");
        t.MiescowoscUrzedu = QStringLiteral("Warszawa");
        t.REGON = QStringLiteral("012345678");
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
        entry->SetDataWpisu(month.Miesiac());
        entry->SetNumer(QString::fromUtf8(number));
        entry->SetPrzychod(k, Zl(revenue));
        return *month.AddEntry(std::move(entry));
    }

    // A sales invoice issued on the date with one line of net at 22 % in the
    // lump-sum category (0: none), appended to the invoices list.
    static TFaktura &Sale(const char *number, TDateTime issued, const char *net, int category = 0,
                          const char *name = "Projekt strony")
    {
        auto doc = std::make_unique<TFaktura>();
        doc->SetStr(0, QString::fromUtf8(number));
        doc->SetDate(0, issued);
        doc->SetDate(1, issued);
        doc->DaneKontrahenta.Nazwa = doc->DaneKontrahenta.Firma = QStringLiteral("Odbiorca");
        doc->DaneKontrahenta.NIP = QStringLiteral("5260250274");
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

    struct TPrinted {
        QString Title;
        QString Markup;
    };
    QList<TPrinted> Printed;
    tVqxItem *User = nullptr;

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock;
    TScriptedDialogSeam m_seam;
};
