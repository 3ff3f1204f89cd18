#pragma once

#include "model/Hudba.h"
#include "model/Oddelenie.h"
#include "storage/Progress.h"
#include "storage/Result.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// What another till did to a goods item since the version a change or a deletion here was made
// from: who did it and when, and the item's version live now.
struct TovarInyPredajca {
    // The seller's name on the server, and the till they work at (empty where it is not known).
    QString predajca;
    QString pokladna;
    // When: a date-time value of the local clock.
    double kedy = 0;
    // The version live now, with its key; none when the item was deleted.
    std::optional<Hudba> tovar;
    // The key of the item's version this till was given last (loaded, stored here, or told of as
    // changed elsewhere), which the version above replaces; none when it was given none.
    std::optional<std::uint32_t> drzany;
};

// The goods: `SuborTovar` of the window.
class GoodsStore {
public:
    // A new goods item: stores the working item and gives the item as stored, with its key, for
    // the department. The working item takes the key too.
    virtual Result<std::unique_ptr<Hudba>> UlozNovyTovar(Hudba& pracovny) = 0;
    // A changed goods item: the working item holds the key of the version the change was made
    // from, which the stored version replaces. Gives the stored version.
    virtual Result<std::unique_ptr<Hudba>> UlozZmenenyTovar(Hudba& pracovny) = 0;
    // A deleted goods item.
    virtual Result<> ZmazTovar(const Hudba& tovar) = 0;
    // After a change or a deletion of `tovar` was refused: what another till did to the item since
    // the version keyed `tovar.PoziciaZaznamu`. Nothing when that version is still the live one, or
    // when no other till can change the goods. The window takes the version given here into the
    // department itself; the home does not tell of it again as a change made elsewhere (only a
    // change it told of already may still be waiting in takeChanges()).
    virtual std::optional<TovarInyPredajca> KtoZmenilTovar(const Hudba& tovar)
    {
        (void)tovar;
        return std::nullopt;
    }
    // Compacts the goods database from the items in memory, in list order. Every item's key, and
    // the working item's when it referred to an item, follow their records. On failure nothing
    // changed.
    virtual Result<> Vycisti(const Oddelenie::ZoznamTovarov& tovary, Hudba& pracovny,
                             const Progress& priebeh = {}) = 0;

protected:
    ~GoodsStore() = default;
};
