// Recordings: what the player writes down reads back as the same events at the same frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/store_file.h"
#include "runners/recording.h"

namespace {

using runner::ScriptEvent;
using Kind = ScriptEvent::Kind;
// Also handed to the parsers below, so that writing, reading and the delivery count all use the
// same frame length.
constexpr double kFrame = 1.0 / 60.0;

// The frame a runner delivers an event before: the first whose start is at or after its time.
long deliveredBefore(double eventTime) {
    long n = 0;
    double clock = 0;  // summed as the session sums its frames
    // The small margin absorbs the rounding that builds up in the summed clock, so an event
    // exactly on a frame's start belongs to that frame. For 0.050 the clock passes 0, 0.0167 and
    // 0.0333 and stops at 0.05, giving frame 3.
    while (eventTime > clock + 1e-9) {
        clock += kFrame;
        ++n;
    }
    return n;
}

// A time must not be rounded up when written: frame 1 starts at 0.01667, and 0.017 would be
// delivered only before frame 2, while 0.016 still falls to frame 1.
TEST(Recording, EachFrameTimeIsWrittenSoTheEventComesBeforeThatSameFrame) {
    EXPECT_EQ(runner::frameTime(0), "0.000");
    EXPECT_EQ(runner::frameTime(kFrame), "0.016");
    EXPECT_EQ(runner::frameTime(3 * kFrame), "0.050");
    // Every frame of three hours, its time summed frame by frame as the session does: the time
    // written is past the frame before and not past this one.
    double before = -1, clock = 0;
    // That is 648000 frames. The step copies clock into before and only then advances it, so the
    // two stay one frame apart; before starts at -1 to let frame 0's written 0 pass the lower
    // bound.
    for (long n = 0; n <= 60 * 60 * 60 * 3; ++n, before = clock, clock += kFrame) {
        const double written = std::strtod(runner::frameTime(clock).c_str(), nullptr);
        // FAIL leaves the test at the first bad frame, so one drift does not print thousands of
        // failures.
        if (!(written > before + 1e-9 && written <= clock + 1e-9))
            FAIL() << "frame " << n << " written " << written;
    }
}

TEST(Recording, ALineReadsBackAsTheEventItWasWrittenFrom) {
    // The coordinates go through recordedPoint first because the line keeps only two decimals:
    // 641.2549 is written as 641.25, and the raw value could not compare equal after reading.
    auto touch = [](Kind kind, float x, float y, int id) {
        ScriptEvent e;
        e.kind = kind;
        e.x = runner::recordedPoint(x);
        e.y = runner::recordedPoint(y);
        e.id = id;
        return e;
    };
    ScriptEvent host;
    host.kind = Kind::Host;
    host.key = "close-ad";
    host.value = "1";
    ScriptEvent back, background, foreground;
    back.kind = Kind::KeyBack;
    background.kind = Kind::Background;
    foreground.kind = Kind::Foreground;
    // The coordinates try the awkward spots of two decimals: values just beside zero on both
    // sides, negative ones, and 1299.996, which lies within half a hundredth of 1300.
    const ScriptEvent events[] = {
        touch(Kind::Down, 641.2549f, 360.5f, 0),
        touch(Kind::Move, 0.004f, -12.345f, 1),
        touch(Kind::Up, 767.999f, 1299.996f, 2),
        touch(Kind::Cancel, -0.001f, 1663.3333f, 9),
        back,
        background,
        foreground,
        host,
    };
    for (const ScriptEvent& e : events) {
        const std::string line = runner::scriptLine(e, 1234 * kFrame);
        std::istringstream in(line);
        const auto s = runner::parseScript(in, kFrame);
        // This check and the next are fatal because events[0] is read right after them.
        ASSERT_TRUE(s.error.empty()) << line << ": " << s.error;
        ASSERT_EQ(s.events.size(), 1u) << line;
        const ScriptEvent& r = s.events[0];
        EXPECT_EQ(r.kind, e.kind) << line;
        // Exactly the coordinates the player handed the game, not merely close.
        EXPECT_EQ(r.x, e.x) << line;
        EXPECT_EQ(r.y, e.y) << line;
        EXPECT_EQ(r.id, e.id) << line;
        EXPECT_EQ(r.key, e.key) << line;
        EXPECT_EQ(r.value, e.value) << line;
        // The time itself cannot be compared, since the line drops what is below a millisecond.
        // What has to survive is the frame: 1234 starts at about 20.5667 s and 1233 at 20.55 s.
        EXPECT_EQ(deliveredBefore(r.time), 1234) << line;
    }
    EXPECT_EQ(runner::scriptLine(events[0], 0), "at 0.000 down 641.25 360.5 0");
}

// Gives each test a folder of its own making and removes it afterwards. The process id in the name
// keeps test processes running at the same time out of each other's files.
class RecordingFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("brimwell-recording-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& text) const {
        const std::string path = (dir_ / "r.txt").string();
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before the path is returned. Each call replaces r.txt, so a caller must read it before
        // writing again.
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(RecordingFile, TheHeaderReadsBackAsWritten) {
    runner::RecordingHeader h;
    h.screen = {1536, 2048};
    // Above 2147483647, so a seed read as a signed 32-bit number would not come back.
    h.seed = 4000000000u;
    h.host = {{"online", "0"}, {"consent", "NOT YET"}, {"ad-after", "0.5"}};
    // The odd key and value hold '#', '=' and a line break, the characters that could upset a
    // header made of '#' lines.
    h.store = eng::store_file::encode({{"IsFirstTime", "true"}, {"odd#key", "a=b\nc"}});
    const std::string path = (dir_ / "rec.txt").string();
    {
        // The block ends the recorder's life before the file is read back.
        runner::Recorder recorder;
        ASSERT_TRUE(recorder.open(path, h));
        ScriptEvent down;
        down.x = 10;
        down.y = 20;
        // 60 frames are 1 s and the 90 below are 1.5 s. Both are whole milliseconds, so they can
        // be expected back without loss.
        recorder.add(down, 60 * kFrame);
        recorder.end(90 * kFrame);
    }
    const runner::Recording r = runner::readRecording(path, kFrame);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.header.screen, h.screen);
    EXPECT_EQ(r.header.seed, h.seed);
    EXPECT_EQ(r.header.host, h.host);
    EXPECT_EQ(r.header.store, h.store);
    EXPECT_DOUBLE_EQ(r.header.end, 1.5);
    ASSERT_EQ(r.script.events.size(), 1u);
    EXPECT_DOUBLE_EQ(r.script.events[0].time, 1);
}

TEST_F(RecordingFile, WhatIsNotASoundRecordingIsRefused) {
    const std::string mark = "# brimwell recording\n";
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"at 1 tap 1 2\n", "not a recording"},
        {mark + "# screen 1080x2340\nat 1 tap 1 2\n", "the header lacks"},
        {mark + "# screen 10x\n# seed 1\n", "line 2: bad screen"},
        {mark + "# screen 1080x2340\n# seed -1\n", "line 3: bad seed"},
        {mark + "# screen 1080x2340\n# seed 1\n# host online\n", "line 4: bad host"},
        {mark + "# screen 1080x2340\n# seed 1\n# end soon\n", "line 4: bad end"},
        {mark + "# screen 1080x2340\n# seed 1\n# store brimwell-store 1\n# store a=1\n",
         "the settings store it holds is damaged"},
        {mark + "# screen 1080x2340\n# seed 1\nat 1 wiggle\n", "line 4: unknown command"},
    };
    for (const Case& c : cases) {
        const runner::Recording r = runner::readRecording(write(c.text), kFrame);
        // rfind with position 0 asks whether the message starts with the expected text; what
        // follows may vary.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.text << " gave: " << r.error;
    }
}

}  // namespace
