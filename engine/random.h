// The two random sources the game draws from. Both can be seeded, so a run is replayable.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace eng {

// The engine's shared 32-bit Mersenne Twister (seeded from the clock unless seeded).
std::mt19937& sharedRandom();
void seedSharedRandom(uint32_t seed);
// Uniform integer in [lo, hi] through std::uniform_int_distribution on the shared engine.
int randomInt(int lo, int hi);
// Uniform real in [lo, hi) through std::uniform_real_distribution<float>.
float randomReal(float lo, float hi);
// A real in [0, 1) made of two 32-bit draws (64 bits of randomness).
double randomCanonical();

// The system's arc4random by default; a seeded generator once a seed is given.
uint32_t arc4random();
void seedArc4random(std::optional<uint64_t> seed);

}  // namespace eng
