#pragma once
// The income-tax forms of a book month: the monthly advance forms PIT-5
// (scale) and PIT-5L (flat 19 %), and the annual forms PIT-B, PIT-36 (scale)
// and PIT-36L (flat rate) of December. Each form has a writer of its data
// file ("dane_" + form + ".vqx" of the program folder, every key of the form
// in the form's order, through TDaneDeklaracji) and a command that renders a
// data file into the form's page.
//
// Writers: an annual form of a month other than December is refused with the
// form's message; PIT-5 and PIT-36 of a year the income-tax scale lacks are
// refused with the scale's error (the flat-rate forms and PIT-B need no
// scale). An empty file name lets the user choose the file ("Plik danych");
// Cancel ends without a word. Incomplete tax data of the current user stop
// the writer unless completed (RequireCompleteTaxData). The annual forms need
// every month of the year in the book ("Nie ma miesiąca dla tej daty! " and
// the first missing month's first day). True when the file was written.
//
// Every form states the costs from the start of the year adjusted by the
// change of stock since the year's start (YearCostsWithStock), so that its
// revenue less its costs is the income or the loss it states. The monthly
// forms state the month's own advance, rounded as the book pays it (in
// November not the amount to pay, which holds December's advance too).
#include <QString>

class TDaneDeklaracji;
class TMiesiacKsiazka;
struct TSkarboweDane;

// The data of the forms from the month's values and the user's tax record.
TDaneDeklaracji Pit5Data(const TMiesiacKsiazka &month, const TSkarboweDane &user);
TDaneDeklaracji Pit5LData(const TMiesiacKsiazka &month, const TSkarboweDane &user);
TDaneDeklaracji PitBData(const TMiesiacKsiazka &month, const TSkarboweDane &user);
TDaneDeklaracji Pit36Data(const TMiesiacKsiazka &month, const TSkarboweDane &user);
TDaneDeklaracji Pit36LData(const TMiesiacKsiazka &month, const TSkarboweDane &user);

bool WritePit5Data(TMiesiacKsiazka *month, const QString &fileName);
bool WritePit5LData(TMiesiacKsiazka *month, const QString &fileName);
bool WritePitBData(TMiesiacKsiazka *month, const QString &fileName);
bool WritePit36Data(TMiesiacKsiazka *month, const QString &fileName);
bool WritePit36LData(TMiesiacKsiazka *month, const QString &fileName);

// Renders the data file (empty: the user chooses one; nothing when he does
// not) as the form "pit_5", "pit_5L", "pit_B", "pit_36" or "pit_36L" and
// offers the page.
void GeneratePit5(const QString &fileName);
void GeneratePit5L(const QString &fileName);
void GeneratePitB(const QString &fileName);
void GeneratePit36(const QString &fileName);
void GeneratePit36L(const QString &fileName);

// The module's commands: the month's data written to the form's file of the
// program folder and, when written, rendered. True when rendered.
bool WriteAndGeneratePit5(TMiesiacKsiazka *month);
bool WriteAndGeneratePit5L(TMiesiacKsiazka *month);
bool WriteAndGeneratePitB(TMiesiacKsiazka *month);
bool WriteAndGeneratePit36(TMiesiacKsiazka *month);
bool WriteAndGeneratePit36L(TMiesiacKsiazka *month);

// The templates "pit_5.vqx", "pit_5L.vqx", "pit_B.vqx", "pit_36.vqx" and
// "pit_36L.vqx" written into the program folder where missing.
void InstallPitTemplates();
