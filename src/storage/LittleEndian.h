/*
 * Moves single numbers between memory and little-endian bytes at any alignment. Floats pass
 * through an unsigned integer of their size, so byte swapping never works on a float value.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <type_traits>

// The numbers of the database records: little-endian, floats as their IEEE 754 bits.
namespace littleEndian {

// The caller must have checked that sizeof(T) bytes are there.
template <class T> T read(const char* p)
{
    T value;
    if constexpr (sizeof(T) == 1) {
        std::memcpy(&value, p, 1);
    } else if constexpr (std::is_floating_point_v<T>) {
        using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        const Bits bits = qFromLittleEndian<Bits>(p);
        std::memcpy(&value, &bits, sizeof(T));
    } else {
        value = qFromLittleEndian<T>(p);
    }
    return value;
}

// T comes from the argument, so its type alone sets the number of bytes written.
template <class T> void append(QByteArray& out, T value)
{
    char p[sizeof(T)];
    if constexpr (sizeof(T) == 1) {
        std::memcpy(p, &value, 1);
    } else if constexpr (std::is_floating_point_v<T>) {
        using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        Bits bits;
        std::memcpy(&bits, &value, sizeof(T));
        qToLittleEndian(bits, p);
    } else {
        qToLittleEndian(value, p);
    }
    out.append(p, sizeof(T));
}

// Replaces bytes in place without growing `out`; position + sizeof(T) must not exceed its size.
template <class T> void overwrite(QByteArray& out, qsizetype position, T value)
{
    qToLittleEndian(value, out.data() + position);
}

} // namespace littleEndian
