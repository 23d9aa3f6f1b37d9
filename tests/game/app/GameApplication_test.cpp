// Start-up through the host's entry points, and the lifecycle steps.
#include "engine/base/NotificationCenter.hpp"
#include "engine/platform/Application.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/app/GameApplication.hpp"
#include "game/app/GameState.hpp"
#include "game/app/NativeEntry.hpp"
#include "game/app/Screen_Flow.hpp"
#include "game/app/Sounds.hpp"
#include "game/screens/front/Main_Screen.hpp"
#include "tests/game/support/GameHarness.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// One surface size in pixels, the parameter of the suite below. The list mixes three 4:3 sizes
// with a wider one (1920 x 1080) and an upright one (600 x 900), so both directions of stretch are
// covered.
struct Surface {
    int width, height;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Surface;
// without it a failure would show the parameter as raw bytes.
void PrintTo(const Surface& s, std::ostream* os) { *os << s.width << " x " << s.height; }

class StartUpOnSurface : public ::testing::TestWithParam<Surface>
{
};

TEST_P(StartUpOnSurface, DesignSpaceIs1024By768AndFillsTheSurface)
{
    GameHarness::Options options;
    options.width = GetParam().width;
    options.height = GetParam().height;
    GameHarness game(options);
    engine::Director& director = engine::Director::instance();

    // The two sizes are kept apart: the window size is the fixed design space the screens are laid
    // out in, the frame size is the real surface.
    EXPECT_EQ(director.getWinSize(), engine::Size(1024, 768));
    EXPECT_EQ(director.getFrameSize(), engine::Size(float(options.width), float(options.height)));
    auto* start = game.screen<Main_Screen>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Win_Size, engine::Size(1024, 768));
    // The stretch does not show up in the screen's own scale factors: even on 600 x 900 both stay
    // 1.
    EXPECT_EQ(start->Scale_X, 1.0f);
    EXPECT_EQ(start->Scale_Y, 1.0f);

    // Exact fit: the surface's corners are the design space's corners.
    const engine::Vec2 topLeft = director.convertToGL({0, 0});
    // Touch points count y downwards from the top left, design points upwards from the bottom
    // left, so y flips as well as scales. On 600 x 900 the corner (600, 900) becomes (1024, 0),
    // with x scaled by 1024/600 and y by 768/900.
    const engine::Vec2 bottomRight = director.convertToGL({float(options.width), float(options.height)});
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 768, 1e-3);
    EXPECT_NEAR(bottomRight.x, 1024, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);

    // A touch on the stretched shutter still opens it.
    game.tap(start->Shutter);
    EXPECT_EQ(start->Touch_To_Open->getPosition(), Main_Screen::Label_Gone);
}

TEST(GameApplication, AScreenThatWentTakesThePicturesNoScreenShowsOutOfTheCache)
{
    GameHarness game;
    engine::TextureCache& cache = engine::TextureCache::instance();
    // The picture must be in the cache beforehand, or the null check after the switch would pass
    // without anything having been released.
    ASSERT_NE(cache.textureForKey("MAINSCREEN_Bg.png"), nullptr);
    ASSERT_TRUE(Screen_Flow::Go(Screen_Name::Main, Screen_Name::Selection));
    // Go only asks for the change; the frames run it, and the name check then makes sure the new
    // screen is really up before the cache is looked at.
    game.frames(2);
    ASSERT_EQ(game.screenName(), "Car_Select");
    EXPECT_EQ(cache.textureForKey("MAINSCREEN_Bg.png"), nullptr);
    EXPECT_NE(cache.textureForKey("LevelSelection_bg.png"), nullptr) << "the running screen's stay";
}

INSTANTIATE_TEST_SUITE_P(Surfaces, StartUpOnSurface,
                         ::testing::Values(Surface{1024, 768}, Surface{800, 600}, Surface{1920, 1080},
                                           Surface{600, 900}, Surface{2048, 1536}),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores in a test name,
                             // so this gives "600x900" instead of the spaced form PrintTo writes.
                             // The sizes must differ from each other, since duplicate names are
                             // refused.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(StartUp, GlobalsHoldTheirInitialValues)
{
    GameHarness game;
    EXPECT_EQ(Which_Car, 1);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(Tyre1_Race_Tag, 0);
    EXPECT_EQ(Tyre2_Race_Tag, 0);
    EXPECT_EQ(ScalePixels, 0.0f);
    EXPECT_FALSE(IsScaleWithAnimation);
}

TEST(StartUp, LaunchStartsLoopingMusicAtNinetyPercentAndRunsTheStartScreen)
{
    GameHarness game;
    // Mark 0 takes the audio record from its beginning, so the calls made during launch are
    // included. The size is asserted because the first two entries are indexed directly.
    const auto calls = game.audioSince(0);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, "playBackgroundMusic");
    EXPECT_EQ(calls[0].file, "Background_Music.mp3");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[1].call, "setBackgroundMusicVolume");
    EXPECT_FLOAT_EQ(calls[1].volume, 0.9f);
    EXPECT_FLOAT_EQ(game.audio().getBackgroundMusicVolume(), 0.9f);
    // Filtered by call name over the whole record: the music is started once, not restarted by a
    // later step of the launch.
    EXPECT_EQ(game.audioSince(0, "playBackgroundMusic").size(), 1u);
    EXPECT_EQ(game.screenName(), "Main_Screen");
    EXPECT_DOUBLE_EQ(engine::Director::instance().getAnimationInterval(), 1.0 / 60.0);
}

TEST(StartUp, LibraryLoadReturnsVersionOneFourAndKeepsTheMachine)
{
    // Only the address matters here: it serves as a recognisable pointer to compare with, and its
    // type is irrelevant to the test.
    int machine = 0;
    // The major version sits in the upper 16 bits and the minor in the lower: 1 and 4 give
    // 0x00010004.
    EXPECT_EQ(Native_Library_Load(&machine), 0x00010004);
    EXPECT_EQ(Native_Host_Virtual_Machine(), &machine);
    // Loads again with null, since `machine` is a local and its address means nothing once the
    // test returns.
    Native_Library_Load(nullptr);
}

TEST(StartUp, SecondRendererInitKeepsTheAppAndScreenAndPostsForegroundOnce)
{
    GameHarness game;
    engine::NotificationCenter& centre = engine::NotificationCenter::instance();
    EXPECT_EQ(centre.postCount(Event_Come_To_Foreground), 0) << "the first call posts nothing";

    // Declared before the observer handle, so it is destroyed after it; the lambda writes to it by
    // reference.
    int heard = 0;
    auto hearing = centre.addObserver(Event_Come_To_Foreground, [&heard](engine::Ref*) { ++heard; });
    engine::Application* app = engine::Application::instance();
    engine::Scene* scene = game.scene();
    auto* start = game.screen<Main_Screen>();
    game.tap(start->Shutter); // some state the screen must keep

    // Taken before the second init, so the music start of the launch is not counted against it.
    const size_t mark = game.audioMark();
    Native_Renderer_Init(1024, 768);
    game.frames(2);

    // Two separate counts: `heard` shows the event reached an observer, postCount that it was
    // posted just once.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(centre.postCount(Event_Come_To_Foreground), 1);
    // Application, scene and screen are compared by pointer, so an equal but rebuilt object would
    // fail. The label's position then shows that the state set by the tap survived too.
    EXPECT_EQ(engine::Application::instance(), app);
    EXPECT_EQ(game.scene(), scene);
    EXPECT_EQ(game.screen<Main_Screen>(), start);
    EXPECT_EQ(start->Touch_To_Open->getPosition(), Main_Screen::Label_Gone);
    EXPECT_TRUE(game.audioSince(mark, "playBackgroundMusic").empty());
}

// The platform ends a background app with a kill, which may land inside a
// write: the game's next start clears what such writes left, and only that.
TEST(StartUp, LeftoverTemporariesOfKilledWritesAreRemovedAtStart)
{
    // Holds back the launch so that the files can be planted in the data folder first; the test
    // then makes the host's calls itself.
    GameHarness::Options options;
    options.launch = false;
    GameHarness game(options);
    const std::string dir = game.dataDir();
    const std::string gone = ".settings.json.tmp-999999999-3"; // no such process
    // Each name misses the pattern of `gone` in one way: the first is the finished file, the
    // second lacks the trailing "-3" part, and the third has no leading dot. A looser match would
    // delete one of them.
    const std::vector<std::string> kept = {"settings.json", ".settings.json.tmp-999999999",
                                           "My_Car.png.tmp-1-2"};
    for (const std::string& name : kept)
        std::ofstream(dir + "/" + name) << "{}";
    std::ofstream(dir + "/" + gone) << "{\"half";

    Native_Library_Load(nullptr);
    Native_Renderer_Init(1024, 768);
    game.frames(1);
    EXPECT_FALSE(std::filesystem::exists(dir + "/" + gone));
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + name)) << name;
    EXPECT_TRUE(game.log().contains("left by a write that never finished"));
}

TEST(Lifecycle, BackgroundStopsTheLoopAndPausesMusicAndEffects)
{
    GameHarness game;
    // An effect is started before the mark, so the pause has more than music to act on and the
    // start itself is not in the counted calls.
    Sounds::Play_Sound(6);
    const size_t mark = game.audioMark();
    game.background();
    EXPECT_FALSE(engine::Director::instance().isAnimating());
    EXPECT_EQ(game.audioSince(mark, "pauseBackgroundMusic").size(), 1u);
    EXPECT_EQ(game.audioSince(mark, "pauseAllEffects").size(), 1u);
    EXPECT_TRUE(game.audio().isMusicPaused());
    EXPECT_TRUE(game.audio().areEffectsPaused());

    // Nothing moves while in the background.
    auto* start = game.screen<Main_Screen>();
    // The lamp's rotation is the probe for running animations. Exact float equality is right here,
    // because no update at all may touch it during the wait.
    const float lamp = start->Lamp_Right->getRotation();
    game.wait(1.0);
    EXPECT_EQ(start->Lamp_Right->getRotation(), lamp);

    game.foreground();
    EXPECT_TRUE(engine::Director::instance().isAnimating());
    EXPECT_FALSE(game.audio().isMusicPaused());
    EXPECT_FALSE(game.audio().areEffectsPaused());
    game.wait(0.5);
    // Shows the lamp does turn when the loop runs, which gives the equality check above its
    // meaning.
    EXPECT_NE(start->Lamp_Right->getRotation(), lamp);
}

TEST(Lifecycle, ForegroundKeepsTheMusicPausedWithTheSwitchOff)
{
    GameHarness game;
    auto* start = game.screen<Main_Screen>();
    game.tap(start->Shutter);
    game.wait(2.6);
    game.tap(start->Sound_Button);
    // Asserted, because if the tap had missed the button the remaining checks would be about music
    // that was never switched off.
    ASSERT_EQ(music, 0);
    ASSERT_TRUE(game.audio().isMusicPaused());

    game.background();
    // Marked after going to the background, so only what the return itself calls is counted.
    const size_t mark = game.audioMark();
    game.foreground();
    EXPECT_TRUE(game.audioSince(mark, "resumeBackgroundMusic").empty());
    // Effects resume whatever the switch says; only the music follows it.
    EXPECT_EQ(game.audioSince(mark, "resumeAllEffects").size(), 1u);
    EXPECT_TRUE(game.audio().isMusicPaused());
    EXPECT_EQ(music, 0) << "the switch itself is not changed";
    EXPECT_EQ(start->Sound_Button->textureFileName(), "MAINSCREEN_soundoff.png");

    // Switched on again, the next return from the background brings it back.
    game.tap(start->Sound_Button);
    game.background();
    // A fresh mark after the tap and the background step, so a resume caused by the switch itself
    // cannot be taken for one caused by the return.
    const size_t again = game.audioMark();
    game.foreground();
    EXPECT_EQ(game.audioSince(again, "resumeBackgroundMusic").size(), 1u);
    EXPECT_FALSE(game.audio().isMusicPaused());
}

} // namespace
