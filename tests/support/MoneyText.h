#pragma once
// An amount written in a test as the program's text ("12,50"), read as the
// program reads it. Shared by the fixtures of several folders, so a test that
// uses two of them still sees one definition.
#include "core/Money.h"

#include <QString>

inline Money Zl(const char *text) { return StrToMoney(QString::fromUtf8(text)); }
