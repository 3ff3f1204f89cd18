#pragma once

#include "Hudba.h"
#include "Nacitanie.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// The bytes of the goods file "tovar.dtb": the header "TOVAR", then goods records back to back.
// A record: DlzkaZaznamu (uint32, the bytes that follow), Zmazany (0 = live), Interpret and Album
// (windows-1250, zero-terminated), Nosic, Zaner (int8), DPH, NakupnaCena, PredajnaCena,
// JednotkovaCena, StavNaSklade (float32), ZarucnaDoba in days (int32), DatumVyroby (float64),
// MernaJednotka (zero-terminated). Little-endian, no padding.
namespace FormatTovaru {

inline constexpr QByteArrayView Hlavicka = "TOVAR";
// DlzkaZaznamu of a record whose three texts are empty.
inline constexpr std::uint32_t NajkratsiZaznam = 38;
// The record body must fit the 256-byte buffer of the programs that read these files.
inline constexpr std::uint32_t NajdlhsiZaznam = 256;
// Offset of the Zmazany byte within a record.
inline constexpr std::uint32_t PoziciaZnackyZmazania = 4;

enum class Zaznam { Zivy, Zmazany, Poskodeny };

// Reads the record at the start of `zvysok`, which runs to the end of the file; `pozicia` is the
// record's offset in the file. Zivy: `tovar` holds the record, its name composed and its
// PoziciaZaznamu set. Zivy and Zmazany: `dlzka` is the record's size in the file. Poskodeny:
// `popis` tells what is wrong, and nothing else is set. A deleted record's texts are not examined.
Zaznam Citaj(QByteArrayView zvysok, std::uint32_t pozicia, Hudba& tovar, std::uint32_t& dlzka,
             QString& popis);

// Appends the live record of `tovar` to `vystup`; false with `chyba` when the item cannot be
// stored, and then `vystup` is unchanged.
bool Zloz(const Hudba& tovar, QByteArray& vystup, QString& chyba);

// The contents of a whole goods file: the live items in file order up to the end or the damage.
Nacitanie<Hudba> Rozober(QByteArrayView obsah);

} // namespace FormatTovaru
