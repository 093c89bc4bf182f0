/*
 * Lists the parties of one list in a grid, details the selected one in a side panel and carries
 * out the commands on it. A derived form names the list through PartyList() and refills the grid
 * in RefillParties(), for which ShowFiltered() writes out m_filtered. Clicks and refills through
 * ShowFiltered() meet in sgClick(), which fills the details and moves the list's current party.
 * The panels and the grid must be built before the first showing, because that refills and
 * sgClick() uses sg and pSzczegoly untested.
 */
#include "app/PartyListForm.h"

#include "core/ErrorRoutines.h"
#include "core/UiHooks.h"
#include "core/Validators.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "app/AppServices.h"
#include "data/VqxList.h"
#include "app/GridService.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/GlyphStore.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QLayout>
#include <QLineEdit>

QString PartyBankBranch(const QString &konto)
{
    return konto.isEmpty() || !Services().BankBranchName.IsRegistered() ? QString() : Services().BankBranchName(konto);
}

tVqxItem *SelectedPartyOrError(const TVqxGrid *grid)
{
    auto *item = dynamic_cast<tVqxItem *>(GridSelectedObjectOrError(grid));
    // The cast gives null for an object that is not a tVqxItem; raising here lets callers use the
    // result without a test.
    if (!item)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return item;
}

TPartyListForm::TPartyListForm(QWidget *parent) : TVqxForm(parent), m_filtered(tVqxList::CreateWorkList())
{
    SetAsksBeforeDiscard(false); // a list of parties: its filters are not data
}

TPartyListForm::~TPartyListForm() = default;

// Forms the reference without a test, so a form whose PartyList() can be null has to override this
// before its add and delete commands run.
tVqxList &TPartyListForm::RequirePartyList() const { return *PartyList(); }

QString TPartyListForm::PartyListLine(const TDane &dane) const { return DaneListLine(dane); }

void TPartyListForm::BuildCommandPanel()
{
    pKomendy = new TvqxPanel(this, alLeft);
    pKomendy->setObjectName(QStringLiteral("pKomendy"));
    pKomendy->setFixedWidth(150);
    const auto command = [this](const char *name, const QString &caption, TVqxGlyphType glyph) {
        auto *label = new TvqxClickableLabel(pKomendy);
        label->setObjectName(QString::fromLatin1(name));
        label->SetCaption(caption);
        label->SetGlyph(glyph);
        label->setFixedHeight(22);
        SetAlign(label, alTop);
        return label;
    };
    // Labels and buttons stack from the top in the order they are made, so a button added later by
    // a derived form lands under bUsun.
    lbDodajNowego = command("lbDodajNowego", QStringLiteral(u"Dodaj nowego"), b_Dodaj);
    lbDodajKopie = command("lbDodajKopie", QStringLiteral(u"Dodaj kopię"), b_Dodaj);
    lbEdycja = command("lbEdycja", QStringLiteral(u"Edytuj dane"), b_Write);
    bUsun = AddCommandButton("bUsun", QStringLiteral(u"Usuń"), b_Usun);
    lbDodajNowego->SetOnClick([this] { lbDodajNowegoClick(); });
    lbDodajKopie->SetOnClick([this] { lbDodajKopieClick(); });
    lbEdycja->SetOnClick([this] { lbEdycjaClick(); });
    bUsun->SetOnClick([this] { bUsunClick(); });
}

TvqxColorButton *TPartyListForm::AddCommandButton(const char *name, const QString &caption, int glyph)
{
    auto *button = new TvqxColorButton(pKomendy);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaptionGlyph(caption, TVqxGlyphType(glyph));
    button->setFixedHeight(26);
    SetAlign(button, alTop);
    return button;
}

void TPartyListForm::BuildDetailsPanel()
{
    pSzczegoly = new TvqxPanel(this, alRight);
    pSzczegoly->setObjectName(QStringLiteral("pSzczegoly"));
    pSzczegoly->setFixedWidth(240);
    // The order of these calls is the order on screen; FillDetails() sets the same labels by name,
    // so a new one needs a line in both.
    lbImieNazwisko = AddDetailLabel("lbImieNazwisko");
    lbFirma = AddDetailLabel("lbFirma");
    lbAdres = AddDetailLabel("lbAdres");
    lbAdres2 = AddDetailLabel("lbAdres2");
    lbTelefon = AddDetailLabel("lbTelefon");
    lbKomorka = AddDetailLabel("lbKomorka");
    lbFaks = AddDetailLabel("lbFaks");
    lbEmail = AddDetailLabel("lbEmail");
    lbKonto = AddDetailLabel("lbKonto");
    lbBank = AddDetailLabel("lbBank");
    lbNIP = AddDetailLabel("lbNIP");
    lbNIPinfo = AddDetailLabel("lbNIPinfo");
    lbRegon = AddDetailLabel("lbRegon");
    lbPesel = AddDetailLabel("lbPesel");
    lbPeselInfo = AddDetailLabel("lbPeselInfo");
}

TvqxClickableLabel *TPartyListForm::AddDetailLabel(const char *name)
{
    auto *label = new TvqxClickableLabel(pSzczegoly);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedHeight(kDetailLineHeight);
    SetAlign(label, alTop);
    return label;
}

void TPartyListForm::ShowDetail(TvqxClickableLabel *label, const QString &caption)
{
    label->SetCaption(caption);
    // Measured at the width the column gives its lines, which a label may not
    // have yet while the panel was hidden.
    int width = pSzczegoly->contentsRect().width();
    if (const QLayout *column = pSzczegoly->layout())
        width -= column->contentsMargins().left() + column->contentsMargins().right();
    if (width > 0 && label->width() != width)
        label->resize(width, label->height());
    // Set anew for each party: a text needing 40 pixels makes the label 40 high, and a short or
    // empty one brings it back to 18.
    label->setFixedHeight(qMax(kDetailLineHeight, label->ContentHeight()));
}

void TPartyListForm::BuildGrid()
{
    sg = new TVqxGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->SetOnClick([this] { sgClick(); });
}

void TPartyListForm::ShowFiltered(tVqxObject *current,
                                  const std::function<void(tVqxObject *, TRowWriter &, TGridSums &)> &row,
                                  const QStringList &titles)
{
    sg->SetColCount(int(titles.size()));
    FillGridFromListEx(sg, m_filtered.get(), false, current, row);
    for (int col = 0; col < titles.size(); ++col)
        sg->SetCell(0, col, titles.at(col));
    FitGridColumns(sg, 2, true, true);
    // Nothing was clicked, so the details and the list's current party are brought in line with
    // the new selection by hand.
    sgClick();
}

void TPartyListForm::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown)
        return;
    // Set before the refill, so that a refill that fails or shows the form again is not repeated;
    // Qt sends show events at later showings too.
    m_shown = true;
    GuardedCall([this] { RefillParties(); });
}

tVqxItem *TPartyListForm::SelectedParty() const { return dynamic_cast<tVqxItem *>(GridSelectedObject(sg)); }

void TPartyListForm::sgClick()
{
    try {
        // Sizing the row is cosmetic: an error from it is dropped so that the details and the
        // current party still follow the selection.
        ExpandCurrentGridRow(sg);
    } catch (...) {
    }
    tVqxItem *party = SelectedParty();
    FillDetails(DetailsWanted() ? party : nullptr);
    // With no party selected the list keeps the current one it had.
    if (party && PartyList())
        PartyList()->SetCurrent(party);
}

void TPartyListForm::FillDetails(tVqxItem *party)
{
    pSzczegoly->setVisible(party != nullptr);
    if (!party)
        return;
    const TDane &d = party->Dane;
    const auto show = [this](TvqxClickableLabel *label, const QString &text) { ShowDetail(label, DetailCaption(text)); };
    show(lbImieNazwisko, DanePersonName(d));
    show(lbFirma, d.Firma);
    show(lbAdres, d.Adres);
    // Postcode, town and country with a blank between those given: no
    // postcode is no leading blank before the town.
    QStringList place{d.Kod, d.Miasto, d.Kraj};
    // A null QString equals an empty one in Qt, so both kinds go: "", "Łódź", "Polska" gives "Łódź
    // Polska".
    place.removeAll(QString());
    show(lbAdres2, place.join(QLatin1Char(' ')));
    show(lbTelefon, d.Telefon);
    show(lbKomorka, d.Komorka);
    show(lbFaks, d.Faks);
    show(lbEmail, d.Email);
    lbEmail->SetGlyph(d.Email.isEmpty() ? b_None : b_Mail);
    show(lbKonto, d.Konto);
    show(lbBank, PartyBankBranch(d.Konto));
    lbBank->SetGlyph(d.Konto.isEmpty() || !AppServices().BankLogoGlyph.IsRegistered()
                         ? b_None
                         : TVqxGlyphType(AppServices().BankLogoGlyph(d.Konto)));
    show(lbNIP, d.NIP);
    const QString offices = TaxOfficesText(d.NIP);
    show(lbNIPinfo, offices);
    lbNIPinfo->setToolTip(offices);
    show(lbRegon, d.Regon);
    show(lbPesel, d.PESEL);
    show(lbPeselInfo, PeselSexText(d.PESEL));
    FillExtraDetails(party);
}

void TPartyListForm::lbEdycjaClick()
{
    // No selection or a missing right raises before anything is edited. The refill does not depend
    // on whether the edit was accepted.
    tVqxItem *party = SelectedPartyOrError(sg);
    RequireRight(PartyList(), TRight::Edit);
    EditDaneItem(party);
    RefillParties();
}

void TPartyListForm::lbDodajNowegoClick()
{
    RequireRight(PartyList(), TRight::Add);
    NewDaneItem(RequirePartyList());
    RefillParties();
}

void TPartyListForm::lbDodajKopieClick()
{
    tVqxItem *source = SelectedPartyOrError(sg);
    RequireRight(PartyList(), TRight::Add);
    auto copy = std::make_unique<tVqxItem>();
    copy->CopyDataFrom(source);
    // A copy is never the default party.
    copy->Domyslny = 0;
    // When the edit is not accepted, the unique_ptr deletes the copy and the list stays untouched.
    if (!EditDaneItemFor(RequirePartyList(), copy.get()))
        return;
    // Taken before release(), which empties copy; the list owns the item afterwards and this
    // pointer only serves to find its row.
    tVqxItem *added = copy.get();
    RequirePartyList().Add(copy.release());
    // The copy stays selected (it is the list's current party now).
    RefillParties();
    SelectGridObject(sg, added);
    sgClick();
}

void TPartyListForm::bUsunClick()
{
    tVqxItem *party = SelectedPartyOrError(sg);
    RequireRight(PartyList(), TRight::Delete);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy chcesz usunąć ten element z bazy?\r\n") +
                                 PartyListLine(party->Dane)))
        return;
    // m_filtered lets go of its entries before the party is removed, so it does not keep a pointer
    // to a deleted one. PartyRemoved() comes next, while the party is still alive and in the list.
    m_filtered->ClearQuiet();
    PartyRemoved(party);
    tVqxList &list = RequirePartyList();
    // Remove() hands over ownership. The local keeps the party alive until the method ends,
    // because the grid can refer to it until RefillParties() has rewritten the rows.
    std::unique_ptr<TVqxPersistent> removed = list.Remove(party);
    list.SetCurrent(nullptr);
    RefillParties();
}

void TPartyListForm::bDoSchowkaClick() { CopyTextToClipboard(SelectedPartyOrError(sg)->GetText()); }

void TPartyListForm::bDrukujClick()
{
    MakeGridWhole();
    PrintGrid(sg, windowTitle(), QString(), false);
}
