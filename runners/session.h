// One run of the game as the Android host would start it: the host stand-in in a real JVM, the
// game's native-init hook, GameApp's launch, then frames of 1/60 s of game time.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "engine/input.h"

namespace runner {

struct SessionOptions {
    eng::Size screen{1080, 2340};  // frame size in pixels
    uint32_t seed = 0;
    bool seeded = false;
    std::string writable;                                   // empty: the user's data folder
    std::string assets;                                     // looked in before the pack
    std::vector<std::pair<std::string, std::string>> host;  // configure(key, value) pairs
    bool checkJni = false;
    bool sound = false;  // real audio (the player)
    // The VM leaves SIGINT and SIGTERM to the window, which turns them into a clean quit.
    bool windowTakesSignals = false;
    // A replay's: the settings store's file to start from (empty text: no store). The writable
    // folder must not hold a store of its own.
    std::optional<std::string> store;
};

class Session {
  public:
    // Starts the VM, the host and the game, and runs the launch. Returns false with a message.
    bool start(const SessionOptions& options, std::string& error);
    // One frame of dt seconds: the host's tick, then the engine's step.
    void frame(double dt);
    // Seconds of frames run, which go on while the game is in the background (the trace's
    // game time does not).
    double time() const;

    // Input in design points of the 768 x 1300 content area (HeightAdjust is added).
    void touch(eng::TouchPhase phase, int id, eng::Vec2 design);
    // Input in view pixels (the player's mouse).
    void touchPixels(eng::TouchPhase phase, int id, eng::Vec2 pixels);
    void backKey();
    void background();
    void foreground();
    void configureHost(const std::string& key, const std::string& value);
    std::string hostState() const;
    // View pixels as design points of the content area (touch's inverse).
    eng::Vec2 designPoint(eng::Vec2 pixels) const;
    // The settings store's file as start() found it (empty when there was none).
    const std::string& storeAtStart() const { return storeAtStart_; }

  private:
    std::string storeAtStart_;
    bool inBackground_ = false;
    double clock_ = 0;
};

}  // namespace runner
