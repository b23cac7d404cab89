// The minimal host stand-in, which lacks some methods, so the game's skip paths can be proved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/host_link.h"
#include "engine/jni.h"
#include "engine/log.h"
#include "tests/jni/jni_test_support.h"

namespace {

// The host kind is fixed when the VM starts and a process can start only one, so these tests need
// a run of their own and are skipped in the full-host run.
class MinimalHost : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!jni_test::minimalHost) GTEST_SKIP() << "runs with --minimal-host";
        // The tests read all "host" lines of the trace, so lines left by earlier tests must go
        // first.
        eng::Trace::get().clear();
    }
};

TEST_F(MinimalHost, MissingMethodsFailToResolveCleanly) {
    struct Lookup {
        const char* cls;
        const char* method;
        const char* signature;
    };
    const Lookup missing[] = {
        {"org/kivra/cpp/AppActivity", "isAdLoader", "()Z"},
        {"org/kivra/cpp/AppActivity", "CheckConsent", "()Ljava/lang/String;"},
        {"org/kivra/cpp/Connectivity", "isConnectedToInternet", "()Z"},
    };
    JNIEnv* env = eng::jni::env();
    for (const auto& m : missing) {
        SCOPED_TRACE(m.method);
        eng::jni::MethodInfo info;
        EXPECT_FALSE(eng::jni::getStaticMethodInfo(info, m.cls, m.method, m.signature));
        // A failed JNI method lookup leaves a NoSuchMethodError pending, and most JNI calls are
        // illegal until it is cleared, so the lookup has to clear it before returning.
        EXPECT_FALSE(env->ExceptionCheck());
        // The lookup is repeated with its own info inside the measured block. Nothing there calls
        // deleteLocalRefs, so a failed lookup must itself drop the references it took.
        EXPECT_EQ(jni_test::leakReport([&] {
                      eng::jni::MethodInfo again;
                      eng::jni::getStaticMethodInfo(again, m.cls, m.method, m.signature);
                  }),
                  "");
    }
    EXPECT_TRUE(eng::Trace::get().find("host").empty());
}

TEST_F(MinimalHost, RemainingMethodsAreTracedAndTheLinkWorks) {
    for (const char* method : {"CallShowBannerAd", "LoadAds", "CallAdmobAdsNative"}) {
        eng::jni::MethodInfo info;
        ASSERT_TRUE(
            eng::jni::getStaticMethodInfo(info, "org/kivra/cpp/AppActivity", method, "()V"));
        info.env->CallStaticVoidMethod(info.classID, info.methodID);
        EXPECT_FALSE(eng::jni::clearException(info.env));
        // Control does not return to Java between passes, so local references would pile up if
        // they were not deleted here.
        eng::jni::deleteLocalRefs(info);
    }
    // The runners configure every host alike; the minimal one accepts the same settings.
    EXPECT_TRUE(desktop::configureHost("ad-after", "0"));
    // Runs the host clock from 1/60 to 10 seconds. The exact list below then shows that neither
    // the ticks nor the setting added a "host" line.
    for (int frame = 1; frame <= 600; ++frame)
        desktop::tickHost(frame / 60.0);
    std::vector<std::string> lines;
    for (const auto& l : eng::Trace::get().find("host"))
        lines.push_back(l.text);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"AppActivity.CallShowBannerAd", "AppActivity.LoadAds",
                                        "AppActivity.CallAdmobAdsNative"}));
    EXPECT_EQ(desktop::hostState(), "minimal");
    EXPECT_FALSE(desktop::configureHost("no-such-setting", "1"));
}

}  // namespace
