// The bridge class com.Hollenby.Sprocketry.GarageNative: the natives a Java
// host calls. The thread that first calls nativeInit becomes the game's
// thread; every other entry point called from another thread is handed to
// Host_Callbacks, which queues it (bounded) for the game's frames (the engine
// is single-threaded).
#include "engine/base/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/MessageBox.hpp"
#include "engine/runtime/DesktopLoop.hpp"
#include "engine/scene/Director.hpp"
#include "game/app/NativeEntry.hpp"
#include "game/host/Host_Callbacks.hpp"
#include "game/jni/JniBridge.hpp"
#include "game/jni/JniHost.hpp"

#include <jni.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

static_assert(Native_Interface_Version == JNI_VERSION_1_4);

namespace
{

struct Bridge {
    JniHost* host = nullptr; // owned by HostPlatform::current()
    jint loadVersion = 0;
    std::unique_ptr<engine::DesktopLoop> loop;
    bool finishAsked = false;
};
Bridge& bridge()
{
    static Bridge b;
    return b;
}

// Only one nativeInit opens the game: two would share SDL's video and audio
// (the mixer then fails at exit). One that comes while the game is opening
// waits for it, then takes the surface's second-call path.
struct Opening {
    enum class State { Closed, Opening, Open };
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Closed;
    std::thread::id opener;
};
Opening& opening()
{
    static Opening o;
    return o;
}

// Asked of the host when the player closes the game's window.
const HostMethod Finish{"com/Hollenby/Sprocketry/GarageActivity", "finish", "()V"};

bool headless()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "offscreen") == 0;
}

engine::TouchDispatcher& touches() { return engine::Director::instance().getTouchDispatcher(); }

// Touch arrays from Java: the shortest of the three decides the count, and
// points that are not finite numbers are dropped (nothing the host sends can
// read past an array or put a NaN into a hit test).
std::vector<engine::TouchPoint> readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    if (!ids || !xs || !ys) return {};
    const jsize n = std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    const size_t count = size_t(n);
    std::vector<jint> id(count);
    std::vector<jfloat> x(count), y(count);
    env->GetIntArrayRegion(ids, 0, n, id.data());
    env->GetFloatArrayRegion(xs, 0, n, x.data());
    env->GetFloatArrayRegion(ys, 0, n, y.data());
    std::vector<engine::TouchPoint> points;
    for (jsize i = 0; i < n; ++i)
        if (std::isfinite(x[size_t(i)]) && std::isfinite(y[size_t(i)]))
            points.push_back({id[size_t(i)], engine::Vec2(x[size_t(i)], y[size_t(i)])});
    return points;
}

std::vector<engine::TouchPoint> onePoint(jint id, jfloat x, jfloat y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) return {};
    return {{id, engine::Vec2(x, y)}};
}

bool openGame(jint width, jint height)
{
    Host_Callbacks::Set_Game_Thread(std::this_thread::get_id());
    auto& files = engine::FileUtils::instance();
    if (const char* data = std::getenv("GARAGE_DATA"); data && *data) files.setWritablePath(data);
    // The process is the host's (/proc/self/exe names the Java VM): without
    // GARAGE_ASSETS the assets installed beside this library are the game's.
    static const char anchor = 0;
    const char* assets = std::getenv("GARAGE_ASSETS");
    const std::string root =
        engine::chooseAssetRoot({assets ? assets : "", engine::fileHoldingAddress(&anchor),
                                 GARAGE_INSTALLED_ASSETS_FROM_JNI, files.assetRoot()});
    if (root != files.assetRoot()) files.setAssetRoot(root);
    engine::logInfo("assets: %s", files.assetRoot().c_str());
    if (!files.isFileExist("MAINSCREEN_Bg.png"))
        engine::logWarning("no game pictures in '%s' (set GARAGE_ASSETS)", files.assetRoot().c_str());

    engine::DesktopOptions options;
    options.width = std::max(1, int(width));
    options.height = std::max(1, int(height));
    auto loop = std::make_unique<engine::DesktopLoop>(options);
    loop->setSurfaceCreated([](int w, int h) { Native_Renderer_Init(w, h); });
    if (!loop->open()) {
        engine::logError("nativeInit: the game's window could not be opened");
        return false;
    }
    // Offscreen there is no one to click a box away: boxes are recorded only.
    if (headless()) engine::MessageBox::setWindow(nullptr);
    engine::MessageBox::setPresenter([](const std::string& title, const std::string& message) {
        return bridge().host && bridge().host->showMessageBox(title, message);
    });
    bridge().loop = std::move(loop);
    return true;
}

// True when this call opened the game (or failed to: then a later call tries again).
bool openOnce(jint width, jint height)
{
    using State = Opening::State;
    Opening& o = opening();
    std::unique_lock lock(o.mutex);
    // The opener itself never waits for its own opening.
    if (o.state == State::Opening && o.opener == std::this_thread::get_id()) return false;
    o.changed.wait(lock, [&] { return o.state != State::Opening; });
    if (o.state == State::Open) return false;
    o.state = State::Opening;
    o.opener = std::this_thread::get_id();
    lock.unlock();
    const bool opened = openGame(width, height);
    if (!opened) Host_Callbacks::Set_Game_Thread({});
    lock.lock();
    o.state = opened ? State::Open : State::Closed;
    lock.unlock();
    o.changed.notify_all();
    return true;
}

} // namespace

jint Jni_Bridge_Load_Version() { return bridge().loadVersion; }

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    // A second load (the same library reached again) keeps the first host.
    if (!bridge().host) {
        auto host = std::make_unique<JniHost>(vm);
        bridge().host = host.get();
        HostPlatform::setCurrent(std::move(host));
    }
    bridge().loadVersion = Native_Library_Load(vm);
    return bridge().loadVersion;
}

JNIEXPORT void JNICALL Java_com_Hollenby_Sprocketry_GarageNative_nativeInit(JNIEnv*, jclass, jint width,
                                                                            jint height)
{
    if (openOnce(width, height)) return;
    // The surface was made again: the game's second-call path.
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Surface_Init,
                            [width, height] { Native_Renderer_Init(width, height); });
}

JNIEXPORT void JNICALL Java_com_Hollenby_Sprocketry_GarageNative_nativeRender(JNIEnv*, jclass)
{
    Bridge& b = bridge();
    // The thread first: only the game's thread writes the loop.
    if (!Host_Callbacks::On_Game_Thread() || !b.loop) return; // not its thread, or no game yet
    Host_Callbacks::Run_Pending();
    // Fixed frames: the host paces them at the frame interval.
    const float dt = float(engine::Director::instance().getAnimationInterval());
    if (!b.loop->frame(dt) && !b.finishAsked) {
        b.finishAsked = true;
        HostPlatform::current().callStaticVoidMethod(Finish);
    }
}

JNIEXPORT void JNICALL Java_com_Hollenby_Sprocketry_GarageNative_nativeTouchesBegin(JNIEnv*, jclass, jint id,
                                                                                    jfloat x, jfloat y)
{
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Touch, [p = onePoint(id, x, y)] {
        if (!p.empty()) touches().handleTouchesBegan(p);
    });
}

JNIEXPORT void JNICALL Java_com_Hollenby_Sprocketry_GarageNative_nativeTouchesMove(JNIEnv* env, jclass,
                                                                                   jintArray ids,
                                                                                   jfloatArray xs,
                                                                                   jfloatArray ys)
{
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Touch, [p = readTouches(env, ids, xs, ys)] {
        if (!p.empty()) touches().handleTouchesMoved(p);
    });
}

JNIEXPORT void JNICALL Java_com_Hollenby_Sprocketry_GarageNative_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                                  jfloat x, jfloat y)
{
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Touch, [p = onePoint(id, x, y)] {
        if (!p.empty()) touches().handleTouchesEnded(p);
    });
}

JNIEXPORT void JNICALL Java_com_Hollenby_Sprocketry_GarageNative_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                                     jintArray ids,
                                                                                     jfloatArray xs,
                                                                                     jfloatArray ys)
{
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Touch, [p = readTouches(env, ids, xs, ys)] {
        if (!p.empty()) touches().handleTouchesCancelled(p);
    });
}

JNIEXPORT void JNICALL Java_com_Hollenby_Sprocketry_GarageNative_nativeKeyBack(JNIEnv*, jclass)
{
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Back_Key, [] { touches().dispatchBackKey(); });
}

JNIEXPORT void JNICALL Java_com_Hollenby_Sprocketry_GarageNative_nativeOnPause(JNIEnv*, jclass)
{
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Lifecycle, [] {
        if (engine::Application* app = engine::Application::instance()) app->applicationDidEnterBackground();
    });
}

JNIEXPORT void JNICALL Java_com_Hollenby_Sprocketry_GarageNative_nativeOnResume(JNIEnv*, jclass)
{
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Lifecycle, [] {
        if (engine::Application* app = engine::Application::instance()) app->applicationWillEnterForeground();
    });
}

JNIEXPORT void JNICALL Java_com_Hollenby_Sprocketry_GarageNative_ScaleMyView(JNIEnv* env, jobject,
                                                                             jstring text)
{
    int n = 0;
    if (text) {
        const char* chars = env->GetStringUTFChars(text, nullptr);
        if (!chars) return; // out of memory: the VM has an exception pending for the caller
        n = Host_Callbacks::Parse_View_Scale(chars);
        env->ReleaseStringUTFChars(text, chars);
    }
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::View_Scale, [n] { Host_Callbacks::ScaleMyView(n); });
}

JNIEXPORT void JNICALL Java_com_Hollenby_Sprocketry_GarageNative_saveShareCallback(JNIEnv*, jobject)
{
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Share_Done, Host_Callbacks::saveShareCallback);
}

JNIEXPORT void JNICALL Java_com_Hollenby_Sprocketry_GarageNative_isAdColonyAdAvailable(JNIEnv*, jobject)
{
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Ad_Availability,
                            Host_Callbacks::isAdColonyAdAvailable);
}

JNIEXPORT void JNICALL Java_com_Hollenby_Sprocketry_GarageNative_AdColonyVideoShown(JNIEnv*, jobject)
{
    Host_Callbacks::Deliver(Host_Callbacks::Call_Kind::Ad_Availability, Host_Callbacks::AdColonyVideoShown);
}

} // extern "C"
