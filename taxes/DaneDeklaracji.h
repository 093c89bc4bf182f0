#pragma once
// The data of one tax declaration form: every numbered key of the form in the
// form's order, "[Dane]" first, one "key=value" line each. A key that was not
// filled is written with nothing after "="; a value keeps its blanks exactly
// ("60= "). Amounts are written as MoneyTextOrDash ("-" for 0), dates as
// FormatDateShort. A line break inside a value becomes a blank, so that a
// value never adds a line (and with it a key) to the file. The file is
// Windows-1250 with CR LF line ends and replaces an older one atomically.
//
// Every declaration of the books and registers is written through here; the
// same file also holds the check that the current user's tax data are
// complete, which each of them asks for before writing.
#include "core/Dates.h"
#include "core/Money.h"

#include <QHash>
#include <QString>
#include <QStringList>

class tVqxItem;

class TDaneDeklaracji {
public:
    // The form's keys in the form's order; they must be unique.
    explicit TDaneDeklaracji(const QStringList &keys);

    // A key that is not the form's is a fault of the caller: the internal
    // error "3045" with the key.
    void Set(const QString &key, const QString &value);
    void SetAmount(const QString &key, Money amount);
    void SetDate(const QString &key, TDateTime date);

    QString Value(const QString &key) const;
    const QStringList &Keys() const { return m_keys; }
    // "[Dane]", then "key=value" for every key of the form.
    QStringList Lines() const;
    // The lines saved as the data file (see the top of this file).
    void Save(const QString &fileName) const;

private:
    qsizetype IndexOf(const QString &key) const;

    QStringList m_keys;
    QStringList m_values;
    QHash<QString, qsizetype> m_index;
};

// The keys "1" .. last, with key + "A" right after each number of lettered.
QStringList NumberedDeclarationKeys(int last, std::initializer_list<int> lettered);

// Makes sure the user's tax data are complete before a declaration is
// written: when they are not, asks "Nie ma pełnych danych skarbowych
// użytkownika! Czy poprawić teraz?" and opens the tax-data editor; No, or the
// editor cancelled, stops with "Przerwano!\r\nDo wygenerowania deklaracji
// potrzebne są pełne dane skarbowe użytkownika.".
void RequireCompleteTaxData(tVqxItem *user);
