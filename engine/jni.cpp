/*
 * Connects native threads to the Java VM and carries strings, class lookups and native
 * registrations across the boundary. The lookup and registration functions start from env(), which
 * uses the VM stored by setVM, so setVM has to run first. JNI allows very few calls while an
 * exception is pending, so calls that may throw are followed by clearException before work goes
 * on. Strings cross as UTF-16, with nextCodePoint and appendUtf8 doing the UTF-8 side.
 */
#include "engine/jni.h"

#include <pthread.h>

#include <cstdio>
#include <mutex>
#include <set>

#include "engine/log.h"

namespace eng::jni {

namespace {

JavaVM* theVM = nullptr;

// Threads this file attached are detached when they end; the thread that created the VM and
// threads Java itself started are left alone.
pthread_key_t detachKey;
std::once_flag detachKeyOnce;

void detachThread(void*) {
    if (theVM) theVM->DetachCurrentThread();
}

// A pthread key's destructor runs at thread exit only when that thread's value is non-null. theVM
// is stored merely as such a value; detachThread ignores its argument. The once flag makes sure a
// single key exists before any thread sets it.
void markAttached() {
    std::call_once(detachKeyOnce, [] { pthread_key_create(&detachKey, detachThread); });
    pthread_setspecific(detachKey, theVM);
}

constexpr char32_t kReplacement = 0xFFFD;

// Expects a valid code point, as its caller replaces lone surrogates first. For example U+20AC
// takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one code point at s[i], advancing i; malformed input (bad or missing continuation
// bytes, overlong forms, encoded surrogates, values past U+10FFFF) reads as U+FFFD.
char32_t nextCodePoint(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra;
    char32_t c, min;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, min = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // On a bad continuation byte i stays on that byte, so the next call reads it as a lead: C3
        // 41 gives U+FFFD and then "A".
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
        c = (c << 6) | (byte(i++) & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, which is below 0x80.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
    return c;
}

}  // namespace

void setVM(JavaVM* vm) {
    theVM = vm;
}

JavaVM* vm() {
    return theVM;
}

JNIEnv* env() {
    if (!theVM) return nullptr;
    JNIEnv* e = nullptr;
    const jint rc = theVM->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (rc == JNI_OK) return e;
    // Only a detached thread is worth attaching; any other code, such as an unsupported JNI
    // version, ends here.
    if (rc != JNI_EDETACHED) return nullptr;
    if (theVM->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) {
        log("cannot attach the thread to the Java VM");
        return nullptr;
    }
    // Reached only by threads attached just above. One that already had an environment returned
    // earlier and is not detached at its end.
    markAttached();
    return e;
}

bool clearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable error = env->ExceptionOccurred();
    // Cleared before the lookups below, which JNI forbids while an exception is pending; the local
    // reference keeps the throwable usable.
    env->ExceptionClear();
    // Described once per distinct text: a call the game repeats every frame against a host
    // that lacks it must not flood the console.
    std::string text = "(no description)";
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString =
        throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto s = static_cast<jstring>(env->CallObjectMethod(error, toString));
        // fromJava itself begins with clearException. Testing first that nothing is pending makes
        // that nested call return at once; if toString threw, the placeholder text stays.
        if (!env->ExceptionCheck()) text = fromJava(env, s);
        if (s) env->DeleteLocalRef(s);
    }
    env->ExceptionClear();
    if (throwable) env->DeleteLocalRef(throwable);
    env->DeleteLocalRef(error);
    static std::mutex mutex;
    static std::set<std::string> seen;
    std::lock_guard lock(mutex);
    if (seen.insert(text).second)
        std::fprintf(stderr, "Java exception cleared: %s\n", text.c_str());
    return true;
}

bool getStaticMethodInfo(MethodInfo& info, const char* classPath, const char* method,
                         const char* signature) {
    // Reset first, so that after a failed lookup the fields are null and deleteLocalRefs does
    // nothing.
    info = MethodInfo{};
    JNIEnv* e = env();
    if (!e) return false;
    jclass cls = e->FindClass(classPath);
    if (clearException(e) || !cls) {
        if (cls) e->DeleteLocalRef(cls);
        return false;
    }
    jmethodID id = e->GetStaticMethodID(cls, method, signature);
    if (clearException(e) || !id) {
        e->DeleteLocalRef(cls);
        return false;
    }
    // Both the environment and the local class reference belong to the current thread, so the
    // result must be used and released on it.
    info.env = e;
    info.classID = cls;
    info.methodID = id;
    return true;
}

void deleteLocalRefs(MethodInfo& info) {
    if (info.env && info.classID) info.env->DeleteLocalRef(info.classID);
    info.classID = nullptr;
}

jstring toJava(JNIEnv* env, const std::string& utf8) {
    // No JNI call is allowed with an exception pending; the caller's is described and dropped.
    if (!env || clearException(env)) return nullptr;
    std::u16string units;
    // UTF-16 never needs more units than UTF-8 has bytes (four bytes become two units), so one
    // reservation is enough.
    units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = nextCodePoint(utf8, i);
        if (c >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give D83D and
            // lower ten bits DE00.
            c -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (c >> 10));
            units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                               static_cast<jsize>(units.size()));
    if (clearException(env)) return nullptr;
    return s;
}

std::string fromJava(JNIEnv* env, jstring s) {
    // Also the exception check the call that produced `s` requires.
    if (!env || clearException(env) || !s) return {};
    const jsize length = env->GetStringLength(s);
    std::u16string units(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (clearException(env)) return {};
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // Joins a surrogate pair, the reverse of toJava: D83D DE00 becomes U+1F600. The increment
        // inside the expression consumes the second unit, and the bounds test covers a high
        // surrogate at the very end.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;  // a lone surrogate has no UTF-8 form
        }
        appendUtf8(out, c);
    }
    return out;
}

bool registerNatives(const char* classPath, const std::vector<JNINativeMethod>& methods) {
    JNIEnv* e = env();
    if (!e) return false;
    jclass cls = e->FindClass(classPath);
    if (clearException(e) || !cls) {
        if (cls) e->DeleteLocalRef(cls);
        log("cannot register natives: no class %s", classPath);
        return false;
    }
    const jint rc = e->RegisterNatives(cls, methods.data(), static_cast<jint>(methods.size()));
    // clearException stands first so that it runs whatever rc is; in the other order a failing rc
    // would skip it and leave the exception pending.
    const bool failed = clearException(e) || rc != JNI_OK;
    e->DeleteLocalRef(cls);
    if (failed) log("cannot register natives on %s", classPath);
    return !failed;
}

}  // namespace eng::jni
