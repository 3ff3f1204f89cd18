#include "FormatNakupov.h"

#include "platform/Windows1250.h"
#include "storage/FileHeader.h"
#include "storage/LittleEndian.h"

#include <cstring>
#include <limits>

namespace FormatNakupov {

namespace {

QString NaBajte(std::uint64_t pozicia)
{
    return QStringLiteral("záznam nákupu na bajte %1").arg(pozicia);
}

QString PolozkaNaBajte(std::uint64_t pozicia)
{
    return QStringLiteral("položka nákupu na bajte %1").arg(pozicia);
}

// Why a line is none that a writer stores, as the end of a sentence about its purchase; empty for
// a line that is.
QString ChybaPolozky(const Zaznam::Riadok& r)
{
    if (r.DlzkaNazvu == 0)
        return QStringLiteral(" je neúplný: jeho položka nemá názov tovaru, ktorý má každá uložená položka");
    if (r.Mnozstvo == 0 || r.Cena == 0)
        return QStringLiteral(" je neúplný: jeho položka má nulové množstvo alebo cenu, aké žiadna uložená "
                              "položka nemá");
    return {};
}

} // namespace

Result<> Rozloz(ByteStream& prud, Zaznam& zaznam)
{
    const std::int64_t pozicia = prud.position();
    const std::int64_t doKonca = prud.size() - pozicia;
    QByteArrayView hlava = prud.peek(20);
    if (hlava.size() < 4) {
        return Failure{NaBajte(pozicia) + QStringLiteral(" je neúplný: súbor končí uprostred jeho dĺžky")};
    }
    const auto dlzkaTela = littleEndian::read<std::uint32_t>(hlava.data());
    if (doKonca - 4 < std::int64_t(dlzkaTela)) {
        return Failure{NaBajte(pozicia) +
                       QStringLiteral(" je neúplný: má mať %1 bajtov, súbor však končí po %2")
                           .arg(4 + std::uint64_t(dlzkaTela))
                           .arg(doKonca)};
    }
    if (dlzkaTela < NajkratsiZaznam) {
        return Failure{NaBajte(pozicia) + QStringLiteral(" má uvedenú dĺžku %1 bajtov, najmenej musí mať %2")
                                              .arg(dlzkaTela)
                                              .arg(NajkratsiZaznam)};
    }
    if (std::uint64_t(pozicia) + 4 + dlzkaTela > std::numeric_limits<std::uint32_t>::max()) {
        return Failure{NaBajte(pozicia) +
                       QStringLiteral(" leží za hranicou 4 GB, ktorú databáza nemôže prekročiť")};
    }

    // The record is read within its own length; a record whose lines do not fill that length
    // exactly was not written whole (the length is the last thing a writer settles).
    const qsizetype velkost = 4 + qsizetype(dlzkaTela);
    const auto pocet = littleEndian::read<std::int32_t>(hlava.data() + 16);
    if (pocet < 0) {
        return Failure{NaBajte(pozicia) + QStringLiteral(" uvádza záporný počet položiek (%1)").arg(pocet)};
    }
    if (std::int64_t(pocet) * (1 + NajkratsiaPolozka) > velkost - 20) {
        return Failure{NaBajte(pozicia) +
                       QStringLiteral(" uvádza %1 položiek, ktoré sa do jeho %2 bajtov nezmestia")
                           .arg(pocet)
                           .arg(dlzkaTela)};
    }
    zaznam.DatumNakupu = littleEndian::read<double>(hlava.data() + 4);
    zaznam.CenaCelkom = littleEndian::read<float>(hlava.data() + 12);
    zaznam.Riadky.clear();
    zaznam.Nazvy.clear();

    prud.skip(20);
    qsizetype p = 20;
    for (std::int32_t i = 0; i < pocet; ++i) {
        const std::uint64_t naBajte = std::uint64_t(pozicia) + std::uint64_t(p);
        if (p >= velkost) {
            return Failure{
                NaBajte(pozicia) +
                QStringLiteral(" uvádza %1 položiek, jeho dĺžka však končí po %2").arg(pocet).arg(i)};
        }
        const QByteArrayView riadok = prud.peek(1 + NajdlhsiaPolozka);
        if (prud.failed() || riadok.isEmpty()) {
            return Failure{PolozkaNaBajte(naBajte) + QStringLiteral(" sa nedá prečítať")};
        }
        const int dlzkaPolozky = littleEndian::read<std::uint8_t>(riadok.data());
        if (dlzkaPolozky > NajdlhsiaPolozka || dlzkaPolozky < NajkratsiaPolozka) {
            return Failure{PolozkaNaBajte(naBajte) +
                           QStringLiteral(" má uvedenú dĺžku %1 bajtov, dovolené je %2 až %3")
                               .arg(dlzkaPolozky)
                               .arg(NajkratsiaPolozka)
                               .arg(NajdlhsiaPolozka)};
        }
        if (velkost - p - 1 < dlzkaPolozky || riadok.size() < 1 + dlzkaPolozky) {
            return Failure{PolozkaNaBajte(naBajte) +
                           QStringLiteral(" presahuje koniec svojho záznamu nákupu")};
        }
        const QByteArrayView telo = riadok.sliced(1, dlzkaPolozky);
        const qsizetype dlzkaNazvu = dlzkaPolozky - NajkratsiaPolozka;
        const void* nula = std::memchr(telo.data(), 0, std::size_t(dlzkaNazvu + 1));
        const qsizetype kdeNula = nula ? static_cast<const char*>(nula) - telo.data() : -1;
        if (kdeNula != dlzkaNazvu) {
            return Failure{PolozkaNaBajte(naBajte) +
                           (kdeNula < 0 ? QStringLiteral(" má názov, ktorý nekončí na svojom mieste")
                                        : QStringLiteral(" má názov kratší, než udáva jej dĺžka"))};
        }
        zaznam.Riadky.push_back({zaznam.Nazvy.size(), dlzkaNazvu,
                                 littleEndian::read<float>(telo.data() + dlzkaNazvu + 1),
                                 littleEndian::read<float>(telo.data() + dlzkaNazvu + 5)});
        zaznam.Nazvy.append(telo.first(dlzkaNazvu));
        prud.skip(1 + dlzkaPolozky);
        p += 1 + dlzkaPolozky;
    }
    if (p != velkost) {
        return Failure{NaBajte(pozicia) +
                       QStringLiteral(" má uvedenú dĺžku %1 bajtov, jeho položky však zaberajú %2")
                           .arg(dlzkaTela)
                           .arg(p - 4)};
    }
    zaznam.Dlzka = std::uint32_t(velkost);
    return {};
}

Result<> Citaj(QByteArrayView zvysok, std::uint32_t pozicia, Nakup& nakup, std::uint32_t& dlzka)
{
    ByteStream prud(zvysok, pozicia);
    Zaznam zaznam;
    if (Result<> rozlozeny = Rozloz(prud, zaznam); !rozlozeny)
        return rozlozeny;
    nakup.NastavDatumNakupu(zaznam.DatumNakupu);
    nakup.ZalozZoznamPoloziek();
    for (const Zaznam::Riadok& r : zaznam.Riadky)
        nakup.PridajPolozku(
            PolozkaNakupu(platform::windows1250::decode(zaznam.Nazov(r)), r.Mnozstvo, r.Cena));
    // The total is the stored one, not the sum the lines add up to.
    nakup.NastavCenuCelkom(zaznam.CenaCelkom);
    dlzka = zaznam.Dlzka;
    return {};
}

Result<> NazovSaZmesti(qsizetype bajty)
{
    if (bajty > NajdlhsiNazov)
        return Failure{QStringLiteral("je pre záznam nákupu príliš dlhý (%1 bajtov, najviac %2)")
                           .arg(bajty)
                           .arg(NajdlhsiNazov)};
    return {};
}

Result<QByteArray> ZakodujNazov(const QString& nazov)
{
    std::optional<QByteArray> kod = platform::windows1250::encode(nazov);
    if (!kod)
        return Failure{QStringLiteral("obsahuje znak, ktorý sa do databázy nákupov nedá uložiť")};
    if (Result<> zmesti = NazovSaZmesti(kod->size()); !zmesti)
        return Failure{zmesti.error()};
    return std::move(*kod);
}

Result<> Zloz(const Nakup& nakup, QByteArray& vystup)
{
    const auto polozky = nakup.Polozky();
    const std::size_t pocet = polozky.size();
    if (pocet > std::size_t(std::numeric_limits<std::int32_t>::max())) {
        return Failure{QStringLiteral("Nákup má priveľa položiek.")};
    }
    // The record goes straight behind what `vystup` holds and is cut off again if a line cannot
    // be stored; a name that lies in a load's block is written from there, without a copy.
    const qsizetype zaciatok = vystup.size();
    const auto zlyhalo = [&](const QString& dovod) -> Result<> {
        vystup.truncate(zaciatok);
        return Failure{dovod};
    };
    littleEndian::append(vystup, std::uint32_t(0));
    littleEndian::append(vystup, nakup.DajDatumNakupu());
    littleEndian::append(vystup, nakup.DajCenuCelkom());
    littleEndian::append(vystup, std::int32_t(pocet));
    QByteArray kod;
    for (const PolozkaNakupu& polozka : polozky) {
        QByteArrayView nazov = polozka.NazovVBloku();
        const auto nedaSa = [&](const QString& preco) {
            return zlyhalo(QStringLiteral("Názov tovaru „%1“ %2.").arg(polozka.DajNazovTovaru(), preco));
        };
        // A line of 0 pieces or at a price of 0 is what a torn append leaves, so none is written.
        if (polozka.Mnozstvo == 0 || polozka.Cena == 0)
            return zlyhalo(QStringLiteral("Položka „%1“ má nulové množstvo alebo cenu; taká sa do databázy "
                                          "nákupov neukladá.")
                               .arg(polozka.DajNazovTovaru()));
        if (nazov.isNull()) {
            Result<QByteArray> zakodovany = ZakodujNazov(polozka.DajNazovTovaru());
            if (!zakodovany)
                return nedaSa(zakodovany.error());
            kod = std::move(*zakodovany);
            nazov = kod;
        } else if (const Result<> zmesti = NazovSaZmesti(nazov.size()); !zmesti) {
            return nedaSa(zmesti.error());
        }
        littleEndian::append(vystup, std::uint8_t(nazov.size() + NajkratsiaPolozka));
        vystup.append(nazov).append('\0');
        littleEndian::append(vystup, polozka.Mnozstvo);
        littleEndian::append(vystup, polozka.Cena);
    }
    const std::uint64_t dlzka = std::uint64_t(vystup.size() - zaciatok) - 4;
    if (dlzka > std::numeric_limits<std::uint32_t>::max())
        return zlyhalo(QStringLiteral("Nákup má priveľa položiek."));
    littleEndian::overwrite(vystup, zaciatok, std::uint32_t(dlzka));
    return {};
}

Result<Loaded<PurchaseBlock>> Rozober(ByteStream& prud)
{
    Loaded<PurchaseBlock> vysledok;
    const Result<bool> zaznamyNasleduju = readHeader(prud, Hlavicka, vysledok.newFile, vysledok.damage);
    if (!zaznamyNasleduju)
        return Failure{zaznamyNasleduju.error()};
    if (!*zaznamyNasleduju)
        return vysledok;

    PurchaseBlock& blok = vysledok.records;
    Zaznam zaznam;
    // What makes the last purchase look torn (empty when nothing does).
    QString poslednyNeuplny;
    std::uint32_t poslednaPozicia = 0;
    // A line without a name, or with a quantity or a price of 0, is what a torn append whose data
    // never reached the disk (only zero bytes did) leaves at the end; no writer stores one. Such a
    // last purchase is not loaded, and the damage starts with it.
    const auto neuplnyPosledny = [&] {
        blok.Zoznam.pop_back();
        vysledok.damage =
            MiestoPoskodenia{poslednaPozicia, NaBajte(poslednaPozicia) + poslednyNeuplny, QString()};
    };
    while (!prud.atEnd()) {
        const auto pozicia = std::uint32_t(prud.position());
        if (const Result<> rozlozeny = Rozloz(prud, zaznam); !rozlozeny) {
            if (prud.failed())
                return Failure{prud.error()};
            // A repair cuts the file here and makes the purchase before the last one: if no writer
            // stores such a purchase, the damage starts with it already, or the repaired file
            // would be found damaged at the next start.
            if (!poslednyNeuplny.isEmpty())
                neuplnyPosledny();
            else
                vysledok.damage = MiestoPoskodenia{pozicia, rozlozeny.error(), QString()};
            return vysledok;
        }
        const auto pocet = std::uint32_t(zaznam.Riadky.size());
        PolozkaNakupu* polozky = pocet ? blok.Polozky.makeRun(pocet) : nullptr;
        char* nazvy =
            zaznam.Nazvy.isEmpty() ? nullptr : blok.Texty.allocate(std::size_t(zaznam.Nazvy.size()));
        if (nazvy)
            std::memcpy(nazvy, zaznam.Nazvy.constData(), std::size_t(zaznam.Nazvy.size()));
        poslednyNeuplny.clear();
        for (std::uint32_t i = 0; i < pocet; ++i) {
            const Zaznam::Riadok& r = zaznam.Riadky[i];
            polozky[i] = PolozkaNakupu(CompactText::inBlock(nazvy + r.NazovOd, std::uint32_t(r.DlzkaNazvu)),
                                       r.Mnozstvo, r.Cena);
            if (poslednyNeuplny.isEmpty())
                poslednyNeuplny = ChybaPolozky(r);
        }
        Nakup* nakup = blok.Nakupy.make(zaznam.DatumNakupu, zaznam.CenaCelkom);
        nakup->PouziPolozky(polozky, pocet);
        blok.Zoznam.push_back(nakup);
        poslednaPozicia = pozicia;
    }
    if (!poslednyNeuplny.isEmpty())
        neuplnyPosledny();
    return vysledok;
}

Result<Loaded<PurchaseBlock>> Rozober(QByteArrayView obsah)
{
    ByteStream prud(obsah);
    return Rozober(prud);
}

} // namespace FormatNakupov
