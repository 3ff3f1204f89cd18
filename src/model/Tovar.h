#pragma once

#include "model/TextyTovaru.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>

class Oddelenie;

// The form in which a warranty period is read or set.
enum FormaZarucnejDoby : std::int32_t { AkoText = 0, AkoIndex = 1, AkoDni = 2 };

// What every kind of goods has. Items are only ever created, copied and destroyed as their
// concrete kind, so the destructor is protected rather than virtual.
class Tovar {
public:
    static constexpr int PocetZarucnychDob = 21;
    // The selectable warranty periods in days. Nothing changes them, so every item reads this one
    // table instead of carrying a copy.
    static constexpr std::array<std::int32_t, PocetZarucnychDob> ZarucneDoby = {
        -1, 1, 2, 3, 4, 5, 6, 7, 14, 21, 30, 60, 90, 120, 150, 180, 270, 360, 540, 720, 1080};

    virtual QString NazovOddelenia() const = 0;
    virtual QString DruhTovaru() const = 0;

    QString DajNazov() const { return Texty.Daj(TextyTovaru::Nazov); }
    void NastavNazov(const QString& v);
    float DajNakupnuCenu() const { return NakupnaCena; }
    void NastavNakupnuCenu(float v) { NakupnaCena = v; }
    float DajPredajnuCenu() const { return PredajnaCena; }
    void NastavPredajnuCenu(float v) { PredajnaCena = v; }
    double DajDatumVyroby() const { return DatumVyroby; }
    void NastavDatumVyroby(double v) { DatumVyroby = v; }
    float DajStavNaSklade() const { return StavNaSklade; }
    void NastavStavNaSklade(float v) { StavNaSklade = v; }
    QString DajMernuJednotku() const { return Texty.Daj(TextyTovaru::MernaJednotka); }
    void NastavMernuJednotku(const QString& v) { Texty.Nastav(TextyTovaru::MernaJednotka, v); }
    bool MaMernuJednotku() const { return !Texty.JePrazdny(TextyTovaru::MernaJednotka); }
    float DajJednotkovuCenu() const { return JednotkovaCena; }
    void NastavJednotkovuCenu(float v) { JednotkovaCena = v; }

    // AkoText: the warranty text; AkoIndex / AkoDni: the index or the days go to `vystup`.
    QString DajZarucnuDobu(FormaZarucnejDoby forma, std::int32_t* vystup = nullptr) const;
    void NastavZarucnuDobu(FormaZarucnejDoby forma, std::int32_t hodnota);
    // The warranty text for any number of days, also one that is no table entry.
    static QString TextZarucnejDoby(std::int32_t dni);

    // True when a's name sorts strictly before b's in the user's locale collation (case-sensitive).
    static bool NazovPredchadza(const Tovar& a, const Tovar& b);

    // The name's windows-1250 bytes while the item keeps the texts of its load; empty otherwise.
    QByteArrayView NazovVBloku() const { return Texty.NazovVBloku(); }

protected:
    Tovar();
    // An item about to be filled from a record: its date of manufacture is the record's, so the
    // clock is not read for it.
    explicit Tovar(double datumVyroby) : DatumVyroby(datumVyroby) {}
    Tovar(const Tovar& other);
    Tovar& operator=(const Tovar& other);
    ~Tovar() = default;

    TextyTovaru Texty;

private:
    friend class Oddelenie;

    float NakupnaCena = 0;
    float PredajnaCena = 0;
    double DatumVyroby = 0;
    std::int32_t ZarucnaDoba = -1;
    float StavNaSklade = 0;
    float JednotkovaCena = 0;

    // Kept by the department that holds the item, so its ordering keys follow a renamed item;
    // a copy starts outside any department.
    std::uint32_t verziaNazvu_ = 0;
    bool vOddeleni_ = false;
    static std::atomic<std::uint64_t> zmenyNazvovVOddeleni_;
};
