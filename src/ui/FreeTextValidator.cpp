#include "FreeTextValidator.h"

#include <QLineEdit>
#include <QStringEncoder>

namespace ui {

FreeTextValidator::FreeTextValidator(int maxLength, QLineEdit* field)
    : QValidator(field), maxLength_(maxLength), field_(field)
{
    if (!field)
        return;
    textChanged(field->text());
    connect(field, &QLineEdit::textChanged, this, &FreeTextValidator::textChanged);
}

bool FreeTextValidator::canEncode(const QString& text)
{
    QStringEncoder encoder("windows-1250", QStringEncoder::Flag::Stateless);
    // The encoding runs only when its result is taken.
    const QByteArray bytes = encoder.encode(text);
    return encoder.isValid() && !encoder.hasError() && !bytes.contains('\0');
}

QValidator::State FreeTextValidator::validate(QString& input, int&) const
{
    // A text the program wrote, or an undo back to it, is taken as it is. Refusing it would not
    // undo it either: the line edit would only stop refusing the user's next edit.
    if (field_ && !field_->isModified())
        return Acceptable;
    if (!canEncode(input))
        return Invalid;
    if (input.size() <= maxLength_ || input.size() <= previousLength_ || heldOverLimit_.contains(input))
        return Acceptable;
    return Invalid;
}

void FreeTextValidator::textChanged(const QString& text)
{
    // Called after every change, the program's writes included; the validator runs before it.
    if (!field_->isModified())
        heldOverLimit_.clear();
    previousLength_ = text.size();
    if (text.size() > maxLength_)
        heldOverLimit_.insert(text);
}

} // namespace ui
