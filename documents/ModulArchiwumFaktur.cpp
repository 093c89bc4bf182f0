#include "documents/ModulArchiwumFaktur.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyTexts.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentListParts.h"
#include "documents/Faktura.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>

namespace {

} // namespace

TeModulArchiwumFaktur::TeModulArchiwumFaktur(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulArchiwumFaktur"));
    setWindowTitle(QStringLiteral("Archiwum faktur"));

    auto *filters = new TvqxPanel(pFiltr, alTop);
    const auto refresh = [this] { RefreshList(); };
    eNumer = AddFilterEdit(filters, "eNumer", QStringLiteral("numer"), refresh);
    eNabywca = AddFilterEdit(filters, "eNabywca", QStringLiteral("nabywca"), refresh);
    eTowar = AddFilterEdit(filters, "eTowar", QStringLiteral("towar"), refresh);
    cbPanelSzczegoly = AddFilterBox(filters, "cbPanelSzczegoly", QStringLiteral(u"szczegóły"), false);
    filters->setFixedHeight(eNumer->sizeHint().height() + 4);
    pFiltr->setFixedHeight(28 + filters->height() + 4);
    connect(cbPanelSzczegoly, &QCheckBox::toggled, this, [this] { GuardedCall([this] { sgClick(); }); });

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(150);
    AddCommandLabel(pPrzyciski, "bDrukujFakture", QStringLiteral("Drukuj"), b_Drukuj, [this] { bDrukujFaktureClick(); });
    AddCommandLabel(pPrzyciski, "bDrukujDuplikat", QStringLiteral("Duplikat"), b_Drukuj,
                    [this] { bDrukujDuplikatClick(); });
    AddCommandLabel(pPrzyciski, "bDrukujWykaz", QStringLiteral("Wykaz faktur"), b_Drukuj_Wykaz,
                    [this] { bDrukujWykazClick(); });
    pSzczegoly = new TvqxPanel(this, alBottom);
    pSzczegoly->setObjectName(QStringLiteral("pSzczegoly"));
    Szczegoly.Build(pSzczegoly, false);
    pSzczegoly->hide();
    sg->raise();

    SetTitles({QStringLiteral("Lp"), QStringLiteral("Numer"), QStringLiteral("Nabywca"), QStringLiteral("Data"),
               QStringLiteral("Kwota")});
    SetGridRowLines(sg, 3);
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    AddCommandItem(PopupMenu1, "Drukujfakture1", QStringLiteral(u"Drukuj fakturę"), [this] { bDrukujFaktureClick(); });
    AddCommandItem(PopupMenu1, "Duplikatfaktury1", QStringLiteral("Duplikat faktury"),
                   [this] { bDrukujDuplikatClick(); });
    AddCommandItem(PopupMenu1, "Rozliczzapat1", QStringLiteral(u"Rozlicz zapłatę…"), [this] { Rozliczzapat1Click(); });
    AddCommandItem(PopupMenu1, "Przeniefakturzpowrotemdowykazufaktur1",
                   QStringLiteral(u"Przenieś fakturę z powrotem do wykazu faktur"),
                   [this] { Przeniefakturzpowrotemdowykazufaktur1Click(); });
    AddCommandItem(PopupMenu1, "Usutfaktur1", QStringLiteral(u"Usuń tę fakturę"), [this] { Usutfaktur1Click(); });
    AddCommandItem(PopupMenu1, "Wykazfaktur1", QStringLiteral("Wykaz faktur"), [this] { bDrukujWykazClick(); });
    AddCommandItem(PopupMenu1, "Zapiszdoplikutekstowego1", QStringLiteral("Zapisz do pliku tekstowego"),
                   [this] { ExportToTxt(); });
    AddCommandItem(PopupMenu1, "ZapiszdoplikuHTM1", QStringLiteral("Zapisz do pliku HTM"), [this] { ExportToHtml(); });
    // The period steps of the menu move the filter bar.
    AddCommandItem(PopupMenu1, "Nastepnyokres1", QStringLiteral(u"Następny okres"), [this] { belka->GoNext(); });
    AddCommandItem(PopupMenu1, "Poprzedniokres1", QStringLiteral("Poprzedni okres"), [this] { belka->GoPrevious(); });
    AddCommandItem(PopupMenu1, "Biezacyokres1", QStringLiteral(u"Bieżący okres"), [this] { belka->GoToday(); });
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(sg->mapToGlobal(at)); });
}

tVqxList *TeModulArchiwumFaktur::List() const { return InvoiceArchiveList(); }

void TeModulArchiwumFaktur::CollectItems(TStringsWithObjects &strings)
{
    const std::unique_ptr<tVqxList> found = tVqxList::CreateWorkList();
    const TOkres period = belka->GetRange();
    m_dates.Start();
    FilterArchiwum(*found, eNumer->text(), eNabywca->text(), eTowar->text(), period.Start, period.End);
    const qsizetype n = found->RawCount();
    strings.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        if (auto *d = dynamic_cast<TCustomFaktura *>(found->RawItem(i)))
            strings.append({d->Number(), d});
}

void TeModulArchiwumFaktur::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *d = dynamic_cast<TCustomFaktura *>(object);
    if (!d)
        return;
    const TDane &k = d->DaneKontrahenta;
    row.SetCell(1, kCellRight % u"<b>" % EscapeMarkup(d->Number()) % u"</b><br>" % EscapeMarkup(d->GetKindName()));
    row.SetCell(2, EscapeMarkup(DaneDisplayName(k)) % u"<br>" % EscapeMarkup(DaneAddressLine(k)) % u"<br>" %
                       EscapeMarkup(k.NIP));
    row.SetCell(3, kCellRight % m_dates.Short(d->IssueDate()) % u"<br>" % m_dates.Short(d->SaleDate()));
    Money net, vat, gross;
    d->GetTotals(net, vat, gross);
    const TListAmounts a(*d);
    row.SetCell(4, kCellRight % u"<b>" % a.Cell(gross, MoneyHtmlCell) % u"<br>" % a.Cell(net, MoneyHtmlCell) % u"<br>" %
                       a.Cell(vat, MoneyHtmlCell));
    // The footer sums what the firm earned: the net totals in złoty.
    a.AddTo(sums[4], net);
}

TCustomFaktura *TeModulArchiwumFaktur::SelectedFaktura() { return SelectedAs<TCustomFaktura>(); }

void TeModulArchiwumFaktur::sgClick()
{
    Szczegoly.GridClick(sg, InvoiceArchiveList(), cbPanelSzczegoly->isChecked());
}

void TeModulArchiwumFaktur::bDrukujFaktureClick() { SelectedFaktura()->Drukuj(); }

void TeModulArchiwumFaktur::bDrukujDuplikatClick() { SelectedFaktura()->PrintDuplicate(); }

void TeModulArchiwumFaktur::bDrukujWykazClick() { PrintGrid(sg, QStringLiteral("Archiwum faktur"), QString(), true); }

void TeModulArchiwumFaktur::Rozliczzapat1Click()
{
    auto *f = dynamic_cast<TFaktura *>(SelectedFaktura());
    if (f)
        GuardedCall([f] { f->ShowPayments(); });
    RefreshList();
}

void TeModulArchiwumFaktur::Przeniefakturzpowrotemdowykazufaktur1Click()
{
    auto *d = dynamic_cast<TFaktura *>(SelectedFaktura());
    if (!d)
        return;
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy przenieść tę fakturę z powrotem do wykazu faktur?\r\n") +
                                 d->OpisHtmlDoListy()))
        return;
    // One commit of both files: the invoice is in the one or in the other.
    const bool moved = MoveFakturaSaved(d, InvoiceArchiveList(), InvoicesList());
    RefreshList();
    if (!moved)
        RaiseError(QStringLiteral(u"Nie udało się zapisać wykazu faktur; faktura została w archiwum."));
}

void TeModulArchiwumFaktur::Usutfaktur1Click()
{
    TCustomFaktura *d = SelectedFaktura();
    RequireRight(InvoiceArchiveList(), TRight::Delete);
    // An archived document's stock is history: deleting it never touches it.
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć tę fakturę?\r\n") + d->OpisHtmlDoListy()))
        return;
    RetireObject(InvoiceArchiveList()->Remove(d));
    RefreshList();
}

void RegisterInvoiceArchiveModule() { RegisterModuleForm(202, FormClassOf<TeModulArchiwumFaktur>()); }
