#pragma once

#include <QAbstractListModel>

class DepartmentView;

// The rows of the goods list: row i is the goods item at position i of the department's goods
// chain, shown by its name. The model copies nothing: the rows read the chain when they are
// drawn. Like the list it stands for, it has as many rows as at its last rebuild (Prestav), so the
// page can tell when the goods changed under it; a removed row goes alone.
class ModelZoznamuTovaru final : public QAbstractListModel {
    Q_OBJECT

public:
    ModelZoznamuTovaru(const DepartmentView& oddelenie, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The rows along the chain as it is now.
    void Prestav();
    // A row that came or went at `riadok`, while the rows were in step with the chain otherwise.
    void PridajRiadok(int riadok);
    void OdoberRiadok(int riadok);

private:
    // Read anew at every use: the department may be replaced (a restore).
    const DepartmentView& oddelenie_;
    int riadky_ = 0;
};
