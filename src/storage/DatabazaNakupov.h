#pragma once

#include "model/Blocks.h"
#include "model/Nakup.h"
#include "storage/PurchaseStore.h"
#include "storage/RecordFile.h"
#include "storage/Result.h"

#include <cstdint>
#include <memory>

// The purchases file "nakupy.dtb" in a directory (the working directory unless told otherwise):
// purchases are only ever appended to it.
class DatabazaNakupov final : public RecordFile, public PurchaseStore {
public:
    static constexpr const char* Nazov = "nakupy.dtb";

    explicit DatabazaNakupov(const QString& adresar = QStringLiteral("."));

    // Every purchase with its lines, in file order. An empty file gets its header.
    Result<Loaded<PurchaseBlock>> Nacitaj();
    // The reading part of Nacitaj alone, for a worker thread; finishLoad finishes it.
    Result<Loaded<PurchaseBlock>> Rozober(std::atomic<std::int64_t>* precitane = nullptr);

    // Appends the basket with all its lines as one record and sets its PoziciaZaznamu.
    Result<> ZapisNakup(Nakup& kosik);
    // Reads the record at `pozicia` into `nakup` with a new list of lines; PoziciaZaznamu is not set.
    Result<> CitajNakup(Nakup& nakup, std::uint32_t pozicia);

    // A confirmed purchase: appends the basket and gives the purchase read back from the file,
    // with lines of its own, for the department. The basket itself keeps its lines.
    Result<std::unique_ptr<Nakup>> UlozNakup(Nakup& kosik) override;
    Result<> NazovPolozkySaZmesti(const QString& nazov) const override;
};
