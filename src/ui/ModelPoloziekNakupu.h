#pragma once

#include <QAbstractTableModel>

class Nakup;

// The lines of one purchase under "Tovar", "Množstvo" (two decimals) and "Cena/1", read from the
// purchase itself; the name shows whole as a tooltip. Which numbers are drawn at the right edge
// is the view's choice, as its headings are.
class ModelPoloziekNakupu final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ModelPoloziekNakupu(bool mnozstvoVpravo, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The lines of `nakup` (none for nullptr), as many as it holds now.
    void Zobraz(const Nakup* nakup);

private:
    QVariant Zarovnanie(int stlpec) const;

    const Nakup* nakup_ = nullptr;
    int riadky_ = 0;
    bool mnozstvoVpravo_;
};
