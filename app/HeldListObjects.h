#pragma once
// What forms hold of the lists' objects, and the rest point that frees what
// lists gave up (data/RetiredObjects.h) once nothing holds it.
//
// A list read again (a step taken back, another program's change of its
// file) gives its objects to the retire bin; a module's grids, choosers and
// members, a dialog's boxes may still point to them. At the rest point (the
// idle tick with no dialog, menu, step or work in slices running) the form
// shown in the host panel lets go of them: one that finds its objects again
// by key (THoldsListObjects) does so at once, any other is opened anew once
// (its lists as they are now). What was given up before the shown form was
// made, or before it found its objects again, is then freed. Any other form
// alive (a form beside the window or kept hidden) finds its objects again
// the same way when it can; one that cannot, or one still to be deleted,
// keeps everything waiting. The forms of the main window's own panels
// (title, help, tools) and the progress strip hold no object of a list.
#include <QtGlobal>

class QWidget;

// A form that lets go of the objects lists gave up and finds its own again.
class THoldsListObjects {
public:
    virtual ~THoldsListObjects() = default;
    // Lets go of every object a list gave up since the form took it and finds
    // its objects again, by key, in the lists as they are now; true when the
    // form holds nothing of the retire bin any more, false when it cannot
    // now (the bin then waits for the form).
    virtual bool FindHeldObjectsAgain() = 0;
    // Whether this form finds its objects again at all; one that does not is
    // taken as any other form (opened anew when shown, else waited for).
    virtual bool FindsHeldObjectsAgain() const { return true; }
};

// A form just made: what it holds was taken after everything given up so far
// (the holders outside forms let go of that first).
void NoteFormMade(QWidget *form);
// A form that holds no object of a list (the main window's own panels).
void MarkHoldsNoListObjects(QWidget *form);
// Whether the program is at rest: nothing on the way that may hold objects a
// list gave up (no dialog or menu, no step, no work in slices, no event loop
// of a command's own).
bool ProgramAtRest();
// The host panel's form closed and a new one of its class placed on its kind,
// as EmbedForm places it (app/ModuleHost.cpp); false when the panel shows no
// form placed there. Errors pass on as EmbedForm's do.
bool OpenPanelFormAgain(QWidget *panel);
// The rest point's work (the idle tick): at rest, the shown form lets go or
// is opened anew, and what nothing holds any more leaves the bin and is
// freed a slice of a few milliseconds at a time, one slice per turn of the
// event loop while the program stays at rest (the first one at once); once
// the last is freed, what the allocator keeps is given back to the system
// on a thread of its own. The number of objects that left the bin (0 when
// not at rest or when everything still waits).
qsizetype FreeRetiredAtRest();
// Whether objects that left the bin still wait for their slices, or the
// memory they took is being given back.
bool FreeingUnderWay();
// Tests: the slices' time bound made shorter (1 ns: one object a slice);
// 0 restores the program's.
void LimitFreeSlice(qint64 budgetNs);
