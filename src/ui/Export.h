#pragma once

#include <QDialog>

#include <memory>

class DepartmentView;

namespace Ui {
class TFormExport;
}

// "Exportovať": the catalogue, the purchases or the best-selling tally of a month, as a CSV file
// the user names.
class TFormExport final : public QDialog {
    Q_OBJECT

public:
    TFormExport(const DepartmentView& oddelenie, QWidget* parent);
    ~TFormExport() override;

private:
    void ButtonExportovatClick();

    const DepartmentView& Oddelenie_;
    std::unique_ptr<Ui::TFormExport> ui;
};
