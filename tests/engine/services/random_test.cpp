/*
 * Checks that the random helpers replay from a seed, keep to their bounds and draw in a fixed way
 * from one shared Mersenne Twister. Most tests seed that engine and then compare two runs, or
 * compare it with a std::mt19937 given the same seed. Shuffles and arc4random must leave the
 * shared engine where it was, which the tests see from its next output.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

// The three kinds take turns, so if one used a different number of engine steps on replay, the
// values after it would shift too.
std::vector<double> drawMix() {
    std::vector<double> out;
    for (int i = 0; i < 20; ++i) {
        out.push_back(eng::randomInt(1, 15));
        out.push_back(eng::randomReal(0.3f, 1.f));
        out.push_back(eng::randomCanonical());
    }
    return out;
}

TEST(Random, SeededSharedEngineReplaysEveryKindOfDraw) {
    eng::seedSharedRandom(1234);
    auto first = drawMix();
    eng::seedSharedRandom(1234);
    EXPECT_EQ(drawMix(), first);
    eng::seedSharedRandom(1235);
    EXPECT_NE(drawMix(), first);
}

TEST(Random, SharedEngineIsTheStandardMersenneTwister) {
    eng::seedSharedRandom(42);
    std::mt19937 reference(42);
    EXPECT_EQ(eng::sharedRandom()(), reference());
    std::uniform_int_distribution<int> ints(8, 170);
    // Both engines have given one output by now, so they enter the distribution in the same state.
    EXPECT_EQ(eng::randomInt(8, 170), ints(reference));
}

TEST(Random, CanonicalIsTwoDrawsLowWordFirst) {
    eng::seedSharedRandom(7);
    std::mt19937 reference(7);
    // Separate statements fix the order of the two draws. The factor is 2^32 and the divisor 2^64:
    // a low word of 0 and a high word of 2^31 give 0.5.
    const double low = reference();
    const double high = reference();
    EXPECT_DOUBLE_EQ(eng::randomCanonical(), (low + high * 4294967296.0) / 18446744073709551616.0);
    // Exactly two draws were used: the engines are still in step.
    EXPECT_EQ(eng::sharedRandom()(), reference());
    for (int i = 0; i < 10000; ++i) {
        double u = eng::randomCanonical();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(Random, ShufflesReplayAndLeaveTheSharedEngineAlone) {
    // The order follows from the shared seed, although the shuffle takes no output from the shared
    // engine.
    auto shuffled = [](uint32_t seed) {
        eng::seedSharedRandom(seed);
        std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        eng::randomShuffle(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(shuffled(5), shuffled(5));
    EXPECT_NE(shuffled(5), shuffled(6));
    // Sorting must give back 1 to 12, so no element was lost or doubled.
    std::vector<int> sorted = shuffled(5);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    // The shared engine draws as if no shuffle had happened.
    shuffled(42);
    std::mt19937 reference(42);
    EXPECT_EQ(eng::sharedRandom()(), reference());
}

TEST(Random, EveryOrderIsAsLikely) {
    eng::seedSharedRandom(3);
    std::map<std::vector<int>, int> seen;
    // Each order is expected about 10000 times. The tolerance of 0.01 is over six standard
    // deviations (about 0.0015), while the skewed shares 4/27 and 5/27 lie about 0.0185 from 1/6
    // and would fail.
    constexpr int kShuffles = 60000;
    for (int i = 0; i < kShuffles; ++i) {
        std::vector<int> v{0, 1, 2};
        eng::randomShuffle(v.begin(), v.end());
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 6u);
    // A swap with any position, not only those at or after it, gives some orders 5/27 and
    // others 4/27 instead of 1/6 each.
    for (const auto& [order, n] : seen)
        EXPECT_NEAR(double(n) / kShuffles, 1.0 / 6, 0.01);
}

TEST(Random, IntegerBoundsAreInclusiveAndRealUpperBoundExclusive) {
    eng::seedSharedRandom(99);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = eng::randomInt(1, 3);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        seen.insert(v);
        float r = eng::randomReal(0.3f, 1.f);
        ASSERT_GE(r, 0.3f);
        ASSERT_LT(r, 1.f);
    }
    // Both ends must turn up, not merely stay in range; 2000 draws from three values make a miss
    // practically impossible.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(eng::randomInt(5, 5), 5);
    // Reversed bounds are taken as the same range rather than undefined behaviour.
    int v = eng::randomInt(10, 2);
    EXPECT_GE(v, 2);
    EXPECT_LE(v, 10);
}

TEST(Random, Arc4randomIsReplayableOnceSeededAndSystemOtherwise) {
    auto draw = [] {
        std::vector<uint32_t> v;
        for (int i = 0; i < 16; ++i)
            v.push_back(eng::arc4random());
        return v;
    };
    eng::seedArc4random(2024);
    auto first = draw();
    eng::seedArc4random(2024);
    EXPECT_EQ(draw(), first);
    eng::seedArc4random(2025);
    EXPECT_NE(draw(), first);
    // The shared engine is a separate source: seeding one does not move the other.
    eng::seedArc4random(2024);
    // Seeds and moves the shared engine between seeding arc4random and drawing from it; the draws
    // must still match the first run.
    eng::seedSharedRandom(1);
    eng::sharedRandom()();
    EXPECT_EQ(draw(), first);

    // No value means back to the system's source, which does not repeat.
    eng::seedArc4random(std::nullopt);
    auto a = draw();
    auto b = draw();
    EXPECT_NE(a, b);
    EXPECT_NE(a, first);
    // Sixteen 32-bit values form 120 pairs, so a chance repeat is about 1 in 36 million.
    EXPECT_EQ(std::set<uint32_t>(a.begin(), a.end()).size(), a.size());
}

}  // namespace
