// brimwell: the whole game in a window, played with the mouse as one finger.
#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/render/frame.h"
#include "engine/render/pixman/pixman_canvas.h"
#include "engine/window.h"
#include "runners/options.h"
#include "runners/session.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

const char* kUsage =
    "usage: brimwell [--screen WxH] [--scale S] [--offline] [--consent TEXT]\n"
    "         [--ad-after SECONDS] [--seed N] [--trace FILE] [--writable DIR]\n";

// Labelled placeholders for what the host shows: the banner at the top, the box ad, and the
// full-screen ad, drawn over the game so a person sees when the game asks for each.
class HostOverlay {
  public:
    HostOverlay() {
        root_ = eng::Ptr<eng::Node>(eng::Node::create());
        const eng::Size win = eng::director().winSize();
        banner_ = add({20, 60, 160, 230}, {0, win.height - 90, win.width, 90}, "banner ad");
        box_ = add({20, 110, 60, 230}, {win.width / 2 - 200, win.height / 2 - 170, 400, 340},
                   "box ad");
        full_ = add({10, 10, 20, 240}, {0, 0, win.width, win.height},
                    "full-screen ad (click to close)");
    }
    void update(const std::string& state) {
        banner_->setVisible(state.find("banner=1") != std::string::npos);
        box_->setVisible(state.find("box=1") != std::string::npos);
        full_->setVisible(fullShown(state));
    }
    static bool fullShown(const std::string& state) {
        return state.find("fullscreen=1") != std::string::npos;
    }
    void draw(eng::Canvas& canvas) const {
        const float s = canvas.size().width / eng::director().winSize().width;
        eng::director().drawNode(*root_, canvas, eng::Affine{s, 0, 0, -s, 0, canvas.size().height});
    }

  private:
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

}  // namespace

int main(int argc, char** argv) {
    // Screenshot paths are read by whoever started the player, often through a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    runner::SessionOptions options;
    options.sound = true;
    float scale = 0;
    std::string traceFile;
    runner::ArgReader args(argc, argv);
    while (args.more()) {
        const std::string flag = args.next();
        const runner::SharedFlag shared = runner::readSharedFlag(args, flag, options, traceFile);
        if (shared == runner::SharedFlag::Bad) return args.fail(kUsage);
        if (shared == runner::SharedFlag::Read) continue;
        std::string v;
        if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (flag == "--scale") {
            double s;
            if (!args.value(flag, v) || !runner::parseSeconds(v, s) || s <= 0)
                return args.fail(kUsage);
            scale = float(s);
        } else if (flag == "--offline") {
            options.host.emplace_back("online", "0");
        } else if (flag == "--consent") {
            if (!args.value(flag, v)) return args.fail(kUsage);
            options.host.emplace_back("consent", v);
        } else if (flag == "--ad-after") {
            if (!args.value(flag, v)) return args.fail(kUsage);
            options.host.emplace_back("ad-after", v);
        } else if (flag == "--no-sound") {
            options.sound = false;
        } else {
            std::fprintf(stderr, "brimwell: unknown option %s\n%s", flag.c_str(), kUsage);
            return 2;
        }
    }
    if (!traceFile.empty() && !eng::Trace::get().setOutputFile(traceFile)) {
        std::fprintf(stderr, "brimwell: cannot write trace %s\n", traceFile.c_str());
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

    HostOverlay overlay;
    eng::PixmanCanvas canvas(int(options.screen.width), int(options.screen.height));
    int shots = 0;
    bool down = false;
    uint64_t shownVersion = ~uint64_t(0);
    double next = window->seconds();
    bool open = true;
    while (open) {
        const std::string state = session.hostState();
        open = window->poll([&](const eng::WindowEvent& e) {
            using K = eng::WindowEvent::Kind;
            switch (e.kind) {
                case K::MouseDown:
                    if (HostOverlay::fullShown(state)) {
                        session.configureHost("close-ad", "1");
                        break;
                    }
                    down = true;
                    session.touchPixels(eng::TouchPhase::Began, 0, e.pixels);
                    break;
                case K::MouseMove:
                    if (down) session.touchPixels(eng::TouchPhase::Moved, 0, e.pixels);
                    break;
                case K::MouseUp:
                    if (down) session.touchPixels(eng::TouchPhase::Ended, 0, e.pixels);
                    down = false;
                    break;
                case K::Back:
                    session.backKey();
                    break;
                case K::FocusLost:
                    session.background();
                    break;
                case K::FocusGained:
                    session.foreground();
                    break;
                case K::Screenshot: {
                    const std::string path = eng::Files::get().writablePath() + "screenshot-" +
                                             std::to_string(++shots) + ".png";
                    if (eng::saveScreenshot(path)) std::printf("screenshot: %s\n", path.c_str());
                    break;
                }
                case K::Quit:
                    break;
            }
        });
        session.frame(kFrame);
        eng::renderFrame(canvas);
        overlay.update(session.hostState());
        overlay.draw(canvas);
        // An unchanged frame is not shown again: on an idle screen the player then sleeps.
        if (const uint64_t v = canvas.version(); v != shownVersion) {
            window->present(canvas.pixels(), canvas.width(), canvas.height());
            shownVersion = v;
        }
        next += kFrame;
        // Behind by more than a few frames (a slow machine, a debugger): start afresh.
        if (window->seconds() > next + 0.25) next = window->seconds();
        window->sleepUntil(next);
    }
    eng::Trace::get().setOutputFile("");
    return 0;
}
