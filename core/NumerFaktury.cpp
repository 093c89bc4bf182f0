/*
 * Fills a document number record from its three separate parts.
 */
#include "core/NumerFaktury.h"

void SetNumerFaktury(const QString &przed, int numer, const QString &po, TNumerFaktury &record)
{
    record.Przed = przed;
    record.Po = po;
    record.Numer = numer;
}
