// Particle systems loaded from particle files (XML property lists, see tools/assets).
#pragma once

#include <cstdint>
#include <string>

#include "engine/canvas.h"
#include "engine/node.h"

namespace eng {

class ParticleSystem : public Node {
  public:
    // A duration that emits until stopSystem().
    static constexpr float kEndless = -1.f;

    // A missing or unreadable file logs "missing asset: <name>" and yields an empty system
    // that finishes at once.
    static ParticleSystem* create(const std::string& file) {
        return eng::create<ParticleSystem>(file);
    }
    using Node::init;
    bool init(const std::string& file);
    std::string className() const override { return "ParticleSystem"; }

    // Stop emitting; live particles finish their lives.
    void stopSystem();
    // Start again from the beginning.
    void resetSystem();
    // Emitting, or still has live particles.
    bool isActive() const;
    int particleCount() const;
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    // How long the system emits, in seconds from its start (or its last reset); kEndless
    // emits without end. The file gives the first value.
    void setDuration(float seconds);
    float duration() const;
    // The most particles alive at once; the system emits that many over a particle's lifespan,
    // so the rate follows.
    void setTotalParticles(int count);
    int totalParticles() const;
    // Emission angle in degrees (counter-clockwise from +x, as the files give it).
    void setAngle(float degrees);
    float angle() const;
    // The picture every particle shows (the file's own, or a soft dot when it names none).
    void setTexture(TexturePtr texture);
    TexturePtr texture() const;
    const std::string& file() const { return file_; }

    // Each system draws from its own generator, seeded from a sequence that starts again here,
    // so particles never disturb the game's shared random draws and a run replays exactly.
    static void seedRandom(uint32_t seed);

    void update(float dt) override;
    void draw(Canvas& canvas, const Affine& toFrame) const override;

  protected:
    ~ParticleSystem() override;

  private:
    struct Impl;
    Impl* impl_ = nullptr;
    std::string file_;
    bool autoRemove_ = false;
};

}  // namespace eng
