#include "DatabazaTovaru.h"

#include "FormatTovaru.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace {

// The new file of a cleanup is written in pieces of about this size.
constexpr std::uint64_t VelkostKusu = 1 << 20;

} // namespace

DatabazaTovaru::DatabazaTovaru(const QString& adresar)
    : DatabazovySubor(adresar, QString::fromLatin1(Nazov), FormatTovaru::Hlavicka)
{
}

Nacitanie<BlokTovarov> DatabazaTovaru::Rozober(std::atomic<std::int64_t>* precitane)
{
    return RozoberCez<BlokTovarov>(&FormatTovaru::Rozober, precitane);
}

Nacitanie<BlokTovarov> DatabazaTovaru::Nacitaj()
{
    Nacitanie<BlokTovarov> vysledok = Rozober();
    DokonciNacitanie(vysledok);
    return vysledok;
}

bool DatabazaTovaru::ZapisTovar(Hudba& pracovny)
{
    QByteArray zaznam;
    if (!FormatTovaru::Zloz(pracovny, zaznam, chyba_))
        return false;
    const auto pozicia = Pripoj(zaznam);
    if (!pozicia)
        return false;
    pracovny.PoziciaZaznamu = *pozicia;
    return true;
}

DatabazaTovaru::Zaznam DatabazaTovaru::CitajTovar(Hudba& tovar, std::uint32_t pozicia)
{
    const auto bajty = CitajBajty(pozicia, 4 + FormatTovaru::NajdlhsiZaznam);
    if (!bajty)
        return Zaznam::Chyba;
    std::uint32_t dlzka = 0;
    QString popis;
    switch (FormatTovaru::Citaj(*bajty, pozicia, tovar, dlzka, popis)) {
    case FormatTovaru::Zaznam::Zivy:
        return Zaznam::Zivy;
    case FormatTovaru::Zaznam::Zmazany:
        return Zaznam::Zmazany;
    case FormatTovaru::Zaznam::Poskodeny:
        break;
    }
    chyba_ = QStringLiteral("Databáza „%1“ je poškodená: %2.").arg(nazov_, popis);
    return Zaznam::Chyba;
}

bool DatabazaTovaru::OverZivyZaznam(std::uint32_t pozicia)
{
    if (pozicia < std::uint32_t(FormatTovaru::Hlavicka.size())) {
        chyba_ = QStringLiteral("Na bajte %1 databázy „%2“ nezačína záznam tovaru.").arg(pozicia).arg(nazov_);
        return false;
    }
    Hudba tovar;
    switch (CitajTovar(tovar, pozicia)) {
    case Zaznam::Zivy:
        return true;
    case Zaznam::Zmazany:
        chyba_ = QStringLiteral("Záznam tovaru na bajte %1 databázy „%2“ už je označený ako zmazaný.")
                     .arg(pozicia)
                     .arg(nazov_);
        return false;
    case Zaznam::Chyba:
        return false;
    }
    return false;
}

bool DatabazaTovaru::OznacZmazany(std::uint32_t pozicia)
{
    // A wrong offset must not hit the header or the middle of a record.
    if (!MozeZapisovat() || !OverZivyZaznam(pozicia))
        return false;
    const char znacka = char(0xFF);
    const char ziva = 0;
    const std::int64_t kde = std::int64_t(pozicia) + FormatTovaru::PoziciaZnackyZmazania;
    // A one-byte write either happens or fails; only a failed flush leaves the byte in doubt.
    if (!subor_.seek(kde) || !subor_.write(&znacka, 1))
        return Zlyhalo(QStringLiteral("označiť záznam v databáze „%1“").arg(nazov_), subor_.errorString());
    if (!subor_.flush()) {
        Zlyhalo(QStringLiteral("označiť záznam v databáze „%1“").arg(nazov_), subor_.errorString());
        if (!subor_.seek(kde) || !subor_.write(&ziva, 1))
            Zablokuj();
        else
            subor_.flush();
        return false;
    }
    return true;
}

std::unique_ptr<Hudba> DatabazaTovaru::UlozNovyTovar(Hudba& pracovny)
{
    const std::uint32_t predtym = pracovny.PoziciaZaznamu;
    if (!ZapisTovar(pracovny))
        return nullptr;
    auto tovar = std::make_unique<Hudba>();
    if (CitajTovar(*tovar, pracovny.PoziciaZaznamu) != Zaznam::Zivy) {
        ZrusPripojenie(pracovny.PoziciaZaznamu);
        pracovny.PoziciaZaznamu = predtym;
        return nullptr;
    }
    return tovar;
}

std::unique_ptr<Hudba> DatabazaTovaru::UlozZmenenyTovar(Hudba& pracovny)
{
    const std::uint32_t stara = pracovny.PoziciaZaznamu;
    if (!MozeZapisovat() || !OverZivyZaznam(stara))
        return nullptr;
    auto tovar = UlozNovyTovar(pracovny);
    if (!tovar)
        return nullptr;
    if (!OznacZmazany(stara)) {
        ZrusPripojenie(pracovny.PoziciaZaznamu);
        pracovny.PoziciaZaznamu = stara;
        return nullptr;
    }
    return tovar;
}

bool DatabazaTovaru::Vycisti(std::size_t pocet, const std::function<Hudba&(std::size_t)>& tovar,
                             Hudba& pracovny, const Priebeh& priebeh)
{
    if (!MozeZapisovat())
        return false;
    const QString zaloha = QDir(adresar_).filePath(QString::fromLatin1(NazovZalohy));
    // The new file gets a name nobody else can have prepared: whatever lies in the directory
    // is never opened, followed or emptied. It is written under its own lock, which it keeps when
    // it takes the database's name, so no other copy of the program can open the goods file at
    // any moment of the exchange.
    platform::DatabaseFile novy;
    if (!novy.createUnique(adresar_, nazov_ + QStringLiteral(".novy-")))
        return Zlyhalo(QStringLiteral("vytvoriť nový súbor databázy „%1“").arg(nazov_), novy.errorString());
    QString zalohaNovy; // the previous file under a second name, until it becomes "tovar.old"
    const auto uprac = [&] {
        const QString cesta = novy.path();
        novy.close();
        OdstranPomocny(cesta);
        if (!zalohaNovy.isEmpty())
            OdstranPomocny(zalohaNovy);
        return false;
    };
    const auto zahod = [&](const QString& cinnost, const QString& dovod) {
        Zlyhalo(cinnost, dovod);
        return uprac();
    };
    const QString zapisNoveho = QStringLiteral("zapísať nový súbor databázy „%1“").arg(nazov_);

    // Records are composed into a piece of fixed size that is written whenever it is full: time
    // and memory grow with the catalogue only by the offsets kept for the items.
    std::vector<std::uint32_t> pozicie;
    pozicie.reserve(pocet);
    QByteArray kus;
    kus.reserve(qsizetype(VelkostKusu + 4 + FormatTovaru::NajdlhsiZaznam));
    kus.append(FormatTovaru::Hlavicka);
    std::uint64_t zapisane = 0;
    if (priebeh)
        priebeh(0, pocet);
    for (std::size_t i = 0; i < pocet; ++i) {
        pozicie.push_back(std::uint32_t(zapisane + std::uint64_t(kus.size())));
        if (!FormatTovaru::Zloz(tovar(i), kus, chyba_))
            return uprac();
        if (zapisane + std::uint64_t(kus.size()) > std::numeric_limits<std::uint32_t>::max())
            return zahod(QStringLiteral("vyčistiť databázu „%1“").arg(nazov_),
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
    QString dovod;
    zalohaNovy =
        platform::DatabaseFile::linkUnique(Cesta(), adresar_, QString::fromLatin1(NazovZalohy) + '-', &dovod);
    if (zalohaNovy.isEmpty())
        return zahod(
            QStringLiteral("uchovať doterajšiu databázu ako „%1“").arg(QString::fromLatin1(NazovZalohy)),
            dovod);
    // A failure of only the directory sync after it leaves the rename standing.
    if (!novy.rename(Cesta()) && novy.path() != Cesta())
        return zahod(QStringLiteral("nahradiť databázu „%1“ novým súborom").arg(nazov_), novy.errorString());
    if (!platform::DatabaseFile::replace(zalohaNovy, zaloha, &dovod)) {
        // The previous file takes its name back, and the new one, named by nothing, ends with its
        // handle. Should even that fail, the new file is whole and stays in use without a backup.
        // Where the file system made a copy instead of a second name, the previous file has no
        // name to return to.
        if (subor_.isNamed(zalohaNovy) && platform::DatabaseFile::replace(zalohaNovy, Cesta())) {
            zalohaNovy.clear();
            platform::DatabaseFile::syncDirectory(Cesta());
            novy.close();
            return Zlyhalo(
                QStringLiteral("uložiť doterajšiu databázu ako „%1“").arg(QString::fromLatin1(NazovZalohy)),
                dovod);
        }
        OdstranPomocny(zalohaNovy);
    }
    platform::DatabaseFile::syncDirectory(Cesta());
    // The previous file now only goes by the name "tovar.old"; closing it ends its lock.
    subor_ = std::move(novy);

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
    return true;
}

void DatabazaTovaru::OdstranPomocny(const QString& cesta)
{
    QString dovod;
    if (!platform::DatabaseFile::remove(cesta, &dovod))
        chyba_ += QStringLiteral("\nPomocný súbor „%1“ sa nepodarilo zmazať: %2.")
                      .arg(QFileInfo(cesta).fileName(), dovod);
}
