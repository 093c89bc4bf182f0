/*
 * Stores, loads and describes press periodicals and their subscribers, and owns the single
 * process-wide list of periodicals. A periodical streams its generic fields and then four nested
 * lists; a subscriber streams its generic fields, its party record and then three sub-lists.
 * Loading reads in exactly the order saving writes. RegisterPrenumerata hands StartPrenumerata and
 * FreePrenumerata to the data layer, and the list exists only between those two calls.
 */
#include "modules/Prenumerata.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "data/ClassRegistry.h"
#include "data/DataLayerStartup.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "data/SmallRows.h"
#include "data/SubListBodies.h"
#include "data/VqxStream.h"
#include "modules/ModulPrenumerata.h"
#include "modules/NowaPrenumerata.h"
#include "modules/NowyPrenumerator.h"
#include "app/ModuleRegistry.h"

VQX_DEFINE_CLASS(TPrenumerata, TvqxGenericItem)
VQX_DEFINE_CLASS(TPrenumerator, TvqxGenericItem)

namespace {

constexpr int kPrenumerataKind = 32;
constexpr quint16 kPrenumerataStreamId = 20773;
constexpr quint16 kPrenumeratorStreamId = 20772;

// The static sits inside a function so that it is built on the first call, whatever the order of
// static initialisation elsewhere.
std::unique_ptr<tVqxList> &periodicals()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

} // namespace

// ---- The periodical ---------------------------------------------------------------------

TPrenumerata::TPrenumerata()
{
    // All four lists are made at once because the accessors and SaveToStream dereference them
    // without a null check.
    for (auto &list : m_lists)
        list = std::make_unique<tVqxList>(this);
}

TPrenumerata::~TPrenumerata() = default;

TTowarUsluga *TPrenumerata::Produkt() const
{
    tVqxList &lines = Produkty();
    // Entries of other classes are skipped, so the result is the first service line, not simply
    // the first entry.
    for (qsizetype i = 0; i < lines.RawCount(); ++i)
        if (auto *line = dynamic_cast<TTowarUsluga *>(lines.RawItem(i)))
            return line;
    return nullptr;
}

void TPrenumerata::SetProdukt(std::unique_ptr<TTowarUsluga> line)
{
    // The old line goes first, so a pointer got earlier from Produkt() must not be used after this
    // call. A null argument just leaves the periodical without a line.
    Produkty().FreeItems();
    if (line)
        Produkty().Add(line.release());
    Changed();
}

void TPrenumerata::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    // A body is matched to its list by position alone, so the array order is part of the stored
    // format. Each list is replaced, which ends references taken earlier through Prenumeratorzy()
    // or Produkty().
    for (auto &list : m_lists) {
        list.reset();
        LoadNestedList(list, stream, this);
    }
}

void TPrenumerata::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    // Empty lists are written too, since loading expects four bodies.
    for (const auto &list : m_lists)
        list->SaveToStream(stream);
}

QString TPrenumerata::GetKrotkaNazwa() const { return Name(); }

QString TPrenumerata::OpisHtmlDoListy() const
{
    return Format(u"<b>%s</b> %s<br>%s", {EscapeMarkup(Name()), EscapeMarkup(Issn()), EscapeMarkup(Frequency())});
}

bool TPrenumerata::Edytuj() { return EditPeriodical(this); }

// ---- The subscriber ---------------------------------------------------------------------

TPrenumerator::TPrenumerator() : m_lists{TVqxSubList{this}, TVqxSubList{this}, TVqxSubList{this}} {}

TPrenumerator::~TPrenumerator() = default;

void TPrenumerator::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    // The party record must be read between the generic fields and the sub-lists, where
    // SaveToStream puts it.
    ReadDane(Dane, stream);
    for (auto &list : m_lists)
        LoadSubListBody(list, stream);
}

void TPrenumerator::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    WriteDane(Dane, stream);
    for (const auto &list : m_lists)
        SaveSubListBody(list, stream);
}

QString TPrenumerator::GetKrotkaNazwa() const { return Dane.Nazwa.isEmpty() ? DaneDisplayName(Dane) : Dane.Nazwa; }

QString TPrenumerator::OpisHtmlDoListy() const
{
    // The subscription's end comes first, then the last issue sent: 12 and 9 give "do numeru 12,
    // wysłano 9".
    return Format(u"%s<br>do numeru %d, wysłano %d", {DaneShortHtml(Dane), UpToIssue(), LastIssueSent()});
}

bool TPrenumerator::Edytuj() { return EditSubscriber(this); }

// ---- The list -----------------------------------------------------------------------------

tVqxList *PrenumerataList() { return periodicals().get(); }

tVqxList &PrenumerataListOrError()
{
    // The dereference below relies on this call not returning.
    if (!periodicals())
        RaiseServiceUnavailable(u"lista prenumerat");
    return *periodicals();
}

void RegisterPrenumerataClasses()
{
    RegisterStreamClass(TPrenumerata::Class, kPrenumerataStreamId);
    RegisterStreamClass(TPrenumerator::Class, kPrenumeratorStreamId);
}

void StartPrenumerata()
{
    RegisterPrenumerataClasses();
    // A repeated start keeps the list already there, with its contents.
    if (!periodicals())
        periodicals() = tVqxList::CreateForKind(kPrenumerataKind);
}

void FreePrenumerata() { periodicals().reset(); }

void RegisterPrenumerata()
{
    RegisterPrenumerataClasses();
    AddDataLayerStep(StartPrenumerata, FreePrenumerata);
    RegisterModuleForm(225, FormClassOf<TeModulPrenumerata>());
}
