#pragma once
// Stored classes and the registry of their stream identifiers.
//
// Every class that can be written to a data file describes itself with one
// constant TVqxClass (its name, its base and a factory that makes a blank
// instance) and is registered under a 16-bit identifier. The object stream
// writes that identifier before the object's body and finds the class again by
// it when reading. Identifiers are part of the stored format: never change one.
//
// A class declares itself with VQX_DECLARE_CLASS() in its public section and
// defines the description in its .cpp with VQX_DEFINE_CLASS(Type, Base). The
// factory calls the default constructor, which must make a blank object:
// whatever the object owns (sub-lists, records) is created by its own
// LoadFromStream, and business initialisation belongs in other constructors.
#include <QString>
#include <QtGlobal>

class TVqxPersistent;

struct TVqxClass {
    const char *Name;                   // the class name, as stored classes are known
    const TVqxClass *Parent;            // the base class; nullptr for the root
    TVqxPersistent *(*CreateBlank)();   // a blank instance; nullptr when none can be made

    bool InheritsFrom(const TVqxClass &other) const;
    QString ClassName() const { return QString::fromLatin1(Name); }
};

// One registry entry: an identifier and the class it names.
struct tVqxRecObject {
    quint16 Id;
    const TVqxClass *Class;
};

// Adds an entry. An identifier already registered for another class raises
// EvqxException naming both classes; for the same class nothing happens.
void RegisterStreamClass(const TVqxClass &cls, quint16 id);

// The entry of an identifier, or nullptr.
const tVqxRecObject *FindStreamClassById(quint16 id);
// The first entry whose class name equals the name exactly (case counts), or nullptr.
const tVqxRecObject *FindStreamClassByName(const QString &className);
// The first entry registered for the class, or nullptr: the identifier it is written with.
const tVqxRecObject *FindStreamClass(const TVqxClass &cls);

#define VQX_DECLARE_CLASS()                                                                        \
    static const TVqxClass Class;                                                                  \
    const TVqxClass &ClassType() const override;

#define VQX_DEFINE_CLASS(Type, Base)                                                               \
    constinit const TVqxClass Type::Class{#Type, &Base::Class,                                     \
                                          []() -> TVqxPersistent * { return new Type(); }};        \
    const TVqxClass &Type::ClassType() const { return Class; }
