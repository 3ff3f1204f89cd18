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

enum class StavNacitania {
    Nacitane,       // the header was sound; the records up to the end or up to the damage loaded
    Prazdny,        // a new, empty file: it gets its header when the load is finished
    ChybnaHlavicka, // the file does not start with its header
    ChybaCitania,   // the file could not be read
    ChybaZapisu,    // a new, empty file did not get its header
};

// The outcome of loading a database file: its sound records in file order, in one block.
template <class Blok> struct Nacitanie {
    StavNacitania Stav = StavNacitania::Nacitane;
    Blok Zaznamy;
    std::optional<MiestoPoskodenia> Poskodenie;
    // With a failed state: why, for the user.
    QString Chyba;
};
