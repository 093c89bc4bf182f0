#include "data/JournalInternal.h"

#include "core/Exceptions.h"
#include "data/CommonObject.h"
#include "data/GenericItems.h"
#include "data/JournalFormat.h"
#include "data/ListJournalHooks.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"

#include <QList>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

// The records of a journal made into the list's objects: images in the place
// of the objects the file holds, appended objects after them.

namespace {

using JournalFormat::recordAgain;
using JournalFormat::TJournalBytes;
using JournalFormat::TJournalRecord;

} // namespace

namespace {

// The families of the objects the list holds (read from the file), with
// those asked for looked up first.
std::set<const TVqxClass *> familiesHeld(tVqxList &list, const std::set<const TVqxClass *> &asked)
{
    std::set<const TVqxClass *> held;
    for (qsizetype i = 0; i < list.RawCount(); ++i) {
        const TVqxClass *cls = nullptr;
        quint8 first = 0;
        if (!list.WaitingEntry(i, cls, first)) {
            const TVqxPersistent *item = list.RawItem(i);
            cls = item ? &item->ClassType() : nullptr;
        }
        held.insert(ClassFamily(cls));
        if (std::all_of(asked.cbegin(), asked.cend(), [&held](const TVqxClass *c) { return held.count(c); }))
            break;
    }
    return held;
}

// Reads one object record: the object when the record holds exactly one
// object (nothing left over, no field cut short), else nullptr.
std::unique_ptr<TVqxPersistent> wholeObjectOf(const QByteArray &bytes, tVqxList &list, QString &why)
{
    try {
        tVqxStream stream(bytes);
        std::unique_ptr<TVqxPersistent> object = stream.ReadObject(&list);
        if (!object || !object->AsObject()) {
            why = QStringLiteral(u"zapis nie zawiera obiektu");
            return nullptr;
        }
        if (stream.Remaining() > 0 || stream.EndedInsideBlock()) {
            why = QStringLiteral(u"zapis nie jest jednym całym obiektem");
            return nullptr;
        }
        object->AsObject()->OwnerList = nullptr; // adopted by the list below
        return object;
    } catch (const std::exception &e) {
        const auto *ours = dynamic_cast<const Exception *>(&e);
        why = ours ? ours->Message() : QString::fromLocal8Bit(e.what());
        return nullptr;
    }
}

// The family of the list's entry at index, without making it.
const TVqxClass *familyOfEntry(const tVqxList &list, qsizetype index)
{
    const TVqxClass *cls = nullptr;
    quint8 first = 0;
    if (!list.WaitingEntry(index, cls, first)) {
        const TVqxPersistent *item = list.RawItem(index);
        cls = item ? &item->ClassType() : nullptr;
    }
    return ClassFamily(cls);
}

// The appended slots' last whole objects (bySlot, of the families given)
// added to the list in the order of the slots, only those of a family the
// list holds (of the first one read when the file holds none): the number
// added; each other counts as damaged.
int addAppended(tVqxList &list, std::map<quint32, std::unique_ptr<TVqxPersistent>> &bySlot,
                std::map<quint32, const TVqxClass *> &families, int &damaged, QString &why)
{
    if (bySlot.empty())
        return 0;
    std::set<const TVqxClass *> asked;
    for (const auto &f : families)
        asked.insert(f.second);
    std::set<const TVqxClass *> held = familiesHeld(list, asked);
    held.erase(nullptr);
    if (held.empty())
        held.insert(families.begin()->second);
    int added = 0;
    for (auto &[slot, object] : bySlot) {
        if (!held.count(families[slot])) {
            ++damaged;
            why = QStringLiteral(u"obiekt klasy %1 nie należy do tej listy").arg(object->ClassName());
            continue;
        }
        list.AddRaw(object.release());
        ++added;
    }
    return added;
}

// Each position's last whole image put in the place of the object read from
// the file there, then the appended slots' last whole images appended to the
// list, in the order of the slots: the number of objects replaced or added.
// damaged counts the records that could not be made: also an image of a
// position the file does not hold (the file read in part) or of another
// family than the object it would replace. The records' objects are views
// of the journal's bytes, or read again from source (a window at a time).
// The list's first shown entries may be pointed to already (a view of a
// read under way showed them): an object of theirs that an image replaces
// goes to the retire bin; any other is freed at once.
int foldIn(tVqxList &list, const QList<TJournalRecord> &records, int &damaged, QString &why, TJournalBytes *source,
           qsizetype shown)
{
    // Each record is made and checked in turn; only the last whole image of
    // each position and of each appended slot is kept (an image of a
    // position is put in its place at once, and the object it replaces
    // freed then), so that at no time are the images a journal replaced
    // held beside those that replace them.
    const auto objectOf = [&](qsizetype i, QString &reason) -> std::unique_ptr<TVqxPersistent> {
        if (!records[i].Object.isNull() || !source)
            return wholeObjectOf(records[i].Object, list, reason);
        TJournalRecord again = records[i];
        if (!recordAgain(*source, again)) {
            reason = QStringLiteral(u"zapis zmienił się w trakcie odczytu");
            return nullptr;
        }
        return wholeObjectOf(again.Object, list, reason);
    };
    // Each key's records as (key, record) in order, the last of a key last:
    // one block each, not a node a key, so that what the fold-in keeps
    // while it makes objects leaves no small holes among them once freed
    // (nor does positionsDone below).
    using TKeyed = std::vector<std::pair<quint32, qsizetype>>;
    TKeyed lastOfPosition, lastOfSlot;
    lastOfPosition.reserve(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i)
        (records[i].Image ? lastOfPosition : lastOfSlot).emplace_back(records[i].Slot, i);
    std::sort(lastOfPosition.begin(), lastOfPosition.end());
    std::sort(lastOfSlot.begin(), lastOfSlot.end());
    const auto lastOf = [](const TKeyed &keyed, quint32 key) {
        const auto after = std::upper_bound(keyed.begin(), keyed.end(),
                                            std::make_pair(key, std::numeric_limits<qsizetype>::max()));
        return after == keyed.begin() || std::prev(after)->first != key ? qsizetype(-1) : std::prev(after)->second;
    };
    std::map<quint32, std::unique_ptr<TVqxPersistent>> bySlot;
    std::map<quint32, const TVqxClass *> families;
    // The last whole record of a key whose last record is not whole.
    std::map<quint32, qsizetype> wholeOfPosition, wholeOfSlot;
    std::vector<quint32> positionsDone;
    positionsDone.reserve(lastOfPosition.size());
    int folded = 0;
    const auto place = [&](quint32 position, std::unique_ptr<TVqxPersistent> object) {
        if (qsizetype(position) >= list.RawCount()) {
            ++damaged;
            why = QStringLiteral(u"plik danych nie zawiera pozycji %1, której dotyczy zmiana").arg(qint64(position) + 1);
            return;
        }
        if (familyOfEntry(list, qsizetype(position)) != ClassFamily(&object->ClassType())) {
            ++damaged;
            why = QStringLiteral(u"obiekt klasy %1 nie może zastąpić pozycji %2")
                      .arg(object->ClassName())
                      .arg(qint64(position) + 1);
            return;
        }
        std::unique_ptr<TVqxPersistent> replaced = list.ReplaceRaw(qsizetype(position), object.release());
        if (qsizetype(position) < shown)
            RetireObject(std::move(replaced));
        ++folded;
    };
    const auto keep = [&](quint32 slot, std::unique_ptr<TVqxPersistent> object) {
        families[slot] = ClassFamily(&object->ClassType());
        bySlot[slot] = std::move(object);
    };
    for (qsizetype i = 0; i < records.size(); ++i) {
        const TJournalRecord &record = records[i];
        std::unique_ptr<TVqxPersistent> object = objectOf(i, why);
        if (!object) {
            ++damaged;
            continue;
        }
        const bool last = lastOf(record.Image ? lastOfPosition : lastOfSlot, record.Slot) == i;
        if (!last) {
            // Superseded: only its being whole counts.
            (record.Image ? wholeOfPosition : wholeOfSlot)[record.Slot] = i;
            continue;
        }
        if (record.Image) {
            positionsDone.push_back(record.Slot);
            place(record.Slot, std::move(object));
        } else
            keep(record.Slot, std::move(object));
    }
    // A key whose last record was not whole takes its last whole one.
    QString ignored;
    std::sort(positionsDone.begin(), positionsDone.end());
    for (const auto &[position, i] : wholeOfPosition)
        if (!std::binary_search(positionsDone.begin(), positionsDone.end(), position))
            if (std::unique_ptr<TVqxPersistent> object = objectOf(i, ignored))
                place(position, std::move(object));
    for (const auto &[slot, i] : wholeOfSlot)
        if (!bySlot.count(slot))
            if (std::unique_ptr<TVqxPersistent> object = objectOf(i, ignored))
                keep(slot, std::move(object));
    return folded + addAppended(list, bySlot, families, damaged, why);
}

} // namespace

int JournalInternal::foldInSaying(tVqxList &list, const QList<TJournalRecord> &records, int &damaged, QString &said,
                 TJournalBytes *source, qsizetype shown)
{
    QString why;
    // Read as the list reads its file (what its class sets up for reading
    // its records), so an image is made as the file's objects were made.
    int added = 0;
    list.WithReadingScope([&] { added = foldIn(list, records, damaged, why, source, shown); });
    if (damaged > 0)
        said = QStringLiteral(u"Zapisy dołączone do danych: %1. Zapisy, których nie udało się odczytać: %2.")
                   .arg(added)
                   .arg(damaged) +
               (why.isEmpty() ? QString() : QStringLiteral(u"\r\n") + why);
    return added;
}
