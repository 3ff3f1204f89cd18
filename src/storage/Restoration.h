#pragma once

#include "model/Blocks.h"
#include "storage/Loaded.h"
#include "storage/Progress.h"
#include "storage/Result.h"

#include <QString>

#include <atomic>

// A backup put in the place of the databases, as one step for the user.
class Restoration {
public:
    virtual ~Restoration() = default;
    // Reads and checks the backup pair; touches nothing of the databases. Any thread.
    virtual Result<> prepare(const QString& goodsBackup, const QString& purchasesBackup,
                             const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr) = 0;
    // Keeps the current data under the stamp `keepStamp` and puts the prepared backup in their
    // place. Any thread, while nothing else uses the databases.
    virtual Result<> replace(const QString& keepStamp) = 0;
    // Nothing more may be written in this run.
    virtual bool failedForGood() const = 0;
    // Where the current data were kept.
    virtual QString keptGoods() const = 0;
    virtual QString keptPurchases() const = 0;
    // Whether takeGoods() and takePurchases() give the restored data; otherwise the home is
    // loaded anew once the backup is in place.
    virtual bool givesData() const { return true; }
    // What the backup holds, once prepared; taken once.
    virtual Loaded<GoodsBlock> takeGoods() = 0;
    virtual Loaded<PurchaseBlock> takePurchases() = 0;
};
