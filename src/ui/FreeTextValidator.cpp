#include "FreeTextValidator.h"

#include "platform/Dialogs.h"
#include "platform/Windows1250.h"

#include <QLineEdit>

#include <algorithm>

namespace gui {

FreeTextValidator::FreeTextValidator(int maxLength, QLineEdit* field)
    : QValidator(field), maxLength_(maxLength), field_(field)
{
    if (!field)
        return;
    textChanged(field->text());
    connect(field, &QLineEdit::textChanged, this, &FreeTextValidator::textChanged);
}

QValidator::State FreeTextValidator::validate(QString& input, int& pos) const
{
    // A text the program wrote, or an undo back to it, is taken as it is. Refusing it would not
    // undo it either: the line edit would only stop refusing the user's next edit.
    if (field_ && !field_->isModified())
        return Acceptable;
    bool lost = false;
    if (!platform::windows1250::canEncode(input)) {
        platform::Dialogs::instance().beep();
        // What the edit put in: the text between what it left of the field's text before and after.
        qsizetype before = 0;
        while (before < input.size() && before < previousText_.size() &&
               input[before] == previousText_[before])
            ++before;
        qsizetype after = 0;
        while (after < input.size() - before && after < previousText_.size() - before &&
               input[input.size() - 1 - after] == previousText_[previousText_.size() - 1 - after])
            ++after;
        const QStringView inserted = QStringView(input).mid(before, input.size() - before - after);
        // Nothing of it can be stored (a typed character, a paste of emoji): the edit is refused
        // whole, as if the key had not been pressed, and the field keeps its undo steps.
        if (std::none_of(inserted.begin(), inserted.end(),
                         [](QChar c) { return platform::windows1250::canEncode(c); }))
            return Invalid;
        // Every character of the field's own text is storable, so what goes is the edit's.
        QString kept;
        kept.reserve(input.size());
        int keptPos = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (platform::windows1250::canEncode(input[i]))
                kept += input[i];
            else if (i < pos)
                --keptPos;
        }
        input = kept;
        pos = keptPos;
        lost = true;
    }
    if (input.size() <= maxLength_ || input.size() <= previousText_.size() || heldOverLimit_.contains(input))
        return Acceptable;

    // Too long: the edit keeps as much of what it put in as fits, with a beep (one for the edit).
    // A field that held more than the limit already (a text from a file) may not grow.
    if (!lost)
        platform::Dialogs::instance().beep();
    const qsizetype room = std::max<qsizetype>(maxLength_, previousText_.size());
    const qsizetype excess = input.size() - room;
    // What the edit put in ends at the cursor; what follows it is the end of the field's text.
    const qsizetype after = input.size() - pos;
    if (pos < 0 || after < 0 || after > previousText_.size() ||
        QStringView(input).sliced(pos) != QStringView(previousText_).last(after))
        return Invalid;
    qsizetype before = 0;
    while (before < pos && before < previousText_.size() - after && input[before] == previousText_[before])
        ++before;
    if (pos - before < excess)
        return Invalid;
    input.remove(pos - excess, excess);
    pos -= int(excess);
    // Nothing of it fitted: as if the key had not been pressed.
    return input == previousText_ ? Invalid : Acceptable;
}

void FreeTextValidator::textChanged(const QString& text)
{
    // Called after every change, the program's writes included; the validator runs before it.
    if (!field_->isModified())
        heldOverLimit_.clear();
    previousText_ = text;
    if (text.size() > maxLength_)
        heldOverLimit_.insert(text);
}

} // namespace gui
