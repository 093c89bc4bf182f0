#pragma once
// The fixture of the document tests: a temporary program folder with an
// identity, the clock fixed, the document lists made, everything freed after
// (the shared data fixture with the document classes).
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/Services.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/MoneyText.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

// A line of the document: quantity, price, rate, in pieces.
inline TTowaryItem *AddLine(TCustomFaktura &doc, const char *quantity, const char *price, int rate,
                            const QString &name = QStringLiteral("Towar"))
{
    TPozycjaFields f;
    f.Name = name;
    f.Unit = QStringLiteral("szt.");
    f.Quantity = Zl(quantity);
    f.Price = Zl(price);
    f.VatRate = Money::FromInteger(rate);
    return doc.AddPozycja(f);
}

class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() : DocumentTest(TDataSetup{}) {}
    // A derived fixture says what more it registers and starts; the document
    // classes come first.
    explicit DocumentTest(TDataSetup setup)
        : m_clock(2007, 6, 14, 10, 20, 30), m_data(m_home, WithDocumentClasses(std::move(setup)))
    {
    }
    ~DocumentTest() override { FreeDocumentLists(); }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock;
    TDataFixture m_data;

private:
    static TDataSetup WithDocumentClasses(TDataSetup setup)
    {
        setup.Parts = [parts = std::move(setup.Parts)] {
            RegisterDocumentClasses();
            if (parts)
                parts();
        };
        return setup;
    }
};
