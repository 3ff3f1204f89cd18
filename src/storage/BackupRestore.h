#pragma once

#include "model/Blocks.h"
#include "storage/DatabaseSnapshot.h"
#include "storage/Loaded.h"
#include "storage/Restoration.h"
#include "storage/Result.h"

#include <QString>

#include <atomic>
#include <memory>

class DatabazaTovaru;
class DatabazaNakupov;

// Puts a backup in the place of the two database files while the program holds them open and
// locked, as one step for the user: whatever ends the program part way, the next start
// (recover()) finds both files from the backup or both as they were, and says which.
//  1. prepare: the backup is copied into a work folder of its own beside the databases
//     (".obnova-XXXXXX") and loaded there by the program's own loaders; a backup that does not
//     load whole is refused. The copies stay open and locked. Nothing else is touched.
//  2. replace: a journal beside the work folder (".obnova-XXXXXX.zurnal") names the restore; from
//     then on the next start completes it. The current files get a second, dated name (so nothing
//     is lost), then the copies take the databases' names by an atomic rename each. The locks go
//     with the files, so no other copy of the program can open either name at any moment. Should
//     the second rename fail, the journal turns into one that undoes (".obnova-XXXXXX.spat") and
//     the first file is put back.
// The loaded records are handed over for the department. Every name the restore makes is removed
// again when it is done with it or when it fails; recover() removes those of a restore that was
// ended part way, and no other.
class BackupRestore final : public Restoration {
public:
    BackupRestore(DatabazaTovaru& goods, DatabazaNakupov& purchases);
    // A restore prepared and not carried out leaves nothing (but what the next start needs after
    // a failure for good).
    ~BackupRestore() override;
    BackupRestore(const BackupRestore&) = delete;
    BackupRestore& operator=(const BackupRestore&) = delete;

    // The backup of the goods at `goodsBackup` and of the purchases at `purchasesBackup`. Runs on
    // any thread; it reads the databases' folder only. Progress is reported on that thread;
    // `cancel`, once set, stops it. On failure the databases and their folder are untouched.
    Result<> prepare(const QString& goodsBackup, const QString& purchasesBackup,
                     const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr) override;

    // Keeps the current files as the pair of `keepStamp` (BackupFolder's names, beside them) and
    // puts the prepared backup in their place. Runs on any thread while nothing else uses the
    // databases. On failure nothing was replaced (the reason says "Databázy zostali tak, ako
    // boli."), unless failedForGood() says that the databases are in no state to go on with; the
    // reason then says what the next start will do.
    Result<> replace(const QString& keepStamp) override;
    // Nothing more may be written in this run.
    bool failedForGood() const override { return failedForGood_; }

    // The paths the current files were kept under.
    QString keptGoods() const override { return keptGoods_; }
    QString keptPurchases() const override { return keptPurchases_; }

    // What the backup holds, once prepared; taken once (the databases keep what they need).
    Loaded<GoodsBlock> takeGoods() override { return std::move(goodsLoad_); }
    Loaded<PurchaseBlock> takePurchases() override { return std::move(purchasesLoad_); }

    // At start, with both databases open and locked and nothing loaded yet: completes a restore
    // that was ended after its journal was written, undoes one whose journal says so, and removes
    // what one that was ended sooner left. Tells what happened, in Slovak; empty when there was
    // no restore to finish. A failure (the databases cannot be put in order) ends the start.
    static Result<QString> recover(DatabazaTovaru& goods, DatabazaNakupov& purchases);

private:
    struct Work;
    // Removes the work folder and what is in it of this restore.
    void dropWork();
    // Leaves the work folder as it is, for the next start that its journal tells what to do.
    void leaveWork();

    DatabazaTovaru& goods_;
    DatabazaNakupov& purchases_;
    std::unique_ptr<Work> work_;
    Loaded<GoodsBlock> goodsLoad_;
    Loaded<PurchaseBlock> purchasesLoad_;
    bool prepared_ = false;
    bool failedForGood_ = false;
    QString backup_;
    QString keptGoods_;
    QString keptPurchases_;
};
