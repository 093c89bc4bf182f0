/*
 * Gives business objects their default behaviour and filters lists of them. Almost everything
 * rests on one virtual call, GetStdDane: the details text, the journal entries, the party and
 * period test and the list filters read the summary it fills, so a class that overrides it changes
 * them all. Operations without a default throw EAbstractError, which PokazSzczegoly catches by
 * type to tell "not available" from a failure. The list functions walk the raw items, skip what is
 * not a common object and pass the matches on to a list or to strings.
 */
#include "data/CommonObject.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/LogLinesWhenDurable.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/PrintFields.h"
#include "data/Services.h"

// Both names go in through one arg call, so a "%1" or "%2" inside a name is not substituted again.
EAbstractError::EAbstractError(const QString &className, const QString &operation)
    : Exception(QStringLiteral(u"Operacja %1.%2 nie jest dostępna.").arg(className, operation))
{
}

VQX_DEFINE_CLASS(TVqxCustomCommonObject, tVqxObject)
VQX_DEFINE_CLASS(TVqxCommonObject, TVqxCustomCommonObject)

namespace {

// The value is inserted as markup, so free text has to be escaped by the caller; GetSzczegoly does
// that for document, number and title.
QString DetailLine(const QString &label, const QString &value)
{
    return label + QStringLiteral("<b>") + value + QStringLiteral("</b>") + kCrLfText;
}

// The message of a failure, to be shown inside another message: without the
// leading '%' that the error routine puts before it.
QString FailureText(const std::exception &e)
{
    const auto *ex = dynamic_cast<const Exception *>(&e);
    QString text = ex ? ex->Message() : QString::fromLocal8Bit(e.what());
    if (text.startsWith(QLatin1Char('%')))
        text.remove(0, 1);
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// TVqxCustomCommonObject

void TVqxCustomCommonObject::GetStdDane(TvqxStdDane &dane) const
{
    // Starting from a fresh record matters because Select and CopyMatchingItems reuse one record
    // for many objects; without it, fields of the previous object would show through.
    dane = TvqxStdDane();
    dane.Tytul = HtmlToText(GetKrotkaNazwa());
}

TDateTime TVqxCustomCommonObject::GetStdData() const
{
    TvqxStdDane dane;
    GetStdDane(dane);
    return dane.Data;
}

QString TVqxCustomCommonObject::GetSzczegoly() const
{
    TvqxStdDane d;
    GetStdDane(d);
    return DetailLine(QStringLiteral("Dokument: "), EscapeMarkup(d.Dokument)) +
           DetailLine(QStringLiteral("Numer: "), EscapeMarkup(d.Numer)) +
           DetailLine(QStringLiteral("Data: "), FormatDateLong(d.Data)) +
           DetailLine(QStringLiteral("Kwota: "), MoneyToText(d.Kwota)) +
           DetailLine(QStringLiteral(u"Tytułem: "), EscapeMarkup(d.Tytul)) + QStringLiteral("Kontrahent: ") + kCrLfText +
           DaneSummaryHtml(d.Dane);
}

void TVqxCustomCommonObject::PokazSzczegoly()
{
    UiHooks().MessageDialog(QStringLiteral(u"%Szczegóły dokumentu:\r\n") + GetSzczegoly());
}

void TVqxCustomCommonObject::ZapiszDoDziennika(const QString &what) const
{
    TvqxStdDane dane;
    GetStdDane(dane);
    AddJournalEntry(what, dane);
}

// The entry text is built here, at the time of the call, so it describes the object as it is now
// even if the line is written later.
void TVqxCustomCommonObject::ZapiszDoDziennikaZeZmiana(const tVqxList *list, const QString &what) const
{
    TvqxStdDane dane;
    GetStdDane(dane);
    AppendLogLineWhenDurable(list, JournalFileName(), JournalEntryText(what, dane));
}

// A class that overrides only OpisHtmlDoListy thereby also gets its short name and, through
// GetStdDane, its Tytul.
QString TVqxCustomCommonObject::GetKrotkaNazwa() const { return OpisHtmlDoListy(); }

QString TVqxCustomCommonObject::OpisHtmlDoListy() const { return {}; }

// ---------------------------------------------------------------------------
// TVqxCommonObject

void TVqxCommonObject::PokazSzczegoly()
{
    TUiHooks &ui = UiHooks();
    if (ui.MessageDialog(QStringLiteral(u"Czy chcesz przejść do edycji tego elementu?\r\n") + GetSzczegoly())) {
        try {
            // The result is not used: a cancelled edit ends the same way as a finished one,
            // without the printing question.
            Edytuj();
        } catch (const EAbstractError &) {
            // This handler must stand before the general one, which would otherwise show the
            // missing operation as an ordinary failure. What is raised here is not caught by the
            // handler below, as both belong to the same try.
            RaiseInternalError(ClassName() + QStringLiteral(".Edytuj"),
                               QStringLiteral(u"Edycja tego elementu nie była możliwa."));
        } catch (const std::exception &e) {
            if (IsSilentAbort(e))
                throw;
            ui.MessageDialog(QStringLiteral(u"%Edycja tego elementu nie powiodła się.\r\n") + FailureText(e));
        }
        return;
    }
    if (!ui.MessageDialog(QStringLiteral(u"Czy chcesz wydrukować ten element?\r\n") + GetSzczegoly()))
        return;
    try {
        // Two levels are needed because an exception thrown inside a handler leaves its own try: a
        // failure of the substitute PrintMarkup is reported by the outer handler, just like a
        // failure of Drukuj.
        try {
            Drukuj();
        } catch (const EAbstractError &) {
            Services().PrintMarkup(this, GetKrotkaNazwa(), GetSzczegoly());
        }
    } catch (const std::exception &e) {
        if (IsSilentAbort(e))
            throw;
        ui.MessageDialog(QStringLiteral(u"%Wydrukowanie tego elementu nie powiodło się.\r\n") + FailureText(e));
    }
}

void TVqxCommonObject::SetSgRow(TRowWriter &, TGridSums &) const {}

bool TVqxCommonObject::Edytuj() { throw EAbstractError(ClassName(), QStringLiteral("Edytuj")); }

void TVqxCommonObject::Drukuj() { throw EAbstractError(ClassName(), QStringLiteral("Drukuj")); }

void TVqxCommonObject::FillStdPola(QStringList &strings) const
{
    strings.clear();
    AddStdPola(QString(), strings);
}

void TVqxCommonObject::AddStdPola(const QString &, QStringList &) const {}

void TVqxCommonObject::GetStdPola(const QString &, QStringList &strings) const { strings.clear(); }

TVqxCommonObject *TVqxCommonObject::GetParent() const
{
    if (!OwnerList)
        return nullptr;
    // The cast also gives nullptr when the list has no owner or its owner is not a common object.
    return dynamic_cast<TVqxCommonObject *>(OwnerList->Owner);
}

bool TVqxCommonObject::Pasuje(const TDane &party, TDateTime dateFrom, TDateTime dateTo) const
{
    TvqxStdDane d;
    GetStdDane(d);
    // Both limits are inclusive: with dateFrom 0 and dateTo 45000, a date of 45000 passes and
    // 45001 does not.
    return (dateFrom == 0 || dateFrom <= d.Data) && (dateTo == 0 || d.Data <= dateTo) && PartyMatches(party, d.Dane);
}

void TVqxCommonObject::CopyDataFrom(const tVqxObject *)
{
    throw EAbstractError(ClassName(), QStringLiteral("CopyDataFrom"));
}

// ---------------------------------------------------------------------------
// Selecting objects by their summary

bool PartyMatches(const TDane &a, const TDane &b)
{
    if (!TextEquals(a.Kod, b.Kod))
        return false;
    const QString nipA = DigitsOnly(a.NIP);
    const QString nipB = DigitsOnly(b.NIP);
    // Only digits count, so "12-34" equals "1234". Once both sides have digits the names are not
    // consulted, even if they differ; if one side has none, the names decide.
    if (!nipA.isEmpty() && !nipB.isEmpty())
        return nipA == nipB;
    return TextEquals(a.Nazwa, b.Nazwa);
}

qsizetype Select(tVqxList &list, tVqxList &target, bool clearFirst, const TvqxSelectCriteria &criteria, Money *total)
{
    if (total)
        *total = Money();
    if (clearFirst)
        target.Clear();
    const qsizetype n = list.Count();
    TvqxStdDane d;
    // The count is taken once, so entries appended during the walk are not visited, while the
    // RawCount check ends the loop if the list shrinks meanwhile.
    for (qsizetype i = 0; i < n && i < list.RawCount(); ++i) {
        auto *o = dynamic_cast<TVqxCustomCommonObject *>(list.RawItem(i));
        if (!o)
            continue;
        o->GetStdDane(d);
        if (criteria.Party && !DaneEqual(*criteria.Party, d.Dane))
            continue;
        if (!criteria.Text.isEmpty() && !TextContains(criteria.Text, DaneToTextRow(d.Dane)))
            continue;
        if (!criteria.TitleText.isEmpty() && !TextContains(criteria.TitleText, d.Tytul))
            continue;
        if (!criteria.NumberText.isEmpty() && !TextContains(criteria.NumberText, d.Numer))
            continue;
        if (criteria.DateFrom != 0 && !(criteria.DateFrom <= d.Data))
            continue;
        if (criteria.DateTo != 0 && !(d.Data <= criteria.DateTo))
            continue;
        // A zero amount means no limit, so neither bound can be set at zero itself. With MinAmount
        // 100 and MaxAmount 0, an amount of 100 passes and 99 is skipped.
        if (criteria.MinAmount != Money() && d.Kwota < criteria.MinAmount)
            continue;
        if (criteria.MaxAmount != Money() && d.Kwota > criteria.MaxAmount)
            continue;
        if (total)
            *total += d.Kwota;
        target.Add(o);
    }
    // Without clearFirst this count includes what target held before, whereas total covers only
    // the objects matched in this call.
    return target.Count();
}

void ClearListOrStrings(TListOrStrings target)
{
    // When both pointers are set the list wins, here as in AddToListOrStrings and
    // ListOrStringsCount.
    if (target.List)
        target.List->Clear();
    else if (target.Strings)
        target.Strings->clear();
}

qsizetype AddToListOrStrings(TListOrStrings target, tVqxObject *object)
{
    if (target.List)
        return target.List->Add(object);
    if (target.Strings) {
        // Strings need a description, which only a common object can give; a list takes the object
        // as it is.
        auto *common = dynamic_cast<TVqxCustomCommonObject *>(object);
        if (!common)
            return -1;
        target.Strings->append({common->OpisHtmlDoListy(), object});
        return target.Strings->size() - 1;
    }
    return -1;
}

qsizetype ListOrStringsCount(TListOrStrings target)
{
    if (target.List)
        return target.List->Count();
    if (target.Strings)
        return target.Strings->size();
    return 0;
}

qsizetype CopyMatchingItems(tVqxList *source, TListOrStrings target, const QString &text, TDateTime dateFrom,
                            TDateTime dateTo, const QString &titleFilter)
{
    if (source) {
        const qsizetype n = source->Count();
        TvqxStdDane d;
        for (qsizetype i = 0; i < n && i < source->RawCount(); ++i) {
            auto *o = dynamic_cast<TVqxCustomCommonObject *>(source->RawItem(i));
            if (!o)
                continue;
            // A single limit filters nothing here, unlike in Select and Pasuje, where each limit
            // works alone.
            if (dateFrom != 0 && dateTo != 0) {
                const TDateTime date = o->GetStdData();
                if (!(dateFrom <= date && date <= dateTo))
                    continue;
            }
            // The summary is built only when a text filter will read it. The tests below use the
            // same conditions, so they cannot see the summary of an earlier item.
            if (!text.isEmpty() || !titleFilter.isEmpty())
                o->GetStdDane(d);
            if (!text.isEmpty() && !TextContains(text, DaneToTabRow(d.Dane)))
                continue;
            if (!titleFilter.isEmpty() && !MatchesFilter(titleFilter, d.Tytul, true))
                continue;
            AddToListOrStrings(target, o);
        }
        if (target.List) {
            tVqxObject *current = source->GetCurrent();
            // The current item may have been filtered out, so it is looked up in target first; if
            // absent, target's own current item stays.
            if (current && target.List->IndexOf(current) >= 0)
                target.List->SetCurrent(current);
        }
    }
    return ListOrStringsCount(target);
}

void ExpandListSection(const QString &prefix, QString &templateText, tVqxList *list)
{
    if (!list)
        return;
    QStringList lines = TemplateLines(templateText);
    const QString mark = QLatin1Char('[') + prefix + QLatin1Char('-');
    const int at = StringListIndexOfContaining(lines, mark);
    if (at < 0)
        return;
    // The template line is kept apart because every copy is filled from it, and the original is
    // removed below.
    const QStringList section{lines.at(at)};
    QStringList copies;
    QStringList fields;
    const qsizetype n = list->Count();
    int number = 0;
    for (qsizetype i = 0; i < n && i < list->RawCount(); ++i) {
        auto *o = dynamic_cast<TVqxCommonObject *>(list->RawItem(i));
        if (!o)
            continue;
        fields.clear();
        o->GetStdPola(prefix, fields);
        // The number grows only for common objects, so skipped entries leave no gaps: common,
        // other, common gives 1 and 2.
        fields.append(prefix + QStringLiteral("-LP=") + QString::number(++number));
        copies += FillPrintTemplateLines(section, fields);
    }
    lines.removeAt(at);
    for (qsizetype k = 0; k < copies.size(); ++k)
        lines.insert(at + k, copies.at(k));
    // The caller's text is replaced only at the end, so an exception while the fields are gathered
    // leaves it unchanged.
    templateText = JoinTemplateLines(lines);
}
