#pragma once
// The browser's main loop (WebAssembly builds only): plays the host's part
// for a page's canvas.
//
//   static engine::BrowserLoop loop;
//   loop.setSurfaceCreated([](int w, int h) { /* the game's renderer-init entry point */ });
//   if (loop.open()) loop.start();   // returns at once; the browser calls the frames
//
// The window is the page's canvas ("#canvas"), sized by the page's style to the
// viewport; its drawing buffer is that size times devicePixelRatio (sharp on
// dense screens), kept so on every resize. Touches, the mouse and keys are
// translated as the desktop loop translates them (it does the work): SDL makes
// fingers of the browser's touch events, several at once, and the mouse is
// touch 0; neither is turned into the other. The page hidden -> the
// application's background (music and effects paused, the loop stopped), shown
// -> foreground; a page that merely loses focus plays on. Sound is opened at
// start and heard from the first touch (browsers refuse it earlier; SDL resumes
// its audio context on the first touch or key). Each frame runs from the
// browser's animation frame, and nothing waits.
#ifdef __EMSCRIPTEN__

#include "engine/runtime/DesktopLoop.hpp"

union SDL_Event;

namespace engine
{

class BrowserLoop
{
  public:
    using SurfaceCreated = DesktopLoop::SurfaceCreated;

    BrowserLoop();
    BrowserLoop(const BrowserLoop&) = delete;
    BrowserLoop& operator=(const BrowserLoop&) = delete;

    void setSurfaceCreated(SurfaceCreated callback) { m_desktop.setSurfaceCreated(std::move(callback)); }
    // The canvas's window, renderer, audio and the director's wiring, then the
    // surface callback. False on failure (logged).
    bool open();
    // Hands the frames to the browser's animation frame and returns. The loop
    // must live as long as the page (a static, say).
    void start();
    DesktopLoop& desktop() { return m_desktop; }

  private:
    static void animationFrame(void* self);
    bool handlePageEvent(const SDL_Event& event);

    DesktopLoop m_desktop;
    double m_lastMs = 0;
    bool m_drawn = false;
};

} // namespace engine

#endif
