#pragma once
// The child side of a killed-children test (support/KilledChildren.h): a
// child tells its parent what it did a line at a time on its standard
// output, each line flushed at once so that a kill loses none of it, and
// every message the program would show becomes a line "MSG …" (answered
// yes). Headers only.
#include "core/UiHooks.h"

#include <QString>

#include <cstdio>

inline void SayToParent(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// A message the program would show, told as one line "MSG …" and answered yes.
inline bool SayMessageToParent(const QString &text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    SayToParent(QStringLiteral("MSG ") + line);
    return true;
}

class TChildMessageHooks : public THeadlessUiHooks {
public:
    bool MessageDialog(const QString &text) override { return SayMessageToParent(text); }
};
