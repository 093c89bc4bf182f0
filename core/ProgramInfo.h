#pragma once
#include <QString>

// The program's name as shown in captions.
QString ProgramName();
// The program's version, "2007.06.14".
QString ProgramVersion();
// The program's date, "14 czerwca 2007".
QString ProgramDateText();
// The three lines of the about texts: name, version and date, joined by CR LF.
QString ProgramVersionText();
