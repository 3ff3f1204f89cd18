#pragma once

#include <QDialog>

#include <memory>

class DepartmentView;
class QTimer;

namespace Ui {
class TFormExport;
}

// "Exportovať": the catalogue, the purchases or the best-selling tally of a month, as a CSV file
// the user names. The file is written on a worker thread while the dialog shows the progress;
// "Zrušiť" stops it then, and nothing of the file is left.
class TFormExport final : public QDialog {
    Q_OBJECT

public:
    TFormExport(const DepartmentView& oddelenie, QWidget* parent);
    ~TFormExport() override;

    // Closing the dialog while an export runs stops the export first; the dialog closes when it
    // has stopped.
    void reject() override;

private:
    struct Praca;

    void ButtonExportovatClick();
    void ButtonZrusitClick();
    // The worker's question before the file gets its name: yes unless the export was cancelled.
    void PotvrdZapis();
    void UkazPriebeh();
    void ExportSkoncil();
    void NastavPracu(bool pracuje);
    // Asks the running export to stop.
    void Zastav();

    const DepartmentView& Oddelenie_;
    std::unique_ptr<Ui::TFormExport> ui;
    std::unique_ptr<Praca> Praca_;
    QTimer* Casovac = nullptr;
    // Closing was asked for while the export ran.
    bool Zavriet = false;
};
