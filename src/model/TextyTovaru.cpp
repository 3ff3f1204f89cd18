/*
 * Reads and writes the four texts of an item, which are in one of three states: none, bytes in a
 * shared block, or strings of its own. Reading from a block cuts out the wanted range by the
 * stored lengths and decodes it on each call. Writing and copying go the other way: they decode
 * all four texts into an owned set and then adopt it, after which the block is no longer
 * consulted.
 */
#include "TextyTovaru.h"

#include "platform/Windows1250.h"

namespace {
constexpr int Oddelovac = 3; // " - "
}

TextyTovaru::TextyTovaru(const TextyTovaru& other) : BlockOrOwn()
{
    *this = other;
}

TextyTovaru& TextyTovaru::operator=(const TextyTovaru& other)
{
    // Without this check, assigning an item to itself would turn its block texts into owned
    // strings.
    if (this == &other)
        return *this;
    if (!other.block() && !other.own()) {
        adopt(nullptr);
        return *this;
    }
    auto vlastne = std::make_unique<textyTovaru::Vlastne>();
    vlastne->nazov = other.Daj(Nazov);
    vlastne->jednotka = other.Daj(MernaJednotka);
    vlastne->cast1 = other.Daj(Cast1);
    vlastne->cast2 = other.Daj(Cast2);
    adopt(std::move(vlastne));
    return *this;
}

QString TextyTovaru::Daj(Pole pole) const
{
    if (const textyTovaru::Vlastne* vlastne = own()) {
        switch (pole) {
        case Nazov:
            return vlastne->nazov;
        case MernaJednotka:
            return vlastne->jednotka;
        case Cast1:
            return vlastne->cast1;
        case Cast2:
            return vlastne->cast2;
        }
        return {};
    }
    const char* blok = block();
    if (!blok)
        return {};
    const textyTovaru::Dlzky& d = lengths();
    // The sum is computed wider than the one-byte lengths, so it can exceed 255. With lengths 5, 4
    // and 2 the name is bytes 0 to 11, the second part starts at 8 and the unit at 12.
    const qsizetype dlzkaNazvu = d.cast1 + Oddelovac + d.cast2;
    switch (pole) {
    case Nazov:
        return platform::windows1250::decode(QByteArrayView(blok, dlzkaNazvu));
    case MernaJednotka:
        return platform::windows1250::decode(QByteArrayView(blok + dlzkaNazvu, d.jednotka));
    case Cast1:
        return platform::windows1250::decode(QByteArrayView(blok, d.cast1));
    case Cast2:
        return platform::windows1250::decode(QByteArrayView(blok + d.cast1 + Oddelovac, d.cast2));
    }
    return {};
}

bool TextyTovaru::JePrazdny(Pole pole) const
{
    if (own())
        return Daj(pole).isEmpty();
    if (!block())
        return true;
    switch (pole) {
    // A name in a block holds at least the three separator bytes, even when both parts are empty.
    // The other cases test lengths, so nothing is decoded.
    case Nazov:
        return false;
    case MernaJednotka:
        return lengths().jednotka == 0;
    case Cast1:
        return lengths().cast1 == 0;
    case Cast2:
        return lengths().cast2 == 0;
    }
    return true;
}

void TextyTovaru::Osamostatni()
{
    if (own())
        return;
    // The set is filled while the block is still in use, because Daj reads from it; adopting first
    // would lose the texts. With no block the four strings stay empty.
    auto vlastne = std::make_unique<textyTovaru::Vlastne>();
    if (block()) {
        vlastne->nazov = Daj(Nazov);
        vlastne->jednotka = Daj(MernaJednotka);
        vlastne->cast1 = Daj(Cast1);
        vlastne->cast2 = Daj(Cast2);
    }
    adopt(std::move(vlastne));
}

void TextyTovaru::Nastav(Pole pole, const QString& text)
{
    // Taking ownership first keeps the other three texts and makes own() non-null below. Setting
    // the name leaves the two parts as they were, and the reverse.
    Osamostatni();
    textyTovaru::Vlastne& vlastne = *own();
    switch (pole) {
    case Nazov:
        vlastne.nazov = text;
        return;
    case MernaJednotka:
        vlastne.jednotka = text;
        return;
    case Cast1:
        vlastne.cast1 = text;
        return;
    case Cast2:
        vlastne.cast2 = text;
        return;
    }
}

// Only the pointer and lengths are passed on, so the block must outlive this use of it. Each
// length is limited to 255 bytes.
void TextyTovaru::PouziBlok(const char* blok, std::uint8_t cast1, std::uint8_t cast2, std::uint8_t jednotka)
{
    useBlock(blok, textyTovaru::Dlzky{cast1, cast2, jednotka});
}
