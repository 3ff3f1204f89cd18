#pragma once

#include "model/Hudba.h"
#include "model/Nakup.h"
#include "model/Oddelenie.h"
#include "storage/BackupSource.h"
#include "storage/DataLoad.h"
#include "storage/GoodsStore.h"
#include "storage/PurchaseStore.h"
#include "storage/Restoration.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The one door between the window (and its dialogs) and the data. A home of the data is the two
// database files of a folder (FileHome), or another implementation of the same interface; the
// window knows none of their formats. Items are told apart by the key the home gives them (their
// PoziciaZaznamu), which the window carries along with an item but never reads.
//
// Every operation that can fail says why in its Result, in Slovak; none shows anything. Every
// operation is synchronous and is called from the window's thread, unless it says otherwise. A home
// whose answers come over a network waits for them with the event loop turning, without the
// user's input (which waits its turn): the window keeps painting, and is told after a moment that
// it waits (answerAwaited). Meanwhile nothing the window holds is changed by the home.

// The shop's two databases.
enum class Databaza { Tovar, Nakupy };

// Something another till stored, for the window to show in place.
struct ChangeElsewhere {
    enum class Kind {
        GoodsStored,    // `goods` is new, or the new version of the item keyed `replaces`
        GoodsDeleted,   // the item keyed `replaces` is gone
        PurchaseStored, // `purchase` is new
    };
    Kind kind = Kind::GoodsStored;
    std::unique_ptr<Hudba> goods;
    std::unique_ptr<Nakup> purchase;
    // The key of the version replaced or deleted; none for a new item.
    std::optional<std::uint32_t> replaces;
};

class DataHome : public QObject {
    Q_OBJECT

public:
    ~DataHome() override = default;

    // Where the data live, in words for the user.
    virtual QString home() const = 0;
    // Whether the data are shared with other tills on a server (rather than files of a folder).
    virtual bool shared() const { return false; }
    // The folder of the program's files: backups are offered there first.
    virtual QString folder() const = 0;
    // Where a database is, in words for the user (the file that a restore replaces).
    virtual QString location(Databaza databaza) const = 0;
    // The name a database is known by ("tovar.dtb").
    virtual QString name(Databaza databaza) const = 0;

    // Opens the data for this run (so that no other copy of the program can change them meanwhile,
    // where the home needs that), and puts in order what a run that ended part way left. Gives
    // what the user should be told about that, empty for nothing.
    virtual Result<QString> open() = 0;
    virtual void close() = 0;

    // Starts reading both databases.
    virtual std::unique_ptr<DataLoad> load() = 0;
    // Finishes a load on the window's thread: a new database is set up, damage is remembered for
    // the repair. Writes are allowed afterwards (unless damaged).
    virtual Result<> finishLoad(Loaded<GoodsBlock>& nacitanie) = 0;
    virtual Result<> finishLoad(Loaded<PurchaseBlock>& nacitanie) = 0;
    // After a load that found damage in a database: the question to put to the user, and the
    // repair that question offers.
    virtual QString repairQuestion(Databaza databaza) const = 0;
    virtual Result<> repair(Databaza databaza, const Progress& progress = {}) = 0;

    // The two databases, from open() on.
    virtual GoodsStore& goods() = 0;
    virtual PurchaseStore& purchases() = 0;

    // The databases as they are now, for a backup; `tovary` are the goods items live now.
    virtual Result<std::unique_ptr<BackupSource>> backupSource(const Oddelenie::ZoznamTovarov& tovary) = 0;
    // The folder of the daily copies; empty where the home makes none.
    virtual QString dailyFolder() const = 0;
    // A restore of a backup, to be prepared and carried out; a home that cannot restore says why.
    virtual Result<std::unique_ptr<Restoration>> restoration() = 0;

    // What others stored since the last call, in the order they stored it.
    virtual std::vector<ChangeElsewhere> takeChanges() { return {}; }
    // Whether the data can be reached now; a home of the folder always can.
    virtual bool reachable() const { return true; }
    // Sales confirmed while the data could not be reached, kept to be stored when they can.
    virtual std::size_t waitingSales() const { return 0; }
    // Whether an operation waits for its answer now: the window's timers must not change what it
    // works on, and the window does not close.
    virtual bool busy() const { return false; }
    // The password to reach the data with, asked of the user after passwordNeeded().
    virtual void usePassword(const QString& password) { (void)password; }

signals:
    // Someone else changed the data: takeChanges() tells what.
    void changedElsewhere();
    // The line to the data broke, or it is whole again.
    void reachableChanged(bool reachable);
    // The number of sales waiting changed.
    void waitingSalesChanged();
    // An operation has waited for its answer for a moment (true), or is answered (false).
    void answerAwaited(bool awaited);
    // The data cannot be reached without a password: the user is to be asked for it.
    void passwordNeeded();
    // The data were replaced as a whole (a restore elsewhere): what is held must be loaded anew.
    void reloadNeeded();
};
