// What one frame of the game costs on a phone's 1080 x 2340 screen, in each activity's first
// scene once it has slid in and settled: the game's update (the host's tick and the engine's
// step: actions, schedules, particles, the activity's own code) and the picture (the whole frame
// composed onto the canvas the window shows, which redraws only what changed since the frame
// before); and the same while a tool is carried across the scene. The game is started as the
// host starts it, in a real JVM.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/RedirectView.h"
#include "engine/log.h"
#include "engine/render/frame.h"
#include "engine/render/pixman/pixman_canvas.h"
#include "runners/session.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kWidth = 1080, kHeight = 2340;
const char* const kActivities[] = {"",       "bath", "care",    "kitchen",  "dental",
                                   "eating", "play", "scooter", "shopping", "toy repair"};

// A fresh install's writable folder, removed at the end.
std::string g_writable;

runner::Session& session() {
    static runner::Session* const running = [] {
        auto* s = new runner::Session;
        runner::SessionOptions o;
        o.screen = {kWidth, kHeight};
        o.seed = 1;
        o.seeded = true;
        g_writable = (std::filesystem::temp_directory_path() / "brimwell-bench-XXXXXX").string();
        if (!mkdtemp(g_writable.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        o.writable = g_writable + '/';
        std::string error;
        if (!s->start(o, error)) {
            std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
            std::exit(1);
        }
        eng::Trace::get().setEchoLogToStderr(false);
        return s;
    }();
    return *running;
}

using Clock = std::chrono::steady_clock;

// Where each activity's first scene has a tool to carry (content points), how long the scene
// takes to offer it, and where its playthrough takes it: the drag goes to and fro over half of
// that way, so the tool stays in the hand. The playroom's first scene has none: a finger goes
// across it instead.
struct Drag {
    double settle;
    eng::Vec2 from, toward;
};
const Drag kDrags[] = {{},
                       {8, {380, 443}, {656, 370}},   // bath: the dirty dress
                       {8, {653, 469}, {426, 877}},   // care: the ice bag
                       {8, {132, 798}, {414, 466}},   // kitchen: the flour
                       {8, {280, 128}, {394, 604}},   // dental: the breath check
                       {11, {122, 180}, {184, 713}},  // eating: a dish jigsaw piece
                       {8, {150, 300}, {600, 900}},   // playroom: a finger only
                       {8, {672, 180}, {300, 700}},   // scooter: the sponge
                       {8, {80, 967}, {325, 278}},    // shopping: a cold drink
                       {8, {156, 163}, {257, 625}}};  // toy repair: a puzzle piece

// The activity's first scene, settled, on a canvas that has composed the frames before, as in
// play. Times each frame's update and picture; `between` runs before each frame.
template <class Between>
void timeFrames(benchmark::State& state, double settle, Between between) {
    const int level = int(state.range(0));
    runner::Session& game = session();
    RedirectView(level);
    // The advert's pause, the tools sliding in, the first hints.
    for (int i = 0; i < int(settle * 60); ++i)
        game.frame(kFrame);
    eng::PixmanCanvas canvas(kWidth, kHeight);
    for (int i = 0; i < 2; ++i) {
        game.frame(kFrame);
        eng::renderFrame(canvas);
        benchmark::DoNotOptimize(canvas.pixels()[kWidth * kHeight / 2]);
    }
    Clock::duration update{}, picture{};
    size_t drawn = 0, kept = 0;
    int frame = 0;
    for (auto _ : state) {
        between(game, frame++);
        const auto t0 = Clock::now();
        game.frame(kFrame);
        const auto t1 = Clock::now();
        eng::renderFrame(canvas);
        benchmark::DoNotOptimize(canvas.pixels()[kWidth * kHeight / 2]);
        update += t1 - t0;
        picture += Clock::now() - t1;
        drawn += canvas.composedPixels();
        kept = std::max(kept, canvas.keptPixels());
        // Long runs keep the trace's memory in bounds.
        eng::Trace::get().clear();
    }
    auto perFrame = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
    };
    state.counters["update_ms"] = perFrame(update);
    state.counters["picture_ms"] = perFrame(picture);
    // The share of the screen composed, on average.
    state.counters["drawn_%"] =
        100.0 * double(drawn) / double(state.iterations()) / (double(kWidth) * kHeight);
    // The most the canvas kept of transformed pictures between frames.
    state.counters["kept_MiB"] = double(kept) * 4 / (1 << 20);
    state.SetLabel(kActivities[level]);
}

void BM_ActivityFrame(benchmark::State& state) {
    timeFrames(state, 8, [](runner::Session&, int) {});
}
BENCHMARK(BM_ActivityFrame)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

// The same with a tool carried to and fro across the scene, one move a frame.
void BM_ActivityDrag(benchmark::State& state) {
    const Drag& d = kDrags[state.range(0)];
    constexpr int kLeg = 40;  // frames from one end to the other
    timeFrames(state, d.settle, [&d](runner::Session& game, int frame) {
        if (frame == 0) game.touch(eng::TouchPhase::Began, 0, d.from);
        const int step = frame % (2 * kLeg);
        const float t = float(step < kLeg ? step : 2 * kLeg - step) / float(kLeg);
        game.touch(eng::TouchPhase::Moved, 0, d.from + (d.toward - d.from) * (0.5f * t));
    });
    session().touch(eng::TouchPhase::Ended, 0, d.from);
}
BENCHMARK(BM_ActivityDrag)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    if (!g_writable.empty()) std::filesystem::remove_all(g_writable, ignored);
    return 0;
}
