#include "documents/NoweZamowienieDlaDostawcy.h"

#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "data/DataCommit.h"
#include "data/PartyItem.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelDaty.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/WaitCursor.h"

#include <QCheckBox>
#include <QLabel>

#include <memory>

namespace {

// The least height of the dialog: the number and the dates, two lines of
// goods with their sums, the payment and the remarks below.
constexpr int kLeastSupplierOrderHeight = 600;

TvqxPanel *SupplierOrderHost(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

} // namespace

TeNoweZamowienieDlaDostawcy::TeNoweZamowienieDlaDostawcy(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeNoweZamowienieDlaDostawcy"));
    setWindowTitle(QStringLiteral(u"Nowe zamówienie dla dostawcy"));
    resize(900, 640);

    AddNewDocumentButtons(this, bOK, bDrukuj, bAnuluj, [this](bool print) { bZakoncz(print); });

    pLewy = SupplierOrderHost(this, "pLewy", alLeft);
    pLewy->setMinimumWidth(280);
    auto *pSrodek = SupplierOrderHost(this, "pSrodek", alClient);
    auto *pGora = SupplierOrderHost(pSrodek, "pGora", alTop);
    pNumer = SupplierOrderHost(pGora, "pNumer", alTop);
    pDaty = SupplierOrderHost(pGora, "pDaty", alTop);
    auto *pUwagi = SupplierOrderHost(pSrodek, "pUwagi", alBottom);
    pPlatnosc = SupplierOrderHost(pSrodek, "pPlatnosc", alBottom);
    pTowary = SupplierOrderHost(pSrodek, "pTowary", alClient);

    PanelKontrahentCreate(pLewy, 6, true);
    PanelNumerCreate(pNumer, &Opcje().NumerZamDostawca, SupplierOrdersList());
    PanelDatyCreate(pDaty, true, false, false, true);
    PanelPlatnosciCreate(pPlatnosc);
    // Never narrower than the party column beside the goods chooser's line
    // whole, nor lower than two lines of goods with the rows around them.
    if (const TePanelTowary *goods = PanelTowaryCreate(pTowary, 18, 1, 6, 0x073F, false))
        setMinimumSize(pLewy->minimumWidth() + goods->LeastWidth(), kLeastSupplierOrderHeight);

    auto *lbUwagi = new QLabel(QStringLiteral("Uwagi:"), pUwagi);
    SetAlign(lbUwagi, alLeft);
    eUwagi = NewDictionaryCombo(pUwagi, "eUwagi", u"Zamowienia-Uwagi.dat");
    SetAlign(eUwagi, alClient);
    pUwagi->setFixedHeight(eUwagi->sizeHint().height() + 6);
    cbBrutto = new QCheckBox(QStringLiteral("ceny brutto"), pUwagi);
    cbBrutto->setObjectName(QStringLiteral("cbBrutto"));
    cbBrutto->hide();
    pGora->setFixedHeight(pNumer->sizeHint().height() + pDaty->sizeHint().height());
}

void TeNoweZamowienieDlaDostawcy::bZakoncz(bool print)
{
    tVqxList *list = SupplierOrdersList();
    if (!list)
        RaiseError(QStringLiteral(u"Lista zamówień dla dostawców nie została jeszcze utworzona."));
    tVqxItem *user = GetOrCreateCurrentUser();
    PanelKontrahentRequireContractor();
    SetModalResult(mrNone);
    PanelTowaryValidate();
    PanelNumerSprawdz();

    auto document = std::make_unique<TZamowienieDlaDostawcy>();
    TZamowienieDlaDostawcy &d = *document;
    d.DaneFirmy = user->Dane;
    PanelKontrahentGetDane(d.DaneKontrahenta.Edit());
    PanelDatyFillDocument(d);
    PanelTowaryFillDocument(d);
    QString number;
    PanelNumerGetNumer(number);
    d.SetNumber(number);
    d.SetTextAfterLines(eUwagi->currentText());
    // Paid on the payment panel: the order is paid by its whole amount, so
    // its lines, dates and number come first.
    PanelPlatnosciFillDocument(d);

    TStepTakeBack takeBack;
    list->Add(document.release());
    m_document = &d;
    // The order exists: what follows runs to the end and the dialog closes,
    // so a second OK cannot make a second order: with OK once the order is
    // on disk, else taken back with its number and as cancelled.
    GuardedCall([] { PanelNumerCommit(); });
    GuardedCall([list, &d] { list->SetCurrent(&d); });
    if (!takeBack.CommitIssuedOrTakeBack(d.Number(), list)) {
        m_document = nullptr;
        SetModalResult(mrCancel);
        return;
    }
    SetModalResult(mrOk);
    // Printed as issued only once on disk.
    if (print)
        GuardedCall([&d] { d.Drukuj(); });
}

bool NoweZamowienieDlaDostawcy()
{
    RequireAddRight(SupplierOrdersList());
    SetWaitCursor();
    std::unique_ptr<TeNoweZamowienieDlaDostawcy> form(CreateForm<TeNoweZamowienieDlaDostawcy>());
    RestoreDefaultCursor();
    return form->ShowModal() == mrOk;
}

void RegisterNoweZamowienieDlaDostawcy()
{
    RegisterNewDocumentForm(53, {&TeNoweZamowienieDlaDostawcy::staticMetaObject, [] {
                                     RequireAddRight(SupplierOrdersList());
                                     return static_cast<TVqxForm *>(new TeNoweZamowienieDlaDostawcy);
                                 }});
}
