/*
 * Creates a Java VM inside the process, hands it to the engine through eng::jni::setVM, and later
 * takes it down again. startedVM is set only for a VM created here, so destroyJavaVM leaves one
 * the engine got elsewhere alone.
 */
#include "desktop/java_vm.h"

#include <jni.h>

#include "engine/jni.h"
#include "engine/log.h"

namespace desktop {

namespace {
JavaVM* startedVM = nullptr;
}

bool startJavaVM(const std::string& classPath, const std::vector<std::string>& options) {
    if (eng::jni::vm()) {
        eng::log("the Java VM is already running");
        return true;
    }
    // The options below point into these strings, so texts must not change until JNI_CreateJavaVM
    // returns.
    std::vector<std::string> texts{"-Djava.class.path=" + classPath};
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> opts(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        opts[i].optionString = texts[i].data();
        opts[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(opts.size());
    args.options = opts.data();
    // An unrecognized option makes the start fail.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
        eng::log("cannot start the Java VM (error %d)", static_cast<int>(rc));
        return false;
    }
    startedVM = vm;
    eng::jni::setVM(vm);
    return true;
}

void destroyJavaVM() {
    if (!startedVM) return;
    eng::jni::setVM(nullptr);
    startedVM->DestroyJavaVM();
    startedVM = nullptr;
}

}  // namespace desktop
