// brimwell: the whole game in a window, played with the mouse or a touchscreen; a session can be
// recorded as a runner script and a recording replayed.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/render/frame.h"
#include "engine/render/pixman/pixman_canvas.h"
#include "engine/window.h"
#include "kit/Globals.h"
#include "runners/options.h"
#include "runners/pointer_fingers.h"
#include "runners/recording.h"
#include "runners/session.h"

namespace {

// The step of game time for one pass of the loop in main. loadReplay gets the same value, so a
// recording's events are placed on the frames that this loop runs.
constexpr double kFrame = 1.0 / 60.0;

const char* kUsage =
    "usage: brimwell [--screen WxH] [--scale S] [--offline] [--consent TEXT]\n"
    "         [--ad-after SECONDS] [--seed N] [--trace FILE] [--writable DIR] [--no-sound]\n"
    "         [--record FILE | --replay RECORDING] [--screenshot SECONDS:FILE]...\n";

// Labelled placeholders for what the host shows: the banner at the top, the box ad, and the
// full-screen ad, drawn over the game so a person sees when the game asks for each.
class HostOverlay {
  public:
    // Lays the placeholders out once, by the director's design size at the time of construction. Y
    // grows upwards here: with a design size of 1080x2340 the banner covers y 2250 to 2340, the
    // top strip, and the box starts at (340, 1000), which centres its 400x340.
    HostOverlay() {
        root_ = eng::Ptr<eng::Node>(eng::Node::create());
        const eng::Size win = eng::director().winSize();
        banner_ = add({20, 60, 160, 230}, {0, win.height - 90, win.width, 90}, "banner ad");
        box_ = add({20, 110, 60, 230}, {win.width / 2 - 200, win.height / 2 - 170, 400, 340},
                   "box ad");
        full_ = add({10, 10, 20, 240}, {0, 0, win.width, win.height},
                    "full-screen ad (click to close)");
    }
    // Shows each placeholder only while its flag is in the host's state text. A flag that is
    // missing counts the same as one set to 0, so the placeholder is hidden.
    void update(const std::string& state) {
        banner_->setVisible(state.find("banner=1") != std::string::npos);
        box_->setVisible(state.find("box=1") != std::string::npos);
        full_->setVisible(fullShown(state));
    }
    // Shared by the drawing and by main, which asks it whether a press belongs to the advert, so
    // what is drawn and what takes the press follow one test.
    static bool fullShown(const std::string& state) {
        return state.find("fullscreen=1") != std::string::npos;
    }
    // Maps design points to canvas pixels: scaled by width, and flipped because canvas rows run
    // downwards. On a canvas half as wide as the design, s is 0.5, and design y 0 lands on the
    // bottom edge.
    void draw(eng::Canvas& canvas) const {
        const float s = canvas.size().width / eng::director().winSize().width;
        eng::director().drawNode(*root_, canvas, eng::Affine{s, 0, 0, -s, 0, canvas.size().height});
    }

  private:
    // Hands the layer to root_ and returns a plain pointer, so banner_, box_ and full_ are good
    // only as long as root_ keeps its children. Each layer starts hidden until update() finds its
    // flag.
    eng::Node* add(eng::Color4 color, eng::Rect r, const char* text) {
        auto* layer = eng::ColorLayer::create(color, r.size);
        layer->setPosition(r.origin);
        auto* label = eng::Label::createWithSystemFont(text, "Arial", 34);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(r.size.width / 2, r.size.height / 2);
        layer->addChild(label);
        layer->setVisible(false);
        root_->addChild(layer);
        return layer;
    }
    eng::Ptr<eng::Node> root_;
    eng::Node* banner_ = nullptr;
    eng::Node* box_ = nullptr;
    eng::Node* full_ = nullptr;
};

// What the person does, as the game's input: each pointer event through the fingers, each one
// the game gets rounded as a recording holds it and written down when recording. A press while
// the full-screen advert shows closes it and reaches the game no further.
class PlayerInput {
  public:
    // Holds references only: the session and the recorder must outlive this object, and main
    // declares both before it.
    PlayerInput(runner::Session& session, runner::Recorder& recorder)
        : session_(session), recorder_(recorder) {}

    // advertShown says whether the full-screen advert was up when the events were polled. It
    // matters only for presses; moves and releases are sorted out by what the fingers remember of
    // their press.
    void handle(const eng::WindowEvent& e, bool advertShown) {
        using K = eng::WindowEvent::Kind;
        using Event = runner::ScriptEvent;
        // Any button that is not the left one counts as the right one. Touchscreen events go past
        // this value unused.
        const auto button = e.button == eng::WindowEvent::Button::Left
                                ? runner::PointerFingers::Button::Left
                                : runner::PointerFingers::Button::Right;
        const bool down = e.kind == K::MouseDown || e.kind == K::FingerDown;
        // The close goes out as a host event of its own, through the same path as touches, so a
        // recording holds "host close-ad 1" and a replay closes the advert on the same frame. The
        // press itself is then passed on as swallowed and yields no touch.
        if (down && advertShown) send(Event::Kind::Host, "close-ad", "1");
        switch (e.kind) {
            case K::MouseDown:
                touch(fingers_.mouseDown(button, e.ctrl, e.pixels, advertShown));
                break;
            case K::MouseMove:
                touch(fingers_.mouseMove(e.pixels));
                break;
            case K::MouseUp:
                touch(fingers_.mouseUp(button, e.pixels));
                break;
            case K::FingerDown:
                touch(fingers_.screenDown(e.finger, e.pixels, advertShown));
                break;
            case K::FingerMove:
                touch(fingers_.screenMove(e.finger, e.pixels));
                break;
            case K::FingerUp:
                touch(fingers_.screenUp(e.finger, e.pixels));
                break;
            case K::Back:
                send(Event::Kind::KeyBack);
                break;
            case K::FocusLost:
                send(Event::Kind::Background);
                break;
            case K::FocusGained:
                send(Event::Kind::Foreground);
                break;
            default:
                break;
        }
    }

  private:
    void send(runner::ScriptEvent::Kind kind, const std::string& key = "",
              const std::string& value = "") {
        runner::ScriptEvent e;
        e.kind = kind;
        e.key = key;
        e.value = value;
        deliver(e);
    }
    // Turns a finger's touch from window pixels into a script event in design points. An empty
    // touch, such as a mouse move with no button held, sends nothing.
    void touch(const std::optional<runner::FingerTouch>& t) {
        if (!t) return;
        using Phase = eng::TouchPhase;
        using Kind = runner::ScriptEvent::Kind;
        runner::ScriptEvent e;
        e.kind = t->phase == Phase::Began   ? Kind::Down
                 : t->phase == Phase::Moved ? Kind::Move
                 : t->phase == Phase::Ended ? Kind::Up
                                            : Kind::Cancel;
        e.id = t->id;
        const eng::Vec2 design = session_.designPoint(t->pixels);
        // Rounding comes before delivery, so the live game and a later replay see equal numbers:
        // 641.2534 reaches both as 641.25.
        e.x = runner::recordedPoint(design.x);
        e.y = runner::recordedPoint(design.y);
        deliver(e);
    }
    // The line is written before the game acts on the event, so if the event brings the game down,
    // the recording already holds it. Events arrive between frames, so session_.time() is the
    // start of the frame about to run.
    void deliver(const runner::ScriptEvent& e) {
        recorder_.add(e, session_.time());
        runner::deliver(session_, e);
    }

    runner::Session& session_;
    runner::Recorder& recorder_;
    runner::PointerFingers fingers_;
};

}  // namespace

int main(int argc, char** argv) {
    // Screenshot paths are read by whoever started the player, often through a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    runner::SessionOptions options;
    options.sound = true;
    // Ctrl+C in the terminal ends a recording as closing the window does.
    options.windowTakesSignals = true;
    // Stays 0 when no --scale is given, and goes to openSdlWindow as it is.
    float scale = 0;
    runner::CommonArgs common;
    // The callback handles the flags that only this runner has and answers NotOne for the rest. A
    // status of 0 or more is the exit code to leave with; a negative one means carry on.
    const int status = runner::readCommandLine(
        argc, argv, "brimwell", kUsage, options, common,
        [&](runner::ArgReader& args, const std::string& flag) {
            using runner::SharedFlag;
            std::string v;
            if (flag == "--scale") {
                double s;
                if (!args.value(flag, v) || !runner::parseSeconds(v, s) || s <= 0)
                    return SharedFlag::Bad;
                scale = float(s);
            } else if (flag == "--offline") {
                // Host settings are kept as a list in the order given, and a recording's header
                // writes them in that order.
                options.host.emplace_back("online", "0");
            } else if (flag == "--consent") {
                if (!args.value(flag, v)) return SharedFlag::Bad;
                options.host.emplace_back("consent", v);
            } else if (flag == "--ad-after") {
                if (!args.value(flag, v)) return SharedFlag::Bad;
                options.host.emplace_back("ad-after", v);
            } else if (flag == "--no-sound") {
                options.sound = false;
            } else {
                return SharedFlag::NotOne;
            }
            return SharedFlag::Read;
        });
    if (status >= 0) return status;
    // The loop feeds the session either from the window or from a recording, and only window input
    // passes through the recorder.
    if (!common.recordFile.empty() && !common.replayFile.empty()) {
        std::fprintf(stderr, "brimwell: --record and --replay do not go together\n");
        return 2;
    }
    // A replay plays the recording's events at their frames and ends where the session did.
    runner::ParsedScript replay;
    double replayEnd = -1;
    // Declared here so that it lasts the whole run. If loading the replay fails, main returns
    // before keep() and the destructor removes any folder that was made.
    runner::TempFolder replayFolder;
    if (!common.replayFile.empty()) {
        runner::Recording recording;
        if (const int failed =
                runner::loadReplay("brimwell", common, kFrame, options, replayFolder, recording);
            failed >= 0)
            return failed;
        replay = std::move(recording.script);
        // A recording without an end mark, as after a crash, has a negative end; it then runs half
        // a second past its last event, so 11.033 gives 11.533. The next line stretches the run to
        // the last screenshot asked for.
        replayEnd = recording.header.end >= 0 ? recording.header.end : replay.endTime() + 0.5;
        replayEnd = std::max(replayEnd, common.shots.last());
        // The replay's trace is what it is for: it goes beside the replay's store by default.
        replayFolder.keep();
        if (common.traceFile.empty()) common.traceFile = options.writable + "/trace.txt";
    }
    // Must come before session.start and recordingHeader: the seed the game runs with has to be
    // the one the header writes down. A seed given on the command line stays.
    if (!common.recordFile.empty()) runner::ensureSeed(options);
    if (!common.traceFile.empty() && !eng::Trace::get().setOutputFile(common.traceFile)) {
        std::fprintf(stderr, "brimwell: cannot write trace %s\n", common.traceFile.c_str());
        return 2;
    }

    std::string error;
    auto window = eng::openSdlWindow("Brimwell", options.screen, scale, error);
    if (!window) {
        std::fprintf(stderr, "brimwell: cannot open a window: %s\n", error.c_str());
        return 3;
    }
    runner::Session session;
    if (!session.start(options, error)) {
        std::fprintf(stderr, "brimwell: %s\n", error.c_str());
        return 3;
    }

    // Opened only after the session has started, because the header includes the settings store as
    // the session found it. Without --record it stays closed, and its add() and end() do nothing.
    runner::Recorder recorder;
    if (!common.recordFile.empty()) {
        if (!recorder.open(common.recordFile, runner::recordingHeader(options, session))) {
            std::fprintf(stderr, "brimwell: cannot write %s\n", common.recordFile.c_str());
            return 2;
        }
        std::printf("recording to %s (seed %u)\n", common.recordFile.c_str(), options.seed);
    }
    PlayerInput input(session, recorder);
    // Index of the first replayed event not yet delivered; deliverDue takes it and returns the new
    // one.
    size_t nextReplayed = 0;

    HostOverlay overlay;
    eng::PixmanCanvas canvas(int(options.screen.width), int(options.screen.height));
    int savedShots = 0;
    // The highest version number stands for "nothing shown yet", so the first frame is presented
    // whole and later ones only where they changed.
    uint64_t shownVersion = ~uint64_t(0);
    double next = window->seconds();
    bool open = true;
    while (open) {
        // Read once before polling, so that all presses of one poll are judged by the state the
        // last frame left, which is what the person was looking at.
        const bool advertShown = HostOverlay::fullShown(session.hostState());
        // When the poll says the window is closing, the rest of this pass still runs, so events
        // taken in that poll get their frame and the end time counts it.
        open = window->poll([&](const eng::WindowEvent& e) {
            if (e.kind == eng::WindowEvent::Kind::Screenshot) {
                const std::string path = eng::Files::get().writablePath() + "screenshot-" +
                                         std::to_string(++savedShots) + ".png";
                if (eng::saveScreenshot(path)) std::printf("screenshot: %s\n", path.c_str());
            } else if (common.replayFile.empty()) {
                input.handle(e, advertShown);
            }
        });
        if (!common.replayFile.empty()) {
            // Checked before the frame runs, so the count matches the recording. With an end of
            // 14.516 the pass at 14.500 still runs a frame, and the next, at 14.5167, stops. The
            // tiny allowance absorbs rounding in the summed time.
            if (session.time() + 1e-9 >= replayEnd) break;
            nextReplayed = runner::deliverDue(session, replay.events, nextReplayed);
        }
        session.frame(kFrame);
        if (!common.shots.takeDue(session.time(), "brimwell")) open = false;
        eng::renderFrame(canvas);
        // Read again after the frame, so an advert the game has just asked for appears in this
        // same picture. The overlay is drawn after renderFrame to lie on top of the game.
        overlay.update(session.hostState());
        overlay.draw(canvas);
        // An unchanged frame is not shown again: on an idle screen the player then sleeps.
        if (const uint64_t v = canvas.version(); v != shownVersion) {
            window->present(canvas.pixels(), canvas.width(), canvas.height(),
                            shownVersion == ~uint64_t(0)
                                ? eng::Rect{0, 0, canvas.size().width, canvas.size().height}
                                : canvas.changedArea());
            shownVersion = v;
        }
        // The deadline moves by a fixed step rather than from the time of waking, so small
        // oversleeps do not add up.
        next += kFrame;
        // Behind by more than a few frames (a slow machine, a debugger): start afresh.
        if (window->seconds() > next + 0.25) next = window->seconds();
        window->sleepUntil(next);
    }
    // Writes the end mark that a replay stops at. The recorder's destructor would close the file
    // without it.
    recorder.end(session.time());
    eng::Trace::get().setOutputFile("");
    if (!common.recordFile.empty()) std::printf("recording: %s\n", common.recordFile.c_str());
    if (!common.traceFile.empty()) std::printf("trace: %s\n", common.traceFile.c_str());
    return 0;
}
