#pragma once
// The dialog of one month's ZUS contributions: the month, due date and
// payment, the seven amounts with their rates, the bases they come from (the
// reduced social base when ticked), the sums of the three accounts, and the
// commands that compute the amounts from the rates, set the standard rates
// in force in the month or fetch the month's rates and bases from the makers' web service.
#include "core/Money.h"
#include "taxes/SkladkiZUS.h"
#include "ui/VqxForm.h"

#include <array>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxNumberEdit;

class TeNoweSkladkiZUS : public TVqxForm {
    Q_OBJECT
public:
    // record nullptr: a new record, appended to the list on OK.
    explicit TeNoweSkladkiZUS(TSkladkiZUS *record, QWidget *parent = nullptr);

    // Fills the controls from the record (nothing without one), then eChange.
    void FormShow();
    // The sums of the accounts, the month's name; the due date follows a
    // month typed by the user.
    void eChange();
    void bStandardoweClick();
    void bPrzeliczSkladkiClick();
    void bPobierzWWWClick();
    void bOKClick();

    // The record the dialog stored into (the new one after OK); nullptr before.
    TSkladkiZUS *Record() const { return m_record; }

    TvqxDateEdit *eMiesiac, *eTermin, *eDataZaplaty;
    QLabel *lbMiesiac;
    QCheckBox *cbZaplacono, *cbObnizone;
    QPlainTextEdit *mUwagi;
    TvqxNumberEdit *eEmerytalne, *eRentowe, *eChorobowe, *eWypadkowe, *eFP, *eZdrowotne, *eZdrowotneOdl;
    TvqxNumberEdit *eEmerytalneProc, *eRentoweProc, *eChoroboweProc, *eWypadkoweProc, *eFunduszPracyProc,
        *eZdrowotneProc, *eZdrowotneOdlProc;
    TvqxNumberEdit *ePodstawaSpoleczne, *ePodstawaZdrowotne, *ePodstawaObnizone;
    TvqxNumberEdit *e51, *e52, *e53, *eRazem;
    TvqxColorButton *bOK, *bAnuluj, *bPobierzWWW, *bPrzeliczSkladki, *bStandardowe;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The amount and rate edits of a contribution (indexed by TSkladkaZUS).
    std::array<TvqxNumberEdit *, 8> m_amount{}, m_rate{};
    TPodstawyZUS Bases() const;
    // Each amount from its rate (in percent) and its base.
    void ComputeAmounts(const std::array<Money, 8> &rates, const TPodstawyZUS &bases);

    TSkladkiZUS *m_record;
    bool m_shown = false;
};
