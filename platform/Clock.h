#pragma once
// The one clock of the program. Every "today" and "now" is read here, so that
// tests can fix the time and nothing else reads the system time directly.
#include <QDate>
#include <QDateTime>

// The current local date and time (the fixed time while one is set).
QDateTime ClockNow();
// The current local date.
QDate ClockToday();

// Fixes the clock at the given local time until ClearFixedClock.
void SetFixedClock(const QDateTime &now);
// Returns the clock to the system time.
void ClearFixedClock();
bool ClockIsFixed();
