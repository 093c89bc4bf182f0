#include "core/Dane.h"

#include "core/TextSearch.h"

bool DaneIsEmpty(const TDane &dane)
{
    for (const QString *field : {&dane.Nazwa, &dane.Adres, &dane.Kod, &dane.Miasto, &dane.Email, &dane.Telefon})
        if (!TrimmedBlanks(*field).isEmpty())
            return false;
    return true;
}

QString DaneExportRow(const TDane &dane, const QString &separator, bool quoted)
{
    const QString *columns[] = {
        &dane.ID,       &dane.Nazwa,        &dane.Imie,       &dane.Nazwisko,      &dane.Firma,
        &dane.Adres,    &dane.Kod,          &dane.Miasto,     &dane.SWIFT,         &dane.Konto,
        &dane.NIP,      &dane.Regon,        &dane.PESEL,      &dane.Paszport,      &dane.Dowod,
        &dane.Email,    &dane.Telefon,      &dane.Faks,       &dane.Komorka,       &dane.AdresWysylki,
        &dane.KodWysylki, &dane.MiastoWysylki, &dane.WWW,     &dane.Samochod,      &dane.DowodWystawca,
        &dane.DowodDataW, &dane.DodatkoweDane,
    };
    // A separator of one character parts the fields of an export: a field
    // holding it is written as readers of such files take it.
    QString row;
    for (const QString *column : columns) {
        row += quoted && separator.size() == 1 ? SeparatedField(*column, separator.at(0)) : *column;
        row += separator;
    }
    return row;
}
