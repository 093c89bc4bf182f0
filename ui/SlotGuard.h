#pragma once
// The guard around every slot, timer tick and menu command, the runner of
// the user's commands, and the application-wide handler they hand exceptions to.
//
// The handler: the silent abort (the user cancelled) passes quietly; any
// other error is written to the error log as "ERR: " + its message and the
// status line is refreshed; an abstract-call error ends there (logged, not
// shown); any other is shown in the message dialog, except while the
// application closes down, when it is only logged. The handler never raises.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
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

// Runs a command the user gave (a click on a command label or button, a menu
// item, a double click or Enter on a list, a link followed) in the guard,
// then makes durable whatever it changed in the stored data
// (CommitChangedData), also when it stopped half-way with an error. The
// roads by which a user confirms a change end here, so each of them leaves
// the change on disk when it returns, whatever it did after its dialogs
// closed; nothing is written when nothing changed. A command given inside a
// whole step (TWholeStepScope of data/DataCommit.h), or in a form shown
// modally as a step, or inside one (TVqxForm::StepFormRunning), commits
// nothing: the step does, at its end.
void RunCommand(const std::function<void()> &command) noexcept;

// The commit that ends a command, for a control that runs its handler itself.
void CommitCommandChanges() noexcept;

// Runs the call in the guard at a later turn of the event loop (while context
// lives), once however often it is asked before then: posted says whether it
// is waiting.
void PostGuardedOnce(QObject *context, bool &posted, std::function<void()> call);

namespace SlotGuardDetail {
// Whether a signal is one by which the user gives a command (a click, a menu
// item, a double click or Enter on a list), not a change of state.
template <class Signal>
bool IsCommandSignal(Signal signal)
{
    if constexpr (std::is_same_v<Signal, decltype(&QAction::triggered)>)
        return signal == &QAction::triggered;
    else if constexpr (std::is_same_v<Signal, decltype(&QMenu::triggered)>)
        return signal == &QMenu::triggered;
    else if constexpr (std::is_same_v<Signal, decltype(&QAbstractButton::clicked)>)
        return signal == &QAbstractButton::clicked;
    else if constexpr (std::is_same_v<Signal, decltype(&QAbstractItemView::doubleClicked)>)
        return signal == &QAbstractItemView::doubleClicked || signal == &QAbstractItemView::activated;
    else
        return false;
}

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

// Connects a signal to a functor that runs inside the guard; a command
// signal (SlotGuardDetail::IsCommandSignal) runs it as a command (RunCommand).
// The functor takes either all the signal's arguments or none.
template <class Sender, class Signal, class Functor>
QMetaObject::Connection ConnectGuarded(const Sender *sender, Signal signal, const QObject *context, Functor functor)
{
    const bool command = SlotGuardDetail::IsCommandSignal(signal);
    return QObject::connect(sender, signal, context, [command, f = std::move(functor)](auto &&...args) mutable {
        const auto call = [&] {
            SlotGuardDetail::CallWithOrWithoutArguments(f, std::forward<decltype(args)>(args)...);
        };
        if (command)
            RunCommand(call);
        else
            GuardedCall(call);
    });
}
