/*
 * Builds the edits of a trip order, keeps a few of them in step while the user types, and moves
 * values between them and a trip. The constructor makes the widgets on the caller's parent and
 * wires the change signals to two handlers, which stay idle while the quiet flag is up. Load
 * raises that flag around its own filling. Store writes back to the trip, and RememberTexts is a
 * separate call, so storing alone adds nothing to the dictionaries.
 */
#include "staff/DelegacjaPola.h"

#include "staff/Delegacja.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "ui/NamedWidget.h"
#include "ui/SlotGuard.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// A list without a dictionary still gives a usable combo, just with no words to offer. The text is
// blanked last, after the words are attached, so the combo starts empty.
TvqxLuCombo *TripCombo(QWidget *parent, const char *name, int list)
{
    auto *combo = named(new TvqxLuCombo(parent), name);
    if (TVqxStringList *words = TripTextList(list))
        AttachToCombo(*words, combo);
    combo->setCurrentText(QString());
    return combo;
}

// Does nothing when the list number has no dictionary.
void RememberTripText(int list, TvqxLuCombo *combo)
{
    if (TVqxStringList *words = TripTextList(list))
        RememberComboText(*words, combo);
}

TDelegacjaPola::TDelegacjaPola(QWidget *parent, QGridLayout *grid) : QObject(parent)
{
    const auto date = [parent](const char *name) {
        auto *edit = named(new TvqxDateEdit(parent), name);
        edit->setMaximumWidth(130);
        return edit;
    };
    const auto amount = [parent](const char *name) {
        auto *edit = named(new TvqxCurrencyEdit(parent), name);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(130);
        return edit;
    };
    eDataWystawienia = date("eDataWystawienia");
    eMiejsceWystawienia = TripCombo(parent, "eMiejsceWystawienia", ttlMiejsca);
    eStanowisko = TripCombo(parent, "eStanowisko", ttlStanowiska);
    eMiejsceDelegowania = TripCombo(parent, "eMiejsceDelegowania", ttlMiejsca);
    eCelDelegowania = TripCombo(parent, "eCelDelegowania", ttlCele);
    eSrodekTransportu = TripCombo(parent, "eSrodekTransportu", ttlSrodkiTransportu);
    eUwagi = named(new QLineEdit(parent), "eUwagi");
    eTerminOd = date("eTerminOd");
    eTerminDo = date("eTerminDo");
    eZaliczkaWnioskowana = amount("eZaliczkaWnioskowana");
    eZaliczkaUdzielona = amount("eZaliczkaUdzielona");
    eDataWyplatyZaliczki = date("eDataWyplatyZaliczki");
    eTerminRozliczenia = date("eTerminRozliczenia");

    // The order of this table is the order on screen: the index of an entry becomes its grid row.
    const struct {
        const char16_t *Caption;
        QWidget *Edit;
    } rows[] = {{u"Data wystawienia:", eDataWystawienia},
                {u"Miejsce wystawienia:", eMiejsceWystawienia},
                {u"Stanowisko delegowanego:", eStanowisko},
                {u"Miejsce delegowania:", eMiejsceDelegowania},
                {u"Cel wyjazdu:", eCelDelegowania},
                {u"Środki lokomocji:", eSrodekTransportu},
                {u"Uwagi:", eUwagi},
                {u"Termin od:", eTerminOd},
                {u"Termin do:", eTerminDo},
                {u"Zaliczka wnioskowana:", eZaliczkaWnioskowana},
                {u"Zaliczka udzielona:", eZaliczkaUdzielona},
                {u"Data wypłaty zaliczki:", eDataWyplatyZaliczki},
                {u"Termin rozliczenia:", eTerminRozliczenia}};
    int row = 0;
    for (const auto &r : rows) {
        grid->addWidget(new QLabel(QString::fromUtf16(r.Caption), parent), row, 0);
        grid->addWidget(r.Edit, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);

    // The edit is captured by value and passed on as the sender, because one handler serves three
    // edits and has to tell them apart.
    for (TvqxDateEdit *edit : {eDataWystawienia, eTerminOd, eTerminDo})
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this, edit] { eDataWystawieniaChange(edit); });
    ConnectGuarded(eZaliczkaWnioskowana, &QLineEdit::textChanged, this, [this] { eZaliczkaWnioskowanaChange(); });
}

// A new date of issue matches neither branch, so it moves no other date by itself; it is read when
// the end date changes.
void TDelegacjaPola::eDataWystawieniaChange(QObject *sender)
{
    if (m_quiet)
        return;
    if (sender == eTerminOd) {
        // Quiet is not raised for this copy, so the end date's own rule may follow from it: a
        // start of 10 March gives an end of 10 March and then a deadline of 17 March.
        eTerminDo->SetDate(eTerminOd->Date());
    } else if (sender == eTerminDo) {
        const TDateTime end = eTerminDo->Date();
        // A date of 0 means no date; adding 7 to it would put a meaningless deadline in the edit,
        // so the old deadline stays.
        if (end != 0)
            eTerminRozliczenia->SetDate(end + 7);
        if (m_payout)
            m_payout->SetDate(eDataWystawienia->Date());
    }
}

void TDelegacjaPola::eZaliczkaWnioskowanaChange()
{
    if (m_grantRequested && !m_quiet)
        eZaliczkaUdzielona->SetValue(eZaliczkaWnioskowana->Value());
}

void TDelegacjaPola::Load(const TDelegacja &trip)
{
    // The earlier state is put back at the end instead of false, because the trip editor raises
    // quiet before calling Load and still needs it while filling its second page.
    const bool quiet = m_quiet;
    m_quiet = true;
    eDataWystawienia->SetDate(trip.IssueDate());
    eMiejsceWystawienia->setCurrentText(trip.IssuePlace());
    eStanowisko->setCurrentText(trip.JobTitle());
    eMiejsceDelegowania->setCurrentText(trip.Destination());
    eCelDelegowania->setCurrentText(trip.Purpose());
    eSrodekTransportu->setCurrentText(trip.MeansOfTransport());
    eUwagi->setText(trip.Remarks());
    eTerminOd->SetDate(trip.TermFrom());
    eTerminDo->SetDate(trip.TermTo());
    eZaliczkaWnioskowana->SetValue(trip.AdvanceRequested());
    eZaliczkaUdzielona->SetValue(trip.AdvanceGranted());
    eDataWyplatyZaliczki->SetDate(trip.AdvancePaymentDate());
    eTerminRozliczenia->SetDate(trip.SettlementDeadline());
    m_quiet = quiet;
}

void TDelegacjaPola::Store(TDelegacja &trip) const
{
    // All checked reads come before the first setter, so if one of them throws, the trip has not
    // been touched. Keep new fields to this split.
    const TDateTime issued = eDataWystawienia->CheckedDate();
    const TDateTime from = eTerminOd->CheckedDate();
    const TDateTime to = eTerminDo->CheckedDate();
    const TDateTime payout = eDataWyplatyZaliczki->CheckedDate();
    const TDateTime deadline = eTerminRozliczenia->CheckedDate();
    const Money requested = eZaliczkaWnioskowana->CheckedValue();
    const Money granted = eZaliczkaUdzielona->CheckedValue();

    trip.SetIssueDate(issued);
    trip.SetIssuePlace(eMiejsceWystawienia->currentText());
    trip.SetJobTitle(eStanowisko->currentText());
    trip.SetDestination(eMiejsceDelegowania->currentText());
    trip.SetPurpose(eCelDelegowania->currentText());
    trip.SetMeansOfTransport(eSrodekTransportu->currentText());
    trip.SetRemarks(eUwagi->text());
    trip.SetTermFrom(from);
    trip.SetTermTo(to);
    trip.SetAdvanceRequested(requested);
    trip.SetAdvanceGranted(granted);
    trip.SetAdvancePaymentDate(payout);
    trip.SetSettlementDeadline(deadline);
}

// Place of issue and destination share one dictionary, so a town typed in either is later offered
// in both.
void TDelegacjaPola::RememberTexts() const
{
    RememberTripText(ttlMiejsca, eMiejsceWystawienia);
    RememberTripText(ttlStanowiska, eStanowisko);
    RememberTripText(ttlMiejsca, eMiejsceDelegowania);
    RememberTripText(ttlCele, eCelDelegowania);
    RememberTripText(ttlSrodkiTransportu, eSrodekTransportu);
}
