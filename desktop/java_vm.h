// Starting a Java VM inside a desktop program or a test. The game library never does this: on a
// device the host's VM loads the library and hands itself to JNI_OnLoad, so only the desktop side
// links the VM library.
#pragma once

#include <string>
#include <vector>

namespace desktop {

// Starts an embedded VM with the class path and extra options (e.g. "-Xcheck:jni") and makes it
// the engine's VM. Once per process: a second call logs and returns true.
bool startJavaVM(const std::string& classPath, const std::vector<std::string>& options);
// Destroys a VM started here; the engine then has no VM.
void destroyJavaVM();

}  // namespace desktop
