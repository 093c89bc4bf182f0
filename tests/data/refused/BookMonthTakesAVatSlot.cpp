// refused: a slot of another class: TMiesiacKsiazka takes only its own slots
// An amount of the VAT register's month is no value of the book's month.
#include "taxes/Ksiazka.h"
#include "taxes/RejestrVat.h"

Money Sales(const TMiesiacKsiazka &month) { return month.GetMCurr(TVatMonthAmount::SalesNet); }
