#pragma once
// The fields of a trip order that the new-trip dialog and the trip editor
// share: date and place of issue, job title, destination, purpose, means of
// transport, remarks, the term, the advance requested and granted, the date
// the advance is paid out and the settlement deadline. The places, purposes,
// means and job titles are offered from the trips' dictionaries and a text
// typed there is remembered.
//
// Date rules: a new start date is copied to the end date; a new end date
// sets the settlement deadline 7 days later and the payout date (the form
// says which edit that is) to the date of issue. In the new-trip dialog a
// new requested advance is copied to the granted one.
#include "core/Money.h"

#include <QObject>

class QGridLayout;
class QLineEdit;
class QWidget;
class TDelegacja;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxLuCombo;

class TDelegacjaPola : public QObject {
    Q_OBJECT
public:
    // The edits made on parent and laid out in grid (two columns of caption
    // and edit from row 0).
    TDelegacjaPola(QWidget *parent, QGridLayout *grid);

    // The edit whose date the end date's rule sets to the date of issue.
    void SetPayoutDateEdit(TvqxDateEdit *edit) { m_payout = edit; }
    // Whether a new requested advance is copied to the granted one (off
    // after construction).
    void SetGrantRequested(bool on) { m_grantRequested = on; }
    // While loading, the rules stay quiet.
    void SetQuiet(bool quiet) { m_quiet = quiet; }

    void eDataWystawieniaChange(QObject *sender);
    void eZaliczkaWnioskowanaChange();

    void Load(const TDelegacja &trip);
    // Every value read and checked first (dates, amounts); then written.
    void Store(TDelegacja &trip) const;
    // The texts of the combos added to their dictionaries.
    void RememberTexts() const;

    TvqxDateEdit *eDataWystawienia, *eTerminOd, *eTerminDo, *eDataWyplatyZaliczki, *eTerminRozliczenia;
    TvqxLuCombo *eMiejsceWystawienia, *eStanowisko, *eMiejsceDelegowania, *eCelDelegowania, *eSrodekTransportu;
    QLineEdit *eUwagi;
    TvqxCurrencyEdit *eZaliczkaWnioskowana, *eZaliczkaUdzielona;

private:
    TvqxDateEdit *m_payout = nullptr;
    bool m_grantRequested = false;
    bool m_quiet = false;
};

// A combo of a trips' dictionary (TTripTextList) named name.
TvqxLuCombo *TripCombo(QWidget *parent, const char *name, int list);
// Remembers the combo's text in the dictionary.
void RememberTripText(int list, TvqxLuCombo *combo);
