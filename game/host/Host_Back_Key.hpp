#pragma once
// The start screen's back key asks the host for its main activity
// ("getInstance" on "com/Hollenby/Sprocketry/Sprocketry"). The host decides what
// that shows; the game drops the result and waits for nothing. The call is
// framed by two debug lines, "Open Web View......" and "Back Key Click".
#include "game/host/HostPlatform.hpp"

namespace Host_Back_Key
{

inline const HostMethod Main_Activity{"com/Hollenby/Sprocketry/Sprocketry", "getInstance",
                                      "()Lcom/Hollenby/Sprocketry/Sprocketry;"};

// Returns whether the host had the method (a desktop has none).
bool Call_Main_Activity();

} // namespace Host_Back_Key
