#include "Cp1250Validator.h"

#include <QStringEncoder>

namespace ui {

bool Cp1250Validator::canEncode(const QString& text)
{
    QStringEncoder encoder("windows-1250", QStringEncoder::Flag::Stateless);
    // The encoding runs only when its result is taken.
    const QByteArray bytes = encoder.encode(text);
    return encoder.isValid() && !encoder.hasError() && !bytes.contains('\0');
}

QValidator::State Cp1250Validator::validate(QString& input, int&) const
{
    return canEncode(input) ? Acceptable : Invalid;
}

} // namespace ui
