// The game tests run in one VM, started once: the full host stand-in by default, or with
// --host=minimal the stand-in that lacks some methods, so the skip paths meet a real VM.
// -Xcheck:jni is on; ctest fails the run on any warning it prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "bridge/NativeEntryPoints.h"
#include "desktop/host_link.h"
#include "tests/game/harness.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    gametest::HostKind kind = gametest::HostKind::Full;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--host=minimal") == 0) kind = gametest::HostKind::Minimal;
    }
    gametest::setHostKind(kind);
    const auto host =
        kind == gametest::HostKind::Full ? desktop::HostKind::Full : desktop::HostKind::Minimal;
    if (!desktop::startHost(host, {"-Xcheck:jni"})) {
        std::fprintf(stderr, "game_tests: the Java VM with the host stand-in did not start\n");
        return 1;
    }
    if (registerNativeEntryPoints() != 4) {
        std::fprintf(stderr, "game_tests: the game's entry points could not all be bound\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
