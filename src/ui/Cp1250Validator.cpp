#include "Cp1250Validator.h"

#include <QStringEncoder>

namespace ui {

bool Cp1250Validator::canEncode(const QString& text)
{
    QStringEncoder encoder("windows-1250", QStringEncoder::Flag::Stateless);
    (void)encoder.encode(text);
    return !encoder.hasError();
}

QValidator::State Cp1250Validator::validate(QString& input, int&) const
{
    return canEncode(input) ? Acceptable : Invalid;
}

} // namespace ui
