// The subscriptions' commands over many objects: series of payment forms,
// the same subscription for a group of contractors, the reorderings, and the
// registration of the class, the list and the new-document entry.
#include "modules/Abonament.h"

#include "contacts/WybierzKontrahentow.h"
#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "data/VqxList.h"
#include "payments/Przelewy.h"
#include "app/PrintEngine.h"
#include "app/ListModuleParts.h"
#include "app/Permissions.h"
#include "ui/InputBoxes.h"
#include "ui/SlotGuard.h"

#include <QHash>

#include <limits>

using namespace abon;

// ---- Payment forms ---------------------------------------------------------------------

qsizetype PrintPaymentForms(TAbonament &abonament, const TPaymentFormsSeries &series)
{
    // The months from the first date to the last: counted in 64 bits (a
    // count times the months per period passes the range of int), and a
    // series whose dates would leave the calendar is refused before any form
    // is printed.
    const qint64 lastOffset = qint64(qMax(series.Count, 1) - 1) * abonament.PeriodMonths();
    // A first date of 0 means a series without dates, so nothing is checked. Otherwise 12 forms at
    // 3 months per period give an offset of 11 * 3 = 33 months. The limit test stands first, so
    // the cast to int is made only for an offset that fits.
    if (series.FirstDate != 0 &&
        (lastOffset > std::numeric_limits<int>::max() || AddMonths(int(lastOffset), series.FirstDate) == 0))
        RaiseError(QStringLiteral(u"Daty kolejnych wpłat wykraczają poza rok 9999: zmniejsz liczbę wpłat."));
    tVqxItem *user = GetOrCreateCurrentUser();
    const TOpcje &o = Opcje();
    // PrzelewNaCzystejKartce wins: PrzelewSkrocony is looked at only when it is off.
    const int formKind = o.PrzelewNaCzystejKartce ? 0 : o.PrzelewSkrocony ? 26 : 27;
    TPrintSwitches switches(series.Quick, false);
    qsizetype printed = 0;
    // A count of zero or less prints nothing and returns 0 without a message.
    for (int i = 1; i <= series.Count; ++i) {
        // A temporary transfer: printed, never stored.
        TPrzelew form;
        form.Zleceniodawca = abonament.Dane;
        if (user)
            form.Odbiorca = user->Dane;
        // Each date is counted from the first one, not from the form before, so a day cut short by
        // one month is not carried into the next. At 3 months per period the forms 1, 2 and 3 get
        // the offsets 0, 3 and 6.
        const TDateTime date = AddMonthsIfSet(int(qint64(i - 1) * abonament.PeriodMonths()), series.FirstDate);
        form.SetDocDate(date);
        form.SetTitle(FormatSafe(u"%s [%d/%d] %s", {series.Title, i, series.Count, FormatDateShort(date)}));
        form.SetAmount(series.Amount);
        form.SetFormKind(formKind);
        form.SetCashDeposit(false);
        // An amount of zero or less and a date of 0 are switched off here, so the form carries
        // neither.
        form.SetPrintAmount(series.Amount > Money());
        form.SetPrintDate(date != 0);
        // A false result ends the whole series; the forms before it stay counted, this one does
        // not.
        if (!DocumentsServices().PrintStandardForm(&form))
            break;
        ++printed;
    }
    if (printed > 0)
        UiHooks().MessageDialog(QStringLiteral(u"Wydrukowałem przelewów: ") + QString::number(printed));
    return printed;
}

qsizetype PrintPaymentFormsAsked(TAbonament &abonament)
{
    GetOrCreateCurrentUser();
    TInputBoxExRequest request;
    request.Caption = QStringLiteral(u"Drukuj dowody wpłaty wg ustawień");
    request.Prompt[0] = QStringLiteral(u"Podstawowy tytuł wpłaty");
    request.Default[0] = abonament.GetKrotkaNazwa();
    request.IntCaption[0] = QStringLiteral(u"Ile kolejnych wpłat");
    request.Int[0] = 12;
    request.BoolCaption[0] = QStringLiteral(u"Szybkie drukowanie bez podglądu");
    request.KwotaCaption[0] = QStringLiteral(u"Kwota wpłaty (zero jeśli bez kwoty)");
    // The proposed amount comes from the present lines and price flags, not from the amount stored
    // for the last invoice.
    request.Kwota[0] = abonament.GetGrossTotal();
    request.DateCaption = QStringLiteral(u"Pierwsza data wpłaty (puste jeśli bez daty)");
    // This is the stored date of the next invoice; when it is 0, the series is proposed without
    // dates.
    request.Date = abonament.NextInvoice();
    TvqxInputBoxResult result;
    if (!InputBoxEx(request, result).OK)
        return 0;
    TPaymentFormsSeries series;
    series.Title = result.Text1;
    series.Count = result.Int1;
    series.Quick = result.Bool1;
    series.Amount = result.Kwota1;
    series.FirstDate = result.Data;
    return PrintPaymentForms(abonament, series);
}

// ---- A group of contractors --------------------------------------------------------------

qsizetype NewSubscriptionsForGroup(TAbonament &wzor)
{
    tVqxList &list = SubscriptionsListOrError();
    // The right is asked before the first question, so nobody picks contractors for an action that
    // is then refused.
    RequireRight(&list, TRight::Add);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy wprowadzić taki abonament dla grupy kontrahentów?\r\n") +
                                 wzor.OpisHtmlDoListy()))
        return 0;
    TStringsWithObjects chosen;
    if (!SelectContractors(&chosen) || chosen.isEmpty())
        return 0;
    qsizetype made = 0;
    for (const TStringWithObject &entry : chosen) {
        // Entries that carry no party object are passed over without a question.
        auto *party = dynamic_cast<tVqxItem *>(entry.Object);
        if (!party)
            continue;
        if (!UiHooks().MessageDialog(QStringLiteral(u"Czy wprowadzić taki abonament dla tego kontrahenta?\r\nKontrahent: ") +
                                     party->OpisHtmlDoListy() + QStringLiteral("\r\nAbonament: ") +
                                     wzor.OpisHtmlDoListy())) {
            // A refusal skips only this contractor unless the user also wants to stop. Stopping
            // keeps the subscriptions already added and returns their number without the closing
            // message.
            if (UiHooks().MessageDialog(QStringLiteral(u"Przerwać?")))
                return made;
            continue;
        }
        auto copy = std::make_unique<TAbonament>();
        // The copy comes first because it also brings the template's contractor and own account;
        // both are replaced below.
        copy->CopyDataFrom(&wzor);
        // The copied lines live in the lines list, which is what this flag tells.
        copy->SetNewFormat(true);
        copy->Dane = party->Dane;
        // An empty account here means the firm's own.
        copy->SetOwnAccount(party->OtherAccount());
        // From here on the list owns the copy.
        list.Add(copy.release());
        ++made;
    }
    UiHooks().MessageDialog(QStringLiteral(u"Wprowadziłem ") + QString::number(made) +
                            QStringLiteral(u" nowych abonamentów."));
    return made;
}

// ---- Reordering --------------------------------------------------------------------------------

namespace {

// Turns each order into a text key, so that SortSubscriptions needs a single text comparison for
// every order.
QString SortKey(const TAbonament &a, TSubscriptionSort by)
{
    switch (by) {
    case TSubscriptionSort::NextDate:
        // Padding makes the text order equal to the number order: day 9 would otherwise follow day
        // 10. The time of day is dropped, so 45000.75 gives "0000045000", and a subscription
        // without a next invoice gives all zeros and comes first.
        return QString::number(qint64(std::trunc(a.NextInvoice()))).rightJustified(10, QLatin1Char('0'));
    case TSubscriptionSort::ContractNumber:
        return DocNumberSortKey(a.ContractNumber());
    case TSubscriptionSort::Surname:
        return a.Dane.Nazwisko;
    case TSubscriptionSort::Address:
        // Kod leads, so entries are grouped by it before Miasto and Adres decide.
        return a.Dane.Kod + QLatin1Char(' ') + a.Dane.Miasto + QLatin1Char(' ') + a.Dane.Adres;
    case TSubscriptionSort::ContractorId:
        return a.Dane.ID;
    }
    return QString();
}

} // namespace

void SortSubscriptions(TSubscriptionSort by)
{
    tVqxList &list = SubscriptionsListOrError();
    SaveListSorted(list, [&list, by] {
        // The keys a slice at a time; the order changes only after the last.
        QHash<const tVqxObject *, QString> keys;
        ForListEntriesInSteps(list, QStringLiteral(u"Przygotowuję listę abonamentów"), [&](qsizetype i) {
            // An entry of another class gets no key; the lookup below then yields an empty text,
            // which sorts it to the front.
            if (const auto *a = dynamic_cast<const TAbonament *>(list.GetItem(i)))
                keys.insert(a, SortKey(*a, by));
        });
        // The keys are ready by now, so a comparison costs two lookups instead of building both
        // texts again. The comparison goes by character codes, not by the Polish alphabet: a name
        // with "Ł" comes after one with "Z".
        list.Sort([&keys](tVqxObject *a, tVqxObject *b) {
            return keys.value(a).compare(keys.value(b), Qt::CaseInsensitive);
        });
    });
}
