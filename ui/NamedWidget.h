#pragma once
// A control given its component name (the name layouts, tests and stored
// settings find it by), handed back for further setting up.
#include <QString>

template <class T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
