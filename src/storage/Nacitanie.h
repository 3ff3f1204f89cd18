#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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
    ChybnaHlavicka, // the file cannot be read or does not start with its header
    ChybaZapisu,    // a new, empty file did not get its header
};

// The outcome of loading a database file: its sound records in file order.
template <class T> struct Nacitanie {
    StavNacitania Stav = StavNacitania::Nacitane;
    std::vector<std::unique_ptr<T>> Zaznamy;
    std::optional<MiestoPoskodenia> Poskodenie;
    // With a failed state: why, for the user.
    QString Chyba;
};
