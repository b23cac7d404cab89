// A session written down as it is played, in the runner's script language: comments at the top
// saying what it started with, one line per event in the order the game got them, and a last
// comment saying when it ended, so that a replay runs exactly as many frames.
//
//   # brimwell recording
//   # screen 1080x2340
//   # seed 2718
//   # host online=0                  each host setting, in the order given
//   # store brimwell-store 1         the settings store's file as the session found it
//   at 11.016 down 641.25 360.5 0
//   at 11.033 up 641.25 360.5 0
//   # end 14.5
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "runners/script.h"

namespace runner {

struct RecordingHeader {
    eng::Size screen{1080, 2340};
    uint32_t seed = 0;
    std::vector<std::pair<std::string, std::string>> host;
    std::string store;  // the settings store's file; empty when there was none
    double end = -1;    // seconds of frames the session ran; negative when it never ended
};

struct Recording {
    RecordingHeader header;
    ParsedScript script;
    std::string error;  // empty when the file is a sound recording
};

Recording readRecording(const std::string& path, double frame = 1.0 / 60.0);

// A coordinate as a recording holds it (to a hundredth of a design point): the player hands the
// game this value, so a replay of the written line hands it exactly the same.
float recordedPoint(float designPoints);
// The time of the frame that starts `seconds` into the session, written to the millisecond at
// or below it: a runner delivers an event before the first frame at or after the event's time,
// which is then this same frame.
std::string frameTime(double seconds);
// The event's script line, given the frame it reached the game before.
std::string scriptLine(const ScriptEvent& event, double frameSeconds);

// Writes a recording while the session runs; each line is flushed at once, so a session that
// crashes leaves the recording of what led there.
class Session;
struct SessionOptions;

// A session that is recorded needs a seed to write down: one is drawn when none was given.
void ensureSeed(SessionOptions& options);
// The header for a session started with these options.
RecordingHeader recordingHeader(const SessionOptions& options, const Session& session);

// A fresh folder under the system's temporary folder, removed with what it holds when this goes
// (unless kept).
class TempFolder {
  public:
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();
    bool make(const std::string& prefix);
    const std::string& path() const { return path_; }
    void keep() { keep_ = true; }

  private:
    std::string path_;
    bool keep_ = false;
};

// Sets the options a replay starts with: the header's screen (unless one was given) and seed
// (unless one was given), its host settings before any given, its settings store, and a fresh
// writable folder in `folder` unless one was given. False when no folder could be made.
bool replayOptions(const RecordingHeader& header, bool screenGiven, SessionOptions& options,
                   TempFolder& folder);

class Recorder {
  public:
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    bool open(const std::string& path, const RecordingHeader& header);
    bool isOpen() const { return file_ != nullptr; }
    void add(const ScriptEvent& event, double frameSeconds);
    // The session ended after `seconds` of frames; closes the file.
    void end(double seconds);

  private:
    std::FILE* file_ = nullptr;
};

}  // namespace runner
