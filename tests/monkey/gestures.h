// Gestures: what the monkey does next, as timed steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/geometry.h"
#include "tests/monkey/rng.h"

namespace monkey {

struct Step {
    // The four touch phases first, in the engine's order.
    enum class Kind {
        Down,
        Move,
        Up,
        Cancel,
        Back,
        Background,
        Foreground,
        AdPause,
        AdResume,
        Host
    };
    int frame = 0;  // frames after the gesture starts
    Kind kind = Kind::Down;
    int id = 0;
    eng::Vec2 at;  // world point
    std::string key, value;
};

struct Gesture {
    std::string text;
    std::vector<Step> steps;  // by frame
    int frames = 0;           // length, including the pause after it
};

class Generator {
  public:
    explicit Generator(uint64_t seed) : rng_(seed) {}

    Gesture next(eng::Scene* scene);

  private:
    void collectTargets(eng::Scene* scene);
    eng::Vec2 point();
    eng::Vec2 clamp(eng::Vec2 p) const;
    static eng::Vec2 lerp(eng::Vec2 a, eng::Vec2 b, float t);
    void tap(Gesture& g);
    // Down, moves one a frame along a line, up (sometimes after holding still).
    void stroke(Gesture& g, int id, int start, eng::Vec2 a, eng::Vec2 b, int moves, bool cancel);
    void drag(Gesture& g);
    // The same spot again and again, as fast as a finger goes.
    void mash(Gesture& g);
    // Back and forth on the spot, drifting: the rubbing, rinsing and wiping stages count moves.
    void rub(Gesture& g);
    void fingers(Gesture& g, int count);
    void cancelled(Gesture& g);
    // The host's advert timing: how soon the next full-screen advert is ready, how long it pauses
    // the game, the person closing a shown one, or the connection.
    void hostSetting(Gesture& g);

    Rng rng_;
    std::vector<eng::Rect> targets_;
    eng::Size screen_;
};

}  // namespace monkey
