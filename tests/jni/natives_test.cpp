/*
 * Binds a C++ function to a Java class at run time and checks both the call back from Java and the
 * failure paths. The first test registers shout on jnitest/Probe, then calls a Java helper that
 * runs it twice and joins the results. The second tries an unknown class and an unknown method,
 * and expects a log line and no pending exception for each.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/jni.h"
#include "engine/log.h"
#include "tests/jni/jni_test_support.h"

namespace {

// Counts entries into the native function. The test zeroes it just before the Java call, so the
// count belongs to that call.
int shoutCalls = 0;

jstring JNICALL shout(JNIEnv* env, jclass, jstring s) {
    ++shoutCalls;
    std::string text = eng::jni::fromJava(env, s);
    // toupper is undefined for negative values, hence the cast to unsigned char. In the C locale
    // bytes from 0x80 up stay as they are, so the emoji survives.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return eng::jni::toJava(env, text);
}

// The JNI struct has non-const char pointers, which is why the casts are needed. It stores the
// pointers without copying, so the strings must outlive the registration; literals do.
JNINativeMethod method(const char* name, const char* signature, void* fn) {
    return {const_cast<char*>(name), const_cast<char*>(signature), fn};
}

TEST(JniNatives, RegisteredNativeIsCalledBackFromJava) {
    ASSERT_TRUE(eng::jni::registerNatives("jnitest/Probe",
                                          {method("shout", "(Ljava/lang/String;)Ljava/lang/String;",
                                                  reinterpret_cast<void*>(&shout))}));
    auto twice = jni_test::probe("shoutTwice", "(Ljava/lang/String;)Ljava/lang/String;");
    JNIEnv* env = twice.env;
    jstring arg = eng::jni::toJava(env, "panda \xF0\x9F\x90\xBC");
    shoutCalls = 0;
    auto r = static_cast<jstring>(env->CallStaticObjectMethod(twice.classID, twice.methodID, arg));
    // The returned reference means nothing while an exception is pending, so this check comes
    // before r is read.
    ASSERT_FALSE(eng::jni::clearException(env));
    EXPECT_EQ(eng::jni::fromJava(env, r), "PANDA \xF0\x9F\x90\xBC|PANDA \xF0\x9F\x90\xBC");
    EXPECT_EQ(shoutCalls, 2);
    env->DeleteLocalRef(r);
    env->DeleteLocalRef(arg);
    eng::jni::deleteLocalRefs(twice);
}

TEST(JniNatives, RegistrationFailuresAreReportedAndCleared) {
    eng::Trace::get().clear();
    JNIEnv* env = eng::jni::env();
    auto fn = reinterpret_cast<void*>(&shout);
    EXPECT_FALSE(eng::jni::registerNatives(
        "jnitest/NoSuchClass", {method("shout", "(Ljava/lang/String;)Ljava/lang/String;", fn)}));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_FALSE(eng::jni::registerNatives("jnitest/Probe", {method("whisper", "()V", fn)}));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(eng::Trace::get().find("log", "cannot register natives").size(), 2u);
}

}  // namespace
