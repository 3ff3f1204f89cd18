#include "CollationKeys.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>

namespace platform {

// The collator is set up as QCollator sets up a case-sensitive one, so that keys order as
// compareText does: normalization on, the locale's default strength, no numeric mode,
// punctuation not ignored. The C locale compares code points, as QCollator does there.
CollationKeyMaker::CollationKeyMaker()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return;
    const QByteArray name = locale.bcp47Name().toLatin1().replace('-', '_');
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        collator_ = nullptr;
        return;
    }
    ucol_setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    status = U_ZERO_ERROR;
    ucol_setAttribute(collator_, UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
    status = U_ZERO_ERROR;
    ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    status = U_ZERO_ERROR;
    ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
}

CollationKeyMaker::~CollationKeyMaker()
{
    if (collator_)
        ucol_close(collator_);
}

QByteArrayView CollationKeyMaker::key(QStringView text)
{
    if (!collator_) {
        // Code point order: UTF-8 bytes compare that way.
        const QByteArray utf8 = text.toUtf8();
        buffer_.assign(utf8.begin(), utf8.end());
        return QByteArrayView(reinterpret_cast<const char*>(buffer_.data()), qsizetype(buffer_.size()));
    }
    if (buffer_.size() < std::size_t(16 + text.size() * 4))
        buffer_.resize(std::size_t(16 + text.size() * 4));
    const auto* chars = reinterpret_cast<const UChar*>(text.utf16());
    int size = ucol_getSortKey(collator_, chars, int(text.size()), buffer_.data(), int(buffer_.size()));
    if (size > int(buffer_.size())) {
        buffer_.resize(std::size_t(size));
        size = ucol_getSortKey(collator_, chars, int(text.size()), buffer_.data(), int(buffer_.size()));
    }
    // The key ends with a zero byte, which the comparisons here do not need.
    if (size > 0 && buffer_[std::size_t(size - 1)] == 0)
        --size;
    return QByteArrayView(reinterpret_cast<const char*>(buffer_.data()), std::max(size, 0));
}

int compareKeys(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    if (const int c = n ? std::memcmp(a.data(), b.data(), std::size_t(n)) : 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::uint64_t keyPrefix(QByteArrayView key)
{
    std::uint64_t prefix = 0;
    for (int i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < key.size() ? std::uint8_t(key[i]) : 0u);
    return prefix;
}

} // namespace platform
