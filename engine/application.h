// The application base class the game derives from. The platform (player, runner, or a host
// that loads the library) creates the one instance, then calls onLaunch once and the
// background / foreground handlers as the app loses and regains the screen.
#pragma once

#include <string>

namespace eng {

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisamplingCount = 0;
};

class Application {
  public:
    Application();
    virtual ~Application();

    virtual bool onLaunch() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
    // Asked before the drawing surface exists; implementations call setGLContextAttrs.
    virtual void initGLContextAttrs() {}

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs glContextAttrs();

    // The live instance, or null.
    static Application* instance();
};

}  // namespace eng
