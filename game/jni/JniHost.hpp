#pragma once
// The host platform on a Java virtual machine: static methods looked up by
// class path, name and signature through the VM kept at library load, and
// called with the calling thread's environment (a thread the VM does not know
// is attached first, and detached when it ends).
//
// A failed lookup leaves a Java exception pending; it is cleared at once (and
// logged at debug level), so the next call into Java does not abort the VM.
// Every local reference made here is deleted before the call returns.
#include "game/host/HostPlatform.hpp"

#include <jni.h>

#include <string>

class JniHost : public HostPlatform
{
  public:
    explicit JniHost(JavaVM* vm) : m_vm(vm) {}

    // The calling thread's environment, attaching the thread when needed;
    // null when the VM refuses (logged).
    JNIEnv* environment() const;

    // GarageActivity.showMessageBox(String title, String text), when the host
    // has it. False when it does not (then nothing was shown).
    bool showMessageBox(const std::string& title, const std::string& message);

    static inline const HostMethod Message_Box{"com/Hollenby/Sprocketry/GarageActivity", "showMessageBox",
                                               "(Ljava/lang/String;Ljava/lang/String;)V"};

  protected:
    bool lookUpAndCallVoid(const HostMethod& method) override;
    bool lookUpAndCallObject(const HostMethod& method) override;

  private:
    struct Found {
        jclass type = nullptr;
        jmethodID method = nullptr;
    };
    // Null members when the class or the method is missing (exception cleared).
    Found lookUp(JNIEnv* env, const HostMethod& method) const;
    // A Java exception thrown by the host's method: described, cleared, logged.
    void clearThrown(JNIEnv* env, const HostMethod& method) const;

    JavaVM* m_vm;
};
