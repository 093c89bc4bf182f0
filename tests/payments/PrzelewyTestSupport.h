#pragma once
// The fixture of the payments tests: a temporary program folder with an
// identity, the clock fixed, the payments parts registered and their lists
// made; everything freed after.
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/Services.h"
#include "payments/DefBanki.h"
#include "payments/PaymentsParts.h"
#include "payments/Przelewy.h"
#include "payments/PrzelewForms.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/MoneyText.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

class PrzelewyTest : public ::testing::Test {
protected:
    PrzelewyTest() : m_clock(2007, 6, 14, 10, 20, 30)
    {
        StartPrzelewyLists();
        StartBankLists();
    }
    ~PrzelewyTest() override
    {
        FreePrzelewyLists();
        FreeBankLists();
    }

    static TDane Party(const char *name, const char *konto = "")
    {
        TDane d;
        d.ID = QString::fromUtf8(name).left(5);
        d.Nazwa = d.Firma = QString::fromUtf8(name);
        d.Adres = QStringLiteral("ul. Polna 1");
        d.Kod = QStringLiteral("00-950");
        d.Miasto = QStringLiteral("Warszawa");
        d.Konto = QString::fromLatin1(konto);
        d.NIP = QStringLiteral("5260250274");
        return d;
    }

    // A company with its address and account.
    static TDane Company(const char16_t *name, const char16_t *street, const char *code, const char16_t *town,
                         const char *konto)
    {
        TDane d;
        d.Nazwa = d.Firma = QString::fromUtf16(name);
        d.Adres = QString::fromUtf16(street);
        d.Kod = QString::fromLatin1(code);
        d.Miasto = QString::fromUtf16(town);
        d.Konto = QString::fromLatin1(konto);
        return d;
    }
    // The contractor of the bank files' examples.
    static TDane Testowo()
    {
        return Company(u"Testowo Sp. z o.o.", u"ul. Opolska 5", "45-001", u"Opole", "34 1240 1053 0000 1234 5678 9012");
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock;
    TDataFixture m_data{m_home, {.Parts = RegisterPaymentsParts}};
};
