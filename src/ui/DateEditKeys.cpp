#include "DateEditKeys.h"

#include "platform/Dialogs.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace gui {

DateEditKeys::DateEditKeys(QDateEdit* edit) : QObject(edit), edit_(edit)
{
    edit->installEventFilter(this);
}

QList<DateEditKeys::Part> DateEditKeys::parts() const
{
    const QString format = edit_->displayFormat();
    QList<Part> out;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            // Quoted text is shown as it is; '' stands for one quote.
            const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (!c.isLetter()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < format.size() && format[end] == c)
            ++end;
        const qsizetype length = end - i;
        if (c == QLatin1Char('d'))
            out.append({length >= 3 ? Kind::Weekday : Kind::Day, i, end});
        else if (c == QLatin1Char('M'))
            out.append({Kind::Month, i, end});
        else if (c == QLatin1Char('y'))
            out.append({Kind::Year, i, end});
        else
            return {};
        i = end;
    }
    if (out.size() != edit_->sectionCount())
        return {};
    return out;
}

int DateEditKeys::nextPart(const QList<Part>& parts, int index)
{
    for (int next = index + 1; next < parts.size(); ++next)
        if (parts[next].kind != Kind::Weekday)
            return next;
    return index;
}

DateEditKeys::KeyRole DateEditKeys::role(const QKeyEvent* key) const
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return KeyRole::Modifier;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return modifiers == Qt::NoModifier ? KeyRole::Move : KeyRole::Other;
    default:
        break;
    }
    // Shift too: on some keyboards (the Slovak one) the digits lie on the shifted keys.
    const QString text = key->text();
    if (modifiers != Qt::NoModifier || text.size() != 1)
        return KeyRole::Other;
    if (text[0] >= u'0' && text[0] <= u'9')
        return KeyRole::Digit;
    if (text[0].isPunct() || text[0] == u' ')
        return KeyRole::Separator;
    return KeyRole::Other;
}

QDate DateEditKeys::typedDate() const
{
    const QDate& before = typing_.before;
    const QDate date(typing_.year ? typing_.year : before.year(),
                     typing_.month ? typing_.month : before.month(),
                     typing_.day ? typing_.day : before.day());
    if (!date.isValid() || date < edit_->minimumDate() || date > edit_->maximumDate())
        return {};
    return date;
}

bool DateEditKeys::couldExist() const
{
    const QDate first = edit_->minimumDate();
    const QDate last = edit_->maximumDate();
    const int fromYear = typing_.year ? typing_.year : first.year();
    const int toYear = typing_.year ? typing_.year : last.year();
    const int fromMonth = typing_.month ? typing_.month : 1;
    const int toMonth = typing_.month ? typing_.month : 12;
    // An untyped day may be any: the first and the 28th exist in every month.
    const int fromDay = typing_.day ? typing_.day : 1;
    const int toDay = typing_.day ? typing_.day : 28;
    for (int year = fromYear; year <= toYear; ++year) {
        for (int month = fromMonth; month <= toMonth; ++month) {
            for (const int day : {fromDay, toDay}) {
                const QDate date(year, month, day);
                if (date.isValid() && date >= first && date <= last)
                    return true;
            }
        }
    }
    return false;
}

void DateEditKeys::show(QDate date)
{
    shown_ = date;
    edit_->setDate(date);
}

void DateEditKeys::refuse()
{
    platform::Dialogs::instance().beep();
    show(typing_.before);
    typing_.refused = true;
    typed_.clear();
    typedPart_ = -1;
    movedOn_ = false;
}

void DateEditKeys::endTyping()
{
    // A date the program showed meanwhile (an item shown anew) is left alone.
    if (typing_.before.isValid() && !typing_.refused && !typedDate().isValid() && edit_->date() == shown_)
        refuse();
    typing_ = {};
    typed_.clear();
    typedPart_ = -1;
    movedOn_ = false;
}

int DateEditKeys::currentPart(const QList<Part>& parts) const
{
    // Where the cursor stands (a selected part starts there). Qt's own current section goes stale
    // once a typed part changed the length of the text before it (another weekday's name).
    const QLineEdit* text = edit_->findChild<QLineEdit*>();
    if (!text || parts.isEmpty())
        return -1;
    const qsizetype cursor = text->hasSelectedText() ? text->selectionStart() : text->cursorPosition();
    const QString format = edit_->displayFormat();
    const QDate date = edit_->date();
    // A cursor between two parts belongs to the one it follows, or in their separator to the next.
    for (int i = 0; i < parts.size(); ++i)
        if (cursor <= edit_->locale().toString(date, format.left(parts[i].end)).size())
            return i;
    return int(parts.size()) - 1;
}

void DateEditKeys::select(const QList<Part>& parts, int index)
{
    // Where a part stands in the text: the text that the format before it and through it makes.
    const QString format = edit_->displayFormat();
    const QDate date = edit_->date();
    const qsizetype start = edit_->locale().toString(date, format.left(parts[index].start)).size();
    const qsizetype end = edit_->locale().toString(date, format.left(parts[index].end)).size();
    // Selected backwards, the cursor stands at the part's start, which makes it the current one.
    if (QLineEdit* text = edit_->findChild<QLineEdit*>())
        text->setSelection(int(end), int(start - end));
}

bool DateEditKeys::typeDigit(int digit)
{
    const QList<Part> parts = this->parts();
    int index = currentPart(parts);
    if (index < 0)
        return false;
    if (typing_.refused)
        return true;
    // The weekday follows from the date; a digit typed there goes to the part after it.
    if (parts[index].kind == Kind::Weekday) {
        index = nextPart(parts, index);
        if (parts[index].kind == Kind::Weekday)
            return true;
    }
    if (index != typedPart_) {
        typedPart_ = index;
        typed_.clear();
    }
    movedOn_ = false;
    if (!typing_.before.isValid()) {
        typing_ = {};
        typing_.before = edit_->date();
        shown_ = typing_.before;
    }

    const Kind kind = parts[index].kind;
    const int most = kind == Kind::Day ? 31 : kind == Kind::Month ? 12 : 9999;
    const int width = kind == Kind::Year ? 4 : 2;
    QString digits = typed_ + QChar(u'0' + digit);
    // A digit that cannot continue the number starts it anew.
    if (digits.toInt() > most)
        digits = QString(QChar(u'0' + digit));
    const int value = digits.toInt();
    if (kind == Kind::Day && value >= 1)
        typing_.day = value;
    else if (kind == Kind::Month && value >= 1)
        typing_.month = value;
    else if (kind == Kind::Year && digits.size() == width)
        typing_.year = value;

    if (const QDate date = typedDate(); date.isValid()) {
        show(date);
        // Every part typed: the next digit begins another date.
        if (typing_.day && typing_.month && typing_.year)
            typing_ = {};
    } else if (!couldExist()) {
        refuse();
        if (const int first = nextPart(parts, -1); first >= 0)
            select(parts, first);
        return true;
    }
    // Otherwise the date waits for the parts still to come, showing what it showed.

    // Done when no further digit could follow: the next part is entered, as Qt does.
    if (digits.size() >= width || value * 10 > most) {
        typed_.clear();
        index = nextPart(parts, index);
        typedPart_ = index;
        movedOn_ = true;
    } else {
        typed_ = digits;
    }
    select(parts, index);
    return true;
}

bool DateEditKeys::typeSeparator()
{
    const QList<Part> parts = this->parts();
    const int index = currentPart(parts);
    if (index < 0)
        return false;
    if (typing_.refused)
        return true;
    // "15." : the second digit already moved on to the month; the separator only confirms the day.
    if (movedOn_) {
        movedOn_ = false;
        return true;
    }
    typed_.clear();
    typedPart_ = nextPart(parts, index);
    select(parts, typedPart_);
    return true;
}

void DateEditKeys::openCalendar()
{
    watchCalendar();
    // Qt opens the calendar only for a press on the picker's arrow; the press is made there.
    QStyleOptionComboBox option;
    option.initFrom(edit_);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow = edit_->style()
                             ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, edit_)
                             .center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, edit_->mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit_, &press);
}

void DateEditKeys::watchCalendar()
{
    if (calendarWatched_)
        return;
    QCalendarWidget* calendar = edit_->calendarWidget();
    if (!calendar)
        return;
    calendarWatched_ = true;
    // The popup window, for its opening; the calendar and its parts, for the keys typed there.
    calendar->window()->installEventFilter(this);
    calendar->installEventFilter(this);
    for (QWidget* part : calendar->findChildren<QWidget*>())
        part->installEventFilter(this);
}

bool DateEditKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Wheel:
            endTyping();
            break;
        case QEvent::MouseButtonPress:
            endTyping();
            watchCalendar();
            break;
        case QEvent::ShortcutOverride:
            // A shortcut (Escape, Ctrl+Q) may run before the key itself would arrive.
            if (role(static_cast<QKeyEvent*>(event)) == KeyRole::Other)
                endTyping();
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
                (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier)) {
                endTyping();
                openCalendar();
                return true;
            }
            switch (role(key)) {
            case KeyRole::Digit:
                if (!edit_->isReadOnly())
                    return typeDigit(key->text()[0].unicode() - u'0');
                break;
            case KeyRole::Separator:
                if (!edit_->isReadOnly())
                    return typeSeparator();
                break;
            case KeyRole::Modifier:
                break;
            case KeyRole::Move:
                // The date typed goes on in the part moved to; a refused one may be typed anew.
                typed_.clear();
                movedOn_ = false;
                if (typing_.refused)
                    typing_ = {};
                break;
            case KeyRole::Other:
                endTyping();
                break;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }
    if (event->type() == QEvent::Show && edit_->calendarWidget() &&
        watched == edit_->calendarWidget()->window()) {
        beforeCalendar_ = edit_->date();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
               beforeCalendar_.isValid()) {
        // The arrow keys moved the picker's date along with the calendar's; Escape takes it back.
        edit_->setDate(beforeCalendar_);
    }
    return false;
}

} // namespace gui
