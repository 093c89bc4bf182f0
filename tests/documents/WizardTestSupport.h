#pragma once
// The fixture of the document wizard tests: the documents' parts registered,
// the document and party lists made, the invoice printout a fake that counts
// its printouts, and a scripted dialog seam.
#include "ScriptedDialogSeam.h"
#include "documents/DocumentTestSupport.h"

#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"

class WizardTest : public DocumentTest {
protected:
    WizardTest() : DocumentTest({.Start = TDataSetup::TStart::PartyLists, .Parts = RegisterDocumentsParts})
    {
        StartDocumentLists();
        DocumentsServices().PrintFakturaFormAuto.Register([this](tVqxObject *, bool) {
            ++printed;
            return true;
        });
    }
    ~WizardTest() override
    {
        UnregisterNewDocumentForms();
        FreeDocumentLists();
    }

    TScriptedDialogSeam seam;
    int printed = 0;
};
