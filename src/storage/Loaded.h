#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Where a database file stops holding whole, sound records.
struct MiestoPoskodenia {
    // Offset of the first byte that is not part of a sound record; every record before it loaded.
    std::uint32_t Pozicia = 0;
    // What is wrong there, in words for the user.
    QString Popis;
    // The side file that a repair moves the damaged part into (a name not yet taken).
    QString BocnySubor;
};

// What loading a database file found: its sound records in file order, in one block, and where
// the damage starts if the file does not end with a whole record. (A file that could not be read
// or does not start with its header is a failed load, see Result.)
template <class Block> struct Loaded {
    Block records;
    std::optional<MiestoPoskodenia> damage;
    // A new, empty file: it gets its header when the load is finished.
    bool newFile = false;
};
