// The monkey: the headless game driven by a seeded stream of what children and phones do (taps,
// drags, long rubs, several fingers, touches the system cancels, the back key, background and
// foreground, host-side advert pauses), started in a chosen scene and checked for the ways a
// game goes wrong under such hands: a lock that never ends, a scene that cannot be left, nodes a
// scene leaves behind, a missing or damaged asset. Crashes and sanitizer reports end the process;
// the last event sent is printed first.
//
// The same seed gives the same run: the event stream, the engine's random sources and the host
// stand-in all follow the seed and the fixed 1/60 s clock, and every run starts a fresh game.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace runner {
class Session;
}

namespace monkey {

// Where a run starts: a level through RedirectView, then an optional prefix that opens a popup.
struct StartScene {
    std::string name;    // label in the figure and on the command line
    int level = 0;       // 0 the level screen, 1 to 9 the activities
    std::string target;  // class that must be in the running scene for the start to count
    // Empty; "exit-popup" (the settings panel's gear and menu button, tapped where they are);
    // or "script FILE" (a headless runner script, times from the scene's start).
    std::string prefix;
};

// One start scene a line: NAME LEVEL TARGET [PREFIX...]; '#' starts a comment. A relative script
// path is taken from the list's folder.
std::vector<StartScene> loadStartScenes(const std::string& file, std::string& error);

// Faults the monkey can make itself, to show that each check finds what it looks for.
// LostHold is the restless hand's: each extra finger's end ends finger 0's touch as well.
enum class Fault { None, Leak, MissingAsset, BadAsset, Lock, NoWayOut, LostHold };

struct Options {
    float screenWidth = 1080, screenHeight = 2340;  // frame size in pixels
    double seconds = 60;                            // simulated seconds of monkey input per run
    long maxGestures = -1;  // stop the input after this many gestures (< 0: no limit)
    bool printGestures = false;
    // Draw every Nth frame, as the window would, so that the sanitizers watch the renderer too
    // (0: never; the game steps without drawing otherwise).
    int renderEvery = 0;
    bool startsOnly = false;  // only enter each start scene: its prefix must reach its target
    std::string traceFile;    // where the run's trace goes as well (empty: nowhere)
    Fault inject = Fault::None;
    std::string reproduce;  // the command that repeats a run, without --only and --seeds
};

struct Failure {
    std::string what;
    std::string event;  // the event that triggered it (the last one sent before it showed)
};

struct RunResult {
    uint64_t gestures = 0;
    uint64_t events = 0;  // touch events, key presses, life-cycle and host events sent
    uint64_t framesDrawn = 0;
    int entries = 0;     // times the start scene was entered
    double seconds = 0;  // simulated seconds of the whole run
    double targetSeconds = 0;
    std::map<std::string, double> secondsByScene;  // by the running scene's class
    std::map<std::string, double> secondsByLayer;  // by framed class present, popups included
    std::vector<Failure> failures;
    uint64_t traceHash = 0;  // of every trace line: equal for runs of the same seed
};

// Starts the VM and the host once; each run then starts a fresh game on it.
bool startProcess(std::string& error);
void endProcess();

RunResult run(const StartScene& start, uint32_t seed, const Options& options);

}  // namespace monkey
