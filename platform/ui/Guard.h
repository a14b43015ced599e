#pragma once
// The slot guard. Every slot of the library is connected through `cg::on(...)`, so that an
// exception escaping a slot never reaches Qt's event loop: the silent abort (`cg::Abort`) is
// swallowed, every other exception goes to the installed error handler (the error window).
#include <QObject>
#include <concepts>
#include <exception>
#include <functional>
#include <type_traits>

namespace cg {

// Receives every exception that escapes a guarded slot, except the silent abort.
using ErrorHandler = std::function<void(const std::exception&)>;

// Installs the handler (the error window's Translate); an empty handler restores the default,
// which shows the message through the dialog service.
void setErrorHandler(ErrorHandler handler);

// Sends an exception to the error handler (never throws).
void reportError(const std::exception& error);

// Runs `fn`, routing what escapes it as a guarded slot does.
void guarded(const std::function<void()>& fn);

namespace detail {
template <class F>
struct GuardedSlot {
    F fn;
    // Takes as many of the signal's arguments as the slot accepts.
    template <class... A>
        requires std::invocable<F&, A...>
    void operator()(A&&... args)
    {
        guarded([&] { std::invoke(fn, std::forward<A>(args)...); });
    }
};
} // namespace detail

// Connects a signal to a callable under the guard; the connection dies with `context`.
template <class Sender, class Signal, class F>
    requires(!std::is_member_function_pointer_v<std::decay_t<F>>)
QMetaObject::Connection on(const Sender* sender, Signal signal, const QObject* context, F&& fn)
{
    return QObject::connect(sender, signal, context, detail::GuardedSlot<std::decay_t<F>>{std::forward<F>(fn)});
}

// Connects a signal to a member function of `receiver` under the guard.
template <class Sender, class Signal, class Receiver, class Method>
    requires std::is_member_function_pointer_v<Method>
QMetaObject::Connection on(const Sender* sender, Signal signal, Receiver* receiver, Method method)
{
    auto call = [receiver, method](auto&&... args)
        -> decltype(std::invoke(method, receiver, std::forward<decltype(args)>(args)...)) {
        return std::invoke(method, receiver, std::forward<decltype(args)>(args)...);
    };
    return QObject::connect(sender, signal, receiver, detail::GuardedSlot<decltype(call)>{call});
}

} // namespace cg
