/*
 * Writes a session as a runner script and reads one back. Recorder puts the header into comment
 * lines, then one line for each event as it arrives, then the end mark. readRecording goes through
 * the file twice: the script parser takes the events and skips comments, then a second pass picks
 * the header out of those comments. replayOptions turns that header into the options for a new
 * session. Points and times are formatted by the same helpers throughout, so what is written reads
 * back as what was played.
 */
#include "runners/recording.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/store_file.h"
#include "runners/options.h"
#include "runners/session.h"

namespace runner {
namespace {

constexpr const char* kMark = "# brimwell recording";

// The shortest of "%.2f" that reads back the same: trailing zeros go.
std::string pointText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    std::string s = buf;
    // Stops at the decimal point, so zeros of the whole part stay: "360.50" becomes "360.5" and
    // "100.00" becomes "100".
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A small negative such as -0.001 prints as "-0.00" and would otherwise be left as "-0".
    return s == "-0" ? "0" : s;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Goes through the very text that scriptLine writes, so that rounding and writing cannot disagree.
float recordedPoint(float designPoints) {
    return float(std::strtod(pointText(designPoints).c_str(), nullptr));
}

std::string frameTime(double seconds) {
    // The frame's own time is a whole number of 1/60 s; the small allowance keeps a millisecond
    // that the frame starts on exactly (every third frame) from dropping to the one below.
    const long long ms = (long long)std::floor(seconds * 1000.0 + 1e-6);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%03lld", ms / 1000, ms % 1000);
    return buf;
}

std::string scriptLine(const ScriptEvent& e, double frameSeconds) {
    using Kind = ScriptEvent::Kind;
    std::string line = "at " + frameTime(frameSeconds) + " ";
    auto touch = [&](const char* verb) {
        return line + verb + " " + pointText(e.x) + " " + pointText(e.y) + " " +
               std::to_string(e.id);
    };
    switch (e.kind) {
        case Kind::Down:
            return touch("down");
        case Kind::Move:
            return touch("move");
        case Kind::Up:
            return touch("up");
        case Kind::Cancel:
            return touch("cancel");
        case Kind::KeyBack:
            return line + "key back";
        case Kind::Background:
            return line + "background";
        case Kind::Foreground:
            return line + "foreground";
        case Kind::Host:
            return line + "host " + e.key + " " + e.value;
    }
    return line;
}

void ensureSeed(SessionOptions& options) {
    // A seed that was given, or already drawn, is left alone, so calling this again changes
    // nothing.
    if (options.seeded) return;
    options.seed = std::random_device{}();
    options.seeded = true;
}

RecordingHeader recordingHeader(const SessionOptions& options, const Session& session) {
    RecordingHeader h;
    h.screen = options.screen;
    h.seed = options.seed;
    h.host = options.host;
    h.store = session.storeAtStart();
    return h;
}

// Errors are ignored, since a destructor has no one to report them to. An empty path means that
// make() never succeeded.
TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!path_.empty() && !keep_) std::filesystem::remove_all(path_, ignored);
}

bool TempFolder::make(const std::string& prefix) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / (prefix + "XXXXXX")).string();
    // mkdtemp replaces the six X's in place with a unique ending and creates the folder, so
    // pattern holds the real path afterwards.
    if (ec || !::mkdtemp(pattern.data())) return false;
    path_ = pattern;
    return true;
}

bool replayOptions(const RecordingHeader& h, bool screenGiven, SessionOptions& options,
                   TempFolder& folder) {
    if (!screenGiven) options.screen = h.screen;
    if (!options.seeded) {
        options.seed = h.seed;
        options.seeded = true;
    }
    // Inserted in front, so settings given for this replay come after the recorded ones in the
    // list.
    options.host.insert(options.host.begin(), h.host.begin(), h.host.end());
    options.store = h.store;
    if (!options.writable.empty()) return true;
    if (!folder.make("brimwell-replay-")) return false;
    options.writable = folder.path();
    return true;
}

Recorder::~Recorder() {
    if (file_) std::fclose(file_);
}

bool Recorder::open(const std::string& path, const RecordingHeader& h) {
    // Replaces any file already at this path.
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return false;
    std::fprintf(file_, "%s\n# screen %dx%d\n# seed %u\n", kMark, int(h.screen.width),
                 int(h.screen.height), h.seed);
    for (const auto& [key, value] : h.host)
        std::fprintf(file_, "# host %s=%s\n", key.c_str(), value.c_str());
    // The store may have several lines; each gets its own "# store " mark so that the script
    // parser passes over it as a comment.
    std::istringstream store(h.store);
    for (std::string line; std::getline(store, line);)
        std::fprintf(file_, "# store %s\n", line.c_str());
    return std::fflush(file_) == 0;
}

void Recorder::add(const ScriptEvent& event, double frameSeconds) {
    if (!file_) return;
    std::fprintf(file_, "%s\n", scriptLine(event, frameSeconds).c_str());
    std::fflush(file_);
}

void Recorder::end(double seconds) {
    if (!file_) return;
    std::fprintf(file_, "# end %s\n", frameTime(seconds).c_str());
    std::fclose(file_);
    // Marks the recorder as closed: the destructor then does not close the file twice, and any
    // later add() does nothing.
    file_ = nullptr;
}

Recording readRecording(const std::string& path, double frame) {
    Recording r;
    r.script = parseScriptFile(path, frame);
    if (!r.script.error.empty()) {
        r.error = r.script.error;
        return r;
    }
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line != kMark) {
        r.error = "not a recording (its first line is not '" + std::string(kMark) + "')";
        return r;
    }
    RecordingHeader& h = r.header;
    bool screen = false, seed = false;
    for (int lineNo = 2; std::getline(in, line); ++lineNo) {
        auto bad = [&](const std::string& what) {
            r.error = "line " + std::to_string(lineNo) + ": bad " + what;
            return r;
        };
        if (startsWith(line, "# screen ")) {
            if (!parseScreen(line.substr(9), h.screen)) return bad("screen");
            screen = true;
        } else if (startsWith(line, "# seed ")) {
            if (!parseSeed(line.substr(7), h.seed)) return bad("seed");
            seed = true;
        } else if (startsWith(line, "# host ")) {
            std::pair<std::string, std::string> kv;
            if (!parseKeyValue(line.substr(7), kv)) return bad("host setting");
            h.host.push_back(kv);
        } else if (startsWith(line, "# store ")) {
            // getline took the line break off, so it is put back to rebuild the store's text line
            // by line.
            h.store += line.substr(8) + "\n";
        } else if (startsWith(line, "# end ")) {
            if (!parseSeconds(line.substr(6), h.end)) return bad("end");
        }
    }
    // Both are needed to start the same session again. Host settings, the store and the end mark
    // may be missing.
    if (!screen || !seed) {
        r.error = "the header lacks its screen or its seed";
        return r;
    }
    if (!h.store.empty() && !eng::store_file::decode(h.store)) {
        r.error = "the settings store it holds is damaged";
        return r;
    }
    return r;
}

}  // namespace runner
