#pragma once
// The one global options record of the program.
//
// Fields are named after the INI keys that store them and carry their
// defaults here. Loading and saving live beside the settings store.
#include <QString>

struct TOpcje {
    // "-Druki" switches
    bool NiePrzetwarzajPrefiksu = true;
    bool EuroJakoEUR = false;
    bool UzywajSkrotuPLN = false;

    // "-Faktury" switches
    bool DataCyfrowo = false;
};

// The options in force.
TOpcje &Opcje();
// Puts every option back to its default.
void ResetOpcjeToDefaults();
