#include "bridge/NativeEntryPoints.h"

#include "bridge/HostMethods.h"
#include "engine/director.h"
#include "engine/jni.h"

// The host may call pause and resume from any of its threads, while the engine belongs to its
// main thread: the work is posted there and nothing engine-side is touched here.
extern "C" JNIEXPORT void JNICALL Java_org_kivra_cpp_AdActivity_Pause(JNIEnv*, jclass) {
    eng::director().post([] { eng::director().pause(); });
}

extern "C" JNIEXPORT void JNICALL Java_org_kivra_cpp_AdActivity_Resume(JNIEnv*, jclass) {
    eng::director().post([] { eng::director().resume(); });
}

// The host calls these; the game has nothing to do with them.
extern "C" JNIEXPORT void JNICALL Java_org_kivra_cpp_AppActivity_getvalueFB(JNIEnv*, jclass) {}
extern "C" JNIEXPORT void JNICALL Java_org_kivra_cpp_AppActivity_getvalueAdmob(JNIEnv*, jclass) {}

namespace {

struct EntryPoint {
    const char* classPath;
    const char* name;
    void* function;
};

const EntryPoint kEntryPoints[] = {
    {host::kAdActivity, "Pause", reinterpret_cast<void*>(&Java_org_kivra_cpp_AdActivity_Pause)},
    {host::kAdActivity, "Resume", reinterpret_cast<void*>(&Java_org_kivra_cpp_AdActivity_Resume)},
    {host::kAppActivity, "getvalueFB",
     reinterpret_cast<void*>(&Java_org_kivra_cpp_AppActivity_getvalueFB)},
    {host::kAppActivity, "getvalueAdmob",
     reinterpret_cast<void*>(&Java_org_kivra_cpp_AppActivity_getvalueAdmob)},
};

}  // namespace

int registerNativeEntryPoints() {
    int bound = 0;
    // One at a time, so a host that lacks one of them still gets the others.
    for (const EntryPoint& e : kEntryPoints) {
        JNINativeMethod method{const_cast<char*>(e.name), const_cast<char*>(host::kNoArgs),
                               e.function};
        if (eng::jni::registerNatives(e.classPath, {method})) ++bound;
    }
    return bound;
}
