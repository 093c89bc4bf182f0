#pragma once
// The fixture of the car tests: a temporary program folder with an identity,
// the clock fixed on 10-01-2007 and the data layer started with the cars'
// classes and lists; helpers that file trips and costs.
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "modules/Samochod.h"
#include "support/DataFixture.h"
#include "support/ErrorText.h"
#include "support/FixedClock.h"
#include "support/MoneyText.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

class CarsTest : public ::testing::Test {
protected:
    CarsTest() : m_clock(2007, 1, 10, 9, 0, 0) {}

    // A car of the cars list with its name and registration number.
    static TSamochod &NewCar(const char *registration, const char *name = "Osobowy")
    {
        auto car = std::make_unique<TSamochod>();
        car->SetName(QString::fromUtf8(name));
        car->SetRegistrationNumber(QString::fromUtf8(registration));
        TSamochod *added = car.get();
        CarsList()->Add(car.release());
        return *added;
    }
    static TWpisPrzebiegu &Trip(TSamochod &car, TDateTime date, int km, const char *cost, bool cancelled = false)
    {
        auto trip = std::make_unique<TWpisPrzebiegu>();
        trip->SetName(QStringLiteral("Przejazd"));
        trip->SetEntryDate(date);
        trip->SetDistance(km);
        trip->SetAmount(Zl(cost));
        trip->SetCancelled(cancelled);
        return static_cast<TWpisPrzebiegu &>(*AddCarEntry(car, std::move(trip)));
    }
    static TKosztSamochodu &Cost(TSamochod &car, TDateTime date, const char *amount)
    {
        auto cost = std::make_unique<TKosztSamochodu>();
        cost->SetName(QStringLiteral("Paliwo"));
        cost->SetEntryDate(date);
        cost->SetAmount(Zl(amount));
        return static_cast<TKosztSamochodu &>(*AddCarEntry(car, std::move(cost)));
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock;
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home, {.Start = TDataSetup::TStart::DataLayer,
                                 .Parts = [] { AddDataLayerStep(StartCarLists, FreeCarLists); }}};
};
