#pragma once

#include "model/SuctyPredajov.h"

#include <QDialog>

#include <memory>
#include <optional>

class DepartmentView;

namespace Ui {
class TFormFind;
}

// "Najpredávanejší album": the album sold in the largest quantity in a chosen month of this year.
class TFormFind final : public QDialog {
    Q_OBJECT

public:
    TFormFind(const DepartmentView& oddelenie, QWidget* parent);
    ~TFormFind() override;

    // The sales of the chosen month, one entry per goods name in the order the names were first
    // met: the name and the summed quantity. Present (not null) from the dialog's show to its close.
    const SuctyPredajov::ZoznamPredajov* DajPredaje() const
    {
        return Predaje ? &Predaje->Predaje() : nullptr;
    }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void ButtonZrusitClick();
    void ComboBoxMesiacChange();

    void VyprazdniPredaje();

    std::optional<SuctyPredajov> Predaje;
    const DepartmentView& Oddelenie_;
    std::unique_ptr<Ui::TFormFind> ui;
};
