/*
 * Keeps one database file on disk through its whole run: opening, the end of a load, repair of
 * damage, and appends. A load leads from Otvor through a parse, whose outcome PoRozobrati puts
 * into words, to Dokonci, the one place that sets nacitany_ to true. MozeZapisovat reads the three
 * shared marks, nacitany_, poskodenie_ and zablokovany_, and Pripoj asks it before touching the
 * file. Oprav clears the damage that Dokonci remembered, so it has to come after it.
 */
#include "DatabazovySubor.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// The damaged part of a file moves to its side file in pieces of this size.
constexpr std::uint64_t VelkostKusu = 1 << 20;

} // namespace

// The directory is made absolute here, so a later change of the working directory does not lead
// Cesta elsewhere. The header is copied, so the view passed in need not outlive the call.
DatabazovySubor::DatabazovySubor(const QString& adresar, const QString& nazov, QByteArrayView hlavicka)
    : adresar_(QFileInfo(adresar).absoluteFilePath()), nazov_(nazov), hlavicka_(hlavicka.toByteArray())
{
}

QString DatabazovySubor::Cesta() const
{
    return QDir(adresar_).filePath(nazov_);
}

bool DatabazovySubor::Otvor()
{
    // The marks are reset before the open is tried, so even a failed open leaves the file counted
    // as not loaded. Opening again also lifts a block set by Zablokuj.
    nacitany_ = false;
    zablokovany_ = false;
    poskodenie_.reset();
    if (!subor_.open(Cesta()))
        return Zlyhalo(QStringLiteral("otvoriť databázu „%1“").arg(nazov_), subor_.errorString());
    return true;
}

void DatabazovySubor::Zatvor()
{
    subor_.close();
    nacitany_ = false;
}

bool DatabazovySubor::Zlyhalo(const QString& cinnost, const QString& dovod)
{
    chyba_ = QStringLiteral("Nepodarilo sa %1: %2.").arg(cinnost, dovod);
    return false;
}

void DatabazovySubor::Zablokuj()
{
    zablokovany_ = true;
    // This adds to chyba_ instead of replacing it, so the reason of the failed write must already
    // be there.
    chyba_ += QStringLiteral("\nDatabázu „%1“ sa nepodarilo vrátiť do stavu pred zápisom, preto sa do nej "
                             "v tomto behu programu už nič nezapíše. Ukončite program; pri ďalšom spustení "
                             "sa súbor skontroluje.")
                  .arg(nazov_);
}

void DatabazovySubor::PoRozobrati(StavNacitania stav, QString& chyba)
{
    switch (stav) {
    case StavNacitania::ChybnaHlavicka:
        chyba = QStringLiteral("Súbor „%1“ nezačína hlavičkou „%2“.").arg(nazov_, QString::fromLatin1(hlavicka_));
        break;
    case StavNacitania::ChybaCitania:
        // On entry chyba holds the bare reason from the reader; it goes into the sentence and is
        // then replaced by that sentence.
        Zlyhalo(QStringLiteral("prečítať databázu „%1“").arg(nazov_), chyba);
        chyba = chyba_;
        break;
    default:
        break;
    }
}

void DatabazovySubor::Dokonci(StavNacitania& stav, std::optional<MiestoPoskodenia>& poskodenie, QString& chyba)
{
    // Writes stay refused on each early return below: nacitany_ is set again only once the header
    // is in place and the state is Nacitane.
    nacitany_ = false;
    poskodenie_.reset();
    if (stav == StavNacitania::Prazdny) {
        if (!subor_.seek(0) || !subor_.write(hlavicka_.constData(), hlavicka_.size()) || !subor_.flush()) {
            Zlyhalo(QStringLiteral("zapísať hlavičku do databázy „%1“").arg(nazov_), subor_.errorString());
            chyba = chyba_;
            stav = StavNacitania::ChybaZapisu;
            return;
        }
        // A new file goes on as a loaded one that has no records.
        stav = StavNacitania::Nacitane;
    }
    if (stav != StavNacitania::Nacitane)
        return;
    // A damaged file counts as loaded too; from here it is poskodenie_ that holds writes back.
    nacitany_ = true;
    if (!poskodenie)
        return;
    // Looks for a free name: damage at byte 1500 of "tovar.dtb" gives "tovar.dtb.poskodene-1500",
    // and when that exists "tovar.dtb.poskodene-1500-2", then "-3".
    QString bocny;
    for (int i = 1;; ++i) {
        bocny = i == 1 ? QStringLiteral("%1.poskodene-%2").arg(nazov_).arg(poskodenie->Pozicia)
                       : QStringLiteral("%1.poskodene-%2-%3").arg(nazov_).arg(poskodenie->Pozicia).arg(i);
        if (!QFileInfo::exists(QDir(adresar_).filePath(bocny)))
            break;
    }
    // The name goes into the caller's record before the copy is taken, so the question, the repair
    // and the caller all name the same side file.
    poskodenie->BocnySubor = bocny;
    poskodenie_ = poskodenie;
}

QString DatabazovySubor::OtazkaOpravy() const
{
    if (!poskodenie_)
        return {};
    // The description and the side file's name go in with one arg call, so a "%" followed by a
    // digit in the description is not taken for a place to fill.
    return QStringLiteral(
               "Databáza „%1“ je poškodená od bajtu %2: %3.\n\n"
               "Záznamy pred týmto miestom sa načítali. Opraviť databázu? Poškodená časť od bajtu %2 "
               "po koniec súboru sa presunie do súboru „%4“ vedľa databázy a databáza sa skráti na "
               "posledný celý záznam.\n\n"
               "Ak opravu odmietnete, program sa ukončí a súbor zostane nezmenený.")
        .arg(nazov_)
        .arg(poskodenie_->Pozicia)
        .arg(poskodenie_->Popis, poskodenie_->BocnySubor);
}

bool DatabazovySubor::Oprav(const Priebeh& priebeh)
{
    if (!poskodenie_) {
        chyba_ = QStringLiteral("Databáza „%1“ nie je poškodená.").arg(nazov_);
        return false;
    }
    const std::uint32_t od = poskodenie_->Pozicia;
    const QString nazovBocneho = poskodenie_->BocnySubor;
    const std::int64_t velkost = subor_.size();
    if (velkost < 0)
        return Zlyhalo(QStringLiteral("zistiť veľkosť databázy „%1“").arg(nazov_), subor_.errorString());
    // A file now shorter than the start of the damage would make the unsigned length below wrap to
    // a huge number.
    if (velkost < od)
        return Zlyhalo(QStringLiteral("opraviť databázu „%1“").arg(nazov_),
                       QStringLiteral("súbor sa od načítania zmenil"));

    const QString cestaBocneho = QDir(adresar_).filePath(nazovBocneho);
    platform::DatabaseFile bocny;
    // The free name was chosen at loading and may have been taken since; NewOnly makes that a
    // failure.
    if (!bocny.open(cestaBocneho, platform::DatabaseFile::OpenMode::NewOnly))
        return Zlyhalo(QStringLiteral("vytvoriť súbor „%1“ pre poškodenú časť databázy").arg(nazovBocneho),
                       bocny.errorString());
    // Until the database is cut, it still holds everything: a side file of a failed attempt
    // would only be a second copy.
    const auto zahodBocny = [&](const QString& cinnost, const QString& dovod) {
        // Closed before it is removed, since Windows as a rule does not delete a file that is
        // still open.
        bocny.close();
        platform::DatabaseFile::remove(cestaBocneho);
        return Zlyhalo(cinnost, dovod);
    };
    const QString zapisBocneho =
        QStringLiteral("zapísať poškodenú časť databázy do súboru „%1“").arg(nazovBocneho);

    // Piece by piece, so that a damaged part of any size takes the same memory.
    const std::uint64_t celkom = std::uint64_t(velkost - od);
    // With 2.5 MiB of damage the buffer is 1 MiB and the loop copies 1, 1 and 0.5 MiB; with 300
    // bytes the buffer is just 300.
    QByteArray kus(qsizetype(std::min<std::uint64_t>(VelkostKusu, celkom)), Qt::Uninitialized);
    if (priebeh)
        priebeh(0, celkom);
    for (std::int64_t pozicia = od; pozicia < velkost;) {
        const std::int64_t n = std::min<std::int64_t>(kus.size(), velkost - pozicia);
        // A failed seek is turned into -1, so it is reported with the file's own error, while a
        // short count means that the file has shrunk.
        const std::int64_t precitane = subor_.seek(pozicia) ? subor_.read(kus.data(), n) : -1;
        if (precitane != n)
            return zahodBocny(QStringLiteral("prečítať poškodenú časť databázy „%1“").arg(nazov_),
                              precitane < 0 ? subor_.errorString()
                                            : QStringLiteral("súbor sa počas opravy skrátil"));
        if (!bocny.write(kus.constData(), n))
            return zahodBocny(zapisBocneho, bocny.errorString());
        pozicia += n;
        if (priebeh)
            priebeh(std::uint64_t(pozicia - od), celkom);
    }
    // The side file's data and then its directory entry must be on the disk before the database is
    // cut, or a power cut could lose the damaged part from both.
    if (!bocny.flush())
        return zahodBocny(zapisBocneho, bocny.errorString());
    bocny.close();
    QString dovod;
    if (!platform::DatabaseFile::syncDirectory(cestaBocneho, &dovod))
        return zahodBocny(QStringLiteral("uložiť súbor „%1“").arg(nazovBocneho), dovod);

    if (!subor_.truncate(od))
        return zahodBocny(QStringLiteral("skrátiť databázu „%1“").arg(nazov_), subor_.errorString());
    // From here on the damaged part is only in the side file; a failure says so.
    const auto poSkrateni = [&](const QString& cinnost, const QString& dovod) {
        zablokovany_ = true;
        chyba_ = QStringLiteral(
                     "Poškodená časť databázy „%1“ je presunutá do súboru „%2“ a databáza je skrátená na "
                     "%3 bajtov, no %4: %5. Pri ďalšom spustení sa databáza znova skontroluje.")
                     .arg(nazov_, nazovBocneho)
                     .arg(od)
                     .arg(cinnost, dovod);
        return false;
    };
    // A header cut short was all damage: the file starts again with the rest of its header.
    if (od < std::uint32_t(hlavicka_.size())) {
        // With a header of 20 bytes and a cut at 7, the last 13 are written at offset 7. This
        // relies on the 7 bytes kept being the header's own beginning.
        const QByteArray zvysok = hlavicka_.sliced(od);
        if (!subor_.seek(od) || !subor_.write(zvysok.constData(), zvysok.size()))
            return poSkrateni(QStringLiteral("hlavičku sa do nej nepodarilo zapísať"), subor_.errorString());
    }
    // One flush covers both the cut and the header written after it.
    if (!subor_.flush())
        return poSkrateni(QStringLiteral("túto zmenu sa nepodarilo uložiť na disk"), subor_.errorString());
    // Cleared only after the flush, because this is what lets MozeZapisovat pass again.
    poskodenie_.reset();
    return true;
}

bool DatabazovySubor::MozeZapisovat()
{
    if (!subor_.isOpen() || !nacitany_) {
        chyba_ = QStringLiteral("Databáza „%1“ nie je otvorená a načítaná.").arg(nazov_);
        return false;
    }
    if (poskodenie_) {
        chyba_ = QStringLiteral("Databáza „%1“ je poškodená od bajtu %2; kým sa neopraví, nič sa do nej "
                                "nezapíše.")
                     .arg(nazov_)
                     .arg(poskodenie_->Pozicia);
        return false;
    }
    if (zablokovany_) {
        chyba_ =
            QStringLiteral("Do databázy „%1“ sa po nevrátenom neúspešnom zápise v tomto behu programu "
                           "už nič nezapíše. Ukončite program; pri ďalšom spustení sa súbor skontroluje.")
                .arg(nazov_);
        return false;
    }
    return true;
}

std::optional<std::uint32_t> DatabazovySubor::Pripoj(QByteArrayView zaznamy)
{
    if (!MozeZapisovat())
        return std::nullopt;
    // The old end serves twice: as the offset returned to the caller and as the length to cut back
    // to on failure.
    const std::int64_t koniec = subor_.size();
    if (koniec < 0) {
        Zlyhalo(QStringLiteral("zapísať do databázy „%1“").arg(nazov_), subor_.errorString());
        return std::nullopt;
    }
    // Offsets are kept in 32 bits, so the end may be at most 4294967295: from 4294967290 an append
    // of 5 bytes passes and one of 6 is refused.
    if (koniec + zaznamy.size() > std::int64_t(std::numeric_limits<std::uint32_t>::max())) {
        Zlyhalo(QStringLiteral("zapísať do databázy „%1“").arg(nazov_),
                QStringLiteral("súbor by prekročil veľkosť 4 GB"));
        return std::nullopt;
    }
    if (!subor_.seek(koniec) || !subor_.write(zaznamy.data(), zaznamy.size()) || !subor_.flush()) {
        // The reason is recorded before the undo, whose own file calls could replace the error
        // text and whose Zablokuj adds to chyba_.
        Zlyhalo(QStringLiteral("zapísať do databázy „%1“").arg(nazov_), subor_.errorString());
        ZrusPripojenie(koniec);
        return std::nullopt;
    }
    return std::uint32_t(koniec);
}

void DatabazovySubor::ZrusPripojenie(std::int64_t koniec)
{
    // Once cut, later appends land where they should; the next flush that succeeds also puts the
    // cut on the disk, and until then a power cut leaves at most a record found at the next start.
    if (!subor_.truncate(koniec)) {
        Zablokuj();
        return;
    }
    subor_.flush();
}

std::optional<QByteArray> DatabazovySubor::CitajBajty(std::int64_t pozicia, std::int64_t n)
{
    const std::int64_t velkost = subor_.size();
    if (velkost < 0) {
        Zlyhalo(QStringLiteral("prečítať záznam z databázy „%1“").arg(nazov_), subor_.errorString());
        return std::nullopt;
    }
    // A length read from the file decides nothing about how much memory is taken.
    n = std::clamp<std::int64_t>(velkost - pozicia, 0, n);
    // In a file of 100 bytes, 50 asked for at 90 become 10, and at 120 become 0. The caller must
    // not pass a negative n, as clamp needs its lower bound not above the upper.
    QByteArray bajty(qsizetype(n), Qt::Uninitialized);
    const std::int64_t precitane = subor_.seek(pozicia) ? subor_.read(bajty.data(), n) : -1;
    if (precitane < 0) {
        Zlyhalo(QStringLiteral("prečítať záznam z databázy „%1“").arg(nazov_), subor_.errorString());
        return std::nullopt;
    }
    // Drops the uninitialized tail when fewer bytes arrived than the size promised.
    bajty.truncate(qsizetype(precitane));
    return bajty;
}
