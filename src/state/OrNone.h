#pragma once

#include <QCoroTask>
#include <optional>

// Awaits a fetch whose failure only means "nothing"; its own error is dropped.
// The awaited value is bound to a local first: g++ 12 destroys the temporary of
// `co_return co_await` twice when it is converted on return.
template <typename T> QCoro::Task<std::optional<T>> orNone(QCoro::Task<T> task)
{
    std::optional<T> result;
    try {
        T value = co_await task;
        result = std::move(value);
    } catch (...) {
    }
    co_return result;
}

// Same for a fetch that may itself answer nothing.
template <typename T> QCoro::Task<std::optional<T>> orNone(QCoro::Task<std::optional<T>> task)
{
    std::optional<T> result;
    try {
        std::optional<T> value = co_await task;
        result = std::move(value);
    } catch (...) {
    }
    co_return result;
}
