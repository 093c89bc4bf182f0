#include "core/ProgramInfo.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s %s\n", ProgramName().toUtf8().constData(), ProgramVersion().toUtf8().constData());
    return 0;
}
