/*
 * Drives the engine by hand for tests. Time moves through the virtual frames(), which advance(),
 * advanceUntil(), runScene() and dragOverTime() all call, so an override takes part in each of
 * them. Touches given in design coordinates are converted to view pixels and meet the raw ones in
 * touchView(). The director and the trace are shared by all tests, so start() and stop() must
 * bracket each use.
 */
#include "tests/support/harness.h"

#include <cmath>

#include "engine/node.h"

namespace brimwell::test {

using eng::director;

void Harness::start(eng::Size frame, eng::Size design) {
    director().reset();
    setResolution(frame, design);
    eng::Trace::get().setEchoLogToStderr(false);
    eng::Trace::get().setTailLength(eng::Trace::kDefaultTailLength);
    // Cleared last, so lines traced by the reset or the resolution change don't show up in a
    // test's results.
    clearTrace();
}

void Harness::stop() {
    director().reset();
    // The trace outlives the harness, so an observer left here would be called during later tests.
    eng::Trace::get().setObserver(nullptr);
    eng::Trace::get().setEchoLogToStderr(true);
}

void Harness::setResolution(eng::Size frame, eng::Size design) {
    director().setFrameSize(frame);
    director().setDesignResolution(design, eng::ResolutionPolicy::FixedHeight);
}

void Harness::advance(double seconds) {
    // The tolerance is in frames and absorbs rounding in the division: 0.5 s gives 30 frames, not
    // 31, while 0.02 s is 1.2 frames and gives 2.
    const int n = static_cast<int>(std::ceil(seconds / kFrame - 1e-6));
    frames(n);
}

void Harness::frames(int n) {
    for (int i = 0; i < n; ++i)
        director().step(kFrame);
}

bool Harness::advanceUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = now() + maxSeconds - 1e-6;
    // done() is tested before the clock, so a condition met on the last frame still counts, and
    // with maxSeconds 0 it is checked once without stepping.
    while (!done()) {
        if (now() >= end) return false;
        frames(1);
    }
    return true;
}

eng::Scene* Harness::runScene(eng::Scene* scene) {
    if (director().runningScene())
        director().replaceScene(scene);
    else
        director().runWithScene(scene);
    frames(1);
    return scene;
}

eng::Scene* Harness::runEmptyScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::Layer::create());
    return runScene(scene);
}

void Harness::touchView(eng::TouchPhase phase, eng::Vec2 pixels, int id) {
    director().handleTouch(phase, id, pixels);
}

void Harness::down(eng::Vec2 world, int id) {
    touchView(eng::TouchPhase::Began, director().worldToView(world), id);
}
void Harness::move(eng::Vec2 world, int id) {
    touchView(eng::TouchPhase::Moved, director().worldToView(world), id);
}
void Harness::up(eng::Vec2 world, int id) {
    touchView(eng::TouchPhase::Ended, director().worldToView(world), id);
}
void Harness::cancel(eng::Vec2 world, int id) {
    touchView(eng::TouchPhase::Cancelled, director().worldToView(world), id);
}

void Harness::tap(eng::Vec2 world, int id) {
    down(world, id);
    up(world, id);
}

void Harness::tapView(eng::Vec2 pixels, int id) {
    touchView(eng::TouchPhase::Began, pixels, id);
    touchView(eng::TouchPhase::Ended, pixels, id);
}

void Harness::drag(eng::Vec2 from, eng::Vec2 to, int steps, int id) {
    dragOverTime(from, to, steps, 0, id);
}

void Harness::dragOverTime(eng::Vec2 from, eng::Vec2 to, int steps, int framesPerMove, int id) {
    down(from, id);
    frames(framesPerMove);
    // Starts at 1 because down() already touched `from`. From x 0 to 100 in 4 steps, the moves
    // land on 25, 50, 75 and 100. With 0 steps the loop and its division are skipped.
    for (int i = 1; i <= steps; ++i) {
        move(from + (to - from) * (float(i) / float(steps)), id);
        frames(framesPerMove);
    }
    up(to, id);
}

void Harness::key(eng::KeyCode code) {
    director().handleKey(code, true);
    director().handleKey(code, false);
}

std::vector<std::string> Harness::traceStrings(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& l : traceLines())
        if (kind.empty() || l.kind == kind) out.push_back(l.str());
    return out;
}

// Unlike in traceStrings(), an empty kind is no wildcard here.
std::vector<std::string> Harness::traceTexts(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& l : traceLines())
        if (l.kind == kind) out.push_back(l.text);
    return out;
}

bool Harness::traced(const std::string& kind, const std::string& needle) const {
    return !eng::Trace::get().find(kind, needle).empty();
}

void SceneTest::SetUp() {
    // Must come first, since it resets the director before the scene is built.
    EngineTest::SetUp();
    scene = eng::Scene::create();
    layer = eng::Layer::create();
    scene->addChild(layer);
    node = eng::Node::create();
    scene->addChild(node);
    runScene(scene);
}

}  // namespace brimwell::test
