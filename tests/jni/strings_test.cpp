/*
 * Checks the conversion between UTF-8 in C++ and UTF-16 strings in Java, in both directions. Text
 * goes through toJava, is measured and echoed by Java helpers, and comes back through fromJava for
 * a byte comparison. Further tests cover strings built in Java, null, malformed input and leaked
 * local references. Helpers found with probe hold references that are released at the end of their
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/jni.h"
#include "tests/jni/jni_test_support.h"

namespace {

using namespace std::string_literals;
using jni_test::leakReport;
using jni_test::probe;

struct RoundTrip {
    const char* name;
    std::string utf8;
    jint units;  // UTF-16 length on the Java side
    // A value of -1 skips the code point check, because an empty string has no character at index
    // 0.
    jint firstCodePoint;
};

TEST(JniStrings, RoundTripThroughJavaKeepsEveryCharacter) {
    // The split literal in the two-byte row keeps "e" from being read as another hex digit of
    // \x9F. The s suffix keeps NUL bytes, where a plain C string would end. In the mixed row the
    // units add up as 5 + 2 + 5 + 2 + 1 = 15, since each emoji takes a surrogate pair.
    const RoundTrip cases[] = {
        {"empty", "", 0, -1},
        {"ascii", "MainScreen", 10, 'M'},
        {"two-byte",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         5, 'G'},
        {"three-byte", "\xE6\x97\xA5\xE6\x9C\xAC", 2, 0x65E5},
        {"panda emoji", "\xF0\x9F\x90\xBC", 2, 0x1F43C},
        {"embedded NUL", "a\0b"s, 3, 'a'},
        {"leading NUL", "\0\xF0\x9F\x8E\x82"s, 3, 0},
        {"highest code point", "\xF4\x8F\xBF\xBF", 2, 0x10FFFF},
        {"last BMP character", "\xEF\xBF\xBF", 1, 0xFFFF},
        {"mixed", "cake \xF0\x9F\x8E\x82 and \xF0\x9F\x90\xBC!", 15, 'c'},
    };
    auto echo = probe("echo", "(Ljava/lang/String;)Ljava/lang/String;");
    auto units = probe("units", "(Ljava/lang/String;)I");
    auto codePoint = probe("codePointAt", "(Ljava/lang/String;I)I");
    JNIEnv* env = echo.env;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jstring j = eng::jni::toJava(env, c.utf8);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(env->CallStaticIntMethod(units.classID, units.methodID, j), c.units);
        // Another JNI call with an exception pending would be illegal, so the test stops here
        // instead of going on.
        ASSERT_FALSE(env->ExceptionCheck());
        if (c.firstCodePoint >= 0) {
            EXPECT_EQ(env->CallStaticIntMethod(codePoint.classID, codePoint.methodID, j, 0),
                      c.firstCodePoint);
            ASSERT_FALSE(env->ExceptionCheck());
        }
        auto back =
            static_cast<jstring>(env->CallStaticObjectMethod(echo.classID, echo.methodID, j));
        // Comparing bytes also rules out JNI's modified UTF-8, which writes NUL as C0 80 and an
        // emoji as two three-byte surrogates.
        EXPECT_EQ(eng::jni::fromJava(env, back), c.utf8);
        env->DeleteLocalRef(back);
        env->DeleteLocalRef(j);
    }
    // Pointers are used because a braced list of the objects themselves would copy them, and the
    // copies would be released instead.
    for (auto* info : {&echo, &units, &codePoint})
        eng::jni::deleteLocalRefs(*info);
}

TEST(JniStrings, JavaBuiltStringsAndNullReadAsUtf8) {
    auto awkward = probe("awkward", "()Ljava/lang/String;");
    auto none = probe("none", "()Ljava/lang/String;");
    JNIEnv* env = awkward.env;
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(awkward.classID, awkward.methodID));
    // The lone surrogate has no UTF-8 form and reads as U+FFFD.
    EXPECT_EQ(eng::jni::fromJava(env, s), "\xF0\x9F\x90\xBC\0x\xEF\xBF\xBD"s);
    env->DeleteLocalRef(s);
    auto n = static_cast<jstring>(env->CallStaticObjectMethod(none.classID, none.methodID));
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(n, nullptr);
    // Null reads as empty text, so a caller that must tell null from "" has to test the reference
    // itself.
    EXPECT_EQ(eng::jni::fromJava(env, n), "");
    EXPECT_EQ(eng::jni::fromJava(env, nullptr), "");
    eng::jni::deleteLocalRefs(awkward);
    eng::jni::deleteLocalRefs(none);
}

TEST(JniStrings, MalformedUtf8BecomesReplacementCharacters) {
    const std::pair<const char*, std::string> cases[] = {
        {"overlong NUL", "\xC0\x80"},          {"encoded surrogate", "\xED\xA0\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80"}, {"stray continuation", "\x80"},
        {"cut sequence", "\xF0\x9F\x90"},
    };
    JNIEnv* env = eng::jni::env();
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The trailing z shows that decoding resumes after the bad bytes. In the cut sequence it
        // stands where the fourth byte should be and must not be swallowed.
        jstring j = eng::jni::toJava(env, bytes + "z");
        std::string back = eng::jni::fromJava(env, j);
        env->DeleteLocalRef(j);
        // Four bytes are the three of one U+FFFD plus the z. More are accepted, so the number of
        // replacements per bad sequence is left open.
        ASSERT_GE(back.size(), 4u);
        EXPECT_EQ(back.substr(0, 3), "\xEF\xBF\xBD");
        EXPECT_EQ(back.back(), 'z');
        // C0 80 is NUL in modified UTF-8, so a lenient decoder would yield a NUL here.
        EXPECT_EQ(back.find('\0'), std::string::npos);
    }
}

TEST(JniStrings, ConversionsMakeNoHiddenReferences) {
    JNIEnv* env = eng::jni::env();
    EXPECT_EQ(leakReport([&] {
                  jstring j = eng::jni::toJava(env, "\xF0\x9F\x90\xBC");
                  eng::jni::fromJava(env, j);
                  env->DeleteLocalRef(j);
              }),
              "");
}

}  // namespace
