#pragma once

#include "model/Bloky.h"
#include "storage/DatabaseSnapshot.h"
#include "storage/Nacitanie.h"
#include "storage/Result.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class DatabazaTovaru;
class DatabazaNakupov;

// Puts a backup in the place of the two database files while the program holds them open and
// locked, in two steps that touch nothing until the second:
//  1. prepare: the backup is copied beside the databases and loaded there by the program's own
//     loaders; a backup that does not load whole is refused.
//  2. replace: the current files get a second, dated name (so nothing is lost), the prepared
//     copies take the databases' names by an atomic rename each, and the open files are opened
//     anew on them, loaded, ready for writing.
// The loaded records are handed over for the department.
class BackupRestore {
public:
    BackupRestore(DatabazaTovaru& goods, DatabazaNakupov& purchases);
    ~BackupRestore();
    BackupRestore(const BackupRestore&) = delete;
    BackupRestore& operator=(const BackupRestore&) = delete;

    // The backup of the goods at `goodsBackup` and of the purchases at `purchasesBackup`. Progress
    // is reported on the calling thread. On failure the databases are untouched.
    Result<> prepare(const QString& goodsBackup, const QString& purchasesBackup,
                     const DatabaseSnapshot::Progress& progress = {});

    // Keeps the current files as the pair of `keepStamp` (BackupFolder's names, beside them) and
    // puts the prepared backup in their place. On failure nothing was replaced, unless
    // failedForGood() says that the databases are in no state to go on with.
    Result<> replace(const QString& keepStamp);
    // The open files could not be put back in order; nothing more may be written in this run.
    bool failedForGood() const { return failedForGood_; }

    // The paths the current files were kept under.
    const QString& keptGoods() const { return keptGoods_; }
    const QString& keptPurchases() const { return keptPurchases_; }

    // What the databases hold now, once replaced; taken once.
    Nacitanie<BlokTovarov> takeGoods() { return std::move(goodsLoad_); }
    Nacitanie<BlokNakupov> takePurchases() { return std::move(purchasesLoad_); }

private:
    DatabazaTovaru& goods_;
    DatabazaNakupov& purchases_;
    std::unique_ptr<QTemporaryDir> work_;
    Nacitanie<BlokTovarov> goodsLoad_;
    Nacitanie<BlokNakupov> purchasesLoad_;
    bool prepared_ = false;
    bool failedForGood_ = false;
    QString keptGoods_;
    QString keptPurchases_;
};
