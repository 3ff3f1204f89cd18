#pragma once

#include "storage/ServerChoice.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// Asks for the database server a till works on: its address, port, database and user, and how
// the connection is secured. No password is asked here: libpq's password file gives it, or the
// program asks at start.
class TFormServer final : public QDialog {
    Q_OBJECT

public:
    // A choice between the files of the folder and a server, or a server to move the databases to.
    enum class Ucel { Volba, Prenos };

    TFormServer(Ucel ucel, const std::optional<ServerChoice>& teraz, QWidget* parent);

    // Whether the user chose a server (always, when moving the databases).
    bool NaServeri() const;
    ServerChoice Volba() const;

    QRadioButton* RadioSubory = nullptr;
    QRadioButton* RadioServer = nullptr;
    QLineEdit* EditServer = nullptr;
    QSpinBox* SpinPort = nullptr;
    QLineEdit* EditDatabaza = nullptr;
    QLineEdit* EditPouzivatel = nullptr;
    QComboBox* ComboZabezpecenie = nullptr;
    QDialogButtonBox* Tlacidla = nullptr;

private:
    void UkazStav();
};
