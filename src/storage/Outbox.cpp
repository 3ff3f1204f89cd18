#include "Outbox.h"

#include "storage/FormatNakupov.h"
#include "storage/LittleEndian.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <limits>

namespace {

constexpr qsizetype CheckSize = 8;

// The first bytes of the SHA-256 of a record's kind, length and body.
QByteArray checkOf(QByteArrayView kindAndLength, QByteArrayView body)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(kindAndLength);
    hash.addData(body);
    return hash.result().first(CheckSize);
}

// A record that is whole and passes its check, at `at` of `data`: its size in the file, else 0.
qsizetype soundSize(QByteArrayView data, qsizetype at)
{
    if (data.size() - at < Outbox::RecordHead)
        return 0;
    const auto length = littleEndian::read<std::uint32_t>(data.data() + at + 1);
    if (std::uint64_t(data.size() - at - Outbox::RecordHead) < length)
        return 0;
    const QByteArrayView body = data.sliced(at + Outbox::RecordHead, qsizetype(length));
    if (checkOf(data.sliced(at, 5), body) != data.sliced(at + 5, CheckSize))
        return 0;
    return Outbox::RecordHead + qsizetype(length);
}

// Why the record at `at` is not sound, as the end of a sentence about it.
QString whyNotSound(QByteArrayView data, qsizetype at)
{
    const qsizetype rest = data.size() - at;
    if (rest < Outbox::RecordHead)
        return QStringLiteral("je neúplný: súbor končí uprostred jeho hlavičky");
    const auto length = littleEndian::read<std::uint32_t>(data.data() + at + 1);
    if (std::uint64_t(rest - Outbox::RecordHead) < length)
        return QStringLiteral("je neúplný: má mať %1 bajtov, súbor však končí po %2")
            .arg(std::uint64_t(Outbox::RecordHead) + length)
            .arg(rest);
    return QStringLiteral("nezodpovedá svojmu kontrolnému súčtu");
}

QString atByte(qsizetype at)
{
    return QStringLiteral("záznam na bajte %1").arg(at);
}

// The purchase record `bytes` at `offset` of the file, read as a start reads it. Only what this
// program writes is taken: a record that is written again as the very same bytes.
Result<std::unique_ptr<Nakup>> readPurchase(QByteArrayView bytes, std::int64_t offset)
{
    auto nakup = std::make_unique<Nakup>(0.0, 0.0f);
    std::uint32_t length = 0;
    const auto position =
        std::uint32_t(std::min<std::int64_t>(offset, std::numeric_limits<std::uint32_t>::max()));
    if (Result<> parsed = FormatNakupov::Citaj(bytes, position, *nakup, length); !parsed)
        return Failure{parsed.error()};
    QByteArray again;
    if (length != bytes.size() || !FormatNakupov::Zloz(*nakup, again) || again != bytes)
        return Failure{
            QStringLiteral("záznam nákupu na bajte %1 nie je taký, aký tento program zapisuje").arg(offset)};
    return nakup;
}

} // namespace

Outbox::Outbox(const QString& folder) : folder_(QFileInfo(folder).absoluteFilePath()) {}

QString Outbox::path() const
{
    return QDir(folder_).filePath(QString::fromLatin1(FileName));
}

QByteArray Outbox::header()
{
    return Magic.toByteArray() + Version;
}

bool Outbox::isBasket(QByteArrayView basket)
{
    if (basket.size() != BasketSize)
        return false;
    const QUuid uuid = QUuid::fromString(QLatin1StringView(basket));
    return !uuid.isNull() && uuid.toByteArray(QUuid::WithoutBraces) == basket;
}

QByteArray Outbox::record(Kind kind, QByteArrayView body)
{
    if (std::uint64_t(body.size()) > std::numeric_limits<std::uint32_t>::max() - std::uint64_t(RecordHead))
        return {};
    QByteArray bytes;
    bytes.reserve(RecordHead + body.size());
    littleEndian::append(bytes, std::uint8_t(kind));
    littleEndian::append(bytes, std::uint32_t(body.size()));
    bytes.append(checkOf(bytes, body));
    bytes.append(body);
    return bytes;
}

bool Outbox::waits(QByteArrayView basket) const
{
    return std::any_of(waiting_.begin(), waiting_.end(),
                       [&](const WaitingSale& sale) { return sale.basket == basket; });
}

Result<> Outbox::open()
{
    close();
    const QString shown = QDir::toNativeSeparators(path());
    if (!file_.open(path()))
        return Failure{QStringLiteral("Nepodarilo sa otvoriť súbor nákupov na odoslanie „%1“: %2.")
                           .arg(shown, file_.errorString())};
    if (Result<> loaded = load(); !loaded) {
        close();
        return loaded;
    }
    return {};
}

void Outbox::close()
{
    file_.close();
    waiting_.clear();
    end_ = 0;
    blocked_ = false;
}

Result<> Outbox::load()
{
    const QString shown = QDir::toNativeSeparators(path());
    // `activity` names the file by %1.
    const auto failed = [&](const QString& activity, const QString& reason) {
        return Failure{QStringLiteral("Nepodarilo sa %1: %2.").arg(activity.arg(shown), reason)};
    };
    const std::int64_t size = file_.size();
    if (size < 0)
        return failed(QStringLiteral("prečítať súbor nákupov na odoslanie „%1“"), file_.errorString());
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    const std::int64_t read = file_.seek(0) ? file_.read(data.data(), size) : -1;
    if (read < 0)
        return failed(QStringLiteral("prečítať súbor nákupov na odoslanie „%1“"), file_.errorString());
    data.truncate(qsizetype(read));

    const QByteArray head = header();
    if (data.size() < head.size() && head.startsWith(data)) {
        // Empty, or cut while its header was written: nothing can have been stored in it yet. The
        // file's name must outlast a power cut as surely as the sales written into it.
        if (!file_.seek(0) || !file_.write(head.constData(), head.size()) || !file_.flush())
            return failed(QStringLiteral("zapísať hlavičku do súboru nákupov na odoslanie „%1“"),
                          file_.errorString());
        if (Result<> synced = platform::LockedFile::syncDirectory(path()); !synced)
            return failed(QStringLiteral("uložiť súbor nákupov na odoslanie „%1“"), synced.error());
        end_ = head.size();
        return {};
    }
    const auto refused = [&](const QString& why) {
        return Failure{QStringLiteral("Súbor nákupov na odoslanie „%1“ %2. Nákupy, ktoré v ňom môžu čakať "
                                      "na odoslanie na server, nemusia byť nikde inde, preto sa súbor "
                                      "nezmení a nič sa doň nezapíše.")
                           .arg(shown, why)};
    };
    if (!data.startsWith(Magic))
        return refused(QStringLiteral("nezačína hlavičkou „%1“").arg(QString::fromLatin1(Magic)));
    if (data[Magic.size()] != Version)
        return refused(
            QStringLiteral("má verziu %1, ktorú tento program nepozná").arg(int(data[Magic.size()])));

    const auto damaged = [&](qsizetype at, const QString& what) {
        return refused(QStringLiteral("je poškodený od bajtu %1: %2").arg(at).arg(what));
    };
    std::vector<WaitingSale> waiting;
    qsizetype at = head.size();
    while (at < data.size()) {
        const qsizetype n = soundSize(data, at);
        if (n == 0) {
            // An append torn by a crash is the last thing in the file and was never reported
            // stored; a sound record behind it means the damage is elsewhere.
            for (qsizetype later = at + 1; later < data.size(); ++later) {
                if (soundSize(data, later) != 0)
                    return damaged(at, atByte(at) + QStringLiteral(" ") + whyNotSound(data, at) +
                                           QStringLiteral(", za ním však nasledujú ďalšie záznamy"));
            }
            break;
        }
        const auto kind = Kind(std::uint8_t(data[at]));
        const QByteArrayView body = QByteArrayView(data).sliced(at + RecordHead, n - RecordHead);
        const QByteArrayView basket = body.first(std::min<qsizetype>(body.size(), BasketSize));
        if (kind != Kind::Added && kind != Kind::Sent)
            return damaged(at, atByte(at) + QStringLiteral(" je neznámeho druhu %1").arg(int(kind)));
        if (!isBasket(basket))
            return damaged(at, atByte(at) + QStringLiteral(" neuvádza platný kľúč košíka"));
        if (kind == Kind::Sent) {
            if (body.size() != BasketSize)
                return damaged(at, atByte(at) + QStringLiteral(" o odoslanom nákupe má %1 bajtov navyše")
                                                    .arg(body.size() - BasketSize));
            // As sent() does: a sale that does not wait is sent already.
            std::erase_if(waiting, [&](const WaitingSale& sale) { return sale.basket == basket; });
        } else {
            Result<std::unique_ptr<Nakup>> nakup =
                readPurchase(body.sliced(BasketSize), at + RecordHead + BasketSize);
            if (!nakup)
                return damaged(at, nakup.error());
            if (std::any_of(waiting.begin(), waiting.end(),
                            [&](const WaitingSale& sale) { return sale.basket == basket; }))
                return damaged(at, atByte(at) + QStringLiteral(" pridáva nákup košíka %1, ktorý už čaká")
                                                    .arg(QString::fromLatin1(basket)));
            waiting.push_back({basket.toByteArray(), std::move(*nakup)});
        }
        at += n;
    }

    // When nothing waits, the file goes back to its header; a torn last record goes in any case.
    const qsizetype keep = waiting.empty() ? head.size() : at;
    end_ = data.size();
    if (keep < data.size()) {
        if (file_.truncate(keep)) {
            end_ = keep;
            // The next flush that succeeds puts the cut on the disk; until then a power cut brings
            // back only what was cut, which the next start cuts again.
            (void)file_.flush();
        } else if (at < data.size()) {
            // Records sent already may stay; a torn one may not, or the next append would follow it.
            return failed(QStringLiteral("skrátiť súbor nákupov na odoslanie „%1“ o neúplný posledný záznam"),
                          file_.errorString());
        }
    }
    waiting_ = std::move(waiting);
    return {};
}

Result<> Outbox::writable() const
{
    if (!file_.isOpen())
        return Failure{QStringLiteral("Súbor nákupov na odoslanie „%1“ nie je otvorený.")
                           .arg(QString::fromLatin1(FileName))};
    if (blocked_)
        return Failure{
            QStringLiteral("Do súboru „%1“ sa po nevrátenom neúspešnom zápise v tomto behu programu už nič "
                           "nezapíše. Ukončite program; pri ďalšom spustení sa súbor skontroluje.")
                .arg(QString::fromLatin1(FileName))};
    return {};
}

QString Outbox::block(QString reason)
{
    blocked_ = true;
    return reason +
           QStringLiteral("\nSúbor „%1“ sa nepodarilo vrátiť do stavu pred zápisom, preto sa doň v tomto "
                          "behu programu už nič nezapíše. Ukončite program; pri ďalšom spustení sa súbor "
                          "skontroluje.")
               .arg(QString::fromLatin1(FileName));
}

Result<> Outbox::append(const QByteArray& record, const QString& activity)
{
    if (Result<> ok = writable(); !ok)
        return ok;
    if (!file_.seek(end_) || !file_.write(record.constData(), record.size()) || !file_.flush()) {
        QString reason = QStringLiteral("Nepodarilo sa %1 „%2“: %3.")
                             .arg(activity, QString::fromLatin1(FileName), file_.errorString());
        if (!file_.truncate(end_))
            return Failure{block(std::move(reason))};
        // The next flush that succeeds puts the cut on the disk too; until then a power cut leaves
        // at most the record that failed, whole or torn, at the end.
        (void)file_.flush();
        return Failure{reason};
    }
    end_ += record.size();
    return {};
}

Result<> Outbox::add(const QByteArray& basket, const Nakup& nakup)
{
    if (Result<> ok = writable(); !ok)
        return ok;
    if (!isBasket(basket))
        return Failure{QStringLiteral("Kľúč košíka „%1“ nie je platný; nákup sa do súboru „%2“ neuložil.")
                           .arg(QString::fromLatin1(basket), QString::fromLatin1(FileName))};
    if (waits(basket))
        return Failure{QStringLiteral("Nákup košíka %1 už čaká na odoslanie na server.")
                           .arg(QString::fromLatin1(basket))};
    QByteArray body = basket;
    if (Result<> composed = FormatNakupov::Zloz(nakup, body); !composed)
        return composed;
    const QByteArray bytes = record(Kind::Added, body);
    if (bytes.isEmpty())
        return Failure{QStringLiteral("Nákup má priveľa položiek.")};
    // What waits is what the record holds, as the next start reads it; what a start would refuse
    // is not written.
    Result<std::unique_ptr<Nakup>> stored =
        readPurchase(QByteArrayView(body).sliced(BasketSize), end_ + RecordHead + BasketSize);
    if (!stored)
        return Failure{QStringLiteral("Nákup sa do súboru „%1“ nedá uložiť tak, aby sa pri ďalšom spustení "
                                      "dal prečítať: %2.")
                           .arg(QString::fromLatin1(FileName), stored.error())};
    if (Result<> appended = append(bytes, QStringLiteral("uložiť nákup do súboru nákupov na odoslanie"));
        !appended)
        return appended;
    waiting_.push_back({basket, std::move(*stored)});
    return {};
}

Result<> Outbox::sent(const QByteArray& basket)
{
    if (Result<> ok = writable(); !ok)
        return ok;
    const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                 [&](const WaitingSale& sale) { return sale.basket == basket; });
    if (it == waiting_.end())
        return {};
    if (Result<> appended = append(record(Kind::Sent, basket),
                                   QStringLiteral("zapísať odoslanie nákupu do súboru nákupov na odoslanie"));
        !appended)
        return appended;
    waiting_.erase(it);
    if (waiting_.empty()) {
        // The record of the last sale sent is on the disk: cutting the file back to its header only
        // saves reading it all at the next start, which cuts it back so too when this fails.
        const std::int64_t head = header().size();
        if (file_.truncate(head)) {
            end_ = head;
            (void)file_.flush();
        }
    }
    return {};
}
