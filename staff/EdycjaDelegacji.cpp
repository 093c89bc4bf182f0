/*
 * Edits a trip in a two-page dialog: the order itself and, for a settled trip, the account of its
 * legs, per diems and costs. The constructor builds the pages, and the first show event fills them
 * from the trip. From then on a change runs a cycle: the edits are gathered into an input,
 * ComputeTripSettlement works it out, and the result is shown and kept in m_settlement. The flag
 * m_computing stops the dialog's own writes from starting that cycle again, and m_spanTyped tells
 * whether the span comes from the user. The trip itself is written in bkOKClick, after the checks.
 */
#include "staff/EdycjaDelegacji.h"

#include "app/WyborKontrahenta.h"
#include "core/Dates.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "staff/DelegacjaPola.h"
#include "staff/NowaDelegacja.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// Returns the widget with its own type, so creating, naming and assigning fit in one expression.
template <class T> T *Named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

template <class T> T *Named(T *widget, const char *name) { return Named(widget, QString::fromLatin1(name)); }

// A leg's control name: the stem, the leg's number (1..3), then the rest
// ("eWyjazd" 1 "data" gives "eWyjazd1data").
QString LegName(const char *stem, int leg, const char *rest = "")
{
    // Callers pass the leg's index from 0, as used for Legs and the trip's leg methods; the 1 is
    // added here, so do not add it at the call.
    return QString::fromLatin1(stem) + QString::number(leg + 1) + QString::fromLatin1(rest);
}

// A whole number as the edit shows it (no error: an unreadable text is 0).
int IntOf(const TvqxNumberEdit *edit)
{
    // Units counts ten-thousandths, so 12.5 arrives as 125000, becomes 12.5 again after the
    // division and is rounded to 13.
    const long double whole = RoundHalfUp(static_cast<long double>(edit->Value().Units()) / 10000.0L);
    // Anything beyond eight digits is taken as 0, which also keeps the conversion to int from
    // overflowing.
    return whole > 99999999 || whole < -99999999 ? 0 : int(whole);
}

// The date and the hhmm time of a moment; an empty edit pair for 0.
void ShowMoment(TDateTime moment, TvqxDateEdit *date, TvqxNumberEdit *time)
{
    // The whole part of a moment is the day and the fraction is the time: 45000.75 splits into day
    // 45000 and 0.75, which is 18:00 and is shown as 1800. Midnight has a fraction of 0 and is
    // shown as 0, whereas a missing moment clears the time edit.
    const TDateTime day = moment > 0 ? std::floor(moment) : 0;
    date->SetDate(day);
    if (moment > 0)
        time->SetInteger(TimeToHhmmInt(moment - day));
    else
        time->clear();
}

// The moment of a date and an hhmm time; 0 without a date.
TDateTime MomentOf(TDateTime date, int hhmm) { return date > 0 ? date + TimeFromHhmmInt(hhmm) : 0; }

// Reads without the checks that bkOKClick makes, so it can run while the user is still typing. A
// time that cannot be read counts as 0, that is midnight of the given date.
TDateTime MomentOf(const TvqxDateEdit *date, const TvqxNumberEdit *time)
{
    return MomentOf(date->Date(), IntOf(time));
}

// The parent owns the edit. Leg controls get their object name after this call, since LegName
// gives a QString and this takes a plain literal.
TvqxNumberEdit *CountEdit(QWidget *parent, const char *name, const char *format, bool readOnly)
{
    auto *edit = Named(new TvqxRxCalcEdit(parent), name);
    edit->SetDisplayFormat(QString::fromLatin1(format));
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(60);
    edit->setReadOnly(readOnly);
    return edit;
}

// Read-only edits hold computed results: the user cannot type in them, but ShowSettlement still
// sets their values.
TvqxCurrencyEdit *AmountEdit(QWidget *parent, const char *name, bool readOnly)
{
    auto *edit = Named(new TvqxCurrencyEdit(parent), name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(120);
    edit->setReadOnly(readOnly);
    return edit;
}

TvqxDateEdit *DateEdit(QWidget *parent, const QString &name)
{
    auto *edit = Named(new TvqxDateEdit(parent), name);
    edit->setMaximumWidth(110);
    return edit;
}

// QLabel detects rich text by itself, which is why captions may carry tags such as <b>.
QLabel *Caption(QWidget *parent, const char16_t *text) { return new QLabel(QString::fromUtf16(text), parent); }

// A leg's travelling time, "-" for a leg left out.
QString LegTime(bool used, TDateTime departure, TDateTime arrival)
{
    // The dash marks a leg that is not ticked; an empty text, returned below, marks a ticked leg
    // whose times are incomplete or run backwards.
    if (!used)
        return QStringLiteral("-");
    if (departure <= 0 || arrival <= 0 || arrival < departure)
        return QString();
    // Moments are fractions of a day, so 1440 turns the difference into minutes. Rounding matters
    // because such fractions are inexact: two and a half hours may come out a hair below 150, and
    // cutting it off would show 2 godz. 29 min. Hours are not folded into days, so 26 hours read
    // as 26 godz.
    const qint64 minutes = RoundHalfUp(static_cast<long double>(arrival - departure) * 1440.0L);
    return QStringLiteral(u"%1 godz. %2 min").arg(minutes / 60).arg(minutes % 60);
}

} // namespace

// The trip is kept as a pointer and not copied, so it must outlive the form.
TeEdycjaDelegacji::TeEdycjaDelegacji(TDelegacja *trip, QWidget *parent) : TVqxForm(parent), m_trip(trip)
{
    setObjectName(QStringLiteral("TeEdycjaDelegacji"));
    setWindowTitle(QStringLiteral("Edycja delegacji"));

    auto *pDolny = new TvqxPanel(this, alBottom);
    pDolny->setObjectName(QStringLiteral("pDolny"));
    bAnuluj = Named(new TvqxColorButton(bkCancel, pDolny), "bAnuluj");
    SetAlign(bAnuluj, alRight);
    // The member bears the same name as the button kind, so the kind needs the leading :: to be
    // found here.
    bkOK = Named(new TvqxColorButton(::bkOK, pDolny), "bkOK");
    SetAlign(bkOK, alRight);
    // With mrNone the click does not close the dialog by itself. bkOKClick sets mrOk at its very
    // end, so a failed check leaves the form open with the user's entries.
    bkOK->SetModalResult(mrNone);
    bkOK->SetOnClick([this] { bkOKClick(); });
    pDolny->setFixedHeight(bkOK->sizeHint().height() + 8);

    pcDelegacja = Named(new QTabWidget(this), "pcDelegacja");
    SetAlign(pcDelegacja, alClient);
    // The first page must be built first: the settlement page connects to the granted advance in
    // Pola and hands Pola its payout date edit.
    tsDelegacja = BuildFirstPage();
    tsRozliczenie = BuildSettlementPage();
    pcDelegacja->addTab(tsDelegacja, QStringLiteral("Polecenie wyjazdu"));
    pcDelegacja->addTab(tsRozliczenie, QStringLiteral("Rozliczenie"));

    resize(900, 640);
}

QWidget *TeEdycjaDelegacji::BuildFirstPage()
{
    auto *page = Named(new QWidget, "tsDelegacja");
    auto *columns = new QHBoxLayout(page);

    auto *left = new QGridLayout;
    eNumer = Named(new QLineEdit(page), "eNumer");
    left->addWidget(Caption(page, u"Numer delegacji:"), 0, 0);
    left->addWidget(eNumer, 0, 1);
    auto *fields = new QGridLayout;
    // Pola puts its rows in a grid of its own, nested below the number, so its row numbers from 0
    // do not collide with this page's. The page is its parent and deletes it.
    Pola = new TDelegacjaPola(page, fields);
    left->addLayout(fields, 1, 0, 1, 2);
    left->setRowStretch(2, 1);
    columns->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *firmRow = new QHBoxLayout;
    firmRow->addWidget(Caption(page, u"<b>Delegujący:</b>"));
    vqxClickableLabel9 = Named(new TvqxClickableLabel(page), "vqxClickableLabel9");
    vqxClickableLabel9->SetCaption(QStringLiteral(u"wstaw dane bieżącego użytkownika"));
    vqxClickableLabel9->SetHover(true);
    vqxClickableLabel9->SetFontColor(0x00C00000); // blue, as links are
    vqxClickableLabel9->SetOnClick([this] { vqxClickableLabel9Click(); });
    firmRow->addStretch(1);
    firmRow->addWidget(vqxClickableLabel9);
    right->addLayout(firmRow);
    gridPracodawca = Named(new TvqxUserData(page), "gridPracodawca");
    right->addWidget(gridPracodawca, 1);

    auto *personRow = new QHBoxLayout;
    personRow->addWidget(Caption(page, u"<b>Delegowany:</b>"));
    bWstawKontrahenta = Named(new TvqxColorButton(page), "bWstawKontrahenta");
    bWstawKontrahenta->SetCaptionGlyph(QStringLiteral(u"Wstaw kontrahenta"), b_Ludziki);
    bWstawKontrahenta->SetOnClick([this] { bWstawKontrahentaClick(); });
    personRow->addStretch(1);
    personRow->addWidget(bWstawKontrahenta);
    right->addLayout(personRow);
    gridPracownik = Named(new TvqxUserData(page), "gridPracownik");
    right->addWidget(gridPracownik, 1);
    // Both grids are set up alike, as each shows and edits the data of one party: the firm above,
    // the traveller below.
    for (TvqxUserData *grid : {gridPracodawca, gridPracownik}) {
        grid->SetMode(2);
        grid->SetEditing(true);
    }
    columns->addLayout(right, 1);
    return page;
}

// Creates the controls first, lays them out next and connects the signals last, so nothing done
// while building starts a computation.
QWidget *TeEdycjaDelegacji::BuildSettlementPage()
{
    auto *page = Named(new QWidget, "tsRozliczenie");
    auto *rows = new QVBoxLayout(page);

    // The legs: two lines each.
    auto *legsBox = Named(new QGroupBox(QStringLiteral("Przejazdy"), page), "gbPrzejazdy");
    auto *legs = new QGridLayout(legsBox);
    legs->setVerticalSpacing(2);
    for (int n = 0; n < 3; ++n) {
        // A reference into Legs: the pointers stored here are what the other methods use to reach
        // the leg's controls.
        TLegControls &l = Legs[size_t(n)];
        const QString number = QString::number(n + 1);
        l.cbWyjazd = Named(new QCheckBox(QStringLiteral("Przejazd ") + number, legsBox), LegName("cbWyjazd", n));
        // TripCombo sets a name of its own, which Named then replaces with the leg's name.
        l.eWyjazd = Named(TripCombo(legsBox, "", ttlMiejsca), LegName("eWyjazd", n));
        l.eWyjazdData = DateEdit(legsBox, LegName("eWyjazd", n, "data"));
        l.eWyjazdGodzina = CountEdit(legsBox, "", "0", false);
        l.eWyjazdGodzina->setObjectName(LegName("eWyjazd", n, "godzina"));
        l.ePrzyjazd = Named(TripCombo(legsBox, "", ttlMiejsca), LegName("ePrzyjazd", n));
        l.ePrzyjazdData = DateEdit(legsBox, LegName("ePrzyjazd", n, "data"));
        l.ePrzyjazdGodzina = CountEdit(legsBox, "", "0", false);
        l.ePrzyjazdGodzina->setObjectName(LegName("ePrzyjazd", n, "godzina"));
        l.eSrodek = Named(TripCombo(legsBox, "", ttlSrodkiTransportu), LegName("eSrodek", n));
        l.cbSamochodPrywatny = Named(new QCheckBox(QStringLiteral(u"samochód prywatny"), legsBox),
                                     LegName("cbSamochodPrywatny", n));
        l.cb900ccm = Named(new QCheckBox(QStringLiteral(u"ponad 900 cm3"), legsBox), LegName("cb900ccm", n));
        l.ePrzejazdKm = CountEdit(legsBox, "", "0", false);
        l.ePrzejazdKm->setObjectName(LegName("ePrzejazdKm", n));
        l.eKoszt = AmountEdit(legsBox, "", false);
        l.eKoszt->setMaximumWidth(90);
        l.eKoszt->setObjectName(LegName("eKoszt", n));
        l.ePRzejazd = AmountEdit(legsBox, "", true);
        l.ePRzejazd->setMaximumWidth(90);
        // The first leg's name is spelled with a capital R, unlike those of legs 2 and 3. Object
        // names are case-sensitive, so a lookup that builds the name with LegName will not find
        // this one.
        l.ePRzejazd->setObjectName(n == 0 ? QStringLiteral("ePRzejazd1") : LegName("ePrzejazd", n));
        l.lbCzas = Named(new QLabel(legsBox), LegName("lbCzas", n));

        // Line 1: where from and when, where to and when; line 2: how, at
        // what cost.
        const int top = n * 2;
        legs->addWidget(l.cbWyjazd, top, 0);
        legs->addWidget(Caption(legsBox, u"z:"), top, 1);
        legs->addWidget(l.eWyjazd, top, 2);
        legs->addWidget(l.eWyjazdData, top, 3);
        legs->addWidget(l.eWyjazdGodzina, top, 4);
        legs->addWidget(Caption(legsBox, u"do:"), top, 5);
        legs->addWidget(l.ePrzyjazd, top, 6);
        legs->addWidget(l.ePrzyjazdData, top, 7);
        legs->addWidget(l.ePrzyjazdGodzina, top, 8);

        legs->addWidget(l.lbCzas, top + 1, 0);
        legs->addWidget(Caption(legsBox, u"środek:"), top + 1, 1);
        auto *how = new QHBoxLayout;
        l.eSrodek->setMinimumWidth(150);
        how->addWidget(l.eSrodek, 1);
        how->addWidget(l.cbSamochodPrywatny);
        how->addWidget(l.cb900ccm);
        how->addSpacing(6);
        how->addWidget(Caption(legsBox, u"km:"));
        how->addWidget(l.ePrzejazdKm);
        how->addSpacing(6);
        how->addWidget(Caption(legsBox, u"koszt:"));
        how->addWidget(l.eKoszt);
        how->addSpacing(6);
        how->addWidget(Caption(legsBox, u"liczony:"));
        how->addWidget(l.ePRzejazd);
        // Spans columns 2 to 8, the rest of the leg's second line. The third leg has n = 2, so its
        // lines are grid rows 4 and 5.
        legs->addLayout(how, top + 1, 2, 1, 7);
    }
    legs->setColumnStretch(2, 1);
    legs->setColumnStretch(6, 1);
    rows->addWidget(legsBox);

    auto *lower = new QHBoxLayout;
    // The span, per diems and nights.
    auto *timeBox = Named(new QGroupBox(QStringLiteral(u"Czas podróży, diety i noclegi"), page), "gbCzas");
    auto *time = new QGridLayout(timeBox);
    time->setVerticalSpacing(3);
    eOdData = DateEdit(timeBox, QStringLiteral("eOdData"));
    eOdGodz = CountEdit(timeBox, "eOdGodz", "0", false);
    eDoData = DateEdit(timeBox, QStringLiteral("eDoData"));
    eDoGodz = CountEdit(timeBox, "eDoGodz", "0", false);
    // This and the next three edits show results of the computation and are therefore read-only.
    ceIleDni = CountEdit(timeBox, "ceIleDni", "0", true);
    ceIleGodz = CountEdit(timeBox, "ceIleGodz", "0", true);
    ceDietyIle = CountEdit(timeBox, "ceDietyIle", "0.#", true);
    ceNoclegiIle = CountEdit(timeBox, "ceNoclegiIle", "0", true);
    eStawkaDiety = AmountEdit(timeBox, "eStawkaDiety", false);
    cbDiety = Named(new QCheckBox(QStringLiteral("diety"), timeBox), "cbDiety");
    cbRyczaltNaNoclegi = Named(new QCheckBox(QStringLiteral(u"ryczałt za noclegi"), timeBox), "cbRyczaltNaNoclegi");
    cbRyczaltNaDojazdy = Named(new QCheckBox(QStringLiteral(u"ryczałt za dojazdy"), timeBox), "cbRyczaltNaDojazdy");
    eDataRozliczenia = DateEdit(timeBox, QStringLiteral("eDataRozliczenia"));
    eDataWyplaty = DateEdit(timeBox, QStringLiteral("eDataWyplaty"));
    int row = 0;
    // Adds one line to the time grid at the current row and moves the row on. It holds row by
    // reference, so calls to it and the lines that advance row by hand can be mixed freely; b and
    // after may be left out.
    const auto pair = [&](const char16_t *caption, QWidget *a, QWidget *b, const char16_t *after = nullptr) {
        time->addWidget(Caption(timeBox, caption), row, 0);
        time->addWidget(a, row, 1);
        if (b)
            time->addWidget(b, row, 2);
        if (after)
            time->addWidget(Caption(timeBox, after), row, 3);
        ++row;
    };
    pair(u"Wyjazd:", eOdData, eOdGodz);
    pair(u"Powrót:", eDoData, eDoGodz);
    // The length needs two edits with a word after each, more than pair can place, so this line is
    // put together by hand and advances row itself.
    time->addWidget(Caption(timeBox, u"Czas trwania:"), row, 0);
    auto *length = new QHBoxLayout;
    length->addWidget(ceIleDni);
    length->addWidget(Caption(timeBox, u"dni"));
    length->addSpacing(8);
    length->addWidget(ceIleGodz);
    length->addWidget(Caption(timeBox, u"godz."));
    length->addStretch(1);
    time->addLayout(length, row++, 1, 1, 3);
    pair(u"Stawka diety:", eStawkaDiety, nullptr);
    pair(u"Liczba diet:", ceDietyIle, cbDiety);
    pair(u"Liczba noclegów:", ceNoclegiIle, cbRyczaltNaNoclegi);
    time->addWidget(cbRyczaltNaDojazdy, row++, 2, 1, 2);
    pair(u"Data rozliczenia:", eDataRozliczenia, nullptr);
    pair(u"Data wypłaty:", eDataWyplaty, nullptr);
    time->setRowStretch(row, 1);
    time->setColumnStretch(3, 1);
    lower->addWidget(timeBox, 1);

    // The costs and what is paid out or returned.
    auto *sumBox = Named(new QGroupBox(QStringLiteral(u"Rachunek kosztów podróży"), page), "gbRachunek");
    auto *sums = new QGridLayout(sumBox);
    sums->setVerticalSpacing(3);
    ePrzejazdy = AmountEdit(sumBox, "ePrzejazdy", true);
    eDojazdyRyczalt = AmountEdit(sumBox, "eDojazdyRyczalt", true);
    eDiety = AmountEdit(sumBox, "eDiety", true);
    eNoclegi = AmountEdit(sumBox, "eNoclegi", false);
    eNoclegiRyczalt = AmountEdit(sumBox, "eNoclegiRyczalt", true);
    eInneWydatki = AmountEdit(sumBox, "eInneWydatki", false);
    eRazem = AmountEdit(sumBox, "eRazem", true);
    eZatwierdzono = AmountEdit(sumBox, "eZatwierdzono", false);
    eDoWyplaty = AmountEdit(sumBox, "eDoWyplaty", true);
    eDoZwrotu = AmountEdit(sumBox, "eDoZwrotu", true);
    const struct {
        const char16_t *Caption;
        QWidget *Edit;
    } sumRows[] = {{u"Razem przejazdy, dojazdy:", ePrzejazdy},
                   {u"w tym ryczałt za dojazdy:", eDojazdyRyczalt},
                   {u"Diety:", eDiety},
                   {u"Noclegi wg rachunków:", eNoclegi},
                   {u"Noclegi - ryczałt:", eNoclegiRyczalt},
                   {u"Inne wydatki:", eInneWydatki},
                   {u"<b>Ogółem:</b>", eRazem},
                   {u"Zatwierdzono na zł:", eZatwierdzono},
                   {u"Do wypłaty:", eDoWyplaty},
                   {u"Do zwrotu:", eDoZwrotu}};
    // Row starts again for the other grid. As pair shares this variable, it must not be called
    // from here on.
    row = 0;
    for (const auto &r : sumRows) {
        sums->addWidget(Caption(sumBox, r.Caption), row, 0);
        sums->addWidget(r.Edit, row, 1);
        ++row;
    }
    sums->setRowStretch(row, 1);
    sums->setColumnStretch(0, 1);
    lower->addWidget(sumBox, 1);
    rows->addLayout(lower, 1);

    // Every change works the settlement out again.
    for (const TLegControls &l : Legs) {
        // The pointers are copied into the lambdas, because the loop's reference ends with the
        // loop while the connections live on. The leg's combos are not connected: the text of the
        // means is read at the next computation, at the latest the one in bkOKClick.
        QCheckBox *used = l.cbWyjazd;
        ConnectGuarded(used, &QCheckBox::toggled, this, [this, used] { eKoszt1Change(used); });
        for (QLineEdit *edit : std::initializer_list<QLineEdit *>{l.eWyjazdData, l.ePrzyjazdData, l.eWyjazdGodzina,
                                                                  l.ePrzyjazdGodzina, l.eKoszt, l.ePrzejazdKm})
            ConnectGuarded(edit, &QLineEdit::textChanged, this, [this, edit] { eKoszt1Change(edit); });
        // The car boxes have their own handler because they also decide whether the cost can be
        // typed.
        for (QCheckBox *box : {l.cbSamochodPrywatny, l.cb900ccm})
            ConnectGuarded(box, &QCheckBox::toggled, this, [this] { cbCcmClick(); });
    }
    // These four pass themselves as sender so that eKoszt1Change can see that the span is now the
    // user's.
    for (QLineEdit *edit : std::initializer_list<QLineEdit *>{eOdData, eOdGodz, eDoData, eDoGodz})
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this, edit] { eKoszt1Change(edit); });
    // The granted advance sits on the first page but is part of the settlement's input, so a
    // change there must also refresh the amounts here.
    for (QLineEdit *edit : std::initializer_list<QLineEdit *>{eStawkaDiety, eNoclegi, eInneWydatki, eZatwierdzono,
                                                              Pola->eZaliczkaUdzielona})
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this] { ceClick(); });
    for (QCheckBox *box : {cbDiety, cbRyczaltNaNoclegi, cbRyczaltNaDojazdy})
        ConnectGuarded(box, &QCheckBox::toggled, this, [this] { ceClick(); });
    // From now on a new end date on the first page also sets this date to the date of issue,
    // except while Pola is quiet.
    Pola->SetPayoutDateEdit(eDataWyplaty);
    return page;
}

// A form can get more than one show event, for example when it is hidden and shown again. Loading
// on the first one alone keeps a later event from overwriting what the user has typed.
void TeEdycjaDelegacji::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeEdycjaDelegacji::FormShow()
{
    // Both flags go up before the first edit is filled. Otherwise each filled edit would start a
    // computation on half-loaded values, and its results would be written among the fields still
    // to be loaded.
    m_computing = true;
    Pola->SetQuiet(true);
    const TDelegacja &t = *m_trip;
    const bool settled = t.Settled();
    // A trip not yet settled shows just the order: the tab bar is hidden and the second page is
    // disabled too, so it cannot be reached by other means.
    pcDelegacja->tabBar()->setVisible(settled);
    pcDelegacja->setTabEnabled(1, settled);
    pcDelegacja->setCurrentIndex(0);

    gridPracodawca->ShowDane(t.Delegujacy);
    gridPracownik->ShowDane(t.Delegowany);
    eNumer->setText(t.Number());
    Pola->Load(t);
    // Without a settlement the second page keeps its controls as they were built, and bkOKClick
    // does not write them to the trip.
    if (settled) {
        for (int n = 0; n < 3; ++n) {
            TLegControls &l = Legs[size_t(n)];
            l.cbWyjazd->setChecked(t.LegUsed(n));
            l.eWyjazd->setCurrentText(t.LegFrom(n));
            l.ePrzyjazd->setCurrentText(t.LegTo(n));
            l.eSrodek->setCurrentText(t.LegMeans(n));
            ShowMoment(t.LegDeparture(n), l.eWyjazdData, l.eWyjazdGodzina);
            ShowMoment(t.LegArrival(n), l.ePrzyjazdData, l.ePrzyjazdGodzina);
            l.eKoszt->SetValue(t.LegCost(n));
            l.ePrzejazdKm->SetInteger(t.LegKm(n));
            // Not stored with the trip: a leg keeps its cost until priced again.
            l.cbSamochodPrywatny->setChecked(false);
            l.cb900ccm->setChecked(false);
        }
        eStawkaDiety->SetValue(t.AllowanceRate());
        cbDiety->setChecked(t.AllowancesGranted());
        cbRyczaltNaNoclegi->setChecked(t.LodgingAsLumpSum());
        cbRyczaltNaDojazdy->setChecked(t.CommutingAsLumpSum());
        eDataRozliczenia->SetDate(t.SettlementDate());
        eDataWyplaty->SetDate(t.PayoutDate());
        eNoclegi->SetValue(t.Lodging());
        eInneWydatki->SetValue(t.OtherExpenses());
        eZatwierdzono->SetValue(t.Approved());
    }
    Pola->SetQuiet(false);
    m_computing = false;
    // The span edits were not filled above. With the flag down, Recompute takes the span from the
    // computation and shows it, along with the other results.
    m_spanTyped = false;
    Recompute();
}

// A null sender is not a span field, so it counts as a change elsewhere.
bool TeEdycjaDelegacji::IsSpanField(QObject *sender) const
{
    return sender && (sender == eOdData || sender == eOdGodz || sender == eDoData || sender == eDoGodz);
}

void TeEdycjaDelegacji::eKoszt1Change(QObject *sender)
{
    if (m_computing)
        return;
    // The last change decides who sets the span. Typing a return time makes the span the user's;
    // changing a leg's date, cost or kilometres afterwards hands it back to the computation, and
    // the typed span is replaced.
    m_spanTyped = IsSpanField(sender);
    Recompute();
}

// Leaves m_spanTyped alone, unlike eKoszt1Change, so a typed span survives a change of the rate,
// an amount or a lump sum box.
void TeEdycjaDelegacji::ceClick()
{
    if (!m_computing)
        Recompute();
}

void TeEdycjaDelegacji::cbCcmClick()
{
    if (m_computing)
        return;
    // With a private car the cost comes from the computation, so typing is locked. Clearing the
    // box unlocks the edit and leaves the last computed cost in it as a starting value.
    for (const TLegControls &l : Legs)
        l.eKoszt->setReadOnly(l.cbSamochodPrywatny->isChecked());
    Recompute();
}

// Gathers the input with unchecked reads, since it runs at each keystroke when the texts may be
// unfinished. It changes neither the trip nor the form.
TTripSettlementInput TeEdycjaDelegacji::SettlementInput() const
{
    TTripSettlementInput in;
    for (size_t n = 0; n < Legs.size(); ++n) {
        const TLegControls &l = Legs[n];
        TTripLeg &leg = in.Legs[n];
        leg.Used = l.cbWyjazd->isChecked();
        leg.Departure = MomentOf(l.eWyjazdData, l.eWyjazdGodzina);
        leg.Arrival = MomentOf(l.ePrzyjazdData, l.ePrzyjazdGodzina);
        leg.Means = l.eSrodek->currentText();
        leg.Cost = l.eKoszt->Value();
        leg.Km = IntOf(l.ePrzejazdKm);
        leg.PrivateCar = l.cbSamochodPrywatny->isChecked();
        leg.Above900 = l.cb900ccm->isChecked();
    }
    in.SpanTyped = m_spanTyped;
    // Start and End are filled in just for a typed span; in the other case SpanTyped is false and
    // the span is left to the computation.
    if (m_spanTyped) {
        in.Start = MomentOf(eOdData, eOdGodz);
        in.End = MomentOf(eDoData, eDoGodz);
    }
    in.Stawka = eStawkaDiety->Value();
    in.Diety = cbDiety->isChecked();
    in.RyczaltNoclegi = cbRyczaltNaNoclegi->isChecked();
    in.RyczaltDojazdy = cbRyczaltNaDojazdy->isChecked();
    in.Noclegi = eNoclegi->Value();
    in.InneWydatki = eInneWydatki->Value();
    in.Zaliczka = Pola->eZaliczkaUdzielona->Value();
    in.Zatwierdzono = eZatwierdzono->Value();
    return in;
}

void TeEdycjaDelegacji::Recompute()
{
    const TTripSettlementInput in = SettlementInput();
    // The result is kept in a member because bkOKClick stores this same object in the trip, so
    // what is saved matches what was last computed.
    m_settlement = ComputeTripSettlement(in);
    ShowSettlement();
}

void TeEdycjaDelegacji::ShowSettlement()
{
    const TTripSettlement &s = m_settlement;
    // Setting the edits below fires their change signals; with the flag up the handlers return at
    // once instead of calling Recompute from within itself.
    m_computing = true;
    for (size_t n = 0; n < Legs.size(); ++n) {
        TLegControls &l = Legs[n];
        // A cost the user typed is never overwritten, as this applies to private cars alone. An
        // equal value is skipped so that the edit is not rewritten without need.
        if (l.cbSamochodPrywatny->isChecked() && l.eKoszt->Value() != s.LegCosts[n])
            l.eKoszt->SetValue(s.LegCosts[n]);
        // The computation may return another text for the means than the one given; the combo is
        // touched just when they differ.
        if (l.eSrodek->currentText() != s.LegMeans[n])
            l.eSrodek->setCurrentText(s.LegMeans[n]);
        l.ePRzejazd->SetValue(s.LegCounted[n]);
        // The travelling time is worked out from the edits themselves, so it follows the typed
        // text even for a leg with nothing else to count.
        l.lbCzas->setText(LegTime(l.cbWyjazd->isChecked(), MomentOf(l.eWyjazdData, l.eWyjazdGodzina),
                                  MomentOf(l.ePrzyjazdData, l.ePrzyjazdGodzina)));
    }
    // A typed span is not written back, or the edits would change under the user's hands: a time
    // entered before its date gives the moment 0, and showing that would clear the time again.
    if (!m_spanTyped) {
        ShowMoment(s.Start, eOdData, eOdGodz);
        ShowMoment(s.End, eDoData, eDoGodz);
    }
    ceIleDni->SetInteger(s.Days);
    ceIleGodz->SetInteger(s.Hours);
    // The edit's format 0.# allows one decimal, so two and a half per diems read 2.5 and two read
    // 2.
    ceDietyIle->SetValue(s.PerDiemCount());
    ceNoclegiIle->SetInteger(s.Nights);
    eDiety->SetValue(s.Diety);
    eNoclegiRyczalt->SetValue(s.NoclegiRyczalt);
    eDojazdyRyczalt->SetValue(s.DojazdyRyczalt);
    ePrzejazdy->SetValue(s.Przejazdy);
    eRazem->SetValue(s.Razem);
    eDoWyplaty->SetValue(s.DoWyplaty);
    eDoZwrotu->SetValue(s.DoZwrotu);
    m_computing = false;
}

void TeEdycjaDelegacji::bWstawKontrahentaClick()
{
    // A null result means nobody was chosen and the grid keeps its data. The trip is not changed
    // until the dialog is accepted.
    if (const tVqxItem *chosen = SelectContractor())
        gridPracownik->ShowDane(chosen->Dane);
}

void TeEdycjaDelegacji::vqxClickableLabel9Click()
{
    const tVqxItem *user = GetOrCreateCurrentUser();
    // Asks first, showing the data to be inserted, because a yes replaces whatever the firm's grid
    // holds.
    if (UiHooks().MessageDialog(QStringLiteral(u"Czy wstawić dane bieżącego użytkownika?\r\n") +
                                DaneSummaryHtml(user->Dane)))
        gridPracodawca->ShowDane(user->Dane);
}

// Works in three steps: read and check the settlement page, let Pola check and write the first
// page, then write the rest. The settlement checks must stay ahead of Pola->Store, which already
// changes the trip; a failure after it would leave the trip half written.
void TeEdycjaDelegacji::bkOKClick()
{
    TDelegacja &t = *m_trip;
    const bool settled = t.Settled();
    // Everything is read and checked before the trip changes.
    struct TLegValues {
        TDateTime Departure, Arrival;
        int Km;
    };
    std::array<TLegValues, 3> legs{};
    TDateTime settledOn = 0, paidOn = 0;
    Money rate, lodging, other, approved;
    // For an unsettled trip the second page is out of reach, so its edits are not checked and
    // cannot hold up the dialog.
    if (settled) {
        // All three legs are checked, ticked or not, because the times and kilometres of unticked
        // legs are stored as well.
        for (size_t n = 0; n < Legs.size(); ++n) {
            const TLegControls &l = Legs[n];
            legs[n].Departure = MomentOf(l.eWyjazdData->CheckedDate(), l.eWyjazdGodzina->CheckedInteger());
            legs[n].Arrival = MomentOf(l.ePrzyjazdData->CheckedDate(), l.ePrzyjazdGodzina->CheckedInteger());
            legs[n].Km = l.ePrzejazdKm->CheckedInteger();
            // Called for its check alone. The cost that is saved comes from m_settlement, which
            // for a private car is the computed one.
            l.eKoszt->CheckedValue();
        }
        settledOn = eDataRozliczenia->CheckedDate();
        paidOn = eDataWyplaty->CheckedDate();
        rate = eStawkaDiety->CheckedValue();
        lodging = eNoclegi->CheckedValue();
        other = eInneWydatki->CheckedValue();
        approved = eZatwierdzono->CheckedValue();
    }
    // The first page's dates and amounts are checked before any is written.
    Pola->Store(t);
    // Brings m_settlement up to date with the edits as they stand, including a means of transport
    // chosen since the last computation.
    Recompute();
    t.SetNumber(eNumer->text());
    // Start as copies of the trip's data, and the grids write into them, so comparing the copies
    // with the originals shows whether anything was edited.
    TDane firm = t.Delegujacy, person = t.Delegowany;
    gridPracodawca->GetDane(firm);
    gridPracownik->GetDane(person);
    if (!(firm == t.Delegujacy) || !(person == t.Delegowany)) {
        t.Delegujacy = firm;
        t.Delegowany = person;
        t.Changed();
    }
    // Done here and not while typing, so a cancelled dialog adds no words to the dictionaries.
    Pola->RememberTexts();
    if (settled) {
        for (size_t n = 0; n < Legs.size(); ++n) {
            const TLegControls &l = Legs[n];
            const int i = int(n);
            // The cost is missing from these setters on purpose of order: it arrives with
            // StoreSettlement below, together with the means.
            t.SetLegUsed(i, l.cbWyjazd->isChecked());
            t.SetLegFrom(i, l.eWyjazd->currentText());
            t.SetLegTo(i, l.ePrzyjazd->currentText());
            t.SetLegDeparture(i, legs[n].Departure);
            t.SetLegArrival(i, legs[n].Arrival);
            t.SetLegKm(i, legs[n].Km);
            RememberTripText(ttlMiejsca, l.eWyjazd);
            RememberTripText(ttlMiejsca, l.ePrzyjazd);
            RememberTripText(ttlSrodkiTransportu, l.eSrodek);
        }
        // Uses the values checked at the top instead of reading the edits again, so nothing can
        // fail between these setters.
        t.SetAllowanceRate(rate);
        t.SetAllowancesGranted(cbDiety->isChecked());
        t.SetLodgingAsLumpSum(cbRyczaltNaNoclegi->isChecked());
        t.SetCommutingAsLumpSum(cbRyczaltNaDojazdy->isChecked());
        t.SetSettlementDate(settledOn);
        t.SetPayoutDate(paidOn);
        t.SetLodging(lodging);
        t.SetOtherExpenses(other);
        t.SetApproved(approved);
        // The legs' costs and means, the per diems, lump sums and totals.
        t.StoreSettlement(m_settlement);
    }
    // Accepting the dialog reports a change even when no value differs from before.
    t.Changed();
    // Must stay last: this is what closes the dialog, so an exception in any earlier step keeps it
    // open.
    SetModalResult(mrOk);
}

// Returns true when the user accepted, and the trip has been updated by then. After a cancel the
// trip is as it was, since the form writes to it in bkOKClick alone. The unique_ptr deletes the
// form on either way out.
bool ShowTripEditor(TDelegacja &trip)
{
    std::unique_ptr<TeEdycjaDelegacji> form(CreateForm<TeEdycjaDelegacji>(&trip));
    return form->ShowModal() == mrOk;
}

// Puts the editor in the EditTrip slot, so code that holds a trip can open it without knowing this
// form. It has to run before the slot is used for this editor to appear.
void RegisterTripDialogs()
{
    TripSlots().EditTrip.Register([](TDelegacja &trip) { return ShowTripEditor(trip); });
    RegisterNowaDelegacja();
}
