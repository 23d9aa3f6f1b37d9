/*
 * Forwards the advertisement request to the current host as a void call.
 */
#include "game/host/demoClass.hpp"

bool demoClass::ShowFullScreenAd() { return HostPlatform::current().callStaticVoidMethod(Full_Screen_Ad); }
