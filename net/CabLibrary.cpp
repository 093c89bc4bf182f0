/*
 * Turns library errors and Qt paths into the forms the archive units work with.
 */
#include "net/CabLibrary.h"

#include "core/Cp1250.h"

#include <QFile>

QString TGError::Text() const { return m_error ? FoldToCp1250(QString::fromUtf8(m_error->message)) : QString(); }

QByteArray CabLocalPath(const QString &path) { return QFile::encodeName(path); }

QString CabChildPath(const QString &folder, const QString &name)
{
    // A folder such as "/" already ends in a slash and gets no second one.
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}
