#include "engine/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "tests/engine/services/temp_dir.h"
#include "tests/engine/widgets/widget_test.h"
#include "tests/support/harness.h"

namespace {

using widgets_test::drawn;

// A particle file from key/value pairs; string values are written as <string>.
std::string plist(const std::map<std::string, std::string>& values) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>\n";
    for (const auto& [key, value] : values) {
        const bool number =
            !value.empty() && value.find_first_not_of("-0123456789.") == std::string::npos;
        const bool integer = number && value.find('.') == std::string::npos;
        const char* kind = !number ? "string" : integer ? "integer" : "real";
        out << "  <key>" << key << "</key><" << kind << ">" << value << "</" << kind << ">\n";
    }
    out << "</dict></plist>\n";
    return out.str();
}

// Ten particles a second, each living one second, flying right at 100 points a second.
std::map<std::string, std::string> steadyStream() {
    return {{"emitterType", "0"},
            {"maxParticles", "10"},
            {"duration", "-1"},
            {"particleLifespan", "1.0"},
            {"angle", "0.0"},
            {"speed", "100.0"},
            {"startParticleSize", "20.0"},
            {"finishParticleSize", "40.0"},
            {"startColorRed", "1.0"},
            {"startColorAlpha", "1.0"},
            {"finishColorBlue", "1.0"},
            {"finishColorAlpha", "1.0"},
            {"blendFuncSource", "770"},
            {"blendFuncDestination", "771"}};
}

class ParticlesTest : public brimwell::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = runEmptyScene()->children().front();
        eng::ParticleSystem::seedRandom(1);
    }

    std::string write(const std::string& name, const std::map<std::string, std::string>& values) {
        const std::string path = dir.str() + name;
        widgets_test::writeFile(path, plist(values));
        return path;
    }

    eng::ParticleSystem* add(const std::string& path) {
        eng::ParticleSystem* ps = eng::ParticleSystem::create(path);
        layer->addChild(ps);
        return ps;
    }

    services_test::TempDir dir;
    eng::Node* layer = nullptr;
};

TEST_F(ParticlesTest, EmitsAtMaxParticlesOverLifespanAndParsesTheFile) {
    eng::ParticleSystem* ps = add(write("stream.plist", steadyStream()));
    EXPECT_TRUE(ps->isActive());
    EXPECT_FLOAT_EQ(ps->angle(), 0);
    advance(0.5);
    EXPECT_NEAR(ps->particleCount(), 5, 1);
    advance(2.0);
    EXPECT_NEAR(ps->particleCount(), 10, 1);  // as many are born as die

    // The oldest particle is ~1 s old: it flew ~100 points to the right, grew from 20 to ~40
    // and turned from red to blue.
    const auto calls = drawn(*ps);
    ASSERT_FALSE(calls.empty());
    const auto& oldest = calls.front();
    EXPECT_NEAR(oldest.centre().x, 95, 6);
    EXPECT_NEAR(oldest.centre().y, 0, 1e-3);
    EXPECT_NEAR(oldest.dst.size.width, 39, 2);
    EXPECT_LT(oldest.tint.r, 30);
    EXPECT_GT(oldest.tint.b, 225);
    EXPECT_EQ(oldest.blend, eng::BlendMode::Normal);
    EXPECT_EQ(oldest.texture, ps->texture()->name());
}

TEST_F(ParticlesTest, StopEndsEmissionAndLiveParticlesFinish) {
    eng::ParticleSystem* ps = add(write("stream.plist", steadyStream()));
    advance(0.5);
    const int live = ps->particleCount();
    ASSERT_GT(live, 0);
    ps->stopSystem();
    frames(1);
    EXPECT_LE(ps->particleCount(), live);
    EXPECT_TRUE(ps->isActive());  // still has particles
    advance(1.0);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->parent(), layer);  // not asked to remove itself
}

TEST_F(ParticlesTest, ResetStartsAgainFromTheBeginning) {
    auto values = steadyStream();
    values["duration"] = "0.5";
    eng::ParticleSystem* ps = add(write("burst.plist", values));
    advance(2.0);
    EXPECT_FALSE(ps->isActive());
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->particleCount(), 0);
    advance(0.3);
    EXPECT_NEAR(ps->particleCount(), 3, 1);
    advance(1.3);  // the duration has passed again and the last particle has died
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->particleCount(), 0);
}

// The duration set on a running system: an endless one keeps a burst going, a set one stops
// an endless file, counted from the start.
TEST_F(ParticlesTest, SetDurationMakesABurstEndlessAndAnEndlessFileStop) {
    auto values = steadyStream();
    values["duration"] = "0.5";
    eng::ParticleSystem* burst = add(write("burst.plist", values));
    eng::ParticleSystem* stream = add(write("stream.plist", steadyStream()));
    EXPECT_FLOAT_EQ(burst->duration(), 0.5f);
    EXPECT_FLOAT_EQ(stream->duration(), eng::ParticleSystem::kEndless);
    burst->setDuration(eng::ParticleSystem::kEndless);
    stream->setDuration(1.0f);
    advance(0.5);
    stream->stopSystem();
    stream->resetSystem();  // the duration counts again from here
    advance(3.0);
    EXPECT_TRUE(burst->isActive());
    EXPECT_NEAR(burst->particleCount(), 10, 1);
    EXPECT_FALSE(stream->isActive());
    EXPECT_EQ(stream->particleCount(), 0);
    // Emitting for 1 s after the reset: its last particles die 1 s later, not before.
    stream->resetSystem();
    advance(1.5);
    EXPECT_TRUE(stream->isActive());
    EXPECT_GT(stream->particleCount(), 0);
}

// The total bounds the live particles and sets the rate: that many over a lifespan.
TEST_F(ParticlesTest, SetTotalParticlesBoundsTheLiveCountAndTheRateFollows) {
    eng::ParticleSystem* more = add(write("stream.plist", steadyStream()));
    eng::ParticleSystem* fewer = add(write("stream.plist", steadyStream()));
    EXPECT_EQ(more->totalParticles(), 10);
    more->setTotalParticles(50);
    fewer->setTotalParticles(4);
    advance(0.5);
    EXPECT_NEAR(more->particleCount(), 25, 1);
    EXPECT_NEAR(fewer->particleCount(), 2, 1);
    advance(2.0);
    EXPECT_LE(more->particleCount(), 50);
    EXPECT_GE(more->particleCount(), 45);  // one born every 0.02 s, on 1/60 s frames
    EXPECT_LE(fewer->particleCount(), 4);
    EXPECT_GE(fewer->particleCount(), 3);
    EXPECT_EQ(more->totalParticles(), 50);
    fewer->setTotalParticles(-3);
    EXPECT_EQ(fewer->totalParticles(), 0);
    advance(1.1);
    EXPECT_EQ(fewer->particleCount(), 0);
}

TEST_F(ParticlesTest, FinishedSystemRemovesItselfWhenAsked) {
    auto values = steadyStream();
    values["duration"] = "0.2";
    values["particleLifespan"] = "0.5";
    const std::string file = write("burst.plist", values);
    eng::ParticleSystem* kept = add(file);
    eng::ParticleSystem* ps = add(file);
    ps->setAutoRemoveOnFinish(true);
    const long before = eng::Node::liveCount();
    advance(0.5);
    EXPECT_EQ(layer->children().size(), 2u);  // emitted for 0.2 s, the last is still alive
    advance(0.3);
    ASSERT_EQ(layer->children().size(), 1u);
    EXPECT_EQ(layer->children()[0], kept);
    EXPECT_EQ(eng::Node::liveCount(), before - 1);
}

TEST_F(ParticlesTest, MissingFileLogsOnceAndFinishesAtOnce) {
    eng::ParticleSystem* ps = add("particles_test_missing.plist");
    eng::ParticleSystem* again = add("particles_test_missing.plist");
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(traceTexts("log"),
              (std::vector<std::string>{"missing asset: particles_test_missing.plist"}));
    again->setAutoRemoveOnFinish(true);
    eng::Weak<eng::ParticleSystem> removed(again);
    frames(1);
    EXPECT_FALSE(removed);  // removed and freed in its first frame
    EXPECT_EQ(layer->children().size(), 1u);

    const std::string broken = dir.str() + "broken.plist";
    widgets_test::writeFile(broken, "<plist><dict><key>maxParticles");
    EXPECT_FALSE(add(broken)->isActive());
    EXPECT_TRUE(traced("log", "bad asset: " + broken + ": "));
}

TEST_F(ParticlesTest, AdditiveBlendAndTheSoftDotWhenNoTextureIsNamed) {
    auto values = steadyStream();
    values["blendFuncDestination"] = "1";
    eng::ParticleSystem* ps = add(write("glow.plist", values));
    advance(0.3);
    const auto calls = drawn(*ps);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].blend, eng::BlendMode::Additive);
    ASSERT_TRUE(ps->texture());
    EXPECT_FALSE(ps->texture()->isPlaceholder());

    values["textureFileName"] = "particles_test_star.png";  // not there: the placeholder
    eng::ParticleSystem* named = add(write("star.plist", values));
    EXPECT_EQ(named->texture()->name(), "particles_test_star.png");
    named->setTexture(ps->texture());
    EXPECT_EQ(named->texture(), ps->texture());
}

TEST_F(ParticlesTest, AngleAndGravitySteerTheParticles) {
    auto values = steadyStream();
    values["maxParticles"] = "20";  // one every 0.1 s, living 2 s
    values["particleLifespan"] = "2.0";
    values["gravityy"] = "-100.0";
    eng::ParticleSystem* ps = add(write("up.plist", values));
    ps->setAngle(90);
    EXPECT_FLOAT_EQ(ps->angle(), 90);
    advance(0.6);
    const auto calls = drawn(*ps);
    ASSERT_FALSE(calls.empty());
    // The first one flies up at 100 points a second, slowed by gravity: y = 100 t - 50 t^2
    // at t ~ 0.5.
    EXPECT_NEAR(calls[0].centre().x, 0, 1e-3);
    EXPECT_NEAR(calls[0].centre().y, 37.5, 4);
}

TEST_F(ParticlesTest, RadiusModeCirclesInTowardsTheMinimumRadius) {
    auto values = steadyStream();
    values["emitterType"] = "1";
    values["maxParticles"] = "20";
    values["particleLifespan"] = "2.0";
    values["maxRadius"] = "100.0";
    values["minRadius"] = "0.0";
    values["rotatePerSecond"] = "90.0";
    eng::ParticleSystem* ps = add(write("orbit.plist", values));
    while (ps->particleCount() == 0)
        frames(1);
    auto at = [&] { return drawn(*ps).at(0).centre(); };
    const eng::Vec2 start = at();
    EXPECT_NEAR(start.length(), 100, 2);
    advance(0.5);
    // The radius shrinks from 100 to 0 over the 2 s life; the particle turns 45 degrees in 0.5 s.
    const eng::Vec2 half = at();
    EXPECT_NEAR(half.length(), 75, 2);
    const float turned = std::atan2(half.y, half.x) - std::atan2(start.y, start.x);
    EXPECT_NEAR(std::remainder(turned * 180 / 3.14159265f, 360.f), 45, 2);
}

TEST_F(ParticlesTest, SameSeedSameParticles) {
    auto values = steadyStream();
    values["angleVariance"] = "180.0";
    values["speedVariance"] = "50.0";
    const std::string file = write("spray.plist", values);
    auto run = [&](uint32_t seed) {
        eng::ParticleSystem::seedRandom(seed);
        eng::ParticleSystem* ps = add(file);
        advance(0.5);
        std::vector<float> xs;
        for (const auto& c : drawn(*ps))
            xs.push_back(c.centre().x);
        ps->removeFromParent();
        return xs;
    };
    const auto first = run(7);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

}  // namespace
