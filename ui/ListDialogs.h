#pragma once
// The list dialogs: a message with a list of lines the user can copy, up to
// seven check boxes, a multiple choice with check marks, and the editor of a
// text list of one entry per line (also showing a text read-only).
//
// Callers use the routines below; each goes through the dialog seam in force
// (ui/DialogSeam.h), so tests answer them from their script. The real seam
// runs the forms of this unit once RegisterListDialogs has entered their
// routines in DialogForms() (at start-up). Each form is created, shown
// modally and freed by its routine.
//
// Forms and their controls (found by these names):
//   TeVqxMessageListBox   lbTYtul, lb (markup entries), pm with
//                         SkopiujdoSchowka1, bOK, bAnuluj
//   TeVqxCheckBox         pSrodek, cb1 .. cb7, pBottom, bOK, bCancel, lbProgram
//   TeVqxMultiSelCheckBox lbPrompt, lb (check list), pBottom, bOK, bCancel
//   TeEdycjabazytekstowej lbCaption, mBaza, lbIleLinii, bSortuj,
//                         vqxClickableLabel1 (copy), vqxClickableLabel2
//                         (paste), bOK, bAnuluj, pSrodek, pDolny, vqxPanel1
#include "data/VqxList.h"
#include "ui/DialogSeam.h"

#include <QString>
#include <QStringList>

class TVqxStringList;

// ---- The routines ----------------------------------------------------------------

// The caption, a title (markup, shown as its plain text) and the lines (one
// text, CR LF or LF between the lines; each line is cell markup, so callers
// escape the data they put in): true when closed with OK.
bool ShowMessageList(const QString &caption, const QString &title, const QString &lines);

// The check boxes whose caption is not empty, with their states: OK and the
// seven states on OK; all false on Cancel, whatever states were given.
TCheckBoxResult CheckBoxDialog(const TCheckBoxRequest &request);

// False at once when either list is missing. An empty item list raises
// "Nie ma czego wybierać, lista jest pusta!" + CR LF + the caption. The user
// checks entries (all of them at the start when allChecked); OK with nothing
// checked is refused ("Wybierz przynajmniej jeden element z listy!", the
// dialog stays open). True on OK: the selection then holds every checked
// entry, in list order, with its text and object; on Cancel it is untouched.
bool MultiSelectDialog(const TStringsWithObjects *items, TStringsWithObjects *selection, const QString &caption,
                       const QString &prompt, bool allChecked);

// The text list's entries one per line under the header, to edit, sort,
// copy and paste. False for no list. On OK (true) the list takes the edited
// lines (and writes its file); Cancel leaves it untouched.
bool EditTextList(TVqxStringList *list, const QString &header);

// The lines read-only (wrapped) under the caption and header, with OK alone
// (Esc closes). False for no list; true on OK, the list then holding the
// lines as shown.
bool ShowTextList(QStringList *list, const QString &caption, const QString &header);

// ---- The forms --------------------------------------------------------------------

// Enters the routines below in DialogForms().
void RegisterListDialogs();

// Build their form, run it modally through the seam (TVqxForm::ShowModal) and
// free it.
bool RunMessageListForm(const QString &caption, const QString &title, const QString &lines);
TCheckBoxResult RunCheckBoxForm(const TCheckBoxRequest &request);
TMultiSelectResult RunMultiSelectForm(const TMultiSelectRequest &request);
bool RunEditTextListForm(QStringList &lines, const QString &header);
bool RunShowTextListForm(QStringList &lines, const QString &caption, const QString &header);

// The lines of a text as a memo or a list takes them: split at CR LF, LF or
// CR; one empty line at the end is no entry (so "" has no lines).
QStringList TextToLines(const QString &text);
// The text-list editor's counter: "lini:  %d,   znaków:   %d" with the
// number of lines and of characters of the whole text, each line break
// counted as the two characters CR LF.
QString LineCounterText(const QString &text);
// The lines in the order of the editor's Sort: Polish order ignoring case,
// entries equal but for case kept in their order next to each other.
QStringList SortedLines(const QStringList &lines);
