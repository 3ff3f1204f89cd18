#pragma once

#include "model/Blocks.h"
#include "platform/LockedFile.h"
#include "storage/Loaded.h"
#include "storage/Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace transfer {
struct LiveShop;
}

// One step of what a till stored, or learnt that others stored, after its copy's last full load.
struct CopyEntry {
    enum class Kind : std::uint8_t { GoodsStored = 1, GoodsDeleted = 2, PurchaseStored = 3, Seen = 4 };
    Kind kind = Kind::Seen;
    // GoodsStored, GoodsDeleted: the item.
    std::int64_t id = 0;
    // GoodsStored: the version's row; PurchaseStored: the purchase's row.
    std::uint32_t row = 0;
    // GoodsStored, PurchaseStored: the record as the goods or purchases file holds it.
    QByteArray record;
    // PurchaseStored: the basket the sale was made in, where it is known.
    QByteArray basket;
    // Seen: everything committed in this snapshot of the server is in the copy.
    QByteArray snapshot;
};

// What a copy holds: the shop as its last full load read it, each item keyed by its row on the
// server, and the journal of what came after, to be taken in order.
struct CopyContent {
    Loaded<GoodsBlock> goods;
    Loaded<PurchaseBlock> purchases;
    // The snapshot and the shop's generation the full load read.
    QByteArray snapshot;
    std::int64_t generation = 0;
    // Each live goods item of the full load: (item id, row).
    QHash<std::int64_t, std::uint32_t> held;
    std::vector<CopyEntry> journal;
    // Where the journal goes on, and the length of its sound part.
    QString journalName;
    std::int64_t journalLength = 0;
};

// What a till keeps of its server in its data folder, so that it starts in the time the files take
// and sells on while the server is away: the shop as its last full load read it (the usual goods
// and purchases files, which the one-till program opens too, and the row of each of their records
// on the server) and a journal of what it stored or learnt since.
//
// A copy only ever lags behind the server, and everything in it is told again harmlessly by a
// catch-up from the snapshot it records; so a journal torn by a crash is cut back to its last whole
// step, and a copy that cannot be read or written is given up and loaded anew from the server.
// The copy of one server is a folder of its own, held locked by the till that uses it.
class ServerCopy {
public:
    // The copy of the shop on the server `conninfo` names (its host, port and database), in
    // `dataFolder`.
    ServerCopy(const QString& dataFolder, const QString& conninfo);
    ~ServerCopy();
    ServerCopy(const ServerCopy&) = delete;
    ServerCopy& operator=(const ServerCopy&) = delete;

    const QString& path() const { return path_; }

    // Takes the copy for this run (making its folder when missing) and clears what a run that
    // ended part way left in it. Fails when another till on this computer holds it, or the folder
    // cannot be made: the till then keeps no copy.
    Result<> open();
    bool isOpen() const { return lock_.isOpen(); }
    void close();

    // Whether there is a full load to start from.
    bool exists() const;
    // Bytes of the full load (for progress).
    std::uint64_t size() const;
    // Whether the journal has grown so long against the full load that loading the shop anew from
    // the server (which writes a new copy) is better than taking the journal in step by step.
    bool wantsRenewal() const;

    // Reads the copy whole; may run on a worker thread while the window's thread does not use the
    // copy. `done` follows the bytes read. A copy that is not whole or not sound fails.
    Result<CopyContent> read(std::atomic<std::int64_t>* done = nullptr) const;
    // Makes `shop`, read in `snapshot` of the shop's `generation`, the copy's full load with an
    // empty journal, whole or not at all (the copy before stays until the new one is complete).
    // May run on a worker thread. Gives the new journal's name.
    Result<QString> replace(const QByteArray& snapshot, std::int64_t generation,
                            const transfer::LiveShop& shop) const;

    // The journal that goes with the full load read or written: appends go there, behind its sound
    // part (its end when negative). On the window's thread from here on.
    Result<> attach(const QString& journalName, std::int64_t soundLength);
    // Appends steps to the journal, on the disk before it returns. A step that cannot be written
    // gives the copy up: the next start loads the shop from the server.
    Result<> record(const std::vector<CopyEntry>& entries);
    // Nothing the till holds is in the copy any more: it is not started from.
    void drop();

    // The steps as the journal holds them, and back (for tests and for the journal's reader).
    static QByteArray encode(const CopyEntry& entry);
    // Reads the steps of a journal's bytes up to the first that is not whole and sound; `sound`
    // is the length of that part.
    static std::vector<CopyEntry> decode(QByteArrayView journal, std::int64_t& sound);

private:
    struct State {
        QString base, journal;
        std::int64_t generation = 0;
        QByteArray snapshot;
    };
    Result<State> state() const;
    std::uint64_t sizeOf(const State& current) const;

    QString path_;
    platform::LockedFile lock_;
    platform::LockedFile journal_;
    bool failed_ = false;
};
