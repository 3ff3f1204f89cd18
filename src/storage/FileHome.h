#pragma once

#include "storage/DataHome.h"

#include <QString>

#include <memory>

class DatabazaTovaru;
class DatabazaNakupov;
class RecordFile;

// The data in their embedded home: the goods file "tovar.dtb" and the purchases file
// "nakupy.dtb" of a folder (the working directory unless told otherwise), open and locked for the
// whole run. Nobody else writes them, so no change ever comes from elsewhere.
class FileHome final : public DataHome {
    Q_OBJECT

public:
    explicit FileHome(const QString& folder = QStringLiteral("."));
    ~FileHome() override;

    QString home() const override;
    QString folder() const override;
    QString location(Databaza databaza) const override;
    QString name(Databaza databaza) const override;

    // Where the files are (links to both in one other folder are followed there), locked, with
    // what a restore or a cleanup ended part way left put in order.
    Result<QString> open() override;
    void close() override;

    std::unique_ptr<DataLoad> load() override;
    Result<> finishLoad(Loaded<GoodsBlock>& nacitanie) override;
    Result<> finishLoad(Loaded<PurchaseBlock>& nacitanie) override;
    QString repairQuestion(Databaza databaza) const override;
    Result<> repair(Databaza databaza, const Progress& progress = {}) override;

    GoodsStore& goods() override;
    PurchaseStore& purchases() override;

    Result<std::unique_ptr<BackupSource>> backupSource(const Oddelenie::ZoznamTovarov& tovary) override;
    QString dailyFolder() const override;
    Result<std::unique_ptr<Restoration>> restoration() override;

private:
    RecordFile& file(Databaza databaza) const;

    QString folder_;
    std::unique_ptr<DatabazaTovaru> goods_;
    std::unique_ptr<DatabazaNakupov> purchases_;
};
