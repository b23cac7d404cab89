// The engine test harness: a fresh director per test, a fixed 1/60 s clock, touches and keys
// as a player makes them, and the trace.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"

namespace brimwell::test {

inline constexpr double kFrame = 1.0 / 60.0;

// Usable on its own (start() / stop()) or through EngineTest.
class Harness {
  public:
    virtual ~Harness() = default;
    // Resets the director and the trace; frame and design default to 768 x 1300.
    void start(eng::Size frame = {768, 1300}, eng::Size design = {768, 1300});
    // Tears the running scene down and drains the pool.
    void stop();
    void setResolution(eng::Size frame, eng::Size design);

    // Steps whole frames until at least `seconds` have passed (within 1e-6).
    void advance(double seconds);
    // Virtual so a fixture can add its per-frame work (the game tests tick the host).
    virtual void frames(int n);
    // Steps frames until done() holds or maxSeconds have passed; returns whether it held.
    bool advanceUntil(const std::function<bool()>& done, double maxSeconds);
    double now() const { return eng::director().time(); }

    // Runs the scene (first scene or a replacement at once) and steps one frame so it is in.
    eng::Scene* runScene(eng::Scene* scene);
    // A new scene holding a plain layer, running.
    eng::Scene* runEmptyScene();

    // --- Nodes by name ---
    // The nearest node named `name` below `root` (the running scene by default), as a T. One
    // that is missing or of another type ends the test with a failure that names it.
    template <class T = eng::Node>
    static T* named(const std::string& name, const eng::Node* root = nullptr) {
        if (!root) root = eng::director().runningScene();
        eng::Node* node = root ? root->descendantByName(name) : nullptr;
        if (!node) throw std::runtime_error("no node named \"" + name + "\"");
        T* typed = dynamic_cast<T*>(node);
        if (!typed) throw std::runtime_error("the node named \"" + name + "\" is of another type");
        return typed;
    }
    // The same for one of a numbered set: `name` followed by `number` ("germ2").
    template <class T = eng::Node>
    static T* named(const std::string& name, int number, const eng::Node* root = nullptr) {
        return named<T>(name + std::to_string(number), root);
    }
    // Whether a node of that name is below `root` (the running scene by default).
    static bool hasNamed(const std::string& name, const eng::Node* root = nullptr) {
        if (!root) root = eng::director().runningScene();
        return root && root->descendantByName(name);
    }

    // --- Touches in design coordinates (converted to view pixels, as the platform sends) ---
    void down(eng::Vec2 world, int id = 0);
    void move(eng::Vec2 world, int id = 0);
    void up(eng::Vec2 world, int id = 0);
    void cancel(eng::Vec2 world, int id = 0);
    void tap(eng::Vec2 world, int id = 0);
    // Down at `from`, `steps` moves along the line ending at `to`, up at `to`; no frames between.
    void drag(eng::Vec2 from, eng::Vec2 to, int steps = 10, int id = 0);
    // The same, stepping `framesPerMove` frames after each event.
    void dragOverTime(eng::Vec2 from, eng::Vec2 to, int steps, int framesPerMove, int id = 0);

    // --- Touches in view pixels (origin top-left) ---
    void touchView(eng::TouchPhase phase, eng::Vec2 pixels, int id = 0);
    void tapView(eng::Vec2 pixels, int id = 0);

    // --- Keys ---
    void key(eng::KeyCode code);  // press and release
    void back() { key(eng::KeyCode::Back); }

    // --- Trace ---
    const std::deque<eng::Trace::Line>& traceLines() const { return eng::Trace::get().lines(); }
    // Whole lines ("<t> <kind> <text>") of one kind, or of every kind for "".
    std::vector<std::string> traceStrings(const std::string& kind) const;
    std::vector<std::string> traceTexts(const std::string& kind) const;
    bool traced(const std::string& kind, const std::string& needle) const;
    void clearTrace() { eng::Trace::get().clear(); }
};

class EngineTest : public ::testing::Test, public Harness {
  protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }
};

// A running empty scene with one plain layer, and a node in it for actions and timers.
class SceneTest : public EngineTest {
  protected:
    void SetUp() override;
    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    eng::Node* node = nullptr;
};

}  // namespace brimwell::test
