#pragma once

#include <QString>

#include <optional>
#include <utility>

// The one way an operation that can fail reports how it went, in storage and platform alike: it
// gives its result, or fails with the reason in words for the user. A caller tests the result like
// a bool and reads error() when it failed. (std::expected says the same; not every compiler the project
// builds with has it yet.)

// A failure on its way out of an operation: `return Failure{reason};`.
struct Failure {
    QString reason;
};

template <class T = void> class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : error_(std::move(failure.reason)) {}

    explicit operator bool() const { return value_.has_value(); }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // Why it failed; empty when it did not.
    const QString& error() const { return error_; }

private:
    std::optional<T> value_;
    QString error_;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failed_(true), error_(std::move(failure.reason)) {}

    explicit operator bool() const { return !failed_; }
    const QString& error() const { return error_; }

private:
    bool failed_ = false;
    QString error_;
};
