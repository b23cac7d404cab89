// The native methods the host calls. A host that loads the game as a shared library finds them
// by their exported names; a process that links the game statically registers them first.
#pragma once

#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_org_kivra_cpp_AdActivity_Pause(JNIEnv* env, jclass caller);
JNIEXPORT void JNICALL Java_org_kivra_cpp_AdActivity_Resume(JNIEnv* env, jclass caller);
JNIEXPORT void JNICALL Java_org_kivra_cpp_AppActivity_getvalueFB(JNIEnv* env, jclass caller);
JNIEXPORT void JNICALL Java_org_kivra_cpp_AppActivity_getvalueAdmob(JNIEnv* env, jclass caller);
}

// Binds the entry points to the host classes of the running VM; a class or native method the
// host lacks is left out. Returns how many were bound.
int registerNativeEntryPoints();
