#pragma once

#include <QDialog>

#include <memory>

class TMainForm;

namespace Ui {
class TFormExport;
}

// "Exportovať": the catalogue, the purchases or the best-selling tally of a month, as a CSV file
// the user names.
class TFormExport final : public QDialog {
    Q_OBJECT

public:
    explicit TFormExport(TMainForm& mainForm, QWidget* parent = nullptr);
    ~TFormExport() override;

    Ui::TFormExport* Ovladace() const { return ui.get(); }

    void ButtonExportovatClick();

private:
    TMainForm& MainForm;
    std::unique_ptr<Ui::TFormExport> ui;
};
