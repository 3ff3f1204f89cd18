#include "FileHome.h"

#include "storage/BackupFolder.h"
#include "storage/BackupRestore.h"
#include "storage/DataFolder.h"
#include "storage/DatabaseSnapshot.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"
#include "storage/FileLoad.h"

#include <QDir>
#include <QFileInfo>

FileHome::FileHome(const QString& folder)
    : folder_(folder), goods_(std::make_unique<DatabazaTovaru>(folder)),
      purchases_(std::make_unique<DatabazaNakupov>(folder))
{
}

FileHome::~FileHome() = default;

QString FileHome::home() const
{
    return QStringLiteral("Databázy v priečinku „%1“").arg(QDir::toNativeSeparators(folder()));
}

QString FileHome::folder() const
{
    return QFileInfo(goods_->path()).absolutePath();
}

RecordFile& FileHome::file(Databaza databaza) const
{
    if (databaza == Databaza::Tovar)
        return *goods_;
    return *purchases_;
}

QString FileHome::location(Databaza databaza) const
{
    return QDir::toNativeSeparators(file(databaza).path());
}

QString FileHome::name(Databaza databaza) const
{
    return file(databaza).fileName();
}

Result<QString> FileHome::open()
{
    // Databases that are links are worked with where they lead.
    const Result<QString> priecinok = DataFolder::find(folder_);
    if (!priecinok)
        return Failure{priecinok.error()};
    goods_ = std::make_unique<DatabazaTovaru>(*priecinok);
    purchases_ = std::make_unique<DatabazaNakupov>(*priecinok);
    for (RecordFile* subor :
         {static_cast<RecordFile*>(goods_.get()), static_cast<RecordFile*>(purchases_.get())})
        if (Result<> otvoreny = subor->open(); !otvoreny)
            return Failure{otvoreny.error()};
    // Locked, so no other copy of the program is at work in the folder: what a restore or a
    // cleanup ended part way left is finished or undone before anything is read.
    return DataFolder::putInOrder(*goods_, *purchases_);
}

void FileHome::close()
{
    goods_->close();
    purchases_->close();
}

std::unique_ptr<DataLoad> FileHome::load()
{
    return std::make_unique<FileLoad>(*goods_, *purchases_);
}

Result<> FileHome::finishLoad(Loaded<GoodsBlock>& nacitanie)
{
    return goods_->finishLoad(nacitanie);
}

Result<> FileHome::finishLoad(Loaded<PurchaseBlock>& nacitanie)
{
    return purchases_->finishLoad(nacitanie);
}

QString FileHome::repairQuestion(Databaza databaza) const
{
    return file(databaza).repairQuestion();
}

Result<> FileHome::repair(Databaza databaza, const Progress& progress)
{
    return file(databaza).repair(progress);
}

GoodsStore& FileHome::goods()
{
    return *goods_;
}

PurchaseStore& FileHome::purchases()
{
    return *purchases_;
}

Result<std::unique_ptr<BackupSource>> FileHome::backupSource(const Oddelenie::ZoznamTovarov& tovary)
{
    // Where every goods record that is live now lies: the copy puts back a deleted mark that any of
    // them gets while it is made.
    std::vector<std::uint32_t> zive;
    zive.reserve(tovary.size());
    for (const Hudba* tovar : tovary)
        zive.push_back(tovar->PoziciaZaznamu);
    Result<std::unique_ptr<DatabaseSnapshot>> snimka =
        DatabaseSnapshot::take(goods_->path(), purchases_->path(), std::move(zive));
    if (!snimka)
        return Failure{snimka.error()};
    return std::unique_ptr<BackupSource>(std::move(*snimka));
}

QString FileHome::dailyFolder() const
{
    return BackupFolder::dailyFolderFor(goods_->path());
}

Result<std::unique_ptr<Restoration>> FileHome::restoration()
{
    return std::unique_ptr<Restoration>(std::make_unique<BackupRestore>(*goods_, *purchases_));
}
