#include "game/app/NativeEntry.hpp"

#include "engine/base/Log.hpp"
#include "engine/base/NotificationCenter.hpp"
#include "engine/platform/StartTrace.hpp"
#include "engine/scene/Director.hpp"
#include "game/app/GameApplication.hpp"

#include <memory>

namespace
{
void* g_virtualMachine = nullptr;

std::unique_ptr<GameApplication>& application()
{
    static std::unique_ptr<GameApplication> app;
    return app;
}
} // namespace

int32_t Native_Library_Load(void* hostVirtualMachine)
{
    g_virtualMachine = hostVirtualMachine;
    return Native_Interface_Version;
}

void* Native_Host_Virtual_Machine() { return g_virtualMachine; }

void Native_Renderer_Init(int32_t width, int32_t height)
{
    auto& app = application();
    if (!app) {
        engine::Director::instance().setFrameSize(engine::Size(float(width), float(height)));
        app = std::make_unique<GameApplication>();
        engine::StartTrace::mark("application made");
        if (!app->applicationDidFinishLaunching()) engine::logError("the game did not start");
        return;
    }
    // The surface was re-created. Our renderer has no cached GL state, shaders
    // or primitive-drawing set-up to restore, so the notification is all there
    // is to do. Trade-off: after an SDL render-device reset the picture data of
    // loaded textures is gone and the engine cannot reload it yet; the running
    // screen is kept as it is (it is never rebuilt here).
    engine::NotificationCenter::instance().postNotification(Event_Come_To_Foreground);
}

void Native_Shutdown()
{
    if (engine::Director* director = engine::Director::current()) director->end();
    application().reset();
}
