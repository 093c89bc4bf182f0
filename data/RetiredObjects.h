#pragma once
// The retire bin (RetireObject, VqxList.h) seen by what frees it and by what
// holds objects lists gave up.
//
// A list read again (a step taken back, another program's change of its
// file) or a record taken out gives its objects to the bin, each giving up
// numbered (its generation). They are freed during the run once nothing can
// reach them: the program's rest point (app/HeldListObjects.h) has every form
// that may hold them find its objects again by key or opened anew, and then
// frees what was given up before (FreeRetiredUpTo); the data layer itself
// keeps waiting what a list still refers to, and has the registered holders
// outside forms (a record kept as the current one of its kind) let go first.
#include "data/VqxList.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// Whether an object given up by a list still waits in the retire bin.
bool ObjectRetired(const TVqxPersistent *object);
// Whether the object, or an object it is part of (a document's line, a
// payment of a document), was given up by its list: no list holds it any
// more, and a command must not act on it.
bool ObjectGivenUp(const TVqxPersistent *object);
// The number of the last giving up (each RetireObject and each list's
// entries given up together take the next); 0 before any.
quint64 RetireGeneration();
// Whether anything waits in the bin.
bool RetiredObjectsWait();

// Whether an object, or the object it is part of, is among those about to be
// freed.
using TRetiredTest = std::function<bool(const tVqxObject *)>;
// A holder outside forms and lists (the record kept as the current one of
// its kind for printouts and dialogs) registers how it lets go: before
// objects are freed it is called with the test, and finds its object again
// in its list or forgets it. Registered for the run.
void AddRetiredObjectsHolder(std::function<void(const TRetiredTest &)> letGo);
// The registered holders let go of what was given up at or before upTo (a
// form made after this may take their objects: they must be the lists' own).
void LetGoOfRetired(quint64 upTo);
// Frees what was given up at or before generation upTo: the registered
// holders let go first; what a list still refers to (a work list, a list of
// entries other lists own), or an object inside it, waits on. Only where no
// form, step or work under way may hold them: the caller knows that. The
// number of objects freed.
qsizetype FreeRetiredUpTo(quint64 upTo);
// The same in two halves, so that no single event of the window frees a
// whole list: what FreeRetiredUpTo would free leaves the bin at once (no
// longer retired: nothing can reach it) and waits among the released
// objects; FreeReleasedFor frees them, oldest first, until budgetNs has
// passed (the clock looked at every 32 objects, so at least 32 are freed
// when as many wait). The numbers released and freed.
qsizetype ReleaseRetiredUpTo(quint64 upTo);
qsizetype FreeReleasedFor(qint64 budgetNs);
// How many released objects wait to be freed (FreeRetiredObjects frees
// them too).
qsizetype ReleasedObjectCount();

// A pointer kept for the run registered as such a holder: an object given up
// is let go of (the pointer becomes null).
template <class T> void LetGoWhenRetired(T *&held)
{
    AddRetiredObjectsHolder([&held](const TRetiredTest &retired) {
        if (held && retired(held))
            held = nullptr;
    });
}
// The same, the pointer finding its object again in its list by key: the
// entry whose key is the one the given-up object had (null when none, or
// when that key is empty).
template <class T> void FindAgainWhenRetired(T *&held, tVqxList *(*list)(), QString (*key)(const T &))
{
    AddRetiredObjectsHolder([&held, list, key](const TRetiredTest &retired) {
        if (!held || !retired(held))
            return;
        const QString was = key(*held);
        held = nullptr;
        tVqxList *in = was.isEmpty() ? nullptr : list();
        for (qsizetype i = 0, n = in ? in->RawCount() : 0; i < n && !held; ++i)
            if (auto *t = dynamic_cast<T *>(in->RawItem(i)); t && key(*t) == was)
                held = t;
    });
}
