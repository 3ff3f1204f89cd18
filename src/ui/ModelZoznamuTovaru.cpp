/*
 * Presents the department's goods as a one-column list of names, looked up by position when a view
 * asks. The row count is the sole state: Prestav takes it anew, and the two single-row methods
 * move it by one, which spares the view a full reset.
 */
#include "ModelZoznamuTovaru.h"

#include "model/Oddelenie.h"
#include "ui/DepartmentView.h"

#include <limits>

ModelZoznamuTovaru::ModelZoznamuTovaru(const DepartmentView& oddelenie, QObject* parent)
    : QAbstractListModel(parent), oddelenie_(oddelenie)
{
}

int ModelZoznamuTovaru::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : riadky_;
}

QVariant ModelZoznamuTovaru::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= riadky_)
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole)
        return {};
    const Hudba* tovar = oddelenie_.DajOddelenie().TovarNaPozicii(index.row());
    // A counted row whose item is no longer in the chain shows an empty name.
    return tovar ? tovar->DajNazov() : QString();
}

void ModelZoznamuTovaru::Prestav()
{
    beginResetModel();
    riadky_ = int(
        std::min<std::size_t>(oddelenie_.DajOddelenie().Tovary().size(), std::numeric_limits<int>::max()));
    endResetModel();
}

void ModelZoznamuTovaru::PridajRiadok(int riadok)
{
    if (riadok < 0 || riadok > riadky_ || riadky_ == std::numeric_limits<int>::max())
        return;
    beginInsertRows({}, riadok, riadok);
    ++riadky_;
    endInsertRows();
}

void ModelZoznamuTovaru::OdoberRiadok(int riadok)
{
    // Unlike an insertion, a removal needs an existing row: with 5 rows, 0 to 4 are accepted and 5
    // is ignored.
    if (riadok < 0 || riadok >= riadky_)
        return;
    beginRemoveRows({}, riadok, riadok);
    --riadky_;
    endRemoveRows();
}
