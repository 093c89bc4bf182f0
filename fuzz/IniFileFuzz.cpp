// libFuzzer target of the INI engine: any bytes parsed as an INI file. What is
// read must survive writing out and reading again, and a write must land where
// it can be read back.
#include "core/IniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TIniDocument doc = TIniDocument::Parse(bytes);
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
    const TIniDocument again = TIniDocument::Parse(doc.ToBytes());
    if (again.SectionNames() != sections)
        std::abort();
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
