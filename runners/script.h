// The headless runner's input scripts: one command a line, '#' starts a comment, times in
// seconds of game time, coordinates in design points of the 768 x 1300 content area. An X
// written W-N lies N points left of the screen's right edge (W is the design width: 768, or
// more on a screen wider than the content), for what stands in the screen's right corners.
// Y counts from the content area, which sits HeightAdjust above the screen's bottom; a layer
// that sits at another share of HeightAdjust (the playroom: half; the settings panel's own
// space, and the exit popup in it: -1) is played in its own points after `at T offset SHARE`,
// which holds for the lines below it in its file (not for the scripts it includes).
//
//   at T down|move|up|cancel X Y [ID]
//   at T tap X Y                      down at T, up one frame later
//   at T drag X1 Y1 X2 Y2 STEPS       down, STEPS moves one a frame ending on (X2, Y2), up
//   at T rub X Y COUNT                down, COUNT moves one a frame at X-4 / X+4, up
//   at T key back | background | foreground
//   at T host KEY VALUE               checked as the host stand-in checks it
//   at T offset SHARE                 y of the lines below counts from SHARE x HeightAdjust
//   at T script FILE                  FILE's commands, their times counted from T (FILE is
//                                     relative to the including script's folder)
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace runner {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Cancel, KeyBack, Background, Foreground, Host };
    double time = 0;
    Kind kind = Kind::Down;
    float x = 0, y = 0;
    // x counts leftwards from the screen's right edge (written W-N).
    bool fromRight = false;
    // The share of HeightAdjust that y counts from.
    float heightShare = 1;
    int id = 0;
    std::string key, value;
    int line = 0;
    // The design point on a screen whose design width is `width`.
    float xOn(float width) const { return fromRight ? width - x : x; }
    // y in the content area's points (what the runner adds the whole HeightAdjust to).
    float yOn(float heightAdjust) const { return y + (heightShare - 1) * heightAdjust; }
};

struct ParsedScript {
    std::vector<ScriptEvent> events;  // sorted by time, stable
    std::string error;                // "line N: problem", empty when the script is sound
    double endTime() const { return events.empty() ? 0 : events.back().time; }
};

// What a script may ask for: no time beyond a day of game time; two million events in all
// (about 100 bytes each; the shell walk has some eleven thousand, a recording of hours of
// dragging a few hundred thousand); touch ids up to ten million.
constexpr int kLongestRun = 24 * 60 * 60;
constexpr size_t kMostEvents = 2'000'000;
constexpr int kMostTouchId = 10'000'000;

// frame is the length of one frame, which tap, drag and rub space their events by; included
// scripts are found relative to baseDir (the current folder when empty).
// scripts are found relative to baseDir (the current folder when empty); mostEvents caps the
// events of the whole script, includes and all.
ParsedScript parseScript(std::istream& in, double frame = 1.0 / 60.0,
                         const std::string& baseDir = "", size_t mostEvents = kMostEvents);
// Reads the file; included scripts are found relative to its folder.
ParsedScript parseScriptFile(const std::string& path, double frame = 1.0 / 60.0,
                             size_t mostEvents = kMostEvents);

// Why the host stand-in would refuse configure(key, value), or the empty text.
std::string hostSettingProblem(const std::string& key, const std::string& value);
// Text from outside as a message shows it: cut to about 80 characters, control characters
// shown as '?'; quote() puts it in quotes.
std::string cut(const std::string& text);
std::string quote(const std::string& text);

}  // namespace runner
