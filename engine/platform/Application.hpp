#pragma once
// The application object the game derives from. Exactly one exists at a time;
// constructing it makes it Application::instance() (destroying it clears that).
// The platform (desktop main loop, headless driver, a host) calls:
//   applicationDidFinishLaunching() once, after the renderer and the director
//     exist (the game sets the design size, starts music, runs its first scene);
//   applicationDidEnterBackground() when the window is minimised or loses focus;
//   applicationWillEnterForeground() when it comes back.
namespace engine
{

class Application
{
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application, or null.
    static Application* instance();

    // False aborts the start-up.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace engine
