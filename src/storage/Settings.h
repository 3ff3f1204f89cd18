#pragma once

#include "model/Obchod.h"
#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

// The program's settings, kept beside the databases in the INI file "oddelenie.ini" of the data
// folder, so that they stay with the data they belong to. Each concern keeps its keys in a group
// of its own ("obchod": the shop and its receipts); another group may live beside it, and a write
// here leaves every other key of the file as it was.
//
// Reading never fails: a missing file, key or unreadable value reads as not set. Every write is
// put on the disk at once (the file is replaced whole) and says why when it could not be.
class Settings {
public:
    static constexpr const char* FileName = "oddelenie.ini";

    // The settings of the data in `folder`.
    explicit Settings(const QString& folder);

    const QString& path() const { return path_; }

    // The shop the receipts name; empty texts where nothing was entered.
    Obchod shop() const;
    Result<> setShop(const Obchod& obchod);
    // The paper the receipts were last laid out for; A4 until another is chosen.
    PapierDokladu receiptPaper() const;
    Result<> setReceiptPaper(PapierDokladu papier);

private:
    // Sets the keys of the shop's group and puts the file on the disk.
    Result<> write(const QList<std::pair<QString, QVariant>>& values) const;

    QString path_;
};
