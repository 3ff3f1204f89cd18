#pragma once

#include "PolozkaNakupu.h"

#include <QDialog>

#include <memory>
#include <vector>

class TMainForm;

namespace Ui {
class TFormFind;
}

// "Najpredávanejší album": the album sold in the largest quantity in a chosen month of this year.
class TFormFind final : public QDialog {
    Q_OBJECT

public:
    explicit TFormFind(TMainForm& mainForm, QWidget* parent = nullptr);
    ~TFormFind() override;

    Ui::TFormFind* Ovladace() const { return ui.get(); }

private:
    TMainForm& MainForm;
    std::unique_ptr<Ui::TFormFind> ui;
};
