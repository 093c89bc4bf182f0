#pragma once
// The entries of a stored list in its order, each by the name the test
// gives it, joined by commas: a reordering, or a stop that leaves the order
// as it was, is seen at a glance.
#include "data/VqxList.h"

#include <QString>
#include <QStringList>

#include <functional>

inline QString ListOrder(tVqxList *list, const std::function<QString(tVqxObject *)> &name)
{
    QStringList names;
    for (qsizetype i = 0; i < list->Count(); ++i)
        names.append(name(list->GetItem(i)));
    return names.join(u',');
}
