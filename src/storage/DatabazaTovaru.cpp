#include "DatabazaTovaru.h"

#include "storage/FormatTovaru.h"

#include "platform/NewFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// The new file of a cleanup is written in pieces of about this size.
constexpr std::uint64_t VelkostKusu = 1 << 20;

} // namespace

DatabazaTovaru::DatabazaTovaru(const QString& adresar)
    : RecordFile(adresar, QString::fromLatin1(Nazov), FormatTovaru::Hlavicka)
{
}

Result<Loaded<GoodsBlock>> DatabazaTovaru::Rozober(std::atomic<std::int64_t>* precitane)
{
    return parseWith<GoodsBlock>(&FormatTovaru::Rozober, precitane);
}

Result<Loaded<GoodsBlock>> DatabazaTovaru::Nacitaj()
{
    Result<Loaded<GoodsBlock>> vysledok = Rozober();
    if (!vysledok)
        return vysledok;
    if (Result<> dokoncene = finishLoad(*vysledok); !dokoncene)
        return Failure{dokoncene.error()};
    return vysledok;
}

Result<> DatabazaTovaru::ZapisTovar(Hudba& pracovny)
{
    QByteArray zaznam;
    if (Result<> zlozeny = FormatTovaru::Zloz(pracovny, zaznam); !zlozeny)
        return zlozeny;
    const Result<std::uint32_t> pozicia = append(zaznam);
    if (!pozicia)
        return Failure{pozicia.error()};
    pracovny.PoziciaZaznamu = *pozicia;
    return {};
}

Result<FormatTovaru::DruhZaznamu> DatabazaTovaru::CitajTovar(Hudba& tovar, std::uint32_t pozicia)
{
    const Result<QByteArray> bajty = readBytes(pozicia, 4 + FormatTovaru::NajdlhsiZaznam);
    if (!bajty)
        return Failure{bajty.error()};
    std::uint32_t dlzka = 0;
    Result<FormatTovaru::DruhZaznamu> druh = FormatTovaru::Citaj(*bajty, pozicia, tovar, dlzka);
    if (!druh)
        return Failure{QStringLiteral("Databáza „%1“ je poškodená: %2.").arg(name_, druh.error())};
    return druh;
}

Result<> DatabazaTovaru::OverZivyZaznam(std::uint32_t pozicia)
{
    if (pozicia < std::uint32_t(FormatTovaru::Hlavicka.size()))
        return Failure{
            QStringLiteral("Na bajte %1 databázy „%2“ nezačína záznam tovaru.").arg(pozicia).arg(name_)};
    Hudba tovar;
    const Result<FormatTovaru::DruhZaznamu> druh = CitajTovar(tovar, pozicia);
    if (!druh)
        return Failure{druh.error()};
    if (*druh == FormatTovaru::DruhZaznamu::Zmazany)
        return Failure{QStringLiteral("Záznam tovaru na bajte %1 databázy „%2“ už je označený ako zmazaný.")
                           .arg(pozicia)
                           .arg(name_)};
    return {};
}

Result<> DatabazaTovaru::ZmazTovar(const Hudba& tovar)
{
    return OznacZmazany(tovar.PoziciaZaznamu);
}

Result<> DatabazaTovaru::OznacZmazany(std::uint32_t pozicia)
{
    // A wrong offset must not hit the header or the middle of a record.
    if (Result<> ok = writable(); !ok)
        return ok;
    if (Result<> zivy = OverZivyZaznam(pozicia); !zivy)
        return zivy;
    const char znacka = char(0xFF);
    const char ziva = 0;
    const std::int64_t kde = std::int64_t(pozicia) + FormatTovaru::PoziciaZnackyZmazania;
    const QString cinnost = QStringLiteral("označiť záznam v databáze „%1“").arg(name_);
    // A one-byte write either happens or fails; only a failed flush leaves the byte in doubt.
    if (!file_.seek(kde) || !file_.write(&znacka, 1))
        return failure(cinnost, file_.errorString());
    if (!file_.flush()) {
        QString dovod = failure(cinnost, file_.errorString()).reason;
        if (!file_.seek(kde) || !file_.write(&ziva, 1))
            dovod = block(std::move(dovod));
        else
            // The mark is undone in the file; the failure told is the first flush's.
            (void)file_.flush();
        return Failure{dovod};
    }
    return {};
}

Result<std::unique_ptr<Hudba>> DatabazaTovaru::UlozNovyTovar(Hudba& pracovny)
{
    const std::uint32_t predtym = pracovny.PoziciaZaznamu;
    if (Result<> zapisany = ZapisTovar(pracovny); !zapisany)
        return Failure{zapisany.error()};
    auto tovar = std::make_unique<Hudba>();
    const Result<FormatTovaru::DruhZaznamu> druh = CitajTovar(*tovar, pracovny.PoziciaZaznamu);
    if (!druh || *druh != FormatTovaru::DruhZaznamu::Zivy) {
        const QString dovod = undoAppend(pracovny.PoziciaZaznamu, druh.error());
        pracovny.PoziciaZaznamu = predtym;
        return Failure{dovod};
    }
    return tovar;
}

Result<std::unique_ptr<Hudba>> DatabazaTovaru::UlozZmenenyTovar(Hudba& pracovny)
{
    const std::uint32_t stara = pracovny.PoziciaZaznamu;
    if (Result<> ok = writable(); !ok)
        return Failure{ok.error()};
    if (Result<> zivy = OverZivyZaznam(stara); !zivy)
        return Failure{zivy.error()};
    Result<std::unique_ptr<Hudba>> tovar = UlozNovyTovar(pracovny);
    if (!tovar)
        return tovar;
    if (Result<> oznaceny = OznacZmazany(stara); !oznaceny) {
        // A mark that could be neither put on the disk nor taken back may stand: then the new
        // version stays, so that a restart finds the item in one version or both, never none.
        const QString dovod =
            isBlocked() ? oznaceny.error() : undoAppend(pracovny.PoziciaZaznamu, oznaceny.error());
        pracovny.PoziciaZaznamu = stara;
        return Failure{dovod};
    }
    return tovar;
}

Result<> DatabazaTovaru::Vycisti(std::size_t pocet, const std::function<Hudba&(std::size_t)>& tovar,
                                 Hudba& pracovny, const Progress& priebeh)
{
    if (Result<> ok = writable(); !ok)
        return ok;
    const QString zaloha = QDir(directory_).filePath(QString::fromLatin1(NazovZalohy));
    // The new file gets a name nobody else can have prepared: whatever lies in the directory
    // is never opened, followed or emptied. It is written under its own lock, which it keeps when
    // it takes the database's name, so no other copy of the program can open the goods file at
    // any moment of the exchange.
    platform::LockedFile novy;
    if (!novy.createUnique(directory_, name_ + QStringLiteral(".novy-")))
        return failure(QStringLiteral("vytvoriť nový súbor databázy „%1“").arg(name_), novy.errorString());
    QString zalohaNovy; // the previous file under a second name, until it becomes "tovar.old"
    const auto uprac = [&](QString dovod) {
        const QString cesta = novy.path();
        novy.close();
        dovod = OdstranPomocny(cesta, std::move(dovod));
        if (!zalohaNovy.isEmpty())
            dovod = OdstranPomocny(zalohaNovy, std::move(dovod));
        return Failure{dovod};
    };
    const auto zahod = [&](const QString& cinnost, const QString& dovod) {
        return uprac(failure(cinnost, dovod).reason);
    };
    const QString zapisNoveho = QStringLiteral("zapísať nový súbor databázy „%1“").arg(name_);

    // Records are composed into a piece of fixed size that is written whenever it is full: time
    // and memory grow with the catalogue only by the offsets kept for the items.
    std::vector<std::uint32_t> pozicie;
    pozicie.reserve(pocet);
    QByteArray kus;
    // A small catalogue needs no more than its longest possible records.
    const std::uint64_t najviac =
        FormatTovaru::Hlavicka.size() + std::uint64_t(pocet) * (4 + FormatTovaru::NajdlhsiZaznam);
    kus.reserve(qsizetype(std::min<std::uint64_t>(VelkostKusu, najviac) + 4 + FormatTovaru::NajdlhsiZaznam));
    kus.append(FormatTovaru::Hlavicka);
    std::uint64_t zapisane = 0;
    if (priebeh)
        priebeh(0, pocet);
    for (std::size_t i = 0; i < pocet; ++i) {
        pozicie.push_back(std::uint32_t(zapisane + std::uint64_t(kus.size())));
        if (Result<> zlozeny = FormatTovaru::Zloz(tovar(i), kus); !zlozeny)
            return uprac(zlozeny.error());
        // An item loaded from a file may lack what every stored item has; as the last record it
        // would be taken for a torn append at the next start, so a marked record follows it.
        if (i + 1 == pocet && !tovar(i).JeUplny())
            FormatTovaru::PripojZmazany(kus);
        if (zapisane + std::uint64_t(kus.size()) > std::numeric_limits<std::uint32_t>::max())
            return zahod(QStringLiteral("vyčistiť databázu „%1“").arg(name_),
                         QStringLiteral("súbor by prekročil veľkosť 4 GB"));
        if (std::uint64_t(kus.size()) >= VelkostKusu || i + 1 == pocet) {
            if (!novy.write(kus.constData(), kus.size()))
                return zahod(zapisNoveho, novy.errorString());
            zapisane += std::uint64_t(kus.size());
            kus.resize(0);
            if (priebeh)
                priebeh(i + 1, pocet);
        }
    }
    if ((!kus.isEmpty() && !novy.write(kus.constData(), kus.size())) || !novy.flush())
        return zahod(zapisNoveho, novy.errorString());

    // The previous file gets a second name first: at every moment "tovar.dtb" names a whole file,
    // and "tovar.old" is only replaced once the new file has taken the database's name.
    const Result<QString> druheMeno =
        platform::LockedFile::linkUnique(path(), directory_, QString::fromLatin1(NazovZalohy) + '-');
    if (!druheMeno)
        return zahod(
            QStringLiteral("uchovať doterajšiu databázu ako „%1“").arg(QString::fromLatin1(NazovZalohy)),
            druheMeno.error());
    zalohaNovy = *druheMeno;
    // A failure of only the directory sync after it leaves the rename standing.
    if (!novy.rename(path()) && novy.path() != path())
        return zahod(QStringLiteral("nahradiť databázu „%1“ novým súborom").arg(name_), novy.errorString());
    if (Result<> nahradena = platform::LockedFile::replace(zalohaNovy, zaloha); !nahradena) {
        // The previous file takes its name back, and the new one, named by nothing, ends with its
        // handle. Should even that fail, the new file is whole and stays in use without a backup.
        // Where the file system made a copy instead of a second name, the previous file has no
        // name to return to.
        if (file_.isNamed(zalohaNovy) && platform::LockedFile::replace(zalohaNovy, path())) {
            zalohaNovy.clear();
            // Best effort: the failure told is the one that sent the file back.
            (void)platform::LockedFile::syncDirectory(path());
            novy.close();
            return failure(
                QStringLiteral("uložiť doterajšiu databázu ako „%1“").arg(QString::fromLatin1(NazovZalohy)),
                nahradena.error());
        }
        // Nothing to tell about a helper name left over: the cleanup itself went through.
        (void)OdstranPomocny(zalohaNovy, QString());
    }
    // Best effort: the cleanup went through; a power cut now brings back a state the next start
    // completes (DokonciPreruseneVycistenie).
    (void)platform::LockedFile::syncDirectory(path());
    // The previous file now only goes by the name "tovar.old"; closing it ends its lock.
    file_ = std::move(novy);

    const std::uint32_t povodna = pracovny.PoziciaZaznamu;
    bool pracovnyPresunuty = false;
    for (std::size_t i = 0; i < pocet; ++i) {
        Hudba& t = tovar(i);
        if (!pracovnyPresunuty && t.PoziciaZaznamu == povodna) {
            pracovny.PoziciaZaznamu = pozicie[i];
            pracovnyPresunuty = true;
        }
        t.PoziciaZaznamu = pozicie[i];
    }
    return {};
}

QString DatabazaTovaru::OdstranPomocny(const QString& cesta, QString dovod)
{
    if (Result<> odstraneny = platform::LockedFile::remove(cesta); !odstraneny)
        dovod += QStringLiteral("\nPomocný súbor „%1“ sa nepodarilo zmazať: %2.")
                     .arg(QFileInfo(cesta).fileName(), odstraneny.error());
    return dovod;
}

void DatabazaTovaru::DokonciPreruseneVycistenie()
{
    using platform::LockedFile;
    const QDir adresar(directory_);
    const QString zaloha = adresar.filePath(QString::fromLatin1(NazovZalohy));
    static const QRegularExpression druheMeno(
        QStringLiteral("^%1-[A-Za-z0-9]{6}$")
            .arg(QRegularExpression::escape(QString::fromLatin1(NazovZalohy))));
    QString najnovsi;
    QDateTime kedy;
    QStringList starsie;
    const QStringList mena = adresar.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& meno : mena) {
        const QString cesta = adresar.filePath(meno);
        // The cleanup's new file has the form of a platform::NewFile's own name.
        if (platform::NewFile::isTemporaryOf(meno, name_)) {
            // One a running cleanup still writes stays.
            (void)LockedFile::removeLeftover(cesta);
            continue;
        }
        if (!druheMeno.match(meno).hasMatch() || LockedFile::entry(cesta) != LockedFile::Entry::File)
            continue;
        if (holds(cesta)) {
            // Best effort: a second name of the open file, tried again at the next start.
            (void)LockedFile::remove(cesta);
            continue;
        }
        const QDateTime zmeneny = QFileInfo(cesta).lastModified();
        if (najnovsi.isEmpty() || zmeneny > kedy) {
            if (!najnovsi.isEmpty())
                starsie.append(najnovsi);
            najnovsi = cesta;
            kedy = zmeneny;
        } else {
            starsie.append(cesta);
        }
    }
    // Best effort throughout: what stays is put in order at the next start.
    if (!najnovsi.isEmpty() && LockedFile::replace(najnovsi, zaloha))
        for (const QString& cesta : starsie)
            (void)LockedFile::remove(cesta);
    (void)LockedFile::syncDirectory(path());
}
