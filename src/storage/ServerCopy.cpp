/*
 * Keeps a full load of a shop and a journal of later steps in a folder named after the server, and
 * reads both back. A state file names the base folder and journal in force: replace() writes a new
 * pair beside the old and switches by rewriting the state. open() comes first, since it makes and
 * locks the folder; then read() or replace(), then attach() with the journal name either one
 * gives, then record(). If the journal cannot be opened or written, drop() removes the state, so
 * the copy is not started from again.
 */
#include "storage/ServerCopy.h"

#include "model/Oddelenie.h"
#include "platform/AtomicFile.h"
#include "platform/ReadFile.h"
#include "storage/ByteStream.h"
#include "storage/FormatNakupov.h"
#include "storage/FormatTovaru.h"
#include "storage/LittleEndian.h"
#include "storage/ServerChoice.h"
#include "storage/ServerTransfer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStringList>

#include <future>
#include <memory>

namespace {

const QString StateName = QStringLiteral("stav");
const QString GoodsName = QStringLiteral("tovar.dtb");
const QString PurchasesName = QStringLiteral("nakupy.dtb");
const QString RowsName = QStringLiteral("riadky.bin");
const QString LockName = QStringLiteral("zamok");
const QString BasePrefix = QStringLiteral("zaklad-");
const QString JournalPrefix = QStringLiteral("zmeny-");
// These headers carry the format's number. The state's first line must equal its header and the
// other two files must begin with theirs, so a changed layout needs a changed header for old
// copies to be refused.
constexpr QByteArrayView StateHeader = "oddelenie-kopia 1";
constexpr QByteArrayView RowsHeader = "ODDRIADKY1";
constexpr QByteArrayView JournalHeader = "ODDZMENY1";
// A step's check: the start of the SHA-256 of its bytes.
constexpr qsizetype CheckSize = 8;
// A journal longer than this (and than a quarter of the full load) is renewed by a full load: taking
// it in step by step would slow the start down.
constexpr std::int64_t LongJournal = 8 << 20;
// No step is near this long; a length beyond it is a torn or foreign one.
constexpr std::uint32_t LongestStep = 1 << 20;

// The server a connection string leads to, as far as the string and libpq's defaults (the PG*
// variables) tell it: its host, port and database. Two tills of one shop working as different
// users share one copy.
QByteArray serverOf(const QString& conninfo)
{
    // libpq takes the user's name as the database when none is given, so the same is done here;
    // otherwise two users' different databases would share a copy.
    QString database = ServerChoice::valueOf(conninfo, "dbname");
    if (database.isEmpty())
        database = ServerChoice::valueOf(conninfo, "user");
    // The newline keeps neighbouring values apart: host "a" with port "12" and host "a1" with port
    // "2" must not give the same text.
    return QStringList{ServerChoice::valueOf(conninfo, "host"), ServerChoice::valueOf(conninfo, "hostaddr"),
                       ServerChoice::valueOf(conninfo, "port"), database}
        .join(u'\n')
        .toUtf8();
}

QString folderName(const QString& conninfo)
{
    // The same server must give the same name in every run, or the copy would not be found again.
    // 16 hex digits are the first 8 bytes of the hash.
    return QStringLiteral("kopia-servera-") +
           QString::fromLatin1(
               QCryptographicHash::hash(serverOf(conninfo), QCryptographicHash::Sha256).toHex().left(16));
}

QByteArray check(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(CheckSize);
}

void putU32(QByteArray& out, std::uint32_t v)
{
    littleEndian::append(out, v);
}

void putI64(QByteArray& out, std::int64_t v)
{
    littleEndian::append(out, v);
}

Result<QByteArray> readWhole(const QString& path, std::atomic<std::int64_t>* done = nullptr)
{
    platform::ReadFile file;
    if (Result<> opened = file.open(path); !opened)
        return Failure{opened.error()};
    QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
    std::int64_t at = 0;
    // Reads in pieces of at most 1 MiB so that `done` moves during a long read. A read of 0 bytes
    // means the file ended sooner than its size said; the buffer starts uninitialized, so the part
    // not filled is cut off below.
    while (at < file.size()) {
        const std::int64_t piece = std::min<std::int64_t>(file.size() - at, 1 << 20);
        Result<std::int64_t> n = file.read(bytes.data() + at, piece, at);
        if (!n)
            return Failure{n.error()};
        if (*n == 0)
            break;
        at += *n;
        if (done)
            *done += *n;
    }
    bytes.truncate(qsizetype(at));
    return bytes;
}

Failure unsound(const QString& what)
{
    return Failure{QStringLiteral("kópia servera nie je celá (%1)").arg(what)};
}

// Removes a folder of a full load with what it holds.
void removeBase(const QString& folder)
{
    // Failures are ignored: a base folder that stays behind is not named by the state, so the next
    // open() tries to remove it again.
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        (void)platform::LockedFile::remove(dir.filePath(name));
    (void)platform::LockedFile::removeFolder(folder);
}

} // namespace

ServerCopy::ServerCopy(const QString& dataFolder, const QString& conninfo)
    : path_(QDir(dataFolder).filePath(folderName(conninfo)))
{
}

ServerCopy::~ServerCopy()
{
    close();
}

Result<> ServerCopy::open()
{
    if (!QDir().mkpath(path_))
        return Failure{QStringLiteral("Priečinok kópie %1 sa nepodarilo vytvoriť.")
                           .arg(QDir::toNativeSeparators(path_))};
    // The lock comes before the clearing below, which would otherwise delete a base folder another
    // till is just writing.
    if (!lock_.open(QDir(path_).filePath(LockName)))
        return Failure{lock_.errorString()};
    failed_ = false;
    // What a run that ended part way left: full loads and journals the state does not name.
    const Result<State> current = state();
    // When the state cannot be read, `current` is empty and every base folder and journal goes.
    // The lock and the state file match neither prefix and stay.
    const QDir dir(path_);
    for (const QString& name : dir.entryList({BasePrefix + u'*', JournalPrefix + u'*'}, QDir::AllEntries)) {
        if (current && (name == current->base || name == current->journal))
            continue;
        if (name.startsWith(BasePrefix))
            removeBase(dir.filePath(name));
        else
            (void)platform::LockedFile::remove(dir.filePath(name));
    }
    return {};
}

void ServerCopy::close()
{
    // The journal is closed before the lock, so that no other till gets the folder while this one
    // still has the journal open.
    journal_.close();
    lock_.close();
}

Result<ServerCopy::State> ServerCopy::state() const
{
    Result<QByteArray> bytes = readWhole(QDir(path_).filePath(StateName));
    if (!bytes)
        return Failure{bytes.error()};
    // One "key value" pair stands on each line after the header, for example "generacia 7". The
    // header line and the empty piece after the last newline match no key, and unknown keys are
    // passed over.
    const QList<QByteArray> lines = bytes->split('\n');
    if (lines.isEmpty() || lines[0] != StateHeader)
        return unsound(StateName);
    State found;
    for (const QByteArray& line : lines) {
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
        if (key == "zaklad")
            found.base = QString::fromUtf8(value);
        else if (key == "zmeny")
            found.journal = QString::fromUtf8(value);
        else if (key == "generacia")
            found.generation = value.toLongLong();
        else if (key == "snimka")
            found.snapshot = value;
    }
    // Names are the copy's own: nothing in the state leads out of its folder.
    const auto own = [](const QString& name, const QString& prefix) {
        return name.size() > prefix.size() && name.startsWith(prefix) && !name.contains(u'/');
    };
    // A base, a journal and a snapshot are all required, as a start needs the three together; a
    // missing generation stays 0.
    if (!own(found.base, BasePrefix) || !own(found.journal, JournalPrefix) || found.snapshot.isEmpty())
        return unsound(StateName);
    return found;
}

bool ServerCopy::exists() const
{
    // Tells only that a sound state file names a full load; whether the files it names are whole
    // shows in read().
    return !failed_ && state();
}

std::uint64_t ServerCopy::size() const
{
    const Result<State> current = state();
    return current ? sizeOf(*current) : 0;
}

std::uint64_t ServerCopy::sizeOf(const State& current) const
{
    const QDir base(QDir(path_).filePath(current.base));
    // The rows file is left out because read() counts progress only on the goods and purchases
    // files; with it the progress would not reach the total.
    return std::uint64_t(QFileInfo(base.filePath(GoodsName)).size() +
                         QFileInfo(base.filePath(PurchasesName)).size());
}

bool ServerCopy::wantsRenewal() const
{
    const Result<State> current = state();
    if (!current)
        return false;
    const std::int64_t journal = QFileInfo(QDir(path_).filePath(current->journal)).size();
    // With a full load of 20 MiB the quarter is 5 MiB, so the 8 MiB floor decides; with 100 MiB
    // the journal may grow to 25 MiB.
    return journal > std::max<std::int64_t>(LongJournal, std::int64_t(sizeOf(*current) / 4));
}

Result<CopyContent> ServerCopy::read(std::atomic<std::int64_t>* done) const
{
    const Result<State> current = state();
    if (!current)
        return Failure{current.error()};
    const QDir base(QDir(path_).filePath(current->base));
    std::atomic<std::int64_t> ignored{0};
    std::atomic<std::int64_t>& counter = done ? *done : ignored;

    // Both files at once, as the files of a folder load, each from a file held locked meanwhile.
    const auto parse = [&counter](const QString& path, auto parser) {
        // The file lives as long as this call, so its lock is gone once parsing ends. The mode may
        // create a missing file, which is why newFile is refused below.
        platform::LockedFile file;
        if (!file.open(path, platform::LockedFile::OpenMode::OpenOrCreate))
            return decltype(parser(std::declval<ByteStream&>()))(Failure{file.errorString()});
        ByteStream stream(file, file.size(), &counter);
        return parser(stream);
    };
    // The tasks use locals of this method by reference. That holds on every way out, since a
    // future from std::async waits for its task when destroyed, and `base`, `parse` and `counter`
    // are declared before the futures.
    auto goods = std::async(std::launch::async, [&] {
        auto loaded = parse(base.filePath(GoodsName), [](ByteStream& s) { return FormatTovaru::Rozober(s); });
        if (loaded)
            Oddelenie::PripravKluce(loaded->records);
        return loaded;
    });
    auto purchases = std::async(std::launch::async, [&] {
        return parse(base.filePath(PurchasesName), [](ByteStream& s) { return FormatNakupov::Rozober(s); });
    });

    // Meanwhile the rows: a header, the counts, then the goods' rows, their ids and the purchases'
    // rows; the till's index of the items by their ids is made from them here.
    CopyContent content;
    Result<QByteArray> rows = readWhole(base.filePath(RowsName));
    const QByteArrayView r = rows ? QByteArrayView(*rows) : QByteArrayView();
    // The header's 10 bytes and two 8-byte counts make 26.
    const qsizetype counts = RowsHeader.size() + 16;
    const bool rowsSound = r.size() >= counts && r.startsWith(RowsHeader);
    const auto goodsCount = rowsSound ? littleEndian::read<std::uint64_t>(r.data() + RowsHeader.size()) : 0;
    const auto purchaseCount =
        rowsSound ? littleEndian::read<std::uint64_t>(r.data() + RowsHeader.size() + 8) : 0;
    // Each goods item takes 12 bytes, a 4-byte row and an 8-byte id, and each purchase a 4-byte
    // row. With 3 items and 2 purchases the file must have exactly 26 + 36 + 8 = 70 bytes.
    const bool rowsWhole =
        rowsSound && std::uint64_t(r.size()) == std::uint64_t(counts) + goodsCount * 12 + purchaseCount * 4;
    // For the same 3 items the rows start at byte 26, the ids at 38 and the purchases' rows at 62.
    // The pointers may be read through only when rowsWhole holds.
    const char* goodsRows = r.data() + counts;
    const char* ids = goodsRows + goodsCount * 4;
    const char* purchaseRows = ids + goodsCount * 8;
    if (rowsWhole) {
        content.held.reserve(qsizetype(goodsCount));
        for (std::uint64_t i = 0; i < goodsCount; ++i)
            content.held.insert(littleEndian::read<std::int64_t>(ids + i * 8),
                                littleEndian::read<std::uint32_t>(goodsRows + i * 4));
    }

    // Both results are fetched before any is judged, so neither file is still being read when a
    // failure returns.
    Result<Loaded<GoodsBlock>> goodsLoaded = goods.get();
    Result<Loaded<PurchaseBlock>> purchasesLoaded = purchases.get();
    if (!goodsLoaded)
        return Failure{goodsLoaded.error()};
    if (!purchasesLoaded)
        return Failure{purchasesLoaded.error()};
    if (!rows)
        return Failure{rows.error()};
    // Damage is not repaired here, unlike in the till's own files: the server has the data, so the
    // whole copy is refused.
    if (goodsLoaded->damage || purchasesLoaded->damage || goodsLoaded->newFile || purchasesLoaded->newFile)
        return unsound(QStringLiteral("súbory"));
    // Rows and records are matched by position alone, so differing counts would give records the
    // rows of others.
    if (!rowsWhole || goodsCount != goodsLoaded->records.Zoznam.size() ||
        purchaseCount != purchasesLoaded->records.Zoznam.size())
        return unsound(RowsName);
    // PoziciaZaznamu now holds the record's row on the server, no longer anything the parser put
    // there.
    for (std::uint64_t i = 0; i < goodsCount; ++i)
        goodsLoaded->records.Zoznam[i]->PoziciaZaznamu = littleEndian::read<std::uint32_t>(goodsRows + i * 4);
    for (std::uint64_t i = 0; i < purchaseCount; ++i)
        purchasesLoaded->records.Zoznam[i]->PoziciaZaznamu =
            littleEndian::read<std::uint32_t>(purchaseRows + i * 4);

    Result<QByteArray> journal = readWhole(QDir(path_).filePath(current->journal));
    if (!journal)
        return Failure{journal.error()};
    if (!journal->startsWith(JournalHeader))
        return unsound(current->journal);
    // decode() counts from behind the header, while attach() needs an offset in the file, so the
    // header's 9 bytes are added. One sound step of 21 bytes gives 30.
    content.journal = decode(QByteArrayView(*journal).sliced(JournalHeader.size()), content.journalLength);
    content.journalLength += JournalHeader.size();
    content.journalName = current->journal;
    content.goods = std::move(*goodsLoaded);
    content.purchases = std::move(*purchasesLoaded);
    content.snapshot = current->snapshot;
    content.generation = current->generation;
    return content;
}

Result<QString> ServerCopy::replace(const QByteArray& snapshot, std::int64_t generation,
                                    const transfer::LiveShop& shop) const
{
    // Read now, because the state is overwritten before the old base folder and journal can be
    // removed.
    const Result<State> before = state();
    Result<QString> made = platform::LockedFile::makeUniqueFolder(path_, BasePrefix);
    if (!made)
        return Failure{made.error()};
    const QDir base(*made);
    QByteArray rows = RowsHeader.toByteArray();
    // One count serves both the goods' rows and their ids, so `shop` must give one id per row in
    // the same order. Rows are stored in 32 bits and must fit them. This layout has to stay in
    // step with read().
    putI64(rows, std::int64_t(shop.goodsRows.size()));
    putI64(rows, std::int64_t(shop.purchaseRows.size()));
    rows.reserve(rows.size() + qsizetype(shop.goodsRows.size() * 12 + shop.purchaseRows.size() * 4));
    for (const std::int64_t row : shop.goodsRows)
        putU32(rows, std::uint32_t(row));
    for (const std::int64_t id : shop.goodsIds)
        putI64(rows, id);
    for (const std::int64_t row : shop.purchaseRows)
        putU32(rows, std::uint32_t(row));
    const auto failed = [&](const QString& reason) -> Result<QString> {
        removeBase(*made);
        return Failure{reason};
    };
    // The state does not name the new folder yet, so a crash in here leaves the old copy in force
    // and open() clears the rest.
    for (const auto& [name, bytes] :
         {std::pair{GoodsName, &shop.goods}, std::pair{PurchasesName, &shop.purchases},
          std::pair{RowsName, static_cast<const QByteArray*>(&rows)}})
        if (Result<> written = platform::AtomicFile::writeWhole(base.filePath(name), *bytes); !written)
            return failed(written.error());

    platform::LockedFile journal;
    if (!journal.createUnique(path_, JournalPrefix) ||
        !journal.write(JournalHeader.data(), JournalHeader.size()) || !journal.flush())
        return failed(journal.errorString());
    const QString journalName = QFileInfo(journal.path()).fileName();
    // Closed so that attach() can open it by name; journal_ is left alone, as this method may run
    // on a worker thread.
    journal.close();

    QByteArray stateBytes = StateHeader.toByteArray();
    stateBytes += "\nzaklad " + QFileInfo(*made).fileName().toUtf8();
    stateBytes += "\nzmeny " + journalName.toUtf8();
    stateBytes += "\ngeneracia " + QByteArray::number(generation);
    stateBytes += "\nsnimka " + snapshot + '\n';
    // This write is the switch: before it the old copy counts, after it the new one. The snapshot
    // must hold no newline, because state() splits the text at newlines.
    if (Result<> written = platform::AtomicFile::writeWhole(QDir(path_).filePath(StateName), stateBytes);
        !written) {
        (void)platform::LockedFile::remove(QDir(path_).filePath(journalName));
        return failed(written.error());
    }
    // The copy before is of no use any more.
    if (before) {
        // Removed only after the switch; sooner, a crash between the two would leave a state
        // naming files that are gone.
        removeBase(QDir(path_).filePath(before->base));
        (void)platform::LockedFile::remove(QDir(path_).filePath(before->journal));
    }
    return journalName;
}

Result<> ServerCopy::attach(const QString& journalName, std::int64_t soundLength)
{
    journal_.close();
    failed_ = false;
    const QString path = QDir(path_).filePath(journalName);
    if (!journal_.open(path, platform::LockedFile::OpenMode::OpenOrCreate)) {
        drop();
        return Failure{journal_.errorString()};
    }
    // What a crash tore off the end goes: the next steps follow the sound ones.
    if (soundLength < 0)
        soundLength = journal_.size();
    if (journal_.size() != soundLength && !journal_.truncate(soundLength)) {
        drop();
        return Failure{journal_.errorString()};
    }
    // record() writes at the current position, so the journal has to stand at the end of its sound
    // part before the first step.
    if (!journal_.seek(soundLength)) {
        drop();
        return Failure{journal_.errorString()};
    }
    return {};
}

Result<> ServerCopy::record(const std::vector<CopyEntry>& entries)
{
    // Success is reported although nothing is written when the copy was given up or no journal is
    // attached: a till without a copy must be able to go on selling.
    if (failed_ || !journal_.isOpen() || entries.empty())
        return {};
    // All steps go out in one write and one flush, so a sale of many items waits for the disk
    // once. If a crash tears the write, decode() still takes the whole steps at its front.
    QByteArray bytes;
    for (const CopyEntry& entry : entries)
        bytes += encode(entry);
    if (!journal_.write(bytes.constData(), bytes.size()) || !journal_.flush()) {
        const QString reason = journal_.errorString();
        drop();
        return Failure{reason};
    }
    return {};
}

void ServerCopy::drop()
{
    // The flag stops record() and exists() for this run even when the state file cannot be
    // removed; open() and attach() clear it. Base folder and journal stay on the disk until the
    // next open() finds no state naming them.
    failed_ = true;
    journal_.close();
    (void)platform::LockedFile::remove(QDir(path_).filePath(StateName));
}

// Builds a 4-byte length, the payload and an 8-byte check. The payload is the kind's byte and the
// kind's fields; deleting an item gives 4 + (1 + 8) + 8 = 21 bytes. A change here needs the same
// change in decode().
QByteArray ServerCopy::encode(const CopyEntry& entry)
{
    QByteArray payload;
    payload.append(char(entry.kind));
    switch (entry.kind) {
    case CopyEntry::Kind::GoodsStored:
        putI64(payload, entry.id);
        putU32(payload, entry.row);
        payload += entry.record;
        break;
    case CopyEntry::Kind::GoodsDeleted:
        putI64(payload, entry.id);
        break;
    case CopyEntry::Kind::PurchaseStored:
        putU32(payload, entry.row);
        {
            // The basket's length has one byte, so a basket of 300 bytes is cut to its first 255;
            // otherwise the length would wrap and the record would begin at the wrong place.
            const QByteArray basket = entry.basket.left(255);
            payload.append(char(std::uint8_t(basket.size())));
            payload += basket;
        }
        // The record carries no length of its own: it is whatever remains of the payload, so it
        // must stay last.
        payload += entry.record;
        break;
    case CopyEntry::Kind::Seen:
        payload += entry.snapshot;
        break;
    }
    QByteArray step;
    putU32(step, std::uint32_t(payload.size()));
    step += payload;
    step += check(payload);
    return step;
}

std::vector<CopyEntry> ServerCopy::decode(QByteArrayView journal, std::int64_t& sound)
{
    std::vector<CopyEntry> entries;
    qsizetype at = 0;
    sound = 0;
    // The smallest step worth looking at has 13 bytes: length, kind and check. This also keeps the
    // subtraction below from going negative.
    while (journal.size() - at >= 4 + 1 + CheckSize) {
        const auto length = littleEndian::read<std::uint32_t>(journal.data() + at);
        // A length of 0 would leave no byte for the kind. The bounds are tested before the payload
        // is sliced, as slicing past the end is not allowed.
        if (length == 0 || length > LongestStep || journal.size() - at - 4 - CheckSize < qsizetype(length))
            break;
        const QByteArrayView payload = journal.sliced(at + 4, length);
        // Reading stops at a bad check instead of looking for the next good step: steps count in
        // order, and without a reliable length the next start is unknown.
        if (check(payload) != journal.sliced(at + 4 + length, CheckSize))
            break;
        CopyEntry entry;
        entry.kind = CopyEntry::Kind(std::uint8_t(payload[0]));
        const QByteArrayView rest = payload.sliced(1);
        bool known = true;
        switch (entry.kind) {
        case CopyEntry::Kind::GoodsStored:
            // 8 bytes of id and 4 of row must be there; what follows is the record, whose content
            // is not examined here.
            known = rest.size() >= 12;
            if (known) {
                entry.id = littleEndian::read<std::int64_t>(rest.data());
                entry.row = littleEndian::read<std::uint32_t>(rest.data() + 8);
                entry.record = rest.sliced(12).toByteArray();
            }
            break;
        case CopyEntry::Kind::GoodsDeleted:
            known = rest.size() == 8;
            if (known)
                entry.id = littleEndian::read<std::int64_t>(rest.data());
            break;
        case CopyEntry::Kind::PurchaseStored: {
            // 4 bytes of row and 1 of basket length come first, and the && keeps rest[4] from
            // being read when they are missing. A basket of 3 bytes needs at least 8 in all.
            known = rest.size() >= 5 && rest.size() >= 5 + std::uint8_t(rest[4]);
            if (known) {
                entry.row = littleEndian::read<std::uint32_t>(rest.data());
                const int basket = std::uint8_t(rest[4]);
                entry.basket = rest.sliced(5, basket).toByteArray();
                entry.record = rest.sliced(5 + basket).toByteArray();
            }
            break;
        }
        case CopyEntry::Kind::Seen:
            entry.snapshot = rest.toByteArray();
            known = !entry.snapshot.isEmpty();
            break;
        default:
            known = false;
        }
        // A matching check is not enough: a step of unknown kind or wrong size ends the sound part
        // too, and attach(), given that length, cuts it off with everything behind it.
        if (!known)
            break;
        entries.push_back(std::move(entry));
        at += 4 + length + CheckSize;
        // Moves only past a step that was taken, so a torn third step after two of 21 bytes leaves
        // `sound` at 42.
        sound = at;
    }
    return entries;
}
