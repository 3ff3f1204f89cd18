#pragma once

#include "model/Blocks.h"
#include "model/Hudba.h"
#include "storage/FormatTovaru.h"
#include "storage/GoodsStore.h"
#include "storage/RecordFile.h"
#include "storage/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The goods file "tovar.dtb" in a directory (the working directory unless told otherwise): the
// storage operations on its records, the file steps of a new, a changed and a deleted goods item,
// and the cleanup that rewrites it from the items in memory.
//
// The steps never touch the department: they return what the caller is to add; a failed step
// leaves the file as it was and says why.
class DatabazaTovaru final : public RecordFile, public GoodsStore {
public:
    static constexpr const char* Nazov = "tovar.dtb";
    // The file as it was before the last cleanup.
    static constexpr const char* NazovZalohy = "tovar.old";

    explicit DatabazaTovaru(const QString& adresar = QStringLiteral("."));

    // Every live record as an item, in file order, names composed. An empty file gets its header.
    Result<Loaded<GoodsBlock>> Nacitaj();
    // The reading part of Nacitaj alone, for a worker thread; finishLoad finishes it.
    Result<Loaded<GoodsBlock>> Rozober(std::atomic<std::int64_t>* precitane = nullptr);

    // Appends the working item as a live record and sets its PoziciaZaznamu to the record's offset.
    Result<> ZapisTovar(Hudba& pracovny);
    // Reads the record at `pozicia` into `tovar` (name composed, PoziciaZaznamu set). A deleted
    // record leaves the item's other fields as they were.
    Result<FormatTovaru::DruhZaznamu> CitajTovar(Hudba& tovar, std::uint32_t pozicia);
    // Marks the live record at `pozicia` deleted: the one byte of its Zmazany flag. Also the
    // whole step of deleting a goods item on the file side.
    Result<> OznacZmazany(std::uint32_t pozicia);

    // A new goods item: appends the working item and gives the item read back from the file, for
    // the department. The working item's PoziciaZaznamu follows its new record.
    Result<std::unique_ptr<Hudba>> UlozNovyTovar(Hudba& pracovny) override;
    // A changed goods item: the working item still holds the PoziciaZaznamu of the old record,
    // which is marked once the new version is appended. Gives the new version read back; the
    // caller removes the old item. A crash between the two steps leaves both versions listed,
    // never none; so does a mark that fails and cannot be taken back, which keeps the new record.
    Result<std::unique_ptr<Hudba>> UlozZmenenyTovar(Hudba& pracovny) override;
    // A deleted goods item: its record marked (OznacZmazany).
    Result<> ZmazTovar(const Hudba& tovar) override;

    // Rewrites the file with one live record per item, in list order, and keeps the previous file
    // as "tovar.old". "tovar.dtb" names a complete file at every moment: the new one is written
    // and flushed under a new name of its own (never a name found in the directory, never through
    // a link) and takes the name by an atomic rename. Then every item's PoziciaZaznamu, and the
    // working item's when it referred to an item's record, follow the new file.
    // On failure the previous file stays in use, "tovar.old" keeps what it held, no file of the
    // attempt is left behind and nothing in memory changes.
    // `pocet` items; `tovar(i)` gives the i-th. `priebeh` hears of the items written so far.
    Result<> Vycisti(std::size_t pocet, const std::function<Hudba&(std::size_t)>& tovar, Hudba& pracovny,
                     const Progress& priebeh = {});
    Result<> Vycisti(const Oddelenie::ZoznamTovarov& tovary, Hudba& pracovny,
                     const Progress& priebeh = {}) override
    {
        return Vycisti<Oddelenie::ZoznamTovarov>(tovary, pracovny, priebeh);
    }
    // The same for a list of items held by any kind of pointer.
    template <class Zoznam>
    Result<> Vycisti(const Zoznam& tovary, Hudba& pracovny, const Progress& priebeh = {})
    {
        return Vycisti(
            tovary.size(), [&tovary](std::size_t i) -> Hudba& { return *tovary[i]; }, pracovny, priebeh);
    }

    // At start, with the file open and locked, before anything is written: finishes what a cleanup
    // that was ended part way left. Its new file that never took the database's name goes; a second
    // name of the previous file goes too when it names the database still, and otherwise takes
    // the name "tovar.old" (of several, the newest). Nothing else is touched; what cannot be done
    // is left for the next start.
    void DokonciPreruseneVycistenie();

private:
    // Whether `pozicia` is the offset of a live record within the file.
    Result<> OverZivyZaznam(std::uint32_t pozicia);
    // Removes a file the cleanup made for itself; `dovod` with a word on it when that fails.
    QString OdstranPomocny(const QString& cesta, QString dovod);
};
