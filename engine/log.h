// The engine's log and trace.
//
// log(): printf-style; each line goes to standard error and to the trace as `log <text>`.
// The trace is an ordered, timestamped record of what the game shows the outside world, one line
// per event: `<seconds with 3 decimals> <kind> <text>`, the time being the director's game time.
// Every line goes to the output file as it comes; memory keeps only the latest lines (the tail),
// so a long run does not grow.
#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Log line under an Android-style tag (the tag goes to stderr only).
void logTagged(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

class Trace {
  public:
    struct Line {
        double time;
        std::string kind;
        std::string text;
        std::string str() const;  // "<t> <kind> <text>"
    };

    static Trace& get();

    void add(const std::string& kind, const std::string& text);
    // The tail: the latest lines, at most tailLength() of them (always the last), oldest first.
    const std::deque<Line>& lines() const { return lines_; }
    // Lines of one kind whose text contains `needle` (all of that kind when needle is empty).
    std::vector<Line> find(const std::string& kind, const std::string& needle = "") const;
    void clear() { lines_.clear(); }
    // Older lines are dropped from memory beyond this many (the file still gets every line).
    void setTailLength(size_t lines);
    size_t tailLength() const { return tail_; }
    static constexpr size_t kDefaultTailLength = 10000;
    // Also writes every new line to the file ("-" for standard output); empty to stop.
    bool setOutputFile(const std::string& path);
    // Called for each new line (runners check for a missing asset, tests collect).
    void setObserver(std::function<void(const Line&)> fn) { observer_ = std::move(fn); }
    // Whether `log` lines also go to standard error (on by default).
    void setEchoLogToStderr(bool on) { echo_ = on; }
    bool echoLogToStderr() const { return echo_; }

  private:
    std::deque<Line> lines_;
    size_t tail_ = kDefaultTailLength;
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    bool echo_ = true;
    std::function<void(const Line&)> observer_;
};

// Shorthand for Trace::get().add(kind, text).
void trace(const std::string& kind, const std::string& text);

}  // namespace eng
