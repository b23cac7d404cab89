// One VM for the whole run (a process can start only one), under -Xcheck:jni, with the host
// stand-in (the full one, or the minimal one with --minimal-host) and the tests' own Java
// helpers on the class path.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/host_link.h"
#include "engine/files.h"
#include "engine/log.h"
#include "tests/jni/jni_test_support.h"

namespace jni_test {
bool minimalHost = false;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--minimal-host") jni_test::minimalHost = true;
    const auto host = jni_test::minimalHost ? desktop::HostKind::Minimal : desktop::HostKind::Full;
    std::string dir = (std::filesystem::temp_directory_path() / "brimwell-jni-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 2;
    eng::Files::get().setWritablePath(dir);
    eng::Trace::get().setEchoLogToStderr(false);
    if (!desktop::startHost(host, {"-Xcheck:jni"}, BRIMWELL_JNI_TEST_CLASSES)) {
        std::fprintf(stderr, "cannot start the Java VM\n");
        return 2;
    }
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
}
