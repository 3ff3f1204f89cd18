#pragma once

#include "storage/Result.h"

#include <gtest/gtest.h>

#include <utility>

// A result of storage as a test condition that tells, when it failed, why:
// ASSERT_TRUE(Ok(db.UlozNakup(kosik))).
template <class T>::testing::AssertionResult Ok(const Result<T>& result)
{
    if (result)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.error().toStdString();
}

// The value of a result the test expects: a failure is reported, and then an empty value given.
template <class T> T Value(Result<T> result)
{
    if (!result) {
        ADD_FAILURE() << result.error().toStdString();
        return T();
    }
    return std::move(*result);
}

// A failure that says why, and when `reason` is given, says that.
template <class T>::testing::AssertionResult Fails(const Result<T>& result, const QString& reason = QString())
{
    if (result)
        return ::testing::AssertionFailure() << "it did not fail";
    if (result.error().isEmpty())
        return ::testing::AssertionFailure() << "it failed without a reason";
    if (!result.error().contains(reason))
        return ::testing::AssertionFailure() << "the reason does not say \"" << reason.toStdString()
                                             << "\": " << result.error().toStdString();
    return ::testing::AssertionSuccess();
}
