#include "tests/monkey/monkey.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/ExitPopup.h"
#include "app/Globals.h"
#include "app/MainScreen.h"
#include "app/RedirectView.h"
#include "desktop/host_link.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/dispatcher.h"
#include "engine/jni.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "kit/SceneFrame.h"
#include "kit/SettingPanel.h"
#include "runners/options.h"
#include "runners/script.h"
#include "runners/session.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace monkey {

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerSecond = 60;
// After the input stops, every lock must have ended within this much simulated time.
constexpr double kLockWindow = 15.0;
// A node count is read only once things have settled: transitions and queued scene changes
// hold the old scene for a moment.
constexpr double kLeakWindow = 2.0;
// The start scene is entered again once its class has been gone this long.
constexpr double kReenterAfter = 10.0;
// The trace is kept in memory by the engine; it is hashed line by line and dropped this often.
constexpr int kTraceFlushFrames = 600;
// How often the running scene's framed layers are counted for the figure.
constexpr int kSampleFrames = 30;

// --- What a crash report says: written before every event, printed by the death handlers ---

char g_context[768] = "monkey: no run yet\n";

void writeContext() {
    const char head[] = "\nmonkey: the process died; last event sent:\n  ";
    ssize_t ignored = write(STDERR_FILENO, head, sizeof head - 1);
    ignored = write(STDERR_FILENO, g_context, std::strlen(g_context));
    (void)ignored;
}

bool g_contextWritten = false;

void writeContextOnce() {
    if (g_contextWritten) return;
    g_contextWritten = true;
    writeContext();
}

void onAbort(int sig) {
    writeContextOnce();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// --- Small helpers ---

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

std::string pointText(eng::Vec2 p) {
    return format("(%.0f,%.0f)", p.x, p.y);
}

// splitmix64: small, fast, and the same on every platform and standard library.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed ^ 0x6d6f6e6b6579ull) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // lo to hi, both included.
    int range(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    double real(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1.0p-53;
    }
    bool chance(double p) { return real(0, 1) < p; }

  private:
    uint64_t state_;
};

std::string sceneClass(const eng::Scene* scene) {
    if (!scene) return "none";
    return scene->children().empty() ? scene->className() : scene->children().front()->className();
}

long treeSize(const eng::Node* node) {
    long n = 1;
    for (const eng::Node* child : node->children())
        n += treeSize(child);
    return n;
}

void forEachNode(eng::Node* node, const std::function<void(eng::Node*)>& fn) {
    // fn only reads, so the child lists stay as they are while they are walked.
    fn(node);
    for (eng::Node* child : node->children())
        forEachNode(child, fn);
}

bool shownOnScreen(const eng::Node* node) {
    for (; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

eng::Vec2 worldCentre(const eng::Node* node) {
    const eng::Size s = node->contentSize();
    return node->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
}

template <class T>
std::vector<T*> nodesOf(eng::Node* root) {
    std::vector<T*> out;
    if (!root) return out;
    forEachNode(root, [&](eng::Node* n) {
        if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    });
    return out;
}

// --- Gestures: what the monkey does next, as timed steps ---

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

    // The next gesture, aimed partly at what the running scene shows.
    Gesture next(eng::Scene* scene) {
        collectTargets(scene);
        Gesture g;
        const int roll = rng_.range(1, 100);
        if (roll <= 22) {
            tap(g);
        } else if (roll <= 28) {
            mash(g);
        } else if (roll <= 46) {
            drag(g);
        } else if (roll <= 56) {
            rub(g);
        } else if (roll <= 64) {
            fingers(g, 2);
        } else if (roll <= 69) {
            fingers(g, 3);
        } else if (roll <= 75) {
            cancelled(g);
        } else if (roll <= 82) {
            g.text = "back key";
            g.steps.push_back({0, Step::Kind::Back, 0, {}, {}, {}});
        } else if (roll <= 85) {
            const int away = rng_.range(6, 300);
            g.text = format("background for %.2f s", away * kFrame);
            g.steps.push_back({0, Step::Kind::Background, 0, {}, {}, {}});
            g.steps.push_back({away, Step::Kind::Foreground, 0, {}, {}, {}});
        } else if (roll <= 89) {
            const int paused = rng_.range(20, 240);
            g.text = format("host advert pause for %.2f s", paused * kFrame);
            g.steps.push_back({0, Step::Kind::AdPause, 0, {}, {}, {}});
            g.steps.push_back({paused, Step::Kind::AdResume, 0, {}, {}, {}});
        } else if (roll <= 92) {
            hostSetting(g);
        } else {
            g.frames = rng_.range(30, 240);
            g.text = format("no input for %.2f s", g.frames * kFrame);
        }
        for (const Step& s : g.steps)
            g.frames = std::max(g.frames, s.frame + 1);
        const int pauseRoll = rng_.range(1, 100);
        g.frames += pauseRoll <= 70   ? rng_.range(1, 20)
                    : pauseRoll <= 95 ? rng_.range(20, 90)
                                      : rng_.range(90, 300);
        std::stable_sort(g.steps.begin(), g.steps.end(),
                         [](const Step& a, const Step& b) { return a.frame < b.frame; });
        return g;
    }

  private:
    void collectTargets(eng::Scene* scene) {
        targets_.clear();
        screen_ = eng::director().winSize();
        if (!scene) return;
        forEachNode(scene, [&](eng::Node* n) {
            const eng::Size s = n->contentSize();
            if (n == scene || s.width <= 0 || s.height <= 0 || !shownOnScreen(n)) return;
            const eng::Rect box =
                n->nodeToWorldTransform().apply(eng::Rect{0, 0, s.width, s.height});
            // Full-screen layers and backgrounds say nothing about where to aim.
            if (box.size.width >= screen_.width * 0.9f && box.size.height >= screen_.height * 0.6f)
                return;
            const eng::Vec2 c = box.center();
            if (c.x < 0 || c.y < 0 || c.x > screen_.width || c.y > screen_.height) return;
            targets_.push_back(box);
        });
    }

    eng::Vec2 point() {
        if (!targets_.empty() && rng_.chance(0.55)) {
            const eng::Rect& r =
                targets_[static_cast<size_t>(rng_.range(0, static_cast<int>(targets_.size()) - 1))];
            const float x = r.minX() + r.size.width * static_cast<float>(rng_.real(0.1, 0.9));
            const float y = r.minY() + r.size.height * static_cast<float>(rng_.real(0.1, 0.9));
            return clamp({x, y});
        }
        return {static_cast<float>(rng_.real(0, screen_.width)),
                static_cast<float>(rng_.real(0, screen_.height))};
    }

    eng::Vec2 clamp(eng::Vec2 p) const {
        return {std::clamp(p.x, 0.f, screen_.width - 1), std::clamp(p.y, 0.f, screen_.height - 1)};
    }

    static eng::Vec2 lerp(eng::Vec2 a, eng::Vec2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }

    void tap(Gesture& g) {
        const eng::Vec2 p = point();
        const int hold = rng_.range(1, 8);
        g.text = "tap " + pointText(p);
        g.steps.push_back({0, Step::Kind::Down, 0, p, {}, {}});
        g.steps.push_back({hold, Step::Kind::Up, 0, p, {}, {}});
    }

    // Down, moves one a frame along a line, up (sometimes after holding still).
    void stroke(Gesture& g, int id, int start, eng::Vec2 a, eng::Vec2 b, int moves, bool cancel) {
        g.steps.push_back({start, Step::Kind::Down, id, a, {}, {}});
        for (int i = 1; i <= moves; ++i)
            g.steps.push_back({start + i,
                               Step::Kind::Move,
                               id,
                               lerp(a, b, static_cast<float>(i) / moves),
                               {},
                               {}});
        const int end = start + moves + 1 + (rng_.chance(0.3) ? rng_.range(1, 30) : 0);
        g.steps.push_back({end, cancel ? Step::Kind::Cancel : Step::Kind::Up, id, b, {}, {}});
    }

    void drag(Gesture& g) {
        const eng::Vec2 a = point(), b = point();
        const int moves = rng_.range(4, 60);
        g.text = "drag " + pointText(a) + " to " + pointText(b) + format(" in %d moves", moves);
        stroke(g, 0, 0, a, b, moves, false);
        if (rng_.chance(0.1)) {
            // The back key while the finger is still on its way.
            g.steps.push_back({rng_.range(1, moves), Step::Kind::Back, 0, {}, {}, {}});
            g.text += ", the back key on the way";
        }
    }

    // The same spot again and again, as fast as a finger goes.
    void mash(Gesture& g) {
        const eng::Vec2 p = point();
        const int taps = rng_.range(3, 12);
        g.text = format("%d taps on ", taps) + pointText(p);
        int f = 0;
        for (int i = 0; i < taps; ++i) {
            g.steps.push_back({f, Step::Kind::Down, 0, p, {}, {}});
            f += rng_.range(1, 3);
            g.steps.push_back({f, Step::Kind::Up, 0, p, {}, {}});
            f += rng_.range(1, 4);
        }
    }

    // Back and forth on the spot, drifting: the rubbing, rinsing and wiping stages count moves.
    void rub(Gesture& g) {
        const eng::Vec2 a = point(), b = rng_.chance(0.5) ? a : point();
        const int moves = rng_.range(30, 240);
        const float amp = static_cast<float>(rng_.real(3, 25));
        const bool vertical = rng_.chance(0.3);
        g.text = "rub " + pointText(a) + format(" for %d moves", moves);
        g.steps.push_back({0, Step::Kind::Down, 0, a, {}, {}});
        eng::Vec2 last = a;
        for (int i = 1; i <= moves; ++i) {
            const eng::Vec2 c = lerp(a, b, static_cast<float>(i) / moves);
            const float side = (i % 2) ? amp : -amp;
            last = clamp(vertical ? eng::Vec2{c.x, c.y + side} : eng::Vec2{c.x + side, c.y});
            g.steps.push_back({i, Step::Kind::Move, 0, last, {}, {}});
        }
        g.steps.push_back({moves + 1, Step::Kind::Up, 0, last, {}, {}});
    }

    void fingers(Gesture& g, int count) {
        g.text = format("%d fingers:", count);
        for (int id = 0; id < count; ++id) {
            const eng::Vec2 a = point();
            const eng::Vec2 b = rng_.chance(0.4) ? a : point();
            const bool cancel = rng_.chance(0.15);
            stroke(g, id, rng_.range(0, 4), a, b, rng_.range(0, 40), cancel);
            g.text += " " + pointText(a) + (a.x == b.x && a.y == b.y ? "" : " to " + pointText(b)) +
                      (cancel ? " cancelled" : "");
        }
    }

    void cancelled(Gesture& g) {
        const eng::Vec2 a = point(), b = rng_.chance(0.5) ? a : point();
        const int moves = rng_.range(0, 30);
        g.text =
            "touch " + pointText(a) + " cancelled by the system after " + format("%d moves", moves);
        stroke(g, 0, 0, a, b, moves, true);
        // The system cancels a touch when the game goes to the background or an advert comes
        // over it while the finger is down.
        const int why = rng_.range(0, 3);
        if (why == 0) return;
        const int cancelAt = g.steps.back().frame;
        const int away = rng_.range(6, 240);
        const bool advert = why == 1;
        g.steps.insert(
            g.steps.end() - 1,
            {cancelAt, advert ? Step::Kind::AdPause : Step::Kind::Background, 0, {}, {}, {}});
        g.steps.push_back({cancelAt + away,
                           advert ? Step::Kind::AdResume : Step::Kind::Foreground,
                           0,
                           {},
                           {},
                           {}});
        g.text +=
            format(advert ? ", an advert over it for %.2f s" : ", in the background for %.2f s",
                   away * kFrame);
    }

    // The host's advert timing: how soon the next full-screen advert is ready, how long it pauses
    // the game, the person closing a shown one, or the connection.
    void hostSetting(Gesture& g) {
        Step s{0, Step::Kind::Host, 0, {}, {}, {}};
        const int which = rng_.range(0, 3);
        if (which == 3) {
            // The connection comes and goes: adverts stop loading and showing while it is gone.
            s.key = "online";
            s.value = rng_.chance(0.5) ? "0" : "1";
        } else if (which == 0) {
            s.key = "ad-pause";
            s.value = format("%.2f", rng_.chance(0.2) ? 0.0 : rng_.real(0.2, 4.0));
        } else if (which == 1) {
            s.key = "ad-after";
            s.value = format("%.2f", rng_.real(0.0, 8.0));
        } else {
            s.key = "close-ad";
            s.value = "1";
        }
        g.text = "host " + s.key + "=" + s.value;
        g.steps.push_back(s);
    }

    Rng rng_;
    std::vector<eng::Rect> targets_;
    eng::Size screen_;
};

// Effect ids keep counting up across games in one process (a stale id must stay stale), so a
// run's trace is compared without them.
std::string withoutEffectIds(const std::string& text) {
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

// --- Host and game set-up between runs ---

// The stand-in's state outlives a game: nothing shown, nothing loaded, nothing pending.
void settleHost() {
    desktop::configureHost("ad-pause", "0");
    desktop::configureHost("ad-after", "-1");
    desktop::tickHost(1e9);
    desktop::tickHost(0);
}

void callHostAdActivity(const char* method) {
    eng::jni::MethodInfo info;
    if (!eng::jni::getStaticMethodInfo(info, "org/kivra/cpp/AdActivity", method, "()V")) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    eng::jni::clearException(info.env);
    eng::jni::deleteLocalRefs(info);
}

std::string g_writable;

// Each start scene gets its own stream for a seed.
uint64_t streamSeed(const std::string& name, uint32_t seed) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h ^ (static_cast<uint64_t>(seed) << 17) ^ seed;
}

// --- One run ---

class Run {
  public:
    Run(const StartScene& start, uint32_t seed, const Options& options)
        : start_(start), seed_(seed), options_(options), gen_(streamSeed(start.name, seed)) {}

    RunResult go() {
        if (!startGame()) return result_;
        setContext("entering the level screen");
        RedirectView(0);
        settle(3.0);
        baselines_["LevelScreen"] = outsideNodes();
        watchScene_ = eng::director().runningScene();

        if (enter()) {
            inject(Fault::Leak);
            inject(Fault::MissingAsset);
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

  private:
    // The harness's own test: a fault of the chosen kind, made in the running scene at the
    // moment the matching check would meet it.
    void inject(Fault fault) {
        if (options_.inject != fault) return;
        eng::Scene* scene = eng::director().runningScene();
        switch (fault) {
            case Fault::None:
                break;
            case Fault::Leak:
                // Kept (as a scene that forgot a node would) until the run is over.
                kept_ = eng::Node::create();
                break;
            case Fault::MissingAsset:
                if (eng::Sprite* sprite = eng::Sprite::create("Monkey_NoSuchPicture.png"))
                    scene->addChild(sprite);
                break;
            case Fault::Lock:
                for (GuardFrameLayer* layer : nodesOf<GuardFrameLayer>(scene))
                    layer->Touch_Method(3600);
                for (ListenerFrameLayer* layer : nodesOf<ListenerFrameLayer>(scene)) {
                    layer->registerTouch();
                    layer->DisableTouch();
                }
                break;
            case Fault::NoWayOut:
                for (SettingPanel* panel : nodesOf<SettingPanel>(scene))
                    panel->DisabledPanel();
                break;
        }
    }

    bool startGame() {
        settleHost();
        ResetGlobals();
        eng::Store::get().reset();
        eng::Audio::get().reset();
        eng::clearTextureCache();
        eng::Trace::get().clear();
        eng::Trace::get().setObserver([this](const eng::Trace::Line& line) { observe(line); });
        if (!options_.traceFile.empty() && !eng::Trace::get().setOutputFile(options_.traceFile)) {
            fail("cannot write the trace to " + options_.traceFile);
            return false;
        }
        // A fresh install: no stored settings from an earlier run.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(g_writable, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
        runner::SessionOptions o;
        o.seed = seed_;
        o.seeded = true;
        o.screen = {options_.screenWidth, options_.screenHeight};
        // As in the game tests: the VM (started by the first run) reports any misuse of JNI.
        o.checkJni = true;
        o.writable = g_writable;
        // The stand-in's own defaults, set again over what the last run left.
        o.host = {{"online", "1"}, {"consent", "YES"}, {"ad-pause", "2"}, {"ad-after", "3"}};
        std::string error;
        if (!session_.start(o, error)) {
            fail("the game did not start: " + error);
            return false;
        }
        // The first start of a process says more (the VM starting); the game's own lines follow.
        hash_ = kHashStart;
        return true;
    }

    void observe(const eng::Trace::Line& line) {
        // FNV-1a over time, kind and text.
        auto mix = [this](const std::string& s) {
            for (unsigned char c : s) {
                hash_ ^= c;
                hash_ *= 0x100000001b3ull;
            }
            hash_ ^= 0xff;
            hash_ *= 0x100000001b3ull;
        };
        mix(format("%.3f", line.time));
        mix(line.kind);
        mix(withoutEffectIds(line.text));
        if (line.kind == "log" && line.text.rfind("missing asset:", 0) == 0)
            pendingMissing_.push_back(line.text);
    }

    void finish() {
        kept_ = nullptr;
        eng::Trace::get().setObserver(nullptr);
        eng::Trace::get().setOutputFile("");
        eng::Trace::get().clear();
        eng::director().reset();
        result_.traceHash = hash_;
    }

    // --- Context and failures ---

    void setContext(const std::string& event) {
        context_ = format("%.3f s, in %s: ", session_.time(),
                          sceneClass(eng::director().runningScene()).c_str()) +
                   event;
        std::snprintf(g_context, sizeof g_context,
                      "seed %" PRIu32 ", start %s, %s\n  reproduce: %s --only %s --seeds %" PRIu32
                      "\n",
                      seed_, start_.name.c_str(), context_.c_str(), options_.reproduce.c_str(),
                      start_.name.c_str(), seed_);
    }

    void fail(const std::string& what) {
        result_.failures.push_back({what, context_});
        std::fprintf(stderr,
                     "monkey: FAIL seed %" PRIu32
                     " start %s: %s\n  triggered by: %s\n"
                     "  reproduce: %s --only %s --seeds %" PRIu32 "\n",
                     seed_, start_.name.c_str(), what.c_str(), context_.c_str(),
                     options_.reproduce.c_str(), start_.name.c_str(), seed_);
    }

    // --- Frames ---

    void frame() {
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
        if (frames_ % kTraceFlushFrames == 0) eng::Trace::get().clear();
    }

    void settle(double seconds) {
        const int n = static_cast<int>(seconds * kFramesPerSecond + 0.5);
        for (int i = 0; i < n; ++i)
            frame();
    }

    bool settled() const {
        eng::Director& d = eng::director();
        return d.runningScene() && !d.isInTransition();
    }

    // Nodes alive but not in the running scene's tree.
    long outsideNodes() const {
        const eng::Scene* scene = eng::director().runningScene();
        return eng::Node::liveCount() - (scene ? treeSize(scene) : 0);
    }

    // Every scene change must leave nothing of the old scene behind. Some nodes are owned by
    // the scene without being in its tree (a progress bar's picture), so each scene class is
    // compared with itself: soon after it comes in, the nodes outside its tree must number the
    // same as on its first entry (the level screen's from before the start scene was entered).
    void watchLeaks(eng::Scene* scene) {
        if (scene != watchScene_.get() && settled()) {
            leakFrom_ = watchName_;
            watchScene_ = scene;
            watchName_ = sceneClass(scene);
            if (watchName_ == "LevelScreen") {
                leakFrom_ = since_;
                since_.clear();
            } else {
                since_ += (since_.empty() ? "" : ", ") + watchName_;
            }
            leakFrames_ = static_cast<int>(kLeakWindow * kFramesPerSecond);
            leakMin_ = LONG_MAX;
            leakContext_ = context_;
        }
        if (leakFrames_ <= 0) return;
        const long outside = outsideNodes();
        const auto known = baselines_.find(watchName_);
        if (known != baselines_.end() && outside == known->second) {
            leakFrames_ = 0;
            return;
        }
        leakMin_ = std::min(leakMin_, outside);
        if (--leakFrames_ > 0) return;
        if (known == baselines_.end() || leakMin_ < known->second) {
            baselines_[watchName_] = leakMin_;
            return;
        }
        const long extra = leakMin_ - known->second;
        const std::string keep = context_;
        context_ = leakContext_;
        fail(
            format("%ld more nodes outside the running scene than on the first entry of %s, "
                   "after %s",
                   extra, watchName_.c_str(), leakFrom_.c_str()));
        context_ = keep;
        // Reported once: what follows is measured against what is now alive.
        for (auto& [name, count] : baselines_)
            count += extra;
    }

    // Lets the leak watch finish with the scene just entered.
    void finishLeakWatch() {
        for (int i = 0; i < static_cast<int>(kLeakWindow * kFramesPerSecond) + 2; ++i) {
            if (leakFrames_ <= 0 && watchScene_.get() == eng::director().runningScene()) return;
            frame();
        }
    }

    // Which framed classes the running scene holds (its popups among them), every half second.
    void sample(eng::Scene* scene) {
        std::vector<std::string> names;
        if (scene) {
            for (FramedLayer* layer : nodesOf<FramedLayer>(scene))
                names.push_back(layer->className());
        }
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        const double span = kSampleFrames * kFrame;
        for (const std::string& name : names)
            result_.secondsByLayer[name] += span;
        targetPresent_ = std::binary_search(names.begin(), names.end(), start_.target);
        if (targetPresent_) result_.targetSeconds += span;
    }

    bool hasTarget() const {
        eng::Scene* scene = eng::director().runningScene();
        if (!scene) return false;
        bool found = false;
        forEachNode(scene, [&](eng::Node* n) { found = found || n->className() == start_.target; });
        return found;
    }

    // --- Input ---

    void send(const Step& s) {
        ++result_.events;
        eng::Director& d = eng::director();
        switch (s.kind) {
            case Step::Kind::Down:
            case Step::Kind::Move:
            case Step::Kind::Up:
            case Step::Kind::Cancel: {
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

    void play(const Gesture& g) {
        size_t next = 0;
        for (int f = 0; f < g.frames; ++f) {
            while (next < g.steps.size() && g.steps[next].frame == f)
                send(g.steps[next++]);
            frame();
        }
    }

    void tapWorld(eng::Vec2 world, const std::string& what) {
        setContext("tap on " + what + " " + pointText(world));
        Gesture g;
        g.steps.push_back({0, Step::Kind::Down, 0, world, {}, {}});
        g.steps.push_back({1, Step::Kind::Up, 0, world, {}, {}});
        g.frames = 2;
        play(g);
    }

    // --- Entering, the monkey, leaving ---

    bool enter() {
        ++result_.entries;
        setContext(format("RedirectView(%d) for %s", start_.level, start_.name.c_str()));
        if (start_.level > 0) WhichLevel = start_.level;
        RedirectView(start_.level);
        settle(0.5);
        bool ok = true;
        if (start_.prefix == "exit-popup") {
            ok = openExitPopup();
        } else if (start_.prefix.rfind("script ", 0) == 0) {
            ok = runPrefixScript(start_.prefix.substr(7));
        }
        for (int i = 0; ok && i < 30 && !(targetPresent_ = hasTarget()); ++i)
            settle(0.5);
        if (!ok) return false;
        // Later entries meet the random sources further on (a toy mid-hop, another wish), so
        // a prefix may miss there; the monkey then goes on where it is. The first entry of a
        // seed is always the same, and must reach its target.
        if (!targetPresent_ && result_.entries == 1) {
            const bool usualScreen = options_.screenWidth == 1080 && options_.screenHeight == 2340;
            fail("the start did not reach " + start_.target +
                 (usualScreen ? "" : " (prefix scripts are written for a 1080 x 2340 screen)"));
            return false;
        }
        return true;
    }

    bool runPrefixScript(const std::string& file) {
        std::ifstream in(file);
        if (!in.is_open()) {
            fail("prefix script " + file + " cannot be read");
            return false;
        }
        const runner::ParsedScript script = runner::parseScript(in, kFrame);
        if (!script.error.empty()) {
            fail("prefix script " + file + ": " + script.error);
            return false;
        }
        const double from = session_.time();
        for (const runner::ScriptEvent& e : script.events) {
            while (session_.time() - from + 1e-9 < e.time)
                frame();
            setContext(format("prefix line %d", e.line));
            runner::deliver(session_, e);
            ++result_.events;
        }
        settle(0.5);
        return true;
    }

    void monkeyAround() {
        const double end = session_.time() + options_.seconds;
        double absentSince = -1;
        while (session_.time() < end &&
               (options_.maxGestures < 0 ||
                static_cast<long>(result_.gestures) < options_.maxGestures)) {
            if (!targetPresent_) {
                if (absentSince < 0) absentSince = session_.time();
                if (session_.time() - absentSince >= kReenterAfter) {
                    absentSince = -1;
                    setContext("the monkey went elsewhere; back to the start scene");
                    if (!leave()) return;
                    finishLeakWatch();
                    if (!enter()) return;
                    continue;
                }
            } else {
                absentSince = -1;
            }
            const Gesture g = gen_.next(eng::director().runningScene());
            ++result_.gestures;
            lastGesture_ = format("gesture %" PRIu64 ": ", result_.gestures) + g.text;
            setContext(lastGesture_);
            if (options_.printGestures) std::fprintf(stderr, "monkey: %s\n", context_.c_str());
            play(g);
        }
    }

    // Input that is still off, or empty when every guard is idle and every listener on.
    std::string lockedInput() const {
        eng::Scene* scene = eng::director().runningScene();
        if (!scene) return {};
        std::string out;
        eng::Director& d = eng::director();
        if (d.isPaused()) out += " the game is paused;";
        if (!d.dispatcher().isEnabled()) out += " touch and key dispatch is off as a whole;";
        for (GuardFrameLayer* layer : nodesOf<GuardFrameLayer>(scene)) {
            if (layer->isGuarded()) out += " the guard node of " + layer->className() + " is busy;";
        }
        for (ListenerFrameLayer* layer : nodesOf<ListenerFrameLayer>(scene)) {
            if (!layer->hasRegisteredListeners()) continue;
            if (!layer->isTouchEnabled())
                out += " the touch listener of " + layer->className() + " is off;";
            if (!layer->isBackKeyEnabled())
                out += " the key listener of " + layer->className() + " is off;";
        }
        return out;
    }

    void checkLocks() {
        const eng::Scene* stopped = eng::director().runningScene();
        const int frames = static_cast<int>(kLockWindow * kFramesPerSecond);
        std::string locked;
        for (int i = 0; i < frames; ++i) {
            frame();
            if (eng::director().runningScene() != stopped) return;  // the scene moved on
            locked = lockedInput();
            if (locked.empty()) return;
        }
        fail(format("input still blocked %.0f s after the input stopped:", kLockWindow) + locked);
    }

    // The settings panel's menu button opens the exit popup; the panels are tried from the one
    // drawn last (a popup's own panel) back to the hub's.
    bool openExitPopup() {
        for (int attempt = 0; attempt < 6; ++attempt) {
            eng::Scene* scene = eng::director().runningScene();
            if (!nodesOf<ExitPopup>(scene).empty()) return true;
            std::vector<SettingPanel*> panels = nodesOf<SettingPanel>(scene);
            panels.erase(std::remove_if(panels.begin(), panels.end(),
                                        [](SettingPanel* p) { return !shownOnScreen(p); }),
                         panels.end());
            if (panels.empty()) return false;
            SettingPanel* panel =
                panels[panels.size() - 1 - static_cast<size_t>(attempt) % panels.size()];
            if (!panel->isDropDownOpen()) {
                tapWorld(worldCentre(panel->gearButton()), "the settings panel's gear");
                settle(1.2);
            }
            if (!(panel = stillThere(panel))) continue;
            if (panel->isDropDownOpen() && panel->menuButton()->isVisible()) {
                tapWorld(worldCentre(panel->menuButton()), "the settings panel's menu button");
                settle(0.6);
            }
        }
        return !nodesOf<ExitPopup>(eng::director().runningScene()).empty();
    }

    static SettingPanel* stillThere(SettingPanel* panel) {
        for (SettingPanel* p : nodesOf<SettingPanel>(eng::director().runningScene()))
            if (p == panel) return p;
        return nullptr;
    }

    // A popup drawn over the settings panel (the playroom's games) is left first, as a child
    // would: the back key, then a tap on each of its pictures in turn until it has gone.
    bool escapePopup() {
        eng::Scene* scene = eng::director().runningScene();
        const std::vector<FramedLayer*> layers = nodesOf<FramedLayer>(scene);
        if (layers.size() < 2) return false;
        const eng::Weak<eng::Node> top(layers.back());
        const std::string name = layers.back()->className();
        auto gone = [&] { return !top.get() || eng::director().runningScene() != scene; };
        setContext("the back key, to leave " + name);
        session_.backKey();
        ++result_.events;
        settle(1.0);
        std::vector<eng::Vec2> pictures;
        if (!gone()) {
            forEachNode(top.get(), [&](eng::Node* n) {
                const eng::Size size = n->contentSize();
                if (n != top.get() && size.width > 0 && size.height > 0 && shownOnScreen(n))
                    pictures.push_back(worldCentre(n));
            });
        }
        for (size_t i = 0; i < pictures.size() && !gone(); ++i) {
            tapWorld(pictures[i], "a picture of " + name + ", to leave it");
            settle(1.0);
        }
        return gone();
    }

    // Back to the level screen the way a child would: the exit popup's yes button, reached
    // through the settings panel; from the menu its play button; screens that move on by
    // themselves are waited for.
    bool leave() {
        for (int attempt = 0; attempt < 20; ++attempt) {
            eng::Scene* scene = eng::director().runningScene();
            const std::string name = sceneClass(scene);
            if (!settled()) {
                settle(0.5);
            } else if (name == "LevelScreen") {
                settle(0.5);
                return true;
            } else if (name == "Loading_Screen" || name == "First_Screen") {
                settle(1.0);
            } else if (auto menus = nodesOf<MainScreen>(scene); !menus.empty()) {
                tapWorld(worldCentre(menus.front()->playButton()), "the menu's play button");
                settle(1.5);
            } else if (auto popups = nodesOf<ExitPopup>(scene); !popups.empty()) {
                tapWorld(worldCentre(popups.back()->yesButton()), "the exit popup's yes button");
                settle(1.0);
            } else if (!openExitPopup() && !escapePopup()) {
                // A next button tapped just before may be on its way to the loading screen.
                settle(1.0);
            }
        }
        eng::Scene* scene = eng::director().runningScene();
        std::string layers;
        for (FramedLayer* layer : nodesOf<FramedLayer>(scene))
            layers += (layers.empty() ? "" : ", ") + layer->className();
        fail((nodesOf<SettingPanel>(scene).empty()
                  ? "the level screen is not reached from " + sceneClass(scene)
                  : "the settings panel's menu button and the exit popup's yes button do not lead "
                    "from " +
                        sceneClass(scene) + " to the level screen") +
             " (framed layers: " + layers + ")");
        return false;
    }

    const StartScene& start_;
    uint32_t seed_;
    Options options_;
    Generator gen_;
    runner::Session session_;
    RunResult result_;
    std::string context_;
    eng::Ptr<eng::Node> kept_;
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

}  // namespace

std::vector<StartScene> loadStartScenes(const std::string& file, std::string& error) {
    std::vector<StartScene> out;
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return out;
    }
    const std::filesystem::path dir = std::filesystem::path(file).parent_path();
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        StartScene s;
        if (!(words >> s.name)) continue;
        if (!(words >> s.level >> s.target) || s.level < 0 || s.level > 9) {
            error = file + ":" + std::to_string(n) + ": NAME LEVEL TARGET [PREFIX] expected";
            return {};
        }
        std::string word;
        if (words >> word) {
            if (word == "exit-popup") {
                s.prefix = word;
            } else if (std::string script; word == "script" && (words >> script)) {
                std::filesystem::path p(script);
                s.prefix = "script " + (p.is_absolute() ? p : dir / p).string();
            } else {
                error = file + ":" + std::to_string(n) + ": unknown prefix " + word;
                return {};
            }
        }
        out.push_back(s);
    }
    return out;
}

bool startProcess(std::string& error) {
    char dir[] = "/tmp/brimwell-monkey-XXXXXX";
    if (!mkdtemp(dir)) {
        error = "cannot make a writable folder";
        return false;
    }
    g_writable = std::string(dir) + "/";
    // Thousands of touch-end lines a minute: the trace keeps them, standard error need not.
    eng::Trace::get().setEchoLogToStderr(false);
    std::signal(SIGABRT, onAbort);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(writeContextOnce);
    // The undefined-behaviour runtime keeps a death callback of its own.
    if (void* ubsan = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD)) {
        using SetCallback = void (*)(void (*)());
        if (auto set =
                reinterpret_cast<SetCallback>(dlsym(ubsan, "__sanitizer_set_death_callback")))
            set(writeContextOnce);
    }
#endif
    return true;
}

void endProcess() {
    std::error_code ignored;
    if (!g_writable.empty()) std::filesystem::remove_all(g_writable, ignored);
}

RunResult run(const StartScene& start, uint32_t seed, const Options& options) {
    Run r(start, seed, options);
    return r.go();
}

}  // namespace monkey
