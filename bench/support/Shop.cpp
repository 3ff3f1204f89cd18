/*
 * Generates a shop's goods and purchases from a seed and writes them as two binary files of
 * length-prefixed records. Words are drawn from the lists, encoded to windows-1250 and appended to
 * a buffer that goes to disk in pieces. The goods loop runs first and keeps each item's encoded
 * name and price in memory, because the purchase loop picks its lines from those by index. The
 * random values come from one engine in sequence, so an added or removed draw changes what is
 * generated after it. A failed write or an unencodable name ends the run through qFatal.
 */
#include "Shop.h"

#include "platform/Windows1250.h"
#include "storage/LittleEndian.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace slovaObchodu {

// The length of each list is the modulus of a draw from it, so adding or removing a word changes
// the data for a given seed. New words must exist in windows-1250, or Kod ends the run.
const QStringList MenaMuzov = {"Ľubomír", "Štefan", "Ján",      "Dušan",  "Miroslav", "Ďurko",  "Tomáš",
                               "Peter",   "Jozef",  "Ľudovít",  "Matúš",  "Radovan",  "Andrej", "Branislav",
                               "Július",  "Róbert", "Vladimír", "Ondrej", "Kornel",   "Igor"};
const QStringList PriezviskaMuzov = {
    "Šťastný", "Kňažko", "Ďurčo", "Hrušovský", "Čierny", "Mäsiar", "Žiak", "Kováč",   "Bláha",   "Vrábeľ",
    "Ťapák",   "Pálka",  "Kráľ",  "Šuster",    "Lenčéš", "Gajdoš", "Tóth", "Zelenák", "Úradník", "Benko"};
const QStringList MenaZien = {"Žofia",   "Ľubica",  "Zuzana",   "Mária",   "Katarína", "Jana",    "Dáša",
                              "Eva",     "Soňa",    "Anča",     "Hana",    "Lenka",    "Ivana",   "Božena",
                              "Adriána", "Daniela", "Veronika", "Tatiana", "Erika",    "Gabriela"};
const QStringList PriezviskaZien = {"Šťastná",   "Kňažková", "Ďurčová",    "Hrušovská",  "Čierna",
                                    "Mäsiarová", "Žiaková",  "Kováčová",   "Bláhová",    "Vrábľová",
                                    "Ťapáková",  "Pálková",  "Kráľová",    "Šusterová",  "Lenčéšová",
                                    "Gajdošová", "Tóthová",  "Zelenáková", "Úradníková", "Benková"};
const QStringList PridavneMena = {"Modré",   "Tiché",  "Staré",  "Zlaté",   "Divoké", "Čierne", "Biele",
                                  "Ľadové",  "Horúce", "Žlté",   "Tmavé",   "Nočné",  "Letné",  "Zimné",
                                  "Jesenné", "Ďaleké", "Krehké", "Šťastné", "Smutné", "Veselé"};
const QStringList PodstatneMena = {"Hory",  "Vody",  "Mosty",   "Časy",  "Kone",  "Ovce", "Vrany",
                                   "Kvety", "Ruže",  "Hviezdy", "Búrky", "Cesty", "Lúky", "Stromy",
                                   "Vlny",  "Zvony", "Sny",     "Hlasy", "Ohne",  "Skaly"};
// Three of the six entries are empty, so about half of the personal names get no suffix.
const QStringList Zoskupenia = {QString(), QString(), QString(), " a priatelia", " Trio", " Kvarteto"};
const QStringList Predmety = {"Piesne",  "Balady",  "Tance",   "Spomienky", "Príbehy",
                              "Melódie", "Nálady",  "Obrazy",  "Listy",     "Uspávanky",
                              "Romance", "Pochody", "Valčíky", "Koledy",    "Rozprávky"};
const QStringList Temy = {
    "z Oravy",     "spod Tatier",        "o láske",          "pre deti",       "na cestu",   "z pivnice",
    "bez slov",    "za súmraku",         "v daždi",          "pri ohni",       "od Dunaja",  "na Vianoce",
    "z kaviarne",  "pre dvoch",          "do tanca",         "zo Šariša",      "o ničom",    "v rytme",
    "z ulice",     "po polnoci",         "z rodnej dediny",  "pre starú mamu", "z Liptova",  "spod Kriváňa",
    "na rozlúčku", "zo starej rádiovky", "pre zamilovaných", "za dedinou",     "na nábreží", "v údolí"};
const QStringList Nazvy = {"Návrat domov",  "Ľadové ráno", "Čiernobiela",   "Ďaleko",
                           "Žeravé uhlíky", "Šepot",       "Posledný vlak", "Hra na schovávačku",
                           "Koniec leta",   "Päť minút",   "Čaj o piatej",  "Nočná smena"};
const QStringList Dodatky = {QString(), QString(),   QString(),  QString(),    " II",
                             " III",    " (naživo)", " (výber)", " (remaster)"};

} // namespace slovaObchodu

namespace {

using namespace slovaObchodu;

// Plain modulo on a fixed engine, unlike the standard distributions the same on every library.
class Nahoda {
public:
    explicit Nahoda(std::uint64_t seed) : engine_(seed) {}
    // Gives 0 to n - 1; n must be positive, since it is the divisor.
    int Po(int n) { return int(engine_() % std::uint64_t(n)); }
    // Keeps the top 53 bits, as many as a double holds exactly, so the result is at least 0 and
    // stays below 1.
    double Zlomok() { return double(engine_() >> 11) / double(std::uint64_t(1) << 53); }
    const QString& Z(const QStringList& zoznam) { return zoznam[Po(int(zoznam.size()))]; }

private:
    std::mt19937_64 engine_;
};

QString Interpret(Nahoda& n)
{
    switch (n.Po(3)) {
    case 0:
        return n.Z(MenaMuzov) + u' ' + n.Z(PriezviskaMuzov) + n.Z(Zoskupenia);
    case 1:
        return n.Z(MenaZien) + u' ' + n.Z(PriezviskaZien) + n.Z(Zoskupenia);
    default:
        return n.Z(PridavneMena) + u' ' + n.Z(PodstatneMena);
    }
}

QString Album(Nahoda& n)
{
    const QString zaklad = n.Po(5) == 0 ? n.Z(Nazvy) : n.Z(Predmety) + u' ' + n.Z(Temy);
    return zaklad + n.Z(Dodatky);
}

QByteArray Kod(const QString& text)
{
    auto bajty = platform::windows1250::encode(text);
    if (!bajty)
        qFatal("not windows-1250: %s", qPrintable(text));
    return *bajty;
}

// Rounds to two decimals in double before narrowing: 49.9 with 19 % tax is 59.381 and becomes
// 59.38.
float NaHaliere(double cena)
{
    return float(std::round(cena * 100) / 100);
}

// Writes a growing buffer out in large pieces.
class Subor {
public:
    Subor(const QString& cesta, QByteArrayView hlavicka) : file_(cesta)
    {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s: %s", qPrintable(cesta), qPrintable(file_.errorString()));
        buffer_ = hlavicka.toByteArray();
    }
    QByteArray& Buffer() { return buffer_; }
    // Meant to be called after a complete record. Below 4 MiB it writes nothing unless vsetko is
    // set, so a piece can run past that size by part of a record.
    void Odosli(bool vsetko = false)
    {
        if (!vsetko && buffer_.size() < (4 << 20))
            return;
        if (file_.write(buffer_) != buffer_.size())
            qFatal("cannot write %s: %s", qPrintable(file_.fileName()), qPrintable(file_.errorString()));
        buffer_.clear();
    }
    // Has to follow the last record: the tail still in the buffer is written here, and no
    // destructor does it.
    void Zatvor()
    {
        Odosli(true);
        file_.close();
    }

private:
    QFile file_;
    QByteArray buffer_;
};

// Adds one byte more than the text has, which the record lengths in ZapisObchod must include.
void Text(QByteArray& b, const QByteArray& text)
{
    b.append(text);
    b.append('\0');
}

} // namespace

// With pocet 0 neither loop runs and both files hold only their headers.
void ZapisObchod(const QString& adresar, int pocet, std::uint64_t seed, QDate koniec)
{
    const QDir dir(adresar);
    if (!dir.mkpath("."))
        qFatal("cannot create %s", qPrintable(adresar));

    // Dates are the program's day numbers: days since 30 December 1899, time of day as the fraction.
    const QDate nulaDni(1899, 12, 30);
    const QDate zaciatok = koniec.addYears(-10);
    const double prvyDen = nulaDni.daysTo(zaciatok);
    const int dniPredaja = int(zaciatok.daysTo(koniec));
    const int dniVyroby = int(QDate(1965, 1, 1).daysTo(koniec));

    Nahoda n(seed);
    // Parallel to the goods: entry i of both vectors belongs to item i, so they must be filled in
    // the same pass.
    std::vector<QByteArray> nazvy;
    std::vector<float> ceny;
    nazvy.reserve(pocet);
    ceny.reserve(pocet);

    Subor tovar(dir.filePath("tovar.dtb"), "TOVAR");
    for (int i = 0; i < pocet; ++i) {
        // Artist and album together about 20 to 45 characters, as in a real catalogue.
        QString interpret, album;
        // Both names are redrawn until the pair fits. The upper limit also keeps a purchase line's
        // one-byte length in range: 45 + 3 for the separator + 9 is 57.
        do {
            interpret = Interpret(n);
            album = Album(n);
        } while (interpret.size() + album.size() < 20 || interpret.size() + album.size() > 45);
        const QByteArray kodInterpreta = Kod(interpret), kodAlbumu = Kod(album);
        const QByteArray jednotka = n.Po(4) == 0 ? "kus" : "ks";

        const float dph = std::array{20.0f, 20.0f, 19.0f, 10.0f}[n.Po(4)];
        const double nakupna = 49 + n.Po(850) + std::array{0.0, 0.5, 0.9}[n.Po(3)];
        const float predajna = NaHaliere(nakupna * (1 + dph / 100));

        QByteArray& b = tovar.Buffer();
        // The length leaves out its own four bytes. The fixed 38 are the zero byte, three text
        // terminators, two one-byte codes, five floats (20), the warranty (4) and the date (8);
        // names of 10 and 15 bytes with "ks" give 65.
        littleEndian::append<std::uint32_t>(
            b, std::uint32_t(38 + kodInterpreta.size() + kodAlbumu.size() + jednotka.size()));
        littleEndian::append<std::uint8_t>(b, 0);
        Text(b, kodInterpreta);
        Text(b, kodAlbumu);
        littleEndian::append<std::int8_t>(b, std::int8_t(n.Po(7)));  // every carrier, the empty entry too
        littleEndian::append<std::int8_t>(b, std::int8_t(n.Po(22))); // every genre, the empty entry too
        littleEndian::append<float>(b, dph);
        littleEndian::append<float>(b, float(nakupna));
        littleEndian::append<float>(b, predajna);
        littleEndian::append<float>(b, predajna);
        littleEndian::append<float>(b, float(n.Po(121)));
        littleEndian::append<std::int32_t>(b, ZarucneDni[n.Po(int(ZarucneDni.size()))]);
        // The first two terms give the day number of 1 January 1965; the draw then reaches at most
        // the day before koniec.
        littleEndian::append<double>(b, double(nulaDni.daysTo(koniec) - dniVyroby + n.Po(dniVyroby)));
        Text(b, jednotka);
        tovar.Odosli();

        nazvy.push_back(kodInterpreta + " - " + kodAlbumu);
        ceny.push_back(predajna);
    }
    tovar.Zatvor();

    // Purchases in the order they were made, during opening hours (8:00 to 19:00) of the ten years:
    // purchase i falls into the i-th of N equal slices of all the opening time.
    Subor nakupy(dir.filePath("nakupy.dtb"), "NAKUP");
    const double otvorene = 11.0 / 24;
    for (int i = 0; i < pocet; ++i) {
        // Opening time passed since the first day, in days, with closed hours left out. It grows
        // with i, which keeps the purchases in date order.
        const double cas = (i + n.Zlomok()) / pocet * dniPredaja * otvorene;
        // Splits that time into whole opening days and a rest. For cas = 1.0, 1 / 0.4583 is 2.18,
        // so den is 2 and the rest is 0.0833 day, two hours: the purchase falls on day 2 at 10:00.
        const double den = std::floor(cas / otvorene);
        const double datum = prvyDen + den + 8.0 / 24 + (cas - den * otvorene);

        struct Riadok {
            int tovar;
            float mnozstvo;
        };
        std::array<Riadok, 3> riadky;
        double spolu = 0;
        for (Riadok& r : riadky) {
            // Two lines in three have amount 1, the others 2 to 4. The same item may come up in
            // more than one line.
            r = {n.Po(pocet), float(n.Po(3) == 0 ? 2 + n.Po(3) : 1)};
            spolu += r.mnozstvo * ceny[r.tovar];
        }

        QByteArray& b = nakupy.Buffer();
        // Starts with the date (8), total (4) and line count (4). Each line adds its name and 10
        // bytes: length byte, terminator and two floats. Three 30-byte names give 16 + 3 * 40 =
        // 136.
        std::uint32_t dlzka = 16;
        for (const Riadok& r : riadky)
            dlzka += nazvy[r.tovar].size() + 10;
        littleEndian::append<std::uint32_t>(b, dlzka);
        littleEndian::append<double>(b, datum);
        littleEndian::append<float>(b, NaHaliere(spolu));
        littleEndian::append<std::int32_t>(b, std::int32_t(riadky.size()));
        for (const Riadok& r : riadky) {
            // Counts the bytes after itself, hence 9 and not the 10 used in dlzka.
            littleEndian::append<std::uint8_t>(b, std::uint8_t(nazvy[r.tovar].size() + 9));
            Text(b, nazvy[r.tovar]);
            littleEndian::append<float>(b, r.mnozstvo);
            littleEndian::append<float>(b, ceny[r.tovar]);
        }
        nakupy.Odosli();
    }
    nakupy.Zatvor();
}
