#pragma once

#include "Nacitanie.h"
#include "Nakup.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// The bytes of the purchases file "nakupy.dtb": the header "NAKUP", then purchase records back to
// back. A record: DlzkaZaznamu (uint32, the bytes that follow), DatumNakupu (float64), CenaCelkom
// (float32), PocetPoloziek (int32), then the lines. A line: DlzkaPolozky (uint8, the bytes that
// follow), NazovTovaru (windows-1250, zero-terminated), Mnozstvo and Cena (float32).
// Little-endian, no padding.
namespace FormatNakupov {

inline constexpr QByteArrayView Hlavicka = "NAKUP";
// DlzkaZaznamu of a purchase without lines: the date, the total and the line count.
inline constexpr std::uint32_t NajkratsiZaznam = 16;
// A line is read into a 128-byte buffer, its length byte included.
inline constexpr int NajdlhsiaPolozka = 127;
// DlzkaPolozky of a line with an empty name: the zero byte and the two floats.
inline constexpr int NajkratsiaPolozka = 9;
inline constexpr int NajdlhsiNazov = NajdlhsiaPolozka - NajkratsiaPolozka;

// Reads the record at the start of `zvysok`, which runs to the end of the file; `pozicia` is the
// record's offset in the file. true: `nakup` holds the date, the total and a new list of the
// record's lines (PoziciaZaznamu is not set) and `dlzka` is the record's size in the file.
// false: `popis` tells what is wrong, and `nakup` is unchanged.
bool Citaj(QByteArrayView zvysok, std::uint32_t pozicia, Nakup& nakup, std::uint32_t& dlzka, QString& popis);

// Appends the record of `nakup` with all its lines to `vystup`; false with `chyba` when it cannot
// be stored, and then `vystup` is unchanged.
bool Zloz(const Nakup& nakup, QByteArray& vystup, QString& chyba);

// The contents of a whole purchases file: the purchases in file order up to the end or the damage.
Nacitanie<Nakup> Rozober(QByteArrayView obsah);

} // namespace FormatNakupov
