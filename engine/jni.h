// JNI support: the current Java VM, static method lookup, strings, and native registration.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace eng::jni {

struct MethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // a local reference; release with deleteLocalRefs
    jmethodID methodID = nullptr;
};

// The VM the library was loaded into (JNI_OnLoad), or the one a desktop program started; the
// engine never starts one itself.
void setVM(JavaVM* vm);
JavaVM* vm();
// The current thread's environment, attaching the thread when needed; null without a VM.
JNIEnv* env();

// Looks up a static method. On failure returns false with any pending exception cleared and
// no local reference left behind.
bool getStaticMethodInfo(MethodInfo& info, const char* classPath, const char* method,
                         const char* signature);
// Deletes the class reference the lookup made.
void deleteLocalRefs(MethodInfo& info);
// Clears and describes a pending Java exception; returns whether there was one.
bool clearException(JNIEnv* env);

// UTF-8 <-> Java strings, correct for characters outside the Basic Multilingual Plane and for
// embedded NULs (through UTF-16, not JNI's modified UTF-8). A null jstring reads as "".
jstring toJava(JNIEnv* env, const std::string& utf8);
std::string fromJava(JNIEnv* env, jstring s);

// Registers native methods on a class; false (exception cleared) when the class is missing.
bool registerNatives(const char* classPath, const std::vector<JNINativeMethod>& methods);

}  // namespace eng::jni
