/*
 * Plays one game from a fresh start to its teardown and gathers what happened. go() fixes the
 * order: launch, level screen and its node baseline, start scene, gestures, lock check, leaving,
 * leak check. Gestures are sent step by step between calls of frame(), which advances the game,
 * updates the figures, turns asset faults into failures and feeds the leak watch. Meanwhile the
 * trace observer folds each line into a hash by which two runs can be compared.
 */
#include "tests/monkey/run.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "app/RedirectView.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/render/frame.h"
#include "engine/render/missing_asset.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "kit/Globals.h"
#include "kit/SceneFrame.h"
#include "tests/monkey/common.h"
#include "tests/monkey/process.h"

namespace monkey {

namespace {

// The trace is kept in memory by the engine; it is hashed line by line and dropped this often.
constexpr int kTraceFlushFrames = 600;
// How often the running scene's framed layers are counted for the figure.
constexpr int kSampleFrames = 30;

// Effect ids keep counting up across games in one process (a stale id must stay stale), so a
// run's trace is compared without them.
std::string withoutEffectIds(const std::string& text) {
    // The digits after "id=" become one #, so "play id=42 x" gives "play id=# x". The match is on
    // the letters alone: "grid=5" turns into "grid=#" too.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text.compare(i, 3, "id=") == 0) {
            out += "d=#";
            i += 3;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                ++i;
            --i;
        }
    }
    return out;
}

// Each start scene gets its own stream for a seed.
uint64_t streamSeed(const std::string& name, uint32_t seed) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    // The seed goes in at bit 0 and again at bit 17, so seed 1 flips those two bits of the name's
    // hash. Two different seeds cannot give one name the same result.
    return h ^ (static_cast<uint64_t>(seed) << 17) ^ seed;
}

}  // namespace

// The start scene is kept by reference and must outlive the run; the options are copied.
Run::Run(const StartScene& start, uint32_t seed, const Options& options)
    : start_(start), seed_(seed), options_(options), gen_(streamSeed(start.name, seed)) {}

RunResult Run::go() {
    if (!startGame()) return result_;
    setContext("entering the level screen");
    RedirectView(0);
    settle(3.0);
    // Counted after the three seconds, to let the level screen come in, and before a start scene
    // can add nodes of its own.
    baselines_["LevelScreen"] = outsideNodes();
    watchScene_ = eng::director().runningScene();

    if (options_.startsOnly) {
        enter();
        finish();
        return result_;
    }
    // A start that cannot be entered skips the gestures, but the lock and leave checks below still
    // run.
    if (enter()) {
        inject(Fault::Leak);
        inject(Fault::MissingAsset);
        inject(Fault::BadAsset);
        monkeyAround();
    }
    setContext("no input since " + lastGesture_);
    inject(Fault::Lock);
    checkLocks();
    inject(Fault::NoWayOut);
    if (leave()) finishLeakWatch();
    finish();
    return result_;
}

bool Run::startGame() {
    resetForNewGame();
    // Set before the session starts so that asset faults during launch are caught too; they wait
    // in pendingMissing_ and are reported by the first frame().
    eng::Trace::get().setObserver([this](const eng::Trace::Line& line) { observe(line); });
    if (!options_.traceFile.empty() && !eng::Trace::get().setOutputFile(options_.traceFile)) {
        fail("cannot write the trace to " + options_.traceFile);
        return false;
    }
    const runner::SessionOptions o =
        newGameOptions(seed_, options_.screenWidth, options_.screenHeight);
    std::string error;
    if (!session_.start(o, error)) {
        fail("the game did not start: " + error);
        return false;
    }
    // The first start of a process says more (the VM starting); the game's own lines follow.
    hash_ = kHashStart;
    return true;
}

void Run::observe(const eng::Trace::Line& line) {
    // FNV-1a over time, kind and text.
    auto mix = [this](const std::string& s) {
        for (unsigned char c : s) {
            hash_ ^= c;
            hash_ *= 0x100000001b3ull;
        }
        // Ends each string, so that "ab", "c" and "a", "bc" are hashed as different input.
        hash_ ^= 0xff;
        hash_ *= 0x100000001b3ull;
    };
    mix(format("%.3f", line.time));
    mix(line.kind);
    mix(withoutEffectIds(line.text));
    if (line.kind == "log" && eng::isAssetFault(line.text)) pendingMissing_.push_back(line.text);
}

void Run::finish() {
    kept_ = nullptr;
    // The observer captures this run, so it must go before the run does, and before the reset so
    // that lines traced by the teardown stay out of the hash.
    eng::Trace::get().setObserver(nullptr);
    eng::Trace::get().setOutputFile("");
    eng::Trace::get().clear();
    eng::director().reset();
    result_.traceHash = hash_;
}

void Run::setContext(const std::string& event) {
    // The stamp is the time of the event, so a failure found some frames later still names the
    // input that came before it.
    context_ = format("%.3f s, in %s: ", session_.time(),
                      sceneClass(eng::director().runningScene()).c_str()) +
               event;
    const std::string seed = std::to_string(seed_);
    setCrashContext("seed " + seed + ", start " + start_.name + ", " + context_ +
                    "\n  reproduce: " + options_.reproduce + " --only " + start_.name +
                    " --seeds " + seed + "\n");
}

void Run::fail(const std::string& what) {
    result_.failures.push_back({what, context_});
    std::fprintf(stderr,
                 "monkey: FAIL seed %" PRIu32
                 " start %s: %s\n  triggered by: %s\n"
                 "  reproduce: %s --only %s --seeds %" PRIu32 "\n",
                 seed_, start_.name.c_str(), what.c_str(), context_.c_str(),
                 options_.reproduce.c_str(), start_.name.c_str(), seed_);
}

void Run::frame() {
    session_.frame(kFrame);
    ++frames_;
    result_.seconds += kFrame;
    eng::Scene* scene = eng::director().runningScene();
    result_.secondsByScene[sceneClass(scene)] += kFrame;
    if (frames_ % kSampleFrames == 0) sample(scene);
    for (const std::string& missing : pendingMissing_)
        fail("the trace shows \"" + missing + "\"");
    pendingMissing_.clear();
    watchLeaks(scene);
    if (options_.renderEvery > 0 && frames_ % static_cast<uint64_t>(options_.renderEvery) == 0) {
        if (!canvas_)
            canvas_ = std::make_unique<eng::PixmanCanvas>(static_cast<int>(options_.screenWidth),
                                                          static_cast<int>(options_.screenHeight));
        eng::renderFrame(*canvas_);
        canvas_->pixels();  // the draws are composed when the pixels are read
        ++result_.framesDrawn;
    }
    if (frames_ % kTraceFlushFrames == 0) eng::Trace::get().clear();
}

void Run::settle(double seconds) {
    // Rounds to the nearest frame: at 60 frames a second 1.2 s is 72 frames, and plain truncation
    // could lose one to a product just under 72.
    const int n = static_cast<int>(seconds * kFramesPerSecond + 0.5);
    for (int i = 0; i < n; ++i)
        frame();
}

bool Run::settled() const {
    eng::Director& d = eng::director();
    return d.runningScene() && !d.isInTransition();
}

void Run::sample(eng::Scene* scene) {
    std::vector<std::string> names;
    if (scene) {
        for (FramedLayer* layer : nodesOf<FramedLayer>(scene))
            names.push_back(layer->className());
    }
    std::sort(names.begin(), names.end());
    // Two layers of one class count once, so a class gains at most one span per sample. The sort
    // above serves both unique() and the binary search below.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const double span = kSampleFrames * kFrame;
    for (const std::string& name : names)
        result_.secondsByLayer[name] += span;
    targetPresent_ = std::binary_search(names.begin(), names.end(), start_.target);
    if (targetPresent_) result_.targetSeconds += span;
}

void Run::send(const Step& s) {
    ++result_.events;
    eng::Director& d = eng::director();
    switch (s.kind) {
        case Step::Kind::Down:
        case Step::Kind::Move:
        case Step::Kind::Up:
        case Step::Kind::Cancel: {
            // Indexed by the step's kind, so Down, Move, Up and Cancel must stay the first four
            // kinds, in this order.
            static constexpr eng::TouchPhase kPhases[] = {
                eng::TouchPhase::Began, eng::TouchPhase::Moved, eng::TouchPhase::Ended,
                eng::TouchPhase::Cancelled};
            d.handleTouch(kPhases[static_cast<int>(s.kind)], s.id, d.worldToView(s.at));
            break;
        }
        case Step::Kind::Back:
            session_.backKey();
            break;
        case Step::Kind::Background:
            session_.background();
            break;
        case Step::Kind::Foreground:
            session_.foreground();
            break;
        case Step::Kind::AdPause:
            callHostAdActivity("Pause");
            break;
        case Step::Kind::AdResume:
            callHostAdActivity("Resume");
            break;
        case Step::Kind::Host:
            session_.configureHost(s.key, s.value);
            break;
    }
}

void Run::play(const Gesture& g) {
    size_t next = 0;
    for (int f = 0; f < g.frames; ++f) {
        // Steps must be sorted by frame: one out of order holds up those after it, and one at or
        // past g.frames is not sent. A frame's steps go in before that frame runs.
        while (next < g.steps.size() && g.steps[next].frame == f)
            send(g.steps[next++]);
        frame();
    }
}

RunResult run(const StartScene& start, uint32_t seed, const Options& options) {
    Run r(start, seed, options);
    return r.go();
}

}  // namespace monkey
