#include "Settings.h"

#include <QDir>
#include <QSettings>

#include <optional>

namespace {

const QString Skupina = QStringLiteral("obchod");
const QString KlucNazov = QStringLiteral("nazov");
const QString KlucAdresa = QStringLiteral("adresa");
const QString KlucIco = QStringLiteral("ico");
const QString KlucDic = QStringLiteral("dic");
const QString KlucIcDph = QStringLiteral("icDph");
const QString KlucPapier = QStringLiteral("papierDokladu");

const QString PapierA4 = QStringLiteral("A4");
const QString Papier80mm = QStringLiteral("80mm");

} // namespace

Settings::Settings(const QString& folder)
    : path_(QDir(folder).absoluteFilePath(QString::fromLatin1(FileName)))
{
}

Obchod Settings::shop() const
{
    QSettings subor(path_, QSettings::IniFormat);
    subor.beginGroup(Skupina);
    Obchod obchod;
    obchod.Nazov = subor.value(KlucNazov).toString();
    obchod.Adresa = subor.value(KlucAdresa).toString();
    obchod.ICO = subor.value(KlucIco).toString();
    obchod.DIC = subor.value(KlucDic).toString();
    obchod.ICDPH = subor.value(KlucIcDph).toString();
    return obchod;
}

Result<> Settings::setShop(const Obchod& obchod)
{
    return write({{KlucNazov, obchod.Nazov},
                  {KlucAdresa, obchod.Adresa},
                  {KlucIco, obchod.ICO},
                  {KlucDic, obchod.DIC},
                  {KlucIcDph, obchod.ICDPH}});
}

PapierDokladu Settings::receiptPaper() const
{
    QSettings subor(path_, QSettings::IniFormat);
    subor.beginGroup(Skupina);
    return subor.value(KlucPapier).toString() == Papier80mm ? PapierDokladu::Pokladna80mm : PapierDokladu::A4;
}

Result<> Settings::setReceiptPaper(PapierDokladu papier)
{
    return write({{KlucPapier, papier == PapierDokladu::Pokladna80mm ? Papier80mm : PapierA4}});
}

Result<> Settings::write(const QList<std::pair<QString, QVariant>>& values) const
{
    QSettings subor(path_, QSettings::IniFormat);
    subor.beginGroup(Skupina);
    QList<std::pair<QString, std::optional<QVariant>>> predtym;
    for (const auto& [kluc, hodnota] : values) {
        predtym.append({kluc, subor.contains(kluc) ? std::optional(subor.value(kluc)) : std::nullopt});
        subor.setValue(kluc, hodnota);
    }
    // Written through a new file that takes the name when whole: the old one stays on a failure.
    subor.sync();
    if (subor.status() == QSettings::NoError)
        return {};
    // Qt keeps what it could not write for the next reader of the file in this process (and
    // writes it with the next change): it is set back, so that what is read is what is stored.
    for (const auto& [kluc, hodnota] : predtym) {
        if (hodnota)
            subor.setValue(kluc, *hodnota);
        else
            subor.remove(kluc);
    }
    return Failure{QStringLiteral("Do súboru „%1“ sa nedá zapisovať.").arg(QDir::toNativeSeparators(path_))};
}
