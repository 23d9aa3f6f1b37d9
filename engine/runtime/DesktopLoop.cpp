#include "engine/runtime/DesktopLoop.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/audio/DeferredAudioEngine.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/MessageBox.hpp"
#include "engine/platform/StartTrace.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Director.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>

namespace engine
{

namespace
{

// SDL falls back to these when no display answers: a window nobody can see.
bool invisibleVideoDriver(const char* name)
{
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
                    std::strcmp(name, "evdev") == 0);
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Whether an X window manager runs (it names itself on the root window). Xlib
// is reached through SDL's loader: SDL has it loaded already, and the engine
// links no X library of its own.
bool x11WindowManagerRuns(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    static void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return true;
    auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(SDL_LoadFunction(xlib, "XInternAtom"));
    auto getProperty =
        reinterpret_cast<decltype(&XGetWindowProperty)>(SDL_LoadFunction(xlib, "XGetWindowProperty"));
    auto freeData = reinterpret_cast<decltype(&XFree)>(SDL_LoadFunction(xlib, "XFree"));
    auto rootWindow =
        reinterpret_cast<decltype(&XDefaultRootWindow)>(SDL_LoadFunction(xlib, "XDefaultRootWindow"));
    if (!internAtom || !getProperty || !freeData || !rootWindow) return true;
    Display* display = info.info.x11.display;
    const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = getProperty(display, rootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                   &format, &items, &after, &data);
    if (data) freeData(data);
    return status == Success && type == XA_WINDOW && items > 0;
}
#else
bool x11WindowManagerRuns(SDL_Window*) { return true; }
#endif

} // namespace

DesktopLoop::DesktopLoop(DesktopOptions options) : m_options(std::move(options)) {}

DesktopLoop::~DesktopLoop()
{
    TextureCache::instance().stopDecoding();
    if (Director* d = Director::current()) {
        if (d->getRenderer() == m_renderer.get()) d->setRenderer(nullptr);
    }
    MessageBox::setWindow(nullptr);
    m_renderer.reset();
    if (m_window) SDL_DestroyWindow(m_window);
    // The video subsystem stays up until the process ends (the GL driver is
    // pinned for the process, see SdlRenderer).
}

bool DesktopLoop::open()
{
    if (m_opened) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logError("cannot start video: %s", SDL_GetError());
        return false;
    }
    // Left to choose, SDL ends on its offscreen driver when no display
    // answers: the game would run unseen. Only a driver asked for by name
    // (SDL_VIDEODRIVER, as the tests and the Java host's headless runs do)
    // may be one without a screen.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (invisibleVideoDriver(driver) && !(asked && *asked)) {
        logInfo("no display: SDL fell back to its '%s' video driver", driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        m_noDisplay = true;
        return false;
    }
    m_opened = true;
    StartTrace::mark("video started");
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (m_options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (m_options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m_options.width, m_options.height, flags);
    if (!m_window) {
        logError("cannot create the window: %s", SDL_GetError());
        return false;
    }
    StartTrace::mark("window created");
    m_renderer = SdlRenderer::createForWindow(m_window);
    if (!m_renderer) return false;
    StartTrace::mark("renderer created");
    MessageBox::setWindow(m_window);
    // The device opens on a background thread while the game builds its first
    // screen (after the renderer: SDL's hints and subsystems are set up by
    // then, so the opener only reads them).
    if (m_options.audio) AudioEngine::setInstance(DeferredAudioEngine::openDefault());
    StartTrace::mark("audio opening");

    Director& director = Director::instance();
    director.setRenderer(m_renderer.get());
    director.setDrawEnabled(true);
    updateFrameSize();
    if (m_surfaceCreated) m_surfaceCreated(m_drawW, m_drawH);
    StartTrace::mark("game launched");
    return true;
}

void DesktopLoop::updateFrameSize()
{
    int winW = 0, winH = 0, drawW = 0, drawH = 0;
    SDL_GetWindowSize(m_window, &winW, &winH);
    if (SDL_GetRendererOutputSize(m_renderer->sdlRenderer(), &drawW, &drawH) != 0) {
        drawW = winW;
        drawH = winH;
    }
    // Some window managers report an empty window while it is minimised: keep
    // the last real size rather than divide by zero in the touch conversion.
    if (drawW <= 0 || drawH <= 0 || winW <= 0 || winH <= 0) return;
    m_drawW = drawW;
    m_drawH = drawH;
    m_pixelRatioX = float(m_drawW) / float(winW);
    m_pixelRatioY = float(m_drawH) / float(winH);
    logDebug("frame %dx%d pixels, window %dx%d", m_drawW, m_drawH, winW, winH);
    Director::instance().setFrameSize(Size(float(m_drawW), float(m_drawH)));
}

int DesktopLoop::run()
{
    if (!open()) return 1;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    while (!m_quit) {
        Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (a dragged window, a debugger) must not turn into one huge step.
        float dt = float(std::min(0.25, double(now - last) / freq));
        last = now;
        if (!frame(dt)) break;
        if (m_options.maxFrames > 0 && m_frames >= m_options.maxFrames) break;
        const double interval = Director::instance().getAnimationInterval();
        const double spent = double(SDL_GetPerformanceCounter() - now) / freq;
        if (!Director::instance().isAnimating()) {
            SDL_WaitEventTimeout(nullptr, 100); // stopped loop: sleep until something happens
        } else if (spent < interval) {
            SDL_Delay(Uint32((interval - spent) * 1000.0));
        }
    }
    return 0;
}

bool DesktopLoop::frame(float dt)
{
    if (!open()) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (m_eventHook && m_eventHook(e)) continue;
        handleEvent(e);
    }
    if (m_quit) return false;
    Director& director = Director::instance();
    AudioEngine::instance().update(dt);
    if (director.isAnimating()) {
        m_renderer->beginFrame({0, 0, 0, 255});
        director.tick(dt);
        m_renderer->present();
        StartTrace::firstFrame();
    }
    ++m_frames;
    return !m_quit;
}

int DesktopLoop::touchIdForFinger(int64_t finger)
{
    auto it = m_fingers.find(finger);
    if (it != m_fingers.end()) return it->second;
    return m_fingers[finger] = m_nextFinger++;
}

void DesktopLoop::enterBackground()
{
    if (m_background) return;
    m_background = true;
    if (Application* app = Application::instance()) app->applicationDidEnterBackground();
}

void DesktopLoop::enterForeground()
{
    if (!m_background) return;
    m_background = false;
    if (Application* app = Application::instance()) app->applicationWillEnterForeground();
}

void DesktopLoop::toggleFullscreen()
{
    if (!m_window) return;
    if (m_coverFullscreen) {
        // Back to the window as it was.
        m_coverFullscreen = false;
        SDL_SetWindowSize(m_window, m_windowed.w, m_windowed.h);
        SDL_SetWindowPosition(m_window, m_windowed.x, m_windowed.y);
    } else if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        if (SDL_SetWindowFullscreen(m_window, 0) != 0)
            logWarning("cannot leave full screen: %s", SDL_GetError());
    } else if (x11WindowManagerRuns(m_window)) {
        if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            logWarning("cannot go full screen: %s", SDL_GetError());
    } else {
        // Without a window manager nobody carries out SDL's full-screen
        // request, yet SDL takes the screen's size as the window's: the game
        // drew a zoomed picture cut by the unchanged window. The window itself
        // is made to cover the screen instead.
        const int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(display, &screen) != 0) {
            logWarning("cannot go full screen: %s", SDL_GetError());
        } else {
            SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
            SDL_GetWindowSize(m_window, &m_windowed.w, &m_windowed.h);
            m_coverFullscreen = true;
            SDL_SetWindowPosition(m_window, screen.x, screen.y);
            SDL_SetWindowSize(m_window, screen.w, screen.h);
            SDL_RaiseWindow(m_window);
        }
    }
    updateFrameSize();
}

bool DesktopLoop::isFullscreen() const
{
    return m_window && (m_coverFullscreen || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP));
}

void DesktopLoop::handleEvent(const SDL_Event& e)
{
    TouchDispatcher& touches = Director::instance().getTouchDispatcher();
    auto mouseView = [&](int x, int y) { return Vec2(float(x) * m_pixelRatioX, float(y) * m_pixelRatioY); };
    auto fingerView = [&](float x, float y) { return Vec2(x * float(m_drawW), y * float(m_drawH)); };

    switch (e.type) {
    case SDL_QUIT:
        m_quit = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        m_mouseDown = true;
        touches.handleTouchesBegan({{0, mouseView(e.button.x, e.button.y)}});
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
        touches.handleTouchesMoved({{0, mouseView(e.motion.x, e.motion.y)}});
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
        m_mouseDown = false;
        touches.handleTouchesEnded({{0, mouseView(e.button.x, e.button.y)}});
        break;
    case SDL_FINGERDOWN:
        touches.handleTouchesBegan(
            {{touchIdForFinger(e.tfinger.fingerId), fingerView(e.tfinger.x, e.tfinger.y)}});
        break;
    case SDL_FINGERMOTION:
        if (!m_fingers.count(e.tfinger.fingerId)) break;
        touches.handleTouchesMoved({{m_fingers[e.tfinger.fingerId], fingerView(e.tfinger.x, e.tfinger.y)}});
        break;
    case SDL_FINGERUP:
        if (!m_fingers.count(e.tfinger.fingerId)) break;
        touches.handleTouchesEnded({{m_fingers[e.tfinger.fingerId], fingerView(e.tfinger.x, e.tfinger.y)}});
        m_fingers.erase(e.tfinger.fingerId);
        break;
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
            touches.dispatchBackKey();
        } else if (e.key.keysym.sym == SDLK_F11) {
            toggleFullscreen();
        }
        break;
    case SDL_RENDER_DEVICE_RESET:
        // The host's "surface re-created" call: the game restores what it needs
        // and tells its screens (the picture data of old textures is gone).
        logWarning("render device reset");
        Texture::rebuildAll();
        updateFrameSize();
        if (m_surfaceCreated) m_surfaceCreated(m_drawW, m_drawH);
        break;
    case SDL_RENDER_TARGETS_RESET:
        // What render targets held is gone; they are filled anew each time
        // they are drawn into, so nothing needs restoring.
        logWarning("render targets reset");
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            enterForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateFrameSize();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

} // namespace engine
