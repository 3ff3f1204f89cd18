#pragma once

#include "model/Nakup.h"
#include "storage/Result.h"

#include <QString>

#include <memory>

// The purchases: `SuborNakupy` of the window.
class PurchaseStore {
public:
    // A confirmed purchase: stores the basket with its lines and gives the purchase as stored,
    // with lines of its own, for the department. The basket keeps its lines.
    virtual Result<std::unique_ptr<Nakup>> UlozNakup(Nakup& kosik) = 0;
    // Whether a purchase line can hold the goods name `nazov`; the reason completes "jeho názov …".
    virtual Result<> NazovPolozkySaZmesti(const QString& nazov) const = 0;

protected:
    ~PurchaseStore() = default;
};
