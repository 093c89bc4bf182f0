#pragma once
// Fixes the program's clock for the life of the object.
#include "platform/Clock.h"

class ScopedFixedClock {
public:
    explicit ScopedFixedClock(const QDateTime &now) { SetFixedClock(now); }
    ScopedFixedClock(int y, int m, int d, int hh = 12, int mm = 0, int ss = 0)
    {
        SetFixedClock(QDateTime(QDate(y, m, d), QTime(hh, mm, ss)));
    }
    ~ScopedFixedClock() { ClearFixedClock(); }
    ScopedFixedClock(const ScopedFixedClock &) = delete;
    ScopedFixedClock &operator=(const ScopedFixedClock &) = delete;
};
