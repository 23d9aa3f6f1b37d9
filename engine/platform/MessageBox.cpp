/*
 * Records and logs a box first, then offers it to the presenter, and turns to SDL only when the
 * presenter is absent or declines and a window is set. The functions share one state without a
 * lock, so they belong on one thread.
 */
#include "engine/platform/MessageBox.hpp"

#include "engine/base/Log.hpp"

#include <SDL.h>

namespace engine
{

namespace
{
struct State {
    SDL_Window* window = nullptr;
    MessageBox::Presenter presenter;
    std::vector<MessageBox::Shown> shown;
};
// Built on first use, so a call during another file's static initialisation finds it ready.
State& state()
{
    static State s;
    return s;
}
} // namespace

void MessageBox::show(const std::string& message, const std::string& title)
{
    State& s = state();
    s.shown.push_back({title, message});
    logInfo("message box '%s': %s", title.c_str(), message.c_str());
    if (s.presenter && s.presenter(title, message)) return;
    if (!s.window) return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), s.window) != 0)
        logWarning("cannot show the message box: %s", SDL_GetError());
}

void MessageBox::setWindow(SDL_Window* window) { state().window = window; }
void MessageBox::setPresenter(Presenter presenter) { state().presenter = std::move(presenter); }
const std::vector<MessageBox::Shown>& MessageBox::recorded() { return state().shown; }
void MessageBox::clearRecorded() { state().shown.clear(); }

} // namespace engine
