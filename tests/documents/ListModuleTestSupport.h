#pragma once
// The fixture of the list-module tests: the document fixture with the party
// lists, the document unit's registrations and a host window for the modules,
// a scripted dialog seam, and documents made in one line.
#include "ScriptedDialogSeam.h"
#include "documents/DocumentTestSupport.h"

#include "contacts/ContactsParts.h"
#include "core/TextMarkup.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "app/ModuleHost.h"
#include "app/ShownListRead.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "support/DataFixture.h"
#include "ui/VqxGrid.h"

#include <QCoreApplication>
#include <QWidget>

// Holds a module's read of its list where the test left it (a slice reads
// nothing) until Held is false, so that what a test looks at "during the
// read" does not depend on how fast the machine reads; the reads go on as
// the program's at its end.
struct TReadHold {
    bool Held = true;
    TReadHold() { TShownListRead::HoldReadsWhile([this] { return Held; }); }
    ~TReadHold() { TShownListRead::HoldReadsWhile({}); }
    TReadHold(const TReadHold &) = delete;
    TReadHold &operator=(const TReadHold &) = delete;
};

class ListModuleTest : public DocumentTest {
protected:
    ListModuleTest()
        : DocumentTest({.Start = TDataSetup::TStart::PartyLists, .Parts = [] {
                            RegisterDocumentsParts();
                            RegisterContactsParts();
                        }})
    {
        StartDocumentLists();
        host = std::make_unique<QWidget>();
        host->resize(1100, 700);
        host->show();
        ModuleHostWindow().HostPanel = host.get();
    }
    ~ListModuleTest() override
    {
        ResetModuleHost();
        // The modules closed go now, not in the next test's event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeModuleRegistry();
        UnregisterModuleForms();
        UnregisterNewDocumentForms();
        ResetPermissionLogins();
        host.reset();
    }

    // Opens the module in the host and gives its form.
    template <class T> T *Open(int id)
    {
        OpenModule(id);
        auto *module = qobject_cast<T *>(EmbeddedForm());
        EXPECT_NE(module, nullptr);
        return module;
    }
    // A VAT invoice of one line (1 × 10,00 at 22 %) for the contractor,
    // issued today, added to the list.
    TFaktura *Invoice(tVqxList *list, const QString &number, const QString &contractor, TDateTime due = 0)
    {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(number);
        d->SetIssueDate(Today());
        d->SetDueDate(due);
        d->DaneKontrahenta.Edit().Firma = contractor;
        d->DaneKontrahenta.Edit().Nazwa = contractor;
        AddLine(*d, "1", "10", 22, QStringLiteral("Alfa"));
        list->Add(d);
        return d;
    }
    // The body row of the grid holding the object; -1 when none.
    static int RowOf(const TVqxGrid &sg, const tVqxObject *object)
    {
        for (int row = 0; row < sg.RowCount(); ++row)
            if (sg.RowObject(row) == object)
                return row;
        return -1;
    }
    static QString Plain(const QString &cell) { return HtmlToText(cell).simplified(); }

    std::unique_ptr<QWidget> host;
    TScriptedDialogSeam seam;
};
