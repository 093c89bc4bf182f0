#pragma once
// The common business object: what the shell, grids, journal, printing and
// filters may ask of any business object.
//
// This holds the operations whose base behaviour the generic items and the
// list operations rely on. An operation a class does not implement raises
// EAbstractError, so a caller can tell "not available" from a failure.
#include "core/Dane.h"
#include "core/Exceptions.h"
#include "data/VqxList.h"

#include <QStringList>

// An operation the object's class does not implement.
class EAbstractError : public Exception {
public:
    EAbstractError(const QString &className, const QString &operation);
};

class TVqxCustomCommonObject : public tVqxObject {
public:
    VQX_DECLARE_CLASS()
    // The object's standard summary: cleared, then here only Tytul, the short
    // name without its markup.
    virtual void GetStdDane(TvqxStdDane &dane) const;
    // An activity-journal entry (what was done, and the summary).
    virtual void ZapiszDoDziennika(const QString &what) const;
    // The object's short name; here its list description.
    virtual QString GetKrotkaNazwa() const;
    // The object's description for lists, in cell markup; empty here.
    virtual QString OpisHtmlDoListy() const;
};

class TVqxCommonObject : public TVqxCustomCommonObject {
public:
    VQX_DECLARE_CLASS()
    // Edits the object in its dialog; false when cancelled. Not implemented here.
    virtual bool Edytuj();
    // Prints the object. Not implemented here.
    virtual void Drukuj();
    // Empties strings and adds the template fields with no prefix.
    virtual void FillStdPola(QStringList &strings) const;
    // Appends the object's template fields as KEY=value lines, each key
    // preceded by prefix and "-" when prefix is not empty; nothing here.
    virtual void AddStdPola(const QString &prefix, QStringList &strings) const;
    // Empties strings and adds the fields of one repeated template section; nothing more here.
    virtual void GetStdPola(const QString &prefix, QStringList &strings) const;
    // The common object that owns the object's list (a document for its
    // line), or nullptr.
    virtual TVqxCommonObject *GetParent() const;
    // Copies the data of another object of the same family. Not implemented here.
    virtual void CopyDataFrom(const tVqxObject *other);
};
