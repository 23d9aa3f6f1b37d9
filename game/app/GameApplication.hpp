#pragma once
// The game's application object: fixes the design space, starts the music and
// runs the start screen; pauses and resumes with the host. It holds no data of
// its own. Exactly one exists per process, made by the renderer-initialisation
// entry point (NativeEntry.hpp) on its first call.
#include "engine/platform/Application.hpp"

class GameApplication : public engine::Application
{
  public:
    static constexpr float Design_Width = 1024;
    static constexpr float Design_Height = 768;
    static constexpr double Frame_Interval = 1.0 / 60.0;

    // Design resolution 1024 x 768 with exact fit (stretched over the whole
    // surface, independent X and Y factors), background music (sound 0), a
    // 1/60 s frame interval and the first scene, Main_Screen. Returns true.
    // Memory: each time a screen has gone, the pictures no screen shows any
    // more leave the texture cache and the freed heap goes back to the system
    // (a screen opened again decodes its pictures again: 45-75 ms for the
    // front screens on one core, against 25-60 MiB kept for each screen).
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop, pauses the music and every effect.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop and resumes the effects; the music resumes only
    // when the sound switch is on.
    void applicationWillEnterForeground() override;
};
