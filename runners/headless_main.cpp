// brimwell-headless: the game with no window, at fixed 1/60 s frames of game time, as fast as
// the processor allows; scripted input, a trace, screenshots.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render/frame.h"
#include "engine/render/missing_asset.h"
#include "runners/options.h"
#include "runners/script.h"
#include "runners/session.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

const char* kUsage =
    "usage: brimwell-headless [--screen WxH] [--seed N] [--writable DIR] [--until SECONDS]\n"
    "         [--script FILE] [--trace FILE|-] [--screenshot SECONDS:FILE]... [--assets DIR]\n"
    "         [--host KEY=VALUE]...   (online=0|1, consent=TEXT, ad-after=S, ad-pause=S)\n";

struct Shot {
    double time;
    std::string file;
    bool done = false;
};

}  // namespace

int main(int argc, char** argv) {
    runner::SessionOptions options;
    std::string scriptFile, traceFile;
    double until = -1;
    std::vector<Shot> shots;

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
        } else if (flag == "--until") {
            if (!args.value(flag, v) || !runner::parseSeconds(v, until)) return args.fail(kUsage);
        } else if (flag == "--script") {
            if (!args.value(flag, scriptFile)) return args.fail(kUsage);
        } else if (flag == "--screenshot") {
            Shot s;
            if (!args.value(flag, v) || !runner::parseShot(v, s.time, s.file))
                return args.fail(kUsage);
            shots.push_back(s);
        } else if (flag == "--host") {
            std::pair<std::string, std::string> kv;
            if (!args.value(flag, v) || !runner::parseKeyValue(v, kv)) return args.fail(kUsage);
            options.host.push_back(kv);
        } else if (flag == "--assets") {
            if (!args.value(flag, options.assets)) return args.fail(kUsage);
        } else if (flag == "--check-jni") {
            options.checkJni = true;
        } else {
            std::fprintf(stderr, "brimwell-headless: unknown option %s\n%s", flag.c_str(), kUsage);
            return 2;
        }
    }

    runner::ParsedScript script;
    if (!scriptFile.empty()) {
        script = runner::parseScriptFile(scriptFile, kFrame);
        if (!script.error.empty()) {
            std::fprintf(stderr, "brimwell-headless: %s: %s\n", scriptFile.c_str(),
                         script.error.c_str());
            return 2;
        }
    }
    if (until < 0) {
        until = script.endTime() + 0.5;
        for (const Shot& s : shots)
            until = std::max(until, s.time + kFrame);
    }

    if (!traceFile.empty() && !eng::Trace::get().setOutputFile(traceFile)) {
        std::fprintf(stderr, "brimwell-headless: cannot write trace %s\n", traceFile.c_str());
        return 2;
    }
    // The log echo would mix into a trace written to standard output.
    if (traceFile == "-") eng::Trace::get().setEchoLogToStderr(false);

    std::string missing;
    eng::Trace::get().setObserver([&](const eng::Trace::Line& line) {
        if (missing.empty() && line.kind == "log" && eng::isAssetFault(line.text))
            missing = line.text;
    });

    runner::Session session;
    std::string error;
    if (!session.start(options, error)) {
        std::fprintf(stderr, "brimwell-headless: %s\n", error.c_str());
        return 3;
    }

    size_t next = 0;
    const auto& events = script.events;
    while (session.time() + 1e-9 < until) {
        // Events due by the start of this frame arrive before it, each on its own.
        while (next < events.size() && events[next].time <= session.time() + 1e-9) {
            runner::deliver(session, events[next]);
            ++next;
        }
        session.frame(kFrame);
        for (Shot& s : shots) {
            if (!s.done && session.time() + 1e-9 >= s.time) {
                s.done = true;
                if (!eng::saveScreenshot(s.file)) {
                    std::fprintf(stderr, "brimwell-headless: cannot write %s\n", s.file.c_str());
                    return 4;
                }
                std::printf("screenshot %.3f %s\n", session.time(), s.file.c_str());
            }
        }
    }
    eng::Trace::get().setOutputFile("");
    if (!missing.empty()) {
        std::fprintf(stderr, "brimwell-headless: %s\n", missing.c_str());
        return 5;
    }
    return 0;
}
