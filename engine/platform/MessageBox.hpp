#pragma once
// A simple message box. In a window it is SDL's modal message box on that
// window; without a window (headless runs, tests) it is only recorded and
// logged. Every box is recorded either way. A host application that shows boxes
// itself (a phone host) installs a presenter; the engine's own box is the
// fallback when there is none or it declines.
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine
{

class MessageBox
{
  public:
    struct Shown {
        std::string title;
        std::string message;
    };
    static void show(const std::string& message, const std::string& title);
    // The window boxes attach to; null (the default) means headless.
    static void setWindow(SDL_Window* window);
    // Returns true when it showed the box; null (the default) removes it.
    using Presenter = std::function<bool(const std::string& title, const std::string& message)>;
    static void setPresenter(Presenter presenter);
    static const std::vector<Shown>& recorded();
    static void clearRecorded();
};

} // namespace engine
