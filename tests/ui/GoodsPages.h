#pragma once

#include "ui/Main.h"

#include "ShownMainWindow.h"
#include "TestGoods.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

class QComboBox;
class QLineEdit;

// Readable failure messages.
void PrintTo(const QString& text, std::ostream* os);
// Printable ASCII as it is, every other byte as \xHH.
void PrintTo(const QByteArray& bajty, std::ostream* os);
void PrintTo(const QDate& datum, std::ostream* os);

// A goods item as the fixtures need it: made on 3 April 2003, no warranty, VAT 20 %.
Hudba tovar(const QString& interpret, const QString& album, float stav = 12, const QString& jednotka = "ks",
            float jednotkovaCena = 120, std::int8_t nosic = 3);

// The item that the tests type into an empty detail page: artist "B", album "x", unit "ks" and
// unit price 5; the rest as a new item starts.
Hudba zadanyTovar();

// Every field of the department's goods in chain order, for comparing two catalogues.
QStringList katalog(const Oddelenie& oddelenie);

// The main window in a temporary working directory, shown and active so that focus changes
// reach the event filter as they do for a user.
class GoodsPages : public ShownMainWindow {
protected:
    // Starts the program; without a file in an empty directory.
    void spusti(const QByteArray& subor = {});
    // Ends the program and starts it again in the same directory.
    void restartuj();

    QStringList riadky() const;
    int rezim() const { return Tag(ui->PageControl); }
    QWidget* aktivna() const { return ui->PageControl->currentWidget(); }
    bool kartaViditelna(QWidget* stranka) const;

    // User input through the real widgets.
    void klikni(QWidget* tlacidlo);
    void klikniRiadok(int riadok);
    void dvojklikRiadok(int riadok);
    // Picks an entry with the keyboard, as a user does on a closed list.
    void vyber(QComboBox* zoznam, int index);
    // Empties a field with the keyboard (select all, delete).
    void vymaz(QLineEdit* pole);
    void napis(QLineEdit* pole, const QString& text);
    void vloz(QLineEdit* pole, const QString& text);
    void zamer(QWidget* pole);

    // New mode with every required field filled in through the keyboard.
    void vyplnNovy(const QString& interpret, const QString& album, const QString& jednotka,
                   const QString& jednotkovaCena);
};
