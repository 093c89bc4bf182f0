/*
 * Holds the program's single set of slots, made on first use.
 */
#include "taxes/ZrodlaKsiazki.h"

TZrodlaKsiazki &ZrodlaKsiazki()
{
    static TZrodlaKsiazki sources;
    return sources;
}

// Assigns in place, so references already handed out stay valid.
void ResetZrodlaKsiazki() { ZrodlaKsiazki() = TZrodlaKsiazki{}; }
