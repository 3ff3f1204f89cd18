#pragma once

#include "storage/Progress.h"
#include "storage/Result.h"

#include <QString>

#include <atomic>
#include <cstdint>

// Both databases as they are at one moment, copied out later, on any thread.
class BackupSource {
public:
    virtual ~BackupSource() = default;
    // Writes the pair into `folder` under the names given, both whole or neither; `cancel`, once
    // set, stops it the same way.
    virtual Result<> write(const QString& folder, const QString& goodsName, const QString& purchasesName,
                           const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr) = 0;
    // The bytes the two copies hold together.
    virtual std::uint64_t size() const = 0;
};
