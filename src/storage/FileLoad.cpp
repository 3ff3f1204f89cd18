/*
 * Starts both reads in the constructor and hands each result out through a future, while two
 * atomic counters let another thread follow the progress.
 */
#include "FileLoad.h"

#include "model/Oddelenie.h"

#include <algorithm>
#include <chrono>

namespace {

template <class T> T take(std::future<T>& load, const std::function<void()>& waiting)
{
    if (waiting) {
        waiting();
        while (load.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            waiting();
    }
    // Rethrows whatever the read threw and leaves the future empty, so a second take of the same
    // load is not allowed.
    return load.get();
}

} // namespace

// A negative size counts as 0, or the unsigned total would wrap.
FileLoad::FileLoad(DatabazaTovaru& goods, DatabazaNakupov& purchases)
    : total_(std::uint64_t(std::max<std::int64_t>(goods.size(), 0) +
                           std::max<std::int64_t>(purchases.size(), 0))),
      goods_(std::async(std::launch::async,
                        [&goods, this] {
                            // The keys are made on this thread too, before the future becomes
                            // ready.
                            Result<Loaded<GoodsBlock>> load = goods.Rozober(&readGoods_);
                            if (load)
                                Oddelenie::PripravKluce(load->records);
                            return load;
                        })),
      purchases_(
          std::async(std::launch::async, [&purchases, this] { return purchases.Rozober(&readPurchases_); }))
{
}

std::uint64_t FileLoad::read() const
{
    return std::uint64_t(readGoods_.load() + readPurchases_.load());
}

Result<Loaded<GoodsBlock>> FileLoad::takeGoods(const std::function<void()>& waiting)
{
    return take(goods_, waiting);
}

Result<Loaded<PurchaseBlock>> FileLoad::takePurchases(const std::function<void()>& waiting)
{
    return take(purchases_, waiting);
}
