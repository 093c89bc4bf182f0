#pragma once
// Bank export files: the Elixir-O record of an ordinary transfer, the
// Videotel line of every transfer kind but the postal order, the single
// exports that append one line to a file of the user's choice, and the
// Videotel file of one kind of transfers written whole.
//
// Every file is Windows-1250 with CR LF after each line.
#include "core/Dates.h"
#include "core/Money.h"
#include "data/VqxList.h"

#include <QString>

struct TDane;
class TCustomPrzelew;

// The Elixir-O record (without the line end). Refuses, naming the transfer
// (its amount as it is, a fraction of a grosz included) and the field, what
// the record cannot carry or a bank would reject: no date, an account that
// yields no sort code ("Brak numeru rachunku zleceniodawcy!" / "Brak numeru
// rachunku odbiorcy!"), an account of either party that is not a valid
// 26-digit NRB (IsValidNrb), a negative or zero amount, one under a grosz or
// of more than 15 digits of grosze, a control character or a character
// outside Windows-1250 in a text (Polish letters become plain letters). A
// text longer than its field is cut to it (see ElixirShortenedTexts).
void ElixirLine(const TDane &payer, const TDane &recipient, const QString &title, QString &line, Money amount,
                TDateTime date);
// The texts the record cuts to their fields, one line each: the field, its
// room, the text's length and what is written ("nazwa odbiorcy: zapisane 35
// z 84 znaków, „…”"). Empty when every text fits.
QStringList ElixirShortenedTexts(const TDane &payer, const TDane &recipient, const QString &title);

// Appends the transfer's Elixir-O record to a file the user chooses (the
// program folder + the executable's base name + ".xir" suggested); only an
// ordinary transfer. When texts are shortened the user is asked first, with
// each of them named; "Nie" writes nothing and gives false. True when
// written; a cancelled dialog is the silent abort; a failed write raises.
bool ExportPrzelewElixir(TCustomPrzelew *przelew);
// The same with the transfer's Videotel line and ".imp". The line keeps only
// letters, digits, blanks and "-._?": a letter or sign with a Latin form is
// written in it ("ñ" as "n", "€" as "EUR", "№" as "Nr"), quotes and the
// punctuation the format leaves out go, and any other letter or sign ('%',
// "§", a picture) refuses the transfer naming the field.
bool ExportPrzelewVideotel(TCustomPrzelew *przelew);

// The transfer kinds a Videotel file holds.
enum class TVideotelKind { Ordinary, Tax, Zus, Tenant };

// The lines of a Videotel file of that kind: the header ("ZUS" "1" for ZUS,
// "PUS" "1" for tax, none otherwise), then the line of every transfer of the
// list in its order; a transfer whose line cannot be built is skipped.
// transferLines receives the number of transfer lines. The list is gone
// through a slice at a time (ForEachInSteps: Esc is the silent abort).
QStringList VideotelFileLines(tVqxList *transfers, TVideotelKind kind, qsizetype &transferLines);
// Writes lines as the whole file (SaveTextFile: a temporary file renamed
// over it, CR LF after each line); a failed write raises.
void WriteVideotelFile(const QString &fileName, const QStringList &lines);
// The whole-kind export: the lines of the list, "Nie wyeksportowałem żadnych
// przelewów!" without a transfer line, else the file name asked (starting in
// the desktop folder) and the file written. The number of transfer lines
// written.
qsizetype ExportPrzelewyVideotel(tVqxList *transfers, TVideotelKind kind);
