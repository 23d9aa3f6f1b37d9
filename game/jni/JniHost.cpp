/*
 * Carries the game's host calls into Java through JNI. Each call gets the current thread's
 * environment, attaching the thread to the VM if needed, then looks up the class and static
 * method, calls it, clears anything thrown and deletes its local references. A Java exception is
 * logged but does not make the result false; that happens when the environment, the lookup or a
 * message string could not be had.
 */
#include "game/jni/JniHost.hpp"

#include "engine/base/Log.hpp"

namespace
{
// Detaches a thread that JniHost attached when that thread ends, so the VM
// does not keep a dead thread (and can shut down).
struct AttachedThread {
    // Stays null on a thread that the VM already knew, because such a thread is not ours to
    // detach.
    JavaVM* vm = nullptr;
    ~AttachedThread()
    {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;
} // namespace

JNIEnv* JniHost::environment() const
{
    if (!m_vm) return nullptr;
    void* env = nullptr;
    const jint got = m_vm->GetEnv(&env, JNI_VERSION_1_4);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    if (got != JNI_EDETACHED) {
        engine::logError("the Java VM gave no environment (%d)", int(got));
        return nullptr;
    }
    if (m_vm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
        engine::logError("cannot attach this thread to the Java VM");
        return nullptr;
    }
    // Reached only after a successful attach, so the destructor undoes just what was done here.
    t_attached.vm = m_vm;
    return static_cast<JNIEnv*>(env);
}

JniHost::Found JniHost::lookUp(JNIEnv* env, const HostMethod& method) const
{
    Found found;
    found.type = env->FindClass(method.classPath.c_str());
    if (!found.type) {
        // A failed FindClass leaves an exception pending, and most JNI functions must not be
        // called until it is cleared.
        env->ExceptionClear();
        engine::logDebug("host: no class %s (for %s)", method.classPath.c_str(), method.name.c_str());
        return {};
    }
    found.method = env->GetStaticMethodID(found.type, method.name.c_str(), method.signature.c_str());
    if (!found.method) {
        env->ExceptionClear();
        engine::logDebug("host: no static method %s.%s%s", method.classPath.c_str(), method.name.c_str(),
                         method.signature.c_str());
        // The caller receives an empty Found, so the class reference has to be released here.
        env->DeleteLocalRef(found.type);
        return {};
    }
    return found;
}

void JniHost::clearThrown(JNIEnv* env, const HostMethod& method) const
{
    if (!env->ExceptionCheck()) return;
    env->ExceptionDescribe(); // prints the Java stack trace, and clears
    env->ExceptionClear();
    engine::logWarning("host: %s.%s threw", method.classPath.c_str(), method.name.c_str());
}

bool JniHost::lookUpAndCallVoid(const HostMethod& method)
{
    JNIEnv* env = environment();
    if (!env) return false;
    const Found found = lookUp(env, method);
    if (!found.method) return false;
    env->CallStaticVoidMethod(found.type, found.method);
    clearThrown(env, method);
    // On a thread attached from native code, no return to Java frees local references, so they
    // would pile up with each call.
    env->DeleteLocalRef(found.type);
    return true;
}

bool JniHost::lookUpAndCallObject(const HostMethod& method)
{
    JNIEnv* env = environment();
    if (!env) return false;
    const Found found = lookUp(env, method);
    if (!found.method) return false;
    jobject result = env->CallStaticObjectMethod(found.type, found.method);
    clearThrown(env, method);
    if (result) env->DeleteLocalRef(result); // the game expects nothing back
    env->DeleteLocalRef(found.type);
    return true;
}

bool JniHost::showMessageBox(const std::string& title, const std::string& message)
{
    JNIEnv* env = environment();
    if (!env) return false;
    const Found found = lookUp(env, Message_Box);
    if (!found.method) return false;
    jstring jTitle = env->NewStringUTF(title.c_str());
    // If the title failed, an exception is already pending, so no second string is attempted.
    jstring jMessage = jTitle ? env->NewStringUTF(message.c_str()) : nullptr;
    const bool made = jTitle && jMessage;
    if (made) env->CallStaticVoidMethod(found.type, found.method, jTitle, jMessage);
    clearThrown(env, Message_Box); // also an OutOfMemoryError from NewStringUTF
    if (jMessage) env->DeleteLocalRef(jMessage);
    if (jTitle) env->DeleteLocalRef(jTitle);
    env->DeleteLocalRef(found.type);
    // Stays true when the Java method itself throws; false here means that it was not called.
    return made;
}
