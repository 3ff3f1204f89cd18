#pragma once

#include "model/Hudba.h"
#include "model/Oddelenie.h"
#include "storage/Progress.h"
#include "storage/Result.h"

#include <memory>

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
    // Compacts the goods database from the items in memory, in list order. Every item's key, and
    // the working item's when it referred to an item, follow their records. On failure nothing
    // changed.
    virtual Result<> Vycisti(const Oddelenie::ZoznamTovarov& tovary, Hudba& pracovny,
                             const Progress& priebeh = {}) = 0;

protected:
    ~GoodsStore() = default;
};
