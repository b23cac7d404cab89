// Command-line parsing shared by the two desktop programs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "runners/script.h"

namespace runner {

class Recorder;
class Session;
class TempFolder;
struct Recording;
struct SessionOptions;

class ArgReader {
  public:
    ArgReader(int argc, char** argv) : argc_(argc), argv_(argv) {}
    bool more() const { return i_ < argc_; }
    std::string next() { return argv_[i_++]; }
    // Reads the value of a flag; reports a missing one.
    bool value(const std::string& flag, std::string& out);
    // Prints the last problem and the usage; returns the exit status for a usage error.
    int fail(const char* usage) const;

  private:
    int argc_;
    char** argv_;
    int i_ = 1;
    std::string problem_;
};

bool parseScreen(const std::string& s, eng::Size& out);  // "1080x2340"
bool parseSeed(const std::string& s, uint32_t& out);
bool parseSeconds(const std::string& s, double& out);
bool parseShot(const std::string& s, double& time, std::string& file);  // "SECONDS:FILE"
bool parseKeyValue(const std::string& s, std::pair<std::string, std::string>& out);

// Whether a flag was one a reader knows, and read well.
enum class SharedFlag { NotOne, Read, Bad };
// The flags both programs take: --screen WxH, --seed N, --writable DIR and --trace FILE.
SharedFlag readSharedFlag(ArgReader& args, const std::string& flag, SessionOptions& options,
                          std::string& traceFile);

// The pictures asked for with --screenshot SECONDS:FILE, each taken after the first frame that
// ends at or after its time.
class Shots {
  public:
    bool add(const std::string& timeAndFile);
    // The latest time asked for (0 when none).
    double last() const;
    // Takes those due, printing "screenshot <seconds> <file>" for each; false (with a message)
    // when one cannot be written.
    bool takeDue(double seconds, const char* program);

  private:
    struct Shot {
        double time;
        std::string file;
        bool done = false;
    };
    std::vector<Shot> shots_;
};

// What both programs read from the command line besides the session's options.
struct CommonArgs {
    std::string traceFile, recordFile, replayFile;
    bool screenGiven = false;
    Shots shots;
};
// A program's own flags, asked after the shared ones; NotOne is an unknown option.
using OwnFlags = std::function<SharedFlag(ArgReader& args, const std::string& flag)>;
// Reads the command line of `program`: --help, the shared flags, --record FILE, --replay FILE,
// --screenshot SECONDS:FILE, then the program's own. Returns -1 when the program goes on, else
// its exit status (0 after --help; 2, with the problem and `usage` printed, on a bad one).
int readCommandLine(int argc, char** argv, const char* program, const char* usage,
                    SessionOptions& options, CommonArgs& common, const OwnFlags& own);

// Reads the recording named by --replay into `recording` and sets the options its session
// started with (see replayOptions). Returns -1 when the program goes on, else its exit status,
// with the problem printed.
int loadReplay(const char* program, const CommonArgs& common, double frame, SessionOptions& options,
               TempFolder& folder, Recording& recording);

// Hands one script event to the session.
void deliver(Session& session, const ScriptEvent& event);
// Hands the session, one by one, the events due by the start of its next frame, from `next` on;
// returns the index of the first one not yet due. With a recorder, each is first rounded as a
// recording holds it, then written down, so that the run is the one its recording replays.
size_t deliverDue(Session& session, const std::vector<ScriptEvent>& events, size_t next,
                  Recorder* recorder = nullptr);

}  // namespace runner
