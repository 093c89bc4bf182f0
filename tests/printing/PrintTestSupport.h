#pragma once
// What the printing tests share: a temporary program folder, the clock fixed,
// the print fonts set to DejaVu Sans, the printing parts registered and the
// "Plik PDF" printer current; everything reset afterwards.
#include "ScriptedDialogSeam.h"

#include "core/Options.h"
#include "data/Services.h"
#include "printing/PrintEngine.h"
#include "printing/PrintPage.h"
#include "printing/PrintingStartup.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

class TPrintTest : public ::testing::Test {
protected:
    TPrintTest()
    {
        ResetOpcjeToDefaults();
        TOpcje &o = Opcje();
        for (TPrintFont *font : {&o.TitleFont, &o.OpisFont, &o.TextFont, &o.KopertaFont, &o.OkienkoFont,
                                 &o.FakturaTitleFont, &o.FakturaOpisFont, &o.FakturaTextFont, &o.BTableFont,
                                 &o.BTableHeaderFont})
            font->Name = QStringLiteral("DejaVu Sans");
        OpcjeProgramu().opAutoZapisywaniePoWydruku = false;
        ResetPrinters();
        RegisterPrintingParts();
    }
    ~TPrintTest() override
    {
        ResetPrinters();
        ResetServices();
    }

    // The pages of the last printout.
    static const std::vector<std::unique_ptr<TPrintPage>> &Pages() { return LastPrintoutPages(); }
    static QStringList Texts(size_t page) { return PageTexts(*Pages().at(page)); }

    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14};
};
