// One run of the monkey: a fresh game, the start scene entered, the seeded gestures, then the
// lock, leave and leak checks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/pixman/pixman_canvas.h"
#include "runners/session.h"
#include "tests/monkey/gestures.h"
#include "tests/monkey/monkey.h"

class SettingPanel;

namespace monkey {

class Run {
  public:
    Run(const StartScene& start, uint32_t seed, const Options& options);
    RunResult go();

  private:
    // --- The game, the trace, failures, frames and input (run.cpp) ---
    bool startGame();
    void observe(const eng::Trace::Line& line);
    void finish();
    void setContext(const std::string& event);
    void fail(const std::string& what);
    void frame();
    void settle(double seconds);
    bool settled() const;
    // Which framed classes the running scene holds (its popups among them), every half second.
    void sample(eng::Scene* scene);
    void send(const Step& s);
    void play(const Gesture& g);

    // --- The checks: faults injected, leaks, locks (checks.cpp) ---
    // The harness's own test: a fault of the chosen kind, made in the running scene at the
    // moment the matching check would meet it.
    void inject(Fault fault);
    // Nodes alive but not in the running scene's tree.
    long outsideNodes() const;
    // Every scene change must leave nothing of the old scene behind. Some nodes are owned by
    // the scene without being in its tree (a progress bar's picture), so each scene class is
    // compared with itself: soon after it comes in, the nodes outside its tree must number the
    // same as on its first entry (the level screen's from before the start scene was entered).
    void watchLeaks(eng::Scene* scene);
    // Lets the leak watch finish with the scene just entered.
    void finishLeakWatch();
    // Input that is still off, or empty when every guard is idle and every listener on.
    std::string lockedInput() const;
    void checkLocks();

    // --- Entering the start scene, the monkey's gestures, leaving (routes.cpp) ---
    bool enter();
    bool runPrefixScript(const std::string& file);
    void monkeyAround();
    // The settings panel's menu button opens the exit popup; the panels are tried from the one
    // drawn last (a popup's own panel) back to the hub's.
    bool openExitPopup();
    static SettingPanel* stillThere(SettingPanel* panel);
    // A popup drawn over the settings panel (the playroom's games) is left first, as a child
    // would: the back key, then a tap on each of its pictures in turn until it has gone.
    bool escapePopup();
    // Back to the level screen the way a child would: the exit popup's yes button, reached
    // through the settings panel; from the menu its play button; screens that move on by
    // themselves are waited for.
    bool leave();
    void tapWorld(eng::Vec2 world, const std::string& what);
    bool hasTarget() const;

    const StartScene& start_;
    uint32_t seed_;
    Options options_;
    Generator gen_;
    runner::Session session_;
    RunResult result_;
    std::string context_;
    eng::Ptr<eng::Node> kept_;
    std::unique_ptr<eng::PixmanCanvas> canvas_;  // kept from frame to frame, as the window's
    std::string lastGesture_ = "the start";
    std::vector<std::string> pendingMissing_;
    static constexpr uint64_t kHashStart = 0xcbf29ce484222325ull;
    uint64_t hash_ = kHashStart;
    uint64_t frames_ = 0;
    bool targetPresent_ = false;
    std::map<std::string, long> baselines_;
    long leakMin_ = 0;
    eng::Weak<eng::Scene> watchScene_;
    std::string watchName_ = "LevelScreen", leakFrom_, leakContext_;
    // The scenes shown since the level screen was last left.
    std::string since_;
    int leakFrames_ = 0;
};

}  // namespace monkey
