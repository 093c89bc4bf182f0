#pragma once
// The fixture of the contract wizards and the staff records: a temporary
// program folder with an identity, the clock on 10-01-2007, the data layer
// started with the taxes and staff parts, the firm as the current user, the
// contractor "Zleceniobiorca A" without tax data as the current contractor,
// and the scripted dialog seam.
#include "ScriptedDialogSeam.h"

#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "staff/Pracownik.h"
#include "staff/StaffParts.h"
#include "staff/StaffSlots.h"
#include "staff/Umowa.h"
#include "support/DataFixture.h"
#include "support/ErrorText.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "taxes/TaxesParts.h"
#include "taxes/ZrodlaKsiazki.h"

#include <QDir>
#include <gtest/gtest.h>

class StaffWizardTest : public ::testing::Test {
protected:
    StaffWizardTest() : m_clock(2007, 1, 10, 9, 0, 0)
    {
        auto *user = new tVqxItem;
        user->Dane.Nazwa = user->Dane.Firma = QStringLiteral("Moja Firma");
        user->Dane.Miasto = QStringLiteral(u"Łódź");
        UsersList()->Add(user);
        DefaultUser();
        TDane contractor;
        contractor.Nazwa = QStringLiteral("Zleceniobiorca A");
        contractor.Imie = QStringLiteral("Adam");
        contractor.Nazwisko = QStringLiteral("Zleceniobiorca");
        contractor.Adres = QStringLiteral("ul. Polna 7");
        contractor.Kod = QStringLiteral("90-002");
        contractor.Miasto = QStringLiteral(u"Łódź");
        AddContractor(contractor);
        DefaultContractor();
    }
    ~StaffWizardTest() override
    {
        UnregisterNewDocumentForms();
        UnregisterModuleForms();
        ResetPermissionLogins();
        ResetStaffSlots();
        ResetZrodlaKsiazki();
    }

    // The settlement editor stands in: answer, counting its runs.
    void BillEditor(bool answer)
    {
        StaffSlots().EditBillSettlement.Register([=, this](TUmowa &, TRachunekUmowy &) {
            ++m_editorRuns;
            return answer;
        });
    }

    int m_editorRuns = 0;
    TTempProgramFolder m_home;
    ScopedFixedClock m_clock;
    TScriptedDialogSeam seam;
    TDataFixture m_data{m_home, {.Start = TDataSetup::TStart::DataLayer, .Parts = [] {
                                    RegisterTaxesParts();
                                    RegisterStaffParts();
                                }}};
};
