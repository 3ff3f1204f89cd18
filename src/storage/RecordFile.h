#pragma once

#include "platform/LockedFile.h"
#include "storage/ByteStream.h"
#include "storage/Loaded.h"
#include "storage/Progress.h"
#include "storage/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

// What the goods file and the purchases file share: a file of one header and records appended
// behind it, open and locked for the whole run, loaded whole at start, and written only by
// appends (and marks) that are on the disk before they report success.
//
// Nothing is written until the file has been loaded, nor while damage found at loading is not
// repaired. A write that fails is undone; when even that fails, the file refuses every further
// write in this run. Every operation that can fail says why in its Result.
class RecordFile {
public:
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // The file's name ("tovar.dtb") and its path in the directory it lives in.
    const QString& fileName() const { return name_; }
    QString path() const;

    // Opens the file, creating it when missing, and locks it; fails for example when another copy
    // of the program works with it.
    Result<> open();
    void close();
    bool isOpen() const { return file_.isOpen(); }
    // Size in bytes (for progress), -1 when it cannot be told.
    std::int64_t size() { return file_.size(); }
    // Whether `path` names the file held open.
    bool holds(const QString& path) const { return file_.isNamed(path); }

    // Works from now on with `file`, open and locked, which has taken this file's name (a restore
    // puts a backup's copy there so, with the lock held throughout); the file held so far is
    // closed. The new one is to be loaded before anything is written.
    void takeOver(platform::LockedFile file);
    // Gives up the file held open, still locked, for another to take over; this one holds nothing.
    platform::LockedFile release();

    // Finishes a load on the thread that writes the file: a new, empty file gets its header and
    // damage is remembered for the repair. Writes are allowed afterwards (unless damaged). Fails
    // when a new file does not get its header.
    template <class Block> Result<> finishLoad(Loaded<Block>& nacitanie)
    {
        return finish(nacitanie.newFile, nacitanie.damage);
    }

    // After a load that found damage: the question to put to the user, naming the file, the byte
    // from which it is damaged and the side file that a repair would create.
    QString repairQuestion() const;
    // Moves the damaged part, from its first byte to the end, into the side file (which is never
    // overwritten), piece by piece, then shortens the file to its last whole record; a file whose
    // header was cut short is left with its whole header. Writes are allowed afterwards.
    // A failure tells what was done: until the file is cut, the file is unchanged and no side file
    // is left; once it is cut, nothing more is written in this run.
    Result<> repair(const Progress& progress = {});

protected:
    RecordFile(const QString& directory, const QString& name, QByteArrayView header);
    ~RecordFile() = default;

    // Reads the whole file through `parse`, a record at a time; writes nothing, so it may run on a
    // worker thread while another file loads. `read` follows the bytes read so far.
    template <class Block>
    Result<Loaded<Block>> parseWith(Result<Loaded<Block>> (*parse)(ByteStream&),
                                    std::atomic<std::int64_t>* read)
    {
        const std::int64_t size = file_.size();
        if (size < 0)
            return failure(readActivity(), file_.errorString());
        ByteStream stream(file_, size, read);
        Result<Loaded<Block>> loaded = parse(stream);
        if (loaded)
            return loaded;
        if (stream.failed())
            return failure(readActivity(), stream.error());
        return Failure{QStringLiteral("Súbor „%1“ %2.").arg(name_, loaded.error())};
    }

    // Whether a write may go ahead.
    Result<> writable() const;
    // Appends whole records at the end of the file and puts them on the disk; their offset. On
    // failure the file is as it was (or refuses further writes, which the reason says).
    Result<std::uint32_t> append(QByteArrayView records);
    // Cuts the file back to `end` after a later step of an operation failed; `reason` of that
    // failure, with a word on it when even the cut failed and nothing more is written.
    QString undoAppend(std::int64_t end, QString reason);
    // Up to `n` bytes at `position`, fewer at the end of the file.
    Result<QByteArray> readBytes(std::int64_t position, std::int64_t n);
    // "Nepodarilo sa <activity>: <reason>."
    static Failure failure(const QString& activity, const QString& reason);
    // From now on nothing is written in this run; `reason` with a word on it.
    QString block(QString reason);
    // A failed write could not be undone: the file may hold it.
    bool isBlocked() const { return blocked_; }

    QString directory_;
    QString name_;
    QByteArray header_;
    platform::LockedFile file_;

private:
    QString readActivity() const;
    Result<> finish(bool newFile, std::optional<MiestoPoskodenia>& damage);

    bool loaded_ = false;
    bool blocked_ = false;
    std::optional<MiestoPoskodenia> damage_;
};
