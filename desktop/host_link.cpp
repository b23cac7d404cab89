/*
 * Links the desktop program to the Java host class: starts the VM, routes the host's trace lines
 * into the engine's trace, and passes settings, clock ticks and state queries over JNI. startHost
 * comes first, since it starts the VM and fills the cached ticker that tickHost depends on.
 * configureHost and hostState instead look their method up on each call.
 */
#include "desktop/host_link.h"

#include "desktop/java_vm.h"

#include "engine/files.h"
#include "engine/jni.h"
#include "engine/log.h"

namespace desktop {

namespace {

constexpr const char* kHost = "org/kivra/cpp/Host";

// Bound to the host's native trace method by linkHostTrace; it runs on whichever thread Java calls
// it from.
void JNICALL hostTrace(JNIEnv* env, jclass, jstring line) {
    eng::trace("host", eng::jni::fromJava(env, line));
}

// Calls a static void Host method with up to two string arguments (null pointers pass null).
bool callHost(const char* method, const char* signature, const std::string* a,
              const std::string* b) {
    eng::jni::MethodInfo info;
    if (!eng::jni::getStaticMethodInfo(info, kHost, method, signature)) return false;
    JNIEnv* env = info.env;
    jstring ja = a ? eng::jni::toJava(env, *a) : nullptr;
    jstring jb = b ? eng::jni::toJava(env, *b) : nullptr;
    env->CallStaticVoidMethod(info.classID, info.methodID, ja, jb);
    // Most JNI calls are not allowed while an exception is pending, so it is cleared here and
    // reported as false.
    const bool failed = eng::jni::clearException(env);
    if (ja) env->DeleteLocalRef(ja);
    if (jb) env->DeleteLocalRef(jb);
    eng::jni::deleteLocalRefs(info);
    return !failed;
}

// The host's clock is ticked every frame: its class and method are looked up once per VM, not
// once per frame.
struct Ticker {
    JavaVM* vm = nullptr;   // the VM the two below belong to
    jclass host = nullptr;  // a global reference
    jmethodID tick = nullptr;
};
Ticker ticker;

void linkTicker() {
    // vm is set only after a successful lookup, so a host whose tick was not found is looked up
    // again on the next call.
    if (ticker.vm == eng::jni::vm()) return;
    ticker = Ticker{};
    eng::jni::MethodInfo info;
    if (!eng::jni::getStaticMethodInfo(info, kHost, "tick", "(D)V")) return;
    // The local class reference is deleted below. The global one outlives it and keeps the class
    // loaded, without which the method ID could become invalid.
    ticker.host = static_cast<jclass>(info.env->NewGlobalRef(info.classID));
    // With no class reference the ID is withheld too, so tickHost need only test tick.
    ticker.tick = ticker.host ? info.methodID : nullptr;
    ticker.vm = eng::jni::vm();
    eng::jni::deleteLocalRefs(info);
}

}  // namespace

std::string hostClassPath(HostKind kind) {
    return kind == HostKind::Full ? BRIMWELL_HOST_FULL_DIR : BRIMWELL_HOST_MINIMAL_DIR;
}

bool linkHostTrace() {
    const std::vector<JNINativeMethod> methods = {{const_cast<char*>("trace"),
                                                   const_cast<char*>("(Ljava/lang/String;)V"),
                                                   reinterpret_cast<void*>(&hostTrace)}};
    return eng::jni::registerNatives(kHost, methods);
}

bool startHost(HostKind kind, const std::vector<std::string>& options,
               const std::string& extraClassPath) {
    std::string classPath = hostClassPath(kind);
    if (!extraClassPath.empty()) classPath += ":" + extraClassPath;
    // Trace is bound before configureHost runs Java code, because calling an unbound native method
    // throws UnsatisfiedLinkError.
    if (!startJavaVM(classPath, options) || !linkHostTrace()) return false;
    // A failed link does not stop the start: tickHost then does nothing.
    linkTicker();
    const std::string& writable = eng::Files::get().writablePath();
    // An empty writable path is not sent and counts as success.
    return writable.empty() || configureHost("writable", writable);
}

bool configureHost(const std::string& key, const std::string& value) {
    return callHost("configure", "(Ljava/lang/String;Ljava/lang/String;)V", &key, &value);
}

bool configureHostNoConsent() {
    const std::string key = "consent";
    // Sends a null value, which configureHost cannot do because it takes a string reference.
    return callHost("configure", "(Ljava/lang/String;Ljava/lang/String;)V", &key, nullptr);
}

void tickHost(double gameSeconds) {
    JNIEnv* env = eng::jni::env();
    // The VM comparison keeps a class and method cached from one VM from being used in another.
    if (!env || !ticker.tick || ticker.vm != eng::jni::vm()) return;
    env->CallStaticVoidMethod(ticker.host, ticker.tick, static_cast<jdouble>(gameSeconds));
    eng::jni::clearException(env);
}

std::string hostState() {
    eng::jni::MethodInfo info;
    if (!eng::jni::getStaticMethodInfo(info, kHost, "state", "()Ljava/lang/String;")) return {};
    auto s = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    std::string out;
    // After an exception the returned reference is not read, so a throwing host and a missing
    // method both give an empty string.
    if (!eng::jni::clearException(info.env)) out = eng::jni::fromJava(info.env, s);
    if (s) info.env->DeleteLocalRef(s);
    eng::jni::deleteLocalRefs(info);
    return out;
}

bool registerEntryPoints(const EntryPoints& points) {
    auto method = [](const char* name, void (*fn)(JNIEnv*, jclass)) {
        return JNINativeMethod{const_cast<char*>(name), const_cast<char*>("()V"),
                               reinterpret_cast<void*>(fn)};
    };
    // JNI registers natives one class at a time, hence a list per class; null points are left out.
    std::vector<JNINativeMethod> ad, app;
    if (points.pause) ad.push_back(method("Pause", points.pause));
    if (points.resume) ad.push_back(method("Resume", points.resume));
    if (points.getvalueFB) app.push_back(method("getvalueFB", points.getvalueFB));
    if (points.getvalueAdmob) app.push_back(method("getvalueAdmob", points.getvalueAdmob));
    bool ok = true;
    if (!ad.empty()) ok = eng::jni::registerNatives("org/kivra/cpp/AdActivity", ad) && ok;
    // The call stands before && so that this class is registered even when the first one failed;
    // either failure makes the result false.
    if (!app.empty()) ok = eng::jni::registerNatives("org/kivra/cpp/AppActivity", app) && ok;
    return ok;
}

}  // namespace desktop
