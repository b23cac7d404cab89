#include "tests/monkey/restless.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/render/missing_asset.h"
#include "engine/sprite.h"
#include "kit/SettingPanel.h"
#include "runners/options.h"
#include "runners/script.h"
#include "runners/session.h"
#include "tests/monkey/common.h"
#include "tests/monkey/process.h"
#include "tests/monkey/rng.h"

namespace monkey {

namespace {

// The playthrough scripts are written for the game's sources seeded so.
constexpr uint32_t kGameSeed = 1;
// After the script's last event the game plays on until the next level's scene runs (at most
// this long), then a second more, as the activity script tests do.
constexpr double kNextSceneWithin = 10.0;
constexpr double kAfterScript = 1.0;
constexpr int kTraceFlushFrames = 600;
// Each of fingers 1 and 2 touches this often while finger 0 is down.
constexpr double kTouchChance = 0.8;
constexpr int kMostMoves = 5;
// Frames finger 0 must stay down for the restless fingers to come.
constexpr int kLeastHold = 2;
// How far a restless finger wanders while it is down, in points each way.
constexpr float kWander = 120;

// What the player sees the activity do: scene changes, "Done" lines, completion cheers.
struct StoryLine {
    double time = 0;
    std::string text;
};
using Story = std::vector<StoryLine>;

bool sameStory(const Story& a, const Story& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const StoryLine& x, const StoryLine& y) { return x.text == y.text; });
}

// Where two stories part, in words.
std::string whereTheyPart(const Story& plain, const Story& restless) {
    size_t k = 0;
    while (k < plain.size() && k < restless.size() && plain[k].text == restless[k].text)
        ++k;
    const std::string after = k == 0 ? "at the start" : "after \"" + plain[k - 1].text + "\"";
    const std::string expected =
        k < plain.size() ? format("\"%s\" (at %.2f s)", plain[k].text.c_str(), plain[k].time)
                         : std::string("nothing more");
    const std::string got = k < restless.size() ? format("\"%s\" (at %.2f s)",
                                                         restless[k].text.c_str(), restless[k].time)
                                                : std::string("nothing more");
    return after + ", the plain playthrough shows " + expected + ", this one " + got;
}

bool isFingerZeroEnd(const runner::ScriptEvent& e) {
    return e.id == 0 &&
           (e.kind == runner::ScriptEvent::Kind::Up || e.kind == runner::ScriptEvent::Kind::Cancel);
}

// The frame each event is delivered before, counted from the script's start: an event comes
// with the first frame that starts at or after its time.
std::vector<int> eventFrames(const runner::ParsedScript& script) {
    std::vector<int> frames;
    double clock = 0;
    int n = 0;
    for (const runner::ScriptEvent& e : script.events) {
        while (clock + 1e-9 < e.time) {
            clock += kFrame;
            ++n;
        }
        frames.push_back(n);
    }
    return frames;
}

// One extra touch, made from the seed before the game starts. Where it lands is chosen when it
// begins, from what the scene shows then, so a shorter list of touches plays the same as the
// longer one up to where it stops.
struct ExtraTouch {
    int id = 1;
    size_t holder = 0;    // the script event of finger 0's down it comes under
    double holdFrom = 0;  // that event's time in the script
    int from = 0, to = 0;
    int moves = 0;
    bool cancel = false;
    uint64_t aim = 0;
    // Set when it is played; why it was left out, if it was.
    bool skipped = false;
    std::string leftOut;
    eng::Vec2 a, b;

    eng::Vec2 at(int move) const {
        const float t = moves == 0 ? 1.f : static_cast<float>(move) / static_cast<float>(moves);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    std::string describe() const {
        const std::string under =
            format("finger %d, under finger 0's down at %.3f s of the script", id, holdFrom);
        if (skipped) return under + ": left out (" + leftOut + ")";
        return under + format(": down at %s on frame %d (%.3f s), %d move(s) to %s, %s on frame %d",
                              pointText(a).c_str(), from, from * kFrame, moves,
                              pointText(b).c_str(), cancel ? "cancelled" : "up", to);
    }
};

std::vector<ExtraTouch> makeTouches(const runner::ParsedScript& script,
                                    const std::vector<int>& frames, uint32_t seed) {
    Rng rng(0x7265737465ull ^ (static_cast<uint64_t>(seed) << 20) ^ seed);
    std::vector<ExtraTouch> touches;
    const auto& events = script.events;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].id != 0 || events[i].kind != runner::ScriptEvent::Kind::Down) continue;
        size_t j = i + 1;
        while (j < events.size() && !isFingerZeroEnd(events[j]))
            ++j;
        if (j == events.size()) break;
        const int down = frames[i], up = frames[j];
        // A tap holds nothing: a finger beside it is one more tap, which the scene takes as it
        // would a first (it may close a game or answer a quiz), so the restless fingers come
        // only while finger 0 holds, drags or rubs.
        if (up - down < kLeastHold) continue;
        for (int id = 1; id <= 2; ++id) {
            if (!rng.chance(kTouchChance)) continue;
            ExtraTouch t;
            t.id = id;
            t.holder = i;
            t.holdFrom = events[i].time;
            t.from = rng.range(down, down + (up - down) / 2);
            t.to = rng.range(t.from, up);
            t.moves = rng.range(0, std::min(kMostMoves, t.to - t.from));
            t.cancel = rng.chance(0.2);
            t.aim = rng.next();
            touches.push_back(t);
        }
    }
    std::stable_sort(touches.begin(), touches.end(),
                     [](const ExtraTouch& x, const ExtraTouch& y) { return x.from < y.from; });
    return touches;
}

// A script event, or one step of an extra touch, in the order they are sent.
struct Item {
    int frame = 0;
    size_t anchor = 0;  // the script event it comes after (itself for a script event)
    int extra = -1;     // the extra touch, or -1 for the script event
    int step = 0;       // 0 down, 1..moves the moves, moves + 1 the end
};

// The script's events with the first `count` extra touches among them: each step of an extra
// touch comes after the script events of its frame and before the later ones, but never after
// finger 0's end (a step on that frame comes before it).
std::vector<Item> timeline(const runner::ParsedScript& script, const std::vector<int>& frames,
                           const std::vector<ExtraTouch>& touches, size_t count) {
    std::vector<Item> items;
    for (size_t i = 0; i < script.events.size(); ++i)
        items.push_back({frames[i], i, -1, 0});
    for (size_t k = 0; k < count; ++k) {
        const ExtraTouch& t = touches[k];
        for (int step = 0; step <= t.moves + 1; ++step) {
            const int frame = step == 0        ? t.from
                              : step > t.moves ? t.to
                                               : t.from + (t.to - t.from) * step / (t.moves + 1);
            size_t anchor = t.holder;
            while (anchor + 1 < script.events.size() && frames[anchor + 1] <= frame &&
                   !isFingerZeroEnd(script.events[anchor + 1]))
                ++anchor;
            items.push_back({frame, anchor, static_cast<int>(k), step});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& x, const Item& y) {
        if (x.anchor != y.anchor) return x.anchor < y.anchor;
        if ((x.extra < 0) != (y.extra < 0)) return x.extra < 0;
        return x.frame < y.frame;
    });
    return items;
}

void worldBoxOf(const eng::Node* n, std::vector<eng::Rect>& boxes) {
    const eng::Size s = n->contentSize();
    if (s.width > 0 && s.height > 0 && shownOnScreen(n))
        boxes.push_back(n->nodeToWorldTransform().apply(eng::Rect{0, 0, s.width, s.height}));
}

// Boxes of the buttons that lead elsewhere, which take any finger by design: the settings panels'
// pieces (the level left or paused), the games' close buttons and the supermarket's page buttons
// (a page turned under the script makes its later touches land a page off). The restless fingers
// stay off them.
std::vector<eng::Rect> wayOutBoxes(eng::Scene* scene) {
    std::vector<eng::Rect> boxes;
    for (SettingPanel* panel : nodesOf<SettingPanel>(scene)) {
        if (!shownOnScreen(panel)) continue;
        forEachNode(panel, [&](eng::Node* n) {
            if (n != panel) worldBoxOf(n, boxes);
        });
    }
    static const std::set<std::string> kLeadElsewhere = {"Close.png", "SV_Next.png",
                                                         "SV_Preview.png"};
    for (eng::Sprite* sprite : nodesOf<eng::Sprite>(scene))
        if (sprite->texture() && kLeadElsewhere.count(sprite->texture()->name()))
            worldBoxOf(sprite, boxes);
    return boxes;
}

class Play {
  public:
    Play(const std::string& activity, uint32_t seed, const Options& options)
        : activity_(activity), seed_(seed), options_(options) {}

    // One fresh game with the script and the first `count` extra touches; false if the game did
    // not start.
    bool go(const runner::ParsedScript& script, const std::vector<int>& frames,
            std::vector<ExtraTouch>& touches, size_t count, std::string& error) {
        resetForNewGame();
        eng::Trace::get().setObserver([this](const eng::Trace::Line& line) { observe(line); });
        runner::Session session;
        if (!session.start(newGameOptions(kGameSeed, options_.screenWidth, options_.screenHeight),
                           error)) {
            finish();
            return false;
        }
        int framesRun = 0;
        auto frame = [&] {
            session.frame(kFrame);
            ++framesRun;
            seconds += kFrame;
            if (framesRun % kTraceFlushFrames == 0) eng::Trace::get().clear();
        };
        for (const Item& item : timeline(script, frames, touches, count)) {
            while (framesRun < item.frame)
                frame();
            if (item.extra < 0) {
                const runner::ScriptEvent& e = script.events[item.anchor];
                setContext(format("script line %d", e.line));
                runner::deliver(session, e);
                if (e.id == 0) fingerZero_ = {e.x, e.y};
            } else {
                send(session, touches[static_cast<size_t>(item.extra)], item.step);
            }
        }
        for (int i = 0; i < static_cast<int>(kNextSceneWithin / kFrame) && !nextLevel_; ++i)
            frame();
        for (int i = 0; i < static_cast<int>(kAfterScript / kFrame); ++i)
            frame();
        finish();
        return true;
    }

    Story story;
    std::vector<std::string> assetFaults;
    double seconds = 0;

  private:
    void observe(const eng::Trace::Line& line) {
        if (line.kind == "scene" || (line.kind == "log" && line.text == "Done") ||
            (line.kind == "sfx" && line.text.rfind("\"cheer.mp3\"", 0) == 0))
            story.push_back({line.time, line.kind == "sfx" ? "cheer" : line.text});
        if (line.kind == "scene") {
            nextLevel_ = loading_;
            loading_ = line.text.rfind("Loading_Screen", 0) == 0;
        }
        if (line.kind == "log" && eng::isAssetFault(line.text)) assetFaults.push_back(line.text);
    }

    void send(runner::Session& session, ExtraTouch& t, int step) {
        eng::Director& d = eng::director();
        if (step == 0) {
            eng::Scene* scene = d.runningScene();
            const eng::Size screen = d.winSize();
            const std::vector<eng::Rect> boxes = aimBoxes(scene), wayOut = wayOutBoxes(scene);
            Rng rng(t.aim);
            t.skipped = true;
            t.leftOut = "it would land on a way out: the settings panel or a close button";
            for (int attempt = 0; attempt < 4 && t.skipped; ++attempt) {
                t.a = aimPoint(rng, boxes, screen);
                t.skipped = std::any_of(wayOut.begin(), wayOut.end(),
                                        [&](const eng::Rect& r) { return r.contains(t.a); });
            }
            // The way in and out takes any finger as the first: its home button, pictures and
            // menu are no place for a restless hand.
            const std::string shown = sceneClass(scene);
            if (shown == "First_Screen" || shown == "MainScreen" || shown == "LevelScreen" ||
                shown == "Loading_Screen") {
                t.skipped = true;
                t.leftOut = "the shell's " + shown + " is running";
            }
            t.b = {std::clamp(t.a.x + static_cast<float>(rng.real(-kWander, kWander)), 0.f,
                              screen.width - 1),
                   std::clamp(t.a.y + static_cast<float>(rng.real(-kWander, kWander)), 0.f,
                              screen.height - 1)};
        }
        if (t.skipped) return;
        setContext(t.describe());
        const eng::TouchPhase phase = step == 0         ? eng::TouchPhase::Began
                                      : step <= t.moves ? eng::TouchPhase::Moved
                                      : t.cancel        ? eng::TouchPhase::Cancelled
                                                        : eng::TouchPhase::Ended;
        const eng::Vec2 at = step == 0 ? t.a : t.at(std::min(step, t.moves));
        d.handleTouch(phase, t.id, d.worldToView(at));
        // The harness's own test: a game that lets any finger's lift end the hold.
        if (options_.inject == Fault::LostHold && step > t.moves)
            session.touch(eng::TouchPhase::Ended, 0, fingerZero_);
    }

    void setContext(const std::string& event) {
        setCrashContext(format("restless hand, %s seed %u: ", activity_.c_str(), seed_) + event +
                        "\n  reproduce: " + options_.reproduce + " --restless --only " + activity_ +
                        " --seeds " + std::to_string(seed_) + "\n");
    }

    void finish() {
        eng::Trace::get().setObserver(nullptr);
        eng::Trace::get().clear();
        eng::director().reset();
    }

    std::string activity_;
    uint32_t seed_;
    bool loading_ = false, nextLevel_ = false;
    eng::Vec2 fingerZero_;  // finger 0's last point, in design points
    Options options_;
};

// The scene lines' classes.
std::vector<std::string> scenesOf(const Story& story) {
    std::vector<std::string> out;
    for (const StoryLine& line : story)
        if (line.text != "Done" && line.text != "cheer")
            out.push_back(line.text.substr(0, line.text.find(' ')));
    return out;
}

}  // namespace

RestlessResult restless(const std::string& activity, const std::string& scriptFile, uint32_t seed,
                        const Options& options) {
    RestlessResult result;
    auto fail = [&](const std::string& what, const std::string& event) {
        result.failures.push_back({what, event});
        std::fprintf(stderr,
                     "monkey: FAIL restless hand %s seed %u: %s\n  the extra touch: %s\n"
                     "  reproduce: %s --restless --only %s --seeds %u\n",
                     activity.c_str(), seed, what.c_str(), event.c_str(), options.reproduce.c_str(),
                     activity.c_str(), seed);
    };
    const runner::ParsedScript script = runner::parseScriptFile(scriptFile, kFrame);
    if (!script.error.empty() || script.events.empty()) {
        fail("the playthrough " + scriptFile + " does not read: " + script.error, "none");
        return result;
    }
    const std::vector<int> frames = eventFrames(script);
    std::vector<ExtraTouch> touches = makeTouches(script, frames, seed);
    std::string error;

    // The plain playthrough, once per script and screen.
    static std::map<std::string, Story> plainStories;
    const std::string key =
        scriptFile + format(" %gx%g", options.screenWidth, options.screenHeight);
    auto known = plainStories.find(key);
    if (known == plainStories.end()) {
        Play plain(activity, seed, options);
        if (!plain.go(script, frames, touches, 0, error)) {
            fail("the game did not start: " + error, "none");
            return result;
        }
        result.seconds += plain.seconds;
        if (!plain.assetFaults.empty()) {
            fail("the plain playthrough's trace shows \"" + plain.assetFaults.front() + "\"",
                 "none");
            return result;
        }
        known = plainStories.emplace(key, plain.story).first;
    }
    const Story& plainStory = known->second;
    const std::vector<std::string> scenes = scenesOf(plainStory);
    if (scenes.size() < 2 || scenes[scenes.size() - 2] != "Loading_Screen") {
        std::string shown;
        for (const std::string& s : scenes)
            shown += (shown.empty() ? "" : ", ") + s;
        fail("the plain playthrough does not reach the next level (scenes: " + shown + ")", "none");
        return result;
    }

    auto breaks = [&](size_t count, std::string& what) {
        Play p(activity, seed, options);
        if (!p.go(script, frames, touches, count, error)) {
            what = "the game did not start: " + error;
            return true;
        }
        result.seconds += p.seconds;
        if (!p.assetFaults.empty()) {
            what = "the trace shows \"" + p.assetFaults.front() + "\"";
            return true;
        }
        if (!sameStory(plainStory, p.story)) {
            what = "the activity tells another story: " + whereTheyPart(plainStory, p.story);
            return true;
        }
        return false;
    };
    std::string what;
    if (!breaks(touches.size(), what)) {
        result.extraTouches = static_cast<int>(std::count_if(
            touches.begin(), touches.end(), [](const ExtraTouch& t) { return !t.skipped; }));
        return result;
    }
    result.extraTouches = static_cast<int>(touches.size());
    // The fewest touches that still break it: all but the last of them leave the story whole.
    size_t good = 0, bad = touches.size();
    std::string badWhat = what;
    while (bad - good > 1) {
        const size_t mid = good + (bad - good) / 2;
        if (breaks(mid, what)) {
            bad = mid;
            badWhat = what;
        } else {
            good = mid;
        }
    }
    // Played once more so the touch's landing point is the one that broke it.
    breaks(bad, what);
    fail(badWhat, format("touch %zu of %zu: ", bad, touches.size()) + touches[bad - 1].describe());
    return result;
}

}  // namespace monkey
