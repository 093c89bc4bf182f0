/*
 * Keeps the employees' list and turns one employee into stream data, list text and printable
 * markup. The list hangs on one static pointer that StartKadry fills and FreeKadry empties, and
 * both accessors read it. RegisterKadry hands these two functions over as a data layer step, so
 * the list is missing until that step has run. Loading and saving walk the same parts in the same
 * order, so a change to one has to be made in the other.
 */
#include "staff/Pracownik.h"

#include "core/DateTimeFormat.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "data/ClassRegistry.h"
#include "data/DataLayerStartup.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/ReservedBytesStream.h"
#include "data/SubListBodies.h"
#include "data/Services.h"
#include "data/VqxStream.h"
#include "app/ModuleRegistry.h"
#include "staff/ModulKadry.h"
#include "staff/NowyPracownik.h"
#include "staff/Umowa.h"

#include <utility>

VQX_DEFINE_CLASS(TPracownik, tVqxMegaItem)

namespace {

constexpr int kKadryKind = 30;
constexpr quint16 kPracownikStreamId = 20777;

// Made on the first call, so it does not depend on the order in which static objects of other
// units are built. An empty pointer means "not started".
std::unique_ptr<tVqxList> &employees()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

// Expands the index pack into one TVqxSubList{owner} per index, so 0..10 gives eleven. The index
// value itself is dropped by the void cast; the pack just sets the count.
template <size_t... I>
std::array<TVqxSubList, sizeof...(I)> MakeSubLists(TVqxPersistent *owner, std::index_sequence<I...>)
{
    return {{((void)I, TVqxSubList{owner})...}};
}

} // namespace

TPracownik::TPracownik() : m_lists(MakeSubLists(this, std::make_index_sequence<ListCount>{})) {}

TPracownik::~TPracownik() = default;

int TPracownik::ContractCount() const
{
    const tVqxList *list = m_lists[0].IfMade();
    return list ? int(list->RawCount()) : 0;
}

// Gives nullptr for an index out of range, a list not made yet or an item of another class, so a
// loop up to ContractCount() still has to test the result.
TUmowa *TPracownik::Contract(int index) const
{
    const tVqxList *list = m_lists[0].IfMade();
    if (!list || index < 0 || index >= list->RawCount())
        return nullptr;
    return dynamic_cast<TUmowa *>(list->RawItem(index));
}

void TPracownik::LoadFromStream(tVqxStream &stream)
{
    tVqxMegaItem::LoadFromStream(stream);
    ReadDane(Dane, stream);
    SkarboweDaneLoadFromStream(DaneSkarbowe, stream);
    for (auto &list : m_lists)
        LoadSubListBody(list, stream);
    ReadReserved(Rezerwa, stream);
}

void TPracownik::SaveToStream(tVqxStream &stream) const
{
    tVqxMegaItem::SaveToStream(stream);
    WriteDane(Dane, stream);
    SkarboweDaneSaveToStream(DaneSkarbowe, stream);
    for (const auto &list : m_lists)
        SaveSubListBody(list, stream);
    WriteReserved(Rezerwa, stream);
}

QString TPracownik::GetKrotkaNazwa() const
{
    return (Dane.Nazwisko + QLatin1Char(' ') + Dane.Imie).trimmed();
}

QString TPracownik::OpisHtmlDoListy() const
{
    return Format(u"<b>%s</b><br>%s", {EscapeMarkup(GetKrotkaNazwa()), EscapeMarkup(JobTitle())});
}

bool TPracownik::Edytuj() { return EditEmployee(this); }

void TPracownik::Drukuj()
{
    Services().PrintMarkup(this, QStringLiteral("Dane pracownika"), EmployeeMarkup(*this));
}

// An object of another class gives just what the base copies. The sub-lists and Rezerwa stay this
// employee's own.
void TPracownik::CopyDataFrom(const tVqxObject *other)
{
    tVqxMegaItem::CopyDataFrom(other);
    if (const auto *e = dynamic_cast<const TPracownik *>(other)) {
        Dane = e->Dane;
        DaneSkarbowe = e->DaneSkarbowe;
    }
}

QString EmployeeMarkup(const TPracownik &e)
{
    const TDane &d = e.Dane;
    // An empty value gives no row at all, label included. Zero dates are passed as empty text for
    // that reason: DataUrodzenia 0 leaves out the whole "Data urodzenia" row.
    const auto line = [](const char16_t *label, const QString &value) {
        return value.isEmpty() ? QString() : QString::fromUtf16(label) + EscapeMarkup(value) + QStringLiteral("<br>");
    };
    QString t = QStringLiteral("<center><b>Dane pracownika</b><br><br><left>");
    t += QStringLiteral("<b>") + EscapeMarkup(e.GetKrotkaNazwa()) + QStringLiteral("</b><br>");
    t += line(u"Adres: ", DaneAddressLine(d));
    t += line(u"Data urodzenia: ", d.DataUrodzenia != 0 ? FormatDateShort(d.DataUrodzenia) : QString());
    t += line(u"PESEL: ", d.PESEL);
    t += line(u"NIP: ", d.NIP);
    t += line(u"Urząd skarbowy: ", e.DaneSkarbowe.UrzadSkarbowy);
    t += line(u"Telefon: ", DanePhonesText(d));
    t += line(u"Stanowisko: ", e.JobTitle());
    t += line(u"Data zatrudnienia: ", e.HireDate() != 0 ? FormatDateShort(e.HireDate()) : QString());
    if (e.ContractCount() > 0) {
        t += QStringLiteral("<br><b>Umowy o pracę</b><br>");
        for (int i = 0; i < e.ContractCount(); ++i)
            if (const TUmowa *c = e.Contract(i))
                t += EscapeMarkup(c->Number()) + QStringLiteral(" ") +
                     DateRangeShortText(c->TermFrom(), c->TermTo()) + QStringLiteral("<br>");
    }
    return t;
}

tVqxList *KadryList() { return employees().get(); }

tVqxList &KadryListOrError()
{
    if (!employees())
        RaiseServiceUnavailable(u"kadry");
    return *employees();
}

void RegisterKadryClasses() { RegisterStreamClass(TPracownik::Class, kPracownikStreamId); }

void StartKadry()
{
    RegisterKadryClasses();
    // A second start keeps the list and the employees already in it.
    if (!employees())
        employees() = tVqxList::CreateForKind(kKadryKind);
}

void FreeKadry() { employees().reset(); }

void RegisterKadry()
{
    RegisterKadryClasses();
    AddDataLayerStep(StartKadry, FreeKadry);
    RegisterModuleForm(213, FormClassOf<TeModulKadry>());
}
