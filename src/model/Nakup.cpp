#include "Nakup.h"

#include "platform/Clock.h"

std::atomic<std::uint64_t> Nakup::zmenyVOddeleni_{0};

Nakup::Nakup() : DatumNakupu(platform::Clock::nowValue()) {}

Nakup::Nakup(const Nakup& other)
{
    *this = other;
}

Nakup& Nakup::operator=(const Nakup& other)
{
    if (this == &other)
        return *this;
    DatumNakupu = other.DatumNakupu;
    CenaCelkom = other.CenaCelkom;
    Zmenene();
    Dalsi = other.Dalsi;
    PoziciaZaznamu = other.PoziciaZaznamu;
    maZoznam_ = other.maZoznam_;
    vBloku_ = nullptr;
    pocetVBloku_ = 0;
    // A copy owns its lines, whatever the form of the original's.
    if (other.maZoznam_) {
        const auto polozky = other.Polozky();
        vlastne_ = std::make_unique<std::vector<PolozkaNakupu>>(polozky.begin(), polozky.end());
    } else {
        vlastne_.reset();
    }
    return *this;
}

std::span<const PolozkaNakupu> Nakup::Polozky() const
{
    if (vlastne_)
        return *vlastne_;
    return {vBloku_, pocetVBloku_};
}

void Nakup::ZalozZoznamPoloziek()
{
    vlastne_ = std::make_unique<std::vector<PolozkaNakupu>>();
    vBloku_ = nullptr;
    pocetVBloku_ = 0;
    maZoznam_ = true;
}

void Nakup::ZrusZoznamPoloziek()
{
    vlastne_.reset();
    vBloku_ = nullptr;
    pocetVBloku_ = 0;
    maZoznam_ = false;
}

void Nakup::PridajPolozku(PolozkaNakupu polozka)
{
    CenaCelkom = static_cast<float>(static_cast<long double>(CenaCelkom) + polozka.DajCenuPresne());
    if (!vlastne_) {
        const auto doteraz = Polozky();
        vlastne_ = std::make_unique<std::vector<PolozkaNakupu>>(doteraz.begin(), doteraz.end());
        vBloku_ = nullptr;
        pocetVBloku_ = 0;
    }
    maZoznam_ = true;
    vlastne_->push_back(std::move(polozka));
}

void Nakup::PouziPolozky(const PolozkaNakupu* polozky, std::uint32_t pocet)
{
    vlastne_.reset();
    vBloku_ = polozky;
    pocetVBloku_ = pocet;
    maZoznam_ = true;
}
