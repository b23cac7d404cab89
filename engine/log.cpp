/*
 * Formats messages and records events as timestamped lines. log and logTagged expand their
 * arguments and pass the text to emit, which echoes it to standard error if enabled and hands it
 * to Trace::add; trace() goes to add directly. There the line gets the director's time, enters the
 * bounded tail, is written to the output file and is shown to the observer last.
 */
#include "engine/log.h"

#include <cstdarg>

#include "engine/director.h"

namespace eng {

namespace {

std::string vformat(const char* format, va_list args) {
    // Formatting uses up a va_list, so the first attempt works on a copy and args stays fresh for
    // the second.
    va_list copy;
    va_copy(copy, args);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    // n excludes the terminating NUL: 511 characters still fit, while 512 need the second pass.
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

void emit(const char* tag, std::string text) {
    // Drops one trailing newline, since the echo and the trace file each add their own.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    Trace& t = Trace::get();
    if (t.echoLogToStderr()) {
        if (tag)
            std::fprintf(stderr, "%s: %s\n", tag, text.c_str());
        else
            std::fprintf(stderr, "%s\n", text.c_str());
    }
    t.add("log", text);
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    emit(nullptr, std::move(text));
}

void logTagged(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    emit(tag, std::move(text));
}

std::string Trace::Line::str() const {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%.3f", time);
    std::string out = stamp;
    out += ' ';
    out += kind;
    if (!text.empty()) {
        out += ' ';
        out += text;
    }
    return out;
}

Trace& Trace::get() {
    // Never destroyed: lines may still be added while other statics are torn down at exit.
    static Trace* trace = new Trace;
    return *trace;
}

void Trace::add(const std::string& kind, const std::string& text) {
    // Makes room before adding, so the newest line is kept even with a tail length of 0.
    while (!lines_.empty() && lines_.size() >= tail_)
        lines_.pop_front();
    lines_.push_back(Line{director().time(), kind, text});
    const Line& line = lines_.back();
    if (file_) {
        const std::string s = line.str();
        std::fprintf(file_, "%s\n", s.c_str());
        // Flushed line by line, so that earlier lines are already out if the process dies.
        std::fflush(file_);
    }
    if (observer_) observer_(line);
}

void Trace::setTailLength(size_t lines) {
    tail_ = lines;
    while (lines_.size() > tail_)
        lines_.pop_front();
}

std::vector<Trace::Line> Trace::find(const std::string& kind, const std::string& needle) const {
    std::vector<Line> out;
    for (const Line& l : lines_)
        if (l.kind == kind && (needle.empty() || l.text.find(needle) != std::string::npos))
            out.push_back(l);
    return out;
}

bool Trace::setOutputFile(const std::string& path) {
    // Only a file opened here is closed; standard output is never owned and stays open.
    if (file_ && ownsFile_) std::fclose(file_);
    file_ = nullptr;
    ownsFile_ = false;
    if (path.empty()) return true;
    if (path == "-") {
        file_ = stdout;
        return true;
    }
    file_ = std::fopen(path.c_str(), "w");
    ownsFile_ = file_ != nullptr;
    return file_ != nullptr;
}

void trace(const std::string& kind, const std::string& text) {
    Trace::get().add(kind, text);
}

}  // namespace eng
