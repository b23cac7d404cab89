// Log and trace lines.
#include "engine/log.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/harness.h"

namespace {

using namespace eng;
using brimwell::test::EngineTest;

// Writes log and trace lines and reads them back through the places they end up in: the lines held
// in memory, an output file and an observer callback. Both kinds of line go through the one shared
// Trace object, where a line has a kind, a text and a game-time stamp. A test that attaches a file
// or an observer detaches it again before reading the results.
class LogTest : public EngineTest {};

// 99.6 rounds to 100 under %.0f. One newline comes off the end, so "two\n\n" keeps its first, and
// an empty message still makes a line.
TEST_F(LogTest, LogFormatsPrintfStyleAndDropsOneTrailingNewline) {
    log("Vec2(%.0f,%.0f)", 12.4, 99.6);
    log("WhichLevel==%d\n", 3);
    log("two\n\n");
    log("%s", "");
    EXPECT_EQ(traceTexts("log"),
              (std::vector<std::string>{"Vec2(12,100)", "WhichLevel==3", "two\n", ""}));
    // 2001 characters in all, to show that long output is not cut.
    std::string longText(2000, 'x');
    log("%s!", longText.c_str());
    EXPECT_EQ(traceTexts("log").back(), longText + "!");
}

TEST_F(LogTest, TaggedLinesKeepTheTagOutOfTheTrace) {
    logTagged("AdCall", "is connected: %d", 1);
    EXPECT_EQ(traceTexts("log"), (std::vector<std::string>{"is connected: 1"}));
}

TEST_F(LogTest, LinesAreStampedWithGameTimeToThreeDecimals) {
    // 61 frames of 1/60 s make 1.01667 s, which is stamped as 1.017.
    frames(61);
    trace("scene", "MainScreen fade=1.0");
    log("hello");
    EXPECT_EQ(traceStrings(""),
              (std::vector<std::string>{"1.017 scene MainScreen fade=1.0", "1.017 log hello"}));
    // The search text matches part of a line: "Main" finds "MainScreen fade=1.0".
    const auto found = Trace::get().find("scene", "Main");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(Trace::get().find("scene", "Level").empty());
}

TEST_F(LogTest, TheTraceGoesToAFileAndToAnObserverAsItGrows) {
    const std::string path = ::testing::TempDir() + "brimwell_trace_test.txt";
    ASSERT_TRUE(Trace::get().setOutputFile(path));
    std::vector<std::string> observed;
    // The observer refers to a local vector, so it has to be taken off before the test returns.
    Trace::get().setObserver([&](const Trace::Line& l) { observed.push_back(l.kind); });
    log("one");
    trace("sound", "TAP.mp3");
    Trace::get().setOutputFile("");
    Trace::get().setObserver(nullptr);
    log("not in the file");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "0.000 log one\n0.000 sound TAP.mp3\n");
    EXPECT_EQ(observed, (std::vector<std::string>{"log", "sound"}));
    std::remove(path.c_str());
    // A file that cannot be opened is reported through the return value.
    EXPECT_FALSE(Trace::get().setOutputFile("/nonexistent-dir/trace.txt"));
}

// However long the run, memory holds only the latest lines; the file gets all of them.
TEST_F(LogTest, MemoryKeepsABoundedTailWhileTheFileGetsEveryLine) {
    const std::string path = ::testing::TempDir() + "brimwell_trace_tail_test.txt";
    ASSERT_TRUE(Trace::get().setOutputFile(path));
    // The numbers below count on the default length, so the test stops here if another one is set.
    ASSERT_EQ(Trace::get().tailLength(), Trace::kDefaultTailLength);
    const size_t total = Trace::kDefaultTailLength + 5;
    for (size_t i = 0; i < total; ++i)
        trace("tick", std::to_string(i));
    Trace::get().setOutputFile("");
    EXPECT_EQ(traceLines().size(), Trace::kDefaultTailLength);
    EXPECT_EQ(traceLines().front().text, "5");
    EXPECT_EQ(traceLines().back().text, std::to_string(total - 1));

    // Shortening the tail drops old lines at once and keeps the latest three.
    Trace::get().setTailLength(3);
    EXPECT_EQ(traceTexts("tick"),
              (std::vector<std::string>{std::to_string(total - 3), std::to_string(total - 2),
                                        std::to_string(total - 1)}));
    // A full tail loses its oldest line for each new one. This line comes after the file was
    // detached, so the file's count stays at `total`.
    trace("tick", "last");
    EXPECT_EQ(traceLines().front().text, std::to_string(total - 2));

    std::ifstream in(path);
    size_t written = 0;
    for (std::string line; std::getline(in, line);)
        ++written;
    EXPECT_EQ(written, total);
    std::remove(path.c_str());
}

}  // namespace
