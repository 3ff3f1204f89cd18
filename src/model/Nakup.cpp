#include "Nakup.h"

#include "Clock.h"

Nakup::Nakup() : DatumNakupu(platform::Clock::nowValue()) {}

void Nakup::PridajPolozku(std::unique_ptr<PolozkaNakupu> polozka)
{
    if (!polozka)
        return;
    const long double suma =
        static_cast<long double>(CenaCelkom) + static_cast<long double>(polozka->Cena) * polozka->Mnozstvo;
    CenaCelkom = static_cast<float>(suma);
    if (!Polozky)
        Polozky.emplace();
    Polozky->push_back(std::move(polozka));
}
