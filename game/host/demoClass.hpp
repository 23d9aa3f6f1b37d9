#pragma once
// Calls into the host application that the game's screens make, as static
// operations. The host decides what they show; the game expects nothing back.
#include "game/host/HostPlatform.hpp"

class demoClass
{
  public:
    demoClass() = delete;

    // "showInterstitialAd" ()V on the host's game activity.
    static inline const HostMethod Full_Screen_Ad{"com/Hollenby/Sprocketry/GarageActivity",
                                                  "showInterstitialAd", "()V"};

    // Asks the host for a full-screen advertisement. Returns whether the host
    // had the method (a desktop has none: the lookup fails quietly).
    static bool ShowFullScreenAd();
};
