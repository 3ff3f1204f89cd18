#pragma once

#include "model/Hudba.h"

// The i-th goods item of a generated catalogue of `pocet` items: Slovak artists, every carrier,
// genre and warranty, names spread so that sorting has work to do.
Hudba goodsSample(int i, int pocet);
