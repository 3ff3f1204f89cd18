#pragma once

#include "model/CompactText.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>

// The texts of a goods item: its name, its unit and the two parts its name is made of (artist
// and album for music). An item from a file keeps them as the file's windows-1250 bytes in a
// block shared by its whole load, the name as "part 1 - part 2" followed by the unit, so a
// catalogue of a million items costs a few large blocks instead of millions of strings. Once the
// program writes any of them, the item holds all four as texts of its own. A copy always owns its
// texts, so it never depends on the block of the item it was copied from.
namespace textyTovaru {
// Where the texts lie in the block: `cast1` bytes, " - ", `cast2` bytes, then `jednotka` bytes.
struct Dlzky {
    std::uint8_t cast1 = 0;
    std::uint8_t cast2 = 0;
    std::uint8_t jednotka = 0;
};
struct Vlastne {
    QString nazov, jednotka, cast1, cast2;
};
} // namespace textyTovaru

class TextyTovaru : private BlockOrOwn<textyTovaru::Vlastne, textyTovaru::Dlzky> {
public:
    enum Pole { Nazov, MernaJednotka, Cast1, Cast2 };

    TextyTovaru() = default;
    TextyTovaru(const TextyTovaru& other);
    TextyTovaru& operator=(const TextyTovaru& other);
    ~TextyTovaru() = default;

    QString Daj(Pole pole) const;
    void Nastav(Pole pole, const QString& text);
    bool JePrazdny(Pole pole) const;

    // Points the texts at a block: `cast1` bytes, " - ", `cast2` bytes, then `jednotka` bytes.
    void PouziBlok(const char* blok, std::uint8_t cast1, std::uint8_t cast2, std::uint8_t jednotka);
    // The name's windows-1250 bytes while the texts are the block's; null data otherwise.
    QByteArrayView NazovVBloku() const
    {
        if (!block())
            return {};
        return QByteArrayView(block(), lengths().cast1 + 3 + lengths().cast2);
    }

private:
    void Osamostatni();
};

// Every item of a catalogue carries this: it stays a pointer and a word.
static_assert(sizeof(TextyTovaru) <= 2 * sizeof(void*));
