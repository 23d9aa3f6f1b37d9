#pragma once
// The host application as the game sees it: static methods looked up by class
// path, name and signature, and called. On a phone this is the platform's
// native interface (the bridge that talks to the virtual machine implements
// this interface); on the desktop there is no host, so every lookup fails.
//
// One host is current at a time (current(), setCurrent()); the default is a
// DesktopHost (a WebHost in the browser). Every call is also reported to engine::recordHostCall, found or
// not, so the headless driver's host.jsonl lists what the game asked for.
#include <memory>
#include <string>
#include <vector>

struct HostMethod {
    std::string classPath; // "com/Hollenby/Sprocketry/Sprocketry"
    std::string name;      // "getInstance"
    std::string signature; // "()Lcom/Hollenby/Sprocketry/Sprocketry;"
    bool operator==(const HostMethod&) const = default;
};

class HostPlatform
{
  public:
    virtual ~HostPlatform() = default;

    static HostPlatform& current();
    // Null restores the default host.
    static void setCurrent(std::unique_ptr<HostPlatform> host);

    // Looks the static method up and calls it. False when the lookup failed
    // (no such class or method): then nothing was called. Any result of an
    // object call is dropped; the game expects nothing back.
    bool callStaticVoidMethod(const HostMethod& method);
    bool callStaticObjectMethod(const HostMethod& method);

    // Sharing a picture file (absolute path) through the host's share sheet.
    // channel: "facebook", "twitter" or "mail". Reported as "sharePicture".
    // False when the host cannot share (the desktop never can).
    virtual bool canSharePicture() const { return false; }
    bool sharePicture(const std::string& channel, const std::string& path);

  protected:
    virtual bool lookUpAndCallVoid(const HostMethod& method) = 0;
    virtual bool lookUpAndCallObject(const HostMethod& method) = 0;
    virtual bool doSharePicture(const std::string& channel, const std::string& path) { return false; }
};

// No host application: every lookup fails (logged at debug level).
class DesktopHost : public HostPlatform
{
  protected:
    bool lookUpAndCallVoid(const HostMethod& method) override;
    bool lookUpAndCallObject(const HostMethod& method) override;
};

#ifdef __EMSCRIPTEN__
// The browser page as host: each call goes to window.garageHost.<name>() when
// the page defines it (found), else to the console (not found). Pictures are
// shared through the browser's share sheet where it takes files.
class WebHost : public HostPlatform
{
  public:
    bool canSharePicture() const override;

  protected:
    bool lookUpAndCallVoid(const HostMethod& method) override;
    bool lookUpAndCallObject(const HostMethod& method) override;
    bool doSharePicture(const std::string& channel, const std::string& path) override;
};
#endif

// Tests: remembers every call in order. Every lookup succeeds unless the
// method's class was marked missing; shares are recorded when sharing is on.
class RecordingHost : public HostPlatform
{
  public:
    struct Call {
        HostMethod method;
        bool object = false; // object call (true) or void call
        bool found = true;
    };
    struct Share {
        std::string channel;
        std::string path;
    };
    const std::vector<Call>& calls() const { return m_calls; }
    const std::vector<Share>& shares() const { return m_shares; }
    void clear()
    {
        m_calls.clear();
        m_shares.clear();
    }
    void markMissing(const std::string& classPath) { m_missing.push_back(classPath); }
    // Sharing is available unless switched off.
    bool canSharePicture() const override { return m_canShare; }
    void setCanSharePicture(bool can) { m_canShare = can; }

  protected:
    bool lookUpAndCallVoid(const HostMethod& method) override;
    bool lookUpAndCallObject(const HostMethod& method) override;
    bool doSharePicture(const std::string& channel, const std::string& path) override;

  private:
    bool record(const HostMethod& method, bool object);
    std::vector<Call> m_calls;
    std::vector<Share> m_shares;
    std::vector<std::string> m_missing;
    bool m_canShare = true;
};
