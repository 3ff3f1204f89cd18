/*
 * Sorts a file by its first bytes into new, cut inside the header, foreign or ready for records,
 * and moves the stream only in the last case.
 */
#include "FileHeader.h"

#include <QString>

Result<bool> readHeader(ByteStream& stream, QByteArrayView header, bool& newFile,
                        std::optional<MiestoPoskodenia>& damage)
{
    if (stream.size() == 0) {
        newFile = true;
        return false;
    }
    // A short file gives a short view: of a 10-byte header, 4 matching bytes mean damage, 4
    // different ones a failed load.
    const QByteArrayView start = stream.peek(header.size());
    if (stream.failed())
        return Failure{stream.error()};
    if (start.size() < header.size() && header.startsWith(start)) {
        // Cut while the header was written: nothing after it can have been stored.
        damage =
            MiestoPoskodenia{0,
                             QStringLiteral("súbor končí uprostred svojej hlavičky (má len %1 z %2 bajtov)")
                                 .arg(start.size())
                                 .arg(header.size()),
                             QString()};
        return false;
    }
    if (!start.startsWith(header))
        return Failure{QStringLiteral("nezačína hlavičkou „%1“").arg(QString::fromLatin1(header))};
    stream.skip(header.size());
    return true;
}
