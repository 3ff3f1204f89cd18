#pragma once

#include "model/Blocks.h"
#include "model/Hudba.h"
#include "storage/ByteStream.h"
#include "storage/Loaded.h"
#include "storage/Result.h"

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

// What a sound record holds: a live item, or one marked deleted.
enum class DruhZaznamu { Zivy, Zmazany };

// The fields of one record as they lie in the file; the texts point into the record's bytes.
struct Polia {
    QByteArrayView Interpret, Album, MernaJednotka;
    std::int8_t Nosic = 0;
    std::int8_t Zaner = 0;
    float DPH = 0, NakupnaCena = 0, PredajnaCena = 0, JednotkovaCena = 0, StavNaSklade = 0;
    std::int32_t ZarucnaDoba = 0;
    double DatumVyroby = 0;
};

// Reads the record at the start of `zvysok`, which runs to the end of the file (or holds at
// least the longest record there is); `pozicia` is the record's offset in the file. A live record
// fills `polia`; either kind sets `dlzka` to the record's size in the file. A damaged record fails
// with what is wrong. A deleted record's texts are not examined.
Result<DruhZaznamu> Rozloz(QByteArrayView zvysok, std::uint32_t pozicia, Polia& polia, std::uint32_t& dlzka);

// The same, into an item of its own: name composed, warranty snapped to the table, PoziciaZaznamu
// set. A deleted record leaves the item's other fields as they were.
Result<DruhZaznamu> Citaj(QByteArrayView zvysok, std::uint32_t pozicia, Hudba& tovar, std::uint32_t& dlzka);

// Whether a live record holds what every writer of these files gives an item (Hudba::JeUplny).
// A record without is what a torn append whose data never reached the disk (only zero bytes did)
// looks like.
bool JeUplny(const Polia& polia);

// Appends a marked record with empty texts and zero numbers. A file that would end with a live
// record that is not complete ends with this one behind it, so that a start does not take the item
// for a torn append.
void PripojZmazany(QByteArray& vystup);

// Appends the live record of `tovar` to `vystup`; fails when the item cannot be stored, and then
// `vystup` is unchanged.
Result<> Zloz(const Hudba& tovar, QByteArray& vystup);

// A whole goods file: the live items in file order up to the end or the damage, in one block.
// Fails when the file does not start with its header, or when the stream cannot be read.
Result<Loaded<GoodsBlock>> Rozober(ByteStream& prud);
Result<Loaded<GoodsBlock>> Rozober(QByteArrayView obsah);

} // namespace FormatTovaru
