// The two printouts of a business trip: the trip order and its settlement,
// both tables of the table printer (print kind Delegacja) with the trip's texts in
// its captions. The printer is set back to portrait afterwards, also when
// the printout failed or was cancelled.
#include "staff/Delegacja.h"

#include "core/DateTimeFormat.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "data/PartyTexts.h"
#include "app/PrintEngine.h"
#include "app/TablePrint.h"

namespace {

using F = TripField;


// Data for print markup: escaped, and no bar (a cell break in a row, a line
// break in a text).
QString Esc(const QString &text)
{
    QString s = EscapeMarkup(text);
    s.replace(u'|', u'/');
    return s;
}

QString DaysText(int days)
{
    return days == 1 ? QStringLiteral(u"1 dzień") : QString::number(days) + QStringLiteral(" dni");
}

struct TPortraitAfter {
    ~TPortraitAfter() { SetPrinterLandscape(false); }
};

// The person, the destination, the term and the purpose, signed by the
// firm; ending tells what follows.
QString PersonBlock(const TDelegacja &trip, const QString &ending)
{
    return FormatSafe(u"<opisfont>delegowany:<br><textfont><b>%s %s</b>  %s<br>do: <b>%s</b><br>na okres od: "
                      u"<b>%s</b><br>do: <b>%s</b> (%s łącznie)<br><opisfont>cel wyjazdu służbowego:<br><textfont>"
                      u"<b>%s</b><br>środki lokomocji: %s<br><opisfont><right>Podpis delegującego:<br><textfont><i>"
                      u"%s %s</i><br><left>%s",
                      {Esc(trip.Delegowany.Imie), Esc(trip.Delegowany.Nazwisko), Esc(trip.JobTitle()),
                       Esc(trip.Destination()), FormatDateFull(trip.TermFrom()),
                       FormatDateFull(trip.TermTo()), DaysText(trip.TripDays()),
                       Esc(trip.Purpose()), Esc(trip.MeansOfTransport()),
                       Esc(trip.Delegujacy.Imie), Esc(trip.Delegujacy.Nazwisko), ending});
}

QString FirmBlock(const TDelegacja &trip)
{
    return QStringLiteral(u"<left>Delegujący:<textfont><br>") + DaneShortHtml(trip.Delegujacy) +
           QStringLiteral("<br><br>");
}

// The six texts of a trip printout in the table printer's captions: the
// title block on top, the person beside place and date, the rest below.
void PlaceTexts(TTableSettings &s, const QString &bottomRight, const QString &bottomLeft, const QString &topRight,
                const QString &topLeft, const QString &bottomText, const QString &topText)
{
    s.BottomRightCaption = bottomRight;
    s.BottomLeftCaption = bottomLeft;
    s.TopRightCaption = topRight;
    s.TopLeftCaption = topLeft;
    s.BottomText = bottomText;
    s.TopText = topText;
}

// A sum row of the settlement: the label right-aligned in the third column.
QString SumRow(const QString &label, const QString &amount)
{
    return QStringLiteral("||<p align=\"alRight\"></>") + label + QStringLiteral("|<right>") + amount;
}

} // namespace

void TDelegacja::PrintTripOrder()
{
    TPortraitAfter portrait;
    const QString number = Number();
    QString title = QStringLiteral(u"<titlefont>Polecenie wyjazdu służbowego");
    if (!number.isEmpty())
        title += QStringLiteral(" nr ") + Esc(number);
    title += QStringLiteral("<br>") + FirmBlock(*this);

    const QString issue =
        FormatSafe(u"<right><opisfont>miejsce i data sporządzenia<br><textfont>%s, %s<Hr><br>",
                   {Esc(IssuePlace()), FormatDateLong(IssueDate())}) +
        QStringLiteral(u"<left><titlefont>Potwierdzenie pobytu:<br><opisfont>(pieczęć, data i podpis)");

    const Money requested = AdvanceRequested(), granted = AdvanceGranted();
    const QString person = Esc(Delegowany.Imie) + QLatin1Char(' ') + Esc(Delegowany.Nazwisko);
    const QString advance =
        FormatSafe(u"Proszę o wypłatę zaliczki w kwocie <b>%s</b><br><opisfont>słownie: %s<textfont><br><br><br>"
                   u"<right><i>%s</i><br><br><left>Zatwierdzono do wypłaty: <b>%s</b><br><opisfont>słownie: %s"
                   u"<textfont><br><br><br><right><i>%s %s</i><br><left>",
                   {MoneyToText(requested), AmountInWords(requested), person, MoneyToText(granted),
                    AmountInWords(granted), Esc(Delegujacy.Imie), Esc(Delegujacy.Nazwisko)}) +
        QStringLiteral(u"<hr><br>Potwierdzam odbiór zaliczki w kwocie ") + MoneyToText(granted) +
        QStringLiteral(u". Zobowiązuję się rozliczyć zaliczkę w ciągu 7 dni od zakończenia podróży służbowej."
                       u"<br><br><br><right><i>") +
        person +
        QStringLiteral(u"</i><br><left><br>Sumę rozliczenia otrzymałem:<br><br><right><opisfont>(podpis "
                       u"pracownika jeśli wypłata,<br>podpis kasjera jeśli zwrot)<br>");

    TTableSettings s;
    s.Header = true;
    PlaceTexts(s, QString(), advance, issue, PersonBlock(*this, QStringLiteral("<br>")), QString(), title);
    PrintTable(this, TPrintKind::Delegacja, QStringList(), QStringLiteral("Delegacja ") + number, s);
}

QStringList TDelegacja::TripSettlementRows() const
{
    QStringList rows;
    rows << QStringLiteral(u"Wyjazd - miejscowość<br>dzień, godzina|Przyjazd - miejscowość<br>dzień, "
                           u"godzina|Środek lokomocji|<right>Koszt przejazdu<br>zł,gr");
    std::array<Money, 3> costs{};
    std::array<bool, 3> used{};
    for (int leg = 0; leg < 3; ++leg) {
        used[size_t(leg)] = LegUsed(leg);
        costs[size_t(leg)] = LegCost(leg);
        if (used[size_t(leg)])
            rows << FormatSafe(u"%s<br>%s|%s<br>%s|%s|<right>%s",
                               {Esc(LegFrom(leg)),
                                FormatDateTimeFull(LegDeparture(leg)),
                                Esc(LegTo(leg)), FormatDateTimeFull(LegArrival(leg)),
                                Esc(LegMeans(leg)), MoneyToText(costs[size_t(leg)])});
        else if (leg == 0)
            rows << QStringLiteral("|||");
    }
    const Money commuting = CommutingLumpSum();
    // The legs printed above and the commuting lump sum, nothing else: a leg
    // taken out of the trip is not paid.
    const Money travel = TravelOfUsedLegs(costs, used, commuting);
    rows << SumRow(QStringLiteral(u"Ryczałt za dojazdy:"), MoneyTextOrEmpty(commuting))
         << SumRow(QStringLiteral(u"Razem przejazdy, dojazdy:"), MoneyToText(travel))
         << SumRow(QStringLiteral("Diety:"), MoneyTextOrEmpty(Allowances()))
         << SumRow(QStringLiteral(u"Noclegi wg rachunków:"), MoneyTextOrEmpty(Lodging()))
         << SumRow(QStringLiteral(u"Noclegi - ryczałt:"), MoneyTextOrEmpty(LodgingLumpSum()))
         << SumRow(QStringLiteral(u"Inne wydatki: ___ załączników na sumę:"),
                   MoneyTextOrEmpty(OtherExpenses()))
         << SumRow(QStringLiteral(u"<b>Ogółem:</b>"), MoneyTextOrEmpty(Total()))
         << SumRow(QStringLiteral(u"Zatwierdzono na zł:"), MoneyTextOrEmpty(Approved()))
         << QStringLiteral("||Pobrano zaliczkę:|<right><p align=\"alRight\"></>") +
                MoneyTextOrEmpty(AdvanceGranted())
         << SumRow(QStringLiteral(u"Do wypłaty:"), MoneyToText(ToPay()))
         << SumRow(QStringLiteral(u"Do zwrotu:"), MoneyToText(ToRefund()));
    return rows;
}

bool TDelegacja::PrintTripSettlement()
{
    TPortraitAfter portrait;
    const QString number = Number();
    TTableSettings s;
    s.Header = true;
    s.TitleOnPage1 = true;
    s.Title = QStringLiteral(u"<titlefont>Rozliczenie wyjazdu służbowego nr ") + Esc(number);
    PlaceTexts(s,
               QStringLiteral(u"Sumę rozliczenia otrzymałem:<br><br><right><opisfont>(podpis pracownika jeśli "
                              u"wypłata,<br>podpis kasjera jeśli zwrot)<br>"),
               QString(),
               FormatSafe(u"<right><opisfont>data rozliczenia<br><textfont>%s<Hr><br>",
                          {FormatDateLong(SettlementDate())}),
               PersonBlock(*this, QStringLiteral(u"<br><titlefont>Rachunek kosztów podróży<textfont>")), QString(),
               FirmBlock(*this));
    PrintTable(this, TPrintKind::Delegacja, TripSettlementRows(), QStringLiteral("Rozliczenie ") + number, s);
    return PrintState().Printed;
}
