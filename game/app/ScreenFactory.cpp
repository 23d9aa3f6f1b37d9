/*
 * Gives a screen layer its shared input set-up and the factors from a 1024 by 768 layout to the
 * window.
 */
#include "game/app/ScreenFactory.hpp"

#include "engine/scene/Director.hpp"

bool Init_Screen_Layer(engine::Layer& layer, engine::Size& winSize, float& scaleX, float& scaleY)
{
    // The qualified call bypasses the screen's own init override, which calls this function and
    // would otherwise recurse.
    if (!layer.engine::Layer::init()) return false;
    layer.setTouchMode(engine::TouchMode::AllAtOnce);
    layer.setTouchEnabled(true);
    layer.setKeypadEnabled(true);
    winSize = engine::Director::instance().getWinSize();
    scaleX = winSize.width / 1024.0f;
    scaleY = winSize.height / 768.0f;
    return true;
}
