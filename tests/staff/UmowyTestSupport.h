#pragma once
// The fixture of the contract tests: a temporary program folder with an
// identity, the clock fixed on 10-01-2007, the data layer started with the
// taxes and staff parts, a tax-office lookup that knows one office, and
// the mandate "UM/1/2007" of the examples.
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "staff/StaffParts.h"
#include "staff/StaffSlots.h"
#include "staff/Umowa.h"
#include "support/DataFixture.h"
#include "support/ErrorText.h"
#include "support/FixedClock.h"
#include "support/MoneyText.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"
#include "taxes/TaxesParts.h"
#include "taxes/ZrodlaKsiazki.h"

#include <QDir>
#include <gtest/gtest.h>

class UmowyTest : public ::testing::Test {
protected:
    UmowyTest() : m_clock(2007, 1, 10, 9, 0, 0)
    {
        Services().FindUrzadSkarbowy.Register([](const QString &nip, const QString &) {
            std::optional<TUrzadSkarbowyInfo> office;
            if (nip == QStringLiteral("5260250274")) {
                office.emplace();
                office->Nazwa = QStringLiteral("Urząd Skarbowy Warszawa-Śródmieście");
                office->Konto = [](const QString &kind) { return QStringLiteral("11 1010 1010 0000 0000 0000") + kind; };
            }
            return office;
        });
    }
    ~UmowyTest() override
    {
        ResetStaffSlots();
        ResetZrodlaKsiazki();
    }

    static TDane Person(const char *name)
    {
        TDane d;
        d.Nazwa = QString::fromUtf8(name);
        d.Imie = QStringLiteral("Adam");
        d.Nazwisko = QStringLiteral("Zleceniobiorca");
        d.Adres = QStringLiteral("ul. Polna 1");
        d.Kod = QStringLiteral("00-950");
        d.Miasto = QStringLiteral("Warszawa");
        d.PESEL = QStringLiteral("70010112345");
        return d;
    }

    // The mandate of the examples: "UM/1/2007" for "Zleceniobiorca A",
    // 1.000,00 a month, 3 payments from 31-01-2007, 14 days, in cash; in the
    // contracts list.
    static TUmowa &Mandate()
    {
        auto contract = std::make_unique<TUmowa>();
        contract->SetNumber(QStringLiteral("UM/1/2007"));
        contract->SetSubject(QStringLiteral("Prace porządkowe"));
        contract->SetDrawnUpDate(EncodeDate(2007, 1, 10));
        contract->SetHasTaxData(true);
        contract->SetMonthlyPayMode(true);
        contract->SetMonthlyPay(Zl("1000"));
        contract->SetFirstPaymentDate(EncodeDate(2007, 1, 31));
        contract->SetDaysToPay(14);
        contract->SetMonthlyPayments(3);
        contract->Zleceniobiorca = Person("Zleceniobiorca A");
        contract->Zleceniodawca.Nazwa = QStringLiteral("Moja Firma");
        TUmowa *made = contract.get();
        ContractsList()->Add(contract.release());
        return *made;
    }

    // The settlement editor stands in: OK (answer) fills the net amount and,
    // with paid, marks the bill paid on its bill date.
    void Editor(bool answer, bool paid = true)
    {
        StaffSlots().EditBillSettlement.Register([=, this](TUmowa &, TRachunekUmowy &bill) {
            ++m_editorRuns;
            if (!answer)
                return false;
            bill.SetAmount(krNetto, Zl("682,80"));
            bill.SetPaid(paid);
            if (paid)
                bill.SetPaymentDate(bill.BillDate());
            return true;
        });
    }

    int m_editorRuns = 0;
    TTempProgramFolder m_home;
    ScopedFixedClock m_clock;
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home, {.Start = TDataSetup::TStart::DataLayer, .Parts = [] {
                                    RegisterTaxesParts();
                                    RegisterStaffParts();
                                }}};
};
