/*
 * Keeps the state that outlasts a single game: a note of the last event for death reports, and one
 * temporary folder that the games write to. startProcess must come first, since it makes the
 * folder and hooks the abort signal, and under AddressSanitizer the sanitizer's death callback
 * too. Before each game resetForNewGame clears what the last one left, and newGameOptions then
 * points the new session at the same folder.
 */
#include "tests/monkey/process.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "desktop/host_link.h"
#include "engine/audio.h"
#include "engine/jni.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "kit/Globals.h"
#include "tests/monkey/monkey.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace monkey {

namespace {

// A fixed buffer, so the death handlers can print it without allocating; setCrashContext cuts
// longer text to 767 characters and the final null.
char g_context[768] = "monkey: no run yet\n";

void writeContext() {
    const char head[] = "\nmonkey: the process died; last event sent:\n  ";
    ssize_t ignored = write(STDERR_FILENO, head, sizeof head - 1);
    ignored = write(STDERR_FILENO, g_context, std::strlen(g_context));
    (void)ignored;
}

bool g_contextWritten = false;

// An abort and a sanitizer's death callback can both come in one death; the flag keeps the report
// to one copy.
void writeContextOnce() {
    if (g_contextWritten) return;
    g_contextWritten = true;
    writeContext();
}

void onAbort(int sig) {
    writeContextOnce();
    // With the default action back, the raised signal still ends the process as an abort, so the
    // caller sees the failure.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

std::string g_writable;

}  // namespace

void setCrashContext(const std::string& text) {
    std::snprintf(g_context, sizeof g_context, "%s", text.c_str());
}

const std::string& writableDir() {
    return g_writable;
}

// These values last only until the next start, where newGameOptions passes 2 and 3 for the same
// keys.
void settleHost() {
    desktop::configureHost("ad-pause", "0");
    desktop::configureHost("ad-after", "-1");
    desktop::tickHost(1e9);
    desktop::tickHost(0);
}

void resetForNewGame() {
    settleHost();
    ResetGlobals();
    eng::Store::get().reset();
    eng::Audio::get().reset();
    eng::clearTextureCache();
    eng::Trace::get().clear();
    std::error_code ignored;
    // Empties the folder but keeps it, as g_writable names it for every run.
    for (const auto& entry : std::filesystem::directory_iterator(g_writable, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

runner::SessionOptions newGameOptions(uint32_t seed, float screenWidth, float screenHeight) {
    runner::SessionOptions o;
    o.seed = seed;
    o.seeded = true;
    o.screen = {screenWidth, screenHeight};
    // As in the game tests: the VM (started by the first run) reports any misuse of JNI.
    o.checkJni = true;
    o.writable = g_writable;
    o.host = {{"online", "1"}, {"consent", "YES"}, {"ad-pause", "2"}, {"ad-after", "3"}};
    return o;
}

void callHostAdActivity(const char* method) {
    eng::jni::MethodInfo info;
    if (!eng::jni::getStaticMethodInfo(info, "org/kivra/cpp/AdActivity", method, "()V")) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    // A Java exception left pending would make most later JNI calls invalid.
    eng::jni::clearException(info.env);
    eng::jni::deleteLocalRefs(info);
}

bool startProcess(std::string& error) {
    char dir[] = "/tmp/brimwell-monkey-XXXXXX";
    if (!mkdtemp(dir)) {
        error = "cannot make a writable folder";
        return false;
    }
    g_writable = std::string(dir) + "/";
    // Thousands of touch-end lines a minute: the trace keeps them, standard error need not.
    eng::Trace::get().setEchoLogToStderr(false);
    std::signal(SIGABRT, onAbort);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(writeContextOnce);
    // The undefined-behaviour runtime keeps a death callback of its own.
    if (void* ubsan = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD)) {
        using SetCallback = void (*)(void (*)());
        // RTLD_NOLOAD finds the library only if it is already loaded.
        if (auto set =
                reinterpret_cast<SetCallback>(dlsym(ubsan, "__sanitizer_set_death_callback")))
            set(writeContextOnce);
    }
#endif
    return true;
}

void endProcess() {
    std::error_code ignored;
    if (!g_writable.empty()) std::filesystem::remove_all(g_writable, ignored);
}

}  // namespace monkey
