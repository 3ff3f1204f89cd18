#pragma once

#include "TestGoods.h"
#include "model/Hudba.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class TMainForm;
class WorkDir;

// A purchase line and a purchase as a test describes them.
struct Riadok {
    QString nazov;
    float mnozstvo = 0;
    float cena = 0;
};
struct PopisNakupu {
    QDateTime datum;
    std::vector<Riadok> riadky;
    // The stored total; by default what the basket would have summed.
    std::optional<float> celkom = std::nullopt;
};

// The bytes of a purchases file holding the purchases in this order.
QByteArray SuborNakupov(const std::vector<PopisNakupu>& nakupy);

// A goods item with what a sale reads of it.
Hudba TovarNaPredaj(const QString& interpret, const QString& album, float naSklade, float jednotkovaCena);

// What selecting a row of the goods list does for the basket: the item at that chain position
// becomes the working copy, and the quantity is checked against its stock with a rewrite.
void VyberTovar(TMainForm& form, int pozicia);
// Replaces the quantity edit's text by typing, as a user does over a selected text.
void ZadajMnozstvo(TMainForm& form, const QString& text);
