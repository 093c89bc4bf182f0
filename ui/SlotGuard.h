#pragma once
// The guard around every slot, timer tick and menu command, and the
// application-wide handler it hands exceptions to.
//
// The handler: the silent abort (the user cancelled) passes quietly; any
// other error is written to the error log as "ERR: " + its message and the
// status line is refreshed; an abstract-call error ends there (logged, not
// shown); any other is shown in the message dialog, except while the
// application closes down, when it is only logged. The handler never raises.
#include <QObject>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The application-wide handler for an exception.
void HandleException(const std::exception_ptr &error) noexcept;
// The same for the exception being handled (inside a catch block).
void HandleCurrentException() noexcept;

// Runs the call; whatever it raises goes to the handler.
void GuardedCall(const std::function<void()> &call) noexcept;

// Runs the call in the guard at a later turn of the event loop (while context
// lives), once however often it is asked before then: posted says whether it
// is waiting.
void PostGuardedOnce(QObject *context, bool &posted, std::function<void()> call);

namespace SlotGuardDetail {
// Calls the functor with the arguments when it takes them, else without. A
// function template of its own, so that the call not chosen depends on its
// parameters and is never compiled (inside the lambda below it would not
// depend on anything, and clang checks it even where "if constexpr" drops it).
template <class Functor, class... Args>
void CallWithOrWithoutArguments(Functor &f, Args &&...args)
{
    if constexpr (std::is_invocable_v<Functor &, Args...>)
        f(std::forward<Args>(args)...);
    else
        f();
}
} // namespace SlotGuardDetail

// Connects a signal to a functor that runs inside the guard. The functor takes
// either all the signal's arguments or none.
template <class Sender, class Signal, class Functor>
QMetaObject::Connection ConnectGuarded(const Sender *sender, Signal signal, const QObject *context, Functor functor)
{
    return QObject::connect(sender, signal, context, [f = std::move(functor)](auto &&...args) mutable {
        GuardedCall([&] { SlotGuardDetail::CallWithOrWithoutArguments(f, std::forward<decltype(args)>(args)...); });
    });
}
