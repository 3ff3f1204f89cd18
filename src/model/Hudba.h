#pragma once

#include "model/Tovar.h"

#include <QStringList>

#include <cstdint>

// A music album on a carrier; the only concrete kind of goods. A value type: assignment copies
// every field, the chain link and the record position included.
class Hudba final : public Tovar {
public:
    Hudba() = default;
    Hudba(const Hudba& other);
    Hudba& operator=(const Hudba& other);
    ~Hudba() = default;

    QString NazovOddelenia() const override;
    QString DruhTovaru() const override;

    QString DajInterpreta() const { return Texty.Daj(TextyTovaru::Cast1); }
    void NastavInterpreta(const QString& v) { Texty.Nastav(TextyTovaru::Cast1, v); }
    bool MaInterpreta() const { return !Texty.JePrazdny(TextyTovaru::Cast1); }
    QString DajAlbum() const { return Texty.Daj(TextyTovaru::Cast2); }
    void NastavAlbum(const QString& v) { Texty.Nastav(TextyTovaru::Cast2, v); }
    bool MaAlbum() const { return !Texty.JePrazdny(TextyTovaru::Cast2); }
    std::int8_t DajNosic() const { return Nosic; }
    void NastavNosic(std::int8_t v) { Nosic = v; }
    std::int8_t DajZaner() const { return Zaner; }
    void NastavZaner(std::int8_t v) { Zaner = v; }
    float DajDPH() const { return DPH; }
    void NastavDPH(float v) { DPH = v; }

    // Whether an album holds what it needs before it is stored: an artist, an album title, a unit
    // and a unit price above 0. Every writer of the goods file gives an item these, so a record
    // without them is what a torn append looks like. The texts are given as present or not: the
    // detail page reads the artist and the album from its fields while they are being typed.
    static bool JeUplny(bool maInterpreta, bool maAlbum, bool maMernuJednotku, float jednotkovaCena)
    {
        return maInterpreta && maAlbum && maMernuJednotku && jednotkovaCena > 0;
    }
    bool JeUplny() const
    {
        return JeUplny(MaInterpreta(), MaAlbum(), MaMernuJednotku(), DajJednotkovuCenu());
    }

    // The coupling of the prices through the VAT rate, as leaving a price field or the rate works
    // it out: the selling price from the purchase price and the rate, or the purchase price from
    // the selling price and the rate, each worked out in extended precision and rounded once.
    // False, and nothing changed, when the result would be too large for a float while what it
    // comes from is not: a text no field accepts would show.
    [[nodiscard]] bool PrepocitajPredajnuCenu();
    [[nodiscard]] bool PrepocitajNakupnuCenu();

    // The carriers and genres by their stored number; entry 0 is the empty "none given".
    static const QStringList& Nosice();
    static const QStringList& Zanre();

    // An item of a load: its texts are the windows-1250 bytes at `blok` (artist, " - ", album,
    // then the unit), which stay owned by whoever holds the block. The name is the block's
    // "artist - album", as a load composes it. The date of manufacture comes with it, so the
    // clock is not read for an item whose record replaces it anyway.
    Hudba(const char* blok, std::uint8_t interpret, std::uint8_t album, std::uint8_t jednotka,
          double datumVyroby);

    // Next item on the department's goods chain; maintained by the department.
    Hudba* Dalsi = nullptr;
    // Byte offset of the item's record in the goods file.
    std::uint32_t PoziciaZaznamu = 0;

private:
    friend class Oddelenie;

    std::int8_t Nosic = 0;
    std::int8_t Zaner = 0;
    float DPH = 0;

    // The department's bookkeeping, not part of the item's value: where the item's ordering key
    // lies, when the item was added and where on the chain it was seen last.
    struct MiestoVOddeleni {
        const char* kluc = nullptr;
        std::uint32_t dlzkaKluca = 0;
        std::uint32_t verziaKluca = 0;
        std::uint32_t poradie = 0;
        std::uint32_t pozicia = 0;
    } miesto_;
};
