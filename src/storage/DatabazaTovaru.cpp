#include "DatabazaTovaru.h"

#include "FormatTovaru.h"

#include <QDir>

#include <limits>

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

bool DatabazaTovaru::Vycisti(const std::vector<Hudba*>& tovary, Hudba& pracovny)
{
    if (!MozeZapisovat())
        return false;
    QByteArray obsah = FormatTovaru::Hlavicka.toByteArray();
    std::vector<std::uint32_t> pozicie;
    pozicie.reserve(tovary.size());
    for (const auto& tovar : tovary) {
        pozicie.push_back(std::uint32_t(obsah.size()));
        if (!FormatTovaru::Zloz(*tovar, obsah, chyba_))
            return false;
        if (obsah.size() > qsizetype(std::numeric_limits<std::uint32_t>::max()))
            return Zlyhalo(QStringLiteral("vyčistiť databázu „%1“").arg(nazov_),
                           QStringLiteral("súbor by prekročil veľkosť 4 GB"));
    }

    const QDir adresar(adresar_);
    const QString rozpracovany = adresar.filePath(QString::fromLatin1(NazovRozpracovaneho));
    const QString zaloha = adresar.filePath(QString::fromLatin1(NazovZalohy));
    // Written under its own lock, which it keeps when it takes the database's name, so no other
    // copy of the program can open the goods file at any moment of the exchange.
    platform::DatabaseFile novy;
    if (!novy.open(rozpracovany, platform::DatabaseFile::OpenMode::Truncate))
        return Zlyhalo(QStringLiteral("vytvoriť súbor „%1“").arg(QString::fromLatin1(NazovRozpracovaneho)),
                       novy.errorString());
    const auto zahod = [&](const QString& cinnost, const QString& dovod) {
        novy.close();
        platform::DatabaseFile::remove(rozpracovany);
        return Zlyhalo(cinnost, dovod);
    };
    if (!novy.write(obsah.constData(), obsah.size()) || !novy.flush())
        return zahod(QStringLiteral("zapísať súbor „%1“").arg(QString::fromLatin1(NazovRozpracovaneho)),
                     novy.errorString());
    QString dovod;
    if (!platform::DatabaseFile::remove(zaloha, &dovod) ||
        !platform::DatabaseFile::link(Cesta(), zaloha, &dovod))
        return zahod(
            QStringLiteral("uložiť doterajšiu databázu ako „%1“").arg(QString::fromLatin1(NazovZalohy)),
            dovod);
    if (!novy.rename(Cesta()) && novy.path() != Cesta())
        return zahod(QStringLiteral("premenovať súbor „%1“ na „%2“")
                         .arg(QString::fromLatin1(NazovRozpracovaneho), nazov_),
                     novy.errorString());
    // The previous file now only goes by the name "tovar.old"; closing it ends its lock.
    subor_ = std::move(novy);

    const std::uint32_t povodna = pracovny.PoziciaZaznamu;
    bool pracovnyPresunuty = false;
    for (std::size_t i = 0; i < tovary.size(); ++i) {
        if (!pracovnyPresunuty && tovary[i]->PoziciaZaznamu == povodna) {
            pracovny.PoziciaZaznamu = pozicie[i];
            pracovnyPresunuty = true;
        }
        tovary[i]->PoziciaZaznamu = pozicie[i];
    }
    return true;
}
