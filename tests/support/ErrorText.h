#pragma once
// The message of the error a call raises, without its leading '%' marker;
// empty when it raises nothing.
#include "core/Exceptions.h"

#include <QString>

template <class F> QString ErrorTextOf(F call)
{
    try {
        call();
    } catch (const Exception &e) {
        QString message = e.Message();
        if (message.startsWith(QLatin1Char('%')))
            message.remove(0, 1);
        return message;
    }
    return QString();
}
