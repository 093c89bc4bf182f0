#pragma once
// What the download and rate tests share: a temporary program folder, the
// clock fixed at 14-06-2007, the scripted dialogs, a plain and a TLS loopback
// server, and the deployment values pointed at them (the test authority as
// the CA file).
#include "LoopbackHttpServer.h"
#include "ScriptedDialogSeam.h"
#include "TestTls.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "data/Services.h"
#include "net/DeploymentValues.h"
#include "net/HttpRequest.h"
#include "net/NetParts.h"
#include "net/VqxDownloadFile.h"
#include "app/CommandRegistry.h"
#include "shell/InfoPanels.h"
#include "app/ModuleRegistry.h"
#include "shell/TeStart.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

// The internet parts registered for the object's life (every slot emptied after).
struct TNetPartsRegistered {
    TNetPartsRegistered() { RegisterNetParts(); }
    ~TNetPartsRegistered()
    {
        ResetServices();
        ResetStartPageHooks();
        ResetShellCommands();
        InfoPanelServices() = TInfoPanelServices();
        UnregisterModuleForms();
    }
};

class TNetTest : public ::testing::Test {
protected:
    TNetTest()
    {
        Deploy(TDeployment::CaFile, morwek::test::TestCaFile());
        for (TDeployment host : {TDeployment::MakerSecureHost, TDeployment::MakerSecondHost, TDeployment::BankRatesHost,
                                 TDeployment::QuoteHost})
            Deploy(host, tls.Base());
    }
    ~TNetTest() override { SetOffline(false); }

    static void Deploy(TDeployment which, const QString &value)
    {
        WriteExeIniString(QStringLiteral("Serwery"), DeploymentKey(which), value);
    }
    static QString ErrorLog() { return DecodeCp1250(TTempProgramFolder::ReadFile(ErrorLogFileName())); }

    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14};
    TScriptedDialogSeam seam;
    morwek::test::TLoopbackHttpServer plain{false};
    morwek::test::TLoopbackHttpServer tls{true};
};
