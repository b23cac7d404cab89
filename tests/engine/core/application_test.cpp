/*
 * Checks that an application registers itself as the live instance when constructed and is gone
 * from there once destroyed, and that the context attributes its subclass sets can be read back
 * through a static call while it lives.
 */
#include "engine/application.h"

#include <gtest/gtest.h>

namespace {

class App : public eng::Application {
  public:
    bool onLaunch() override { return true; }
    void onEnterBackground() override {}
    void onEnterForeground() override {}
    void initGLContextAttrs() override { setGLContextAttrs({8, 8, 8, 8, 24, 8, 4}); }
};

TEST(ApplicationTest, TheLiveInstanceIsRegisteredAndGLAttributesAreRecorded) {
    EXPECT_EQ(eng::Application::instance(), nullptr);
    {
        App app;
        EXPECT_EQ(eng::Application::instance(), &app);
        app.initGLContextAttrs();
        EXPECT_EQ(eng::Application::glContextAttrs().multisamplingCount, 4);
        EXPECT_EQ(eng::Application::glContextAttrs().depth, 24);
    }
    EXPECT_EQ(eng::Application::instance(), nullptr);
}

}  // namespace
