#pragma once
// The desktop main loop: plays the host's part for a window.
//
//   engine::DesktopLoop loop({.title = "Garage"});
//   loop.setSurfaceCreated([](int w, int h) { /* the game's renderer-init entry point */ });
//   return loop.run();
//
// open() creates the window (resizable, HiDPI-aware), the renderer
// (accelerated, software fallback) and the audio engine (SDL_mixer, null when no
// device; opened on a background thread, see DeferredAudioEngine), gives the director the renderer and the
// frame size (the drawable size in pixels), and calls the surface-created callback once with that size. Each
// frame: SDL events -> touches (the mouse is touch 0, fingers are touches 1, 2, ...; positions in frame
// pixels, so HiDPI windows convert right), Escape and AC_Back -> back key, minimise / focus lost ->
// applicationDidEnterBackground, restore / focus gained -> applicationWillEnterForeground, resizes -> new
// frame size (exact fit follows); then director tick (which draws), present, and a wait for the director's
// frame interval. F11 toggles full screen (with or without a window manager). A render device reset calls the
// surface-created callback again (the host's "surface re-created" call: the game's second-call path restores
// and notifies).
#include "engine/render/SdlRenderer.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine
{

struct DesktopOptions {
    std::string title = "Garage";
    int width = 1024; // window size in points
    int height = 768;
    bool resizable = true;
    bool fullscreen = false;
    bool audio = true; // false: the null audio back end
    int maxFrames = 0; // > 0: stop after that many frames (smoke tests)
};

class DesktopLoop
{
  public:
    using SurfaceCreated = std::function<void(int widthPixels, int heightPixels)>;

    explicit DesktopLoop(DesktopOptions options = {});
    ~DesktopLoop();
    DesktopLoop(const DesktopLoop&) = delete;
    DesktopLoop& operator=(const DesktopLoop&) = delete;

    void setSurfaceCreated(SurfaceCreated callback) { m_surfaceCreated = std::move(callback); }
    // Called for every SDL event before the loop handles it; true = consumed.
    void setEventHook(std::function<bool(const SDL_Event&)> hook) { m_eventHook = std::move(hook); }

    // Window, renderer, audio, director wiring, surface callback. False on failure (logged);
    // also when SDL found no display and fell back to a driver without a screen that nobody
    // asked for (SDL_VIDEODRIVER unset): then noDisplay() is true.
    bool open();
    bool noDisplay() const { return m_noDisplay; }
    // open() if needed, then frames until the window closes (or maxFrames). Exit code.
    int run();
    // One frame of dt seconds: pending events, tick, present. False once quit was asked.
    bool frame(float dt);
    // Translates one SDL event (also usable with synthetic events in tests).
    void handleEvent(const SDL_Event& event);

    // F11. With a window manager, SDL's desktop full screen; without one the
    // window itself is moved and sized over the screen, and back again.
    void toggleFullscreen();
    bool isFullscreen() const;
    bool isInBackground() const { return m_background; }
    // What minimising and restoring the window do (each once per change); a
    // driver around this loop calls them for its own signals (a page hidden).
    void enterBackground();
    void enterForeground();
    bool quitRequested() const { return m_quit; }
    SDL_Window* window() const { return m_window; }
    SdlRenderer* renderer() const { return m_renderer.get(); }
    // Window points -> frame (view) pixels.
    float pointToPixelX() const { return m_pixelRatioX; }
    float pointToPixelY() const { return m_pixelRatioY; }

  private:
    void updateFrameSize();
    int touchIdForFinger(int64_t finger);

    DesktopOptions m_options;
    SurfaceCreated m_surfaceCreated;
    std::function<bool(const SDL_Event&)> m_eventHook;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    bool m_opened = false;
    bool m_noDisplay = false;
    bool m_coverFullscreen = false; // full screen by covering the screen (no window manager)
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } m_windowed; // the window before it covered the screen
    bool m_quit = false;
    bool m_background = false;
    bool m_mouseDown = false;
    float m_pixelRatioX = 1, m_pixelRatioY = 1;
    int m_drawW = 0, m_drawH = 0;
    std::map<int64_t, int> m_fingers;
    int m_nextFinger = 1;
    int m_frames = 0;
};

} // namespace engine
