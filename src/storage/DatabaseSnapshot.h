#pragma once

#include "platform/NewFile.h"
#include "platform/ReadFile.h"
#include "storage/BackupSource.h"
#include "storage/Result.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Both database files as they are at one moment, copied out later, on any thread, while the
// program goes on writing them.
//
// The moment is taken on the thread that writes the files, between two of its writes, so both
// files hold whole records then: each is opened for reading and its size noted. The files only
// grow by appended records, and a record's deleted mark is the one byte ever changed in place, so
// the copy reads each file only up to the size noted, record by record, and puts back the mark of
// every record that was live at the moment (`liveGoods`): a changed goods item whose new version
// lies beyond the size is thus never lost from the copy. The files stay the same inodes for the
// copy even when the program renames others over them meanwhile (a cleanup, a restore).
//
// Every record is checked on the way by the readers the loaders use, so a copy that would not
// load is never given its name. Only regular files are read: anything else is refused before it
// is opened, so that a named pipe in a backup's place cannot hold the program up.
class DatabaseSnapshot final : public BackupSource {
public:
    // `liveGoods`: the offsets of the goods records live at this moment (any order). Without it
    // the files must not change until the copy is made (a backup about to be restored).
    // Fails when a file cannot be opened.
    static Result<std::unique_ptr<DatabaseSnapshot>>
    take(const QString& goodsPath, const QString& purchasesPath,
         std::optional<std::vector<std::uint32_t>> liveGoods);

    DatabaseSnapshot(const DatabaseSnapshot&) = delete;
    DatabaseSnapshot& operator=(const DatabaseSnapshot&) = delete;
    ~DatabaseSnapshot() override;

    // Writes the two copies into `folder` under the names given (platform::NewFile): both written
    // whole under names of their own and put on the disk before either takes its name, which must
    // be free; the folder synced. On failure neither copy is left in the folder. `cancel`, when
    // set, stops the copy the same way.
    Result<> write(const QString& folder, const QString& goodsName, const QString& purchasesName,
                   const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr) override;

    // The bytes both copies will hold together.
    std::uint64_t size() const override;

private:
    struct Source {
        QString path;
        std::unique_ptr<platform::ReadFile> file;
        std::int64_t size = 0;
        bool goods = false;
    };

    DatabaseSnapshot() = default;
    Result<> copy(Source& source, platform::NewFile& out, std::uint64_t& done, std::uint64_t total,
                  const Progress& progress, const std::atomic<bool>* cancel);
    Source goods_;
    Source purchases_;
    std::optional<std::vector<std::uint32_t>> liveGoods_;
};
