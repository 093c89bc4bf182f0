#include "documents/CRM_DossierKlienta.h"

#include "app/WyborKontrahenta.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "data/CommonObject.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/RetiredObjects.h"
#include "documents/Crm.h"
#include "documents/DocumentIdentity.h"
#include "documents/Faktura.h"
#include "app/GridService.h"
#include "app/ModulListy.h"
#include "app/ModuleHost.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QFileInfo>
#include <QStringBuilder>

#include <memory>
#include <typeinfo>

namespace {

TvqxClickableLabel *label(QWidget *parent, const char *name, TAlign align)
{
    auto *l = new TvqxClickableLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    SetAlign(l, align);
    return l;
}

TvqxPanel *panel(QWidget *parent, const char *name, TAlign align)
{
    auto *p = new TvqxPanel(parent, align);
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

} // namespace

TeCRM_DossierKlienta::TeCRM_DossierKlienta(const TDane &party, QWidget *parent) : TVqxForm(parent), m_party(party)
{
    setObjectName(QStringLiteral("TeCRM_DossierKlienta"));
    setWindowTitle(QStringLiteral("Dossier kontrahenta"));
    resize(900, 600);
    pGorny = panel(this, "pGorny", alTop);
    lbKlient = label(pGorny, "lbKlient", alTop);
    lbKlient->SetOnClick([this] { GuardedCall([this] { lbKlientClick(); }); });
    lbKlient_Dane = label(pGorny, "lbKlient_Dane", alTop);
    belka = new TVqxBelkaFiltrujaca(pGorny);
    belka->setObjectName(QStringLiteral("belka"));
    SetAlign(belka, alTop);
    belka->SetAllowWszystko(true);
    belka->SetAllowKwartal(true);
    belka->SetAllowInnaData(true);
    belka->setFixedHeight(28);
    belka->SetOnChange([this](TVqxBelkaFiltrujaca *) { GuardedCall([this] { Refresh(); }); });
    pGorny->setFixedHeight(2 * 24 + 28 + 8);

    pInfo = panel(this, "pInfo", alBottom);
    lbInfo = label(pInfo, "lbInfo", alClient);
    pInfo->setFixedHeight(52);

    pPrzyciski = panel(this, "pPrzyciski", alLeft);
    pPrzyciski->setFixedWidth(150);
    const auto button = [this](const char *name, const QString &caption, std::function<void()> click) {
        TvqxClickableLabel *b = label(pPrzyciski, name, alTop);
        b->SetCaption(QStringLiteral("<u>") + caption + QStringLiteral("</u>"));
        b->SetOnClick([click] { GuardedCall(click); });
        return b;
    };
    bInfo = button("bInfo", QStringLiteral(u"Szczegóły"), [this] { bInfoClick(); });
    bZmien = button("bZmien", QStringLiteral("Edytuj"), [this] { bZmienClick(); });
    bDrukuj = button("bDrukuj", QStringLiteral("Drukuj"), [this] { bDrukujClick(); });
    bDrukujWykaz = button("bDrukujWykaz", QStringLiteral("Drukuj wykaz"), [this] { bDrukujWykazClick(); });

    sg = new TVqxGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->SetColCount(5);
    sg->SetRowCount(2);
    sg->SetFixedRows(1);
    sg->SetOnClick([this] { GuardedCall([this] { ExpandCurrentGridRow(sg); }); });
    connect(sg, &TVqxGrid::AnchorClicked, this,
            [this](int row, int, const QString &) { GuardedCall([this, row] { sgAnchorClick(row); }); });
    fs = new TFormPlacement(this);
    fs->setObjectName(QStringLiteral("fs"));
}

void TeCRM_DossierKlienta::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    FormShow();
}

void TeCRM_DossierKlienta::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    if (m_shown)
        FitGridColumns(sg, 3, true, false);
}

void TeCRM_DossierKlienta::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    GuardedCall([this] { Refresh(); });
}

void TeCRM_DossierKlienta::Refresh()
{
    if (!m_shown)
        return;
    lbKlient->SetCaption(FormatSafe(u"%s|wybierz innego klienta", {EscapeMarkup(m_party.Nazwa)}));
    lbKlient_Dane->SetCaption(FormatSafe(u"NIP: <b>%s</b>|%s, kontakt: <b>%s</b>",
                                         {EscapeMarkup(m_party.NIP), EscapeMarkup(DaneAddressLine(m_party)),
                                          EscapeMarkup(DanePersonName(m_party))}));
    const TOkres period = belka->GetRange();
    QStringList failed;
    CollectPartyDocuments(m_items, m_party, period.Start, period.End, &failed);
    const QString right = QStringLiteral("<p align=\"alRight\"></>");
    FillGridFromStringsEx(sg, &m_items, false, nullptr, [&](tVqxObject *object, TRowWriter &row, TGridSums &sums) {
        const auto *common = dynamic_cast<const TVqxCommonObject *>(object);
        if (!common)
            return;
        TvqxStdDane d;
        common->GetStdDane(d);
        row.SetCell(1, QStringLiteral("<A HREF=\"F:X\">") + EscapeMarkup(d.Dokument) + QStringLiteral("</A> ") +
                           EscapeMarkup(d.Numer));
        row.SetCell(2, FormatDateShort(d.Data));
        row.SetCell(3, EscapeMarkup(d.Tytul));
        row.SetCell(4, right % QStringLiteral("<b></>") % MoneyPriceHtml(d.Kwota));
        sums[4] += d.Kwota;
    });
    const QStringList titles{QStringLiteral("Lp"), QStringLiteral("Dokument"), QStringLiteral("Data"),
                             QStringLiteral("Opis"), QStringLiteral("Kwota")};
    for (int i = 0; i < titles.size(); ++i)
        sg->SetCell(0, i, titles.at(i));
    FitGridColumns(sg, 3, true, false);
    QString failure;
    if (!failed.isEmpty())
        failure = QStringLiteral("\r\n") + QString::fromUtf16(u"Nie udało się przeszukać: ") +
                  failed.join(QStringLiteral(", "));
    if (m_items.isEmpty()) {
        lbInfo->ShowWarning(QString::fromUtf16(u"Dla tego klienta nie znalazłem żadnych informacji.\r\n"
                                               u"Wybierz inny okres lub innego kontrahenta.") +
                            EscapeMarkup(failure));
        return;
    }
    const QString name = !m_party.Firma.isEmpty() ? m_party.Firma
                                                  : (m_party.Nazwisko + QLatin1Char(' ') + m_party.Imie).trimmed();
    lbInfo->ShowInfo(QString::fromUtf16(u"Ilość znalezionych dokumentów: ") + QString::number(m_items.size()) +
                     QStringLiteral("\r\n") + EscapeMarkup(m_party.NIP + QLatin1Char(' ') + name) +
                     QStringLiteral("|") + belka->GetPeriodText() + EscapeMarkup(failure));
}

void TeCRM_DossierKlienta::lbKlientClick()
{
    tVqxItem *chosen = SelectContractor();
    if (!chosen)
        return;
    m_party = chosen->Dane;
    Refresh();
}

namespace {

// What tells a listed object from the others once its list is read again: a
// document its identity (TDocumentIdentity: its key, so that two documents
// of one number and date stay two); anything else (a transfer, a cash
// entry, a journal entry) its kind, number, date and class, as its summary
// gives them.
QString DossierRowKey(const TVqxCommonObject &object)
{
    if (const TDocumentIdentity identity = TDocumentIdentity::OfEntry(&object); identity.Valid())
        return QLatin1Char('D') + identity.Text();
    TvqxStdDane d;
    object.GetStdDane(d);
    return u'O' % d.Dokument % u'\x1f' % d.Numer % u'\x1f' % QString::number(double(d.Data), 'g', 17) % u'\x1f' %
           QLatin1StringView(typeid(object).name());
}

// How well the object answers to the key: 0 not at all; a document as its
// identity tells (TDocumentIdentity::Match), anything else 1 by the same key.
int DossierRowMatch(const QString &key, const TDocumentIdentity &document, const TVqxCommonObject &object)
{
    if (!key.startsWith(u'D'))
        return DossierRowKey(object) == key ? 1 : 0;
    const TCustomFaktura *d = AsFaktura(const_cast<TVqxCommonObject *>(&object));
    return d ? document.Match(*d) : 0;
}

// The list whose file stores the object: its own list, or the list of the
// object that owns that one (a cash entry's report, its desk), up to a list
// no object owns.
tVqxList *StoringList(const tVqxObject &object)
{
    tVqxList *list = object.OwnerList;
    for (int depth = 0; list && list->Owner && depth < 8; ++depth) {
        const tVqxObject *owner = list->Owner->AsObject();
        if (!owner || !owner->OwnerList)
            break;
        list = owner->OwnerList;
    }
    return list;
}

} // namespace

TVqxCommonObject *TeCRM_DossierKlienta::Selected()
{
    auto *object = dynamic_cast<TVqxCommonObject *>(GridSelectedObject(sg));
    const QString key = object ? DossierRowKey(*object) : QString();
    // Another copy's change of the picked object's file is read first.
    if (tVqxList *list = object && !ObjectGivenUp(object) ? StoringList(*object) : nullptr;
        list && !list->NotLoaded() && !list->FileName.isEmpty())
        list->Count();
    // A row listed before its list was read again (an editor opened here
    // took its change back, another copy changed the file): listed anew,
    // the picked object found again by its key, so that a command acts on
    // it as the list holds it now; none when it is gone.
    if (object && ObjectGivenUp(object))
        object = PickAgain(key, sg->currentIndex().row());
    if (!object)
        RaiseError(QString::fromUtf16(u"Zaznacz na liście jakiś element!"));
    return object;
}

TVqxCommonObject *TeCRM_DossierKlienta::PickAgain(const QString &key, int near)
{
    Refresh();
    const TDocumentIdentity document =
        key.startsWith(u'D') ? TDocumentIdentity::FromText(key.mid(1)) : TDocumentIdentity{};
    const int best = key.startsWith(u'D') ? document.BestMatch() : 1;
    const TVqxGridModel &model = sg->Model();
    const int row = RowAnsweringBest(near, model.FirstBodyRow(), model.LastBodyRow(), best, [&](int at) {
        const auto *o = dynamic_cast<const TVqxCommonObject *>(sg->RowObject(at));
        return o ? DossierRowMatch(key, document, *o) : 0;
    });
    auto *found = row >= 0 ? dynamic_cast<TVqxCommonObject *>(sg->RowObject(row)) : nullptr;
    if (found)
        sg->SelectRow(row);
    else
        sg->setCurrentIndex({});
    return found;
}

void TeCRM_DossierKlienta::sgAnchorClick(int row)
{
    auto *object = dynamic_cast<TVqxCommonObject *>(GridRowObject(sg, row));
    if (!object)
        return;
    const QString key = DossierRowKey(*object);
    if (tVqxList *list = !ObjectGivenUp(object) ? StoringList(*object) : nullptr;
        list && !list->NotLoaded() && !list->FileName.isEmpty())
        list->Count();
    // A row listed before its list was read again: listed anew with the row
    // found again picked; the link is followed again by the user on the row
    // as it is now.
    if (ObjectGivenUp(object)) {
        PickAgain(key, row);
        return;
    }
    object->PokazSzczegoly();
}

void TeCRM_DossierKlienta::bInfoClick() { Selected()->PokazSzczegoly(); }

void TeCRM_DossierKlienta::bZmienClick()
{
    if (Selected()->Edytuj())
        Refresh();
}

void TeCRM_DossierKlienta::bDrukujClick() { Selected()->Drukuj(); }

void TeCRM_DossierKlienta::bDrukujWykazClick()
{
    PrintGridEx(sg, QStringLiteral("Dossier kontrahenta"),
                belka->GetPeriodText() + QStringLiteral("<br>") + DaneShortHtml(m_party), false, 4);
}

void ShowCrmDossier(const TDane &party)
{
    std::unique_ptr<TeCRM_DossierKlienta> form(CreateForm<TeCRM_DossierKlienta>(party));
    form->ShowModal();
}
