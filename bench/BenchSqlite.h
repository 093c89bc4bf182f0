#pragma once
// What the benchmarks that set the data file beside SQLite share: texts
// bound and read as UTF-8 (an empty text as NULL), and a party's stored
// fields as table columns.
#include "core/Dane.h"

#include <QByteArray>
#include <QString>
#include <iterator>
#include <sqlite3.h>

namespace bench {

inline void BindText(sqlite3_stmt *st, int column, const QString &text)
{
    if (text.isEmpty()) {
        sqlite3_bind_null(st, column);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(st, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

inline QString ColumnText(sqlite3_stmt *st, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(st, column)) : QString();
}

// The party's stored text fields as table columns (Bank is never stored).
inline QString TDane::*const kPartyTextColumns[] = {
    &TDane::ID,         &TDane::Nazwa,         &TDane::Zwrot,         &TDane::Imie,          &TDane::Nazwisko,
    &TDane::Firma,      &TDane::Dzial,         &TDane::Adres,         &TDane::Kod,           &TDane::Miasto,
    &TDane::Kraj,       &TDane::AdresWysylki,  &TDane::KodWysylki,    &TDane::MiastoWysylki, &TDane::Konto,
    &TDane::NIP,        &TDane::euNIP,         &TDane::SWIFT,         &TDane::IBAN,          &TDane::Regon,
    &TDane::PESEL,      &TDane::Paszport,      &TDane::Samochod,      &TDane::Dowod,         &TDane::DowodWystawca,
    &TDane::DowodDataW, &TDane::Email,         &TDane::WWW,           &TDane::Telefon,       &TDane::Faks,
    &TDane::GG,         &TDane::Komorka,       &TDane::DodatkoweDane, &TDane::ImieOjcaMatki, &TDane::Uzupelnienie,
    &TDane::MiejsceUrodzenia,
};
constexpr int kPartyTextCount = int(std::size(kPartyTextColumns));
// The texts and the birth date.
constexpr int kPartyColumnCount = kPartyTextCount + 1;

// Binds the party's columns from column on; returns the column after them.
inline int BindParty(sqlite3_stmt *st, int column, const TDane &d)
{
    for (QString TDane::*field : kPartyTextColumns)
        BindText(st, column++, d.*field);
    sqlite3_bind_double(st, column++, d.DataUrodzenia);
    return column;
}

// Reads the party's columns from column on; returns the column after them.
inline int ColumnParty(sqlite3_stmt *st, int column, TDane &d)
{
    for (QString TDane::*field : kPartyTextColumns)
        d.*field = ColumnText(st, column++);
    d.DataUrodzenia = sqlite3_column_double(st, column++);
    return column;
}

} // namespace bench
