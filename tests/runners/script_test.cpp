/*
 * Feeds small scripts to the parser and checks either the events that come out or the message that
 * refuses the script. Most tests go through parse, which reads the text from memory; the one on
 * included scripts writes real files and calls parseScriptFile, because a path in a script is
 * looked up from the folder of the script naming it. A good script gives an empty error and events
 * sorted by time, with gestures already spread over frames. The tests share no state, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runners/script.h"

namespace {

using runner::ScriptEvent;
using Kind = ScriptEvent::Kind;
constexpr double kFrame = 1.0 / 60.0;

// Leaves the folder and the event cap at their defaults, so the two million limit in the error
// cases below is the parser's own.
runner::ParsedScript parse(const std::string& text) {
    std::istringstream in(text);
    return runner::parseScript(in, kFrame);
}

TEST(Script, ExpandsGesturesIntoOneEventPerFrame) {
    const auto s = parse(
        "# a comment\n"
        "at 1 tap 100 200\n"
        "at 2 drag 0 0 30 60 3   # trailing comment\n"
        "at 3 rub 50 50 3\n");
    ASSERT_TRUE(s.error.empty()) << s.error;
    // The tap gives down and up; the drag gives down, three moves and up; the rub does the same
    // with its count of 3. The check is fatal because the lines below index into the list.
    ASSERT_EQ(s.events.size(), 2u + 5u + 5u);

    EXPECT_EQ(s.events[0].kind, Kind::Down);
    EXPECT_EQ(s.events[1].kind, Kind::Up);
    EXPECT_NEAR(s.events[1].time, 1 + kFrame, 1e-9);

    // drag: down, three evenly spaced moves ending on the target, up a frame after the last
    EXPECT_EQ(s.events[2].kind, Kind::Down);
    // Move k of 3 lies k/3 of the way from (0,0) to (30,60), so the moves are (10,20), (20,40) and
    // (30,60). Events 3 to 5 are checked on one axis each.
    EXPECT_FLOAT_EQ(s.events[3].x, 10);
    EXPECT_FLOAT_EQ(s.events[4].y, 40);
    EXPECT_FLOAT_EQ(s.events[5].x, 30);
    EXPECT_NEAR(s.events[5].time, 2 + 3 * kFrame, 1e-9);
    EXPECT_EQ(s.events[6].kind, Kind::Up);
    EXPECT_NEAR(s.events[6].time, 2 + 4 * kFrame, 1e-9);

    // rub alternates 4 points either side of the spot
    EXPECT_FLOAT_EQ(s.events[8].x, 46);
    // Event 7 is the rub's down, so its moves are 8 to 10: 50 - 4, 50 + 4, then 50 - 4 again.
    EXPECT_FLOAT_EQ(s.events[9].x, 54);
    EXPECT_FLOAT_EQ(s.events[10].x, 46);
    EXPECT_EQ(s.events[11].kind, Kind::Up);
}

// A script saved by an editor that marks its text as UTF-8 at the start, or ends its lines with a
// carriage return as well, reads as the same script.
TEST(Script, AnEditorsByteOrderMarkAndLineEndsChangeNothing) {
    // The second line ends in a word, so a carriage return left on it would make the key something
    // other than back.
    const std::string plain = "at 1 tap 100 200\nat 2 key back\n";
    const auto expected = parse(plain);
    ASSERT_TRUE(expected.error.empty()) << expected.error;
    for (const std::string& text :
         {"\xEF\xBB\xBF" + plain, std::string("at 1 tap 100 200\r\nat 2 key back\r\n")}) {
        const auto s = parse(text);
        ASSERT_TRUE(s.error.empty()) << s.error;
        ASSERT_EQ(s.events.size(), expected.events.size());
        for (size_t i = 0; i < s.events.size(); ++i) {
            EXPECT_EQ(s.events[i].kind, expected.events[i].kind);
            // Exact equality is right here, as the same digits are parsed with the same frame
            // length.
            EXPECT_EQ(s.events[i].time, expected.events[i].time);
        }
    }
}

// The screen's right corner moves with the screen's width, a W-N point with it; after an offset
// line, y counts from that share of HeightAdjust instead of the whole.
TEST(Script, PointsFollowTheScreensWidthAndTheLayersOffset) {
    const auto s = parse(
        "at 1 tap W-70 1145\n"
        "at 2 drag W-100 0 W-40 0 2\n"
        "at 3 down 70 5\n"
        "at 4 offset 0.5\n"
        "at 5 up 70 5\n");
    ASSERT_TRUE(s.error.empty()) << s.error;
    // The drag of two steps makes four events, and the offset line makes none, so the down and up
    // around it are events 6 and 7.
    ASSERT_EQ(s.events.size(), 2u + 4u + 1u + 1u);
    EXPECT_FLOAT_EQ(s.events[6].yOn(182), 5);
    // With a share of 0.5, half of 182 is taken off: 5 - 91 = -86. The down before the offset line
    // keeps its 5, and with a height of 0 the share has no effect.
    EXPECT_FLOAT_EQ(s.events[7].yOn(182), 5 - 91);
    EXPECT_FLOAT_EQ(s.events[7].yOn(0), 5);
    for (float width : {768.f, 975.f}) {
        EXPECT_FLOAT_EQ(s.events[0].xOn(width), width - 70) << width;
        EXPECT_FLOAT_EQ(s.events[0].y, 1145);
        // The first of two moves is halfway between W-100 and W-40, hence W-70: 698 on a width of
        // 768 and 905 on 975. The distance from the right edge is what gets interpolated.
        EXPECT_FLOAT_EQ(s.events[3].xOn(width), width - 70) << width;
        EXPECT_FLOAT_EQ(s.events[5].xOn(width), width - 40) << width;
        // A plain x stays where it is on both widths.
        EXPECT_FLOAT_EQ(s.events[6].xOn(width), 70) << width;
    }
}

TEST(Script, SortsByTimeKeepingTheOrderOfEqualTimes) {
    const auto s = parse(
        "at 2 key back\n"
        "at 1 down 5 5 1\n"
        "at 1 down 6 6 2\n"
        "at 1.5 host online 0\n"
        "at 3 background\n"
        "at 4 foreground\n");
    ASSERT_TRUE(s.error.empty()) << s.error;
    ASSERT_EQ(s.events.size(), 6u);
    // Both downs are at time 1 and must keep the order they were written in; the ids tell them
    // apart.
    EXPECT_EQ(s.events[0].id, 1);
    EXPECT_EQ(s.events[1].id, 2);
    EXPECT_EQ(s.events[2].kind, Kind::Host);
    EXPECT_EQ(s.events[2].key, "online");
    EXPECT_EQ(s.events[2].value, "0");
    // Written first but timed at 2, so it lands behind the host event at 1.5.
    EXPECT_EQ(s.events[3].kind, Kind::KeyBack);
    EXPECT_DOUBLE_EQ(s.endTime(), 4);
}

TEST(Script, ErrorsNameTheLineAndTheProblem) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"at 1 tap 1 2\nfoo 1 tap 1 2\n", "line 2: expected 'at'"},
        {"at x tap 1 2\n", "line 1: expected a time"},
        {"at -1 tap 1 2\n", "line 1: expected a time"},
        {"at 1 tap 1\n", "line 1: tap needs X Y"},
        {"at 1 drag 1 2 3 4 0\n", "line 1: drag needs STEPS >= 1"},
        {"at 1 rub 1 2 1.5\n", "line 1: rub needs COUNT >= 1"},
        {"at 1 key home\n", "line 1: only 'key back'"},
        {"at 1 jump 1 2\n", "line 1: unknown command 'jump'"},
        {"\n\nat 1 down 1 2 -3\n", "line 3: touch id"},
        {"at 1 tap 1 2 3\n", "line 1: unexpected '3'"},
        {"at 1 host online\n", "line 1: host needs KEY VALUE"},
        {"at 1 tap W-x 2\n", "line 1: tap needs X Y"},
        {"at 1 tap 1 W-2\n", "line 1: tap needs X Y"},
        {"at 1 drag W-1 2 3 4 5\n", "line 1: drag needs both X or both W-N"},
        {"at 1 offset 3\n", "line 1: offset needs a SHARE"},
        {"at 1 down 1 2 3 4\n", "line 1: unexpected '4' after down"},
        {"at 1 up 1 2 10000001\n", "line 1: touch id must be a whole number from 0 to 10000000"},
        {"at 1 tap 1e39 2\n", "line 1: coordinate '1e39' is beyond the float range"},
        {"at 1 move 2 -1e39\n", "line 1: coordinate '-1e39' is beyond the float range"},
        {"at 1e9 tap 1 1\n", "line 1: time '1e9' is beyond the longest run (86400 s)"},
        {"at 86000 rub 1 1 30000\n", "line 1: the rub ends beyond the longest run (86400 s)"},
        {"at 1 rub 100 100 10000000\n", "line 1: the script expands to more than 2000000 events"},
        {"at 1 host colour red\n", "line 1: unknown host setting 'colour'"},
        {"at 1 host online yes\n", "line 1: online takes 0 or 1"},
        {"at 1 host ad-after soon\n", "line 1: ad-after takes seconds"},
        {"at 1 host ad-pause -1\n", "line 1: ad-pause takes seconds >= 0"},
        {"at 1 host online 1 0\n", "line 1: unexpected '0' after host"},
        {"at 1 jump\x01go 1 2\n", "line 1: unknown command 'jump?go'"},
    };
    for (const Case& c : cases) {
        const auto s = parse(c.text);
        EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << c.text << " gave: " << s.error;
        EXPECT_TRUE(s.events.empty());
    }
}

TEST(Script, MessagesQuoteAtMostAShortPieceOfWhatTheyRefuse) {
    // The word is 1048576 letters long. 400 nines are beyond the range of a double, which ends
    // near 1.8e308, so they also take the path for numbers too large to read.
    const std::string word(1 << 20, 'w'), digits(400, '9');
    struct Case {
        std::string text;
        std::string error;
    };
    // Each expected text stops a few characters into the quoted piece, so the test does not fix
    // where the quote is cut; the size check below bounds it.
    const Case cases[] = {
        {"at 1 " + word + "\n", "line 1: unknown command 'www"},
        {word + "\n", "line 1: expected 'at', found 'www"},
        {"at 1 tap 1 1 " + word + "\n", "line 1: unexpected 'www"},
        {"at " + digits + " tap 1 1\n", "line 1: '999"},
        {"at 1 tap " + digits + " 1\n", "line 1: '999"},
        {"at 1 host " + word + " 1\n", "line 1: unknown host setting 'www"},
    };
    for (const Case& c : cases) {
        const auto s = parse(c.text);
        EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << s.error;
        EXPECT_LT(s.error.size(), 200u) << s.error;
    }
    // The reason comes after the shortened quote, so it has to be looked for further inside the
    // message.
    EXPECT_NE(parse("at " + digits + " tap 1 1\n").error.find("' is too large a number"),
              std::string::npos);
}

TEST(Script, TheEventsOfTheWholeScriptAreCapped) {
    auto parseCapped = [](const std::string& text) {
        std::istringstream in(text);
        return runner::parseScript(in, kFrame, "", 100);
    };
    EXPECT_TRUE(parseCapped("at 1 rub 1 1 98\n").error.empty());  // down, 98 moves, up
    EXPECT_EQ(parseCapped("at 1 rub 1 1 99\n").error,
              "line 1: the script expands to more than 100 events");
    // No line passes the cap alone; the third takes the script past it.
    EXPECT_EQ(parseCapped("at 1 drag 1 1 2 2 40\nat 2 tap 1 1\n\nat 3 rub 1 1 56\n").error,
              "line 4: the script expands to more than 100 events");
}

}  // namespace

namespace {

TEST(Script, IncludedScriptsCountTheirTimesFromTheIncludingLine) {
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time from sharing the folder.
    const fs::path dir =
        fs::temp_directory_path() / ("brimwell-script-" + std::to_string(::getpid()));
    fs::create_directories(dir / "parts");
    // deeper.txt is named without a folder and found beside inner.txt, not beside main.txt. Each
    // stream here closes at the end of its statement, so the files are complete before parsing
    // begins.
    std::ofstream(dir / "parts" / "inner.txt") << "at 0.5 tap 1 2\nat 1 script deeper.txt\n";
    std::ofstream(dir / "parts" / "deeper.txt") << "at 0 key back\n";
    std::ofstream(dir / "main.txt") << "at 1 down 0 0\nat 10 script parts/inner.txt\n";
    std::ofstream(dir / "loop.txt") << "at 1 script loop.txt\n";
    std::ofstream(dir / "broken.txt") << "at 1 script parts/nowhere.txt\n";

    const auto s = runner::parseScriptFile((dir / "main.txt").string(), kFrame);
    ASSERT_TRUE(s.error.empty()) << s.error;
    ASSERT_EQ(s.events.size(), 4u);
    // Offsets add up through the levels: inner.txt starts at 10, so its tap is at 10.5, and
    // deeper.txt starts at 10 + 1, which puts its key at 11.
    EXPECT_DOUBLE_EQ(s.events[1].time, 10.5);
    EXPECT_EQ(s.events[3].kind, Kind::KeyBack);
    EXPECT_DOUBLE_EQ(s.events[3].time, 11);

    const auto loop = runner::parseScriptFile((dir / "loop.txt").string(), kFrame);
    // Searched for anywhere in the message, since an error inside an included script carries the
    // line and file of the including one in front, so the depth would show in the text.
    EXPECT_NE(loop.error.find("included too deeply"), std::string::npos) << loop.error;
    const auto broken = runner::parseScriptFile((dir / "broken.txt").string(), kFrame);
    // The path is given as the script wrote it, without the temporary folder.
    EXPECT_EQ(broken.error.rfind("line 1: parts/nowhere.txt: cannot read", 0), 0u) << broken.error;

    // The cap and the longest run hold for what includes add, and a folder is no script.
    std::ofstream(dir / "forty.txt") << "at 0 rub 1 1 38\n";
    std::ofstream(dir / "thrice.txt") << "at 1 script forty.txt\nat 2 script forty.txt\n"
                                         "at 3 script forty.txt\n";
    // Good by itself, inner.txt goes past the limit only once shifted: its tap begins at 86400 and
    // deeper.txt's key falls at 86400.5.
    std::ofstream(dir / "late.txt") << "at 86399.5 script parts/inner.txt\n";
    const auto thrice = runner::parseScriptFile((dir / "thrice.txt").string(), kFrame, 100);
    EXPECT_EQ(thrice.error,
              "line 3: forty.txt: line 1: the script expands to more than 100 events");
    const auto late = runner::parseScriptFile((dir / "late.txt").string(), kFrame);
    EXPECT_EQ(late.error.rfind("line 1: parts/inner.txt ends beyond the longest run", 0), 0u)
        << late.error;
    const auto folder = runner::parseScriptFile(dir.string(), kFrame);
    EXPECT_NE(folder.error.find("it is a folder"), std::string::npos) << folder.error;
    fs::remove_all(dir);
}

}  // namespace
