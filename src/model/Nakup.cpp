/*
 * Keeps a purchase's lines and total. Lines are read through Polozky() from vlastne_ or, without
 * it, from the borrowed block; edits go through VlastnePolozky(), which first copies block lines.
 * maZoznam_ tells an empty list from none.
 */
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
    // Without this check, self-assignment would clear vBloku_ before the block's lines were
    // copied.
    if (this == &other)
        return *this;
    DatumNakupu = other.DatumNakupu;
    CenaCelkom = other.CenaCelkom;
    // The fields above are written without their setters, so the change is reported here;
    // vOddeleni_ stays the target's own.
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

// The total is left as it was; the same holds for ZrusZoznamPoloziek.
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
    // The price is read before the line is moved away.
    CenaCelkom = static_cast<float>(static_cast<long double>(CenaCelkom) + polozka.DajCenuPresne());
    VlastnePolozky().push_back(std::move(polozka));
}

std::vector<PolozkaNakupu>& Nakup::VlastnePolozky()
{
    if (!vlastne_) {
        const auto doteraz = Polozky();
        vlastne_ = std::make_unique<std::vector<PolozkaNakupu>>(doteraz.begin(), doteraz.end());
        vBloku_ = nullptr;
        pocetVBloku_ = 0;
    }
    maZoznam_ = true;
    return *vlastne_;
}

void Nakup::SpocitajCenuCelkom()
{
    float celkom = 0;
    // Rounds after each line as PridajPolozku does: 16777216 + 1 + 1 stays 16777216, while
    // rounding once at the end would give 16777218.
    for (const PolozkaNakupu& polozka : Polozky())
        celkom = static_cast<float>(static_cast<long double>(celkom) + polozka.DajCenuPresne());
    NastavCenuCelkom(celkom);
}

void Nakup::OdoberPolozku(std::size_t index)
{
    // Checked before VlastnePolozky(), so a bad index neither copies block lines nor attaches a
    // list.
    if (index >= Polozky().size())
        return;
    std::vector<PolozkaNakupu>& polozky = VlastnePolozky();
    polozky.erase(polozky.begin() + static_cast<std::ptrdiff_t>(index));
    SpocitajCenuCelkom();
}

void Nakup::ZmenMnozstvoPolozky(std::size_t index, float mnozstvo)
{
    if (index >= Polozky().size())
        return;
    VlastnePolozky()[index].Mnozstvo = mnozstvo;
    SpocitajCenuCelkom();
}

void Nakup::PouziPolozky(const PolozkaNakupu* polozky, std::uint32_t pocet)
{
    vlastne_.reset();
    vBloku_ = polozky;
    pocetVBloku_ = pocet;
    // Set even when `pocet` is 0: the purchase then has an empty list.
    maZoznam_ = true;
}
