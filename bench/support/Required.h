#pragma once

#include "storage/Result.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

// What a benchmark cannot go on without: the value of a result, or the end of the run with why.
template <class T> T required(Result<T> result)
{
    if (!result) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error()));
        std::abort();
    }
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

inline void required(Result<> result)
{
    if (!result) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error()));
        std::abort();
    }
}
