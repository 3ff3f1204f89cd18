#include "DateEditKeys.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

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
    int index = edit_->currentSectionIndex();
    if (index < 0 || index >= parts.size())
        return false;
    // The weekday follows from the date; a digit typed there goes to the part after it.
    if (parts[index].kind == Kind::Weekday) {
        const auto next = std::find_if(parts.begin() + index, parts.end(),
                                       [](const Part& p) { return p.kind != Kind::Weekday; });
        if (next == parts.end())
            return true;
        index = int(next - parts.begin());
    }
    if (index != typedPart_) {
        typedPart_ = index;
        typed_.clear();
    }

    const Kind kind = parts[index].kind;
    const int most = kind == Kind::Day ? 31 : kind == Kind::Month ? 12 : 9999;
    const int width = kind == Kind::Year ? 4 : 2;
    QString digits = typed_ + QChar(u'0' + digit);
    // A digit that cannot continue the number starts it anew.
    if (digits.toInt() > most)
        digits = QString(QChar(u'0' + digit));
    const int value = digits.toInt();

    const QDate date = edit_->date();
    QDate typed;
    const auto inMonth = [](int year, int month, int day) {
        return QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
    };
    if (kind == Kind::Day && value >= 1)
        typed = inMonth(date.year(), date.month(), value);
    else if (kind == Kind::Month && value >= 1)
        typed = inMonth(date.year(), value, date.day());
    else if (kind == Kind::Year && digits.size() == width)
        typed = inMonth(value, date.month(), date.day());
    if (typed.isValid())
        edit_->setDate(typed);

    // Done when no further digit could follow: the next part is entered, as Qt does.
    if (digits.size() >= width || value * 10 > most) {
        typed_.clear();
        for (int next = index + 1; next < parts.size(); ++next) {
            if (parts[next].kind != Kind::Weekday) {
                index = next;
                break;
            }
        }
        typedPart_ = index;
    } else {
        typed_ = digits;
    }
    select(parts, index);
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
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            typedPart_ = -1;
            typed_.clear();
        } else if (event->type() == QEvent::MouseButtonPress) {
            watchCalendar();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) {
                openCalendar();
                return true;
            }
            if (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier) {
                openCalendar();
                return true;
            }
            const QString text = key->text();
            if (modifiers == Qt::NoModifier && text.size() == 1 && text[0] >= u'0' && text[0] <= u'9' &&
                !edit_->isReadOnly())
                return typeDigit(text[0].unicode() - u'0');
            // Any other key ends the number being typed.
            typed_.clear();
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
