#pragma once
// The generic input boxes: any part of the program asks the user for a few
// values without a form of its own.
//
// The generic box (form TeVqxInputBox) offers up to three text fields, three
// number fields, a date, three check boxes, three whole numbers and three
// combo boxes; only the fields whose caption is not empty are shown. Markers
// at the start of a caption (removed before display; at most 200 characters
// of the caption are kept after them):
//   a text field   '#'   the input is hidden behind '*' (a password);
//   a number field '#'   up to four decimals ("0.####"),
//                  '%'   a percentage with up to four decimals ("0.#### %"),
//                  "#%"  both, the percentage last;
//                  other number fields keep two decimals ("0.00");
//   combo 2 or 3   '#'   editable: the text is preset from the caller and
//                        returned in CBText2/CBText3, and no entry need be
//                        chosen.
// OK refuses a shown, non-editable combo box holding entries with none
// chosen ("Wybierz jakiś elementy z listy!" and its caption), and a number,
// whole number or date that cannot be read; the message is shown and the box
// stays open with the user's entries. Cancel (or closing the window) writes
// only OK = false.
//
// The multi-field box (form TeVqxMegaInputBox) offers a first line field, a
// memo (always shown), a second line field, three check boxes, a date and an
// amount; the line fields, check boxes, date and amount only with a caption.
// OK demands every shown text field filled ("Nie wypełniłeś tego pola!" and
// its prompt) and, when the prompt of the second line field begins with '@'
// (shown with it), a valid e-mail address there ("W tym polu musisz podać
// poprawny adres e-mail!"). Cancel stops the caller's operation silently
// (RaiseUserAbort).
//
// Controls of the generic box: per text field pPrompt1/lb1/eInput1 (… 3), per
// number pKwota1/lbKwota1/eKwota1, the date pData/lbData/deData, per check box
// pBool1/cbBool1, per whole number pInt1/lbInt1/eInt1, the combos
// pCB/lbCB/cb, pCB2/lbCB2/cb2, pCB3/lbCB3/cb3, and pBottom with bOK and
// bCancel. Of the multi-field box: pPrompt1/lbPrompt1/eInput1,
// pPrompt2/lbPrompt2/mInput (the memo), pPrompt3/lbPrompt3/eInput3, the check
// boxes cb1..cb3 in the panel pChecks, pData/lbData/deData,
// pKwota/lbKwota/deKwota, and pBottom with bOK and bAnuluj.
//
// Amounts are money (units of 0.0001 zł), read exactly from the typed text.
// Both boxes run through the dialog seam (ui/DialogSeam.h); RegisterInputBoxForms
// gives the real seam their forms.
#include "core/Dates.h"
#include "core/Money.h"
#include "data/VqxList.h"

#include <QString>

#include <array>

// ---- The generic box ------------------------------------------------------------

struct TvqxInputBoxResult {
    bool OK = false; // true when the box was closed with OK
    QString Text1, Text2, Text3;
    Money Kwota1, Kwota2, Kwota3; // the number fields, in units of 0.0001
    TDateTime Data = 0;           // 0: empty
    bool Bool1 = false, Bool2 = false, Bool3 = false;
    tVqxObject *Item1 = nullptr, *Item2 = nullptr, *Item3 = nullptr; // objects of the chosen entries
    int ItemIndex1 = -1, ItemIndex2 = -1, ItemIndex3 = -1;             // chosen entries, -1 for none
    QString CBText2, CBText3; // texts of combo boxes 2 and 3 (what was typed into an editable one)
    int Int1 = 0, Int2 = 0, Int3 = 0;
};

// One combo box of the generic box.
struct TInputBoxCombo {
    QString Caption;              // empty: not shown
    TStringsWithObjects Entries;  // the entries, each with its data object
    tVqxObject *Selected = nullptr; // the entry holding it is chosen at the start
    QString Text;                 // preset text of an editable combo (2 and 3)
};

// Everything the generic box can be given; fields left empty stay hidden.
struct TInputBoxExRequest {
    QString Caption; // of the form
    std::array<QString, 3> Prompt;  // the three text fields
    std::array<QString, 3> Default;
    QString DateCaption;
    TDateTime Date = 0;
    std::array<QString, 3> KwotaCaption;
    std::array<Money, 3> Kwota{};
    std::array<QString, 3> BoolCaption;
    std::array<bool, 3> Bool{};
    std::array<QString, 3> IntCaption;
    std::array<int, 3> Int{};
    std::array<TInputBoxCombo, 3> Combo;
};

// False each time the generic box is shown, true once its OK is accepted:
// the callers of InputBoxText tell a confirmed empty text from a cancel by it.
extern bool InputBoxConfirmed;

// The generic box. The result is cleared first; on OK every value is filled.
TvqxInputBoxResult &InputBoxEx(const TInputBoxExRequest &request, TvqxInputBoxResult &result);

// Three texts, a date, one number and three check boxes.
TvqxInputBoxResult &InputBoxMulti(const QString &caption, const QString &prompt1, const QString &default1,
                                  const QString &prompt2, const QString &default2, const QString &prompt3,
                                  const QString &default3, const QString &dateCaption, TDateTime date,
                                  const QString &kwotaCaption, Money kwota, const QString &boolCaption1, bool bool1,
                                  const QString &boolCaption2, bool bool2, const QString &boolCaption3, bool bool3,
                                  TvqxInputBoxResult &result);

// As InputBoxMulti, with combo box 1 (its caption, entries and the object
// chosen at the start).
TvqxInputBoxResult &InputBoxWithList(const QString &caption, const QString &prompt1, const QString &default1,
                                     const QString &prompt2, const QString &default2, const QString &prompt3,
                                     const QString &default3, const QString &dateCaption, TDateTime date,
                                     const QString &kwotaCaption, Money kwota, const QString &boolCaption1,
                                     bool bool1, const QString &boolCaption2, bool bool2,
                                     const QString &boolCaption3, bool bool3, const QString &listCaption,
                                     const TStringsWithObjects &entries, tVqxObject *selected,
                                     TvqxInputBoxResult &result);

// Two text fields.
TvqxInputBoxResult &InputBoxTwoTexts(const QString &caption, const QString &prompt1, const QString &default1,
                                     const QString &prompt2, const QString &default2, TvqxInputBoxResult &result);

// One text field: value is set to the default first and to the entered text
// only on OK (InputBoxConfirmed tells which).
void InputBoxText(const QString &caption, const QString &prompt, const QString &defaultText, QString &value);

// ---- The multi-field box ---------------------------------------------------------

struct TvqxMegaInputBoxResult {
    bool OK = false;
    QString Text1; // the first line field
    QString Text2; // the memo
    QString Text3; // the second line field
    bool Bool1 = false, Bool2 = false, Bool3 = false;
    TDateTime Data = 0;
    Money Kwota;
};

// The multi-field box; Cancel raises the silent user abort.
TvqxMegaInputBoxResult &MegaInputBoxEx(const QString &caption, const QString &prompt1, const QString &prompt2,
                                       const QString &prompt3, const QString &default1, const QString &default2,
                                       const QString &default3, const QString &boolCaption1,
                                       const QString &boolCaption2, const QString &boolCaption3, bool bool1,
                                       bool bool2, bool bool3, const QString &dateCaption, TDateTime date,
                                       const QString &kwotaCaption, Money kwota, TvqxMegaInputBoxResult &result);

// The two line fields and the memo only; Cancel raises the silent user abort.
TvqxMegaInputBoxResult &MegaInputBox(const QString &caption, const QString &prompt1, const QString &prompt2,
                                     const QString &prompt3, const QString &default1, const QString &default2,
                                     const QString &default3, TvqxMegaInputBoxResult &result);

// ---- The forms ------------------------------------------------------------------------

struct TInputBoxRequest;
struct TInputBoxResult;
struct TMegaInputBoxRequest;
struct TMegaInputBoxResult;

// Build and run the forms (what the real seam calls).
TInputBoxResult RunInputBoxForm(const TInputBoxRequest &request);
TMegaInputBoxResult RunMegaInputBoxForm(const TMegaInputBoxRequest &request);
// Registers both forms with the real dialog seam (at start-up).
void RegisterInputBoxForms();
