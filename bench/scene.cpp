// Scene-graph costs that grow with the tree: tearing a scene down (every node with an action, a
// timer, a touch listener and an update), and the first tap after a small change to the tree
// against a tap on the same tree unchanged. Goals: 6,400 nodes torn down in under 10 ms; the tap
// after a change within twice the unchanged one (the `ratio` counter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"

namespace {

using namespace eng;
using Clock = std::chrono::steady_clock;

void freshDirector() {
    director().reset();
    Trace::get().setEchoLogToStderr(false);
}

// A scene of `count` nodes in rows of 40 under a layer each, every node busy the way scene nodes
// are: a looping action, a timer, a touch listener and a per-frame update.
Scene* busyScene(int count) {
    Scene* scene = Scene::create();
    Node* row = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % 40 == 0) {
            row = Node::create();
            scene->addChild(row, i % 3);
        }
        Node* n = Node::create();
        n->setContentSize({10, 10});
        n->setPosition(float(i % 40) * 10, float(i / 40) * 10);
        row->addChild(n, i % 5);
        n->runAction(repeatForever(sequence(moveBy(0.5, {10, 0}), moveBy(0.5, {-10, 0}))));
        n->schedule(
            "tick", [n](float) { n->setTag(n->tag() + 1); }, 0.5f, kRepeatForever, 0);
        auto l = std::make_unique<TouchListener>();
        l->onBegan = [](const Touch&) { return false; };
        n->addTouchListener(std::move(l));
        n->setUpdateEnabled(true);
    }
    return scene;
}

// Replacing the running scene of N busy nodes: the frame in which the old one is torn down.
void BM_SceneTeardown(benchmark::State& state) {
    freshDirector();
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        director().runWithScene(busyScene(count));
        director().step(1.0 / 60);
        Scene* next = Scene::create();
        state.ResumeTiming();
        director().replaceScene(next);
        director().step(1.0 / 60);
        state.PauseTiming();
        director().reset();
        state.ResumeTiming();
    }
    state.counters["goal_ms_at_6400"] = 10;
}
BENCHMARK(BM_SceneTeardown)
    ->Arg(100)
    ->Arg(400)
    ->Arg(1600)
    ->Arg(6400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A scene of N plain nodes and 200 listener nodes over them; each iteration moves one plain node
// in front of its siblings, then taps. The tap's cost (the change itself not counted) is
// compared with taps on the unchanged tree.
void BM_TapAfterASmallChange(benchmark::State& state) {
    freshDirector();
    const int count = int(state.range(0));
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    Node* layer = Node::create();
    scene->addChild(layer);
    for (int i = 0; i < count; ++i)
        layer->addChild(Node::create(), i % 7);
    for (int i = 0; i < 200; ++i) {
        Node* n = Node::create();
        n->setContentSize({50, 50});
        n->setPosition(float(i % 15) * 50, float(i / 15) * 50);
        scene->addChild(n, i % 7);
        auto l = std::make_unique<TouchListener>();
        l->onBegan = [n](const Touch& t) { return n->boundingBox().contains(t.location); };
        l->onEnded = [n](const Touch&) { n->setTag(n->tag() + 1); };
        n->addTouchListener(std::move(l));
    }
    director().step(1.0 / 60);
    const Vec2 at = director().worldToView({25, 25});
    auto tap = [at] {
        director().handleTouch(TouchPhase::Began, 0, at);
        director().handleTouch(TouchPhase::Ended, 0, at);
    };
    constexpr int kUnchangedTaps = 2000;
    tap();
    const auto t0 = Clock::now();
    for (int i = 0; i < kUnchangedTaps; ++i)
        tap();
    const double unchangedUs =
        std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kUnchangedTaps;
    Node* moved = layer->children()[size_t(count) / 2];
    int z = 0;
    double changedUs = 0;
    for (auto _ : state) {
        moved->setLocalZOrder(++z);
        const auto t = Clock::now();
        tap();
        changedUs += std::chrono::duration<double, std::micro>(Clock::now() - t).count();
    }
    changedUs /= double(state.iterations());
    state.counters["unchanged_us"] = unchangedUs;
    state.counters["changed_us"] = changedUs;
    state.counters["ratio"] = changedUs / unchangedUs;
    state.counters["goal_ratio"] = 2;
    director().reset();
}
BENCHMARK(BM_TapAfterASmallChange)->Arg(100)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
