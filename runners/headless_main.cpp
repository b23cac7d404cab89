// brimwell-headless: the game with no window, at fixed 1/60 s frames of game time, as fast as
// the processor allows; scripted input, a trace, screenshots.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "engine/render/missing_asset.h"
#include "runners/options.h"
#include "runners/recording.h"
#include "runners/script.h"
#include "runners/session.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr uint32_t kDefaultSeed = 1;

const char* kUsage =
    "usage: brimwell-headless [--screen WxH] [--seed N] [--writable DIR] [--until SECONDS]\n"
    "         [--script FILE | --replay RECORDING] [--record FILE] [--trace FILE|-]\n"
    "         [--screenshot SECONDS:FILE]... [--assets DIR]\n"
    "         [--host KEY=VALUE]...   (online=0|1, consent=TEXT, ad-after=S, ad-pause=S)\n";

}  // namespace

// Exit statuses: 0 for a finished run or --help, 2 for bad arguments or input and for a trace or
// recording that cannot be written, 3 when the replay's folder or the session cannot be set up, 4
// for a screenshot that fails, 5 when the run finished but logged an asset fault.
int main(int argc, char** argv) {
    runner::SessionOptions options;
    runner::CommonArgs common;
    std::string scriptFile;
    // Below zero means not given, which an accepted --until can never be. The end then comes from
    // the recording, or else from the script and the shots.
    double until = -1;
    const int status =
        runner::readCommandLine(argc, argv, "brimwell-headless", kUsage, options, common,
                                [&](runner::ArgReader& args, const std::string& flag) {
                                    using runner::SharedFlag;
                                    std::string v;
                                    if (flag == "--until") {
                                        if (!args.value(flag, v) || !runner::parseSeconds(v, until))
                                            return SharedFlag::Bad;
                                    } else if (flag == "--script") {
                                        if (!args.value(flag, scriptFile)) return SharedFlag::Bad;
                                    } else if (flag == "--host") {
                                        std::pair<std::string, std::string> kv;
                                        if (!args.value(flag, v) || !runner::parseKeyValue(v, kv))
                                            return SharedFlag::Bad;
                                        options.host.push_back(kv);
                                    } else if (flag == "--assets") {
                                        // Passing an error code keeps is_directory from throwing;
                                        // a failed look-up just counts as no folder.
                                        std::error_code ec;
                                        if (!args.value(flag, options.assets) ||
                                            !std::filesystem::is_directory(options.assets, ec))
                                            return SharedFlag::Bad;
                                    } else if (flag == "--check-jni") {
                                        options.checkJni = true;
                                    } else {
                                        return SharedFlag::NotOne;
                                    }
                                    return SharedFlag::Read;
                                });
    // 0 ends the program too, since --help has done its work; only -1 goes on.
    if (status >= 0) return status;

    if (!scriptFile.empty() && !common.replayFile.empty()) {
        std::fprintf(stderr, "brimwell-headless: --script and --replay do not go together\n");
        return 2;
    }
    runner::ParsedScript script;
    // Declared ahead of the session, so it is destroyed after it.
    runner::TempFolder replayFolder;
    if (!common.replayFile.empty()) {
        runner::Recording recording;
        if (const int failed = runner::loadReplay("brimwell-headless", common, kFrame, options,
                                                  replayFolder, recording);
            failed >= 0)
            return failed;
        // Only the script is moved out, so the header can still be read below, where an --until
        // from the command line wins over the recorded end.
        script = std::move(recording.script);
        // A shot at the end is taken after the session's last frame, not after one more.
        if (until < 0 && recording.header.end >= 0)
            until = std::max(recording.header.end, common.shots.last());
    } else if (!scriptFile.empty()) {
        script = runner::parseScriptFile(scriptFile, kFrame);
        if (!script.error.empty()) {
            std::fprintf(stderr, "brimwell-headless: %s: %s\n", scriptFile.c_str(),
                         script.error.c_str());
            return 2;
        }
    }
    // Leaves half a second after the last event and one frame after the last shot: a script ending
    // at 3 s with a shot at 4 s runs to about 4.017 s.
    if (until < 0) until = std::max(script.endTime() + 0.5, common.shots.last() + kFrame);
    // Only an explicit --until can fail this, as the ends worked out above cover the last shot.
    if (common.shots.last() > until + 1e-9) {
        std::fprintf(stderr,
                     "brimwell-headless: --screenshot at %g s is after the run's end (%g s)\n",
                     common.shots.last(), until);
        return 2;
    }
    // A run is its seed and its input: one given none is the run the playthrough scripts and the
    // tests are timed for, the same every time (a replay has taken its recording's by now).
    if (!options.seeded) {
        options.seed = kDefaultSeed;
        options.seeded = true;
    }

    // Opened before the session starts, so that lines from the start-up reach it.
    if (!common.traceFile.empty() && !eng::Trace::get().setOutputFile(common.traceFile)) {
        std::fprintf(stderr, "brimwell-headless: cannot write trace %s\n",
                     common.traceFile.c_str());
        return 2;
    }
    // The log echo would mix into a trace written to standard output.
    if (common.traceFile == "-") eng::Trace::get().setEchoLogToStderr(false);

    // Keeps the first asset fault while the run goes on to its end. It is declared before the
    // session, so it still exists if the session logs while being destroyed.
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

    runner::Recorder recorder;
    // The header is built from the started session, so the recording cannot be opened earlier.
    if (!common.recordFile.empty() &&
        !recorder.open(common.recordFile, runner::recordingHeader(options, session))) {
        std::fprintf(stderr, "brimwell-headless: cannot write %s\n", common.recordFile.c_str());
        return 2;
    }
    size_t next = 0;
    // Each turn hands over the input due at the frame's start, runs the frame, then takes the
    // shots due at its end. The tolerance absorbs rounding: if 60 frames add up to a hair under 1
    // s, --until 1 still stops there and runs no 61st frame.
    while (session.time() + 1e-9 < until) {
        next = runner::deliverDue(session, script.events, next,
                                  recorder.isOpen() ? &recorder : nullptr);
        session.frame(kFrame);
        if (!common.shots.takeDue(session.time(), "brimwell-headless")) return 4;
    }
    recorder.end(session.time());
    eng::Trace::get().setOutputFile("");
    if (!missing.empty()) {
        std::fprintf(stderr, "brimwell-headless: %s\n", missing.c_str());
        return 5;
    }
    return 0;
}
