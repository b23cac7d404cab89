// Helpers shared by the JNI tests.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/jni.h"

namespace jni_test {

// Whether this run has the minimal host stand-in (its tests run in a process of their own).
extern bool minimalHost;

// Runs fn with standard output and error sent to a file, and returns what was written: the VM's
// -Xcheck:jni warnings, among others.
inline std::string captureOutput(const std::function<void()>& fn) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::FILE* sink = std::tmpfile();
    const int savedOut = dup(1), savedErr = dup(2);
    dup2(fileno(sink), 1);
    dup2(fileno(sink), 2);
    fn();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    std::string text;
    std::rewind(sink);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, sink)) > 0)
        text.append(buf, n);
    std::fclose(sink);
    return text;
}

// Runs fn 200 times inside a local frame of 16, so one leaked local reference per run makes
// -Xcheck:jni report the frame's overflow (it allows some slack above the frame's size);
// returns that report, empty when nothing leaked.
inline std::string leakReport(const std::function<void()>& fn) {
    JNIEnv* env = eng::jni::env();
    std::string out = captureOutput([&] {
        if (env->PushLocalFrame(16) != 0) return;
        for (int i = 0; i < 200; ++i)
            fn();
        env->PopLocalFrame(nullptr);
    });
    return out.find("JNI local refs") == std::string::npos ? std::string() : out;
}

// A static method of the tests' Java helper class.
inline eng::jni::MethodInfo probe(const char* method, const char* signature) {
    eng::jni::MethodInfo info;
    EXPECT_TRUE(eng::jni::getStaticMethodInfo(info, "jnitest/Probe", method, signature)) << method;
    return info;
}

}  // namespace jni_test
