#ifdef __EMSCRIPTEN__

#include "engine/runtime/BrowserLoop.hpp"

#include "engine/base/Log.hpp"
#include "engine/base/Random.hpp"
#include "engine/platform/BrowserPlatform.hpp"
#include "engine/platform/MessageBox.hpp"
#include "engine/scene/Director.hpp"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

// The game's own clock, seconds of play since the start: the page's tests
// pace their touches by it, so a slow machine plays the same moments.
extern "C" EMSCRIPTEN_KEEPALIVE double garage_game_time()
{
    return engine::Director::instance().getTotalTime();
}

namespace engine
{

namespace
{

DesktopOptions canvasOptions()
{
    DesktopOptions options;
    options.title = "Garage";
    // The page's style sizes the canvas (the whole viewport). SDL follows a
    // style only when it finds the canvas's style size differs from the
    // window's: a size no style gives makes it take the style's, times the
    // device pixel ratio, at the start and on every resize.
    options.width = 1;
    options.height = 1;
    options.resizable = true;
    return options;
}

} // namespace

BrowserLoop::BrowserLoop() : m_desktop(canvasOptions())
{
    // "?seed=N" in the page's address fixes the random source, as the
    // headless driver's --seed does (the page's tests compare with the tour);
    // without it each visit plays differently.
    const int seed = EM_ASM_INT({
        var m = /[?&]seed=([0-9]+)/.exec(location.search);
        return m ? parseInt(m[1], 10) : -1;
    });
    if (seed >= 0) Random::setSeed(uint32_t(seed));
}

bool BrowserLoop::open()
{
    // A finger is a finger and the mouse is the mouse: without these SDL sends
    // each touch twice (once as a mouse) or each click as a touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keys from the canvas only, so the page keeps its own.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    m_desktop.setEventHook([this](const SDL_Event& e) { return handlePageEvent(e); });
    if (!m_desktop.open()) return false;
    // SDL's message box is the browser's alert, which stops the page until
    // answered: the page's own, or a console line.
    MessageBox::setPresenter([](const std::string& title, const std::string& message) {
        browser::showMessage(title, message);
        return true;
    });
    return true;
}

void BrowserLoop::start()
{
    m_lastMs = emscripten_get_now();
    // 0 frames a second: the browser's animation frame paces the loop.
    emscripten_set_main_loop_arg(&BrowserLoop::animationFrame, this, 0, false);
    // The renderer's swap interval may have asked for timeouts before there
    // was a loop to set: the animation frame it is.
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

void BrowserLoop::animationFrame(void* self)
{
    auto* loop = static_cast<BrowserLoop*>(self);
    const double now = emscripten_get_now();
    // A tab left in the background resumes with one ordinary step, not a jump.
    const float dt = float(std::clamp((now - loop->m_lastMs) / 1000.0, 0.0, 0.25));
    loop->m_lastMs = now;
    if (!loop->m_desktop.frame(dt)) {
        logInfo("the page closed the game");
        emscripten_cancel_main_loop();
        return;
    }
    if (!loop->m_drawn) {
        loop->m_drawn = true;
        // For the page's tests and benchmarks: when the first frame was drawn,
        // in the page's clock.
        EM_ASM(window['garageFirstFrame'] = performance.now(););
    }
}

bool BrowserLoop::handlePageEvent(const SDL_Event& e)
{
    if (e.type != SDL_WINDOWEVENT) return false;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_HIDDEN:
        m_desktop.enterBackground();
        return true;
    case SDL_WINDOWEVENT_SHOWN:
        m_desktop.enterForeground();
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // A click into the address bar, say: the page is still seen.
        return true;
    default:
        return false;
    }
}

} // namespace engine

#endif
