#include "BackupRestore.h"

#include "platform/LockedFile.h"
#include "storage/BackupFolder.h"
#include "storage/DatabaseLoad.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Why a loaded backup cannot take the databases' place; empty when it can.
template <class Blok> QString refusal(const Result<Nacitanie<Blok>>& load, const QString& backup)
{
    if (!load)
        return QStringLiteral("Zálohu „%1“ sa nepodarilo načítať: %2").arg(shown(backup), load.error());
    if (load->NovySubor)
        return QStringLiteral("Záloha „%1“ je prázdna.").arg(shown(backup));
    if (load->Poskodenie)
        return QStringLiteral("Záloha „%1“ je poškodená od bajtu %2: %3.")
            .arg(shown(backup))
            .arg(load->Poskodenie->Pozicia)
            .arg(load->Poskodenie->Popis);
    return {};
}

} // namespace

BackupRestore::BackupRestore(DatabazaTovaru& goods, DatabazaNakupov& purchases)
    : goods_(goods), purchases_(purchases)
{
}

BackupRestore::~BackupRestore() = default;

Result<> BackupRestore::prepare(const QString& goodsBackup, const QString& purchasesBackup,
                                const DatabaseSnapshot::Progress& progress)
{
    prepared_ = false;
    const QString folder = QFileInfo(goods_.path()).absolutePath();
    // Beside the databases, so that the prepared copies take their names by a rename.
    errno = 0;
    work_ = std::make_unique<QTemporaryDir>(QDir(folder).filePath(QStringLiteral(".obnova-XXXXXX")));
    if (!work_->isValid())
        return Failure{QStringLiteral("V priečinku „%1“ sa nepodarilo vytvoriť pracovný priečinok: %2.")
                           .arg(shown(folder), platform::lastErrorText(work_->errorString()))};

    const Result<std::unique_ptr<DatabaseSnapshot>> snapshot =
        DatabaseSnapshot::take(goodsBackup, purchasesBackup, std::nullopt);
    if (!snapshot)
        return Failure{snapshot.error()};
    // The copy reads and checks every record; the load below then counts for the second half.
    const std::uint64_t total = 2 * (*snapshot)->size();
    const auto copied = [&](std::uint64_t done, std::uint64_t) {
        if (progress)
            progress(done, total);
    };
    if (Result<> written = (*snapshot)->write(work_->path(), QString::fromLatin1(DatabazaTovaru::Nazov),
                                              QString::fromLatin1(DatabazaNakupov::Nazov), copied);
        !written)
        return written;

    DatabazaTovaru goods(work_->path());
    DatabazaNakupov purchases(work_->path());
    if (Result<> opened = goods.open(); !opened)
        return opened;
    if (Result<> opened = purchases.open(); !opened)
        return opened;

    // The program's own loaders, as at start.
    DatabaseLoad load(goods, purchases);
    const auto waiting = [&] {
        if (progress)
            progress(total / 2 + load.read(), total);
    };
    Result<Nacitanie<BlokTovarov>> loadedGoods = load.takeGoods(waiting);
    Result<Nacitanie<BlokNakupov>> loadedPurchases = load.takePurchases(waiting);
    goods.close();
    purchases.close();

    if (QString why = refusal(loadedGoods, goodsBackup); !why.isEmpty())
        return Failure{why};
    if (QString why = refusal(loadedPurchases, purchasesBackup); !why.isEmpty())
        return Failure{why};
    goodsLoad_ = std::move(*loadedGoods);
    purchasesLoad_ = std::move(*loadedPurchases);
    if (progress)
        progress(total, total);
    prepared_ = true;
    return {};
}

Result<> BackupRestore::replace(const QString& keepStamp)
{
    if (!prepared_)
        return Failure{QStringLiteral("Záloha nie je pripravená na obnovenie.")};
    prepared_ = false;
    using platform::LockedFile;
    const QString goodsPath = goods_.path();
    const QString purchasesPath = purchases_.path();
    const QDir folder = QFileInfo(goodsPath).absoluteDir();
    keptGoods_ = folder.filePath(BackupFolder::goodsName(keepStamp));
    keptPurchases_ = folder.filePath(BackupFolder::purchasesName(keepStamp));
    const QString newGoods = QDir(work_->path()).filePath(QString::fromLatin1(DatabazaTovaru::Nazov));
    const QString newPurchases = QDir(work_->path()).filePath(QString::fromLatin1(DatabazaNakupov::Nazov));
    const QString nothingReplaced = QStringLiteral("\nDatabázy zostali tak, ako boli.");
    const auto dropKept = [&] {
        LockedFile::remove(keptGoods_);
        LockedFile::remove(keptPurchases_);
        LockedFile::syncDirectory(goodsPath);
    };

    // The current files are locked and written only by this thread, so a second name of each is
    // the whole file as it is now.
    QString reason;
    if (!LockedFile::link(goodsPath, keptGoods_, &reason))
        return Failure{QStringLiteral("Súčasnú databázu tovaru sa nepodarilo ponechať ako „%1“: %2.")
                           .arg(shown(keptGoods_), reason) +
                       nothingReplaced};
    if (!LockedFile::link(purchasesPath, keptPurchases_, &reason)) {
        LockedFile::remove(keptGoods_);
        return Failure{QStringLiteral("Súčasnú databázu nákupov sa nepodarilo ponechať ako „%1“: %2.")
                           .arg(shown(keptPurchases_), reason) +
                       nothingReplaced};
    }
    if (!LockedFile::syncDirectory(goodsPath, &reason)) {
        dropKept();
        return Failure{QStringLiteral("Ponechané databázy sa nepodarilo uložiť na disk: %1.").arg(reason) +
                       nothingReplaced};
    }

    if (!LockedFile::replace(newGoods, goodsPath, &reason)) {
        dropKept();
        return Failure{QStringLiteral("Databázu tovaru sa nepodarilo nahradiť zálohou: %1.").arg(reason) +
                       nothingReplaced};
    }
    if (!LockedFile::replace(newPurchases, purchasesPath, &reason)) {
        // The goods file is the backup's already: the previous one goes back under its name.
        QString back;
        const QString previous = LockedFile::linkUnique(
            keptGoods_, folder.path(), QString::fromLatin1(DatabazaTovaru::Nazov) + QStringLiteral(".spat-"),
            &back);
        if (!previous.isEmpty() && LockedFile::replace(previous, goodsPath, &back)) {
            dropKept();
            return Failure{
                QStringLiteral("Databázu nákupov sa nepodarilo nahradiť zálohou: %1.").arg(reason) +
                nothingReplaced};
        }
        failedForGood_ = true;
        return Failure{
            QStringLiteral("Databázu nákupov sa nepodarilo nahradiť zálohou (%1) a databázu tovaru sa "
                           "nepodarilo vrátiť do pôvodného stavu (%2). Pôvodné databázy sú uložené ako "
                           "„%3“ a „%4“, databáza tovaru „%5“ je už zo zálohy. Program sa ukončí; "
                           "pred ďalším spustením vráťte pôvodnú databázu tovaru na jej miesto.")
                .arg(reason, back, shown(keptGoods_), shown(keptPurchases_), shown(goodsPath))};
    }
    LockedFile::syncDirectory(goodsPath);

    // The locks held so far are on the files kept aside; the databases' names now lead to the
    // backup's copies, which are locked as soon as they are open.
    goods_.close();
    purchases_.close();
    Result<> reopened = goods_.open();
    if (reopened)
        reopened = purchases_.open();
    // The backup's files are neither new nor damaged, so finishing their loads writes nothing.
    if (reopened)
        reopened = goods_.finishLoad(goodsLoad_);
    if (reopened)
        reopened = purchases_.finishLoad(purchasesLoad_);
    if (!reopened) {
        failedForGood_ = true;
        goods_.close();
        purchases_.close();
        return Failure{
            QStringLiteral("Databázy sú obnovené zo zálohy, no nepodarilo sa ich znova otvoriť: %1\n"
                           "Program sa ukončí; pri ďalšom spustení načíta obnovené databázy.")
                .arg(reopened.error())};
    }
    return {};
}
