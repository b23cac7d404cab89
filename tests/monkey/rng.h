// The monkey's random source.
#pragma once

#include <cstdint>

namespace monkey {

// splitmix64: small, fast, and the same on every platform and standard library.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed ^ 0x6d6f6e6b6579ull) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // lo to hi, both included.
    int range(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    double real(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1.0p-53;
    }
    bool chance(double p) { return real(0, 1) < p; }

  private:
    uint64_t state_;
};

}  // namespace monkey
