#pragma once

#include "model/Blocks.h"
#include "model/Nakup.h"
#include "storage/ByteStream.h"
#include "storage/Loaded.h"
#include "storage/Result.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <vector>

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

// One record as it lies in the file, its line names side by side in `Nazvy`.
struct Zaznam {
    struct Riadok {
        qsizetype NazovOd = 0;
        qsizetype DlzkaNazvu = 0;
        float Mnozstvo = 0;
        float Cena = 0;
    };
    double DatumNakupu = 0;
    float CenaCelkom = 0;
    std::vector<Riadok> Riadky;
    QByteArray Nazvy;
    // The record's size in the file.
    std::uint32_t Dlzka = 0;

    QByteArrayView Nazov(const Riadok& r) const
    {
        return QByteArrayView(Nazvy).sliced(r.NazovOd, r.DlzkaNazvu);
    }
};

// Reads the record at the stream's position into `zaznam`, line by line, so that a record of any
// length is checked without holding it whole; the stream is then behind the record. A damaged
// record fails with what is wrong. `zaznam` is reused from record to record.
Result<> Rozloz(ByteStream& prud, Zaznam& zaznam);

// Reads the record at the start of `zvysok`, which runs to the end of the file; `pozicia` is the
// record's offset in the file. `nakup` then holds the date, the total and a new list of lines of
// its own (PoziciaZaznamu is not set) and `dlzka` is the record's size in the file. A damaged
// record fails with what is wrong, and `nakup` is unchanged.
Result<> Citaj(QByteArrayView zvysok, std::uint32_t pozicia, Nakup& nakup, std::uint32_t& dlzka);

// Whether a goods name of `bajty` windows-1250 bytes fits a purchase line; the failure ends a
// sentence about the name ("… je pre záznam nákupu príliš dlhý (…)").
Result<> NazovSaZmesti(qsizetype bajty);
// The bytes a purchase line stores for `nazov`, or why it cannot store them, as the end of a
// sentence about the name.
Result<QByteArray> ZakodujNazov(const QString& nazov);

// Appends the record of `nakup` with all its lines to `vystup`; fails when it cannot be stored,
// and then `vystup` is unchanged.
Result<> Zloz(const Nakup& nakup, QByteArray& vystup);

// A whole purchases file: the purchases in file order up to the end or the damage, in one block.
// Fails when the file does not start with its header, or when the stream cannot be read.
Result<Loaded<PurchaseBlock>> Rozober(ByteStream& prud);
Result<Loaded<PurchaseBlock>> Rozober(QByteArrayView obsah);

} // namespace FormatNakupov
