/*
 * Turns command-line words into options, then feeds script events and screenshots through a
 * running session. readCommandLine offers each flag to the shared reader, the file flags and the
 * program's own reader in that order, until one answers other than NotOne. Readers fetch values
 * through ArgReader, which keeps the message that fail prints. Once the session runs, deliverDue
 * belongs before a frame and Shots::takeDue after it; both allow 1e-9 s, so a time missed by
 * rounding alone still counts as due.
 */
#include "runners/options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/director.h"
#include "engine/render/frame.h"
#include "kit/Globals.h"
#include "runners/recording.h"
#include "runners/session.h"

namespace runner {

namespace {

// What a flag's value must be, for the message that refuses one.
std::string expected(const std::string& flag) {
    const std::string seconds = "seconds from 0 to " + std::to_string(kLongestRun);
    if (flag == "--until") return " (" + seconds + ")";
    if (flag == "--screenshot") return " (SECONDS:FILE, " + seconds + ")";
    if (flag == "--screen") return " (WxH, each from 16 to 16384)";
    if (flag == "--seed") return " (a whole number from 0 to 4294967295)";
    if (flag == "--writable" || flag == "--assets") return " (a folder)";
    if (flag == "--host") return " (KEY=VALUE)";
    return "";
}

}  // namespace

bool ArgReader::value(const std::string& flag, std::string& out) {
    if (i_ >= argc_) {
        problem_ = flag + " needs a value";
        return false;
    }
    out = argv_[i_++];
    // Written before the value is judged, because the caller's parser comes later: for --seed 1.5
    // the message is ready when parseSeed refuses, and after a good value it simply goes
    // unprinted.
    problem_ = "bad value " + quote(out) + " for " + flag + expected(flag);
    return true;
}

int ArgReader::fail(const char* usage) const {
    std::fprintf(stderr, "%s\n%s", problem_.empty() ? "bad arguments" : problem_.c_str(), usage);
    return 2;
}

namespace {
bool toDouble(const std::string& s, double& out) {
    // strtod reads an empty string as 0 with the end at the terminator, so the test below would
    // let it pass.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // All the text must be used up, so 12px is refused; isfinite refuses inf, nan and overflowing
    // numbers such as 1e999.
    return *end == '\0' && std::isfinite(out);
}
}  // namespace

bool parseScreen(const std::string& s, eng::Size& out) {
    const auto x = s.find('x');
    double w, h;
    if (x == std::string::npos || !toDouble(s.substr(0, x), w) || !toDouble(s.substr(x + 1), h))
        return false;
    // Checked before rounding, so 15.6 is refused although it would round to 16.
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    out = {float(std::round(w)), float(std::round(h))};
    return true;
}

bool parseSeed(const std::string& s, uint32_t& out) {
    double v;
    // A double holds each 32-bit whole number exactly, so nothing is lost on the way. The range is
    // checked before the cast, where a value out of range would be undefined behaviour.
    if (!toDouble(s, v) || v < 0 || v > 4294967295.0 || v != std::floor(v)) return false;
    out = uint32_t(v);
    return true;
}

bool parseSeconds(const std::string& s, double& out) {
    return toDouble(s, out) && out >= 0 && out <= kLongestRun;
}

bool parseShot(const std::string& s, double& time, std::string& file) {
    // Splits at the first colon, so the file name may hold others: 2.5:a:b.png gives 2.5 s and
    // a:b.png.
    const auto colon = s.find(':');
    if (colon == std::string::npos || !parseSeconds(s.substr(0, colon), time)) return false;
    file = s.substr(colon + 1);
    return !file.empty();
}

bool parseKeyValue(const std::string& s, std::pair<std::string, std::string>& out) {
    const auto eq = s.find('=');
    // A key is required but a value is not: a= gives an empty value, and a=b=c gives a and b=c.
    if (eq == std::string::npos || eq == 0) return false;
    out = {s.substr(0, eq), s.substr(eq + 1)};
    return true;
}

SharedFlag readSharedFlag(ArgReader& args, const std::string& flag, SessionOptions& options,
                          std::string& traceFile) {
    std::string v;
    if (flag == "--screen") {
        if (!args.value(flag, v) || !parseScreen(v, options.screen)) return SharedFlag::Bad;
    } else if (flag == "--seed") {
        if (!args.value(flag, v) || !parseSeed(v, options.seed)) return SharedFlag::Bad;
        // A separate flag, since 0 is a valid seed and could not stand for none given.
        options.seeded = true;
    } else if (flag == "--writable") {
        std::error_code ec;
        // A folder that is not there yet is made; a file in its place is no folder.
        if (!args.value(flag, options.writable) ||
            (std::filesystem::exists(options.writable, ec) &&
             !std::filesystem::is_directory(options.writable, ec)))
            return SharedFlag::Bad;
    } else if (flag == "--trace") {
        if (!args.value(flag, traceFile)) return SharedFlag::Bad;
    } else {
        return SharedFlag::NotOne;
    }
    return SharedFlag::Read;
}

namespace {

// --record FILE, --replay FILE and --screenshot SECONDS:FILE.
SharedFlag readFileFlag(ArgReader& args, const std::string& flag, CommonArgs& common) {
    std::string v;
    bool good;
    if (flag == "--record")
        good = args.value(flag, common.recordFile);
    else if (flag == "--replay")
        good = args.value(flag, common.replayFile);
    else if (flag == "--screenshot")
        good = args.value(flag, v) && common.shots.add(v);
    else
        return SharedFlag::NotOne;
    return good ? SharedFlag::Read : SharedFlag::Bad;
}

}  // namespace

int readCommandLine(int argc, char** argv, const char* program, const char* usage,
                    SessionOptions& options, CommonArgs& common, const OwnFlags& own) {
    ArgReader args(argc, argv);
    while (args.more()) {
        const std::string flag = args.next();
        if (flag == "--help" || flag == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        // Remembered for loadReplay, which hands it to replayOptions; the size in the options
        // alone cannot show whether it was asked for.
        common.screenGiven = common.screenGiven || flag == "--screen";
        SharedFlag read = readSharedFlag(args, flag, options, common.traceFile);
        if (read == SharedFlag::NotOne) read = readFileFlag(args, flag, common);
        if (read == SharedFlag::NotOne) read = own(args, flag);
        if (read == SharedFlag::Bad) return args.fail(usage);
        if (read == SharedFlag::NotOne) {
            std::fprintf(stderr, "%s: unknown option %s\n%s", program, cut(flag).c_str(), usage);
            return 2;
        }
    }
    return -1;
}

int loadReplay(const char* program, const CommonArgs& common, double frame, SessionOptions& options,
               TempFolder& folder, Recording& recording) {
    recording = readRecording(common.replayFile, frame);
    if (!recording.error.empty()) {
        std::fprintf(stderr, "%s: %s: %s\n", program, common.replayFile.c_str(),
                     recording.error.c_str());
        return 2;
    }
    if (!replayOptions(recording.header, common.screenGiven, options, folder)) {
        std::fprintf(stderr, "%s: cannot make a writable folder\n", program);
        return 3;
    }
    return -1;
}

void deliver(Session& session, const ScriptEvent& e) {
    using Kind = ScriptEvent::Kind;
    // xOn and yOn turn the script's way of writing a point into design points; worked out for each
    // event, though only the touch kinds use it.
    const eng::Vec2 at{e.xOn(eng::director().designSize().width), e.yOn(HeightAdjust)};
    switch (e.kind) {
        case Kind::Down:
            session.touch(eng::TouchPhase::Began, e.id, at);
            break;
        case Kind::Move:
            session.touch(eng::TouchPhase::Moved, e.id, at);
            break;
        case Kind::Up:
            session.touch(eng::TouchPhase::Ended, e.id, at);
            break;
        case Kind::Cancel:
            session.touch(eng::TouchPhase::Cancelled, e.id, at);
            break;
        case Kind::KeyBack:
            session.backKey();
            break;
        case Kind::Background:
            session.background();
            break;
        case Kind::Foreground:
            session.foreground();
            break;
        case Kind::Host:
            session.configureHost(e.key, e.value);
            break;
    }
}

size_t deliverDue(Session& session, const std::vector<ScriptEvent>& events, size_t next,
                  Recorder* recorder) {
    // Stops at the first event not yet due, so the list must be in time order; an early event
    // behind a late one would wait for it.
    for (; next < events.size() && events[next].time <= session.time() + 1e-9; ++next) {
        ScriptEvent e = events[next];
        if (recorder) {
            // A recording holds the point the touch lands on, whatever the script wrote it
            // from (the right edge, another layer's points).
            e.x = recordedPoint(e.xOn(eng::director().designSize().width));
            e.y = recordedPoint(e.yOn(HeightAdjust));
            // x and y are final design points now; with the old flags left in place, deliver would
            // convert them a second time.
            e.fromRight = false;
            e.heightShare = 1;
            // Recorded at the time of delivery, not the script's: at 60 frames a second an event
            // for 0.505 s goes in at about 0.517 s.
            recorder->add(e, session.time());
        }
        deliver(session, e);
    }
    return next;
}

bool Shots::add(const std::string& timeAndFile) {
    Shot s;
    if (!parseShot(timeAndFile, s.time, s.file)) return false;
    shots_.push_back(s);
    return true;
}

double Shots::last() const {
    double t = 0;
    for (const Shot& s : shots_)
        t = std::max(t, s.time);
    return t;
}

bool Shots::takeDue(double seconds, const char* program) {
    for (Shot& s : shots_) {
        // One frame can satisfy several shots. At 60 frames a second a shot for 1.01 s is taken at
        // the frame ending near 1.017 s, and that is the time printed.
        if (s.done || seconds + 1e-9 < s.time) continue;
        s.done = true;
        if (!eng::saveScreenshot(s.file)) {
            std::fprintf(stderr, "%s: cannot write %s\n", program, s.file.c_str());
            return false;
        }
        std::printf("screenshot %.3f %s\n", seconds, s.file.c_str());
    }
    return true;
}

}  // namespace runner
