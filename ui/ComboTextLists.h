#pragma once
// Dictionary text lists (data/TextLists.h) behind lookup combo boxes: a combo
// offers the texts typed before, and a text typed in it is remembered.
#include "core/Money.h"
#include "core/VatRates.h"

#include <QString>

class QComboBox;
class QWidget;
class TVqxStringList;
class TvqxLuCombo;

// Makes the list the source of the combo's entries: the combo's entries and
// (when not empty) its text are added to the list first (texts the list holds
// already are not repeated), then the combo shows the list's texts in the
// Polish order as its entries, keeping its text, and every entry added to the
// combo later goes into the list too. Nothing for no combo. The list must
// outlive the combo.
void AttachToCombo(TVqxStringList &list, TvqxLuCombo *combo);

// When combo is a lookup combo box (TvqxLuCombo) and its text is not empty:
// adds the text to the list and, when the combo's entries lack it (ignoring
// case), to them too. Anything else adds nothing.
void RememberComboText(TVqxStringList &list, QWidget *combo);

// RememberComboText into the list the combo shows (AttachToCombo), so that
// a text confirmed in an editor is offered the next time; nothing for a
// combo without one.
void RememberAttachedComboText(QWidget *combo);

// A new lookup combo box of that object name showing the registered text
// list of that bare file name ("Grupy.dat"; AttachToCombo), or no entries
// while the list is not registered. Its text starts empty.
TvqxLuCombo *NewDictionaryCombo(QWidget *parent, const char *objectName, const char16_t *listName);

// A new editable VAT rate box of that object name: the rates the table
// offers for that use (core/VatRates.h; only a margin invoice's line box
// offers "marża") by their names ("22%", "zw."),
// any other percentage typed, the basic rate shown. CheckedVatRateText
// reads its text; a rate is shown in it by VatRateBoxText, so that no code
// (-1, -2) ever shows.
QComboBox *NewVatRateCombo(QWidget *parent, const char *objectName, TVatRateUse use = TVatRateUse::DocumentLine);
// A rate as a rate box shows it: "zw.", "nie podl.", "marża" for their
// codes, else the whole percentage and '%' ("22%", "7,5%", "0,125%"), which
// ReadVatRateText reads back as it was.
QString VatRateBoxText(Money code);
