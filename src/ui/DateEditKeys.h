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
// - a separator (".", "/", "-", a space...) ends the part typed, so "3.1.2004" is the 3rd of
//   January; after a part that its digits finished ("15.") it only confirms it;
// - the date typed is taken as typed, never as a nearby date: a day the shown month lacks (31 in
//   February) waits for the month typed after it, 29 February for its year; a date that cannot
//   exist (31.4., 29.2.2026), or one still waiting when the typing ends (the picker left, Enter,
//   any other key), is refused with a beep and the picker goes back to the date it had before the
//   typing; further digits wait for the cursor to move;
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
    // A date being typed: the parts typed so far (0 where none yet) over the date the typing began on.
    struct Typing {
        QDate before; // invalid while nothing is being typed
        int day = 0;
        int month = 0;
        int year = 0;
        bool refused = false;
    };
    enum class KeyRole { Digit, Separator, Move, Modifier, Other };

    // The parts of the display format in their order, as the picker counts its sections; empty
    // for a format that holds anything else (a time).
    QList<Part> parts() const;
    // The date part after `index`, or `index` at the last one.
    static int nextPart(const QList<Part>& parts, int index);
    KeyRole role(const QKeyEvent* key) const;
    // The part the cursor stands in, -1 without parts.
    int currentPart(const QList<Part>& parts) const;
    bool typeDigit(int digit);
    bool typeSeparator();
    // The date the parts typed make, invalid where there is none the picker can show.
    QDate typedDate() const;
    // Whether the parts still to be typed can make the parts typed a date the picker shows.
    bool couldExist() const;
    void show(QDate date);
    void refuse();
    // Typing is over: a date still waiting for its parts is refused.
    void endTyping();
    void select(const QList<Part>& parts, int index);
    void openCalendar();
    void watchCalendar();

    QDateEdit* edit_;
    // Digits typed into the part at typedPart_ since it was entered.
    int typedPart_ = -1;
    QString typed_;
    // The part at typedPart_ was entered because its digits finished the one before it.
    bool movedOn_ = false;
    Typing typing_;
    // The date the typing last showed; another one means the program showed another.
    QDate shown_;
    // The date when the calendar opened, to go back to on Escape.
    QDate beforeCalendar_;
    bool calendarWatched_ = false;
};

} // namespace gui
