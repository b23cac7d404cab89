#include "engine/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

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
    EXPECT_EQ(eng::randomInt(8, 170), ints(reference));
}

TEST(Random, CanonicalIsTwoDrawsLowWordFirst) {
    eng::seedSharedRandom(7);
    std::mt19937 reference(7);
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
    eng::seedSharedRandom(1);
    eng::sharedRandom()();
    EXPECT_EQ(draw(), first);

    eng::seedArc4random(std::nullopt);
    auto a = draw();
    auto b = draw();
    EXPECT_NE(a, b);
    EXPECT_NE(a, first);
    EXPECT_EQ(std::set<uint32_t>(a.begin(), a.end()).size(), a.size());
}

}  // namespace
