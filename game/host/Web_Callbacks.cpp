// The host's callbacks for a page: what the phone host's bridge delivers
// through JNI, a page's own host object (window.garageHost) delivers by
// calling these, for example Module._garage_ad_available() once an
// advertisement is ready. They take the same road into the game, so the game
// sees no difference.
#ifdef __EMSCRIPTEN__

#include "game/host/Host_Callbacks.hpp"

#include <emscripten.h>

extern "C" {

EMSCRIPTEN_KEEPALIVE void garage_view_scale(const char* text)
{
    const int n = text ? Host_Callbacks::Parse_View_Scale(text) : 0;
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::View_Scale, [n] { Host_Callbacks::ScaleMyView(n); });
}

EMSCRIPTEN_KEEPALIVE void garage_share_done()
{
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Share_Done, Host_Callbacks::saveShareCallback);
}

EMSCRIPTEN_KEEPALIVE void garage_ad_available()
{
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Ad_Availability,
                            Host_Callbacks::isAdColonyAdAvailable);
}

EMSCRIPTEN_KEEPALIVE void garage_ad_video_shown()
{
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Ad_Availability, Host_Callbacks::AdColonyVideoShown);
}

} // extern "C"

#endif
