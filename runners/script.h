// The headless runner's input scripts: one command a line, '#' starts a comment, times in
// seconds of game time, coordinates in design points of the 768 x 1300 content area.
//
//   at T down|move|up|cancel X Y [ID]
//   at T tap X Y                      down at T, up one frame later
//   at T drag X1 Y1 X2 Y2 STEPS       down, STEPS moves one a frame ending on (X2, Y2), up
//   at T rub X Y COUNT                down, COUNT moves one a frame at X-4 / X+4, up
//   at T key back | background | foreground
//   at T host KEY VALUE
//   at T script FILE                  FILE's commands, their times counted from T (FILE is
//                                     relative to the including script's folder)
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace runner {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Cancel, KeyBack, Background, Foreground, Host };
    double time = 0;
    Kind kind = Kind::Down;
    float x = 0, y = 0;
    int id = 0;
    std::string key, value;
    int line = 0;
};

struct ParsedScript {
    std::vector<ScriptEvent> events;  // sorted by time, stable
    std::string error;                // "line N: problem", empty when the script is sound
    double endTime() const { return events.empty() ? 0 : events.back().time; }
};

// frame is the length of one frame, which tap, drag and rub space their events by; included
// scripts are found relative to baseDir (the current folder when empty).
ParsedScript parseScript(std::istream& in, double frame = 1.0 / 60.0,
                         const std::string& baseDir = "");
// Reads the file; included scripts are found relative to its folder.
ParsedScript parseScriptFile(const std::string& path, double frame = 1.0 / 60.0);

}  // namespace runner
