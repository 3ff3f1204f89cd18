#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <cstdint>
#include <vector>

struct UCollator;

namespace platform {

// Keys of the user's locale collation (case-sensitive, as compareText) as plain bytes: two keys
// compared byte by byte order exactly as compareText orders their texts. Unlike QCollatorSortKey
// the bytes can be kept side by side in one block. A maker is for one thread at a time; it
// follows the default locale of the moment it is made.
class CollationKeyMaker {
public:
    CollationKeyMaker();
    ~CollationKeyMaker();
    CollationKeyMaker(const CollationKeyMaker&) = delete;
    CollationKeyMaker& operator=(const CollationKeyMaker&) = delete;

    // The key of `text`, valid until the next call. It never holds a zero byte.
    QByteArrayView key(QStringView text);

private:
    UCollator* collator_ = nullptr;
    std::vector<std::uint8_t> buffer_;
};

// Byte order of two keys: <0, 0 or >0.
int compareKeys(QByteArrayView a, QByteArrayView b);
// The first eight bytes of a key as one number, zeros behind a shorter key: comparing prefixes
// orders keys as compareKeys does, except that equal prefixes say nothing.
std::uint64_t keyPrefix(QByteArrayView key);

} // namespace platform
