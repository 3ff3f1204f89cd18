#pragma once

#include "model/Blocks.h"
#include "storage/Loaded.h"
#include "storage/Result.h"

#include <cstdint>
#include <functional>

// Both databases read at once. Each load is taken once, in the order the caller wants.
class DataLoad {
public:
    virtual ~DataLoad() = default;
    // How much there is to read and how much is read (for progress, in units of the home's choice).
    virtual std::uint64_t total() const = 0;
    virtual std::uint64_t read() const = 0;
    // Waits for a load, calling `waiting` now and then until it is done.
    virtual Result<Loaded<GoodsBlock>> takeGoods(const std::function<void()>& waiting) = 0;
    virtual Result<Loaded<PurchaseBlock>> takePurchases(const std::function<void()>& waiting) = 0;
};
