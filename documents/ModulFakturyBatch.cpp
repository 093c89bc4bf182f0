// The invoices module's batch commands: quick actions, address labels, the
// CRM export, the archive moves and the reordering of the invoices list.
#include "documents/CrmExport.h"
#include "documents/InvoiceBatch.h"
#include "documents/InvoiceListing.h"
#include "documents/ModulFaktury.h"

#include <QAction>
#include <QMenu>

void TeModulFaktury::Drukujfaktury1Click(int action)
{
    QuickActionName(action); // an unknown action stops before anything is asked
    ConfirmBatchSize();
    RunQuickAction(action, ListedDocuments(), m_quickActionChosen);
}

void TeModulFaktury::Dlawszystkichfaktur2Click()
{
    m_quickActionChosen = false;
    if (auto *a = pmFaktury->findChild<QAction *>(QStringLiteral("Dlawszystkichfaktur2")))
        a->setChecked(true);
}

void TeModulFaktury::Dlawybranychfaktur1Click()
{
    m_quickActionChosen = true;
    if (auto *a = pmFaktury->findChild<QAction *>(QStringLiteral("Dlawybranychfaktur1")))
        a->setChecked(true);
}

void TeModulFaktury::Nalepkiadresowe1Click()
{
    ConfirmBatchSize();
    ShowAddressLabels(ListedDocuments(), m_quickActionChosen);
}

void TeModulFaktury::ZapiszfiltrowanefakturydoCRM1Click()
{
    // The amounts noted are those of the documents as the list read whole
    // holds them.
    m_listing->EndReadNow();
    ZapiszFakturyDoCRM(sg);
}

void TeModulFaktury::Przeniedoarchiwum1Click()
{
    RunKeepingListing([] { MoveEarlierYearsToArchive(); });
}

void TeModulFaktury::Przeniedoarchiwumfakturystarszeni1Click()
{
    RunKeepingListing([] { MoveOlderInvoicesToArchive(); });
}

void TeModulFaktury::Posortujfakturywgnumeru1Click()
{
    RunKeepingListing([] { SortInvoicesList(true); });
}

void TeModulFaktury::Posortujfakturywgdatywystawienia1Click()
{
    RunKeepingListing([] { SortInvoicesList(false); });
}
