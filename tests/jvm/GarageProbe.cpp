// Test-only natives of garagetests.GarageProbe: what the JVM tests read of the
// game living in libgarage_jni (this library links it and shares its state).
// All of them but onGameThread run on the game's thread.
#include "engine/audio/AudioEngine.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/NotificationCenter.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/KeyValueStore.hpp"
#include "engine/platform/MessageBox.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"
#include "game/app/GameState.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/host/HostPlatform.hpp"
#include "game/host/Host_Callbacks.hpp"
#include "game/jni/JniBridge.hpp"
#include "game/race/Race_Box2d.hpp"

#include <jni.h>

#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Lines gathered by the sink that startLog adds and handed out by takeLog. Being a function's
// static, the list is made on first use and is ready whenever the first line arrives.
std::vector<std::string>& logLines()
{
    static std::vector<std::string> lines;
    return lines;
}

std::map<std::string, int>& notificationCounts()
{
    static std::map<std::string, int> counts;
    return counts;
}

// A null Java string, or characters the JVM could not provide, becomes an empty string. The
// characters are copied before release, as the pointer is not valid after it.
std::string text(JNIEnv* env, jstring s)
{
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

jobjectArray strings(JNIEnv* env, const std::vector<std::string>& values)
{
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(jsize(values.size()), stringClass, nullptr);
    for (size_t i = 0; i < values.size(); ++i) {
        jstring s = env->NewStringUTF(values[i].c_str());
        env->SetObjectArrayElement(array, jsize(i), s);
        // Each local reference is dropped at once. They would otherwise pile up until the native
        // call returns, and a long log could fill the JVM's local reference table.
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(stringClass);
    return array;
}

// The race is looked for as the first child of the running scene. The result is null with no
// scene, an empty scene or another screen in front, and the pointer is borrowed from the scene, so
// it must not be kept.
Race_Box2d* runningRace()
{
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<Race_Box2d*>(scene->getChildren().front().get());
}
} // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_garagetests_GarageProbe_libraryLoadVersion(JNIEnv*, jclass)
{
    return Jni_Bridge_Load_Version();
}

JNIEXPORT jboolean JNICALL Java_garagetests_GarageProbe_onGameThread(JNIEnv*, jclass)
{
    return Host_Callbacks::On_Game_Thread();
}

JNIEXPORT void JNICALL Java_garagetests_GarageProbe_startLog(JNIEnv*, jclass)
{
    // The static's initialiser runs once, so calling startLog again does not add a second sink and
    // double the lines.
    static const int sink =
        engine::Log::addSink([](engine::LogLevel, const std::string& line) { logLines().push_back(line); });
    (void)sink;
}

JNIEXPORT jobjectArray JNICALL Java_garagetests_GarageProbe_takeLog(JNIEnv* env, jclass)
{
    std::vector<std::string> lines;
    // The swap leaves the shared list empty, so a line is handed out once and the next call
    // returns just what came since.
    lines.swap(logLines());
    return strings(env, lines);
}

JNIEXPORT jobjectArray JNICALL Java_garagetests_GarageProbe_takeMessageBoxes(JNIEnv* env, jclass)
{
    std::vector<std::string> boxes;
    for (const auto& box : engine::MessageBox::recorded())
        boxes.push_back(box.title + "|" + box.message);
    engine::MessageBox::clearRecorded();
    return strings(env, boxes);
}

// Gives the type name of the scene's first child, which is where runningRace also looks, or the
// scene's own when it has no children. With no scene the name is empty, not null.
JNIEXPORT jstring JNICALL Java_garagetests_GarageProbe_screenName(JNIEnv* env, jclass)
{
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    std::string name;
    if (scene)
        name = scene->getChildren().empty() ? scene->typeName() : scene->getChildren().front()->typeName();
    return env->NewStringUTF(name.c_str());
}

JNIEXPORT jboolean JNICALL Java_garagetests_GarageProbe_isAnimating(JNIEnv*, jclass)
{
    return engine::Director::instance().isAnimating();
}

JNIEXPORT jboolean JNICALL Java_garagetests_GarageProbe_isMusicPlaying(JNIEnv*, jclass)
{
    return engine::AudioEngine::instance().isBackgroundMusicPlaying();
}

JNIEXPORT void JNICALL Java_garagetests_GarageProbe_watch(JNIEnv* env, jclass, jstring name)
{
    // The static list holds the subscriptions beyond this call; a local one would be destroyed on
    // return.
    static std::vector<engine::NotificationCenter::Subscription> kept;
    const std::string key = text(env, name);
    // Set to 0 before the observer exists, so watching a name again starts its count afresh.
    notificationCounts()[key] = 0;
    // The observer owns a copy of the key, since the local string is gone by the time a
    // notification arrives.
    kept.push_back(engine::NotificationCenter::instance().addObserver(
        key, [key](engine::Ref*) { ++notificationCounts()[key]; }));
}

JNIEXPORT jint JNICALL Java_garagetests_GarageProbe_notificationCount(JNIEnv* env, jclass, jstring name)
{
    // A name that was not watched gets a new entry and reads as 0, the same as one watched but not
    // yet posted.
    return notificationCounts()[text(env, name)];
}

JNIEXPORT jfloat JNICALL Java_garagetests_GarageProbe_scalePixels(JNIEnv*, jclass) { return ScalePixels; }

JNIEXPORT jboolean JNICALL Java_garagetests_GarageProbe_scaleWithAnimation(JNIEnv*, jclass)
{
    return IsScaleWithAnimation;
}

// -1 when the key is missing, else 0 or 1, read from a fresh load of the file.
JNIEXPORT jint JNICALL Java_garagetests_GarageProbe_storedAdAvailable(JNIEnv*, jclass)
{
    // A second store built from the file shows what was really saved, not what the game's own
    // store holds in memory.
    engine::KeyValueStore fresh(
        engine::FileUtils::instance().writablePathFor(engine::KeyValueStore::kFileName));
    if (!fresh.hasKey(Host_Callbacks::Ad_Available_Key)) return -1;
    return fresh.getBoolForKey(Host_Callbacks::Ad_Available_Key) ? 1 : 0;
}

JNIEXPORT jboolean JNICALL Java_garagetests_GarageProbe_goTo(JNIEnv* env, jclass, jstring screen)
{
    const std::string name = text(env, screen);
    // Any name other than Race leads to Accessories, so a misspelt screen is not reported. False
    // comes back just when the screen could not be built.
    const Screen_Name target = name == "Race" ? Screen_Name::Race : Screen_Name::Accessories;
    engine::RefPtr<engine::Scene> scene = Screen_Flow::Build(target);
    if (!scene) return false;
    engine::Director::instance().replaceScene(scene.get());
    return true;
}

// Turns the race car past 200 degrees backwards, clear of the ground: the next
// frame finds it down.
JNIEXPORT jboolean JNICALL Java_garagetests_GarageProbe_rollCarOver(JNIEnv*, jclass)
{
    Race_Box2d* race = runningRace();
    if (!race || !race->Car.Car_Body) return false;
    b2Body* car = race->Car.Car_Body;
    // The pivot is copied before the loop, because the car's own body is among those moved:
    // reading its position again midway would place the remaining parts around the new spot.
    const b2Vec2 pivot = car->GetPosition();
    // The turn is what is missing to 201 degrees, whatever the car's present angle: at 10 degrees
    // it is 191. Box2D counts angles counterclockwise in radians.
    const float by = 201 * b2_pi / 180 - car->GetAngle();
    const b2Rot delta(by);
    for (b2Body* b = race->Race_World->GetBodyList(); b; b = b->GetNext()) {
        // Bodies are picked by collision group -1 on their first fixture. Those without fixtures
        // are skipped first, as they have no filter to read.
        if (!b->GetFixtureList() || b->GetFixtureList()->GetFilterData().groupIndex != -1) continue;
        // The picked bodies turn about one pivot by one angle and rise by 4 metres together, so
        // their places relative to each other stay the same. The speeds are cleared next so that
        // earlier motion does not carry them on.
        b->SetTransform(pivot + b2Mul(delta, b->GetPosition() - pivot) + b2Vec2(0, 4), b->GetAngle() + by);
        b->SetLinearVelocity(b2Vec2_zero);
        b->SetAngularVelocity(0);
    }
    return true;
}

JNIEXPORT jboolean JNICALL Java_garagetests_GarageProbe_callStaticVoid(JNIEnv* env, jclass, jstring classPath,
                                                                       jstring name, jstring signature)
{
    return HostPlatform::current().callStaticVoidMethod(
        {text(env, classPath), text(env, name), text(env, signature)});
}

} // extern "C"
