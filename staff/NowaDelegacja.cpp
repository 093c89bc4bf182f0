/*
 * Builds the dialog for a new domestic trip and turns its contents into a TDelegacja. The
 * constructor places the party panel on the left, the number panel and the trip fields on the
 * right, and the first show fills in the dates. The print button reads all three, prints the
 * order, and only then hands the trip to the trips list and commits its number. The handler
 * reaches the party and number panels through free functions, so the constructor must have created
 * them first.
 */
#include "staff/NowaDelegacja.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "data/PartyItem.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "staff/Delegacja.h"
#include "staff/DelegacjaPola.h"
#include "ui/ColorButton.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QGridLayout>

#include <memory>

namespace {

TvqxPanel *Host(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

TvqxColorButton *BottomButton(QWidget *parent, const char *name, TBitBtnKind kind, const QString &caption,
                              TVqxGlyphType glyph)
{
    auto *button = new TvqxColorButton(kind, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaptionGlyph(caption, glyph);
    SetAlign(button, alRight);
    return button;
}

} // namespace

TeNowaDelegacja::TeNowaDelegacja(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeNowaDelegacja"));
    setWindowTitle(QStringLiteral("Nowa delegacja krajowa"));

    pDolny = Host(this, "pDolny", alBottom);
    bAnuluj = BottomButton(pDolny, "bAnuluj", bkCancel, QStringLiteral("Anuluj"), b_Anuluj);
    bDrukuj = BottomButton(pDolny, "bDrukuj", bkCustom, QStringLiteral(u"Zapisz i drukuj polecenie wyjazdu"),
                           b_Drukuj);
    // The button does not close the dialog itself: bDrukujClick sets mrOk as its last step, so an
    // error on the way leaves the typed data on screen.
    bDrukuj->SetModalResult(mrNone);
    bDrukuj->setDefault(true);
    bDrukuj->SetOnClick([this] { bDrukujClick(); });
    pDolny->setFixedHeight(bDrukuj->sizeHint().height() + 8);

    pLewy = Host(this, "pLewy", alLeft);
    pLewy->setMinimumWidth(300);
    auto *pPrawy = Host(this, "pPrawy", alClient);
    pNumer = Host(pPrawy, "pNumer", alTop);
    pSrodek = new QWidget(pPrawy);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(pSrodek, alClient);
    auto *grid = new QGridLayout(pSrodek);
    Pola = new TDelegacjaPola(pSrodek, grid);
    Pola->SetPayoutDateEdit(Pola->eDataWyplatyZaliczki);
    Pola->SetGrantRequested(true);
    grid->setRowStretch(grid->rowCount(), 1);

    PanelKontrahentCreate(pLewy, 2, false);
    // Trip numbers are checked against no list.
    PanelNumerCreate(pNumer, &Opcje().NumerDEL, nullptr);
    resize(820, 520);
}

void TeNowaDelegacja::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Qt sends a show event at every showing; the flag keeps a later one from overwriting dates
    // the user has changed.
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeNowaDelegacja::FormShow()
{
    const TDateTime today = Today();
    Pola->eDataWystawienia->SetDate(today);
    Pola->eTerminOd->SetDate(today + 1);
    Pola->eTerminDo->SetDate(today + 2);
}

void TeNowaDelegacja::bDrukujClick()
{
    // The user, the contractor, the number and the list are checked before a trip exists, so a
    // refusal has nothing to take back.
    tVqxItem *user = GetOrCreateCurrentUser();
    tVqxItem *contractor = RequireCurrentContractor();
    PanelNumerSprawdz();
    tVqxList *list = TripsList();
    RaiseWhen(!list, QStringLiteral(u"Lista delegacji nie została jeszcze utworzona."));

    // The pointer owns the trip until the list takes it over; an exception in Store or in printing
    // frees it.
    auto trip = std::make_unique<TDelegacja>();
    trip->Delegujacy = user->Dane;
    trip->Delegowany = contractor->Dane;
    trip->DaneSkarbowe = contractor->Skarbowe.Value();
    QString number;
    PanelNumerGetNumer(number);
    trip->SetNumber(number);
    Pola->Store(*trip);
    Pola->RememberTexts();

    // Printing comes before Add and the commit: if it raises, no trip is listed and the number
    // stays uncommitted.
    trip->PrintTripOrder();
    TDelegacja *made = trip.get();
    list->Add(trip.release());
    // The trip is stored: a failure here is shown, nothing undone.
    GuardedCall([] { PanelNumerCommit(); });
    CurrentTrip() = made;
    SetModalResult(mrOk);
}

void RegisterNowaDelegacja()
{
    // The right to add is checked inside the factory, before the form is created.
    RegisterNewDocumentForm(2, {&TeNowaDelegacja::staticMetaObject, [] {
                                    RequireAddRight(TripsList());
                                    return static_cast<TVqxForm *>(new TeNowaDelegacja);
                                }});
}
