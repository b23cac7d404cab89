// The random sources the game draws from. All can be seeded, so a run is replayable.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <utility>

namespace eng {

// The engine's shared 32-bit Mersenne Twister (seeded from the clock unless seeded). Seeding it
// seeds the shuffle source too.
std::mt19937& sharedRandom();
void seedSharedRandom(uint32_t seed);

// The standard library's own shuffle generator, apart from the shared engine: shuffling a list
// never changes the shared engine's later draws.
std::minstd_rand& shuffleRandom();

// Shuffles [first, last): each position from the first to the second-to-last is swapped with a
// uniformly chosen position at or after it, drawn from shuffleRandom().
template <class RandomIt>
void randomShuffle(RandomIt first, RandomIt last) {
    using Diff = typename std::iterator_traits<RandomIt>::difference_type;
    const Diff n = std::distance(first, last);
    for (Diff i = 0; i + 1 < n; ++i) {
        std::uniform_int_distribution<Diff> pick(i, n - 1);
        using std::swap;
        swap(first[i], first[pick(shuffleRandom())]);
    }
}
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
