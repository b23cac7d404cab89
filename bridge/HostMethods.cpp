#include "bridge/HostMethods.h"

#include <cstring>

#include "engine/jni.h"

namespace host {
namespace {

// Finds the method when it exists and has the signature the caller's form expects. A mismatch
// between the form and the table is a programming fault; skipping keeps the VM consistent.
bool lookup(Method m, const char* expectedSignature, eng::jni::MethodInfo& info) {
    const MethodEntry& e = entry(m);
    if (std::strcmp(e.signature, expectedSignature) != 0) return false;
    if (eng::jni::env() == nullptr) return false;
    return eng::jni::getStaticMethodInfo(info, e.classPath, e.name, e.signature);
}

// Ends every call the same way: nothing pending, nothing leaked.
bool finish(eng::jni::MethodInfo& info) {
    const bool threw = eng::jni::clearException(info.env);
    eng::jni::deleteLocalRefs(info);
    return !threw;
}

}  // namespace

void call(Method m) {
    eng::jni::MethodInfo info;
    if (!lookup(m, kNoArgs, info)) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    finish(info);
}

void call(Method m, const std::string& argument) {
    eng::jni::MethodInfo info;
    if (!lookup(m, kStringArg, info)) return;
    jstring text = eng::jni::toJava(info.env, argument);
    if (text != nullptr) {
        info.env->CallStaticVoidMethod(info.classID, info.methodID, text);
        info.env->DeleteLocalRef(text);
    }
    finish(info);
}

std::optional<bool> askBool(Method m) {
    eng::jni::MethodInfo info;
    if (!lookup(m, kBoolQuery, info)) return std::nullopt;
    const bool answer = info.env->CallStaticBooleanMethod(info.classID, info.methodID) == JNI_TRUE;
    if (!finish(info)) return std::nullopt;
    return answer;
}

std::optional<std::string> askString(Method m) {
    eng::jni::MethodInfo info;
    if (!lookup(m, kStringQuery, info)) return std::nullopt;
    auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    if (!finish(info)) {
        if (text != nullptr) info.env->DeleteLocalRef(text);
        return std::nullopt;
    }
    std::string answer = eng::jni::fromJava(info.env, text);
    if (text != nullptr) info.env->DeleteLocalRef(text);
    return answer;
}

}  // namespace host
