/*
 * Walks a path from its first part to its last, taking a part as written when it exists and
 * otherwise looking through the folder resolved so far for an entry equal to it after UpperText.
 * The outcome is all or nothing: one part without a match gives back the path as it came. The
 * match test runs the same walk and then checks its result on disk.
 */
#include "core/FileNameResolver.h"

#include "core/TextCase.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The entry of the folder whose name matches ignoring case, or empty.
QString matchInFolder(const QString &folder, const QString &name)
{
    const QString wanted = UpperText(name);
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries)
        if (UpperText(entry) == wanted)
            return entry;
    return {};
}

} // namespace

QString ResolveExistingFileName(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const bool trailingSlash = path.endsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const QString base = resolved.isEmpty() ? QString() : resolved;
        QString candidate = base + part;
        // "." and ".." are kept as they stand: entryList leaves both out, so a search could not
        // find them.
        if (part != QStringLiteral(".") && part != QStringLiteral("..") && !QFileInfo::exists(candidate)) {
            // A relative path starts with an empty base, so its first part is searched in the
            // current folder while the result stays relative.
            const QString entry = matchInFolder(base.isEmpty() ? QStringLiteral(".") : base, part);
            if (entry.isEmpty())
                return path;
            candidate = base + entry;
        }
        resolved = candidate;
        if (i + 1 < parts.size() || trailingSlash)
            resolved += QLatin1Char('/');
    }
    return resolved;
}

bool ExistingFileMatches(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(ResolveExistingFileName(path));
}
