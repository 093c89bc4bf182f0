#pragma once
// The users: the issuing firms the user works as (party items of the users
// list, data kind 4). The users module TeModulUzytkownicy (module 248, hosted
// like every module or shown modally) and the chooser TeWyborUzytkownika
// (WyborUzytkownika.h) share one form: a grid of the users filtered by the
// text of eNazwa, a details panel and the party commands.
//
// The list's current item is the current user, the issuing firm of every new
// document; selecting a grid row makes its user current. One user may carry
// the default-user flag (Domyslny): its first lines are bold; the current
// user's row is underlined.
//
// The commands that add, edit or delete users, mark the default or move a
// user ask the matching right of the users list first (RequireRight,
// Permissions.h). Each command refills the grid afterwards; one that needs a
// selected user and finds none stops with "Zaznacz na liście jakiś element!".
#include "app/PartyListForm.h"

struct TDane;
class QMenuBar;
class TVqxImage;

// The form both user forms are built on.
class TUsersFormBase : public TPartyListForm {
    Q_OBJECT
public:
    explicit TUsersFormBase(QWidget *parent = nullptr);
    ~TUsersFormBase() override;

    // The filtered users (FilterUsers with eNazwa) into the grid, the current
    // user selected, then the row selection (sgClick: the row sized, the
    // details panel filled from its user, hidden when the row holds none, and
    // the user made current). Nothing before the form was first shown.
    void Refill();
    // The selected user, or nullptr.
    tVqxItem *SelectedUser() const { return SelectedParty(); }

    void bSprawdzFirmeClick();
    void bEdytujDaneSkarboweClick();
    // The input box "Wyszukaj użytkowników" / "Podaj fragment danych",
    // preset with the filter; the answer becomes the filter.
    void SearchClick();
    // The selected user made current and the only default user; the users
    // list is marked modified.
    void MakeDefault();

    TVqxImage *iFoto;
    TvqxColorButton *bSprawdzFirme, *bEdytujDaneSkarbowe, *bDomyslny;
    QMenuBar *MainMenu1;

protected:
    tVqxList *PartyList() const override;
    void RefillParties() override { Refill(); }
    QString TaxOfficesText(const QString &nip) const override;
    QString PartyListLine(const TDane &dane) const override;
    void PartyRemoved(tVqxItem *user) override { UserRemoved(user); }
    // The user's photo; the module adds its extra details (group, salesman,
    // remarks).
    void FillExtraDetails(tVqxItem *user) override;
    // A user is about to be removed from the users list.
    virtual void UserRemoved(tVqxItem *) {}
    // The search menu item's component name.
    virtual QString SearchItemName() const = 0;
    // Builds the menus after the subclass's controls exist.
    void BuildMenus();
    void resizeEvent(QResizeEvent *event) override;
};

class TeModulUzytkownicy : public TUsersFormBase {
    Q_OBJECT
public:
    explicit TeModulUzytkownicy(QWidget *parent = nullptr);

    // MakeDefault.
    void bDomyslnyClick();
    // The selected user one place up / down in the users list.
    void bPrzenieswGoreClick();
    void bPrzenieswDolClick();

    TvqxClickableLabel *lbGrupa, *lbHandlowiec, *lbUwagi;
    TvqxColorButton *bPrzenieswGore, *bPrzenieswDol, *bDrukuj;

protected:
    void FillExtraDetails(tVqxItem *user) override;
    QString SearchItemName() const override { return QStringLiteral("WyszukajwgnazwyadresuNIPuitd1"); }

private:
    void MoveSelected(bool up);
};

// Relocks the users list, shows the users module modally, then saves and
// unlocks the list; true on OK.
bool ShowUsersModal();
// The user's name for grids and questions: its company or person name, or
// "(bez nazwy)" for a user entered without one (the first start's firm
// question answered "Nie").
QString UserDisplayName(const TDane &dane);
// DaneListLine of the user, or "(bez nazwy)" when the user holds no data.
QString UserListLine(const TDane &dane);

// Registers the users module as module 248 (start-up).
void RegisterUsersModule();
