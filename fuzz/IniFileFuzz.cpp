// libFuzzer target of the INI engine, two ways on every input.
//
// The input parsed as an INI file (read where it lies, with no zero after
// it): what is read must survive writing out and reading again, and a write
// must land where it can be read back.
//
// Known content: the input chooses sections, keys and values, the engine's
// own writer writes them (what it refuses is left out), and the bytes it
// wrote, read again, must give every key its own value, and no key, section
// or value more.
#include "core/IniFile.h"
#include "FuzzHome.h"

#include <QMap>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A name's or a value's characters: lower case (a name matches ignoring
// case: the model keeps them apart by their spelling), Polish letters, inner
// blanks and the signs the file's lines are made of.
const char16_t kInnerChars[] = u"abcxyz019 ąęłóśżźćń=;[]\"'#.\t";

QString Text(TFuzzInput &in, int most)
{
    QString text;
    const int length = in.Next() % (most + 1);
    for (int i = 0; i < length; ++i)
        text += QChar(kInnerChars[in.Next() % (std::size(kInnerChars) - 1)]);
    // No blanks around it and no pair of quotes enclosing it: a value is
    // read trimmed and unquoted, a name trimmed.
    for (;;) {
        text = text.trimmed();
        if (text.size() < 2 || (text.front() != u'"' && text.front() != u'\'') || text.back() != text.front())
            return text;
        text.chop(1);
    }
}

void Fail(const char *what, const QString &section, const QString &key)
{
    std::fprintf(stderr, "IniFileFuzz: %s: [%s] %s\n", what, qPrintable(section), qPrintable(key));
    std::abort();
}

// Known content written by the engine and read back from its bytes.
void WrittenAndReadBack(const uint8_t *data, size_t size)
{
    TFuzzInput in{data, size};
    TIniDocument written;
    QStringList sections; // in the file's order
    // Each section's keys and their values, in the file's order.
    QMap<QString, QList<QPair<QString, QString>>> expected;
    const int entries = 2 + in.Next() % 24;
    for (int i = 0; i < entries; ++i) {
        const QString section = QStringLiteral("sekcja%1").arg(in.Next() % 3) + Text(in, 3);
        // Each key its own name, so that no two are one ignoring case.
        const QString key = QStringLiteral("k%1").arg(in.Next() % 8) + Text(in, 6);
        const QString value = Text(in, 12);
        if (!written.SetValue(section, key, value))
            continue;
        if (!sections.contains(section))
            sections << section;
        QList<QPair<QString, QString>> &keys = expected[section];
        bool found = false;
        for (QPair<QString, QString> &k : keys)
            if (k.first == key) {
                k.second = value;
                found = true;
            }
        if (!found)
            keys << qMakePair(key, value);
    }
    const TExactBytes bytes(written.ToBytes());
    const TIniDocument read = TIniDocument::Parse(bytes.View());
    if (read.SectionNames() != sections)
        Fail("other sections read back", QString(), QString());
    for (const QString &section : sections) {
        QStringList keys;
        for (const auto &[key, value] : expected.value(section)) {
            keys << key;
            QString got;
            if (!read.Value(section, key, got))
                Fail("a key written is not read back", section, key);
            if (got != value)
                Fail("a key reads back another value", section, key);
        }
        if (read.KeyNames(section) != keys)
            Fail("other keys read back", section, QString());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WrittenAndReadBack(data, size);
    TIniDocument doc = TIniDocument::Parse(RawView(data, size));
    const QStringList sections = doc.SectionNames();
    for (const QString &section : sections) {
        const QStringList keys = doc.KeyNames(section);
        for (const QString &key : keys) {
            QString value;
            if (!doc.Value(section, key, value))
                std::abort();
        }
    }
    // Written out and read again, the file says the same.
    const TExactBytes out(doc.ToBytes());
    const TIniDocument again = TIniDocument::Parse(out.View());
    if (again.SectionNames() != sections)
        std::abort();
    for (const QString &section : sections) {
        const QStringList keys = doc.KeyNames(section);
        if (again.KeyNames(section) != keys)
            std::abort();
        for (const QString &key : keys) {
            QString before, after;
            if (!doc.Value(section, key, before) || !again.Value(section, key, after) || before != after)
                Fail("a value written out reads back changed", section, key);
        }
    }
    // A write into a section the file already has (or a new one) reads back.
    const QString section = sections.isEmpty() ? QStringLiteral("Nowa") : sections.first();
    if (doc.SetValue(section, QStringLiteral("FuzzKlucz"), QStringLiteral("wartość"))) {
        QString value;
        if (!doc.Value(section, QStringLiteral("FuzzKlucz"), value) || value != QStringLiteral("wartość"))
            std::abort();
        doc.RemoveKey(section, QStringLiteral("FuzzKlucz"));
    }
    return 0;
}
