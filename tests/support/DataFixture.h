#pragma once
// A test's identity, options and data layer, for the life of the object.
//
// Made: the options at their defaults (unless the fixture around has set its
// own), the data layer's own classes registered (lists, generic items, small
// rows, the party item), the identity "Firma" with its folder below the
// temporary folder, then the caller's Parts (the folders' registrations and
// the options a test starts from), then what Start asks for.
// Ended: what was started is freed (the data layer finished, or the party
// lists freed), the folders' start-up steps forgotten, the retired objects
// freed, the services withdrawn, the options put back and the identity
// forgotten.
//
// Declare it after the temporary folder and after the members the start may
// need (the clock, the scripted UI hooks): it is then made after them and
// ended before them, as a fixture's own constructor and destructor would be.
// Headers only: a test binary that uses it links the data layer anyway.
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QString>

#include <functional>

struct TDataSetup {
    enum class TStart {
        Classes,    // nothing more: the test makes the lists it uses
        PartyLists, // the users and contractors lists (their files made empty when missing)
        DataLayer,  // the whole data layer, after Parts
        ByTest,     // the tests start the data layer themselves; the end finishes it
    };
    TStart Start = TStart::Classes;
    // Runs after the classes and the identity, before anything starts. (The
    // "= {}" lets a designated initialiser leave it out without a warning.)
    std::function<void()> Parts = {};
    // The identity's folder below the temporary root.
    QString Folder = QStringLiteral("dane/Firma/");
    // The folder above the identity's is the identities' root as well (where
    // the identity chooser and the shared settings look).
    bool IdentitiesRoot = false;
    // Off when the fixture around has set options of its own already (the
    // printing fixture's fonts); the end puts the defaults back either way.
    bool ResetOptions = true;
};

class TDataFixture {
public:
    explicit TDataFixture(const TTempProgramFolder &home, TDataSetup setup = {})
        : m_start(setup.Start), m_identitiesRoot(setup.IdentitiesRoot)
    {
        if (setup.ResetOptions)
            ResetOpcjeToDefaults();
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterSmallRowClasses();
        RegisterPartyItemClass();
        CurrentIdentityName = QStringLiteral("Firma");
        CurrentIdentityFolder = home.Root() + setup.Folder;
        QDir().mkpath(CurrentIdentityFolder);
        if (setup.IdentitiesRoot) {
            const QString folder = CurrentIdentityFolder.chopped(1);
            IdentitiesRootFolder = folder.left(folder.lastIndexOf(QLatin1Char('/')) + 1);
        }
        if (setup.Parts)
            setup.Parts();
        if (m_start == TDataSetup::TStart::DataLayer)
            StartDataLayer();
        else if (m_start == TDataSetup::TStart::PartyLists)
            CreatePartyLists();
    }
    ~TDataFixture()
    {
        if (m_start == TDataSetup::TStart::DataLayer || m_start == TDataSetup::TStart::ByTest)
            FinishDataLayer();
        else if (m_start == TDataSetup::TStart::PartyLists)
            FreePartyLists();
        ClearDataLayerSteps();
        FreeRetiredObjects();
        ResetServices();
        ResetOpcjeToDefaults();
        CurrentIdentityName.clear();
        CurrentIdentityFolder.clear();
        if (m_identitiesRoot)
            IdentitiesRootFolder.clear();
    }
    TDataFixture(const TDataFixture &) = delete;
    TDataFixture &operator=(const TDataFixture &) = delete;

private:
    TDataSetup::TStart m_start;
    bool m_identitiesRoot;
};
