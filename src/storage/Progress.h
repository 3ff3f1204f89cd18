#pragma once

#include <cstdint>
#include <functional>

// How far a long operation has got: `done` of `total` units, from 0 up to `total`. Storage shows
// nothing itself; the window turns this into a progress dialog.
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;
