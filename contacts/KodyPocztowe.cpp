/*
 * Answers postal-code questions from lists that are created on first request and kept until
 * FreePostalCodeLists() drops them. Lookups go through allCodes() and townIndex(), which cache
 * typed pointers into the lists and rebuild when the list behind them changes. An address search
 * collects codes, streets or post offices in the caller's result list, and a street or office
 * leads back to its code through the list that holds it. Searches that fill a result list also
 * record their texts in one shared TLastPostalSearch, which the SetSgRow methods read for
 * highlighting, so rows reflect the latest search.
 */
#include "contacts/KodyPocztowe.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/NumberWords.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/ClassRegistry.h"
#include "data/Services.h"
#include "contacts/ContactsParts.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"

#include <algorithm>
#include <vector>
#include <array>

VQX_DEFINE_CLASS(TMiasto, tVqxObject)
VQX_DEFINE_CLASS(TUrzad2005, TVqxCommonObject)
VQX_DEFINE_CLASS(TUlica2005, TVqxCommonObject)
VQX_DEFINE_CLASS(TKod2005, TVqxCommonObject)
VQX_DEFINE_CLASS(TMiastoGUS, tVqxGenSlownikItem)

namespace {

// Voivodeship uses the 1 to 16 numbering of VoivodeshipName(), which lets FillCountyList() group
// the counties without relying on the order of the rows.
struct TPowiat {
    const char16_t *Seat;
    const char16_t *Name;
    int Voivodeship;
    bool City;
};

const TPowiat kCounties[] = {
#include "contacts/Powiaty.inc"
};
// A county's number is its row index plus 1, and 379 is repeated as the upper bound in the county
// functions below. This stops the build when the table and those bounds part; it does not notice
// reordered rows, which would give stored Powiat numbers other names.
static_assert(std::size(kCounties) == 379);

// Stored numbers count from 1, so Wojewodztwo 7 is entry 6, "mazowieckie". Keep the order, since
// records hold only the number, and keep 16 entries, since the lookups use that bound as a
// literal.
const char16_t *const kVoivodeships[] = {
    u"dolnośląskie", u"kujawsko-pomorskie", u"lubelskie",     u"lubuskie",           u"łódzkie",
    u"małopolskie",  u"mazowieckie",        u"opolskie",      u"podkarpackie",       u"podlaskie",
    u"pomorskie",    u"śląskie",            u"świętokrzyskie", u"warmińsko-mazurskie", u"wielkopolskie",
    u"zachodniopomorskie"};

const char16_t *const kStreetCities[] = {
    u"Białystok", u"Bielsko-Biała", u"Bydgoszcz", u"Bytom",    u"Chorzów",  u"Gdańsk",    u"Gdynia",
    u"Gliwice",   u"Katowice",      u"Kielce",    u"Koszalin", u"Kraków",   u"Lublin",    u"Łódź",
    u"Olsztyn",   u"Opole",         u"Poznań",    u"Radom",    u"Rzeszów",  u"Sopot",     u"Sosnowiec",
    u"Szczecin",  u"Warszawa",      u"Wrocław",   u"Zielona Góra"};

// RangesText() and HasNumber() both compare with this value, so the wording "do końca" and the
// numbers accepted stay in step.
constexpr quint16 kOpenEnd = 30001;

// Slot 0 holds the towns, 1 the postal codes and 2 the register. A slot is empty until its
// accessor fills it, and again after FreePostalCodeLists(); the reference lets both assign in
// place.
std::unique_ptr<tVqxList> &holder(int which)
{
    static std::array<std::unique_ptr<tVqxList>, 3> lists;
    return lists[size_t(which)];
}

TLastPostalSearch &last()
{
    static TLastPostalSearch value;
    return value;
}

// The grid text of a searched value: bold when it holds the last searched text.
QString highlighted(const QString &text, const QString &searched)
{
    // Only the output is escaped. The match is tested on the raw text, because a name with escaped
    // characters would no longer equal what the user typed.
    const QString escaped = EscapeMarkup(text);
    return !searched.isEmpty() && TextContains(searched, text) ? QStringLiteral("<b></>") + escaped : escaped;
}

// The number is filled in first and the text last, so a percent sign with a digit inside the text
// is not taken for a placeholder. The text goes in as markup, so callers escape data beforehand.
QString link(int number, const QString &text)
{
    return QStringLiteral("<a href=\"PU:%1\">%2</a>").arg(number).arg(text);
}

// A filter of 0 is off; when both are set, both must match.
bool passesFilters(const TKod2005 &kod, int county, int voivodeship)
{
    return (county == 0 || kod.Powiat == county) && (voivodeship == 0 || kod.Wojewodztwo == voivodeship);
}

// The postal codes of the base, numbered for the grid's links; rebuilt when
// the list was read again.
struct TCodeIndex {
    QList<TKod2005 *> Codes;
    const tVqxList *Source = nullptr;
    qsizetype Count = -1;
    double FileDate = 0;
};

// The town pairs in list order, and whether their codes ascend (then a code
// is found by halving); rebuilt when the list was read again.
struct TTownIndex {
    std::vector<const TMiasto *> Pairs;
    const tVqxList *Source = nullptr;
    qsizetype Count = -1;
    double FileDate = 0;
    bool Ascending = true;
};

TTownIndex &townIndexStorage()
{
    static TTownIndex index;
    return index;
}

TCodeIndex &codeIndex()
{
    static TCodeIndex index;
    return index;
}

const QList<TKod2005 *> &allCodes()
{
    TCodeIndex &index = codeIndex();
    tVqxList *list = Kody2005List();
    const qsizetype count = list->Count();
    // Pointer, count and file date together identify the reading the pointers came from. The date
    // catches a file read again into the same list with an unchanged number of items.
    if (index.Source != list || index.Count != count || index.FileDate != list->FileDate) {
        index.Codes.clear();
        index.Codes.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            if (auto *kod = dynamic_cast<TKod2005 *>(list->RawItem(i))) {
                // Numer is the position in the list, not in Codes; the two differ once an item of
                // another class has been skipped. It stays -1 until this runs, and the grid links
                // are built from it.
                kod->Numer = int(i);
                index.Codes << kod;
            }
        index.Source = list;
        index.Count = count;
        index.FileDate = list->FileDate;
    }
    return index.Codes;
}

// The owner passed here is the code record itself. Kod() of an office or street depends on that:
// it goes from the item to OwnerList and on to Owner.
void readList(tVqxStream &stream, std::unique_ptr<tVqxList> &list, TVqxPersistent *owner)
{
    list = std::make_unique<tVqxList>(owner);
    list->LoadFromStream(stream);
}

// The office name must be equal apart from case, while the code's town need only start with the
// given text. Hits are appended without clearing, so the caller decides whether a second attempt
// is needed.
void findPostOffices(tVqxList &result, const QString &town, const QString &office, int county, int voivodeship)
{
    for (TKod2005 *kod : allCodes()) {
        if (!kod->MaUrzedy || !kod->Urzedy || !passesFilters(*kod, county, voivodeship) ||
            !TextStartsWith(town, kod->Miasto))
            continue;
        for (qsizetype i = 0; i < kod->Urzedy->RawCount(); ++i)
            if (auto *u = dynamic_cast<TUrzad2005 *>(kod->Urzedy->RawItem(i)); u && SameTextIgnoringCase(u->Nazwa, office))
                result.Add(u);
    }
}

// Works in stages: numbered post offices, then codes without streets by town or synonym, then
// codes by village. With stop set, the first stage that finds something ends the search; otherwise
// later stages append, so the result can mix TUrzad2005 and TKod2005 items.
void findTowns(tVqxList &result, const QString &town, bool villages, int county, int voivodeship, bool stop,
               bool containing)
{
    result.ClearQuiet();
    // This blanks Street as well, which is why SearchPostalCodes() sets it again after calling
    // here.
    last() = {town, QString(), QString()};
    if (town.isEmpty() && county == 0 && voivodeship == 0)
        return;
    // For "Kraków" the office "Kraków 2" is tried first and "Kraków 1" only if that gave nothing.
    // A town outside the street cities goes straight to the " 1" name.
    if (IsCityWithStreets(town))
        findPostOffices(result, town, town + QStringLiteral(" 2"), county, voivodeship);
    if (result.RawCount() == 0)
        findPostOffices(result, town, town + QStringLiteral(" 1"), county, voivodeship);
    if (stop && result.RawCount() > 0)
        return;
    for (TKod2005 *kod : allCodes())
        if (!kod->MaUlice && passesFilters(*kod, county, voivodeship) &&
            (MatchesFilter(town, kod->Miasto, containing) ||
             (!kod->Synonim.isEmpty() && MatchesFilter(town, kod->Synonim, containing))))
            result.Add(kod);
    if (!villages || (stop && result.RawCount() > 0))
        return;
    // Villages are matched by their beginning whatever the containing flag says. Stopping at the
    // first matching village keeps a code from being added several times in this stage.
    for (TKod2005 *kod : allCodes())
        if (kod->MaWsie && passesFilters(*kod, county, voivodeship) &&
            std::any_of(kod->Wsie.cbegin(), kod->Wsie.cend(),
                        [&town](const QString &village) { return TextStartsWith(town, village); }))
            result.Add(kod);
}

} // namespace

// ---- Records ---------------------------------------------------------------------------

void TMiasto::LoadFromStream(tVqxStream &stream)
{
    Kod = stream.ReadScrambled();
    Miasto = stream.ReadScrambled();
}

void TMiasto::SaveToStream(tVqxStream &stream) const
{
    stream.WriteScrambled(Kod);
    stream.WriteScrambled(Miasto);
}

void TUrzad2005::LoadFromStream(tVqxStream &stream)
{
    Nazwa = stream.ReadScrambled();
    Adres = stream.ReadScrambled();
}

void TUrzad2005::SaveToStream(tVqxStream &stream) const
{
    stream.WriteScrambled(Nazwa);
    stream.WriteScrambled(Adres);
}

QString TUrzad2005::GetKrotkaNazwa() const
{
    return QStringLiteral("<b>%1</b>, %2").arg(EscapeMarkup(Nazwa), EscapeMarkup(Adres));
}

// Null when the office is in no list or the list's owner is not a postal code; callers must test
// for it.
TKod2005 *TUrzad2005::Kod() const { return OwnerList ? dynamic_cast<TKod2005 *>(OwnerList->Owner) : nullptr; }

// The code's row is written first and the office columns after it, so that columns 6 and 7 end
// with this office instead of the code's first office or office count.
void TUrzad2005::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    if (TKod2005 *kod = Kod())
        kod->SetSgRow(row, sums);
    row.SetCell(6, highlighted(Nazwa, last().Town));
    row.SetCell(7, EscapeMarkup(Adres));
}

// The sequence of reads is the stored layout: the name, both bounds of the first range, both
// bounds of the second. SaveToStream() has to write the same sequence.
void TUlica2005::LoadFromStream(tVqxStream &stream)
{
    Nazwa = stream.ReadScrambled();
    Od1 = stream.ReadWord();
    Do1 = stream.ReadWord();
    Od2 = stream.ReadWord();
    Do2 = stream.ReadWord();
}

void TUlica2005::SaveToStream(tVqxStream &stream) const
{
    stream.WriteScrambled(Nazwa);
    for (quint16 v : {Od1, Do1, Od2, Do2})
        stream.WriteWord(v);
}

QString TUlica2005::RangesText() const
{
    auto range = [](quint16 from, quint16 to) {
        if (from == 0 && to == 0)
            return QString();
        return to >= kOpenEnd ? QStringLiteral(u"%1 do końca").arg(from) : QStringLiteral("%1 do %2").arg(from).arg(to);
    };
    return JoinTwo(range(Od1, Do1), range(Od2, Do2), QLatin1Char(','));
}

// A range covers one side of the street: its lower bound's parity tells which numbers it judges.
// With 7 to 15 and 2 to 30001, number 9 passes the first range and is ignored by the second, 20 is
// left to the open even range, and 17 is refused because it is odd and above 15. With a single
// range set, numbers of the other parity are refused; with none, each number is accepted.
bool TUlica2005::HasNumber(int number) const
{
    if (number == 0)
        return true;
    const bool set1 = Od1 != 0 && Do1 != 0, set2 = Od2 != 0 && Do2 != 0;
    auto within = [number](quint16 from, quint16 to) { return number >= from && (to >= kOpenEnd || number <= to); };
    if (set1) {
        const bool parity = (number % 2) == (Od1 % 2);
        if (parity ? !within(Od1, Do1) : !set2)
            return false;
    }
    if (set2) {
        const bool parity = (number % 2) == (Od2 % 2);
        if (parity ? !within(Od2, Do2) : !set1)
            return false;
    }
    return true;
}

QString TUlica2005::GetKrotkaNazwa() const
{
    return QStringLiteral("<b>%1</b> %2").arg(EscapeMarkup(Nazwa), RangesText());
}

TKod2005 *TUlica2005::Kod() const { return OwnerList ? dynamic_cast<TKod2005 *>(OwnerList->Owner) : nullptr; }

// As with offices, the code's row goes first, so column 3 ends with the street that was found
// rather than the count of streets.
void TUlica2005::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    if (TKod2005 *kod = Kod())
        kod->SetSgRow(row, sums);
    row.SetCell(3, highlighted(Nazwa, last().Street) + QLatin1Char(' ') + RangesText());
}

TKod2005::TKod2005() = default;
TKod2005::~TKod2005() = default;

// The three flags say which sections follow, so they must be read before them. The sections come
// as villages, offices, streets, which is not the order of the flags. The lists are left alone
// when their flag is 0, so readers check the flag along with the pointer.
void TKod2005::LoadFromStream(tVqxStream &stream)
{
    Kod = stream.ReadScrambled();
    Miasto = stream.ReadScrambled();
    Synonim = stream.ReadScrambled();
    Powiat = stream.ReadWord();
    Wojewodztwo = stream.ReadWord();
    MaWsie = stream.ReadByte();
    MaUlice = stream.ReadByte();
    MaUrzedy = stream.ReadByte();
    Wsie.clear();
    if (MaWsie) {
        // The villages are one string with a line break after each name. The break after the last
        // name leaves an empty part, which is skipped: "A\r\nB\r\n" gives A and B.
        for (const QString &village : stream.ReadScrambled().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            if (!Wsie.contains(village))
                Wsie << village;
        std::sort(Wsie.begin(), Wsie.end());
    }
    if (MaUrzedy)
        readList(stream, Urzedy, this);
    if (MaUlice)
        readList(stream, Ulice, this);
}

// Mirrors LoadFromStream() step by step; a section is written exactly when its flag is set,
// whatever the member holds.
void TKod2005::SaveToStream(tVqxStream &stream) const
{
    stream.WriteScrambled(Kod);
    stream.WriteScrambled(Miasto);
    stream.WriteScrambled(Synonim);
    stream.WriteWord(Powiat);
    stream.WriteWord(Wojewodztwo);
    stream.WriteByte(MaWsie);
    stream.WriteByte(MaUlice);
    stream.WriteByte(MaUrzedy);
    if (MaWsie)
        stream.WriteScrambled(Wsie.isEmpty() ? QString() : Wsie.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // Stands in for a list that is null although its flag is set. The reader trusts the flag and
    // would otherwise take the following bytes for the list.
    const tVqxList empty;
    if (MaUrzedy)
        (Urzedy ? *Urzedy : empty).SaveToStream(stream);
    if (MaUlice)
        (Ulice ? *Ulice : empty).SaveToStream(stream);
}

QString TKod2005::GetKrotkaNazwa() const
{
    QString text = QStringLiteral("<b>%1 %2</b>, woj. %3, pow. %4")
                       .arg(EscapeMarkup(Kod), EscapeMarkup(Miasto), VoivodeshipName(Wojewodztwo), CountyName(Powiat));
    if (!Synonim.isEmpty())
        text += QStringLiteral(", synonim: ") + EscapeMarkup(Synonim);
    return text;
}

// A cleared flag passes a null list to the lambda, which then leaves out the heading too.
QString TKod2005::OpisHtmlDoListy() const
{
    QString text = GetKrotkaNazwa();
    auto part = [&text](const QString &heading, const tVqxList *list) {
        if (!list || list->RawCount() == 0)
            return;
        text += QStringLiteral("\r\n") + heading + QStringLiteral("\r\n");
        for (qsizetype i = 0; i < list->RawCount(); ++i)
            if (const tVqxObject *o = list->RawItem(i)->AsObject())
                text += static_cast<const TVqxCommonObject *>(o)->GetKrotkaNazwa() + QStringLiteral("\r\n");
    };
    part(QStringLiteral("- Urzędy pocztowe:"), MaUrzedy ? Urzedy.get() : nullptr);
    part(QStringLiteral("- Ulice:"), MaUlice ? Ulice.get() : nullptr);
    if (MaWsie && !Wsie.isEmpty())
        text += QStringLiteral("\r\n- Wsie:\r\n") + VillagesText(QString());
    return text;
}

// The highlight is compared with the raw name and the escaped name is output. An empty highlight
// puts nothing in bold, which is what OpisHtmlDoListy() asks for.
QString TKod2005::VillagesText(const QString &highlight) const
{
    QString text;
    for (qsizetype i = 0; i < Wsie.size(); ++i) {
        if (i > 0)
            text += (i + 1) % 3 == 2 ? QStringLiteral("<br>") : QStringLiteral(", ");
        const QString village = EscapeMarkup(Wsie.at(i));
        text += !highlight.isEmpty() && TextStartsWith(highlight, Wsie.at(i))
                    ? QStringLiteral("<b>") + village + QStringLiteral("</b>")
                    : village;
    }
    return text + QStringLiteral("</>");
}

// A single street or office is written out in the row itself, while several are replaced by a
// linked count. Numer must already be set by allCodes() for the links to name this code.
void TKod2005::SetSgRow(TRowWriter &row, TGridSums &) const
{
    row.SetCell(1, link(Numer, highlighted(Kod, last().Code)));
    row.SetCell(2, highlighted(Miasto, last().Town));
    const qsizetype streets = MaUlice && Ulice ? Ulice->RawCount() : 0;
    if (streets == 1) {
        // The cast is unchecked, so Ulice may hold nothing but TUlica2005 items; the same goes for
        // Urzedy and its cast below.
        auto *street = static_cast<TUlica2005 *>(Ulice->RawItem(0));
        row.SetCell(3, highlighted(street->Nazwa, last().Street) + QLatin1Char(' ') + street->RangesText());
    } else if (streets > 1) {
        // Polish counts need separate plural forms, as in "2 ulice" but "5 ulic", hence the third
        // word after the number.
        row.SetCell(3, link(Numer, FormatCountWord(u"(%d %s)", u"ulica", u"ulice", streets, u"ulic")));
    }
    row.SetCell(4, CountyName(Powiat));
    row.SetCell(5, VoivodeshipName(Wojewodztwo));
    const qsizetype offices = MaUrzedy && Urzedy ? Urzedy->RawCount() : 0;
    if (offices == 1) {
        auto *office = static_cast<TUrzad2005 *>(Urzedy->RawItem(0));
        row.SetCell(6, highlighted(office->Nazwa, last().Town));
        row.SetCell(7, EscapeMarkup(office->Adres));
    } else if (offices > 1) {
        row.SetCell(6, link(Numer, FormatCountWord(u"(%d %s)", u"urząd", u"urzędy", offices, u"urzędów")));
    }
    if (MaWsie)
        row.SetCell(8, VillagesText(last().Town));
}

// MaUlice is not looked at here; SearchPostalCodes() tests it before calling. At most one street
// comes back, so a code adds at most one hit to a street search.
TUlica2005 *TKod2005::FindStreet(const QString &street, int number, bool containing) const
{
    if (!Ulice)
        return nullptr;
    for (qsizetype i = 0; i < Ulice->RawCount(); ++i) {
        auto *u = dynamic_cast<TUlica2005 *>(Ulice->RawItem(i));
        if (u && MatchesFilter(street, u->Nazwa, containing) && u->HasNumber(number))
            return u;
    }
    return nullptr;
}

// Str[4] and Str[6] hold the county and voivodeship numbers as text. Text that is no number
// converts to 0, which the name functions show as "-".
void TMiastoGUS::SetSgRow(TRowWriter &row, TGridSums &) const
{
    const bool town = Str[5] == QStringLiteral("miasto");
    auto bold = [town](const QString &text) {
        return town ? QStringLiteral("<b>") + EscapeMarkup(text) + QStringLiteral("</b>") : EscapeMarkup(text);
    };
    row.SetCell(1, bold(Str[1]));
    row.SetCell(2, bold(Str[2]));
    row.SetCell(3, EscapeMarkup(Str[3]));
    row.SetCell(4, CountyName(Str[4].toInt()));
    row.SetCell(5, VoivodeshipName(Str[6].toInt()));
    row.SetCell(6, EscapeMarkup(Str[5]));
    row.SetCell(7, EscapeMarkup(Str[0]));
}

// ---- Tables ----------------------------------------------------------------------------

QString VoivodeshipName(int index)
{
    return index >= 1 && index <= 16 ? QString::fromUtf16(kVoivodeships[index - 1]) : QStringLiteral("-");
}

QString CountyName(int index)
{
    return index >= 1 && index <= 379 ? QString::fromUtf16(kCounties[index - 1].Name) : QStringLiteral("-");
}

// An index out of range gives 0, which passesFilters() treats as no voivodeship filter.
int CountyVoivodeship(int index) { return index >= 1 && index <= 379 ? kCounties[index - 1].Voivodeship : 0; }

// The whole name must match apart from case, so "kraków" counts but "Krak" does not. This decides
// whether SearchPostalCodes() looks at streets at all.
bool IsCityWithStreets(const QString &town)
{
    return std::any_of(std::begin(kStreetCities), std::end(kStreetCities),
                       [&town](const char16_t *city) { return SameTextIgnoringCase(town, QStringView(city)); });
}

// The first entry's null object reads back as 0, the value that switches a filter off. The other
// pointers carry numbers, so they must not be dereferenced or deleted: -7 is all of mazowieckie,
// while a positive value is one county.
void FillCountyList(TStringsWithObjects &strings, bool withVoivodeships)
{
    strings.clear();
    strings.append({QStringLiteral("- wszystkie"), nullptr});
    // The objects are numbers, not objects: the county number, or the
    // voivodeship's number negated.
    auto number = [](qintptr n) { return reinterpret_cast<tVqxObject *>(n); };
    for (int v = 1; v <= 16; ++v) {
        if (withVoivodeships)
            strings.append({VoivodeshipName(v) + QStringLiteral(" - - wszystkie"), number(-v)});
        for (int c = 1; c <= 379; ++c)
            if (kCounties[c - 1].Voivodeship == v)
                strings.append({VoivodeshipName(v) + QStringLiteral(" - ") + CountyName(c), number(c)});
    }
}

// ---- Lists ------------------------------------------------------------------------------

tVqxList *MiastaList()
{
    auto &list = holder(0);
    if (!list)
        list = tVqxList::CreateForKind<tVqxGenericLIst>(36);
    return list.get();
}

tVqxList *Kody2005List()
{
    auto &list = holder(1);
    if (!list)
        list = tVqxList::CreateForKind<TVqxList32>(23);
    return list.get();
}

tVqxList *MiastaGusList()
{
    auto &list = holder(2);
    if (!list)
        list = tVqxList::CreateForKind<TVqxList32>(24);
    return list.get();
}

// The indexes are emptied together with the lists because they hold bare pointers to the lists'
// items. A leftover key could also match by chance, if a new list got the old address with the
// same count and date.
void FreePostalCodeLists()
{
    codeIndex() = {};
    townIndexStorage() = {};
    for (int i = 0; i < 3; ++i)
        holder(i).reset();
}

TLastPostalSearch &LastPostalSearch() { return last(); }

// ---- Searches ---------------------------------------------------------------------------

namespace {

const TTownIndex &townIndex()
{
    TTownIndex &index = townIndexStorage();
    tVqxList *list = MiastaList();
    const qsizetype count = list->Count();
    if (index.Source != list || index.Count != count || index.FileDate != list->FileDate) {
        index.Pairs.clear();
        index.Ascending = true;
        for (qsizetype i = 0; i < count; ++i)
            if (const auto *pair = dynamic_cast<const TMiasto *>(list->RawItem(i))) {
                // Only a drop clears the flag; equal neighbours are fine, since one code may have
                // several towns.
                if (!index.Pairs.empty() && index.Pairs.back()->Kod > pair->Kod)
                    index.Ascending = false;
                index.Pairs.push_back(pair);
            }
        index.Source = list;
        index.Count = count;
        index.FileDate = list->FileDate;
    }
    return index;
}

} // namespace

// Gives the towns of an exact match joined by commas, or else the town of the nearest lower code.
// With 30-001 and 30-005 in the base, 30-003 gives the town of 30-001. A code below all pairs, or
// one that is not six characters long, gives an empty string.
QString MiastaForKodPocztowy(const QString &kod)
{
    QString result;
    if (kod.size() != 6)
        return result;
    const TTownIndex &index = townIndex();
    const std::vector<const TMiasto *> &pairs = index.Pairs;
    auto first = pairs.cbegin(), last = pairs.cend();
    // Halving needs sorted pairs. In an unsorted list the range stays the whole list, and the
    // equality test in the loop does the selecting.
    if (index.Ascending) {
        auto byCode = [](const TMiasto *pair, const QString &code) { return pair->Kod < code; };
        first = std::lower_bound(pairs.cbegin(), pairs.cend(), kod, byCode);
        last = std::upper_bound(first, pairs.cend(), kod,
                                [](const QString &code, const TMiasto *pair) { return code < pair->Kod; });
    }
    for (auto it = first; it != last; ++it) {
        const TMiasto *pair = *it;
        if (pair->Kod != kod)
            continue;
        // A town is added only if neither text contains the other, so a repeated name appears once
        // and the first one found stays.
        if (result.isEmpty())
            result = pair->Miasto;
        else if (!TextContains(pair->Miasto, result) && !TextContains(result, pair->Miasto))
            result += QStringLiteral(", ") + pair->Miasto;
    }
    if (!result.isEmpty())
        return result;
    // The nearest lower code: the last pair (in list order) not above it.
    auto from = index.Ascending ? first : pairs.cend();
    // In a sorted list, first is the lower bound, so one step back reaches the nearest lower code.
    // Otherwise the walk starts from the end and takes the last pair that is not above the code.
    for (auto it = from; it != pairs.cbegin();) {
        --it;
        if ((*it)->Kod <= kod)
            return (*it)->Miasto;
    }
    return result;
}

TKod2005 *FindKodPocztowy(const QString &kod)
{
    for (TKod2005 *k : allCodes())
        if (k->Kod == kod)
            return k;
    return nullptr;
}

// The prefix is recorded even when it is empty, which drops the highlights of an earlier search.
int FindKodyByPrefix(tVqxList &result, const QString &prefix)
{
    result.ClearQuiet();
    last() = {QString(), QString(), prefix};
    if (prefix.isEmpty())
        return 0;
    for (TKod2005 *k : allCodes())
        if (TextStartsWith(prefix, k->Kod))
            result.Add(k);
    return int(result.RawCount());
}

// Streets are searched only when a street is given and the town is one of the street cities; other
// requests go to findTowns(), where the street serves for highlighting alone. Returns the number
// of hits, which can be codes, offices or streets.
int SearchPostalCodes(tVqxList &result, const QString &town, const QString &street, int number, bool villages,
                      bool townContaining, bool streetContaining, bool stop, int county, int voivodeship)
{
    last() = {town, street, QString()};
    result.ClearQuiet();
    if (town.isEmpty() && street.isEmpty() && county == 0 && voivodeship == 0)
        return 0;
    const bool streetCity = IsCityWithStreets(town);
    if (street.isEmpty() || !streetCity) {
        findTowns(result, town, villages, county, voivodeship, stop, townContaining);
        last().Street = street;
        return int(result.RawCount());
    }
    for (TKod2005 *k : allCodes()) {
        if (!k->MaUlice || !passesFilters(*k, county, voivodeship) || !MatchesFilter(town, k->Miasto, townContaining))
            continue;
        if (TUlica2005 *found = k->FindStreet(street, number, streetContaining)) {
            result.Add(found);
            // A house number together with stop asks for one answer. Without a number FindStreet()
            // accepts any range, so the loop goes on and collects each code along the street.
            if (number != 0 && stop)
                break;
        }
    }
    // A search by the street's beginning that found nothing is repeated once with the text allowed
    // anywhere, so "Mickiewicza" can find "Adama Mickiewicza". Passing true for streetContaining
    // keeps the inner call from repeating itself again. If that fails too, the town alone is
    // searched.
    if (stop && result.RawCount() == 0 && !streetContaining) {
        SearchPostalCodes(result, town, street, number, false, townContaining, true, true, county, voivodeship);
        if (result.RawCount() == 0)
            findTowns(result, town, villages, county, voivodeship, stop, townContaining);
    }
    return int(result.RawCount());
}

QString FindKodPocztowyForAdres(const QString &town, const QString &street, int number, bool takeFirst, bool stop,
                                bool townContaining, bool streetContaining, bool villages, int voivodeship,
                                int county)
{
    std::unique_ptr<tVqxList> hits = tVqxList::CreateWorkList();
    // SearchPostalCodes() takes county before voivodeship, this function the reverse. Both are
    // int, so the compiler would accept them swapped.
    SearchPostalCodes(*hits, town, street, number, villages, townContaining, streetContaining, stop, county,
                      voivodeship);
    // The code below takes item 0, so an empty result must not get past this point.
    if (hits->RawCount() == 0)
        RaiseError(QStringLiteral(u"Nie znaleziono żadnych kodów pocztowych dla tego adresu.\r\n") + town +
                   QStringLiteral("\r\n") + street + QLatin1Char(' ') + QString::number(number));
    tVqxObject *hit = hits->GetItem(0);
    if (hits->RawCount() > 1 && !takeFirst) {
        // The lines are built in hit order, so the picked line number is also the index of the
        // hit.
        QStringList lines;
        for (qsizetype i = 0; i < hits->RawCount(); ++i)
            lines << static_cast<TVqxCommonObject *>(hits->GetItem(i))->GetKrotkaNazwa();
        const int chosen = UiHooks().PickFromList(lines, QStringLiteral(u"Jest więcej kodów pocztowych, wybierz właściwy"),
                                                  QStringLiteral("Wybierz kod pocztowy"), -1);
        if (chosen < 0 || chosen >= lines.size())
            RaiseUserAbort();
        hit = hits->GetItem(chosen);
    }
    // A hit can be the code itself, a street or an office; the last two lead to their code through
    // Kod(), and the result is empty if that gives null.
    const TKod2005 *kod = dynamic_cast<TKod2005 *>(hit);
    if (auto *u = dynamic_cast<TUlica2005 *>(hit))
        kod = u->Kod();
    else if (auto *o = dynamic_cast<TUrzad2005 *>(hit))
        kod = o->Kod();
    return kod ? kod->Kod : QString();
}

void RegisterPostalCodes()
{
    RegisterStreamClass(TMiasto::Class, 44052);
    RegisterStreamClass(TKod2005::Class, 6933);
    RegisterStreamClass(TUrzad2005::Class, 6934);
    RegisterStreamClass(TUlica2005::Class, 6935);
    RegisterStreamClass(TMiastoGUS::Class, 6936);
    Services().MiastaForKodPocztowy.Register([](const QString &kod) { return MiastaForKodPocztowy(kod); });
    // Callers of this service get the strict form: both texts match by their beginning, villages
    // and region filters are off, and the user is asked when several codes fit.
    ContactsServices().FindKodPocztowyForAdres.Register([](const QString &town, const QString &street, int house) {
        return FindKodPocztowyForAdres(town, street, house, false, true, false, false, false, 0, 0);
    });
}
