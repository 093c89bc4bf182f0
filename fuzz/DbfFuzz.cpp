// libFuzzer target of the dBase table reader of the party import: the input
// is written to a temporary file (the reader takes a file name) and read. The
// reader may only raise its own error; what it reads must be a whole table.
#include "core/Exceptions.h"
#include "contacts/ImportUzytkownikowzDbf.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/morwek-fuzz-%1.dbf").arg(QCoreApplication::applicationPid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        const TDbfTable table = ReadDbfTable(path);
        if (table.FieldNames.isEmpty())
            std::abort();
        for (const QList<QByteArray> &record : table.Records)
            if (record.size() != table.FieldNames.size())
                std::abort();
    } catch (const Exception &) {
    }
    return 0;
}
