#pragma once

#include "storage/Settings.h"

#include <QDialog>

#include <memory>

class QLineEdit;

namespace Ui {
class TFormUdajeObchodu;
}

// "Údaje obchodu": the shop's name, address and identification numbers, which every receipt
// prints at its head. They are entered once and kept in the settings beside the databases;
// "OK" stores them, "Zrušiť" leaves them as they were.
class TFormUdajeObchodu final : public QDialog {
    Q_OBJECT

public:
    TFormUdajeObchodu(Settings nastavenia, QWidget* parent);
    ~TFormUdajeObchodu() override;

private:
    void ButtonOKClick();
    // Says what is wrong with the field and gives it the focus; false for a wrong entry.
    bool Over(QLineEdit* pole, const QString& text, bool dobry, const QString& chyba);

    Settings Nastavenia;
    std::unique_ptr<Ui::TFormUdajeObchodu> ui;
};
