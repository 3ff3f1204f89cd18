/*
 * Copies music items, binds a loaded item to its texts in a block, and couples the two prices
 * through the VAT rate. Each price method reads one price and DPH and stores the other price only
 * if its check passes.
 */
#include "Hudba.h"

#include <cmath>

Hudba::Hudba(const Hudba& other)
    : Tovar(other), Dalsi(other.Dalsi), PoziciaZaznamu(other.PoziciaZaznamu), Nosic(other.Nosic),
      Zaner(other.Zaner), DPH(other.DPH)
{
}

// miesto_ is not assigned, so the target keeps its own ordering key and chain position. A new
// value field must be added here and in the copy constructor.
Hudba& Hudba::operator=(const Hudba& other)
{
    if (this == &other)
        return *this;
    Tovar::operator=(other);
    Dalsi = other.Dalsi;
    PoziciaZaznamu = other.PoziciaZaznamu;
    Nosic = other.Nosic;
    Zaner = other.Zaner;
    DPH = other.DPH;
    return *this;
}

Hudba::Hudba(const char* blok, std::uint8_t interpret, std::uint8_t album, std::uint8_t jednotka,
             double datumVyroby)
    : Tovar(datumVyroby)
{
    Texty.PouziBlok(blok, interpret, album, jednotka);
}

QString Hudba::NazovOddelenia() const
{
    return QStringLiteral("Nákupno-predajné oddelenie - Hudba");
}

QString Hudba::DruhTovaru() const
{
    return QStringLiteral("Hudobný nosič");
}

const QStringList& Hudba::Nosice()
{
    // The index is the stored number, 3 for "CD", so inserting or moving an entry would change
    // what existing records mean.
    static const QStringList list = {QString(), "LP", "MC", "CD", "MiniDisc", "DVD", "VHS"};
    return list;
}

const QStringList& Hudba::Zanre()
{
    static const QStringList list = {QString(),
                                     "A Cappella",
                                     "Bluegrass",
                                     "Blues",
                                     "Classic",
                                     "Country",
                                     "Dance",
                                     "Disco",
                                     "Folk",
                                     "FolkRock",
                                     QStringLiteral("Folklór"),
                                     "Funky",
                                     "Gospel",
                                     "Heavy Metal",
                                     "House",
                                     "Jazz",
                                     "Pop",
                                     "Punk",
                                     "Rap",
                                     "Rock",
                                     "Speech",
                                     "Techno"};
    return list;
}

bool Hudba::PrepocitajPredajnuCenu()
{
    const long double dph = DPH;
    const long double nakupna = DajNakupnuCenu();
    // A purchase price of 100 at a rate of 20 gives 20 * 100 * 0.01 + 100 = 120.
    const float predajna = static_cast<float>((dph * nakupna) * 0.01L + nakupna);
    // Refuses a non-finite result only when both inputs are finite; an infinite or NaN input
    // carries through to the stored price.
    if (!std::isfinite(predajna) && std::isfinite(nakupna) && std::isfinite(dph))
        return false;
    NastavPredajnuCenu(predajna);
    return true;
}

bool Hudba::PrepocitajNakupnuCenu()
{
    const float p = static_cast<float>(static_cast<long double>(DajPredajnuCenu()) * 100);
    const float nakupna = static_cast<float>(p / (static_cast<long double>(DPH) + 100));
    // A rate of -100 makes the divisor 0, so a finite p ends here and the purchase price stays as
    // it was.
    if (!std::isfinite(nakupna) && std::isfinite(p))
        return false;
    NastavNakupnuCenu(nakupna);
    return true;
}
