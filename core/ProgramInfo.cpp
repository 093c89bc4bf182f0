/*
 * Holds the program's name, version and date as constants; the last two spell one day, so change
 * them together.
 */
#include "core/ProgramInfo.h"

QString ProgramName() { return QStringLiteral("Morwek 2007"); }
QString ProgramVersion() { return QStringLiteral("2007.06.14"); }
QString ProgramDateText() { return QStringLiteral(u"14 czerwca 2007"); }

QString ProgramVersionText()
{
    return ProgramName() + QStringLiteral("\r\n") + ProgramVersion() + QStringLiteral("\r\n") + ProgramDateText();
}
