#pragma once
// The fixture of the book module and tax-form tests: the VAT tests' folder,
// clock, firm with complete tax data and scripted dialogs, and the book's
// months made on demand.
#include "VatTestSupport.h"

#include "taxes/Ksiazka.h"

class BookTest : public VatTest {
protected:
    // The book's month of year-month, created when missing, with its method.
    static TMiesiacKsiazka &BookMonth(int year, int month, bool flat = false)
    {
        TMiesiacKsiazka *m = GetKsiazka().GetMonth(EncodeDate(year, month, 1), false, true);
        m->SetLinearTax(flat);
        return *m;
    }
    // Every month of the year made; December returned.
    static TMiesiacKsiazka &WholeYear(int year, bool flat = false)
    {
        for (int m = 1; m <= 12; ++m)
            BookMonth(year, m, flat);
        return BookMonth(year, 12, flat);
    }
};
