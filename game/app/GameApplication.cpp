#include "game/app/GameApplication.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"
#include "game/app/Sounds.hpp"
#include "game/screens/front/Main_Screen.hpp"

using namespace engine;

bool GameApplication::applicationDidFinishLaunching()
{
    Director& director = Director::instance();
    director.setDesignResolutionSize(Size(Design_Width, Design_Height), ResolutionPolicy::ExactFit);
    Sounds::Play_Sound(0);
    director.setAnimationInterval(Frame_Interval);
    director.runWithScene(Main_Screen::scene().get());
    return true;
}

void GameApplication::applicationDidEnterBackground()
{
    Director::instance().stopAnimation();
    AudioEngine::instance().pauseBackgroundMusic();
    AudioEngine::instance().pauseAllEffects();
}

void GameApplication::applicationWillEnterForeground()
{
    Director::instance().startAnimation();
    AudioEngine::instance().resumeBackgroundMusic();
    AudioEngine::instance().resumeAllEffects();
}
