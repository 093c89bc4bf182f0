/*
 * Collects the values of a declaration form and turns them into the lines of its data file. The
 * constructor fixes the keys and their order, and a hash maps each key to the position it shares
 * in the key and value lists, so values can be set in any order. The amount and date setters
 * format their argument and pass through Set, which cleans the text before storing it.
 */
#include "taxes/DaneDeklaracji.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "contacts/ContactsParts.h"
#include "data/TaxData.h"
#include "printing/DeklaracjeHtml.h"

TDaneDeklaracji::TDaneDeklaracji(const QStringList &keys) : m_keys(keys)
{
    m_values.resize(m_keys.size());
    m_index.reserve(m_keys.size());
    // A repeated key would map to its last position, leaving its earlier line without a value.
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        m_index.insert(m_keys.at(i), i);
}

qsizetype TDaneDeklaracji::IndexOf(const QString &key) const
{
    const auto found = m_index.constFind(key);
    if (found == m_index.cend())
        RaiseInternalError(QStringLiteral("Deklaracja"), QStringLiteral(u"Nie ma pola deklaracji: ") + key);
    return found.value();
}

void TDaneDeklaracji::Set(const QString &key, const QString &value)
{
    // The CR LF pair goes first so that it becomes one blank, not two: "a\r\nb" gives "a b".
    QString text = value;
    // One line per key: a value holding a line break would add a line of its
    // own to the file, read back as a key of the form.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    m_values[IndexOf(key)] = text;
}

void TDaneDeklaracji::SetAmount(const QString &key, Money amount) { Set(key, MoneyTextOrDash(amount)); }

void TDaneDeklaracji::SetDate(const QString &key, TDateTime date) { Set(key, FormatDateShort(date)); }

QString TDaneDeklaracji::Value(const QString &key) const { return m_values.at(IndexOf(key)); }

QStringList TDaneDeklaracji::Lines() const
{
    QStringList lines;
    lines.reserve(m_keys.size() + 1);
    lines << QStringLiteral("[Dane]");
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        lines << m_keys.at(i) + u'=' + m_values.at(i);
    return lines;
}

void TDaneDeklaracji::Save(const QString &fileName) const { SaveDeclarationData(fileName, Lines()); }

// With last 3 and lettered {2} the keys are 1, 2, 2A, 3; lettered numbers outside 1..last add
// nothing.
QStringList NumberedDeclarationKeys(int last, std::initializer_list<int> lettered)
{
    QStringList keys;
    keys.reserve(last + qsizetype(lettered.size()));
    for (int n = 1; n <= last; ++n) {
        keys << QString::number(n);
        if (std::find(lettered.begin(), lettered.end(), n) != lettered.end())
            keys << QString::number(n) + u'A';
    }
    return keys;
}

void RequireCompleteTaxData(tVqxItem *user)
{
    if (user && !SkarboweDaneIncomplete(user->Skarbowe.Value()))
        return;
    // Evaluation stops at the first true condition, so a null user raises the error without the
    // question or the editor.
    if (!user ||
        !UiHooks().MessageDialog(QStringLiteral(u"Nie ma pełnych danych skarbowych użytkownika! Czy poprawić teraz?")) ||
        !ContactsServices().EditPartyTaxData(user))
        RaiseError(
            QStringLiteral(u"Przerwano!\r\nDo wygenerowania deklaracji potrzebne są pełne dane skarbowe użytkownika."));
}
