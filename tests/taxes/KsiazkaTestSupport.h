#pragma once
// The fixture of the book tests: a temporary program folder with an
// identity and a firm, the clock fixed on 2-07-2007, the data layer started
// with the taxes parts, and the print markup service recording what it is
// given.
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "support/DataFixture.h"
#include "support/ErrorText.h"
#include "support/FixedClock.h"
#include "support/MoneyText.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"
#include "taxes/Ksiazka.h"
#include "taxes/TaxesParts.h"

#include <QDir>
#include <gtest/gtest.h>

class KsiazkaTest : public ::testing::Test {
protected:
    KsiazkaTest() : m_clock(2007, 7, 2, 9, 0, 0)
    {
        auto firm = std::make_unique<tVqxItem>();
        firm->Dane = Party("Moja Firma");
        UsersList()->Add(firm.get());
        UsersList()->SetCurrent(firm.release());
        Services().PrintMarkup.Register([this](tVqxObject *, const QString &title, const QString &markup) {
            Printed.append({title, markup});
            return true;
        });
    }
    static TDane Party(const char *name)
    {
        TDane d;
        d.ID = QString::fromUtf8(name).left(5);
        d.Nazwa = d.Firma = QString::fromUtf8(name);
        d.Adres = QStringLiteral("ul. Polna 1");
        d.Kod = QStringLiteral("00-950");
        d.Miasto = QStringLiteral("Warszawa");
        d.NIP = QStringLiteral("5260250274");
        return d;
    }

    // The book's month of the first day of year-month, created when missing.
    static TMiesiacKsiazka &Month(int year, int month, bool flat = true)
    {
        TMiesiacKsiazka *m = GetKsiazka().GetMonth(EncodeDate(year, month, 1), false, true);
        m->SetLinearTax(flat);
        return *m;
    }

    // An entry with revenue in column 7 and costs in column 14.
    static TWpisKsiazki &Entry(TMiesiacKsiazka &month, const char *revenue, const char *costs = "0")
    {
        auto entry = std::make_unique<TWpisKsiazki>();
        entry->SetEntryDate(month.MonthStart());
        entry->SetEventDate(month.MonthStart());
        entry->SetAmount(kkSprzedazTowarow, Zl(revenue));
        entry->SetAmount(kkPozostaleWydatki, Zl(costs));
        return *month.AddEntry(std::move(entry));
    }

    // Writes the book's list and reads it again from its file, as a restart does.
    static void Restart()
    {
        ASSERT_TRUE(KsiazkaList()->Save());
        FreeKsiazkaList();
        FreeRetiredObjects();
        StartKsiazkaList();
    }

    struct TPrinted {
        QString Title;
        QString Markup;
    };
    QList<TPrinted> Printed;

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock;
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home, {.Start = TDataSetup::TStart::DataLayer, .Parts = RegisterTaxesParts}};
};
