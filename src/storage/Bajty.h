/*
 * Moves numbers between host variables and packed little-endian bytes, copying through memory so
 * that a field need not be aligned.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <type_traits>

// Little-endian fields of the database records.
namespace Bajty {

template <class T> T Citaj(const char* p)
{
    T hodnota;
    if constexpr (sizeof(T) == 1) {
        std::memcpy(&hodnota, p, 1);
    } else if constexpr (std::is_floating_point_v<T>) {
        using Cele = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        // The byte order is settled on an unsigned integer of the same width, and only then are
        // the bits copied into the floating-point value.
        const Cele bity = qFromLittleEndian<Cele>(p);
        std::memcpy(&hodnota, &bity, sizeof(T));
    } else {
        hodnota = qFromLittleEndian<T>(p);
    }
    return hodnota;
}

// The type of the argument sets the width: a std::uint16_t of 0x0102 appends the bytes 02 01, a
// plain int literal four bytes.
template <class T> void Pripoj(QByteArray& vystup, T hodnota)
{
    char p[sizeof(T)];
    if constexpr (sizeof(T) == 1) {
        std::memcpy(p, &hodnota, 1);
    } else if constexpr (std::is_floating_point_v<T>) {
        using Cele = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        Cele bity;
        std::memcpy(&bity, &hodnota, sizeof(T));
        qToLittleEndian(bity, p);
    } else {
        qToLittleEndian(hodnota, p);
    }
    vystup.append(p, sizeof(T));
}

// Overwrites in place and never grows the array, so sizeof(T) bytes from `pozicia` on must already
// be there.
template <class T> void Prepis(QByteArray& vystup, qsizetype pozicia, T hodnota)
{
    qToLittleEndian(hodnota, vystup.data() + pozicia);
}

} // namespace Bajty
