// What one frame of the game costs on a phone's 1080 x 2340 screen, in each activity's first
// scene once it has slid in and settled: the game's update (the host's tick and the engine's
// step: actions, schedules, particles, the activity's own code) and the picture (the whole frame
// composed onto the canvas the window shows). The game is started as the host starts it, in a
// real JVM.
#include <benchmark/benchmark.h>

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

void BM_ActivityFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int level = int(state.range(0));
    runner::Session& game = session();
    RedirectView(level);
    // The advert's pause, the tools sliding in, the first hints.
    for (int i = 0; i < 8 * 60; ++i)
        game.frame(kFrame);
    eng::PixmanCanvas canvas(kWidth, kHeight);
    // As in play: the pictures that stand still were composed and kept by the frames before.
    for (int i = 0; i < 2; ++i) {
        game.frame(kFrame);
        eng::renderFrame(canvas);
    }
    Clock::duration update{}, picture{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.frame(kFrame);
        const auto t1 = Clock::now();
        eng::renderFrame(canvas);
        benchmark::DoNotOptimize(canvas.pixels()[kWidth * kHeight / 2]);
        update += t1 - t0;
        picture += Clock::now() - t1;
        // Long runs keep the trace's memory in bounds.
        eng::Trace::get().clear();
    }
    auto perFrame = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
    };
    state.counters["update_ms"] = perFrame(update);
    state.counters["picture_ms"] = perFrame(picture);
    state.SetLabel(kActivities[level]);
}
BENCHMARK(BM_ActivityFrame)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    if (!g_writable.empty()) std::filesystem::remove_all(g_writable, ignored);
    return 0;
}
