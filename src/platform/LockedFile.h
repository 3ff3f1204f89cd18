#pragma once

#include "platform/Result.h"

#include <QString>

#include <cstdint>

namespace platform {

// A database file held open for reading and writing under an exclusive, non-blocking lock, so
// that a second running copy of the program cannot open it. The lock belongs to this open file:
// a second LockedFile on the same file is refused even within one process.
//
// Every call reports failure; errorString() then tells why, in the user's language. Reads and
// writes happen at the current position, which only seek() and the calls themselves move. The
// system calls go through FileSystem, where tests make them fail.
class LockedFile {
public:
    enum class OpenMode {
        OpenOrCreate, // an existing file keeps its contents
        Truncate,     // created, or emptied when it exists
        NewOnly,      // created; fails when the name is taken, by a symbolic link too
    };

    LockedFile() = default;
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    LockedFile(LockedFile&& other) noexcept;
    LockedFile& operator=(LockedFile&& other) noexcept;

    // Opens and locks; a file open before is closed first. Position 0.
    [[nodiscard]] bool open(const QString& path, OpenMode mode = OpenMode::OpenOrCreate);
    // Creates, opens and locks a new file in `directory` under a name that begins with `prefix`
    // and was not taken (as NewOnly: never through a link, never an existing file); path() tells
    // the name chosen.
    [[nodiscard]] bool createUnique(const QString& directory, const QString& prefix);
    bool isOpen() const { return fd_ >= 0; }
    const QString& path() const { return path_; }
    // Whether `path` names this very file (a second name of it, not a copy).
    bool isNamed(const QString& path) const;
    // Closes and releases the lock; harmless when not open.
    void close();

    // Size in bytes, or -1 on failure.
    std::int64_t size();
    [[nodiscard]] bool seek(std::int64_t position);
    std::int64_t position() const { return position_; }
    // Reads up to n bytes; fewer only at the end of the file. Returns the count read, or -1.
    std::int64_t read(char* buffer, std::int64_t n);
    // Writes all n bytes or reports failure; after a failure an unknown part may have been written.
    [[nodiscard]] bool write(const char* buffer, std::int64_t n);
    // Forces what was written onto the disk.
    [[nodiscard]] bool flush();
    [[nodiscard]] bool truncate(std::int64_t size);
    // Renames the open file (in the same file system, atomically) and makes the new name durable;
    // the file stays open and locked under its new name. An existing file of that name is replaced.
    // When only making the name durable failed, the rename stands and path() is the new name.
    [[nodiscard]] bool rename(const QString& newPath);

    const QString& errorString() const { return error_; }

    // Deletes a file; a missing file is no error.
    static Result<> remove(const QString& path);
    // Deletes a file the program made for itself and left behind when it was ended part way: only
    // a regular file that no running program holds locked (its maker would). False, and nothing
    // deleted, for anything else; a missing file is no error.
    [[nodiscard]] static bool removeLeftover(const QString& path);
    // Deletes an empty folder; a missing one is no error.
    static Result<> removeFolder(const QString& path);
    // Makes a new folder in `directory` under a name that begins with `prefix` and was not taken,
    // open to this user only; gives its path. The directory is not synced.
    static Result<QString> makeUniqueFolder(const QString& directory, const QString& prefix);
    // Gives the file at `existing` the second name `alias`; a copy where the file system cannot.
    // On failure no file of the name `alias` was made.
    static Result<> link(const QString& existing, const QString& alias);
    // As link(), under a name in `directory` that begins with `prefix` and was not taken; gives
    // that name. The directory is not synced.
    static Result<QString> linkUnique(const QString& existing, const QString& directory,
                                      const QString& prefix);
    // Gives the file at `from` the name `to` in one step, replacing a file or link of that name
    // (never what a link points to). The directory is not synced.
    static Result<> replace(const QString& from, const QString& to);
    // As replace(), but only while nothing (no file, folder or link) has the name `to`; fails with
    // "súbor už existuje" otherwise. Where the file system has no such rename, a second name is
    // given and the first removed. The directory is not synced.
    static Result<> renameToFreeName(const QString& from, const QString& to);

    // What a name is, looked at itself: a link is not followed.
    enum class Entry { Missing, File, Folder, Link, Other };
    static Entry entry(const QString& path);
    // Whether the two names are the same file.
    static bool sameFile(const QString& a, const QString& b);
    // Makes the names created, renamed or removed in the directory of `path` durable.
    static Result<> syncDirectory(const QString& path);

private:
    bool fail(int errorNumber);

    int fd_ = -1;
    int errorNumber_ = 0;
    QString path_;
    std::int64_t position_ = 0;
    QString error_;
};

// A short text for a system error number, in the user's language.
QString systemErrorText(int errorNumber);
// Why the thing at `path` (links followed) is no regular file to be read, in the user's language
// ("na mieste súboru je priečinok"); empty for a regular file or a missing one.
QString notARegularFileText(const QString& path);

} // namespace platform
