#include "engine/random.h"

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 36))
#define BRIMWELL_HAVE_SYSTEM_ARC4RANDOM 1
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
#define BRIMWELL_HAVE_SYSTEM_ARC4RANDOM 1
#endif

namespace eng {

std::mt19937& sharedRandom() {
    static std::mt19937 engine(
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return engine;
}

std::minstd_rand& shuffleRandom() {
    static std::minstd_rand engine(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return engine;
}

void seedSharedRandom(uint32_t seed) {
    sharedRandom().seed(seed);
    shuffleRandom().seed(seed);
}

int randomInt(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);  // the distribution's behaviour is undefined otherwise
    return std::uniform_int_distribution<int>(lo, hi)(sharedRandom());
}

float randomReal(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_real_distribution<float>(lo, hi)(sharedRandom());
}

double randomCanonical() {
    // The first draw is the low word, as std::generate_canonical<double, 64> combines them; done by
    // hand because some library versions of that function can return exactly 1.
    auto& engine = sharedRandom();
    const double low = static_cast<double>(engine());
    const double high = static_cast<double>(engine());
    const double u = (low + high * 0x1p32) * 0x1p-64;
    return u < 1.0 ? u : std::nextafter(1.0, 0.0);
}

namespace {

// A seeded arc4random: splitmix64, whose upper 32 bits pass the usual statistical batteries.
struct SeededSource {
    uint64_t state = 0;
    uint32_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
};

std::mutex arcMutex;
std::optional<SeededSource> seeded;

uint32_t systemArc4random() {
#ifdef BRIMWELL_HAVE_SYSTEM_ARC4RANDOM
    return ::arc4random();
#else
    static std::FILE* urandom = std::fopen("/dev/urandom", "rb");
    uint32_t v = 0;
    if (urandom && std::fread(&v, sizeof v, 1, urandom) == 1) return v;
    // No entropy source at all: fall back to the clock-seeded engine rather than a constant.
    static SeededSource fallback{
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    return fallback.next();
#endif
}

}  // namespace

uint32_t arc4random() {
    std::lock_guard lock(arcMutex);
    if (seeded) return seeded->next();
    return systemArc4random();
}

void seedArc4random(std::optional<uint64_t> seed) {
    std::lock_guard lock(arcMutex);
    if (seed)
        seeded = SeededSource{*seed};
    else
        seeded.reset();
}

}  // namespace eng
