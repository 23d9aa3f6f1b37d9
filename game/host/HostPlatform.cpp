/*
 * Holds the one current host and sends the game's calls to it. The public calls are not virtual:
 * they report the call to engine::recordHostCall first and then hand over to the virtual method of
 * the host in place, so a new host cannot skip the report. The hosts differ in what counts as
 * found: none, the page's functions, or the classes not marked missing.
 */
#include "game/host/HostPlatform.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/HostCalls.hpp"
#ifdef __EMSCRIPTEN__
#include "engine/platform/BrowserPlatform.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"
#endif

#include <algorithm>

namespace
{
std::unique_ptr<HostPlatform>& currentHost()
{
    static std::unique_ptr<HostPlatform> host;
    return host;
}
} // namespace

// The default host is built on first use and again after setCurrent(nullptr), which only empties
// the pointer.
HostPlatform& HostPlatform::current()
{
    auto& host = currentHost();
#ifdef __EMSCRIPTEN__
    if (!host) host = std::make_unique<WebHost>();
#else
    if (!host) host = std::make_unique<DesktopHost>();
#endif
    return *host;
}

// Destroys the previous host, so a reference obtained from current() before this must not be used
// afterwards.
void HostPlatform::setCurrent(std::unique_ptr<HostPlatform> host) { currentHost() = std::move(host); }

bool HostPlatform::callStaticVoidMethod(const HostMethod& method)
{
    engine::recordHostCall(method.name);
    return lookUpAndCallVoid(method);
}

bool HostPlatform::callStaticObjectMethod(const HostMethod& method)
{
    engine::recordHostCall(method.name);
    return lookUpAndCallObject(method);
}

bool HostPlatform::sharePicture(const std::string& channel, const std::string& path)
{
    // Reported before the check, so a share the host cannot do is still on record.
    engine::recordHostCall("sharePicture");
    if (!canSharePicture()) return false;
    return doSharePicture(channel, path);
}

bool DesktopHost::lookUpAndCallVoid(const HostMethod& method)
{
    engine::logDebug("no host application: %s.%s not found", method.classPath.c_str(), method.name.c_str());
    return false;
}

bool DesktopHost::lookUpAndCallObject(const HostMethod& method) { return lookUpAndCallVoid(method); }

#ifdef __EMSCRIPTEN__
bool WebHost::canSharePicture() const { return engine::browser::canShareFiles(); }

bool WebHost::lookUpAndCallVoid(const HostMethod& method) { return engine::browser::callHost(method.name); }

bool WebHost::lookUpAndCallObject(const HostMethod& method) { return lookUpAndCallVoid(method); }

bool WebHost::doSharePicture(const std::string& channel, const std::string& path)
{
    // The share sheet offers the player's own apps; the channel the button
    // meant is only a wish there.
    const auto png = engine::FileUtils::instance().readData(path, engine::Image::kMaxFileBytes);
    // No share sheet opens when the picture could not be read.
    if (!png) return false;
    engine::logInfo("sharing the snapshot (asked for %s)", channel.c_str());
    return engine::browser::shareFile("Garage.png", *png, "image/png", "Garage");
}
#endif

bool RecordingHost::record(const HostMethod& method, bool object)
{
    // Only the class path is compared: marking a class missing fails all its methods. Failed
    // lookups are stored too, with found false.
    const bool found = std::find(m_missing.begin(), m_missing.end(), method.classPath) == m_missing.end();
    m_calls.push_back({method, object, found});
    return found;
}

bool RecordingHost::lookUpAndCallVoid(const HostMethod& method) { return record(method, false); }
bool RecordingHost::lookUpAndCallObject(const HostMethod& method) { return record(method, true); }

bool RecordingHost::doSharePicture(const std::string& channel, const std::string& path)
{
    m_shares.push_back({channel, path});
    return true;
}
