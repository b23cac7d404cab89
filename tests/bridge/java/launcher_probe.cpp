// The launcher's native half. It links against the game's shared library, so the engine it
// drives is the one the load hook set up there.
#include <jni.h>

#include <string>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/jni.h"
#include "engine/log.h"
#include "engine/store.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

extern "C" {

// The VM looks a library's load hook up through its handle, which also sees the libraries it
// depends on: without a hook of its own, loading the probe would run the game's a second time.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
    return JNI_VERSION_1_6;
}

JNIEXPORT jboolean JNICALL Java_brimwell_launcher_Launcher_hasApplication(JNIEnv*, jclass) {
    return eng::Application::instance() != nullptr ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_brimwell_launcher_Launcher_launch(JNIEnv* env, jclass,
                                                                  jstring writable, jstring assets,
                                                                  jint width, jint height) {
    eng::Application* app = eng::Application::instance();
    if (app == nullptr) return JNI_FALSE;
    eng::Files::get().setWritablePath(eng::jni::fromJava(env, writable));
    eng::Files::get().addSearchPath(eng::jni::fromJava(env, assets));
    eng::Store::get().open("settings.store");
    eng::Audio::get().setBackend(eng::makeSilentAudio());
    eng::director().setFrameSize({float(width), float(height)});
    app->initGLContextAttrs();
    return app->onLaunch() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_brimwell_launcher_Launcher_step(JNIEnv*, jclass, jint frames) {
    for (jint i = 0; i < frames; ++i)
        eng::director().step(kFrame);
}

JNIEXPORT jboolean JNICALL Java_brimwell_launcher_Launcher_isPaused(JNIEnv*, jclass) {
    return eng::director().isPaused() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_brimwell_launcher_Launcher_traceCount(JNIEnv* env, jclass, jstring kind,
                                                                  jstring needle) {
    const auto found =
        eng::Trace::get().find(eng::jni::fromJava(env, kind), eng::jni::fromJava(env, needle));
    return static_cast<jint>(found.size());
}

}  // extern "C"
