#include "Nakup.h"

#include "Clock.h"

Nakup::Nakup() : DatumNakupu(platform::Clock::nowValue()) {}
