#pragma once

#include <QAbstractTableModel>

class DepartmentView;

// The rows of the purchase list: row i is the purchase at position i of the department's
// purchase chain, its date ("d.m.yyyy h:nn:ss") and its total. The texts are made when a row is
// drawn, so a list of a million purchases costs nothing to show. As many rows as at the last
// rebuild (Prestav).
class ModelZoznamuNakupov final : public QAbstractTableModel {
    Q_OBJECT

public:
    ModelZoznamuNakupov(const DepartmentView& oddelenie, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Prestav();
    // A row that came at `riadok`, while the rows were in step with the chain otherwise.
    void PridajRiadok(int riadok);

private:
    // Read anew at every use: the department may be replaced (a restore).
    const DepartmentView& oddelenie_;
    int riadky_ = 0;
};
