// The application object the engine calls at launch and as the app leaves and regains the
// screen. Exactly one exists per process, made by the native-init hook.
#pragma once

#include "engine/application.h"
#include "engine/geometry.h"

class GameApp : public eng::Application {
  public:
    GameApp();
    ~GameApp() override;

    // Sets up the view and design resolution, the globals, the music, the stored settings and
    // the volumes, then runs the first scene. Always succeeds.
    bool onLaunch() override;
    // Stops the frame loop; the music goes on.
    void onEnterBackground() override;
    // Restarts the frame loop and asks for an app-open advertisement unless AppOpen_Show is set.
    void onEnterForeground() override;
    void initGLContextAttrs() override;
};

// The design size that keeps the 768 x 1300 area whole on a frame of the given pixel size,
// widened or heightened to its aspect ratio, with the offsets that centre the area in it.
struct DesignFit {
    eng::Size size;
    float widthAdjust = 0.f;
    float heightAdjust = 0.f;
};
DesignFit FitDesignArea(eng::Size framePixels);

// Hands the settings panel the shell's screens it leads to (the exit popup, the loading screen);
// the application does this when it is made.
void InstallSettingPanelRoutes();

// The native-init hook: creates the one GameApp, destroying an earlier one.
void BrimwellNativeInit();
// The GameApp the hook made, or null before it ran.
GameApp* TheGameApp();
