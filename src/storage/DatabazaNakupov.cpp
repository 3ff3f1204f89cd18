/*
 * Stores purchases as records appended to one file and reads them back, with FormatNakupov turning
 * them into bytes and the RecordFile base doing the file access. Saving a confirmed purchase goes
 * through ZapisNakup and then CitajNakup, so the caller gets what the file really holds.
 */
#include "DatabazaNakupov.h"

#include "storage/FormatNakupov.h"
#include "storage/LittleEndian.h"

DatabazaNakupov::DatabazaNakupov(const QString& adresar)
    : RecordFile(adresar, QString::fromLatin1(Nazov), FormatNakupov::Hlavicka)
{
}

Result<Loaded<PurchaseBlock>> DatabazaNakupov::Rozober(std::atomic<std::int64_t>* precitane)
{
    return parseWith<PurchaseBlock>(&FormatNakupov::Rozober, precitane);
}

Result<Loaded<PurchaseBlock>> DatabazaNakupov::Nacitaj()
{
    Result<Loaded<PurchaseBlock>> vysledok = Rozober();
    if (!vysledok)
        return vysledok;
    if (Result<> dokoncene = finishLoad(*vysledok); !dokoncene)
        return Failure{dokoncene.error()};
    return vysledok;
}

Result<> DatabazaNakupov::ZapisNakup(Nakup& kosik)
{
    QByteArray zaznam;
    if (Result<> zlozeny = FormatNakupov::Zloz(kosik, zaznam); !zlozeny)
        return zlozeny;
    // The basket's position is set only after the append succeeded; a failure leaves the old one.
    const Result<std::uint32_t> pozicia = append(zaznam);
    if (!pozicia)
        return Failure{pozicia.error()};
    kosik.PoziciaZaznamu = *pozicia;
    return {};
}

Result<> DatabazaNakupov::CitajNakup(Nakup& nakup, std::uint32_t pozicia)
{
    // A record's size is known only from its first 4 bytes. At offset 500 with a length of 60,
    // bytes 500 to 503 are read first, then 504 to 563.
    const Result<QByteArray> dlzka = readBytes(pozicia, 4);
    if (!dlzka)
        return Failure{dlzka.error()};
    QByteArray bajty = *dlzka;
    // With fewer than 4 bytes there is no length to follow; the fragment goes to Citaj as it is.
    if (bajty.size() == 4) {
        const Result<QByteArray> zvysok =
            readBytes(std::int64_t(pozicia) + 4, littleEndian::read<std::uint32_t>(bajty.constData()));
        if (!zvysok)
            return Failure{zvysok.error()};
        bajty += *zvysok;
    }
    std::uint32_t precitane = 0;
    if (Result<> precitany = FormatNakupov::Citaj(bajty, pozicia, nakup, precitane); !precitany)
        return Failure{QStringLiteral("Databáza „%1“ je poškodená: %2.").arg(name_, precitany.error())};
    return {};
}

Result<std::unique_ptr<Nakup>> DatabazaNakupov::UlozNakup(Nakup& kosik)
{
    // Kept because ZapisNakup overwrites it, and a record that cannot be read back must not leave
    // the basket pointing at it.
    const std::uint32_t predtym = kosik.PoziciaZaznamu;
    if (Result<> zapisany = ZapisNakup(kosik); !zapisany)
        return Failure{zapisany.error()};
    auto nakup = std::make_unique<Nakup>();
    if (Result<> precitany = CitajNakup(*nakup, kosik.PoziciaZaznamu); !precitany) {
        // Must run before the position is restored, since it needs the offset of the new record.
        const QString dovod = undoAppend(kosik.PoziciaZaznamu, precitany.error());
        kosik.PoziciaZaznamu = predtym;
        return Failure{dovod};
    }
    return nakup;
}

Result<> DatabazaNakupov::NazovPolozkySaZmesti(const QString& nazov) const
{
    // Tries the encoding and drops the bytes; only its success or error matters.
    if (const Result<QByteArray> bajty = FormatNakupov::ZakodujNazov(nazov); !bajty)
        return Failure{bajty.error()};
    return {};
}
