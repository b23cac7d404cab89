/*
 * Reads the runner's script language into a list of timed events. parseScript and parseScriptFile
 * both lead to parse, which takes one line at a time, checks it and adds its events; a "script"
 * line goes back through parseFile, one level deeper. The event limit and the count used so far
 * are handed down, so the whole expansion shares one limit. The first error ends the parse, drops
 * the events and names the line; an outer script puts the included file's name in front. Events
 * come out sorted by time.
 */
#include "runners/script.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace runner {

// Makes text from a script fit for a one-line message. A plain text of 100 characters keeps 77 and
// gets "...", 80 in all.
std::string cut(const std::string& text) {
    constexpr size_t kLongest = 80;
    std::string shown = text;
    if (shown.size() > kLongest) {
        // The first byte to be dropped. UTF-8 continuation bytes have 10 as their top bits, so if
        // a three-byte character starts at 76, byte 77 is one of them and the cut moves back to
        // 76.
        size_t end = kLongest - 3;
        // Not inside a character of several bytes.
        while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80)
            --end;
        shown = shown.substr(0, end) + "...";
    }
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return shown;
}

std::string quote(const std::string& text) {
    return "'" + cut(text) + "'";
}

namespace {

// Whether a word is a number; one too large for a double also says so in `problem`.
bool toNumber(const std::string& word, double& out, std::string& problem) {
    // Callers clear `problem` first: text left in it from an earlier word would make this return
    // false.
    char* end = nullptr;
    errno = 0;
    out = std::strtod(word.c_str(), &end);
    // The number must take up the whole word, so "12abc" is refused. "1e999" overflows to infinity
    // and sets `problem`; a written "inf" fails only at the isfinite test, with no message of its
    // own.
    if (word.empty() || !end || *end != '\0' || std::isnan(out)) return false;
    if (errno == ERANGE && out != 0) problem = quote(word) + " is too large a number";
    return problem.empty() && std::isfinite(out);
}

}  // namespace

// An empty answer means the setting is accepted. consent, writable and close-ad take any value;
// ad-after takes any finite decimal, even a negative one, while ad-pause must be 0 or more.
std::string hostSettingProblem(const std::string& key, const std::string& value) {
    auto number = [&](double& out) {
        std::string tooLarge;
        // The host reads decimal numbers only.
        return toNumber(value, out, tooLarge) && value.find_first_of("xX") == std::string::npos;
    };
    double seconds = 0;
    if (key == "online") return value == "0" || value == "1" ? "" : "online takes 0 or 1";
    if (key == "consent" || key == "writable" || key == "close-ad") return "";
    if (key == "ad-after") return number(seconds) ? "" : "ad-after takes seconds";
    if (key == "ad-pause")
        return number(seconds) && seconds >= 0 ? "" : "ad-pause takes seconds >= 0";
    return "unknown host setting " + quote(key) +
           " (known: online, consent, ad-after, ad-pause, close-ad, writable)";
}

namespace {

using Kind = ScriptEvent::Kind;

// Deep enough for any sensible nesting, shallow enough to stop a script that includes itself.
constexpr int kMaxIncludeDepth = 8;

// A script's lines are short (a recording's some forty characters); a line longer than this is
// no script (a device such as /dev/zero, a binary file) and is refused, not read on without end.
constexpr size_t kLongestLine = size_t{4} << 20;

// The next line into `line`, false at the end of the input; `tooLong` when the line is longer
// than kLongestLine, of which only that much has been read.
bool readLine(std::istream& input, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buf = input.rdbuf();
    if (!buf) return false;
    // c stays an int so that a 0xFF byte in the input is not mistaken for the end of the file.
    for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
        if (c == '\n') return true;
        // Tested before the character is added, so a line of exactly the limit passes and one more
        // character trips it. True is returned so that the caller gets to see tooLong and can name
        // the line.
        if (line.size() == kLongestLine) {
            tooLong = true;
            return true;
        }
        line += static_cast<char>(c);
    }
    // A last line without a line break still counts as a line.
    return !line.empty();
}

// Declared ahead because parse and parseFile call each other for included scripts.
ParsedScript parse(std::istream& input, double frame, const std::string& baseDir, int depth,
                   size_t most, size_t used);

ParsedScript parseFile(const std::string& path, double frame, int depth, size_t most, size_t used) {
    ParsedScript r;
    std::error_code ec;
    // Asked first because on some systems a folder opens as a stream and would pass for an empty
    // script.
    if (std::filesystem::is_directory(path, ec)) {
        r.error = "cannot read " + cut(path) + ": it is a folder";
        return r;
    }
    std::ifstream in(path);
    if (!in) {
        r.error = "cannot read " + cut(path);
        return r;
    }
    // The file's own folder becomes the base, so an include is found relative to the script that
    // names it, not to where the runner was started.
    return parse(in, frame, std::filesystem::path(path).parent_path().string(), depth, most, used);
}

}  // namespace

ParsedScript parseScript(std::istream& input, double frame, const std::string& baseDir,
                         size_t mostEvents) {
    return parse(input, frame, baseDir, 0, mostEvents, 0);
}

ParsedScript parseScriptFile(const std::string& path, double frame, size_t mostEvents) {
    return parseFile(path, frame, 0, mostEvents, 0);
}

namespace {

// The whole script, includes and all, expands to `most` events at the most, of which the
// scripts around this one have `used` so far.
ParsedScript parse(std::istream& input, double frame, const std::string& baseDir, int depth,
                   size_t most, size_t used) {
    ParsedScript result;
    std::string raw;
    int lineNo = 0;
    // Set by "offset" and copied into the events that add() makes on later lines. An included
    // script starts again at 1 and leaves this script's value alone.
    float heightShare = 1;
    std::string problem;
    const std::string longest = "the longest run (" + std::to_string(kLongestRun) + " s)";
    auto fail = [&](const std::string& what) {
        result.error = "line " + std::to_string(lineNo) + ": " + what;
        // A script that fails gives no events at all, not the ones before the bad line.
        result.events.clear();
        return result;
    };
    bool tooLong = false;
    while (readLine(input, raw, tooLong)) {
        ++lineNo;
        if (tooLong)
            return fail("longer than " + std::to_string(kLongestLine) + " characters: no script");
        // The mark some editors put before UTF-8 text is no word of the script.
        if (lineNo == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        // A comment may start anywhere in a line. A recording's header and end mark vanish here,
        // which is why a recording is also a plain script.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        // Each number read leaves its word in `word`, and what is wrong with it in `problem`.
        std::string word;
        auto readNumber = [&](double& out) {
            problem.clear();
            return in >> word && toNumber(word, out, problem);
        };
        // X Y, where X may be W-N: N points left of the right edge. A coordinate must also fit
        // the float the game takes.
        auto readPoint = [&](double& x, double& y, bool& right) {
            // Only X may carry the mark: "W-40" gives x = 40 with `right` set, and the width is
            // applied later by whoever uses the event. The same mark on Y fails as not being a
            // number.
            for (double* v : {&x, &y}) {
                problem.clear();
                if (!(in >> word)) return false;
                right = v == &x ? word.rfind("W-", 0) == 0 : right;
                if (!toNumber(v == &x && right ? word.substr(2) : word, *v, problem)) return false;
                if (std::fabs(*v) > FLT_MAX) {
                    problem = "coordinate " + quote(word) + " is beyond the float range";
                    return false;
                }
            }
            return true;
        };
        // A whole number from 0 to `most`.
        auto readWhole = [&](double most, double& out) {
            return readNumber(out) && out >= 0 && out == std::floor(out) && out <= most;
        };
        auto because = [&](const std::string& usage) {
            return fail(problem.empty() ? usage : problem);
        };

        std::string at;
        // A line that is blank, or was only a comment, still counted towards lineNo above, so
        // messages name the line as an editor shows it.
        if (!(in >> at)) continue;
        if (at != "at") return fail("expected 'at', found " + quote(at));
        double t;
        if (!readNumber(t) || t < 0) return because("expected a time in seconds after 'at'");
        if (t > kLongestRun) return fail("time " + quote(word) + " is beyond " + longest);
        std::string verb;
        if (!(in >> verb)) return fail("missing command after the time");

        // Every event of the line, checked against the room left before any is made.
        auto makeRoomFor = [&](double count) {
            // The count stays a double, so an absurd one such as 1e300 can be compared before it
            // is turned into an int or any event is made. `used` covers the scripts around this
            // one.
            if (count <= double(most - used - result.events.size())) return true;
            problem = "the script expands to more than " + std::to_string(most) + " events";
            return false;
        };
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
            if (!readPoint(x, y, fromRight)) return because(verb + " needs X Y");
            double id = 0;
            // The id may be left out. If nothing but spaces follows the point, it stays 0.
            if (in >> std::ws; !in.eof() && !readWhole(kMostTouchId, id))
                return fail("touch id must be a whole number from 0 to " +
                            std::to_string(kMostTouchId));
            const Kind kind = verb == "down"   ? Kind::Down
                              : verb == "move" ? Kind::Move
                              : verb == "up"   ? Kind::Up
                                               : Kind::Cancel;
            if (!makeRoomFor(1)) return fail(problem);
            add(kind, t, x, y, int(id));
        } else if (verb == "tap") {
            double x, y;
            if (!readPoint(x, y, fromRight)) return because("tap needs X Y");
            if (!makeRoomFor(2)) return fail(problem);
            add(Kind::Down, t, x, y, 0);
            // The release comes one frame later, so the game gets a frame with the finger down.
            add(Kind::Up, t + frame, x, y, 0);
        } else if (verb == "drag") {
            double x1, y1, x2, y2, steps;
            bool toFromRight = false;
            if (!readPoint(x1, y1, fromRight) || !readPoint(x2, y2, toFromRight))
                return because("drag needs X1 Y1 X2 Y2 STEPS");
            // The two X values are blended below, which makes sense only if both are measured from
            // the same edge.
            if (fromRight != toFromRight) return fail("drag needs both X or both W-N");
            if (!readWhole(DBL_MAX, steps) || steps < 1) return because("drag needs STEPS >= 1");
            // A press, one move per step and a release.
            if (!makeRoomFor(steps + 2)) return fail(problem);
            add(Kind::Down, t, x1, y1, 0);
            for (int k = 1; k <= int(steps); ++k) {
                // Evenly spaced, one move per frame, ending exactly on the target: a drag from 0
                // to 100 in 4 steps moves to 25, 50, 75 and 100, then lifts at 100 on the fifth
                // frame.
                const double f = double(k) / steps;
                add(Kind::Move, t + k * frame, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f, 0);
            }
            add(Kind::Up, t + (steps + 1) * frame, x2, y2, 0);
        } else if (verb == "rub") {
            double x, y, count;
            if (!readPoint(x, y, fromRight)) return because("rub needs X Y COUNT");
            if (!readWhole(DBL_MAX, count) || count < 1) return because("rub needs COUNT >= 1");
            if (!makeRoomFor(count + 2)) return fail(problem);
            add(Kind::Down, t, x, y, 0);
            const int n = int(count);
            // Swings 4 points to either side of X, starting on the left. For X 100 and COUNT 3 the
            // moves go to 96, 104 and 96, and the finger lifts at 96, where the last move left it.
            for (int k = 1; k <= n; ++k)
                add(Kind::Move, t + k * frame, k % 2 ? x - 4 : x + 4, y, 0);
            add(Kind::Up, t + (n + 1) * frame, n % 2 ? x - 4 : x + 4, y, 0);
        } else if (verb == "key") {
            std::string which;
            if (!(in >> which) || which != "back") return fail("only 'key back' is known");
            if (!makeRoomFor(1)) return fail(problem);
            add(Kind::KeyBack, t, 0, 0, 0);
        } else if (verb == "background" || verb == "foreground") {
            if (!makeRoomFor(1)) return fail(problem);
            add(verb == "background" ? Kind::Background : Kind::Foreground, t, 0, 0, 0);
        } else if (verb == "script") {
            std::string file;
            if (!(in >> file)) return fail("script needs FILE");
            if (depth >= kMaxIncludeDepth) return fail("scripts included too deeply");
            // Joining with an absolute FILE gives just that file, so the base folder matters only
            // for relative names.
            const std::filesystem::path full = baseDir.empty()
                                                   ? std::filesystem::path(file)
                                                   : std::filesystem::path(baseDir) / file;
            ParsedScript inner =
                parseFile(full.string(), frame, depth + 1, most, used + result.events.size());
            if (!inner.error.empty()) return fail(cut(file) + ": " + inner.error);
            if (t + inner.endTime() > kLongestRun)
                return fail(cut(file) + " ends beyond " + longest);
            for (ScriptEvent& e : inner.events) {
                // Times in an included script count from the line that includes it: included at
                // 10, its event at 2 happens at 12.
                e.time += t;
                result.events.push_back(std::move(e));
            }
        } else if (verb == "offset") {
            double share;
            if (!readNumber(share) || share < -2 || share > 2)
                return because("offset needs a SHARE from -2 to 2");
            // Makes no event. It holds for the lines below it, in the order of the file rather
            // than of their times.
            heightShare = float(share);
        } else if (verb == "host") {
            ScriptEvent e = base;
            e.kind = Kind::Host;
            if (!(in >> e.key >> e.value)) return fail("host needs KEY VALUE");
            if (const std::string bad = hostSettingProblem(e.key, e.value); !bad.empty())
                return fail(bad);
            if (!makeRoomFor(1)) return fail(problem);
            // Added directly, since add() takes a point and an id but has no key or value.
            result.events.push_back(e);
        } else {
            return fail("unknown command " + quote(verb));
        }
        // Left-over words are an error, so a misplaced argument does not pass unnoticed.
        std::string extra;
        if (in >> extra) return fail("unexpected " + quote(extra) + " after " + verb);
        // The last event added is the latest of its line, so checking that one covers a whole drag
        // or rub, whose start may lie within the limit while its end does not.
        if (!result.events.empty() && result.events.back().time > kLongestRun)
            return fail("the " + verb + " ends beyond " + longest);
    }
    // Lines may overlap or come out of order, for instance a tap in the middle of a long drag. The
    // sort is stable so that events with equal times keep the order they were written in; a down
    // must not change places with its up.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return result;
}

}  // namespace
}  // namespace runner
