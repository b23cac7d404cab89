// Compiled into the shared library only: a program that links the game statically starts it
// itself, while a host that loads the library hands over its VM here.
#include <jni.h>

#include "app/GameApp.h"
#include "engine/jni.h"

// The host loads the game: remember its VM and create the application.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::jni::setVM(vm);
    BrimwellNativeInit();
    return JNI_VERSION_1_6;
}
