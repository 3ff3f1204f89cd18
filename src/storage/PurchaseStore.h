#pragma once

#include "model/Nakup.h"
#include "storage/Result.h"

#include <QString>

#include <memory>

// The purchases: `SuborNakupy` of the window.
class PurchaseStore {
public:
    // A basket was opened: what is stored from now on is one new sale.
    virtual void KosikOtvoreny() {}
    // A confirmed purchase: stores the basket with its lines and gives the purchase as stored,
    // with lines of its own, for the department. The basket keeps its lines. A home where an
    // answer can be lost on its way (a server) stores one basket once, however often it is asked
    // to: asked again, it gives the purchase stored before, or none when the window has that
    // purchase already (given by an earlier answer, or told of as stored).
    virtual Result<std::unique_ptr<Nakup>> UlozNakup(Nakup& kosik) = 0;
    // Whether a purchase line can hold the goods name `nazov`; the reason completes "jeho názov …".
    virtual Result<> NazovPolozkySaZmesti(const QString& nazov) const = 0;

protected:
    ~PurchaseStore() = default;
};
