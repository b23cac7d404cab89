// Engine core costs: one frame of 1,000 looping action chains, one touch through 200 listeners.
// Goals on one core of the build machines: the frame under 100 us, the touch under 20 us.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"

namespace {

using namespace eng;

// Resets the director that the benchmarks share, so nodes and listeners from an earlier run are
// not measured again. The log echo goes off to keep printing out of the times, and one step runs
// before the caller adds its nodes.
Scene* freshScene() {
    director().reset();
    Trace::get().setEchoLogToStderr(false);
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    director().step(1.0 / 60);
    return scene;
}

void BM_FrameWith1000LoopingSequences(benchmark::State& state) {
    Scene* scene = freshScene();
    for (int i = 0; i < 1000; ++i) {
        Node* n = Node::create();
        n->setPosition(float(i % 40) * 20, float(i / 40) * 50);
        scene->addChild(n);
        // A loop takes 0.5 + 0.1 + 0.5 = 1.1 s, about 66 frames, and the two moves cancel, so the
        // nodes do not drift however long the benchmark runs.
        n->runAction(
            repeatForever(sequence(moveBy(0.5, {10, 0}), delay(0.1),
                                   call([n] { n->setTag(n->tag() + 1); }), moveBy(0.5, {-10, 0}))));
    }
    // One step outside the clock, so the chains' first frame is not timed.
    director().step(1.0 / 60);
    for (auto _ : state)
        director().step(1.0 / 60);
    // Printed beside the result for comparison; nothing here enforces it.
    state.counters["goal_us"] = 100;
    director().reset();
}
BENCHMARK(BM_FrameWith1000LoopingSequences)->Unit(benchmark::kMicrosecond);

// Spreads the nodes over rows of 15 with z orders 0 to 6. Without `claim` each listener refuses
// the touch; with it, those whose box holds the point accept.
void addListeners(Scene* scene, int count, bool claim) {
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        n->setContentSize({50, 50});
        n->setPosition(float(i % 15) * 50, float(i / 15) * 50);
        scene->addChild(n, i % 7);
        auto l = std::make_unique<TouchListener>();
        l->onBegan = [n, claim](const Touch& t) {
            return claim && n->boundingBox().contains(t.location);
        };
        l->onEnded = [n](const Touch&) { n->setTag(n->tag() + 1); };
        // The node takes the listener over, and the listener's callbacks hold only a bare pointer
        // back to it.
        n->addTouchListener(std::move(l));
    }
}

// A tap (began and ended) that every one of the 200 listeners is asked about.
void BM_TouchThrough200Listeners(benchmark::State& state) {
    Scene* scene = freshScene();
    addListeners(scene, 200, state.range(0) != 0);
    director().step(1.0 / 60);
    // Converted once, before the loop, so the conversion is not timed.
    const Vec2 at = director().worldToView({25, 25});
    for (auto _ : state) {
        director().handleTouch(TouchPhase::Began, 0, at);
        // Ends the touch begun above under the same id, so no pass starts with a finger still
        // down.
        director().handleTouch(TouchPhase::Ended, 0, at);
    }
    state.counters["goal_us"] = 20;
    director().reset();
}
BENCHMARK(BM_TouchThrough200Listeners)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
