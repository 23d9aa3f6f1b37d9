/*
 * Logs each reported host call, then hands it to the installed recorder, if any.
 */
#include "engine/platform/HostCalls.hpp"

#include "engine/base/Log.hpp"

namespace engine
{

namespace
{
HostCalls::Recorder& recorder()
{
    // Built on first use, so static initialisation order cannot matter.
    static HostCalls::Recorder r;
    return r;
}
} // namespace

void HostCalls::setRecorder(Recorder r) { recorder() = std::move(r); }
bool HostCalls::hasRecorder() { return static_cast<bool>(recorder()); }

void recordHostCall(const std::string& call)
{
    logDebug("host call %s", call.c_str());
    if (recorder()) recorder()(call);
}

} // namespace engine
