#pragma once
// An amount of a line or of a document that leaves the range of money, and
// its messages: raised by the VAT summary and by a document's lines alike.
#include "core/Exceptions.h"

#include <QString>

// An amount of a line or of a document that leaves the range of money (or a
// line outside the bounds of its value); the message says which.
class EAmountOutOfRange : public Exception {
public:
    using Exception::Exception;
};

// The messages of an amount beyond the range of money: the value of the
// line (named) and a sum of a document.
QString LineOutOfRangeMessage(const QString &lineName);
QString DocumentOutOfRangeMessage();

// f(); an arithmetic error of money in it raises EAmountOutOfRange with
// message(), while a message already naming the amount, or the user's
// break, passes unchanged.
template <class F, class M> auto WithinMoneyRange(F f, M message) -> decltype(f())
{
    try {
        return f();
    } catch (const EAmountOutOfRange &) {
        throw;
    } catch (const EVqxIntBreak &) {
        throw;
    } catch (const Exception &) {
        throw EAmountOutOfRange(message());
    }
}
