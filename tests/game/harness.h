// The game test harness: the real game with the host stand-in in the process's Java VM. Each
// test starts from a fresh engine, fresh globals, an empty writable folder and a configured
// host, launches the game through the native-init hook, and steps frames with the host's tick.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/support/harness.h"

namespace gametest {

// Which host stand-in this process's VM runs: the full one, or the one that lacks some methods.
enum class HostKind { Full, Minimal };
HostKind hostKind();
// Set once by main() before the VM starts.
void setHostKind(HostKind kind);

// What the host stand-in answers and does; the defaults are the stand-in's own.
struct HostSetup {
    bool online = true;
    std::string consent = "YES";
    bool nullConsent = false;  // the consent query answers a null string
    double adAfter = 3.0;      // seconds until an advertisement is loaded; < 0 never
    double adPause = 2.0;      // seconds a full-screen advertisement pauses the game; 0 none
};

class GameTest : public ::testing::Test, public brimwell::test::Harness {
  protected:
    // The tests of a fixture run against one host; the others skip.
    explicit GameTest(HostKind needs = HostKind::Full) : needs_(needs) {}
    void SetUp() override;
    void TearDown() override;

    // Resets the engine, the globals and the store (on the same writable folder), as a new
    // process of the game would start; the host stand-in is configured again.
    void freshProcess();
    // Frame size, host set-up, the native-init hook, then the launch and one frame.
    void launch(eng::Size frame = {1080, 2340});

    // Each frame ticks the host first, with the game time, as the platform does.
    void frames(int n) override;

    HostSetup host;
    const std::filesystem::path& writableDir() const { return writable_.path(); }

    // --- What the outside world saw, in order ---
    // Host calls as "<Class>.<method>" with ` "<argument>"` for a string argument; answers
    // (" -> ...") are left out.
    std::vector<std::string> hostCalls() const;
    // Host answers, "<Class>.<method> -> <answer>".
    std::vector<std::string> hostAnswers() const;
    std::vector<std::string> logLines() const { return traceTexts("log"); }
    std::vector<std::string> sounds() const;
    std::vector<std::string> scenes() const { return traceTexts("scene"); }

  private:
    void configureHost();

    HostKind needs_;
    services_test::TempDir writable_;
};

// Fixture for the tests that prove the skip paths against the host that lacks methods. The
// second test process (--host=minimal) runs the fixtures whose name holds "MinimalHost".
class MinimalHostTest : public GameTest {
  protected:
    MinimalHostTest() : GameTest(HostKind::Minimal) {}
};

}  // namespace gametest
