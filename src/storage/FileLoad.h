#pragma once

#include "storage/DataLoad.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>

// Both database files read at once, each on a thread of its own, the goods with their ordering
// keys made on the way. Nothing is written and nothing is kept: each load is the caller's to take,
// in the order it wants. The files must stay open while this lives; its end waits for both reads.
class FileLoad final : public DataLoad {
public:
    FileLoad(DatabazaTovaru& goods, DatabazaNakupov& purchases);
    FileLoad(const FileLoad&) = delete;
    FileLoad& operator=(const FileLoad&) = delete;

    // The bytes of both files, and those read so far.
    std::uint64_t total() const override { return total_; }
    std::uint64_t read() const override;

    // Waits for a load, calling `waiting` first and then every 20 ms until it is done. Each is
    // taken once.
    Result<Loaded<GoodsBlock>> takeGoods(const std::function<void()>& waiting) override;
    Result<Loaded<PurchaseBlock>> takePurchases(const std::function<void()>& waiting) override;

private:
    std::uint64_t total_ = 0;
    // Before the futures, which the reads use until they end.
    std::atomic<std::int64_t> readGoods_{0};
    std::atomic<std::int64_t> readPurchases_{0};
    std::future<Result<Loaded<GoodsBlock>>> goods_;
    std::future<Result<Loaded<PurchaseBlock>>> purchases_;
};
