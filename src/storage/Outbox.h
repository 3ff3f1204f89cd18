#pragma once

#include "model/Nakup.h"
#include "platform/LockedFile.h"
#include "storage/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A sale waiting for the server.
struct WaitingSale {
    // The basket's key: a UUID as text without braces (QUuid::WithoutBraces), 36 bytes.
    QByteArray basket;
    // The purchase with its lines, as read back from its record (PoziciaZaznamu is not meaningful).
    std::unique_ptr<Nakup> nakup;
};

// The sales a till confirmed while the server was away, in the file "nakupy-na-odoslanie.dtb" of a
// folder, until the server has them. The file is open and locked for the whole run.
//
// A header, then records only ever appended: "sale added" (the basket and the purchase record as the
// purchases file stores it) and "sale sent" (the basket). Each record carries its length and a check
// over itself, so an append torn at any byte is told from a sound record. When nothing waits any
// more, the file is cut back to its header alone.
//
// A torn last record (an append that never reported success) is cut off when the file is opened;
// anything else that is not sound refuses the file whole, and then nothing is written to it: it may
// hold sales that are nowhere else. A write that fails is undone; when even that fails, nothing more
// is written in this run.
class Outbox {
public:
    static constexpr const char* FileName = "nakupy-na-odoslanie.dtb";
    // The header: the name of the format and its version.
    static constexpr QByteArrayView Magic = "ODOSLANIE";
    static constexpr char Version = 1;
    // The kinds of record.
    enum class Kind : std::uint8_t { Added = 1, Sent = 2 };
    // A record: the kind (uint8), the length of its body (uint32), the first 8 bytes of the SHA-256
    // of the kind, the length and the body, then the body: the basket (36 bytes) and, for an added
    // sale, the purchase record. Little-endian.
    static constexpr int RecordHead = 1 + 4 + 8;
    static constexpr int BasketSize = 36;

    // The file in `folder`, which must exist by the time the outbox is opened.
    explicit Outbox(const QString& folder);
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    QString path() const;
    static QByteArray header();

    // Opens the file (creating it when missing), locks it for this run and reads what waits; a torn
    // last record is cut off. Fails, writing nothing, when the file is locked by another copy of the
    // program, damaged, or not an outbox at all.
    Result<> open();
    void close();
    bool isOpen() const { return file_.isOpen(); }

    // The sales waiting, in the order they were added.
    const std::vector<WaitingSale>& waiting() const { return waiting_; }
    std::size_t count() const { return waiting_.size(); }
    // Whether the sale of `basket` waits.
    bool waits(QByteArrayView basket) const;

    // Appends the sale of `basket`; it is on the disk before this reports success, and then waits
    // last, as read back from its record. A basket already waiting is refused. On failure nothing of
    // the sale stays in the file, and it does not wait.
    Result<> add(const QByteArray& basket, const Nakup& nakup);
    // The server has the sale of `basket`: it waits no more, recorded on the disk before success.
    // When nothing waits any more, the file goes back to its header alone. A basket that does not
    // wait is no error, and nothing is written for it.
    Result<> sent(const QByteArray& basket);

    // Whether `basket` is a key the outbox takes: a UUID, not the null one, as QUuid writes it
    // without braces.
    static bool isBasket(QByteArrayView basket);

private:
    // A whole record of `kind` for `body`; empty for a body longer than a record's length tells.
    static QByteArray record(Kind kind, QByteArrayView body);
    // Appends `record` and puts it on the disk; on failure the file is as it was, or refuses
    // every further write, which the reason says.
    Result<> append(const QByteArray& record, const QString& activity);
    Result<> writable() const;
    QString block(QString reason);
    // Reads the file's records into `waiting_` and cuts a torn last record off.
    Result<> load();

    QString folder_;
    platform::LockedFile file_;
    std::vector<WaitingSale> waiting_;
    // The end of the last sound record: where the next one goes.
    std::int64_t end_ = 0;
    bool blocked_ = false;
};
