#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The form in which a warranty period is read or set.
enum FormaZarucnejDoby : std::int32_t { AkoText = 0, AkoIndex = 1, AkoDni = 2 };

// What every kind of goods has. Items are only ever created, copied and destroyed as their
// concrete kind, so the destructor is protected rather than virtual.
class Tovar {
public:
    static constexpr int PocetZarucnychDob = 21;
    static constexpr std::array<std::int32_t, PocetZarucnychDob> ZakladneZarucneDoby = {
        -1, 1, 2, 3, 4, 5, 6, 7, 14, 21, 30, 60, 90, 120, 150, 180, 270, 360, 540, 720, 1080};

    virtual QString NazovOddelenia() const = 0;
    virtual QString DruhTovaru() const = 0;

    const QString& DajNazov() const { return Nazov; }
    void NastavNazov(const QString& v) { Nazov = v; }
    float DajNakupnuCenu() const { return NakupnaCena; }
    void NastavNakupnuCenu(float v) { NakupnaCena = v; }
    float DajPredajnuCenu() const { return PredajnaCena; }
    void NastavPredajnuCenu(float v) { PredajnaCena = v; }
    double DajDatumVyroby() const { return DatumVyroby; }
    void NastavDatumVyroby(double v) { DatumVyroby = v; }
    float DajStavNaSklade() const { return StavNaSklade; }
    void NastavStavNaSklade(float v) { StavNaSklade = v; }
    const QString& DajMernuJednotku() const { return MernaJednotka; }
    void NastavMernuJednotku(const QString& v) { MernaJednotka = v; }
    float DajJednotkovuCenu() const { return JednotkovaCena; }
    void NastavJednotkovuCenu(float v) { JednotkovaCena = v; }

    // AkoText: the warranty text; AkoIndex / AkoDni: the index or the days go to `vystup`.
    QString DajZarucnuDobu(FormaZarucnejDoby forma, std::int32_t* vystup = nullptr) const;
    void NastavZarucnuDobu(FormaZarucnejDoby forma, std::int32_t hodnota);
    // The warranty text for any number of days, also one that is no table entry.
    static QString TextZarucnejDoby(std::int32_t dni);

    // True when a's name sorts strictly before b's in the user's locale collation (case-sensitive).
    static bool NazovPredchadza(const Tovar& a, const Tovar& b);

protected:
    Tovar();
    Tovar(const Tovar&) = default;
    Tovar& operator=(const Tovar&) = default;
    ~Tovar() = default;

private:
    QString Nazov;
    float NakupnaCena = 0;
    float PredajnaCena = 0;
    double DatumVyroby = 0;
    std::int32_t ZarucnaDoba = -1;
    float StavNaSklade = 0;
    QString MernaJednotka;
    float JednotkovaCena = 0;
    std::array<std::int32_t, PocetZarucnychDob> ZarucneDoby = ZakladneZarucneDoby;
};
