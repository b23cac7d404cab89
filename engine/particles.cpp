/*
 * Simulates and draws particle effects described by plist files. init() reads the file into a flat
 * dictionary, turns that into an Emitter, and picks a texture. After that, update() emits new
 * particles at a steady rate, ages and moves the living ones, and drops the dead; draw() paints
 * each as a tinted square. All state sits in Impl, which init() creates, so init() must run before
 * the other instance methods. Randomness comes from a generator in each system, seeded from one
 * shared sequence, so equal seeds and equal steps repeat an effect.
 */
#include "engine/particles.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "engine/files.h"
#include "engine/render/missing_asset.h"
#include "engine/sprite.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kEndless = ParticleSystem::kEndless;
// Far above what any effect needs (a few hundred).
constexpr int kMostParticles = 100000;

float radians(float degrees) {
    return degrees * kPi / 180.f;
}

// Where each new system's generator seed comes from.
std::mt19937& seedSequence() {
    // The fixed seed makes systems created in the same order get the same seeds on each run.
    static std::mt19937 seeds(0x9a17c1e5u);
    return seeds;
}

// Particle files name a picture; the few that do not get this round soft-edged dot.
TexturePtr softDot() {
    // Built on first use and then shared by the systems that need it.
    static const TexturePtr dot = [] {
        constexpr int n = 32;
        std::vector<uint32_t> pixels(n * n);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const float dx = (x + 0.5f) / (n / 2.f) - 1.f, dy = (y + 0.5f) / (n / 2.f) - 1.f;
                // The distance is 0 at the centre and 1 at the middle of an edge, and squaring the
                // falloff softens the rim. Pixel (16, 16) lies 0.044 from the centre and gets
                // alpha 233; corner pixels lie beyond 1 and are clamped to 0.
                const float falloff = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                const auto a = uint32_t(std::lround(falloff * falloff * 255.f));
                pixels[size_t(y * n + x)] = a << 24 | a << 16 | a << 8 | a;  // premultiplied white
            }
        }
        return std::make_shared<const Texture>("(soft dot)", n, n, std::move(pixels));
    }();
    return dot;
}

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// What a particle file describes.
struct Emitter {
    bool radiusMode = false;
    int maxParticles = 0;
    float duration = kEndless;
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    float speed = 0, speedVar = 0;
    Vec2 sourceVar;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    float startSize = 0, startSizeVar = 0, endSize = 0, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Rgba startColor, startColorVar, endColor, endColorVar;
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    bool additive = false;
    std::string textureFile;

    // The rate that fills the system in one base lifetime: 100 particles living 2 seconds give 50
    // a second. A life of 0 gives rate 0, which emit() takes as no emission.
    float emissionRate() const { return life > 0 ? float(maxParticles) / life : 0.f; }
};

// The plist's top dictionary: numbers (reals, integers, booleans) and strings by key.
struct Plist {
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> strings;

    // A value stored under another type counts as missing, because strings are kept in their own
    // map.
    float num(const char* key, float fallback = 0.f) const {
        auto it = numbers.find(key);
        return it == numbers.end() ? fallback : float(it->second);
    }
    std::string str(const char* key) const {
        auto it = strings.find(key);
        return it == strings.end() ? std::string() : it->second;
    }
};

// The empty text when the file reads as a particle plist, else what is wrong with it.
std::string readPlist(const std::string& path, Plist& out) {
    pugi::xml_document doc;
    if (const pugi::xml_parse_result r = doc.load_file(path.c_str()); !r)
        return std::string(r.description()) + " at byte " + std::to_string(r.offset);
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) return "no plist dictionary";
    // In a plist dictionary each key element is followed by its value element. Nested arrays and
    // dictionaries are passed over, and a repeated key keeps its last value.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node value = key.next_sibling();
        if (!value) break;
        const std::string kind = value.name();
        const std::string name = key.text().get();
        if (kind == "real" || kind == "integer")
            out.numbers[name] = value.text().as_double();
        else if (kind == "true" || kind == "false")
            out.numbers[name] = kind == "true" ? 1.0 : 0.0;
        else if (kind == "string")
            out.strings[name] = value.text().get();
    }
    // Text such as "nan" or "inf" can parse as a number, and one such value would spread through
    // positions and colours.
    for (const auto& [name, v] : out.numbers)
        if (!std::isfinite(v)) return name + " is not a number";
    // Room for every particle is made at once.
    if (out.num("maxParticles") > float(kMostParticles))
        return "maxParticles is over " + std::to_string(kMostParticles);
    return "";
}

Rgba color(const Plist& p, const std::string& prefix) {
    // The prefix "startColor" reads startColorRed, startColorGreen and so on. Missing channels are
    // 0, so a colour without an alpha entry is transparent unless its variance raises it.
    return {p.num((prefix + "Red").c_str()), p.num((prefix + "Green").c_str()),
            p.num((prefix + "Blue").c_str()), p.num((prefix + "Alpha").c_str())};
}

Emitter emitterFrom(const Plist& p) {
    Emitter e;
    // Any type other than 1, or none, means gravity mode.
    e.radiusMode = p.num("emitterType") == 1.f;
    e.maxParticles = std::max(0, int(p.num("maxParticles")));
    e.duration = p.num("duration", kEndless);
    e.life = p.num("particleLifespan");
    e.lifeVar = p.num("particleLifespanVariance");
    e.angle = p.num("angle");
    e.angleVar = p.num("angleVariance");
    e.speed = p.num("speed");
    e.speedVar = p.num("speedVariance");
    e.sourceVar = {p.num("sourcePositionVariancex"), p.num("sourcePositionVariancey")};
    e.gravity = {p.num("gravityx"), p.num("gravityy")};
    // Keys are matched by exact spelling, and the base and variance keys are spelt differently
    // here. A mismatch silently reads as 0.
    e.radialAccel = p.num("radialAcceleration");
    e.radialAccelVar = p.num("radialAccelVariance");
    e.tangentialAccel = p.num("tangentialAcceleration");
    e.tangentialAccelVar = p.num("tangentialAccelVariance");
    e.startSize = p.num("startParticleSize");
    e.startSizeVar = p.num("startParticleSizeVariance");
    // A missing finish size becomes -1, which emitOne() takes as no change in size.
    e.endSize = p.num("finishParticleSize", -1.f);
    e.endSizeVar = p.num("finishParticleSizeVariance");
    e.startSpin = p.num("rotationStart");
    e.startSpinVar = p.num("rotationStartVariance");
    e.endSpin = p.num("rotationEnd");
    e.endSpinVar = p.num("rotationEndVariance");
    e.startColor = color(p, "startColor");
    e.startColorVar = color(p, "startColorVariance");
    e.endColor = color(p, "finishColor");
    e.endColorVar = color(p, "finishColorVariance");
    e.maxRadius = p.num("maxRadius");
    e.maxRadiusVar = p.num("maxRadiusVariance");
    e.minRadius = p.num("minRadius");
    e.rotatePerSecond = p.num("rotatePerSecond");
    e.rotatePerSecondVar = p.num("rotatePerSecondVariance");
    // Only a destination factor of 1 selects additive blending; the fallback for a missing key
    // gives normal blending.
    e.additive = p.num("blendFuncDestination", 771.f) == 1.f;
    e.textureFile = p.str("textureFileName");
    return e;
}

// The delta fields are rates per second fixed at birth, so move() only adds delta * dt.
struct Particle {
    Vec2 pos;  // relative to the emitter, in the system's own space
    Rgba color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    // Seconds left, counted down by update().
    float timeToLive = 0;
    // Gravity mode.
    Vec2 velocity;
    float radialAccel = 0, tangentialAccel = 0;
    // Radius mode.
    float orbitAngle = 0, orbitSpeed = 0, radius = 0, deltaRadius = 0;
};

}  // namespace

struct ParticleSystem::Impl {
    Emitter emitter;
    TexturePtr texture;
    std::vector<Particle> particles;
    std::mt19937 rng;
    // Governs births only; living particles carry on when it is false.
    bool emitting = false;
    float elapsed = 0;
    // Seconds saved towards the next birth, not a number of particles.
    float emitCounter = 0;

    // Uniform in [-1, 1], from the system's own generator (the same on every platform).
    float spread() { return float(rng()) / 4294967295.f * 2.f - 1.f; }
    // A base of 10 with variance 2 gives 8 to 12. One random number is drawn even when the
    // variance is 0, so adding, dropping or reordering calls changes what a given seed produces.
    float vary(float base, float variance) { return base + variance * spread(); }

    Rgba varyColor(const Rgba& base, const Rgba& variance) {
        auto unit = [this](float v, float var) { return std::clamp(vary(v, var), 0.f, 1.f); };
        Rgba c;
        c.r = unit(base.r, variance.r);
        c.g = unit(base.g, variance.g);
        c.b = unit(base.b, variance.b);
        c.a = unit(base.a, variance.a);
        return c;
    }

    void emitOne() {
        const Emitter& e = emitter;
        Particle p;
        p.timeToLive = std::max(0.f, vary(e.life, e.lifeVar));
        // The floor avoids dividing by zero. A particle born with no time to live is erased in the
        // same update().
        const float life = std::max(p.timeToLive, 1e-6f);
        p.pos = {e.sourceVar.x * spread(), e.sourceVar.y * spread()};

        p.color = varyColor(e.startColor, e.startColorVar);
        const Rgba end = varyColor(e.endColor, e.endColorVar);
        // Red going from 1.0 to 0.2 over 2 seconds gives -0.4 a second.
        p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life,
                        (end.b - p.color.b) / life, (end.a - p.color.a) / life};

        p.size = std::max(0.f, vary(e.startSize, e.startSizeVar));
        // A finish size of -1 keeps the start size.
        if (e.endSize != -1.f)
            p.deltaSize = (std::max(0.f, vary(e.endSize, e.endSizeVar)) - p.size) / life;

        p.rotation = vary(e.startSpin, e.startSpinVar);
        p.deltaRotation = (vary(e.endSpin, e.endSpinVar) - p.rotation) / life;

        // 0 degrees points along +x and 90 along +y.
        const float a = radians(vary(e.angle, e.angleVar));
        if (!e.radiusMode) {
            const float speed = vary(e.speed, e.speedVar);
            p.velocity = Vec2{std::cos(a), std::sin(a)} * speed;
            p.radialAccel = vary(e.radialAccel, e.radialAccelVar);
            p.tangentialAccel = vary(e.tangentialAccel, e.tangentialAccelVar);
        } else {
            p.radius = vary(e.maxRadius, e.maxRadiusVar);
            // The radius reaches minRadius just as life ends: from 100 to 20 over 4 seconds is -20
            // a second.
            p.deltaRadius = (e.minRadius - p.radius) / life;
            p.orbitAngle = a;
            p.orbitSpeed = radians(vary(e.rotatePerSecond, e.rotatePerSecondVar));
            // Replaces the random source offset chosen above. The signs must match those in
            // move(), or the particle would jump to the opposite side on its first step.
            p.pos = {-std::cos(a) * p.radius, -std::sin(a) * p.radius};
        }
        particles.push_back(p);
    }

    void emit(float dt) {
        const float rate = emitter.emissionRate();
        if (rate <= 0) return;
        const float interval = 1.f / rate;
        if (int(particles.size()) < emitter.maxParticles) emitCounter += dt;
        // With an interval of 0.02 and 0.05 seconds saved, two particles are born and 0.01 is
        // carried over, so the average rate holds at any frame length.
        while (int(particles.size()) < emitter.maxParticles && emitCounter >= interval) {
            emitOne();
            emitCounter -= interval;
        }
        // A full system does not save up particles for later.
        if (int(particles.size()) >= emitter.maxParticles)
            emitCounter = std::min(emitCounter, interval);
    }

    void move(Particle& p, float dt) const {
        if (!emitter.radiusMode) {
            Vec2 radial;
            const float len = p.pos.length();
            // A particle exactly on the emitter has no outward direction, and its length of 0
            // cannot be divided by.
            if (len > 0) radial = p.pos / len;
            // The outward direction turned a quarter circle, from +x towards +y.
            const Vec2 tangential = Vec2{-radial.y, radial.x} * p.tangentialAccel;
            // Velocity changes before position. From rest under gravity (0, -100), a step of 0.1
            // gives velocity -10 and moves the particle by -1 in y.
            p.velocity += (radial * p.radialAccel + tangential + emitter.gravity) * dt;
            p.pos += p.velocity * dt;
        } else {
            p.orbitAngle += p.orbitSpeed * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {-std::cos(p.orbitAngle) * p.radius, -std::sin(p.orbitAngle) * p.radius};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Size may not go below zero; colours are left unclamped here because draw() clamps them.
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
};

ParticleSystem::~ParticleSystem() {
    // Impl is a complete type only in this source, so the deletion has to be here.
    delete impl_;
}

void ParticleSystem::seedRandom(uint32_t seed) {
    // Affects systems created afterwards; existing ones keep their own generators.
    seedSequence().seed(seed);
}

bool ParticleSystem::init(const std::string& file) {
    impl_ = new Impl;
    // The seed is drawn before the file is read, so a file that fails to load does not shift the
    // seeds of later systems.
    impl_->rng.seed(seedSequence()());
    file_ = file;
    setAnchorPoint({0.5f, 0.5f});
    setUpdateEnabled(true);

    Plist plist;
    const std::string path = Files::get().fullPath(file);
    const std::string problem = path.empty() ? "" : readPlist(path, plist);
    // On failure the emitter keeps its defaults, with no particles allowed and emission off.
    if (path.empty() || !problem.empty()) {
        if (path.empty())
            detail::reportMissingAsset(file);
        else
            detail::reportBadAsset(file, problem);
        return true;  // an empty system, finished from the start
    }
    impl_->emitter = emitterFrom(plist);
    impl_->texture =
        impl_->emitter.textureFile.empty() ? softDot() : loadTexture(impl_->emitter.textureFile);
    impl_->particles.reserve(size_t(impl_->emitter.maxParticles));
    impl_->emitting = true;
    return true;
}

void ParticleSystem::stopSystem() {
    // Living particles play out, so isActive() stays true until the last one dies.
    impl_->emitting = false;
    impl_->emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    // The generator is not reseeded, so the replay uses new random values.
    impl_->particles.clear();
    impl_->elapsed = 0;
    impl_->emitCounter = 0;
    impl_->emitting = impl_->emitter.maxParticles > 0;
}

bool ParticleSystem::isActive() const {
    return impl_->emitting || !impl_->particles.empty();
}

int ParticleSystem::particleCount() const {
    return int(impl_->particles.size());
}

void ParticleSystem::setDuration(float seconds) {
    // Measured against the time since the start or last reset, not since this call.
    impl_->emitter.duration = seconds;
}

float ParticleSystem::duration() const {
    return impl_->emitter.duration;
}

void ParticleSystem::setTotalParticles(int count) {
    // Lowering the limit removes no living particles; births wait until the count falls below it.
    // The emission rate changes too, as it is derived from this limit.
    impl_->emitter.maxParticles = std::max(0, count);
    impl_->particles.reserve(size_t(impl_->emitter.maxParticles));
}

int ParticleSystem::totalParticles() const {
    return impl_->emitter.maxParticles;
}

void ParticleSystem::setAngle(float degrees) {
    // Applies to particles born from now on, since direction is fixed at birth.
    impl_->emitter.angle = degrees;
}

float ParticleSystem::angle() const {
    return impl_->emitter.angle;
}

void ParticleSystem::setTexture(TexturePtr texture) {
    impl_->texture = texture ? std::move(texture) : softDot();
}

TexturePtr ParticleSystem::texture() const {
    return impl_->texture;
}

void ParticleSystem::update(float dt) {
    Impl& s = *impl_;
    if (s.emitting) {
        // Births come before ageing, so new particles also move by dt in this update. Room left by
        // particles dying below is filled at the next one.
        s.emit(dt);
        s.elapsed += dt;
        if (s.emitter.duration != kEndless && s.elapsed >= s.emitter.duration) stopSystem();
    }
    std::erase_if(s.particles, [&](Particle& p) {
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) return true;
        s.move(p, dt);
        return false;
    });
    // A system that failed to load is inactive from the start, so with autoRemove_ set it leaves
    // its parent at its first update.
    if (autoRemove_ && !isActive() && parent()) {
        // Removal happens in the middle of the frame's updates: the pool keeps this system alive
        // until the frame ends.
        retain();
        autorelease();
        removeFromParent();
    }
}

void ParticleSystem::draw(Canvas& canvas, const Affine& toFrame) const {
    const Impl& s = *impl_;
    if (!s.texture || s.particles.empty()) return;
    const Texture& tex = *s.texture;
    const Rect src({0, 0}, tex.size());
    const BlendMode blend = s.emitter.additive ? BlendMode::Additive : BlendMode::Normal;
    const Color3 tint = color();
    auto channel = [](float v, uint8_t node) {
        // A particle value of 0.5 with a node value of 200 gives 100, so the node's tint and
        // opacity scale every particle.
        return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * float(node)));
    };
    for (const Particle& p : s.particles) {
        if (p.size <= 0) continue;
        const uint8_t alpha = channel(p.color.a, opacity());
        if (alpha == 0) continue;
        const Color3 c{channel(p.color.r, tint.r), channel(p.color.g, tint.g),
                       channel(p.color.b, tint.b)};
        // Positions are in the node's space, so particles already in flight move along with the
        // node.
        const Affine at =
            toFrame * Affine::translation(p.pos.x, p.pos.y) * Affine::rotationCW(p.rotation);
        // The square is centred on the particle, so it spins about its own middle; the texture is
        // stretched to it whatever its proportions.
        const float h = p.size / 2;
        canvas.drawTexture(tex, src, Rect(-h, -h, p.size, p.size), at, alpha, c, blend);
    }
}

}  // namespace eng
