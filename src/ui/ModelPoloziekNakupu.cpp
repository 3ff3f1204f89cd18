/*
 * Feeds a table view with the lines of one purchase, which it reads through a pointer it does not
 * own. Zobraz sets the purchase and fixes the row count; data then fetches the texts on demand. A
 * purchase on display must therefore stay alive until Zobraz is called with another one or with
 * nullptr.
 */
#include "ModelPoloziekNakupu.h"

#include "model/Nakup.h"
#include "platform/NumberText.h"

#include <limits>

ModelPoloziekNakupu::ModelPoloziekNakupu(bool mnozstvoVpravo, QObject* parent)
    : QAbstractTableModel(parent), mnozstvoVpravo_(mnozstvoVpravo)
{
}

int ModelPoloziekNakupu::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : riadky_;
}

int ModelPoloziekNakupu::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant ModelPoloziekNakupu::Zarovnanie(int stlpec) const
{
    // Prices always go to the right edge, quantities only with mnozstvoVpravo_; an empty value
    // leaves the alignment to the view.
    if (stlpec == 2 || (stlpec == 1 && mnozstvoVpravo_))
        return int(Qt::AlignTrailing | Qt::AlignVCenter);
    return {};
}

QVariant ModelPoloziekNakupu::data(const QModelIndex& index, int role) const
{
    if (!nakup_ || !index.isValid() || index.row() >= riadky_)
        return {};
    const auto polozky = nakup_->Polozky();
    // riadky_ dates from the last Zobraz, while the lines are read live. If 3 rows were counted
    // and the purchase now holds 2, row 2 stays empty instead of reading past the end.
    if (std::size_t(index.row()) >= polozky.size())
        return {};
    const PolozkaNakupu& polozka = polozky[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case 0:
            return polozka.DajNazovTovaru();
        case 1:
            return platform::formatShown(polozka.Mnozstvo, 2);
        case 2:
            return platform::formatMoney(polozka.Cena);
        }
        return {};
    case Qt::ToolTipRole:
        return index.column() == 0 ? QVariant(polozka.DajNazovTovaru()) : QVariant();
    case Qt::TextAlignmentRole:
        return Zarovnanie(index.column());
    default:
        return {};
    }
}

QVariant ModelPoloziekNakupu::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
        case 0:
            return QStringLiteral("Tovar");
        case 1:
            return QStringLiteral("Množstvo");
        case 2:
            return QStringLiteral("Cena/1");
        }
    }
    if (role == Qt::TextAlignmentRole)
        return Zarovnanie(section);
    return {};
}

void ModelPoloziekNakupu::Zobraz(const Nakup* nakup)
{
    beginResetModel();
    nakup_ = nakup;
    // Qt counts rows in int, so a larger size is capped before the conversion.
    riadky_ =
        nakup ? int(std::min<std::size_t>(nakup->Polozky().size(), std::numeric_limits<int>::max())) : 0;
    endResetModel();
}
