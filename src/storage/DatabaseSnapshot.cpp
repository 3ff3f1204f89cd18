/*
 * Opens the goods and the purchases file, notes their sizes, and later streams each of them up to
 * that size into a new file. take does the opening; write runs copy once for each file and commits
 * the new files only after both copies succeeded. copy moves a window of bytes along the source,
 * parses the records in it one after another and writes out only bytes already parsed. The list of
 * live goods offsets is walked in step with the goods records, so it has to be sorted before the
 * copying starts.
 */
#include "DatabaseSnapshot.h"

#include "platform/LockedFile.h"
#include "platform/NewFile.h"
#include "storage/ByteStream.h"
#include "storage/FormatNakupov.h"
#include "storage/FormatTovaru.h"
#include "storage/LittleEndian.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The files are read in pieces of this size, and the copy written in pieces of about it.
constexpr std::int64_t Piece = 1 << 20;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

Result<std::unique_ptr<DatabaseSnapshot>>
DatabaseSnapshot::take(const QString& goodsPath, const QString& purchasesPath,
                       std::optional<std::vector<std::uint32_t>> liveGoods)
{
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<DatabaseSnapshot> snapshot(new DatabaseSnapshot);
    for (auto [source, path, goods] : {std::tuple{&snapshot->goods_, goodsPath, true},
                                       std::tuple{&snapshot->purchases_, purchasesPath, false}}) {
        source->path = path;
        source->goods = goods;
        source->file = std::make_unique<platform::ReadFile>();
        if (Result<> opened = source->file->open(path); !opened)
            return Failure{
                QStringLiteral("Súbor „%1“ sa nepodarilo otvoriť: %2.").arg(shown(path), opened.error())};
        // Fixes the end of the copy: what is appended later lies at or beyond this offset and is
        // not read.
        source->size = source->file->size();
    }
    // Sorted by the copy, off the thread that writes the files.
    snapshot->liveGoods_ = std::move(liveGoods);
    return snapshot;
}

DatabaseSnapshot::~DatabaseSnapshot() = default;

std::uint64_t DatabaseSnapshot::size() const
{
    return std::uint64_t(goods_.size + purchases_.size);
}

Result<> DatabaseSnapshot::write(const QString& folder, const QString& goodsName,
                                 const QString& purchasesName, const Progress& progress,
                                 const std::atomic<bool>* cancel)
{
    // copy meets the offsets in one forward pass, which needs them ascending. A second call finds
    // them sorted already.
    if (liveGoods_ && !std::is_sorted(liveGoods_->begin(), liveGoods_->end()))
        std::sort(liveGoods_->begin(), liveGoods_->end());
    const QDir dir(folder);
    std::uint64_t done = 0;
    const std::uint64_t total = size();
    if (progress)
        progress(0, total);
    platform::NewFile goods(dir.filePath(goodsName));
    platform::NewFile purchases(dir.filePath(purchasesName));
    // `done` runs on through both copies, so progress rises to the sum of both sizes instead of
    // starting again for the second file.
    if (Result<> copied = copy(goods_, goods, done, total, progress, cancel); !copied)
        return copied;
    if (Result<> copied = copy(purchases_, purchases, done, total, progress, cancel); !copied)
        return copied;
    // Both copies are complete and flushed by now. With goods named first, a failure of the second
    // commit leaves just this one name to take back.
    if (Result<> committed = goods.commit(); !committed)
        return committed;
    if (Result<> committed = purchases.commit(); !committed) {
        // Half a pair is no backup; best effort, the failure told is the copy's.
        (void)platform::LockedFile::remove(goods.path());
        (void)platform::LockedFile::syncDirectory(goods.path());
        return committed;
    }
    return {};
}

// On success `out` is written and flushed but not committed; that is left to write, which must
// first know that the other copy succeeded too.
Result<> DatabaseSnapshot::copy(Source& source, platform::NewFile& out, std::uint64_t& done,
                                std::uint64_t total, const Progress& progress,
                                const std::atomic<bool>* cancel)
{
    const QString name = shown(source.path);
    const std::int64_t end = source.size;
    if (Result<> opened = out.open(); !opened)
        return opened;
    // Failures after the opening leave through here, so that the unfinished output is cancelled
    // before the reason is returned.
    const auto stop = [&](const QString& text) {
        out.cancel();
        return Failure{text};
    };

    // The buffer holds the file's bytes [start, start + buffer.size()); those before `pos` are
    // checked and go to the copy when the buffer is refilled.
    QByteArray buffer;
    std::int64_t start = 0;
    std::int64_t pos = 0;
    QString problem;
    // Makes the buffer hold [pos, pos + n), n cut at the end of the copy.
    const auto have = [&](std::int64_t n) {
        n = std::min(n, end - pos);
        if (pos + n <= start + buffer.size())
            return true;
        const qsizetype checked = qsizetype(pos - start);
        if (checked > 0) {
            if (Result<> written = out.write(QByteArrayView(buffer).first(checked)); !written) {
                problem = written.error();
                return false;
            }
            // Only the unchecked tail stays, and `start` moves with it, so the buffer still maps
            // to the same file offsets.
            buffer.remove(0, checked);
            start = pos;
        }
        const std::int64_t from = start + buffer.size();
        // Reads at least a piece, or more when one record needs it, but not past the noted end.
        // With 76 bytes left over and n = 200, 124 are missing and 1048576 are read, if the file
        // has that many.
        const std::int64_t count = std::min(std::max(n - (from - pos), Piece), end - from);
        const qsizetype old = buffer.size();
        buffer.resize(old + qsizetype(count));
        const Result<std::int64_t> read = source.file->read(buffer.data() + old, count, from);
        if (!read || *read != count) {
            problem = !read ? QStringLiteral("Súbor „%1“ sa nepodarilo prečítať: %2.").arg(name, read.error())
                            : QStringLiteral("Súbor „%1“ sa počas kopírovania skrátil.").arg(name);
            return false;
        }
        done += std::uint64_t(count);
        if (progress)
            progress(done, total);
        return true;
    };
    // Valid only after have(n) returned true, and only until the next have, which may move or
    // reallocate the buffer. Near the end it gives fewer than n bytes.
    const auto view = [&](std::int64_t n) {
        return QByteArrayView(buffer).sliced(qsizetype(pos - start), qsizetype(std::min(n, end - pos)));
    };

    const QByteArrayView header = source.goods ? FormatTovaru::Hlavicka : FormatNakupov::Hlavicka;
    if (!have(header.size()))
        return stop(problem);
    if (end < header.size() || view(header.size()) != header)
        return stop(
            QStringLiteral("Súbor „%1“ nezačína hlavičkou „%2“.").arg(name, QString::fromLatin1(header)));
    pos = header.size();

    // Without the list, deleted marks are copied as they stand; purchases have none to restore.
    const bool restoreMarks = source.goods && liveGoods_.has_value();
    std::size_t nextLive = 0;
    const auto changed = [&](std::uint32_t at) {
        return QStringLiteral(
                   "Súbor „%1“ sa počas kopírovania zmenil: na bajte %2 už nezačína záznam, ktorý v ňom bol.")
            .arg(name)
            .arg(at);
    };
    FormatTovaru::Polia fields;
    FormatNakupov::Zaznam record;
    while (pos < end) {
        // Looked at once per record. The flag carries no other data with it, so relaxed order is
        // enough.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return stop(QStringLiteral("Kopírovanie súboru „%1“ bolo prerušené.").arg(name));
        const auto at = std::uint32_t(pos);
        std::uint32_t length = 0;
        if (source.goods) {
            // Asks for the longest possible goods record with its 4 leading bytes, so the parser
            // has a whole record at hand without its length being known first.
            if (!have(4 + FormatTovaru::NajdlhsiZaznam))
                return stop(problem);
            Result<FormatTovaru::DruhZaznamu> kind =
                FormatTovaru::Rozloz(view(4 + FormatTovaru::NajdlhsiZaznam), at, fields, length);
            if (restoreMarks) {
                const std::vector<std::uint32_t>& live = *liveGoods_;
                // The walk has passed a listed offset without a record starting there. With 250
                // listed and records starting at 160 and 260, the copy stops at 260.
                if (nextLive < live.size() && live[nextLive] < at)
                    return stop(changed(live[nextLive]));
                if (nextLive < live.size() && live[nextLive] == at) {
                    ++nextLive;
                    // Live at the moment, so any mark it has now came later.
                    if (kind && *kind == FormatTovaru::DruhZaznamu::Zmazany) {
                        // Clears the mark in the buffer only; the source file is left alone, and
                        // the copy receives this byte when the buffer is written.
                        buffer[qsizetype(pos - start) + FormatTovaru::PoziciaZnackyZmazania] = 0;
                        // The first parse saw a deleted record, so kind, fields and length are
                        // taken again from the restored bytes.
                        kind =
                            FormatTovaru::Rozloz(view(4 + FormatTovaru::NajdlhsiZaznam), at, fields, length);
                        if (kind && *kind == FormatTovaru::DruhZaznamu::Zmazany)
                            return stop(changed(at));
                    }
                }
            }
            if (!kind)
                return stop(QStringLiteral("Súbor „%1“ je poškodený: %2.").arg(name, kind.error()));
        } else {
            if (!have(4))
                return stop(problem);
            // The record's length decides how much of it must be at hand; it cannot reach past
            // the end, which the reader below reports.
            const std::int64_t whole =
                end - pos < 4 ? end - pos
                              : 4 + std::int64_t(littleEndian::read<std::uint32_t>(view(4).data()));
            // For a length field of 96, `whole` is 100. The sum is made in 64 bits, so even the
            // largest length cannot wrap.
            if (!have(whole))
                return stop(problem);
            ByteStream stream(view(whole), pos);
            if (Result<> read = FormatNakupov::Rozloz(stream, record); !read)
                return stop(QStringLiteral("Súbor „%1“ je poškodený: %2.").arg(name, read.error()));
            length = record.Dlzka;
        }
        pos += length;
    }
    // Offsets still waiting point into the last record or past the end, so a record that was live
    // has not been found.
    if (restoreMarks && nextLive < liveGoods_->size())
        return stop(changed((*liveGoods_)[nextLive]));

    // The refills wrote everything before `start`; this writes the rest. For a file without
    // records it is just the header.
    if (Result<> written = out.write(QByteArrayView(buffer).first(qsizetype(pos - start))); !written)
        return stop(written.error());
    if (Result<> flushed = out.flush(); !flushed)
        return stop(flushed.error());
    return {};
}
