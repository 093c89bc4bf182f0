#pragma once
// The fixture of the calculator and tester tests: a temporary program folder
// with an identity, the clock fixed on Thursday 14-06-2007, scripted dialogs
// and the further modules registered as at start-up.
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "modules/ModulesParts.h"
#include "app/CommandRegistry.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/MoneyText.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

class CalculatorsTest : public ::testing::Test {
protected:
    CalculatorsTest() : m_clock(2007, 6, 14, 10, 0, 0) {}
    ~CalculatorsTest() override
    {
        UnregisterNewDocumentForms();
        UnregisterModuleForms();
        ResetShellCommands();
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock;
    TScriptedUiHooks hooks;
    TDataFixture m_data{m_home, {.Parts = RegisterModulesParts}};
};
