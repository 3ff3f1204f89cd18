#pragma once

#include "storage/ByteStream.h"
#include "storage/Loaded.h"
#include "storage/Result.h"

#include <QByteArrayView>

#include <optional>

// Reads the header that starts a database file: an empty file is new (`newFile`), and a file cut
// inside its header (a crash while it was created) is damaged from its first byte (`damage`).
// True when records may follow, with `stream` standing behind the header. A file that starts with
// anything else is not this database, and the load fails.
Result<bool> readHeader(ByteStream& stream, QByteArrayView header, bool& newFile,
                        std::optional<MiestoPoskodenia>& damage);
