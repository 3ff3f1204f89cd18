/*
 * Keeps one database file that begins with a fixed header and grows by appends, and moves a
 * damaged tail out of it. A file comes in through open() or takeOver(), its records are read
 * elsewhere, and finish() then records the outcome; until that call succeeds, append() refuses to
 * write. The flags for loaded, damaged and blocked are shared by the methods, and writable() turns
 * them into one answer. Damage reported to finish() stops writing until repair() has copied the
 * tail to a side file and cut the database. A failed append is cut off again, and if the cut fails
 * too, writing stays blocked.
 */
#include "RecordFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// The damaged part of a file moves to its side file in pieces of this size.
constexpr std::uint64_t PieceSize = 1 << 20;

} // namespace

// The folder is made absolute here, so a later change of the working directory does not move the
// file. The header is copied, so the caller's view need not outlive the constructor.
RecordFile::RecordFile(const QString& directory, const QString& name, QByteArrayView header)
    : directory_(QFileInfo(directory).absoluteFilePath()), name_(name), header_(header.toByteArray())
{
}

QString RecordFile::path() const
{
    return QDir(directory_).filePath(name_);
}

Result<> RecordFile::open()
{
    loaded_ = false;
    blocked_ = false;
    damage_.reset();
    if (!file_.open(path()))
        return failure(QStringLiteral("otvoriť databázu „%1“").arg(name_), file_.errorString());
    return {};
}

void RecordFile::close()
{
    file_.close();
    loaded_ = false;
}

// Forgets the state of the previous file just as open() does: the file taken over also has to pass
// through finish() before anything can be appended.
void RecordFile::takeOver(platform::LockedFile file)
{
    file_ = std::move(file);
    loaded_ = false;
    blocked_ = false;
    damage_.reset();
}

platform::LockedFile RecordFile::release()
{
    loaded_ = false;
    return std::move(file_);
}

// The reason is set between a colon and a full stop, so it must be a phrase without its own
// closing full stop.
Failure RecordFile::failure(const QString& activity, const QString& reason)
{
    return Failure{QStringLiteral("Nepodarilo sa %1: %2.").arg(activity, reason)};
}

QString RecordFile::readActivity() const
{
    return QStringLiteral("prečítať databázu „%1“").arg(name_);
}

// Returns the caller's reason with the consequence added. The flag outlasts close() and release();
// a fresh open() or takeOver() clears it.
QString RecordFile::block(QString reason)
{
    blocked_ = true;
    return reason +
           QStringLiteral("\nDatabázu „%1“ sa nepodarilo vrátiť do stavu pred zápisom, preto sa do nej "
                          "v tomto behu programu už nič nezapíše. Ukončite program; pri ďalšom spustení "
                          "sa súbor skontroluje.")
               .arg(name_);
}

// Takes the result of a load. For a new file the header must be flushed before loaded_ is set, so
// a failure here leaves the file closed to appends. The damage is also an output: its side file
// name is filled in for the caller.
Result<> RecordFile::finish(bool newFile, std::optional<MiestoPoskodenia>& damage)
{
    loaded_ = false;
    damage_.reset();
    if (newFile) {
        if (!file_.seek(0) || !file_.write(header_.constData(), header_.size()) || !file_.flush())
            return failure(QStringLiteral("zapísať hlavičku do databázy „%1“").arg(name_),
                           file_.errorString());
    }
    loaded_ = true;
    if (!damage)
        return {};
    QString side;
    for (int i = 1;; ++i) {
        // For a file "a.dtb" damaged from byte 120 the names tried are "a.dtb.poskodene-120", then
        // "a.dtb.poskodene-120-2", "a.dtb.poskodene-120-3" and so on until one does not exist.
        side = i == 1 ? QStringLiteral("%1.poskodene-%2").arg(name_).arg(damage->Pozicia)
                      : QStringLiteral("%1.poskodene-%2-%3").arg(name_).arg(damage->Pozicia).arg(i);
        if (!QFileInfo::exists(QDir(directory_).filePath(side)))
            break;
    }
    damage->BocnySubor = side;
    damage_ = damage;
    return {};
}

QString RecordFile::repairQuestion() const
{
    if (!damage_)
        return {};
    return QStringLiteral(
               "Databáza „%1“ je poškodená od bajtu %2: %3.\n\n"
               "Záznamy pred týmto miestom sa načítali. Opraviť databázu? Poškodená časť od bajtu %2 "
               "po koniec súboru sa presunie do súboru „%4“ vedľa databázy a databáza sa skráti na "
               "posledný celý záznam.\n\n"
               "Ak opravu odmietnete, program sa ukončí a súbor zostane nezmenený.")
        .arg(name_)
        .arg(damage_->Pozicia)
        .arg(damage_->Popis, damage_->BocnySubor);
}

// The order protects the data: the tail is copied, flushed and its directory entry synced before
// the database is cut, so at each moment at least one of the two files holds the damaged bytes.
// Needs the damage that finish() stored.
Result<> RecordFile::repair(const Progress& progress)
{
    if (!damage_)
        return Failure{QStringLiteral("Databáza „%1“ nie je poškodená.").arg(name_)};
    const std::uint32_t from = damage_->Pozicia;
    const QString sideName = damage_->BocnySubor;
    const std::int64_t size = file_.size();
    if (size < 0)
        return failure(QStringLiteral("zistiť veľkosť databázy „%1“").arg(name_), file_.errorString());
    if (size < from)
        return failure(QStringLiteral("opraviť databázu „%1“").arg(name_),
                       QStringLiteral("súbor sa od načítania zmenil"));

    const QString sidePath = QDir(directory_).filePath(sideName);
    platform::LockedFile side;
    if (!side.open(sidePath, platform::LockedFile::OpenMode::NewOnly))
        return failure(QStringLiteral("vytvoriť súbor „%1“ pre poškodenú časť databázy").arg(sideName),
                       side.errorString());
    // Until the database is cut, it still holds everything: a side file of a failed attempt
    // would only be a second copy.
    const auto dropSide = [&](const QString& activity, const QString& reason) {
        side.close();
        // Best effort: a side file left over is a second copy of what the database still holds.
        (void)platform::LockedFile::remove(sidePath);
        return failure(activity, reason);
    };
    const QString writeSide = QStringLiteral("zapísať poškodenú časť databázy do súboru „%1“").arg(sideName);

    // Piece by piece, so that a damaged part of any size takes the same memory.
    const std::uint64_t total = std::uint64_t(size - from);
    // A tail of 2,500,000 bytes goes through this buffer as 1,048,576, 1,048,576 and 402,848
    // bytes; a shorter tail gets a buffer of just its own size.
    QByteArray piece(qsizetype(std::min<std::uint64_t>(PieceSize, total)), Qt::Uninitialized);
    if (progress)
        progress(0, total);
    for (std::int64_t at = from; at < size;) {
        const std::int64_t n = std::min<std::int64_t>(piece.size(), size - at);
        const std::int64_t read = file_.seek(at) ? file_.read(piece.data(), n) : -1;
        // The size was measured before the loop, so a short read means that the file has shrunk
        // since. Going on would leave a gap in the copy, and the original is about to be cut.
        if (read != n)
            return dropSide(QStringLiteral("prečítať poškodenú časť databázy „%1“").arg(name_),
                            read < 0 ? file_.errorString() : QStringLiteral("súbor sa počas opravy skrátil"));
        if (!side.write(piece.constData(), n))
            return dropSide(writeSide, side.errorString());
        at += n;
        if (progress)
            progress(std::uint64_t(at - from), total);
    }
    if (!side.flush())
        return dropSide(writeSide, side.errorString());
    side.close();
    if (Result<> synced = platform::LockedFile::syncDirectory(sidePath); !synced)
        return dropSide(QStringLiteral("uložiť súbor „%1“").arg(sideName), synced.error());

    if (!file_.truncate(from))
        return dropSide(QStringLiteral("skrátiť databázu „%1“").arg(name_), file_.errorString());
    // From here on the damaged part is only in the side file; a failure says so.
    const auto afterCut = [&](const QString& activity, const QString& why) {
        blocked_ = true;
        return Failure{
            QStringLiteral("Poškodená časť databázy „%1“ je presunutá do súboru „%2“ a databáza je "
                           "skrátená na %3 bajtov, no %4: %5. Pri ďalšom spustení sa databáza znova "
                           "skontroluje.")
                .arg(name_, sideName)
                .arg(from)
                .arg(activity, why)};
    };
    // A header cut short was all damage: the file starts again with the rest of its header.
    if (from < std::uint32_t(header_.size())) {
        // With a header of 10 bytes and damage from byte 4, bytes 4 to 9 are written at offset 4;
        // damage from byte 0 writes the whole header.
        const QByteArray rest = header_.sliced(from);
        if (!file_.seek(from) || !file_.write(rest.constData(), rest.size()))
            return afterCut(QStringLiteral("hlavičku sa do nej nepodarilo zapísať"), file_.errorString());
    }
    if (!file_.flush())
        return afterCut(QStringLiteral("túto zmenu sa nepodarilo uložiť na disk"), file_.errorString());
    // Cleared last, after the flush, because this is what lets writable() accept appends again.
    damage_.reset();
    return {};
}

Result<> RecordFile::writable() const
{
    if (!file_.isOpen() || !loaded_)
        return Failure{QStringLiteral("Databáza „%1“ nie je otvorená a načítaná.").arg(name_)};
    if (damage_)
        return Failure{
            QStringLiteral("Databáza „%1“ je poškodená od bajtu %2; kým sa neopraví, nič sa do nej "
                           "nezapíše.")
                .arg(name_)
                .arg(damage_->Pozicia)};
    if (blocked_)
        return Failure{
            QStringLiteral("Do databázy „%1“ sa po nevrátenom neúspešnom zápise v tomto behu programu "
                           "už nič nezapíše. Ukončite program; pri ďalšom spustení sa súbor skontroluje.")
                .arg(name_)};
    return {};
}

// Writes all the given bytes in one go at the current end and returns the offset where they start,
// so a caller can work out each record's position from it.
Result<std::uint32_t> RecordFile::append(QByteArrayView records)
{
    if (Result<> ok = writable(); !ok)
        return Failure{ok.error()};
    const QString activity = QStringLiteral("zapísať do databázy „%1“").arg(name_);
    const std::int64_t end = file_.size();
    if (end < 0)
        return failure(activity, file_.errorString());
    // Offsets are kept in 32 bits, while this sum is done in 64 bits and cannot wrap. With the end
    // at 4,294,967,000, another 295 bytes still fit and 296 are refused.
    if (end + records.size() > std::int64_t(std::numeric_limits<std::uint32_t>::max()))
        return failure(activity, QStringLiteral("súbor by prekročil veľkosť 4 GB"));
    // The failure text is composed before undoAppend() runs, so it carries the error of the write
    // and not that of the cut.
    if (!file_.seek(end) || !file_.write(records.data(), records.size()) || !file_.flush())
        return Failure{undoAppend(end, failure(activity, file_.errorString()).reason)};
    return std::uint32_t(end);
}

QString RecordFile::undoAppend(std::int64_t end, QString reason)
{
    // Once cut, later appends land where they should; the next flush that succeeds also puts the
    // cut on the disk, and until then a power cut leaves at most a record found at the next start.
    if (!file_.truncate(end))
        return block(std::move(reason));
    // The comment above: the next flush that succeeds puts the cut on the disk.
    (void)file_.flush();
    return reason;
}

// May give fewer bytes than asked for without failing, so the caller has to check the size of the
// result. It does not ask writable(), so reading also works while the file is damaged or blocked.
// A negative n is not allowed, as std::clamp needs its bounds in order.
Result<QByteArray> RecordFile::readBytes(std::int64_t position, std::int64_t n)
{
    const QString activity = QStringLiteral("prečítať záznam z databázy „%1“").arg(name_);
    const std::int64_t size = file_.size();
    if (size < 0)
        return failure(activity, file_.errorString());
    // A length read from the file decides nothing about how much memory is taken.
    n = std::clamp<std::int64_t>(size - position, 0, n);
    // In a file of 1,000 bytes, asking for 50 at position 990 leaves n at 10, and a position past
    // the end leaves 0.
    QByteArray bytes(qsizetype(n), Qt::Uninitialized);
    const std::int64_t read = file_.seek(position) ? file_.read(bytes.data(), n) : -1;
    if (read < 0)
        return failure(activity, file_.errorString());
    bytes.truncate(qsizetype(read));
    return bytes;
}
