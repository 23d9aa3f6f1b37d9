/*
 * Tracks the live application in one file-local pointer, which the destructor resets only while it
 * still points at the object being destroyed.
 */
#include "engine/platform/Application.hpp"

#include <cassert>

namespace engine
{

namespace
{
Application* g_application = nullptr;
}

Application::Application()
{
    assert(!g_application && "only one Application at a time");
    g_application = this;
}

Application::~Application()
{
    if (g_application == this) g_application = nullptr;
}

Application* Application::instance() { return g_application; }

} // namespace engine
