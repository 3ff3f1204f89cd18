#include "Text1250.h"

#include <QStringEncoder>

Text1250::Text1250() : dekoder_("windows-1250", QStringConverter::Flag::Stateless) {}

QString Text1250::Dekoduj(QByteArrayView bajty)
{
    return dekoder_.decode(bajty);
}

std::optional<QByteArray> Text1250::Zakoduj(const QString& text)
{
    QStringEncoder koder("windows-1250", QStringConverter::Flag::Stateless);
    QByteArray bajty = koder.encode(text);
    // A zero byte would end the text early in the file.
    if (koder.hasError() || bajty.contains('\0'))
        return std::nullopt;
    return bajty;
}
