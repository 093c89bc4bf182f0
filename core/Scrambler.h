#pragma once
// The reversible scrambler of stored secrets and header strings (data-file
// header strings and password, the program password, the e-mail password).
// It hides a text from a casual look; it is not encryption.
//
// A scrambled text is one marker character (Windows-1250 code 224 or above,
// carrying a random shift) followed by one character per character of the
// text. It never holds a control character (TAB included), a no-break space,
// '"' or '~', so it can live in INI files and string records. The same text
// scrambles differently from call to call: compare texts only after
// unscrambling.
#include <QString>
#include <QStringView>
#include <functional>

// The scrambled text; an empty text stays empty. Control characters other than
// CR and LF, and the codes 251 to 255, become blanks first: they come back as
// blanks.
QString ScrambleText(QStringView text);
// The text back. An empty text, the text of two double quotes and a text whose
// first character lies below the marker threshold (code 224) are returned
// unchanged; a character that no scrambled text holds comes back as a blank.
QString UnscrambleText(QStringView text);

// Tests fix the random shift: source(n) returns a number in [0, n). An empty
// function restores the random default.
void SetScrambleRandomSource(std::function<int(int)> source);
