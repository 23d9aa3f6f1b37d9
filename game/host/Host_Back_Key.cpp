/*
 * Makes one object call on the current host and returns its lookup result after the closing log
 * line.
 */
#include "game/host/Host_Back_Key.hpp"

#include "engine/base/Log.hpp"

namespace Host_Back_Key
{

bool Call_Main_Activity()
{
    engine::logDebug("Open Web View......");
    const bool found = HostPlatform::current().callStaticObjectMethod(Main_Activity);
    engine::logDebug("Back Key Click");
    return found;
}

} // namespace Host_Back_Key
