#include "game/app/GameApplication.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/base/NotificationCenter.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/Memory.hpp"
#include "engine/platform/StartTrace.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"
#include "game/app/GameState.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/app/Sounds.hpp"

using namespace engine;

bool GameApplication::applicationDidFinishLaunching()
{
    fixLargeBlockThresholds();
    // A write killed half-way (the platform ends background apps that way)
    // leaves its temporary behind; nothing else would ever remove it.
    FileUtils::instance().removeLeftoverTemporaries();
    Director& director = Director::instance();
    director.setDesignResolutionSize(Size(Design_Width, Design_Height), ResolutionPolicy::ExactFit);
    Sounds::Play_Sound(0);
    StartTrace::mark("music asked for");
    director.setAnimationInterval(Frame_Interval);
    director.setScenesReleasedHook([] {
        TextureCache::instance().trimForNewScreen();
        returnFreeHeapToSystem();
    });
    return Screen_Flow::Run_First_Screen();
}

void GameApplication::applicationDidEnterBackground()
{
    Director::instance().stopAnimation();
    AudioEngine::instance().pauseBackgroundMusic();
    AudioEngine::instance().pauseAllEffects();
    // Sent after the frame loop and sounds have been told to stop.
    NotificationCenter::instance().postNotification(Game_Paused_Notification);
}

void GameApplication::applicationWillEnterForeground()
{
    Director::instance().startAnimation();
    // Only with the sound switch on: a muted game stays muted after the phone
    // rang (and on the desktop after every change of window focus).
    if (music == 1) AudioEngine::instance().resumeBackgroundMusic();
    AudioEngine::instance().resumeAllEffects();
}
