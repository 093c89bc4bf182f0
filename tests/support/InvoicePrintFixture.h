/*
 * Each test gets its own document, filled in by the constructor, and may change it before
 * printing. A test hands its print call to PrintQuietly, then reads a page's text through All. The
 * suppression flags and start-up steps outlive the object, so the destructor clears them for the
 * next test.
 */
#pragma once
// The fixture of the invoice and transfer printouts: the printing fixture with
// the document and payment classes registered and one cash invoice of a single
// line between two firms, printed without dialogs.
#include "support/PrintTestSupport.h"

#include "app/PrintEngine.h"
#include "core/Dates.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentTestSupport.h"
#include "documents/Faktura.h"
#include "documents/FakturaPrintout.h"
#include "payments/PaymentsParts.h"

#include <functional>

class TInvoicePrintTest : public TPrintTest {
protected:
    TInvoicePrintTest()
    {
        // Only registrations are made here; this constructor does not start the data layer.
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterSmallRowClasses();
        RegisterDocumentClasses();
        RegisterPaymentsParts();
        m_doc.SetVatInvoice(true);
        m_doc.SetNumber(QStringLiteral("Faktura/1/2007"));
        m_doc.SetIssueDate(EncodeDate(2007, 6, 14));
        m_doc.SetSaleDate(EncodeDate(2007, 6, 14));
        m_doc.SetPaymentForm(QStringLiteral(u"gotówka"));
        m_doc.SetMarkedPaid(true);
        m_doc.SetPaid(true);
        // The assignment runs from the right, so both name fields hold the same text.
        m_doc.DaneFirmy.Edit().Nazwa = m_doc.DaneFirmy.Edit().Firma = QStringLiteral("Pracownia Stron Sp. z o.o.");
        m_doc.DaneFirmy.Edit().NIP = QStringLiteral("526-025-02-74");
        m_doc.DaneFirmy.Edit().Adres = QStringLiteral("ul. Polna 1");
        m_doc.DaneFirmy.Edit().Kod = QStringLiteral("00-950");
        m_doc.DaneFirmy.Edit().Miasto = QStringLiteral("Warszawa");
        m_doc.DaneFirmy.Edit().Konto = QStringLiteral("61 1090 1014 0000 0712 1981 2874");
        m_doc.DaneKontrahenta.Edit().Nazwa = m_doc.DaneKontrahenta.Edit().Firma = QStringLiteral("Klient Handlowy");
        m_doc.DaneKontrahenta.Edit().NIP = QStringLiteral("725-18-01-126");
        AddLine(m_doc, "3", "33,33", 22, QStringLiteral("Projekt strony"));
    }
    ~TInvoicePrintTest() override
    {
        // A test may have set either flag; left on, it would change what later tests print.
        SuppressOriginal = SuppressCopies = false;
        ClearDataLayerSteps();
        // This body runs before the members are destroyed, so m_doc still exists here.
        FreeRetiredObjects();
    }

    // Prints without dialogs into the program folder's PDF.
    static bool PrintQuietly(const std::function<bool()> &print)
    {
        // It must be a named local: a temporary would be gone before print() runs.
        TPrintSwitches switches(true, true);
        return print();
    }
    // Texts are joined by line breaks, so a phrase printed in two pieces is not found as one
    // string.
    static QString All(size_t page) { return Texts(page).join(u'\n'); }

    TFaktura m_doc;
};
