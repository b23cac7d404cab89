#include "runners/script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace runner {
namespace {

using Kind = ScriptEvent::Kind;

bool readNumber(std::istringstream& in, double& out) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// An X: a number, or W-N for N points left of the right edge.
bool readX(std::istringstream& in, double& out, bool& fromRight) {
    std::string word;
    if (!(in >> word)) return false;
    fromRight = word.rfind("W-", 0) == 0;
    std::istringstream number(fromRight ? word.substr(2) : word);
    return readNumber(number, out);
}

bool readCount(std::istringstream& in, int& out) {
    double v;
    if (!readNumber(in, v) || v < 0 || v != std::floor(v) || v > 1e7) return false;
    out = int(v);
    return true;
}

// Deep enough for any sensible nesting, shallow enough to stop a script that includes itself.
constexpr int kMaxIncludeDepth = 8;

ParsedScript parse(std::istream& input, double frame, const std::string& baseDir, int depth);

ParsedScript parseFile(const std::string& path, double frame, int depth) {
    std::ifstream in(path);
    if (!in) {
        ParsedScript r;
        r.error = "cannot read " + path;
        return r;
    }
    return parse(in, frame, std::filesystem::path(path).parent_path().string(), depth);
}

}  // namespace

ParsedScript parseScript(std::istream& input, double frame, const std::string& baseDir) {
    return parse(input, frame, baseDir, 0);
}

ParsedScript parseScriptFile(const std::string& path, double frame) {
    return parseFile(path, frame, 0);
}

namespace {

ParsedScript parse(std::istream& input, double frame, const std::string& baseDir, int depth) {
    ParsedScript result;
    std::string raw;
    int lineNo = 0;
    float heightShare = 1;
    auto fail = [&](const std::string& problem) {
        result.error = "line " + std::to_string(lineNo) + ": " + problem;
        result.events.clear();
        return result;
    };
    while (std::getline(input, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string at;
        if (!(in >> at)) continue;
        if (at != "at") return fail("expected 'at', found '" + at + "'");
        double t;
        if (!readNumber(in, t) || t < 0) return fail("expected a time in seconds after 'at'");
        std::string verb;
        if (!(in >> verb)) return fail("missing command after the time");

        ScriptEvent base;
        base.time = t;
        base.line = lineNo;
        bool fromRight = false;
        auto add = [&](Kind kind, double time, double x, double y, int id) {
            ScriptEvent e = base;
            e.kind = kind;
            e.time = time;
            e.x = float(x);
            e.y = float(y);
            e.fromRight = fromRight;
            e.heightShare = heightShare;
            e.id = id;
            result.events.push_back(e);
        };

        if (verb == "down" || verb == "move" || verb == "up" || verb == "cancel") {
            double x, y;
            if (!readX(in, x, fromRight) || !readNumber(in, y)) return fail(verb + " needs X Y");
            int id = 0;
            std::string rest;
            if (in >> rest) {
                std::istringstream idIn(rest);
                if (!readCount(idIn, id)) return fail("touch id must be a whole number >= 0");
            }
            const Kind kind = verb == "down"   ? Kind::Down
                              : verb == "move" ? Kind::Move
                              : verb == "up"   ? Kind::Up
                                               : Kind::Cancel;
            add(kind, t, x, y, id);
        } else if (verb == "tap") {
            double x, y;
            if (!readX(in, x, fromRight) || !readNumber(in, y)) return fail("tap needs X Y");
            add(Kind::Down, t, x, y, 0);
            add(Kind::Up, t + frame, x, y, 0);
        } else if (verb == "drag") {
            double x1, y1, x2, y2;
            int steps;
            bool toFromRight = false;
            if (!readX(in, x1, fromRight) || !readNumber(in, y1) || !readX(in, x2, toFromRight) ||
                !readNumber(in, y2))
                return fail("drag needs X1 Y1 X2 Y2 STEPS");
            if (fromRight != toFromRight) return fail("drag needs both X or both W-N");
            if (!readCount(in, steps) || steps < 1) return fail("drag needs STEPS >= 1");
            add(Kind::Down, t, x1, y1, 0);
            for (int k = 1; k <= steps; ++k) {
                const double f = double(k) / steps;
                add(Kind::Move, t + k * frame, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f, 0);
            }
            add(Kind::Up, t + (steps + 1) * frame, x2, y2, 0);
        } else if (verb == "rub") {
            double x, y;
            int count;
            if (!readX(in, x, fromRight) || !readNumber(in, y)) return fail("rub needs X Y COUNT");
            if (!readCount(in, count) || count < 1) return fail("rub needs COUNT >= 1");
            add(Kind::Down, t, x, y, 0);
            for (int k = 1; k <= count; ++k)
                add(Kind::Move, t + k * frame, k % 2 ? x - 4 : x + 4, y, 0);
            add(Kind::Up, t + (count + 1) * frame, count % 2 ? x - 4 : x + 4, y, 0);
        } else if (verb == "key") {
            std::string which;
            if (!(in >> which) || which != "back") return fail("only 'key back' is known");
            add(Kind::KeyBack, t, 0, 0, 0);
        } else if (verb == "background") {
            add(Kind::Background, t, 0, 0, 0);
        } else if (verb == "foreground") {
            add(Kind::Foreground, t, 0, 0, 0);
        } else if (verb == "script") {
            std::string file;
            if (!(in >> file)) return fail("script needs FILE");
            if (depth >= kMaxIncludeDepth) return fail("scripts included too deeply");
            const std::filesystem::path full = baseDir.empty()
                                                   ? std::filesystem::path(file)
                                                   : std::filesystem::path(baseDir) / file;
            ParsedScript inner = parseFile(full.string(), frame, depth + 1);
            if (!inner.error.empty()) return fail(file + ": " + inner.error);
            for (ScriptEvent& e : inner.events) {
                e.time += t;
                result.events.push_back(std::move(e));
            }
        } else if (verb == "offset") {
            double share;
            if (!readNumber(in, share) || share < -2 || share > 2)
                return fail("offset needs a SHARE from -2 to 2");
            heightShare = float(share);
        } else if (verb == "host") {
            ScriptEvent e = base;
            e.kind = Kind::Host;
            if (!(in >> e.key >> e.value)) return fail("host needs KEY VALUE");
            result.events.push_back(e);
            continue;
        } else {
            return fail("unknown command '" + verb + "'");
        }
        std::string extra;
        if (verb != "down" && verb != "move" && verb != "up" && verb != "cancel" && (in >> extra))
            return fail("unexpected '" + extra + "' after " + verb);
    }
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return result;
}

}  // namespace
}  // namespace runner
