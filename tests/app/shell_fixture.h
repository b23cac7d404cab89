// What the shell's and the activities' tests share: the player's actions in the 768 x 1300
// content area (the running layers sit at y = HeightAdjust) — tap this, drag that there, rub
// here so many times —, the running screen by class, scripts replayed, and the trace read by
// time.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/RedirectView.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "kit/Globals.h"
#include "kit/SceneFrame.h"
#include "kit/SettingPanel.h"
#include "runners/script.h"
#include "tests/game/harness.h"

namespace shelltest {

// An activity screen that is nothing but its settings panel, so the panel's routes (exit popup,
// loading screen) are tested whatever the activities do.
class PanelScreen : public eng::Layer {
  public:
    static eng::Scene* createScene() { return createSceneFor<PanelScreen>(); }
    bool init() override {
        if (!eng::Layer::init()) return false;
        setPositionY(HeightAdjust);
        panel = SettingPanel::create();
        if (!panel) return false;
        addChild(panel, 1000);
        return true;
    }
    std::string className() const override { return "PanelScreen"; }

    SettingPanel* panel = nullptr;
};

class ShellTest : public gametest::GameTest {
  protected:
    explicit ShellTest(gametest::HostKind kind = gametest::HostKind::Full) : GameTest(kind) {}

    // The game launched without the full-screen advertisement's pause, then the activity of
    // `level` opened the way the level screen opens it, one frame in; the trace starts there.
    void startActivity(int level, eng::Size frame = {1080, 2340}) {
        host.adPause = 0;
        launch(frame);
        WhichLevel = level;
        RedirectView(level);
        frames(1);
        clearTrace();
    }

    // The game launched without the full-screen advertisement's pause, an empty scene running;
    // the trace starts there.
    void launchToEmptyScene(eng::Size frame = {1080, 2340}) {
        host.adPause = 0;
        launch(frame);
        runEmptyScene();
        clearTrace();
    }

    // The game launched without the full-screen advertisement's pause, a scene of T alone
    // running; its layer, or null.
    template <class T>
    T* launchInto() {
        host.adPause = 0;
        launch();
        runScene(T::createScene());
        return screen<T>();
    }

    // Content point to world point.
    static eng::Vec2 content(float x, float y) { return {x, y + HeightAdjust}; }
    static eng::Vec2 content(eng::Vec2 p) { return content(p.x, p.y); }
    void tapContent(float x, float y, int id = 0) { tap(content(x, y), id); }

    // --- The player's touches at content points ---
    void downAt(eng::Vec2 p, int id = 0) { down(content(p), id); }
    void moveTo(eng::Vec2 p, int id = 0) { move(content(p), id); }
    void upAt(eng::Vec2 p, int id = 0) { up(content(p), id); }
    void tapAt(eng::Vec2 p, int id = 0) { tap(content(p), id); }
    // `steps` moves along the line from `from` to `to`, ending on `to`; no frames between.
    void moveAlong(eng::Vec2 from, eng::Vec2 to, int steps, int id = 0) {
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), id);
    }
    // Down at `from`, `steps` moves to `to`, up there.
    void dragTo(eng::Vec2 from, eng::Vec2 to, int steps, int id = 0) {
        downAt(from, id);
        moveAlong(from, to, steps, id);
        upAt(to, id);
    }
    // Rubbing with the finger down: moves alternately to `a` and `b` (`a` first) while
    // keepOn() holds, at most `limit` moves, `framesPerMove` frames after each; returns the
    // moves made.
    template <class KeepOn>
    int rubWhile(eng::Vec2 a, eng::Vec2 b, int limit, KeepOn keepOn, int framesPerMove = 1) {
        int moves = 0;
        while (moves < limit && keepOn()) {
            moveTo(moves % 2 ? b : a);
            ++moves;
            frames(framesPerMove);
        }
        return moves;
    }
    // `times` moves alternately to `a` and `b`, no frames between.
    void rub(eng::Vec2 a, eng::Vec2 b, int times) {
        rubWhile(
            a, b, times, [] { return true; }, 0);
    }
    // Taps the centre of a node's box, wherever its parents have put it.
    void tapNode(const eng::Node* node, int id = 0) { tap(worldCentre(node), id); }
    static eng::Vec2 worldCentre(const eng::Node* node) {
        const eng::Size s = node->contentSize();
        return node->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
    }

    // The first child of `parent` that is a T; none if there is no parent.
    template <class T>
    static T* childOf(const eng::Node* parent) {
        if (!parent) return nullptr;
        for (eng::Node* n : parent->children())
            if (auto* c = dynamic_cast<T*>(n)) return c;
        return nullptr;
    }

    // The running scene's first layer, if it is a T.
    template <class T>
    static T* screen() {
        eng::Scene* scene = eng::director().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<T*>(scene->children().front());
    }

    // Plays a headless-runner script through the harness, each event at its time, as the
    // runner does; only touches and the back key are expected. `eachFrame`, if given, steps
    // the frames up to an event instead of frames(1).
    void replayScript(const runner::ParsedScript& script,
                      const std::function<void()>& eachFrame = nullptr) {
        for (const runner::ScriptEvent& e : script.events) {
            while (now() + 1e-9 < e.time) {
                if (eachFrame)
                    eachFrame();
                else
                    frames(1);
            }
            deliverScriptEvent(e);
        }
    }
    // Reads tests/scripts/<name> with the runner's own reader (a file it cannot read is an
    // error too) and replays it as above. A script that does not read, or holds no events,
    // fails the test fatally: call this inside ASSERT_NO_FATAL_FAILURE.
    void replayScriptFile(const std::string& name,
                          const std::function<void()>& eachFrame = nullptr) {
        const std::string path = std::string(BRIMWELL_TESTS_DIR) + "/scripts/" + name;
        const runner::ParsedScript script = runner::parseScriptFile(path);
        ASSERT_EQ(script.error, "") << path;
        ASSERT_FALSE(script.events.empty()) << path;
        replayScript(script, eachFrame);
    }
    // Set by the tests whose playthrough is touches only, so a cancel or the back key in their
    // script is a failure rather than played.
    bool scriptTouchesOnly = false;
    void deliverScriptEvent(const runner::ScriptEvent& e) {
        const eng::Vec2 at =
            content(e.xOn(eng::director().designSize().width), e.yOn(HeightAdjust));
        const bool touch = e.kind == runner::ScriptEvent::Kind::Down ||
                           e.kind == runner::ScriptEvent::Kind::Move ||
                           e.kind == runner::ScriptEvent::Kind::Up;
        if (scriptTouchesOnly && !touch) {
            ADD_FAILURE() << "line " << e.line << ": not used by this playthrough";
            return;
        }
        switch (e.kind) {
            case runner::ScriptEvent::Kind::Down:
                return down(at, e.id);
            case runner::ScriptEvent::Kind::Move:
                return move(at, e.id);
            case runner::ScriptEvent::Kind::Up:
                return up(at, e.id);
            case runner::ScriptEvent::Kind::Cancel:
                return cancel(at, e.id);
            case runner::ScriptEvent::Kind::KeyBack:
                return back();
            default:
                ADD_FAILURE() << "script line " << e.line << ": not a touch or the back key";
        }
    }

    // How often an effect was started (once or looping); the trace writes `"<file>" id=<n>`.
    int played(const std::string& file) const {
        const std::string head = "\"" + file + "\"";
        int n = 0;
        for (const std::string& line : sounds())
            n += line.rfind(head, 0) == 0;
        return n;
    }
    // How often an effect was played (once, not looping) from `from` on, before `to`.
    int playedBetween(const std::string& file, double from, double to) const {
        const std::string head = "\"" + file + "\"";
        int n = 0;
        for (const eng::Trace::Line& line : traceLines())
            if (line.kind == "sfx" && line.time >= from && line.time < to &&
                line.text.rfind(head, 0) == 0)
                ++n;
        return n;
    }
    // How many touch ends the scenes logged (their "Vec2(x,y)" line).
    int touchEndsLogged() const {
        int n = 0;
        for (const std::string& line : logLines())
            n += IsTouchEndLine(line);
        return n;
    }
    static bool IsTouchEndLine(const std::string& text) { return text.rfind("Vec2(", 0) == 0; }
    // Whether the spray of `system`, leaving its origin the way it is aimed on screen, falls
    // (downwards) onto `target`'s box on screen within `reach` points.
    static bool sprayFallsOn(const eng::ParticleSystem* system, const eng::Node* target,
                             float reach = 800) {
        const float a = system->angle() * 3.14159265f / 180;
        const eng::Vec2 from = system->convertToWorldSpace({0, 0});
        const eng::Vec2 way = system->convertToWorldSpace({std::cos(a), std::sin(a)}) - from;
        const float length = std::hypot(way.x, way.y);
        if (length == 0 || way.y >= 0) return false;
        const eng::Size s = target->contentSize();
        const eng::Vec2 a0 = target->convertToWorldSpace({0, 0});
        const eng::Vec2 a1 = target->convertToWorldSpace({s.width, s.height});
        const eng::Rect box{std::min(a0.x, a1.x), std::min(a0.y, a1.y), std::abs(a1.x - a0.x),
                            std::abs(a1.y - a0.y)};
        for (float t = 0; t <= reach; t += 5)
            if (box.contains(from + way * (t / length))) return true;
        return false;
    }
    // Where `node` comes in the order the running scene is drawn (global z, then tree order);
    // -1 when it is not drawn.
    static int drawIndex(const eng::Node* node) {
        std::vector<eng::Node*> order;
        eng::director().runningScene()->collectInTreeOrder(order, true);
        std::stable_sort(order.begin(), order.end(), [](const eng::Node* a, const eng::Node* b) {
            return a->globalZOrder() < b->globalZOrder();
        });
        const auto it = std::find(order.begin(), order.end(), node);
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    }
    // Whether `node`'s box on screen lies wholly beyond the screen's right edge.
    static bool beyondRightEdge(const eng::Node* node) {
        const eng::Rect box = node->boundingBox();
        const eng::Node* parent = node->parent();
        const eng::Vec2 left = parent ? parent->convertToWorldSpace(box.origin) : box.origin;
        return left.x >= eng::director().winSize().width;
    }
    // How often `text` stands in `lines`.
    static int count(const std::vector<std::string>& lines, const std::string& text) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
    // Game time of the first trace line of this kind whose text starts with `prefix`; -1 if none.
    double firstTime(const std::string& kind, const std::string& prefix) const {
        for (const eng::Trace::Line& line : traceLines())
            if (line.kind == kind && line.text.rfind(prefix, 0) == 0) return line.time;
        return -1;
    }
    // Once the settings panel's own lock after opening is over, taps its next button and waits
    // for the loading screen, then for the scene of `next`; the trace starts at the tap. Fails
    // fatally: call this inside ASSERT_NO_FATAL_FAILURE.
    void tapNextButton(const SettingPanel* panel, const std::string& next) {
        advance(1.1);
        clearTrace();
        tapNode(named("nextButton", panel));
        ASSERT_TRUE(waitForScreen("Loading_Screen", 2.0));
        ASSERT_TRUE(waitForScreen(next, 10.0));
    }
    // Runs frames until the scene of `className` is the running one, at most `limit` seconds.
    bool waitForScreen(const std::string& className, double limit) {
        for (double waited = 0; waited <= limit; waited += brimwell::test::kFrame) {
            eng::Scene* scene = eng::director().runningScene();
            if (scene && !scene->children().empty() &&
                scene->children().front()->className() == className &&
                !eng::director().isInTransition())
                return true;
            frames(1);
        }
        return false;
    }
};

}  // namespace shelltest
