// The file layer under a script of operations read from the input: starts (with the damage found
// repaired or left, as the input says), new, changed and deleted goods items, purchases, cleanups,
// backups into a folder, the day's copies (on days the input picks), restores from any whole pair
// of copies, restarts, and raw damage done to the files while the program is not running.
// Failures of the file steps (open, write, flush, link, rename, truncate, removal, a new folder)
// are injected at calls the input chooses, with writes cut short and truncations refused besides;
// a start, a cleanup, a backup, a day's copy and a restore may also be killed before a step the
// input chooses (from there on nothing reaches the disk), and the next start must then find
// the databases whole and from one moment, each pair of copies whole or only half made, and
// leave nothing of what was ended part way.
//
// After every step the files are read as a start would read them and compared with what the
// steps reported: every step that succeeded is there, every step that failed left the files as
// they were, unless it could not undo its write, and then that file refuses every further write
// until the next start. Damage may only appear where such a step or the raw damage left it, and a
// repair must move exactly the damaged bytes into its side file. Nothing is written outside the
// run's own directory, which is removed after the run.
//
// The failures go through the file system the tests use, so every call of the file layer can be
// chosen: the directory syncs behind a rename or a link count as opens and flushes too.
//
// The input, front to back: steps of one byte for the kind, then (except for raw damage) the
// failures to inject, then the step's own bytes; a missing byte reads as 0.
#include "FailingFileSystem.h"
#include "platform/NewFile.h"
#include "platform/Windows1250.h"
#include "storage/BackupFolder.h"
#include "storage/BackupRestore.h"
#include "storage/DataFolder.h"
#include "storage/DatabaseSnapshot.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"
#include "storage/FormatNakupov.h"
#include "storage/FormatTovaru.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Step = FailingFileSystem::Step;

[[noreturn]] void Zlyhanie(const char* co)
{
    std::fprintf(stderr, "fuzz_subory: %s\n", co);
    std::abort();
}

// FUZZ_SUBORY_STOPA=1 prints every step and its outcome, for reading a crash's input.
const bool stopa = std::getenv("FUZZ_SUBORY_STOPA") != nullptr;

void Stopa(const QString& text)
{
    if (stopa)
        std::fprintf(stderr, "  %s\n", qUtf8Printable(text));
}

void Over(bool podmienka, const char* co)
{
    if (!podmienka)
        Zlyhanie(co);
}

// The input, read front to back; past its end every byte is 0.
class Vstup {
public:
    Vstup(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
    bool Koniec() const { return i_ >= n_; }
    std::uint8_t Bajt() { return i_ < n_ ? p_[i_++] : 0; }
    template <class T> T Cislo()
    {
        std::array<unsigned char, sizeof(T)> b{};
        for (auto& x : b)
            x = Bajt();
        T hodnota;
        std::memcpy(&hodnota, b.data(), sizeof(T));
        return hodnota;
    }

private:
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t i_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Injected failures.

struct Porucha {
    // A file step that fails: the k-th call of the kind during the step (and, if `trvala`, every
    // later one), with the error number.
    bool krok = false;
    Step druh = Step::Write;
    int kty = 1;
    int chyba = ENOSPC;
    bool trvala = false;
    // Writes to one of the two open databases stop after so many bytes, as on a full disk.
    int rozpocetSubor = -1;
    std::int64_t rozpocet = -1;
    // Truncating one of the two open databases fails.
    int skratenieSubor = -1;
    // The program is killed before its file step of this number (of any kind); 0: not.
    int zabitie = 0;
};

// One byte: no failure unless its two low bits are set; then bit 2 adds a failing file step (two
// more bytes), bit 3 a write budget (two more bytes), bit 4 a failing truncation (one more byte),
// bit 5 a kill (one more byte); with none of them, a failing file step. The kinds of step in the
// order the seeds know them.
Porucha CitajPoruchu(Vstup& v)
{
    static constexpr int Chyby[] = {ENOSPC, EIO, EACCES, EPERM};
    static constexpr Step Kroky[] = {Step::Open,   Step::Write,    Step::Flush,  Step::Link,
                                     Step::Rename, Step::Truncate, Step::Remove, Step::MakeFolder};
    Porucha p;
    const std::uint8_t druh = v.Bajt();
    if ((druh & 3) != 3)
        return p;
    if ((druh & 0x3C) == 0 || (druh & 4) != 0) {
        p.krok = true;
        p.druh = Kroky[v.Bajt() % std::size(Kroky)];
        const std::uint8_t b = v.Bajt();
        p.kty = b % 8 + 1;
        p.chyba = Chyby[(b / 8) % 4];
        p.trvala = (b & 0x80) != 0;
    }
    if (druh & 8) {
        p.rozpocetSubor = v.Bajt() % 2;
        p.rozpocet = v.Bajt() * 2;
    }
    if (druh & 16)
        p.skratenieSubor = v.Bajt() % 2;
    if (druh & 32)
        p.zabitie = v.Bajt() % 96 + 1;
    return p;
}

// What the failing file system saw during one step.
struct Hak {
    QString adresar; // every path of a file step is it (a directory sync) or lies in it
    Porucha porucha;
    std::array<int, FailingFileSystem::StepCount> volania{};
    int vsetky = 0;
    bool zlyhalPremenovanie = false;
    // Some step was refused; a removal was.
    bool zlyhalo = false;
    bool zlyhaloOdstranenie = false;
    // Killed: from here on no step reaches the disk until the harness ends the run of the program.
    bool mrtvy = false;

    int Odpoved(Step krok, const QString& cesta)
    {
        Over(cesta == adresar || cesta.startsWith(adresar + QLatin1Char('/')),
             "a file step outside the run's directory");
        const int n = ++volania[std::size_t(krok)];
        ++vsetky;
        if (porucha.zabitie > 0 && vsetky >= porucha.zabitie)
            mrtvy = true;
        int chyba = 0;
        if (mrtvy)
            chyba = EIO;
        else if (porucha.krok && krok == porucha.druh &&
                 (n == porucha.kty || (porucha.trvala && n > porucha.kty)))
            chyba = porucha.chyba;
        if (chyba != 0) {
            zlyhalo = true;
            zlyhalPremenovanie = zlyhalPremenovanie || krok == Step::Rename;
            zlyhaloOdstranenie = zlyhaloOdstranenie || krok == Step::Remove;
        }
        return chyba;
    }
};

// ---------------------------------------------------------------------------------------------
// What a start would load from a file: its records as the writer would write them back, with
// their offsets, and the place of any damage.

struct Zaznam {
    std::uint32_t pozicia = 0;
    QByteArray bajty;
    // A last record without these is taken for a torn append (goods only).
    bool uplny = true;
    bool operator==(const Zaznam& o) const { return pozicia == o.pozicia && bajty == o.bajty; }
};

// How a file loads: its header sound (records up to the end or up to the damage), a new empty
// file, or a file that does not start with its header and is left alone.
enum class Stav { Nacitane, Novy, BezHlavicky };

struct Pohlad {
    Stav stav = Stav::Novy;
    std::vector<Zaznam> zaznamy;
    std::optional<std::uint32_t> poskodenie;

    bool operator==(const Pohlad& o) const
    {
        return stav == o.stav && zaznamy == o.zaznamy && poskodenie == o.poskodenie;
    }
};

// For the trace: the state, the records' offsets and sizes, the damage.
QString Popis(const Pohlad& p)
{
    QString text = QStringLiteral("stav %1:").arg(int(p.stav));
    for (const Zaznam& z : p.zaznamy)
        text += QStringLiteral(" %1+%2").arg(z.pozicia).arg(z.bajty.size());
    if (p.poskodenie)
        text += QStringLiteral(" poškodená od %1").arg(*p.poskodenie);
    return text;
}

QByteArray ZaznamTovaru(const Hudba& t)
{
    QByteArray b;
    Over(bool(FormatTovaru::Zloz(t, b)), "a loaded goods item cannot be written back");
    return b;
}

QByteArray ZaznamNakupu(const Nakup& n)
{
    QByteArray b;
    Over(bool(FormatNakupov::Zloz(n, b)), "a loaded purchase cannot be written back");
    return b;
}

template <class Block> Pohlad PohladNa(const Result<Loaded<Block>>& nacitanie)
{
    Pohlad p;
    if (!nacitanie) {
        Over(!nacitanie.error().isEmpty(), "a failed load tells nothing");
        p.stav = Stav::BezHlavicky;
        return p;
    }
    const Loaded<Block>& n = *nacitanie;
    p.stav = n.newFile ? Stav::Novy : Stav::Nacitane;
    Over(!n.newFile || (n.records.empty() && !n.damage), "a new file loads something");
    if (n.damage)
        p.poskodenie = n.damage->Pozicia;
    std::uint32_t pozicia = 5;
    for (const auto* z : n.records) {
        if constexpr (std::is_same_v<Block, GoodsBlock>) {
            p.zaznamy.push_back({z->PoziciaZaznamu, ZaznamTovaru(*z), z->JeUplny()});
        } else {
            // Purchases lie back to back; their offsets follow from their sizes. A line without
            // a name, of 0 pieces or at 0, in the last record is taken for a torn append.
            const auto polozky = z->Polozky();
            const bool uplny = std::none_of(polozky.begin(), polozky.end(), [](const PolozkaNakupu& r) {
                return r.DajNazovTovaru().isEmpty() || r.Mnozstvo == 0 || r.Cena == 0;
            });
            p.zaznamy.push_back({pozicia, ZaznamNakupu(*z), uplny});
            pozicia += std::uint32_t(p.zaznamy.back().bajty.size());
        }
    }
    return p;
}

// ---------------------------------------------------------------------------------------------
// The two databases as the run expects them.

enum Druh { Tovary = 0, Nakupy = 1 };

struct Databaza {
    Druh druh = Tovary;
    QString nazov;
    QString cesta;
    QByteArrayView hlavicka;
    // What a start would load now.
    Pohlad viditelny;
    // A failed write could not be undone: nothing may be written to the file until the next start.
    bool musiOdmietat = false;
    // The contents before the last raw damage, to restore a file whose header it destroyed.
    QByteArray zaloha;

    // The checks read the same bytes again and again; they are parsed once.
    Pohlad Rozober(const QByteArray& obsah)
    {
        if (!rozobrane || obsah != rozobraneBajty) {
            rozobrane = druh == Tovary ? PohladNa(FormatTovaru::Rozober(obsah))
                                       : PohladNa(FormatNakupov::Rozober(obsah));
            rozobraneBajty = obsah;
        }
        return *rozobrane;
    }

private:
    QByteArray rozobraneBajty;
    std::optional<Pohlad> rozobrane;
};

// A file's bytes, empty when it is missing. Read with the system calls: the checks read every file
// after every step, and a buffered device costs more than the file.
QByteArray Citaj(const QString& cesta)
{
    const int fd = ::open(QFile::encodeName(cesta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Over(errno == ENOENT, "a file of the run cannot be read");
        return {};
    }
    struct stat st {};
    Over(::fstat(fd, &st) == 0, "a file of the run cannot be read");
    QByteArray obsah(qsizetype(st.st_size), Qt::Uninitialized);
    const ssize_t n = ::read(fd, obsah.data(), std::size_t(obsah.size()));
    ::close(fd);
    Over(n == obsah.size(), "a file of the run cannot be read");
    return obsah;
}

bool Existuje(const QString& cesta)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(cesta).constData(), &st) == 0;
}

// The names in a directory, in no particular order; the directory stays open for the whole run.
class Adresar {
public:
    explicit Adresar(const QString& cesta) : d_(::opendir(QFile::encodeName(cesta).constData()))
    {
        Over(d_ != nullptr, "a directory of the run cannot be read");
    }
    ~Adresar() { ::closedir(d_); }
    Adresar(const Adresar&) = delete;
    Adresar& operator=(const Adresar&) = delete;

    QStringList Mena()
    {
        QStringList mena;
        ::rewinddir(d_);
        while (const dirent* e = ::readdir(d_)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                mena.push_back(QFile::decodeName(e->d_name));
        }
        return mena;
    }

private:
    DIR* d_;
};

void Zapis(const QString& cesta, const QByteArray& obsah)
{
    QFile f(cesta);
    Over(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "a file of the run cannot be written");
    Over(f.write(obsah) == obsah.size(), "a file of the run cannot be written");
}

// ---------------------------------------------------------------------------------------------
// Items and purchases from the input. They are such as the program stores: an item has an artist,
// an album, a unit and a unit price above 0, a purchase line has a name. A text may hold a
// character that cannot be stored, and texts may be too long together: the writer refuses those.

QString Text(Vstup& v)
{
    const int dlzka = std::max(1, v.Bajt() % 120);
    QString text;
    text.reserve(dlzka);
    for (int i = 0; i < dlzka; ++i) {
        const std::uint8_t b = v.Bajt();
        text += b == 0 ? QChar(0x65E5) : QChar(platform::windows1250::character(b));
    }
    return text;
}

void NaplnTovar(Vstup& v, Hudba& t)
{
    t.NastavInterpreta(Text(v));
    t.NastavAlbum(Text(v));
    t.NastavMernuJednotku(Text(v));
    t.NastavNazov(t.DajInterpreta() + QStringLiteral(" - ") + t.DajAlbum());
    t.NastavNosic(v.Cislo<std::int8_t>());
    t.NastavZaner(v.Cislo<std::int8_t>());
    t.NastavDPH(v.Cislo<float>());
    t.NastavNakupnuCenu(v.Cislo<float>());
    t.NastavPredajnuCenu(v.Cislo<float>());
    const float jednotkova = v.Cislo<float>();
    t.NastavJednotkovuCenu(jednotkova > 0 ? jednotkova : 1.0f);
    t.NastavStavNaSklade(v.Cislo<float>());
    t.NastavZarucnuDobu(AkoDni, v.Cislo<std::int32_t>());
    t.NastavDatumVyroby(v.Cislo<double>());
}

std::unique_ptr<Nakup> NovyNakup(Vstup& v)
{
    auto n = std::make_unique<Nakup>();
    n->NastavDatumNakupu(v.Cislo<double>());
    n->NastavCenuCelkom(0);
    n->ZalozZoznamPoloziek();
    const int pocet = v.Bajt() % 5;
    for (int i = 0; i < pocet; ++i) {
        QString nazov = Text(v);
        const float mnozstvo = v.Cislo<float>();
        n->PridajPolozku(PolozkaNakupu(nazov, mnozstvo, v.Cislo<float>()));
    }
    if (v.Bajt() & 1)
        n->NastavCenuCelkom(v.Cislo<float>());
    return n;
}

// ---------------------------------------------------------------------------------------------
// One run.

class Beh {
public:
    Beh(const QString& koren)
        : koren_(koren), adresar_(koren + QStringLiteral("/data")), vedla_(koren + QStringLiteral("/vedla")),
          zaloha_(adresar_ + QLatin1Char('/') + QLatin1String(DatabazaTovaru::NazovZalohy)),
          rucne_(adresar_ + QStringLiteral("/zaloha")),
          denne_(BackupFolder::dailyFolderFor(adresar_ + QLatin1Char('/') +
                                              QLatin1String(DatabazaTovaru::Nazov))),
          vonku_(koren_), dnu_(adresar_)
    {
        Zapis(vedla_, "vedla");
        db_[Tovary].nazov = QString::fromLatin1(DatabazaTovaru::Nazov);
        db_[Tovary].hlavicka = FormatTovaru::Hlavicka;
        db_[Nakupy].druh = Nakupy;
        db_[Nakupy].nazov = QString::fromLatin1(DatabazaNakupov::Nazov);
        db_[Nakupy].hlavicka = FormatNakupov::Hlavicka;
        for (Databaza& db : db_)
            db.cesta = Cesta(db.nazov);
        hak_.adresar = adresar_;
        subory_.failWhen([this](Step krok, const QString& cesta) { return hak_.Odpoved(krok, cesta); });
    }

    ~Beh() { Zatvor(); }

    void Krok(Vstup& v)
    {
        const int druh = v.Bajt() % 11;
        if (druh == 6) {
            // A restore ended part way is put in order first.
            if (!nedokoncenaObnova_ || Start(3, Porucha()))
                Poskod(v);
        } else {
            Porucha porucha = CitajPoruchu(v);
            // Steps that append or mark are killed like failed for good (the tests of the writes
            // cover that); the others are killed for real.
            if (druh >= 1 && druh <= 4)
                porucha.zabitie = 0;
            if (stopa) {
                static const char* const nazvy[] = {"start",  "nový tovar",   "zmena", "zmazanie",
                                                    "nákup",  "vyčistenie",   "",      "nový tovar",
                                                    "záloha", "denná záloha", "obnova"};
                QString p;
                if (porucha.krok)
                    p += QStringLiteral(" krok %1 #%2%3 errno %4")
                             .arg(int(porucha.druh))
                             .arg(porucha.kty)
                             .arg(porucha.trvala ? "+" : "")
                             .arg(porucha.chyba);
                if (porucha.rozpocetSubor >= 0)
                    p += QStringLiteral(" zápis do %1 najviac %2 B")
                             .arg(porucha.rozpocetSubor)
                             .arg(porucha.rozpocet);
                if (porucha.skratenieSubor >= 0)
                    p += QStringLiteral(" skrátenie %1 zlyhá").arg(porucha.skratenieSubor);
                if (porucha.zabitie > 0)
                    p += QStringLiteral(" zabitie pred krokom %1").arg(porucha.zabitie);
                Stopa(QStringLiteral("%1%2").arg(QString::fromUtf8(nazvy[druh]), p));
            }
            switch (druh) {
            case 0:
                Start(v.Bajt(), porucha);
                break;
            case 1:
            case 7:
                NovyTovar(v, porucha);
                break;
            case 2:
                ZmenenyTovar(v, porucha);
                break;
            case 3:
                ZmazanyTovar(v, porucha);
                break;
            case 4:
                Predaj(v, porucha);
                break;
            case 5:
                Vycisti(v, porucha);
                break;
            case 8:
                Zalohuj(v, porucha);
                break;
            case 9:
                ZalohujDenne(v, porucha);
                break;
            case 10:
                Obnov(v, porucha);
                break;
            }
            // A removal that failed may leave what it was to remove, until a start removes it.
            zvyskyDovolene_ = zvyskyDovolene_ || hak_.zlyhaloOdstranenie;
            if (hak_.mrtvy)
                Zabity();
        }
        Skontroluj();
        if (stopa)
            Stopa(QStringLiteral("    -> %1 B / %2 B, %3 tovarov v pamäti%4")
                      .arg(Citaj(Cesta(Tovary)).size())
                      .arg(Citaj(Cesta(Nakupy)).size())
                      .arg(tovary_.size())
                      .arg(otvorene_ ? QString() : QStringLiteral(", program nebeží")));
    }

    // The outcome of a step of the file layer.
    template <class T> void Vysledok(const Result<T>& vysledok)
    {
        Stopa(vysledok ? QStringLiteral("    ok") : QStringLiteral("    zlyhalo: ") + vysledok.error());
    }

private:
    QString Cesta(const QString& nazov) const { return adresar_ + QLatin1Char('/') + nazov; }
    const QString& Cesta(Druh d) const { return db_[d].cesta; }
    const QString& Vedla() const { return vedla_; }
    const QString& Zaloha() const { return zaloha_; }
    RecordFile& Subor(Druh d)
    {
        return d == Tovary ? static_cast<RecordFile&>(*tovar_) : static_cast<RecordFile&>(*nakupy_);
    }

    // Faults for one step; the file-size faults reach the open databases.
    void Zapni(const Porucha& p)
    {
        hak_.porucha = p;
        hak_.volania = {};
        hak_.vsetky = 0;
        hak_.zlyhalPremenovanie = false;
        hak_.zlyhalo = false;
        hak_.zlyhaloOdstranenie = false;
        if (!otvorene_)
            return;
        if (p.rozpocetSubor >= 0)
            subory_.setWriteBudget(db_[p.rozpocetSubor].nazov, p.rozpocet);
        if (p.skratenieSubor >= 0)
            subory_.setFails(Step::Truncate, db_[p.skratenieSubor].nazov, true);
    }
    void Vypni()
    {
        hak_.porucha = Porucha();
        for (const Databaza& db : db_) {
            subory_.setWriteBudget(db.nazov, -1);
            subory_.setFails(Step::Truncate, db.nazov, false);
        }
    }

    void Zatvor()
    {
        if (tovar_)
            tovar_->close();
        if (nakupy_)
            nakupy_->close();
        tovar_.reset();
        nakupy_.reset();
        tovary_.clear();
        otvorene_ = false;
    }

    // The file is now as one of `moznosti` says (the first is the state before the step). Any
    // other than the first, or damage behind its records, means the step could not undo its
    // write; the file must then refuse every further write until the next start.
    void Prijmi(Druh d, const std::vector<std::vector<Zaznam>>& moznosti)
    {
        Databaza& db = db_[d];
        const Pohlad teraz = db.Rozober(Citaj(Cesta(d)));
        Over(teraz.stav == Stav::Nacitane, "a failed write left a file that does not load");
        const auto zhoda = std::find(moznosti.begin(), moznosti.end(), teraz.zaznamy);
        Over(zhoda != moznosti.end(), "a failed write left the file changed otherwise than its own step");
        if (zhoda != moznosti.begin() || teraz.poskodenie)
            db.musiOdmietat = true;
        db.viditelny = teraz;
    }

    // ---- start

    // The program's start: both files opened, both read, then finished in their order, goods
    // first; damage repaired or, if declined, the program ends. `rozhodnutia` bit 0 and 1 say
    // whether to repair the goods and the purchases file.
    bool Start(std::uint8_t rozhodnutia, const Porucha& porucha)
    {
        Zatvor();
        for (Databaza& db : db_)
            db.musiOdmietat = false;
        std::array<QByteArray, 2> pred = {Citaj(Cesta(Tovary)), Citaj(Cesta(Nakupy))};
        // After a restore ended part way the pair is known only once the start has put it in order.
        if (!nedokoncenaObnova_)
            for (Druh d : {Tovary, Nakupy})
                Over(db_[d].Rozober(pred[d]) == db_[d].viditelny,
                     "a file changed while the program was not running");

        tovar_ = std::make_unique<DatabazaTovaru>(adresar_);
        nakupy_ = std::make_unique<DatabazaNakupov>(adresar_);
        otvorene_ = true;
        Zapni(porucha);
        const bool vysiel = StartSuborov(rozhodnutia, pred);
        const bool bezChyby = !hak_.zlyhalo && !hak_.mrtvy;
        Vypni();
        if (!vysiel) {
            Zatvor();
            return false;
        }
        // A start that nothing disturbed removed what was left of steps ended part way.
        if (bezChyby)
            zvyskyDovolene_ = false;
        return true;
    }

    bool StartSuborov(std::uint8_t rozhodnutia, std::array<QByteArray, 2>& pred)
    {
        const Result<> otvorenyTovar = tovar_->open();
        const Result<> otvorene = otvorenyTovar ? nakupy_->open() : otvorenyTovar;
        if (!otvorene) {
            Stopa(QStringLiteral("    neotvorené: ") + otvorene.error());
            Over(!otvorene.error().isEmpty(), "a failed open tells nothing");
            // Opening may create an empty file where none was; it loads as the missing one did.
            NezmeneneOd(pred);
            return false;
        }
        // What a restore or a cleanup ended part way left is finished or undone first.
        const Result<QString> poriadok = DataFolder::putInOrder(*tovar_, *nakupy_);
        Vysledok(poriadok);
        if (!poriadok) {
            Over(!poriadok.error().isEmpty(), "a start that cannot put the databases in order tells nothing");
            return false;
        }
        if (poriadok->isEmpty())
            Over(!nedokoncenaObnova_ || nedokoncenaObnova_->bezStopy(*this),
                 "a restore ended part way was put in order without a word");
        if (nedokoncenaObnova_)
            PrevezmiObnovu();
        pred = {Citaj(Cesta(Tovary)), Citaj(Cesta(Nakupy))};
        Result<Loaded<GoodsBlock>> tovary = tovar_->Rozober();
        Result<Loaded<PurchaseBlock>> nakupy = nakupy_->Rozober();
        // A file that cannot be read loads as one without its header, which its bytes are not.
        Over(PohladNa(tovary) == db_[Tovary].viditelny,
             "loading the goods file differs from reading its bytes");
        Over(PohladNa(nakupy) == db_[Nakupy].viditelny,
             "loading the purchases file differs from reading its bytes");

        if (!DokonciNacitanie(Tovary, tovary, (rozhodnutia & 1) != 0, pred))
            return false;
        if (!DokonciNacitanie(Nakupy, nakupy, (rozhodnutia & 2) != 0, pred))
            return false;
        for (const Hudba* t : tovary->records)
            tovary_.push_back(std::make_unique<Hudba>(*t));
        return true;
    }

    // The end of a load on the writing side: a file without its header ends the program, a new
    // file gets its header, damage is offered for repair.
    template <class Block>
    bool DokonciNacitanie(Druh d, Result<Loaded<Block>>& nacitanie, bool opravit,
                          const std::array<QByteArray, 2>& pred)
    {
        Databaza& db = db_[d];
        if (!nacitanie) {
            // The program ends without touching the file; the user restores it from a backup.
            Over(Citaj(Cesta(d)) == pred[d], "a file without its header was changed");
            Zatvor();
            Zapis(Cesta(d), db.zaloha);
            db.viditelny = db.Rozober(db.zaloha);
            return false;
        }
        const Result<> dokoncene = Subor(d).finishLoad(*nacitanie);
        if (!dokoncene) {
            Vysledok(dokoncene);
            // A new file whose header did not get written: at most a part of the header is there.
            Over(nacitanie->newFile, "finishing the load of a file that was not new failed");
            Over(!dokoncene.error().isEmpty(), "a failed header write tells nothing");
            const QByteArray teraz = Citaj(Cesta(d));
            Over(pred[d].isEmpty() && db.hlavicka.startsWith(teraz),
                 "a failed header write left other bytes");
            db.viditelny = db.Rozober(teraz);
            Over(db.viditelny.zaznamy.empty(), "a part of a header loads records");
            return false;
        }
        return Dokonci(d, nacitanie->damage, opravit, pred);
    }

    // A file that did not lead to a session is as it was, save for an empty file made by opening.
    void NezmeneneOd(const std::array<QByteArray, 2>& pred)
    {
        for (Druh d : {Tovary, Nakupy}) {
            const QByteArray teraz = Citaj(Cesta(d));
            Over(teraz == pred[d], "a start that failed changed a file");
        }
    }

    // A loaded file: a new one holds exactly its header; damage is repaired or, if declined, the
    // program ends.
    bool Dokonci(Druh d, const std::optional<MiestoPoskodenia>& poskodenie, bool opravit,
                 const std::array<QByteArray, 2>& pred)
    {
        Databaza& db = db_[d];
        RecordFile& subor = Subor(d);
        if (pred[d].isEmpty())
            Over(Citaj(Cesta(d)) == db.hlavicka.toByteArray(), "a new file did not get exactly its header");
        db.viditelny = db.Rozober(Citaj(Cesta(d)));
        if (!poskodenie) {
            Over(subor.repairQuestion().isEmpty(), "a question about a repair without damage");
            return true;
        }
        const QString otazka = subor.repairQuestion();
        Over(!otazka.isEmpty() && otazka.contains(poskodenie->BocnySubor),
             "the repair question does not name the side file");
        Stopa(QStringLiteral("    %1 poškodená od bajtu %2%3")
                  .arg(db.nazov)
                  .arg(poskodenie->Pozicia)
                  .arg(opravit ? "" : ", oprava odmietnutá"));
        if (!opravit) {
            Over(Citaj(Cesta(d)) == pred[d], "declining a repair changed the file");
            return false;
        }
        const QString bocny = Cesta(poskodenie->BocnySubor);
        Over(!Existuje(bocny), "the side file of a repair is taken");
        const std::uint32_t od = poskodenie->Pozicia;
        const QByteArray skratene = pred[d].first(std::min<qsizetype>(od, pred[d].size()));
        const QByteArray poskodene = pred[d].sliced(skratene.size());
        const Result<> opravene = subor.repair();
        Stopa(QStringLiteral("    oprava %1 od bajtu %2").arg(db.nazov).arg(od));
        Vysledok(opravene);
        const QByteArray teraz = Citaj(Cesta(d));
        if (opravene) {
            Over(Citaj(bocny) == poskodene, "the side file does not hold exactly the damaged part");
            Over(teraz ==
                     skratene + db.hlavicka.sliced(std::min<qsizetype>(od, db.hlavicka.size())).toByteArray(),
                 "a repaired file is not cut at the damage");
            bocne_.push_back({bocny, poskodene});
            db.viditelny = db.Rozober(teraz);
            Over(!db.viditelny.poskodenie && db.viditelny.stav == Stav::Nacitane,
                 "a repaired file is still damaged");
            return true;
        }
        // Until the file is cut nothing is changed and no side file is left; once it is cut, the
        // side file holds the damaged part. A side file that could not be removed again (a kill,
        // a failed removal) is a copy of the damaged part beside the whole file.
        Over(!opravene.error().isEmpty(), "a failed repair tells nothing");
        const bool bocnyMohol = hak_.mrtvy || hak_.zlyhaloOdstranenie;
        if (!Existuje(bocny)) {
            Over(teraz == pred[d], "a failed repair changed the file without keeping the damaged part");
        } else {
            Over(Citaj(bocny) == poskodene,
                 "the side file of a failed repair does not hold the damaged part");
            Over((bocnyMohol && teraz == pred[d]) ||
                     (teraz.startsWith(skratene) &&
                      db.hlavicka.sliced(std::min<qsizetype>(od, db.hlavicka.size()))
                          .startsWith(teraz.sliced(skratene.size()))),
                 "a failed repair left the file neither whole nor cut at the damage");
            bocne_.push_back({bocny, poskodene});
        }
        db.viditelny = db.Rozober(teraz);
        return false;
    }

    // A step that needs the program running starts it first, repairing whatever it finds.
    bool Bezi() { return otvorene_ || Start(3, Porucha()); }

    // ---- goods

    std::vector<Zaznam> SoZaznamom(std::vector<Zaznam> zaznamy, const Zaznam& z)
    {
        zaznamy.push_back(z);
        return zaznamy;
    }
    std::vector<Zaznam> BezZaznamu(std::vector<Zaznam> zaznamy, std::uint32_t pozicia)
    {
        zaznamy.erase(std::remove_if(zaznamy.begin(), zaznamy.end(),
                                     [pozicia](const Zaznam& z) { return z.pozicia == pozicia; }),
                      zaznamy.end());
        return zaznamy;
    }
    std::uint32_t Velkost(Druh d) const
    {
        struct stat st {};
        Over(::stat(QFile::encodeName(Cesta(d)).constData(), &st) == 0, "a database is missing");
        return std::uint32_t(st.st_size);
    }

    void NovyTovar(Vstup& v, const Porucha& porucha)
    {
        if (!Bezi())
            return;
        Hudba pracovny;
        NaplnTovar(v, pracovny);
        pracovny.PoziciaZaznamu = v.Cislo<std::uint16_t>();
        const std::uint32_t predtym = pracovny.PoziciaZaznamu;
        QByteArray zaznam;
        const bool daSaUlozit = bool(FormatTovaru::Zloz(pracovny, zaznam));
        const std::uint32_t koniec = Velkost(Tovary);
        const std::vector<Zaznam> pred = db_[Tovary].viditelny.zaznamy;

        Zapni(porucha);
        Result<std::unique_ptr<Hudba>> ulozeny = tovar_->UlozNovyTovar(pracovny);
        Vypni();
        Vysledok(ulozeny);
        if (!ulozeny) {
            Over(!ulozeny.error().isEmpty(), "a failed new item tells nothing");
            Over(pracovny.PoziciaZaznamu == predtym, "a failed new item moved the working item");
            if (daSaUlozit)
                Prijmi(Tovary, {pred, SoZaznamom(pred, {koniec, zaznam})});
            else
                Prijmi(Tovary, {pred});
            return;
        }
        std::unique_ptr<Hudba> novy = std::move(*ulozeny);
        Over(novy != nullptr, "a new item succeeded without an item");
        Over(daSaUlozit, "an item the writer refuses was stored");
        Over(!db_[Tovary].musiOdmietat, "a write succeeded after one that could not be undone");
        Over(novy->PoziciaZaznamu == koniec && pracovny.PoziciaZaznamu == koniec,
             "a new item is not at the end");
        Over(ZaznamTovaru(*novy) == zaznam, "the item read back differs from the item stored");
        Over(novy->DajNazov() == novy->DajInterpreta() + QStringLiteral(" - ") + novy->DajAlbum(),
             "the item read back has no composed name");
        db_[Tovary].viditelny.zaznamy.push_back({koniec, zaznam, novy->JeUplny()});
        tovary_.push_back(std::move(novy));
    }

    // A record offset for a change or a deletion: mostly a live item's, sometimes one that is not
    // (in the header, inside a record, a deleted record's, the end of the file, anything).
    std::uint32_t Pozicia(Vstup& v)
    {
        const std::uint8_t druh = v.Bajt();
        const std::uint32_t zivy = tovary_.empty() ? 5 : tovary_[v.Bajt() % tovary_.size()]->PoziciaZaznamu;
        switch (druh % 8) {
        case 4:
            return v.Bajt() % 5;
        case 5:
            return zivy + 1 + v.Bajt() % 8;
        case 6:
            return zmazane_.empty() ? Velkost(Tovary) : zmazane_[v.Bajt() % zmazane_.size()];
        case 7:
            return v.Cislo<std::uint16_t>();
        default:
            return zivy;
        }
    }
    bool JeZivy(std::uint32_t pozicia) const
    {
        return std::any_of(tovary_.begin(), tovary_.end(),
                           [pozicia](const auto& t) { return t->PoziciaZaznamu == pozicia; });
    }
    void Odober(std::uint32_t pozicia)
    {
        tovary_.erase(std::remove_if(tovary_.begin(), tovary_.end(),
                                     [pozicia](const auto& t) { return t->PoziciaZaznamu == pozicia; }),
                      tovary_.end());
        db_[Tovary].viditelny.zaznamy = BezZaznamu(db_[Tovary].viditelny.zaznamy, pozicia);
        zmazane_.push_back(pozicia);
    }

    void ZmenenyTovar(Vstup& v, const Porucha& porucha)
    {
        if (!Bezi())
            return;
        const std::uint32_t stara = Pozicia(v);
        Hudba pracovny;
        NaplnTovar(v, pracovny);
        pracovny.PoziciaZaznamu = stara;
        QByteArray zaznam;
        const bool daSaUlozit = bool(FormatTovaru::Zloz(pracovny, zaznam));
        const std::uint32_t koniec = Velkost(Tovary);
        const std::vector<Zaznam> pred = db_[Tovary].viditelny.zaznamy;

        Zapni(porucha);
        Result<std::unique_ptr<Hudba>> ulozeny = tovar_->UlozZmenenyTovar(pracovny);
        Vypni();
        Vysledok(ulozeny);
        if (!ulozeny) {
            Over(!ulozeny.error().isEmpty(), "a failed change tells nothing");
            Over(pracovny.PoziciaZaznamu == stara, "a failed change moved the working item");
            // Never none of the two versions: the new one appended first, the old one marked second.
            const Zaznam z{koniec, zaznam};
            if (daSaUlozit)
                Prijmi(Tovary, {pred, SoZaznamom(pred, z), SoZaznamom(BezZaznamu(pred, stara), z)});
            else
                Prijmi(Tovary, {pred});
            return;
        }
        std::unique_ptr<Hudba> novy = std::move(*ulozeny);
        Over(novy != nullptr, "a change succeeded without an item");
        Over(daSaUlozit, "an item the writer refuses was stored");
        Over(JeZivy(stara), "a change succeeded on a record that is not a live item's");
        Over(!db_[Tovary].musiOdmietat, "a write succeeded after one that could not be undone");
        Over(novy->PoziciaZaznamu == koniec && pracovny.PoziciaZaznamu == koniec,
             "a changed item is not at the end");
        Over(ZaznamTovaru(*novy) == zaznam, "the item read back differs from the item stored");
        Odober(stara);
        db_[Tovary].viditelny.zaznamy.push_back({koniec, zaznam, novy->JeUplny()});
        tovary_.push_back(std::move(novy));
    }

    void ZmazanyTovar(Vstup& v, const Porucha& porucha)
    {
        if (!Bezi())
            return;
        const std::uint32_t pozicia = Pozicia(v);
        const std::vector<Zaznam> pred = db_[Tovary].viditelny.zaznamy;
        Zapni(porucha);
        const Result<> zmazany = tovar_->OznacZmazany(pozicia);
        Vypni();
        Vysledok(zmazany);
        if (!zmazany) {
            Over(!zmazany.error().isEmpty(), "a failed deletion tells nothing");
            Prijmi(Tovary, {pred, BezZaznamu(pred, pozicia)});
            return;
        }
        Over(JeZivy(pozicia), "a deletion succeeded on a record that is not a live item's");
        Over(!db_[Tovary].musiOdmietat, "a write succeeded after one that could not be undone");
        Odober(pozicia);
    }

    // ---- purchases

    void Predaj(Vstup& v, const Porucha& porucha)
    {
        if (!Bezi())
            return;
        auto kosik = NovyNakup(v);
        kosik->PoziciaZaznamu = v.Cislo<std::uint16_t>();
        const std::uint32_t predtym = kosik->PoziciaZaznamu;
        const std::size_t riadkov = kosik->Polozky().size();
        QByteArray zaznam;
        const bool daSaUlozit = bool(FormatNakupov::Zloz(*kosik, zaznam));
        const std::uint32_t koniec = Velkost(Nakupy);
        const std::vector<Zaznam> pred = db_[Nakupy].viditelny.zaznamy;

        Zapni(porucha);
        const Result<std::unique_ptr<Nakup>> ulozeny = nakupy_->UlozNakup(*kosik);
        Vypni();
        Vysledok(ulozeny);
        Over(kosik->Polozky().size() == riadkov, "storing a purchase changed the basket's lines");
        if (!ulozeny) {
            Over(!ulozeny.error().isEmpty(), "a failed purchase tells nothing");
            Over(kosik->PoziciaZaznamu == predtym, "a failed purchase moved the basket");
            if (daSaUlozit)
                Prijmi(Nakupy, {pred, SoZaznamom(pred, {koniec, zaznam})});
            else
                Prijmi(Nakupy, {pred});
            return;
        }
        Over(*ulozeny != nullptr, "a purchase succeeded without a purchase");
        Over(daSaUlozit, "a purchase the writer refuses was stored");
        Over(!db_[Nakupy].musiOdmietat, "a write succeeded after one that could not be undone");
        Over(kosik->PoziciaZaznamu == koniec, "a purchase is not at the end");
        Over(ZaznamNakupu(**ulozeny) == zaznam, "the purchase read back differs from the basket");
        const auto riadky = kosik->Polozky();
        const bool uplny = std::none_of(riadky.begin(), riadky.end(), [](const PolozkaNakupu& r) {
            return r.DajNazovTovaru().isEmpty() || r.Mnozstvo == 0 || r.Cena == 0;
        });
        db_[Nakupy].viditelny.zaznamy.push_back({koniec, zaznam, uplny});
    }

    // ---- cleanup

    void Vycisti(Vstup& v, const Porucha& porucha)
    {
        if (!Bezi())
            return;
        // The working item: a copy of a listed item, or one being entered.
        Hudba pracovny;
        const std::uint8_t druh = v.Bajt();
        if (!tovary_.empty() && druh % 2 == 0)
            pracovny = *tovary_[v.Bajt() % tovary_.size()];
        else
            pracovny.PoziciaZaznamu = Pozicia(v);
        const std::uint32_t pracovnyPred = pracovny.PoziciaZaznamu;
        std::vector<std::uint32_t> pozicie;
        QByteArray novy = FormatTovaru::Hlavicka.toByteArray();
        std::vector<Zaznam> zaznamy;
        for (const auto& t : tovary_) {
            pozicie.push_back(t->PoziciaZaznamu);
            zaznamy.push_back({std::uint32_t(novy.size()), ZaznamTovaru(*t), t->JeUplny()});
            novy += zaznamy.back().bajty;
        }
        // A last item that a start would take for a torn append gets a marked record behind it.
        if (!tovary_.empty() && !tovary_.back()->JeUplny())
            FormatTovaru::PripojZmazany(novy);
        const QByteArray dtb = Citaj(Cesta(Tovary));
        const bool bolaZaloha = Existuje(Zaloha());
        const QByteArray old = Citaj(Zaloha());

        Zapni(porucha);
        const Result<> vycistene = tovar_->Vycisti(tovary_, pracovny);
        Vysledok(vycistene);
        const bool zlyhalPremenovanie = hak_.zlyhalPremenovanie;
        Vypni();
        if (!vycistene) {
            Over(!vycistene.error().isEmpty(), "a failed cleanup tells nothing");
            Over(Citaj(Cesta(Tovary)) == dtb, "a failed cleanup changed the goods file");
            Over(Existuje(Zaloha()) == bolaZaloha && Citaj(Zaloha()) == old,
                 "a failed cleanup changed the backup");
            Over(pracovny.PoziciaZaznamu == pracovnyPred, "a failed cleanup moved the working item");
            for (std::size_t i = 0; i < tovary_.size(); ++i)
                Over(tovary_[i]->PoziciaZaznamu == pozicie[i], "a failed cleanup moved an item");
            return;
        }
        Over(!db_[Tovary].musiOdmietat, "a cleanup succeeded after a write that could not be undone");
        Over(Citaj(Cesta(Tovary)) == novy, "the cleaned file is not the items in list order");
        // The previous file is kept as the backup; only when even giving that name failed is the
        // backup left as it was.
        Over(Citaj(Zaloha()) == dtb ||
                 (zlyhalPremenovanie && Existuje(Zaloha()) == bolaZaloha && Citaj(Zaloha()) == old),
             "the cleanup did not keep the previous file as the backup");
        std::optional<std::uint32_t> pracovnyPo;
        for (std::size_t i = 0; i < tovary_.size(); ++i) {
            Over(tovary_[i]->PoziciaZaznamu == zaznamy[i].pozicia, "an item does not follow its record");
            if (!pracovnyPo && pozicie[i] == pracovnyPred)
                pracovnyPo = zaznamy[i].pozicia;
        }
        Over(pracovny.PoziciaZaznamu == pracovnyPo.value_or(pracovnyPred),
             "the working item does not follow its record");
        db_[Tovary].viditelny.zaznamy = zaznamy;
        zmazane_.clear();
    }

    // ---- backups, the day's copies, restores

    static QStringList Mena(const QString& priecinok)
    {
        QStringList mena;
        DIR* d = ::opendir(QFile::encodeName(priecinok).constData());
        if (!d)
            return mena;
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                mena.push_back(QFile::decodeName(e->d_name));
        ::closedir(d);
        return mena;
    }

    // What a copy of the goods file holds: its bytes, with the mark of every record live in memory
    // put back. Only after a failed mark that could not be taken back does the file have one; the
    // copy then holds both versions of the item, never none.
    QByteArray KopiaTovaru() const
    {
        QByteArray bajty = Citaj(Cesta(Tovary));
        for (const auto& t : tovary_) {
            const qsizetype znacka = qsizetype(t->PoziciaZaznamu) + FormatTovaru::PoziciaZnackyZmazania;
            if (znacka < bajty.size())
                bajty[znacka] = 0;
        }
        return bajty;
    }

    std::vector<std::uint32_t> ZiveZaznamy() const
    {
        std::vector<std::uint32_t> pozicie;
        for (const auto& t : tovary_)
            pozicie.push_back(t->PoziciaZaznamu);
        return pozicie;
    }

    // The program was killed: the system closes its files, nothing more of it runs.
    void Zabity()
    {
        Stopa(QStringLiteral("    zabitý"));
        Zatvor();
        hak_.mrtvy = false;
        hak_.porucha = Porucha();
        zvyskyDovolene_ = true;
    }

    // What a copy left: a pair that is the databases of its moment, or after a failure nothing,
    // unless a kill or a failed removal left a part of it (the goods copy alone, or the pair).
    void PrevezmiKopiu(const QString& tovar, const QString& nakupy, const std::array<QByteArray, 2>& teraz,
                       bool hotovo, bool mohloZostat)
    {
        if (hotovo)
            Over(Existuje(tovar) && Existuje(nakupy), "a backup that succeeded is not there");
        else
            Over(mohloZostat || (!Existuje(tovar) && !Existuje(nakupy)), "a failed backup left a part of it");
        Over(!Existuje(nakupy) || Existuje(tovar),
             "a backup's purchases copy is there without its goods copy");
        for (const auto& [cesta, obsah] : {std::pair{tovar, teraz[0]}, std::pair{nakupy, teraz[1]}}) {
            if (!Existuje(cesta))
                continue;
            Over(Citaj(cesta) == obsah, "a copy is not the database of its moment");
            kopie_[cesta] = obsah;
        }
    }

    void Zalohuj(Vstup&, const Porucha& porucha)
    {
        if (!Bezi())
            return;
        if (!Existuje(rucne_))
            Over(::mkdir(QFile::encodeName(rucne_).constData(), 0700) == 0, "no folder for the backups");
        const QString znacka =
            BackupFolder::freeStamp(rucne_, QStringLiteral("2024-01-01-%1").arg(++pocetZaloh_));
        const QString tovar = rucne_ + QLatin1Char('/') + BackupFolder::goodsName(znacka);
        const QString nakupy = rucne_ + QLatin1Char('/') + BackupFolder::purchasesName(znacka);
        const std::array<QByteArray, 2> teraz = {KopiaTovaru(), Citaj(Cesta(Nakupy))};
        bool upratane = false;
        Zapni(porucha);
        const Result<> hotovo = [&]() -> Result<> {
            Result<std::unique_ptr<DatabaseSnapshot>> snimka =
                DatabaseSnapshot::take(Cesta(Tovary), Cesta(Nakupy), ZiveZaznamy());
            if (!snimka)
                return Failure{snimka.error()};
            BackupFolder::removeLeftovers(rucne_);
            upratane = !hak_.zlyhaloOdstranenie && !hak_.mrtvy;
            return (*snimka)->write(rucne_, BackupFolder::goodsName(znacka),
                                    BackupFolder::purchasesName(znacka));
        }();
        const bool mohloZostat = hak_.mrtvy || hak_.zlyhaloOdstranenie;
        Vypni();
        Vysledok(hotovo);
        Over(hotovo || !hotovo.error().isEmpty(), "a failed backup tells nothing");
        PrevezmiKopiu(tovar, nakupy, teraz, bool(hotovo), mohloZostat);
        rucneZvysky_ = (rucneZvysky_ && !upratane) || mohloZostat;
    }

    void ZalohujDenne(Vstup& v, const Porucha& porucha)
    {
        if (!Bezi())
            return;
        // Days back and forth around one day: a clock set back, copies from days to come.
        const QDate den = QDate(2024, 3, 1).addDays(int(v.Bajt() % 32) - 8);
        // As the program: a day's copy once a day.
        if (BackupFolder::hasDailyCopy(denne_, den))
            return;
        const QString znacka = BackupFolder::dayStamp(den);
        const QString tovar = denne_ + QLatin1Char('/') + BackupFolder::goodsName(znacka);
        const QString nakupy = denne_ + QLatin1Char('/') + BackupFolder::purchasesName(znacka);
        const std::array<QByteArray, 2> teraz = {KopiaTovaru(), Citaj(Cesta(Nakupy))};
        const QList<QDate> buduce = BackupFolder::futureCopies(denne_, den);
        Zapni(porucha);
        const Result<> hotovo = [&]() -> Result<> {
            Result<std::unique_ptr<DatabaseSnapshot>> snimka =
                DatabaseSnapshot::take(Cesta(Tovary), Cesta(Nakupy), ZiveZaznamy());
            if (!snimka)
                return Failure{snimka.error()};
            return BackupFolder::makeDailyCopy(**snimka, denne_, den, 7);
        }();
        const bool mohloZostat = hak_.mrtvy || hak_.zlyhaloOdstranenie;
        Vypni();
        Vysledok(hotovo);
        Over(hotovo || !hotovo.error().isEmpty(), "a failed day's copy tells nothing");
        PrevezmiKopiu(tovar, nakupy, teraz, bool(hotovo), mohloZostat);
        // Seven days up to today; the days after it stay and do not count.
        const QList<QDate> dni = BackupFolder::dailyCopies(denne_);
        for (const QDate& buduci : buduce)
            Over(dni.contains(buduci), "a copy from after today was deleted");
        if (hotovo)
            Over(std::count_if(dni.begin(), dni.end(), [&](QDate d) { return d <= den; }) <= 7,
                 "more than seven days are kept");
    }

    void Obnov(Vstup& v, const Porucha& porucha)
    {
        if (!Bezi())
            return;
        // Any whole pair of copies: a backup, a day's copy, a pair an earlier restore kept.
        QStringList pary;
        for (const auto& [cesta, obsah] : kopie_) {
            const QString nakupy = BackupFolder::purchasesFor(cesta);
            if (!nakupy.isEmpty() && kopie_.count(nakupy) && Existuje(cesta) && Existuje(nakupy))
                pary.append(cesta);
        }
        if (pary.isEmpty())
            return;
        const QString tovar = pary[v.Bajt() % pary.size()];
        const QString nakupy = BackupFolder::purchasesFor(tovar);
        const std::array<QByteArray, 2> zaloha = {Citaj(tovar), Citaj(nakupy)};
        const std::array<QByteArray, 2> pred = {Citaj(Cesta(Tovary)), Citaj(Cesta(Nakupy))};
        const QString znacka =
            BackupFolder::freeStamp(adresar_, QStringLiteral("pred-obnovou-%1").arg(++pocetObnov_));
        const QString ponechanyTovar = Cesta(BackupFolder::goodsName(znacka));
        const QString ponechaneNakupy = Cesta(BackupFolder::purchasesName(znacka));
        Stopa(QStringLiteral("    zo zálohy %1").arg(tovar.mid(adresar_.size() + 1)));

        std::vector<std::unique_ptr<Hudba>> nove;
        bool naVzdy = false;
        Result<> obnovena = Failure{QString()};
        Zapni(porucha);
        {
            BackupRestore obnova(*tovar_, *nakupy_);
            obnovena = obnova.prepare(tovar, nakupy);
            if (obnovena)
                obnovena = obnova.replace(znacka);
            naVzdy = obnova.failedForGood();
            if (obnovena)
                for (const Hudba* t : obnova.takeGoods().records)
                    nove.push_back(std::make_unique<Hudba>(*t));
        }
        const bool zabity = hak_.mrtvy;
        const bool odstranenie = hak_.zlyhaloOdstranenie;
        Vypni();
        Vysledok(obnovena);
        Over(obnovena || !obnovena.error().isEmpty(), "a failed restore tells nothing");
        Over(!naVzdy || !obnovena, "a restore that succeeded failed for good");
        if (zabity || naVzdy) {
            // The program ends; the next start finds one pair or the other.
            nedokoncenaObnova_ = NedokoncenaObnova{pred, zaloha, ponechanyTovar, ponechaneNakupy};
            // Its work folder and journal are the next start's to finish with.
            zvyskyDovolene_ = true;
            if (!zabity)
                Zatvor();
            return;
        }
        if (!obnovena) {
            Over(Citaj(Cesta(Tovary)) == pred[0] && Citaj(Cesta(Nakupy)) == pred[1],
                 "a failed restore changed the databases");
            Over(odstranenie || (!Existuje(ponechanyTovar) && !Existuje(ponechaneNakupy)),
                 "a failed restore left the pair it kept");
            return;
        }
        Over(Citaj(Cesta(Tovary)) == zaloha[0] && Citaj(Cesta(Nakupy)) == zaloha[1],
             "a restore did not put the backup in place");
        PrevezmiPonechane(ponechanyTovar, ponechaneNakupy, pred);
        for (Druh d : {Tovary, Nakupy}) {
            db_[d].viditelny = db_[d].Rozober(zaloha[d]);
            db_[d].musiOdmietat = false;
        }
        zmazane_.clear();
        tovary_ = std::move(nove);
    }

    void PrevezmiPonechane(const QString& tovar, const QString& nakupy, const std::array<QByteArray, 2>& pred)
    {
        Over(Citaj(tovar) == pred[0] && Citaj(nakupy) == pred[1],
             "a restore did not keep the databases before it");
        kopie_[tovar] = pred[0];
        kopie_[nakupy] = pred[1];
    }

    // The start after a restore that had to end found one of the two pairs.
    void PrevezmiObnovu()
    {
        const NedokoncenaObnova o = *nedokoncenaObnova_;
        nedokoncenaObnova_.reset();
        const QByteArray t = Citaj(Cesta(Tovary));
        const QByteArray n = Citaj(Cesta(Nakupy));
        const bool zoZalohy = t == o.zaloha[0] && n == o.zaloha[1];
        Over(zoZalohy || (t == o.pred[0] && n == o.pred[1]), "a restore ended part way left a mixed pair");
        if (zoZalohy && Existuje(o.ponechanyTovar)) {
            PrevezmiPonechane(o.ponechanyTovar, o.ponechaneNakupy, o.pred);
        } else {
            Over(!Existuje(o.ponechanyTovar) && !Existuje(o.ponechaneNakupy),
                 "a restore undone left the pair it kept");
        }
        for (Druh d : {Tovary, Nakupy})
            db_[d].viditelny = db_[d].Rozober(d == Tovary ? t : n);
    }

    // ---- raw damage while the program is not running

    void Poskod(Vstup& v)
    {
        Zatvor();
        const std::uint8_t b = v.Bajt();
        const Druh d = Druh(b % 2);
        Databaza& db = db_[d];
        const QByteArray pred = Citaj(Cesta(d));
        db.zaloha = pred;
        QByteArray teraz = pred;
        qsizetype od = 0; // the first byte that may differ
        switch ((b / 2) % 3) {
        case 0:
            od = pred.isEmpty() ? 0 : v.Cislo<std::uint16_t>() % (pred.size() + 1);
            teraz.truncate(od);
            break;
        case 1: {
            od = pred.size();
            const int n = v.Bajt() % 64 + 1;
            for (int i = 0; i < n; ++i)
                teraz += char(v.Bajt());
            break;
        }
        case 2:
            if (pred.isEmpty())
                return;
            od = v.Cislo<std::uint16_t>() % pred.size();
            teraz[od] = char(teraz[od] ^ (v.Bajt() | 1));
            break;
        }
        if (!Existuje(Cesta(d)) && teraz.isEmpty())
            return;
        Zapis(Cesta(d), teraz);
        Stopa(QStringLiteral("poškodenie %1 od bajtu %2: %3 B -> %4 B")
                  .arg(db.nazov)
                  .arg(od)
                  .arg(pred.size())
                  .arg(teraz.size()));

        // The records that end before the first changed byte still load, save that the last of
        // them is taken for a torn append when it is not a whole item and nothing follows it.
        const Pohlad po = db.Rozober(teraz);
        if (od >= db.hlavicka.size() && db.viditelny.stav == Stav::Nacitane) {
            Over(po.stav == Stav::Nacitane, "damage behind the header spoilt the header");
            std::vector<Zaznam> zostali;
            for (const Zaznam& z : db.viditelny.zaznamy)
                if (qsizetype(z.pozicia) + z.bajty.size() <= od)
                    zostali.push_back(z);
            const std::vector<Zaznam> nacitane(
                po.zaznamy.begin(), po.zaznamy.begin() + std::min(po.zaznamy.size(), zostali.size()));
            const bool cele = nacitane == zostali;
            const bool bezPoslednej = !zostali.empty() && !zostali.back().uplny &&
                                      nacitane.size() + 1 == zostali.size() &&
                                      std::equal(nacitane.begin(), nacitane.end(), zostali.begin());
            Over(cele || bezPoslednej, "damage behind some records lost them");
        }
        db.viditelny = po;
    }

    // ---- after every step

    void Skontroluj()
    {
        // Nothing beside the run's directory, and in it only the databases, the backup and side
        // files; no file of a failed cleanup is left behind.
        QStringList vonku = vonku_.Mena();
        vonku.sort();
        Over(vonku == QStringList({QStringLiteral("data"), QStringLiteral("vedla")}) &&
                 Citaj(Vedla()) == "vedla",
             "something beside the run's directory was touched");
        for (const QString& nazov : dnu_.Mena()) {
            const bool databaza = nazov == db_[Tovary].nazov || nazov == db_[Nakupy].nazov ||
                                  nazov == QLatin1String(DatabazaTovaru::NazovZalohy);
            const bool bocny = nazov.startsWith(db_[Tovary].nazov + QStringLiteral(".poskodene-")) ||
                               nazov.startsWith(db_[Nakupy].nazov + QStringLiteral(".poskodene-"));
            const bool priecinok = Cesta(nazov) == rucne_ || Cesta(nazov) == denne_;
            const bool kopia = kopie_.count(Cesta(nazov)) > 0;
            const bool zvysok = zvyskyDovolene_ && (nazov.startsWith(QStringLiteral(".obnova-")) ||
                                                    platform::NewFile::isTemporary(nazov) ||
                                                    nazov.startsWith(QStringLiteral("tovar.old-")));
            // The pair a restore that had to end kept, until a start completes or undoes it.
            const bool ponechana =
                nedokoncenaObnova_ && (Cesta(nazov) == nedokoncenaObnova_->ponechanyTovar ||
                                       Cesta(nazov) == nedokoncenaObnova_->ponechaneNakupy);
            Over(databaza || bocny || priecinok || kopia || zvysok || ponechana,
                 "a file of the file layer was left behind");
        }
        // Every copy is a database at the moment it was made; nothing else is in the copies' folders.
        for (const auto& [priecinok, zvysky] :
             {std::pair{rucne_, rucneZvysky_}, std::pair{denne_, zvyskyDovolene_}}) {
            for (const QString& nazov : Mena(priecinok)) {
                const QString cesta = priecinok + QLatin1Char('/') + nazov;
                if (platform::NewFile::isTemporary(nazov)) {
                    Over(zvysky, "a copy's new file was left behind");
                    continue;
                }
                const auto kopia = kopie_.find(cesta);
                Over(kopia != kopie_.end(), "a copy that was never made");
                Over(Citaj(cesta) == kopia->second, "a copy is not the database of its moment");
            }
        }
        for (const auto& [cesta, obsah] : kopie_)
            Over(!Existuje(cesta) || Citaj(cesta) == obsah, "a copy changed");
        for (const auto& [cesta, obsah] : bocne_)
            Over(Citaj(cesta) == obsah, "a side file changed");

        // Which pair a restore that had to end left is for the next start to find.
        if (nedokoncenaObnova_)
            return;
        for (Druh d : {Tovary, Nakupy}) {
            const Pohlad teraz = db_[d].Rozober(Citaj(Cesta(d)));
            if (stopa && !(teraz == db_[d].viditelny))
                Stopa(QStringLiteral("    %1 sa načíta ako %2, očakávané %3")
                          .arg(db_[d].nazov, Popis(teraz), Popis(db_[d].viditelny)));
            Over(teraz == db_[d].viditelny, "a file does not load as the steps left it");
        }
        if (!otvorene_ || db_[Tovary].musiOdmietat)
            return;
        // The items of the session are what a start would load.
        Over(tovary_.size() == db_[Tovary].viditelny.zaznamy.size(),
             "the items in memory differ from the file");
        for (std::size_t i = 0; i < tovary_.size(); ++i) {
            const Zaznam& z = db_[Tovary].viditelny.zaznamy[i];
            Over(tovary_[i]->PoziciaZaznamu == z.pozicia && ZaznamTovaru(*tovary_[i]) == z.bajty,
                 "an item in memory differs from its record");
        }
    }

    QString koren_;
    QString adresar_;
    QString vedla_;
    QString zaloha_;
    // The folder of the backups made on demand, and the folder of the day's copies.
    QString rucne_;
    QString denne_;
    Adresar vonku_;
    Adresar dnu_;
    std::array<Databaza, 2> db_;
    Hak hak_;
    // In place for the whole run, so that it knows every file the run opens; it outlives them.
    FailingFileSystem subory_;
    std::unique_ptr<DatabazaTovaru> tovar_;
    std::unique_ptr<DatabazaNakupov> nakupy_;
    bool otvorene_ = false;
    // The goods items of the session, in list order.
    std::vector<std::unique_ptr<Hudba>> tovary_;
    // Offsets of records marked in this file (for offsets that are no live item's).
    std::vector<std::uint32_t> zmazane_;
    std::vector<std::pair<QString, QByteArray>> bocne_;
    // Every copy made (backups, the day's copies, the pairs a restore kept): what it must hold.
    std::map<QString, QByteArray> kopie_;
    int pocetZaloh_ = 0;
    int pocetObnov_ = 0;
    // What steps ended part way (a kill, a removal that failed) may leave, until a start that
    // nothing disturbed, or the next backup into the folder, removes it.
    bool zvyskyDovolene_ = false;
    bool rucneZvysky_ = false;
    // A restore that had to end (killed, or failed for good): the next start finds either pair.
    struct NedokoncenaObnova {
        std::array<QByteArray, 2> pred;
        std::array<QByteArray, 2> zaloha;
        QString ponechanyTovar;
        QString ponechaneNakupy;
        // Whether the restore left no trace a start could tell about: killed before its work
        // folder, or after its last change.
        bool bezStopy(const Beh& beh) const
        {
            const QByteArray t = Citaj(beh.Cesta(Tovary));
            const QByteArray n = Citaj(beh.Cesta(Nakupy));
            const bool predtym = t == pred[0] && n == pred[1] && !Existuje(ponechanyTovar);
            const bool potom =
                t == zaloha[0] && n == zaloha[1] && Existuje(ponechanyTovar) && Existuje(ponechaneNakupy);
            return predtym || potom;
        }
    };
    std::optional<NedokoncenaObnova> nedokoncenaObnova_;
};

// A run's files live under a directory of its own; on tmpfs the flushes cost nothing.
QString NovyKoren()
{
    const QString zaklad =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QByteArray sablona = QFile::encodeName(QDir(zaklad).filePath(QStringLiteral("fuzz_subory-XXXXXX")));
    Over(mkdtemp(sablona.data()) != nullptr && ::mkdir((sablona + "/data").constData(), 0700) == 0,
         "no directory for the run");
    return QFile::decodeName(sablona);
}

constexpr int NajviacKrokov = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString koren = NovyKoren();
    {
        Vstup v(data, size);
        Beh beh(koren);
        for (int i = 0; i < NajviacKrokov && !v.Koniec(); ++i)
            beh.Krok(v);
    }
    // Files, and folders of files (the copies', a restore's work folder), were made in the run's
    // directory.
    const QString dnu = koren + QStringLiteral("/data");
    for (const QString& nazov : Adresar(dnu).Mena()) {
        const QByteArray cesta = QFile::encodeName(dnu + QLatin1Char('/') + nazov);
        if (::unlink(cesta.constData()) == 0)
            continue;
        for (const QString& vnutri : Adresar(dnu + QLatin1Char('/') + nazov).Mena())
            ::unlink(
                QFile::encodeName(dnu + QLatin1Char('/') + nazov + QLatin1Char('/') + vnutri).constData());
        ::rmdir(cesta.constData());
    }
    ::rmdir(QFile::encodeName(dnu).constData());
    ::unlink(QFile::encodeName(koren + QStringLiteral("/vedla")).constData());
    Over(::rmdir(QFile::encodeName(koren).constData()) == 0, "the run's directory cannot be removed");
    return 0;
}
