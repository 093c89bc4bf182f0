#include "data/ClassRegistry.h"

#include "core/Exceptions.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"

#include <deque>
#include <unordered_map>

bool TVqxClass::InheritsFrom(const TVqxClass &other) const
{
    for (const TVqxClass *c = this; c; c = c->Parent)
        if (c == &other)
            return true;
    return false;
}

namespace {

// Entries in registration order (a deque: entries handed out stay where they
// are); the maps point into it by position.
struct TRegistry {
    std::deque<tVqxRecObject> Entries;
    std::unordered_map<quint16, size_t> ById;
    std::unordered_map<const TVqxClass *, size_t> FirstByClass;
};

// The data layer's own classes are registered before the registry is first
// used, as the units' start-up would, so no read can miss them.
TRegistry &Registry()
{
    static TRegistry r;
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        RegisterListClasses();
        RegisterGenericClasses();
    }
    return r;
}

} // namespace

void RegisterStreamClass(const TVqxClass &cls, quint16 id)
{
    TRegistry &r = Registry();
    if (auto it = r.ById.find(id); it != r.ById.end()) {
        const TVqxClass *known = r.Entries[it->second].Class;
        if (known == &cls)
            return;
        throw EvqxException(
            QStringLiteral(u"Nie można zarejestrować klasy %1 pod identyfikatorem %2: "
                           u"ten identyfikator ma już klasa %3.")
                .arg(cls.ClassName())
                .arg(id)
                .arg(known->ClassName()));
    }
    r.Entries.push_back({id, &cls});
    r.ById.emplace(id, r.Entries.size() - 1);
    r.FirstByClass.emplace(&cls, r.Entries.size() - 1); // keeps the first one
}

const tVqxRecObject *FindStreamClassById(quint16 id)
{
    const TRegistry &r = Registry();
    auto it = r.ById.find(id);
    return it == r.ById.end() ? nullptr : &r.Entries[it->second];
}

const tVqxRecObject *FindStreamClassByName(const QString &className)
{
    for (const tVqxRecObject &e : Registry().Entries)
        if (className == QLatin1String(e.Class->Name))
            return &e;
    return nullptr;
}

const tVqxRecObject *FindStreamClass(const TVqxClass &cls)
{
    const TRegistry &r = Registry();
    auto it = r.FirstByClass.find(&cls);
    return it == r.FirstByClass.end() ? nullptr : &r.Entries[it->second];
}
