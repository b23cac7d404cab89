/*
 * Carries a run from the level screen into its start scene, through the seeded gestures and back
 * out. Entering redirects to the level, plays an optional prefix and waits for the target class;
 * the gesture loop leaves and enters anew when the target has stayed away too long. Leaving looks
 * at what is on screen, takes one step and looks again. Taps and waits advance the game, so a node
 * pointer held across one may dangle and has to be looked up again.
 */
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>

#include "app/ExitPopup.h"
#include "app/MainScreen.h"
#include "app/RedirectView.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "kit/Globals.h"
#include "kit/SceneFrame.h"
#include "kit/SettingPanel.h"
#include "runners/options.h"
#include "runners/script.h"
#include "tests/monkey/common.h"
#include "tests/monkey/run.h"

namespace monkey {

namespace {

// The start scene is entered again once its class has been gone this long.
constexpr double kReenterAfter = 10.0;

}  // namespace

bool Run::enter() {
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
    // Looks up to 30 times, half a second apart, so a slow target has 15 simulated seconds to
    // appear. The tree is searched here directly because sample() refreshes targetPresent_ only on
    // every 30th frame.
    for (int i = 0; ok && i < 30 && !(targetPresent_ = hasTarget()); ++i)
        settle(0.5);
    if (!ok) return false;
    // Later entries meet the random sources further on (a toy mid-hop, another wish), so
    // a prefix may miss there; the monkey then goes on where it is. The first entry of a
    // seed is always the same, and must reach its target.
    if (!targetPresent_ && result_.entries == 1) {
        fail("the start did not reach " + start_.target);
        return false;
    }
    return true;
}

bool Run::runPrefixScript(const std::string& file) {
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
        // Event times count from the script's start, not the game's: an event at 2.0 in a script
        // begun at 3.5 s goes in once the clock reads 5.5. Events of the same time have no frame
        // between them, and the 1e-9 keeps a rounding error from adding one.
        while (session_.time() - from + 1e-9 < e.time)
            frame();
        setContext(format("prefix line %d", e.line));
        runner::deliver(session_, e);
        ++result_.events;
    }
    settle(0.5);
    return true;
}

void Run::monkeyAround() {
    // The budget is game time, so trips back to the start scene use it up too. A gesture under way
    // at the end is still played out.
    const double end = session_.time() + options_.seconds;
    double absentSince = -1;
    while (session_.time() < end && (options_.maxGestures < 0 ||
                                     static_cast<long>(result_.gestures) < options_.maxGestures)) {
        if (!targetPresent_) {
            // -1 stands for a target that is present. If it is first missed at 40 s, the first
            // check at 50 s or later turns back; a check that finds it in between starts the wait
            // afresh.
            if (absentSince < 0) absentSince = session_.time();
            if (session_.time() - absentSince >= kReenterAfter) {
                absentSince = -1;
                setContext("the monkey went elsewhere; back to the start scene");
                if (!leave()) return;
                // The leak watch has to finish with the level screen before enter() changes the
                // scene again.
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

bool Run::openExitPopup() {
    for (int attempt = 0; attempt < 6; ++attempt) {
        eng::Scene* scene = eng::director().runningScene();
        if (!nodesOf<ExitPopup>(scene).empty()) return true;
        std::vector<SettingPanel*> panels = nodesOf<SettingPanel>(scene);
        panels.erase(std::remove_if(panels.begin(), panels.end(),
                                    [](SettingPanel* p) { return !shownOnScreen(p); }),
                     panels.end());
        if (panels.empty()) return false;
        // Tries the last panel first and wraps round: with three panels the attempts take indexes
        // 2, 1, 0, 2, 1, 0. The list is rebuilt each time, so the index fits its current size.
        SettingPanel* panel =
            panels[panels.size() - 1 - static_cast<size_t>(attempt) % panels.size()];
        if (!panel->isDropDownOpen()) {
            tapWorld(worldCentre(panel->descendantByName("gearButton")),
                     "the settings panel's gear");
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

// Compares addresses only and never reads through the pointer passed in, which may belong to a
// panel already destroyed. Null tells the caller to start over with a fresh list.
SettingPanel* Run::stillThere(SettingPanel* panel) {
    for (SettingPanel* p : nodesOf<SettingPanel>(eng::director().runningScene()))
        if (p == panel) return p;
    return nullptr;
}

bool Run::escapePopup() {
    eng::Scene* scene = eng::director().runningScene();
    const std::vector<FramedLayer*> layers = nodesOf<FramedLayer>(scene);
    if (layers.size() < 2) return false;
    // The back key may destroy the layer, so it is held weakly and its name is copied beforehand.
    const eng::Weak<eng::Node> top(layers.back());
    const std::string name = layers.back()->className();
    auto gone = [&] { return !top.get() || eng::director().runningScene() != scene; };
    setContext("the back key, to leave " + name);
    session_.backKey();
    ++result_.events;
    settle(1.0);
    // Centres are gathered before the first tap, since a tap may destroy the nodes they came from.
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

// Each of the 20 rounds takes one step. The last condition does work itself: an exit popup opened
// there is answered by the next round's tap on yes, and only when none can be opened is the layer
// on top tried.
bool Run::leave() {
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
            tapWorld(worldCentre(menus.front()->childByName("playButton")),
                     "the menu's play button");
            settle(1.5);
        } else if (auto popups = nodesOf<ExitPopup>(scene); !popups.empty()) {
            tapWorld(worldCentre(popups.back()->childByName("yesButton")),
                     "the exit popup's yes button");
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

void Run::tapWorld(eng::Vec2 world, const std::string& what) {
    setContext("tap on " + what + " " + pointText(world));
    Gesture g;
    // The finger goes down in frame 0 and lifts in frame 1, so the game runs a frame with it down.
    // With fewer than 2 frames play() would not send the lift.
    g.steps.push_back({0, Step::Kind::Down, 0, world, {}, {}});
    g.steps.push_back({1, Step::Kind::Up, 0, world, {}, {}});
    g.frames = 2;
    play(g);
}

bool Run::hasTarget() const {
    eng::Scene* scene = eng::director().runningScene();
    if (!scene) return false;
    bool found = false;
    forEachNode(scene, [&](eng::Node* n) { found = found || n->className() == start_.target; });
    return found;
}

}  // namespace monkey
