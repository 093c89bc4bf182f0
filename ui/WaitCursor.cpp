/*
 * A flag lets at most one hourglass be pushed on Qt's override cursor stack, so repeated sets add
 * nothing and a restore without a set pops nothing.
 */
#include "ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
bool waiting = false;

bool haveGui() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }
} // namespace

void SetWaitCursor()
{
    if (waiting || !haveGui())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    waiting = true;
}

void RestoreDefaultCursor()
{
    if (!waiting)
        return;
    waiting = false;
    if (haveGui())
        QGuiApplication::restoreOverrideCursor();
}

bool IsWaitCursor() { return waiting; }
