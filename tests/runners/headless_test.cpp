// The headless runner as a process, the way CI and people use it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/runners/shell_walk_expected.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
};

// A run that would hang ends after a minute with status 124, as `timeout` gives. It runs in
// the folder `in` where one is given.
Outcome runHeadless(const std::string& args, const std::string& in = "") {
    const std::string cmd = (in.empty() ? "" : "cd '" + in + "' && ") + "timeout 60 " +
                            std::string(BRIMWELL_BINARY_DIR) + "/brimwell-headless " + args +
                            " 2>&1";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (fgets(buf.data(), buf.size(), p))
        r.out += buf.data();
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
    return r;
}

class Headless : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("brimwell-headless-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name)) << text;
        return path(name);
    }
    static std::string slurp(const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Width and height from a PNG's header chunk.
    static std::pair<int, int> pngSize(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        unsigned char h[24] = {};
        in.read(reinterpret_cast<char*>(h), sizeof h);
        if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
        auto be = [&](int i) {
            return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3];
        };
        return {be(16), be(20)};
    }
    fs::path dir_;
};

TEST_F(Headless, ReachesTheMenuAndWritesTraceAndScreenshots) {
    const std::string args = "--screen 540x1170 --seed 7 --writable " + path("w") +
                             " --until 12 --trace " + path("trace.txt") +
                             " --screenshot 11:" + path("menu.png") + " --host ad-after=1";
    const Outcome r = runHeadless(args);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string trace = slurp(path("trace.txt"));
    const auto splash = trace.find(" scene First_Screen");
    const auto menu = trace.find(" scene MainScreen fade=1.0");
    EXPECT_NE(splash, std::string::npos) << trace;
    EXPECT_NE(menu, std::string::npos) << trace;
    EXPECT_LT(splash, menu);
    EXPECT_NE(trace.find("host AppActivity.Screen_View_Name \"MainScreen\""), std::string::npos);
    EXPECT_EQ(pngSize(path("menu.png")), std::make_pair(540, 1170));
    EXPECT_NE(r.out.find("screenshot 11.000 " + path("menu.png")), std::string::npos) << r.out;
}

TEST_F(Headless, SameSeedAndScriptGiveTheSameTrace) {
    const std::string script = write("s.txt",
                                     "at 10 tap 384 500\n"
                                     "at 11 drag 100 600 600 600 20\n"
                                     "at 12 key back\n");
    for (const char* name : {"a.txt", "b.txt"}) {
        fs::remove_all(path("w"));
        const Outcome r = runHeadless("--seed 3 --writable " + path("w") + " --script " + script +
                                      " --trace " + path(name));
        ASSERT_EQ(r.status, 0) << r.out;
    }
    const std::string a = slurp(path("a.txt"));
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, slurp(path("b.txt")));
}

// Without --seed a run is still the one the playthrough scripts were timed for: the bath's
// praise, drawn at random after each finished step, is the same as with the seed the tests use.
TEST_F(Headless, ARunWithoutASeedIsTheRunOfSeedOne) {
    const std::string script = std::string(BRIMWELL_TESTS_DIR) + "/scripts/bath.txt";
    for (const char* seed : {"--seed 1", "", ""}) {
        fs::remove_all(path("w"));
        const std::string trace = path(*seed ? "seeded.txt" : "unseeded.txt");
        const Outcome r = runHeadless(std::string(seed) + " --until 50 --writable " + path("w") +
                                      " --script " + script + " --trace " + trace);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string seeded = slurp(path("seeded.txt"));
        EXPECT_NE(seeded.find("log Done"), std::string::npos);
        EXPECT_EQ(slurp(trace), seeded) << "run " << (*seed ? "with" : "without") << " --seed";
    }
}

// What stands where the settings store should be and is no file is set aside by the store; the
// runner, which reads the store as it was for a recording's header, must not wait on it either.
TEST_F(Headless, ANamedPipeAsTheSettingsStoreIsSetAsideAndTheRunGoesOn) {
    fs::create_directories(path("w"));
    ASSERT_EQ(::mkfifo(path("w/settings.store").c_str(), 0600), 0);
    const Outcome r = runHeadless("--until 3 --writable " + path("w") + " --trace -");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("settings.store is corrupt (a named pipe)"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_regular_file(path("w/settings.store")));
}

// A writable folder named from the current folder holds the store as an absolute one does: the
// first launch's "IsFirstTime" is there for the second, which writes it no more.
TEST_F(Headless, ARelativeWritableFolderKeepsTheStoreBetweenLaunches) {
    for (const char* trace : {"first.txt", "second.txt"}) {
        const Outcome r = runHeadless("--until 0.5 --writable w --trace " + path(trace), dir_);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("failed"), std::string::npos) << r.out;
    }
    EXPECT_NE(slurp(path("w/settings.store")).find("IsFirstTime=true"), std::string::npos);
    EXPECT_NE(slurp(path("first.txt")).find("store IsFirstTime=true"), std::string::npos);
    EXPECT_EQ(slurp(path("second.txt")).find("store IsFirstTime"), std::string::npos);
}

TEST_F(Headless, AScriptErrorStopsBeforeTheGameStarts) {
    const std::string script = write("bad.txt", "at 1 tap 10 10\nat 2 wiggle 3 4\n");
    const Outcome r = runHeadless("--writable " + path("w") + " --script " + script + " --trace " +
                                  path("trace.txt"));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("line 2: unknown command 'wiggle'"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(path("trace.txt")) && !slurp(path("trace.txt")).empty());
}

TEST_F(Headless, ADamagedAssetFailsTheRunAsAMissingOneDoes) {
    // The music, played at launch, also cut short inside a frame: the silent audio of a headless
    // run never decodes it, yet the run must name it.
    const std::string music = slurp(std::string(BRIMWELL_ASSET_DIR) + "/MUSIC.mp3");
    ASSERT_GT(music.size(), 2000u);
    const std::pair<const char*, std::string> cases[] = {
        {"arial.ttf", "damaged"}, {"Loading_BG.png", "damaged"},
        {"MUSIC.mp3", "damaged"}, {"MUSIC.mp3", music.substr(0, 1999)},
        {"MUSIC.mp3", ""},
    };
    for (const auto& [file, content] : cases) {
        SCOPED_TRACE(std::string(file) + ", " + std::to_string(content.size()) + " bytes");
        fs::remove_all(path("assets"));
        fs::create_directories(path("assets"));
        write(std::string("assets/") + file, content);
        const Outcome r = runHeadless("--writable " + path("w") + " --assets " + path("assets") +
                                      " --until 0.5 --trace " + path("trace.txt"));
        EXPECT_EQ(r.status, 5) << r.out;
        EXPECT_NE(r.out.find(std::string("brimwell-headless: bad asset: ") + file + ": "),
                  std::string::npos)
            << r.out;
    }
}

TEST_F(Headless, BadOptionsAreRefused) {
    write("a-file", "");
    fs::create_directories(path("a-folder"));
    const std::string longWord(100000, 'w');
    const std::pair<std::string, std::string> cases[] = {
        {"--screen 10", "bad value '10' for --screen (WxH"},
        {"--until", "--until needs a value"},
        {"--host online", "bad value 'online' for --host (KEY=VALUE)"},
        {"--screenshot 3", "bad value '3' for --screenshot (SECONDS:FILE"},
        {"--frobnicate", "unknown option --frobnicate"},
        {"--until 1e308", "bad value '1e308' for --until (seconds from 0 to 86400)"},
        {"--screenshot 90000:" + path("x.png"), "bad value '90000:"},
        {"--until 2 --screenshot 3:" + path("x.png"),
         "--screenshot at 3 s is after the run's end (2 s)"},
        {"--script " + path("a-folder"), "it is a folder"},
        {"--script /dev/zero", "line 1: longer than 4194304 characters"},
        {"--writable " + path("a-file"), "for --writable (a folder)"},
        {"--assets " + path("a-file"), "for --assets (a folder)"},
        {"--" + longWord, "unknown option --www"},
        {"--until " + longWord, "bad value 'www"},
        {"--replay", "--replay needs a value"},
        {"--record", "--record needs a value"},
        {"--script a.txt --replay b.txt", "--script and --replay do not go together"},
    };
    for (const auto& [args, message] : cases) {
        const Outcome r = runHeadless(args);
        const std::string shown = args.substr(0, 80);
        EXPECT_EQ(r.status, 2) << shown << "\n" << r.out;
        EXPECT_NE(r.out.find(message), std::string::npos) << shown << "\n" << r.out;
        EXPECT_LT(r.out.find('\n'), 200u) << shown << ": the message quotes too much";
    }
}

// A recording holds what its session started with, the settings store included, so a replay
// needs no flags and gives the session's trace to its last line.
TEST_F(Headless, ARecordingReplaysWithItsOwnSettingsAndTheSameTrace) {
    const std::string script = write("s.txt",
                                     "at 10 tap 384 500\n"
                                     "at 11 drag 100 600 600 600 20\n"
                                     "at 11.3 down 50.004 60 1\n"
                                     "at 11.5 up 50 60 1\n"
                                     "at 11.6 tap W-100 700\n"  // as the points it lands on
                                     "at 11.7 offset 0.5\n"
                                     "at 11.8 tap 200 300\n"
                                     "at 12 key back\n");
    const std::string session = "--screen 720x1280 --seed 9 --host ad-after=1 --writable " +
                                path("w") + " --script " + script;
    // The second session finds the store the first one left.
    ASSERT_EQ(runHeadless(session).status, 0);
    const Outcome recorded =
        runHeadless(session + " --record " + path("rec.txt") + " --trace " + path("a.txt"));
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    const std::string rec = slurp(path("rec.txt"));
    EXPECT_NE(rec.find("# screen 720x1280\n# seed 9\n# host ad-after=1\n# store "),
              std::string::npos)
        << rec;

    const Outcome replayed = runHeadless("--replay " + path("rec.txt") + " --trace " +
                                         path("b.txt") + " --screenshot 1:" + path("b.png"));
    ASSERT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_EQ(slurp(path("b.txt")), slurp(path("a.txt")));
    EXPECT_EQ(pngSize(path("b.png")), std::make_pair(720, 1280));

    // A folder with a store of its own would start the replay elsewhere.
    const Outcome refused = runHeadless("--replay " + path("rec.txt") + " --writable " + path("w"));
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.out.find("already holds a settings store"), std::string::npos) << refused.out;
}

// The frame after the end would take a lift the session never got (the menu logs a touch's
// point when it ends).
TEST_F(Headless, AReplayEndsWhereItsSessionDidEvenWithAScreenshotThere) {
    const std::string rec = write("rec.txt",
                                  "# brimwell recording\n# screen 540x1170\n# seed 2\n"
                                  "at 10.000 down 100 100 0\n"
                                  "at 10.100 up 100 100 0\n"
                                  "at 11.000 down 200 200 0\n"
                                  "at 12.000 up 200 200 0\n"
                                  "# end 12.000\n");
    const Outcome r = runHeadless("--replay " + rec + " --trace " + path("t.txt") +
                                  " --screenshot 12:" + path("end.png"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("screenshot 12.000 "), std::string::npos) << r.out;
    const std::string trace = slurp(path("t.txt"));
    EXPECT_NE(trace.find("log Vec2(100,100)"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("log Vec2(200,200)"), std::string::npos) << trace;
}

TEST_F(Headless, EverySettingAScriptMayGiveTheHostIsOneTheHostTakes) {
    const std::string script = write("host.txt",
                                     "at 0.1 host online 0\n"
                                     "at 0.1 host consent YES\n"
                                     "at 0.1 host ad-after 3\n"
                                     "at 0.1 host ad-pause 0.5\n"
                                     "at 0.1 host close-ad 1\n"
                                     "at 0.1 host writable " +
                                         path("w") + "\n");
    const Outcome r = runHeadless("--writable " + path("w") + " --script " + script);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Exception"), std::string::npos) << r.out;
}

// The shell walk as CI runs it: every activity played to its end through the runner, with the
// seed the game tests' runs use, on the shapes of the phones and tablets children have (the
// scripts are written once for all of them).
TEST_F(Headless, TheShellWalkPlaysEveryLevelAndLeavesThroughTheExitPopupOnEveryScreen) {
    const std::string script = std::string(BRIMWELL_TESTS_DIR) + "/scripts/shell_walk.txt";
    for (const char* screen : {"1080x2340", "1536x2048", "720x1280", "1200x1920"}) {
        SCOPED_TRACE(screen);
        const std::string trace = path(std::string("trace-") + screen + ".txt");
        const Outcome r = runHeadless("--seed 1 --screen " + std::string(screen) + " --writable " +
                                      path(std::string("w-") + screen) + " --script " + script +
                                      " --trace " + trace);
        ASSERT_EQ(r.status, 0) << r.out;

        std::ifstream in(trace);
        std::vector<std::string> walk;
        std::string lastScene;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string time, kind, text;
            words >> time >> kind;
            std::getline(words >> std::ws, text);
            const std::string step = shellwalk::walkStep(kind, text);
            if (!step.empty()) walk.push_back(step);
            if (kind == "scene") lastScene = time + " " + text;
        }
        EXPECT_EQ(walk, shellwalk::expectedWalk()) << "the last scene: " << lastScene;
        std::printf("the shell walk on %s: %zu steps, the last scene: %s\n", screen, walk.size(),
                    lastScene.c_str());
    }
}

TEST_F(Headless, TraceToStandardOutput) {
    const Outcome r = runHeadless("--writable " + path("w") + " --until 0.5 --trace -");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("0.000 scene First_Screen"), std::string::npos) << r.out;
}

}  // namespace
