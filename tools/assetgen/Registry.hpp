// Registration functions of the studio's own picture, sound and data families.
// Each adds its jobs to the studio; main() calls them all.
#pragma once

#include "Studio.hpp"

namespace assetgen
{

void registerFrontAssets(Studio& studio);       // start screen and car selection
void registerCareAssets(Studio& studio);        // care screen, its tools and overlays
void registerMenuAssets(Studio& studio);        // top menu and share overlay
void registerAccessoriesAssets(Studio& studio); // accessories screen (not the car parts)
void registerAddOnAssets(Studio& studio);       // the animated add-ons (called by the above)
void registerRaceAssets(Studio& studio);        // race backgrounds, HUD, pop-ups, effects
void registerSoundAssets(Studio& studio);       // every sound
void registerParticleAssets(Studio& studio);    // the shower's particle description
void registerLevelAssets(Studio& studio);       // the race track document
void registerIconAssets(Studio& studio);        // the desktop icon at every size
void registerWebAssets(Studio& studio);         // the browser page's app icons and turn picture

} // namespace assetgen
