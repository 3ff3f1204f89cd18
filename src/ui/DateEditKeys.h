#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

class QDateEdit;
class QKeyEvent;

namespace gui {

// The keyboard of a date picker that shows the locale's long date form ("štvrtok 3. apríla 2003"),
// its calendar popup included:
// - digits typed into the day, the month or the year set that part of the date, also where the
//   month shows as a name and where the weekday (which Qt's own typing stumbles over) is shown;
//   a digit typed on the weekday goes to the part after it; a part done moves on to the next;
// - F4 and Alt+Down open the calendar;
// - Escape closes the calendar without a change, also after the arrow keys moved its date.
// Installed on the picker, which becomes its parent.
class DateEditKeys final : public QObject {
public:
    explicit DateEditKeys(QDateEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { Weekday, Day, Month, Year };
    struct Part {
        Kind kind;
        qsizetype start; // where its pattern begins and ends in the display format
        qsizetype end;
    };

    // The parts of the display format in their order, as the picker counts its sections; empty
    // for a format that holds anything else (a time).
    QList<Part> parts() const;
    bool typeDigit(int digit);
    void select(const QList<Part>& parts, int index);
    void openCalendar();
    void watchCalendar();

    QDateEdit* edit_;
    // Digits typed into the part at typedPart_ since it was entered.
    int typedPart_ = -1;
    QString typed_;
    // The date when the calendar opened, to go back to on Escape.
    QDate beforeCalendar_;
    bool calendarWatched_ = false;
};

} // namespace gui
