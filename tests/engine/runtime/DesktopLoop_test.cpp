/*
 * Feeds hand-built SDL events to a DesktopLoop and checks what reaches the running layer, the
 * director and the application. The fixture opens a loop without audio, starts a scene with a
 * recording layer from the surface callback and runs one frame. After that a test sends events
 * through the mouse and window helpers, or straight to handleEvent, and reads back what the layer
 * noted. The display check at the end builds its own loop, because the fixture's SetUp names a
 * video driver.
 */
#include "engine/runtime/DesktopLoop.hpp"

#include "engine/platform/Application.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Scene.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace
{

// Flattens the input callbacks into one list in order of arrival, so a test can check order, touch
// id and position by index.
class Recorder : public Layer
{
  public:
    static RefPtr<Recorder> create()
    {
        RefPtr<Recorder> r(new Recorder());
        r->init();
        r->setTouchEnabled(true);
        r->setKeypadEnabled(true);
        return r;
    }
    void touchesBegan(const std::vector<Touch*>& t) override { log("began", t); }
    void touchesMoved(const std::vector<Touch*>& t) override { log("moved", t); }
    void touchesEnded(const std::vector<Touch*>& t) override { log("ended", t); }
    // A back key has no touch, so it carries -1, which keeps it apart from the mouse's id 0.
    void backKeyPressed() override { events.push_back({"back", -1, {}}); }

    struct Event {
        std::string what;
        int id;
        Vec2 design;
    };
    std::vector<Event> events;

  private:
    // Adds one entry per touch, so a callback with two touches gives two entries. Id and position
    // are copied during the call, and no Touch pointer is kept.
    void log(const char* what, const std::vector<Touch*>& t)
    {
        for (Touch* touch : t)
            events.push_back({what, touch->getId(), touch->getLocation()});
    }
};

// Counts the lifecycle calls. It is never handed to the loop: creating one is all a test does for
// the calls to arrive.
class LifecycleApp : public Application
{
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0;
};

class DesktopLoopTest : public ::testing::Test
{
  protected:
    // The driver name must be in the environment before open() runs. The last argument of setenv
    // is 0, so a driver already chosen by the caller is kept.
    void SetUp() override
    {
        // Asked for by name: a window on no display is refused when SDL only
        // fell back to its offscreen driver.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Director::reset();
        DesktopOptions opt;
        opt.audio = false;
        m_loop = std::make_unique<DesktopLoop>(opt);
        // Runs for the first surface and again after a device reset. The size and the count are
        // updated on each call, but the scene is built on the first only, so a reset cannot
        // replace the layer under test.
        m_loop->setSurfaceCreated([&](int w, int h) {
            m_surface = {float(w), float(h)};
            if (++m_surfaceCalls > 1) return; // the game's later calls only restore
            auto scene = Scene::create();
            m_layer = Recorder::create();
            scene->addChild(m_layer);
            Director::instance().runWithScene(scene);
        });
        // GTEST_SKIP returns from SetUp at once, and the test body is then not run.
        if (!m_loop->open()) GTEST_SKIP() << "no video driver for a window";
        m_loop->frame(1 / 60.0f);
    }
    void TearDown() override
    {
        // The director was given the loop's renderer, so the loop is ended first and the director
        // is reset straight after, before the next test.
        m_loop.reset();
        Director::reset();
    }

    // SDL_Event is a union, so the position has to go into the member that belongs to the type:
    // motion for moves, button for presses and releases.
    void mouse(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        m_loop->handleEvent(e);
    }
    // Only the kind of window event is filled in. Its size fields stay zero, so they tell the loop
    // nothing about the window.
    void window(Uint8 event)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        m_loop->handleEvent(e);
    }

    std::unique_ptr<DesktopLoop> m_loop;
    RefPtr<Recorder> m_layer;
    Size m_surface;
    // Tells the first surface call, which builds the scene, from later ones.
    int m_surfaceCalls = 0;
};

TEST_F(DesktopLoopTest, SurfaceCallbackGetsTheDrawableSize)
{
    EXPECT_EQ(m_surface, Size(1024, 768));
    EXPECT_EQ(Director::instance().getFrameSize(), Size(1024, 768));
    EXPECT_EQ(Director::instance().getRenderer(), m_loop->renderer());
    EXPECT_EQ(m_surfaceCalls, 1);
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    m_loop->handleEvent(reset); // lost device: the surface-created call again
    EXPECT_EQ(m_surfaceCalls, 2);
}

// The window is as large as the design area, so x passes through and y is turned over: a press at
// y 68 arrives as 768 - 68 = 700. The move before the press must leave no entry, hence three and
// not four.
TEST_F(DesktopLoopTest, MouseIsTouchZeroInDesignCoordinates)
{
    mouse(SDL_MOUSEMOTION, 5, 5); // no button down: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 100, 68);
    mouse(SDL_MOUSEMOTION, 200, 168);
    mouse(SDL_MOUSEBUTTONUP, 300, 268);
    ASSERT_EQ(m_layer->events.size(), 3u);
    EXPECT_EQ(m_layer->events[0].what, "began");
    EXPECT_EQ(m_layer->events[0].id, 0);
    EXPECT_EQ(m_layer->events[0].design, Vec2(100, 700)); // y flipped
    EXPECT_EQ(m_layer->events[1].design, Vec2(200, 600));
    EXPECT_EQ(m_layer->events[2].what, "ended");
    EXPECT_EQ(m_layer->events[2].design, Vec2(300, 500));
}

TEST_F(DesktopLoopTest, FingersAreTouchesOfTheirOwn)
{
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        m_loop->handleEvent(e);
    };
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 78, 0.0f, 1.0f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f); // unknown finger: ignored
    ASSERT_EQ(m_layer->events.size(), 3u);
    // SDL gives finger positions as fractions of the window with y down: 0.5 * 1024 = 512, and 768
    // - 0.25 * 768 = 576. The second finger, at (0, 1), is the bottom left corner and lands on (0,
    // 0).
    EXPECT_EQ(m_layer->events[0].design, Vec2(512, 576));
    EXPECT_EQ(m_layer->events[1].design, Vec2(0, 0));
    // The touch ids need not be SDL's 77 and 78. They only have to differ, and the release has to
    // carry the id its press was given.
    EXPECT_NE(m_layer->events[0].id, m_layer->events[1].id);
    EXPECT_EQ(m_layer->events[2].what, "ended");
    EXPECT_EQ(m_layer->events[2].id, m_layer->events[0].id);
}

TEST_F(DesktopLoopTest, EscapeAndAcBackAreTheBackKey)
{
    for (SDL_Keycode key : {SDL_Keycode(SDLK_ESCAPE), SDL_Keycode(SDLK_AC_BACK)}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        m_loop->handleEvent(e);
    }
    ASSERT_EQ(m_layer->events.size(), 2u);
    EXPECT_EQ(m_layer->events[1].what, "back");
}

// Losing focus and being minimised come as two events for one step into the background, and the
// way back is doubled too. Each pair must reach the application as a single call.
TEST_F(DesktopLoopTest, MinimiseAndFocusMapToOneBackgroundAndForegroundEach)
{
    LifecycleApp app;
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(m_loop->isInBackground());
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
    EXPECT_FALSE(m_loop->isInBackground());
}

TEST_F(DesktopLoopTest, AWindowShrunkToOnePixelAndBackOrMadeFullScreenAndBackGoesOn)
{
    // Changes the real window first and then reports it, since the event carries no size. The
    // result is that of frame(), which is true while the loop goes on.
    auto resize = [&](int w, int h) {
        SDL_SetWindowSize(m_loop->window(), w, h);
        window(SDL_WINDOWEVENT_SIZE_CHANGED);
        return m_loop->frame(1 / 60.0f);
    };
    EXPECT_TRUE(resize(1, 1));
    EXPECT_TRUE(resize(1024, 768));
    EXPECT_EQ(Director::instance().getFrameSize(), Size(1024, 768));
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    m_loop->handleEvent(f11); // full screen where the driver can
    EXPECT_TRUE(m_loop->frame(1 / 60.0f));
    m_loop->handleEvent(f11); // and back
    EXPECT_TRUE(m_loop->frame(1 / 60.0f));
    // Touches still land where they should.
    const Size frame = Director::instance().getFrameSize();
    // Full screen may have left another frame size, so the press goes to the middle of whatever it
    // is now. That is the middle of the design area, (512, 384), give or take the rounding to
    // whole pixels.
    mouse(SDL_MOUSEBUTTONDOWN, int(frame.width / 2), int(frame.height / 2));
    mouse(SDL_MOUSEBUTTONUP, int(frame.width / 2), int(frame.height / 2));
    // An assertion, because back() on an empty list is undefined.
    ASSERT_FALSE(m_layer->events.empty());
    EXPECT_NEAR(m_layer->events.back().design.x, 512, 2);
    EXPECT_NEAR(m_layer->events.back().design.y, 384, 2);
}

// Each key-down switches the mode by itself; no key-up is sent in between.
TEST_F(DesktopLoopTest, F11GoesFullScreenAndBack)
{
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    EXPECT_FALSE(m_loop->isFullscreen());
    m_loop->handleEvent(f11);
    EXPECT_TRUE(m_loop->isFullscreen());
    m_loop->handleEvent(f11);
    EXPECT_FALSE(m_loop->isFullscreen());
}

TEST_F(DesktopLoopTest, QuitEndsTheLoop)
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    // Goes through SDL's own queue instead of handleEvent, so frame() has to fetch the event
    // itself.
    SDL_PushEvent(&e);
    EXPECT_FALSE(m_loop->frame(1 / 60.0f));
    EXPECT_TRUE(m_loop->quitRequested());
}

// With no display, SDL left to choose falls back to a driver without a screen:
// open() refuses that rather than run a game nobody sees.
TEST(DesktopLoopDisplay, NoDisplayAndNoDriverAskedForOpensNoWindow)
{
    const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::pair<std::string, std::string>> saved;
    // The values are copied into strings, since the pointer from getenv may not outlive the
    // unsetenv below. Variables that were not set are not saved and so stay unset afterwards.
    for (const char* name : names)
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    for (const char* name : names)
        ::unsetenv(name);
    Director::reset();
    {
        // The inner scope ends the loop before the environment is put back. The checks are EXPECT,
        // so a failed one still reaches the restoring loop.
        DesktopOptions opt;
        opt.audio = false;
        DesktopLoop loop(opt);
        EXPECT_FALSE(loop.open());
        EXPECT_TRUE(loop.noDisplay());
        EXPECT_EQ(loop.window(), nullptr);
    }
    for (const auto& [name, value] : saved)
        ::setenv(name.c_str(), value.c_str(), 1);
    Director::reset();
}

} // namespace
