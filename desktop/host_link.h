// The native side of the Java host stand-in, for the desktop programs and the tests: the VM
// started with the stand-in's classes, its trace routed into the engine's trace, its settings,
// its clock and the game's entry points.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace desktop {

enum class HostKind {
    Full,     // every host method the game calls
    Minimal,  // lacks isAdLoader, CheckConsent and the Connectivity class
};

// Folder of the compiled classes.
std::string hostClassPath(HostKind kind);

// Starts the VM (once per process) with the host's classes plus `extraClassPath` (':'-separated,
// may be empty) and `options` (e.g. "-Xcheck:jni"), and links Host.trace to the trace as
// `host <line>`. Tells the host the writable folder when one is set.
bool startHost(HostKind kind, const std::vector<std::string>& options = {},
               const std::string& extraClassPath = "");

// Host.trace linked to the engine trace; for a VM started some other way (JNI_OnLoad).
bool linkHostTrace();

// The host's settings: online=0|1, consent=TEXT, ad-after=SECONDS, ad-pause=SECONDS,
// writable=DIR. False for an unknown key or a bad value (the host says why on stderr).
bool configureHost(const std::string& key, const std::string& value);
// The consent query then answers a null string.
bool configureHostNoConsent();

// Every frame, on the main thread, with the director's game time.
void tickHost(double gameSeconds);

// What the host shows, e.g. "banner=1 box=0 fullscreen=0 ad-ready=1 online=1".
std::string hostState();

// The game's exported entry points, for when the game is linked into the program rather than
// loaded by Java (a loaded library's symbols are found by the VM itself). Null ones are skipped.
struct EntryPoints {
    void (*pause)(JNIEnv*, jclass) = nullptr;
    void (*resume)(JNIEnv*, jclass) = nullptr;
    void (*getvalueFB)(JNIEnv*, jclass) = nullptr;
    void (*getvalueAdmob)(JNIEnv*, jclass) = nullptr;
};
bool registerEntryPoints(const EntryPoints& points);

}  // namespace desktop
