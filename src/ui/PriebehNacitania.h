#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QWidget;

// Shows that the program is working while a long step runs: nothing for the first half second,
// then a small window with the program's name, what is being done and a progress bar. The step
// itself runs elsewhere (on worker threads); this waits for it on the user-interface thread.
class PriebehNacitania {
public:
    PriebehNacitania(QString nadpis, QString cinnost);
    ~PriebehNacitania();
    PriebehNacitania(const PriebehNacitania&) = delete;
    PriebehNacitania& operator=(const PriebehNacitania&) = delete;

    // Waits until the work is done: `hotovoDo(ms)` waits up to that many milliseconds and tells
    // whether it is. `priebeh` tells how far the work is, from 0 to 1.
    void Cakaj(const std::function<bool(int)>& hotovoDo, const std::function<double()>& priebeh);
    // Moves the bar on from the user-interface thread itself, for steps that run there.
    void Ukaz(double priebeh);
    // The window goes before any message is shown, so no message hides behind it.
    void Skry();

private:
    void Zobraz();

    QString nadpis_;
    QString cinnost_;
    QElapsedTimer od_;
    std::unique_ptr<QWidget> okno_;
    QProgressBar* pruh_ = nullptr;
};
