#pragma once
// The dialogs of a new ordinary transfer and of a postal money order: the
// party panel on the left (transfer or postal mode), the title, amount and
// date on the right, the finish button at the bottom. Each makes one
// transfer through the makers and prints it at once (a transfer may also be
// planned); the transfer made becomes LastPrzelew.
//
// A printout that did not take place (the printer dialog cancelled, the
// preview closed unprinted, the engine's false or an error) takes the new
// transfer out of the list again and leaves the dialog open with its data,
// so nothing is stored as printed that never was, and a second try makes
// one transfer, not two.
//
// Also here, for every payments dialog: the print step of a new transfer,
// the user label and the entry points of the new-document registry.
#include "core/Dates.h"
#include "core/Money.h"
#include "app/WizardForms.h"
#include "app/ModuleHost.h"
#include "app/UserLabelBinding.h"

#include <QPointer>

#include <functional>
#include <QString>

class QCheckBox;
class QLabel;
class QRadioButton;
class TCustomPrzelew;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxPanel;
struct TDane;

// Prints a transfer just made (Drukuj). When the printout did not take place
// the transfer is taken out of the transfers list and freed, and the
// operation stops: silently for a cancel or an unprinted result, with the
// error for an error. Returns only after a printout that took place.
void PrintNewPrzelewOrTakeOut(TCustomPrzelew *przelew);

// A control named as the design names it.
template <class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
// A right-aligned button of a dialog's bottom strip, setting no modal result.
TvqxColorButton *StripButton(QWidget *strip, const char *name, const QString &caption, int glyph);
// The bottom strip, fitted to the height of its first button later.
TvqxPanel *BottomStrip(QWidget *form);

// The form kind of the layout radios: 26 for the pre-printed O2 form, 27
// for the O4 form, else 0 (the whole form on a blank sheet).
int LayoutFormKind(const QRadioButton *o2, const QRadioButton *o4);

// The right to add to the transfers list (RequireAddRight of kind 1).
void RequirePrzelewyAddRight();
// The form class of a transfer dialog: a form is made only once the user may
// add transfers, then prepared.
template <class F> TFormClass PrzelewDialogClass(std::function<void(F &)> prepare = {})
{
    return {&F::staticMetaObject, [prepare] {
                RequirePrzelewyAddRight();
                auto *form = new F;
                if (prepare)
                    prepare(*form);
                return static_cast<TVqxForm *>(form);
            }};
}


// What both dialogs share.
class TeNowyPrzelewBase : public TeDocumentWizard {
    Q_OBJECT
public:
    void FormShow() override;
    // The prefill of an outside caller: a party (nullptr: none), a title,
    // an amount and a date (each only when not empty or 0).
    void Prefill(const TDane *dane, const QString &title, Money amount, TDateTime date);
    // Amount in words and the other derived texts.
    virtual void RefreshTexts();
    virtual void bZakonczClick() = 0;

    // The transfer made by the last finish (nullptr: none yet).
    TCustomPrzelew *Made() const { return m_made; }

    TvqxPanel *pLewy, *pDolny;
    TvqxClickableLabel *lbUser;
    TvqxLuCombo *eTYtulem;
    TvqxCurrencyEdit *ceKwota;
    QLabel *lbKwotaSlownie;
    QCheckBox *cbDrukujKwote, *cbWplataZwrotna;
    TvqxDateEdit *deData;
    TvqxColorButton *bZakoncz, *bAnuluj;

protected:
    // partyMode: the party panel's mode (1 transfer, 3 postal address).
    TeNowyPrzelewBase(int partyMode, QWidget *parent);
    // The rows of the right side, under the user label.
    QWidget *Fields() const { return m_fields; }
    // The payer (the current user's party) and the recipient (the party
    // panel's), swapped for a return payment.
    void Parties(TDane &payer, TDane &recipient) const;
    // The end of a finish: the transfer remembered as the one made last, OK.
    void Done(TCustomPrzelew *przelew);
    // "Musisz podać tytuł płatności!" for an empty title.
    void RequireTitle() const;

    TCustomPrzelew *m_made = nullptr;
    TDateTime m_givenDate = 0;

private:
    QWidget *m_fields;
    TUserLabelBinding m_user;
};

class TeNowyPrzelew : public TeNowyPrzelewBase {
    Q_OBJECT
public:
    explicit TeNowyPrzelew(QWidget *parent = nullptr);

    void RefreshTexts() override;
    // A layout radio was chosen: its picture shows, its caption is bold.
    void LayoutClick();
    void bZakonczClick() override;
    // The form kind of the chosen layout: 26, 27 or 0.
    int FormKind() const;

    QLabel *lbTytulemWydruk;
    QCheckBox *cbDrukujDate, *cbPlanuj;
    QRadioButton *rbGotowkowy, *rbBezgotowkowy;
    QRadioButton *rbO2nadruk, *rbO4nadruk, *rbCzystaKartka;
    QLabel *iO2_A, *iO4_A, *iO4_B;
    TvqxClickableLabel *lbFormularze;
};

class TeNowyPrzekazPocztowy : public TeNowyPrzelewBase {
    Q_OBJECT
public:
    explicit TeNowyPrzekazPocztowy(QWidget *parent = nullptr);
    void bZakonczClick() override;
};

// The entry points; each asks the right to add to the transfers list first
// and runs its dialog for the transfers' data kind. True when the dialog
// closed with OK (a transfer was made).
bool ShowNewPrzelew();
// The remembered transfer is cleared first; a party that is not empty is
// fixed in the party panel.
bool ShowNewPrzelewFor(const TDane &dane, const QString &title, Money amount, TDateTime date);
bool ShowNewPrzekazPocztowy();

// New-document entries 31 and 32 and the transfer dialog's service slot.
void RegisterNowyPrzelew();
// Every new-transfer dialog's registration (this one, the quick wizard's and
// the ZUS dialog's).
void RegisterPrzelewDialogs();
