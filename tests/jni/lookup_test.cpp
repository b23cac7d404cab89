/*
 * Checks the engine's JNI layer against the running VM: finding static methods, releasing their
 * class references, clearing Java exceptions and attaching other threads. A successful lookup
 * leaves the caller a class reference to give back through deleteLocalRefs; a failed one must
 * leave nothing behind. leakReport repeats a step until a lost reference shows up in the VM's
 * warnings, so an empty report is the passing result. One test leaks on purpose to show that the
 * report can be other than empty.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/jni.h"
#include "engine/log.h"
#include "tests/jni/jni_test_support.h"

namespace {

using jni_test::leakReport;
using jni_test::probe;

TEST(JniLookup, FoundMethodIsCallableAndItsReferenceReleased) {
    eng::Trace::get().clear();
    eng::jni::MethodInfo info;
    ASSERT_TRUE(
        eng::jni::getStaticMethodInfo(info, "org/kivra/cpp/AppActivity", "Review_Popup", "()V"));
    // A JNIEnv belongs to one thread, so the lookup must hand back that of the calling thread.
    EXPECT_EQ(info.env, eng::jni::env());
    ASSERT_NE(info.classID, nullptr);
    ASSERT_NE(info.methodID, nullptr);
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    EXPECT_FALSE(eng::jni::clearException(info.env));
    eng::jni::deleteLocalRefs(info);
    // The field is reset as well as released, so a stale reference cannot be used by accident.
    EXPECT_EQ(info.classID, nullptr);
    // ASSERT, because the next line indexes the result.
    ASSERT_EQ(eng::Trace::get().find("host").size(), 1u);
    EXPECT_EQ(eng::Trace::get().find("host")[0].text, "AppActivity.Review_Popup");
}

TEST(JniLookup, FailuresLeaveNoExceptionAndNoReference) {
    struct Case {
        const char* name;
        const char* cls;
        const char* method;
        const char* signature;
    };
    // The wrong signature names a method that exists but returns a boolean, "()Z". hashCode exists
    // too, but a static lookup does not find instance methods. JNI class names take slashes, not
    // dots.
    const Case cases[] = {
        {"missing class", "org/kivra/cpp/NoSuchHost", "LoadAds", "()V"},
        {"missing method", "org/kivra/cpp/AppActivity", "NoSuchMethod", "()V"},
        {"wrong signature", "org/kivra/cpp/AppActivity", "isAdLoader", "()V"},
        {"instance method", "java/lang/Object", "hashCode", "()I"},
        {"malformed class path", "org.kivra.cpp.AppActivity", "LoadAds", "()V"},
    };
    JNIEnv* env = eng::jni::env();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::jni::MethodInfo info;
        info.methodID = reinterpret_cast<jmethodID>(1);  // stale content must be cleared
        EXPECT_FALSE(eng::jni::getStaticMethodInfo(info, c.cls, c.method, c.signature));
        // FindClass and GetStaticMethodID leave an exception pending when they fail, so the lookup
        // has to clear it itself.
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_EQ(info.classID, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
        // Where the class is found but the method is not, a class reference already exists.
        // classID comes back null, so the caller could not release it; the lookup has to.
        EXPECT_EQ(leakReport([&] {
                      eng::jni::MethodInfo again;
                      eng::jni::getStaticMethodInfo(again, c.cls, c.method, c.signature);
                  }),
                  "");
    }
}

TEST(JniLookup, SuccessfulLookupsReleasedByDeleteLocalRefsDoNotAccumulate) {
    EXPECT_EQ(leakReport([] {
                  eng::jni::MethodInfo info;
                  eng::jni::getStaticMethodInfo(info, "org/kivra/cpp/AppActivity", "LoadAds",
                                                "()V");
                  eng::jni::deleteLocalRefs(info);
              }),
              "");
}

TEST(JniLookup, LeakDetectorSeesALeak) {
    // The other tests rely on this report; prove it appears for a real leak.
    std::string report = leakReport([] {
        // Left unreleased on purpose. leakReport pops its local frame afterwards, which frees
        // these references, so the leak does not reach later tests.
        eng::jni::MethodInfo info;
        eng::jni::getStaticMethodInfo(info, "org/kivra/cpp/AppActivity", "LoadAds", "()V");
    });
    EXPECT_NE(report, "");
}

TEST(JniExceptions, ThrownExceptionIsClearedOnce) {
    auto info = probe("fail", "()V");
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    // The result says whether there was anything to clear: true now, false on the second call
    // below.
    EXPECT_TRUE(eng::jni::clearException(info.env));
    EXPECT_FALSE(info.env->ExceptionCheck());
    EXPECT_FALSE(eng::jni::clearException(info.env));
    // The class reference was taken outside leakReport's frame, so it stays valid in each run, and
    // only what the throw and the clearing leave behind can add up.
    EXPECT_EQ(leakReport([&] {
                  info.env->CallStaticVoidMethod(info.classID, info.methodID);
                  eng::jni::clearException(info.env);
              }),
              "");
    eng::jni::deleteLocalRefs(info);
}

TEST(JniThreads, OtherThreadsAreAttachedAndDetachedWhenTheyEnd) {
    auto count = probe("liveThreads", "()I");
    const jint before = count.env->CallStaticIntMethod(count.classID, count.methodID);
    ASSERT_FALSE(eng::jni::clearException(count.env));
    JNIEnv* mainEnv = eng::jni::env();
    JNIEnv* threadEnv = nullptr;
    jint during = 0;
    bool sameEnvTwice = false;
    std::thread worker([&] {
        // The first call attaches this thread to the VM; the second must return the same
        // environment and not attach again.
        threadEnv = eng::jni::env();
        sameEnvTwice = eng::jni::env() == threadEnv;
        // The worker looks the method up for itself, because the class reference in count is local
        // to the main thread and may not be used here.
        eng::jni::MethodInfo info;
        if (eng::jni::getStaticMethodInfo(info, "jnitest/Probe", "liveThreads", "()I")) {
            during = info.env->CallStaticIntMethod(info.classID, info.methodID);
            eng::jni::clearException(info.env);
            eng::jni::deleteLocalRefs(info);
        }
    });
    // After join the worker's results can be read without a lock, and the thread has ended, so its
    // detaching must already show in the count below.
    worker.join();
    EXPECT_NE(threadEnv, nullptr);
    EXPECT_NE(threadEnv, mainEnv);
    EXPECT_TRUE(sameEnvTwice);
    // The attached worker is the one extra thread; a count still raised after the join would mean
    // that it was not detached.
    EXPECT_EQ(during, before + 1);
    const jint after = count.env->CallStaticIntMethod(count.classID, count.methodID);
    EXPECT_FALSE(eng::jni::clearException(count.env));
    EXPECT_EQ(after, before);
    eng::jni::deleteLocalRefs(count);
}

}  // namespace
