#pragma once
#include <QString>

// The program's name as shown in captions.
QString ProgramName();
// The program's version text, "2007.06.14".
QString ProgramVersionText();
// The program's date, "14 czerwca 2007".
QString ProgramDateText();
