/*
 * Presents the department's purchases as a two-column table without storing them. Only the row
 * count is kept, and data looks the purchase up by position on each request. After the chain
 * changes, Prestav recounts everything, or PridajRiadok announces a single new row; until then the
 * view works with the old count.
 */
#include "ModelZoznamuNakupov.h"

#include "model/Oddelenie.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "ui/DepartmentView.h"

#include <limits>

ModelZoznamuNakupov::ModelZoznamuNakupov(const DepartmentView& oddelenie, QObject* parent)
    : QAbstractTableModel(parent), oddelenie_(oddelenie)
{
}

int ModelZoznamuNakupov::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : riadky_;
}

int ModelZoznamuNakupov::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ModelZoznamuNakupov::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= riadky_)
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == 1 ? QVariant(int(Qt::AlignTrailing | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const Nakup* nakup = oddelenie_.DajOddelenie().NakupNaPozicii(index.row());
    // The chain may have become shorter than the counted rows; such a row is drawn empty.
    if (!nakup)
        return {};
    return index.column() == 0 ? platform::formatPurchaseDateTime(nakup->DajDatumNakupu())
                               : platform::formatMoney(nakup->DajCenuCelkom());
}

QVariant ModelZoznamuNakupov::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Dátum nákupu") : QStringLiteral("Celková cena nákupu");
    if (role == Qt::TextAlignmentRole && section == 1)
        return int(Qt::AlignTrailing | Qt::AlignVCenter);
    return {};
}

void ModelZoznamuNakupov::Prestav()
{
    // The count changes between the two reset calls, so views drop their old indexes and selection
    // along with it.
    beginResetModel();
    riadky_ = int(
        std::min<std::size_t>(oddelenie_.DajOddelenie().Nakupy().size(), std::numeric_limits<int>::max()));
    endResetModel();
}

void ModelZoznamuNakupov::PridajRiadok(int riadok)
{
    // A row may also come right after the last one: with 5 rows, positions 0 to 5 are accepted and
    // 6 is ignored. At the top of the int range the count can grow no further.
    if (riadok < 0 || riadok > riadky_ || riadky_ == std::numeric_limits<int>::max())
        return;
    beginInsertRows({}, riadok, riadok);
    ++riadky_;
    endInsertRows();
}
