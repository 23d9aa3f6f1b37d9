// The sound catalogue and the sound switch, heard through the recording back end.
#include "engine/audio/RecordingAudioEngine.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/app/GameState.hpp"
#include "game/app/Sounds.hpp"
#include "game/screens/front/Car_Select.hpp"
#include "game/screens/front/Main_Screen.hpp"
#include "tests/game/support/GameHarness.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace
{

// Plays sounds through the game's own functions and front-screen buttons, then reads back which
// calls reached the recording audio engine. A test takes audioMark() as a bookmark, acts, and
// hands the mark to audioSince(), so calls recorded earlier stay out of its counts. The catalogue
// and switch tests build the harness with engineOnly(), which turns launch off; the button tests
// keep the default options and open a real screen. The switch itself is the global `music`, which
// several tests read or write directly, with 1 meaning on.
GameHarness::Options engineOnly()
{
    GameHarness::Options o;
    o.launch = false;
    return o;
}

struct CatalogueCase {
    int32_t index;
    const char* file;
    bool loop;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << "sound " << c.index << " " << c.file; }

// Index 0 is absent because it starts the music through a different engine call and has its own
// test below.
const CatalogueCase kCatalogue[] = {
    {1, "Button_StartScreen.mp3", false},  {2, "Button_LevelSelect.mp3", false},
    {3, "Button_CareSection.mp3", false},  {4, "Car_Start.m4a", false},
    {5, "Button_CarSelection.mp3", false}, {6, "Water_Shower.m4a", true},
    {7, "Button_Dent_Remover.mp3", false}, {8, "Car_Up_Sound.m4a", true},
    {9, "Cleaner_Sound.m4a", true},        {10, "Color_Spray.m4a", true},
    {11, "Thumb_Sound.mp3", false},        {12, "HORN.m4a", false},
    {13, "Running_Car.m4a", true},         {14, "Car_Start_Self.m4a", false},
    {15, "Bubble_Brush.m4a", true},
};

class SoundCatalogue : public ::testing::TestWithParam<CatalogueCase>
{
};

TEST_P(SoundCatalogue, EffectIndexPlaysItsFileWithItsLoopFlag)
{
    GameHarness game(engineOnly());
    const CatalogueCase& c = GetParam();
    const size_t mark = game.audioMark();
    Sounds::Play_Sound(c.index);

    const auto calls = game.audioSince(mark);
    // Fatal on purpose: the lines below read calls[0], which must not happen on an empty list.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call, "playEffect");
    EXPECT_EQ(calls[0].file, c.file);
    EXPECT_EQ(calls[0].loop, c.loop);
    EXPECT_NE(calls[0].id, 0u) << "no sound asset found for " << c.file;
    // No time passes between the start and this check. A loop such as index 6 must count as
    // active, a one-shot such as index 4 must not.
    EXPECT_EQ(game.audio().isEffectActive(calls[0].id), c.loop);
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique, so
// the index is used (index6) and not the file name with its dot.
INSTANTIATE_TEST_SUITE_P(EveryEffect, SoundCatalogue, ::testing::ValuesIn(kCatalogue),
                         [](const auto& info) { return "index" + std::to_string(info.param.index); });

TEST(Sounds, IndexZeroStartsLoopingMusicThenSetsItsVolume)
{
    GameHarness game(engineOnly());
    const size_t mark = game.audioMark();
    Sounds::Play_Sound(0);

    const auto calls = game.audioSince(mark);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, "playBackgroundMusic");
    EXPECT_EQ(calls[0].file, "Background_Music.mp3");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[1].call, "setBackgroundMusicVolume");
    EXPECT_FLOAT_EQ(calls[1].volume, 0.9f);
    EXPECT_TRUE(game.audio().isBackgroundMusicPlaying()) << "no music asset found";
}

TEST(Sounds, IndicesOutsideTheCataloguePlayNothing)
{
    GameHarness game(engineOnly());
    const size_t mark = game.audioMark();
    // 16 and -1 lie just outside the valid range 0 to 15; the two extremes catch index arithmetic
    // that would overflow.
    for (int32_t index : {16, -1, 17, 100, INT_MAX, INT_MIN})
        Sounds::Play_Sound(index);
    EXPECT_TRUE(game.audioSince(mark).empty());
    EXPECT_EQ(Sounds::Catalogue_Entry(16), nullptr);
    EXPECT_EQ(Sounds::Catalogue_Entry(-1), nullptr);
}

TEST(Sounds, StopAllEffectsEndsLoopsAndLeavesTheMusicAlone)
{
    GameHarness game(engineOnly());
    Sounds::Play_Sound(0);
    Sounds::Play_Sound(6);
    Sounds::Play_Sound(13);
    // Sounds 6 and 13 loop. The music loops too but is not counted as an effect, hence two and not
    // three.
    ASSERT_EQ(game.audio().loopingEffects().size(), 2u);

    const size_t mark = game.audioMark();
    Sounds::Stop_All_Effects();
    EXPECT_TRUE(game.audio().loopingEffects().empty());
    EXPECT_TRUE(game.audio().isBackgroundMusicPlaying());
    const auto calls = game.audioSince(mark);
    // All loops end through one engine call, not through one stop per effect.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call, "stopAllEffects");
}

// Switching off mutes the effects but does not hold back the play call, so a loop started
// meanwhile exists and must still be ended.
TEST(Sounds, LoopStartedWhileOffIsSilentButStillStopped)
{
    GameHarness game(engineOnly());
    Sounds::Play_Sound(0);
    ASSERT_FALSE(Sounds::Toggle_Sound_Switch());
    Sounds::Play_Sound(15);
    // Mark 0 searches the whole recording; the music does not show up because it was started by
    // another call.
    const auto played = game.audioSince(0, "playEffect");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].effectsVolume, 0.0f);
    EXPECT_EQ(game.audio().loopingEffects().size(), 1u);
    Sounds::Stop_All_Effects();
    EXPECT_TRUE(game.audio().loopingEffects().empty());
}

// The music runs 1 s, stands still for the 2 s spent off, then runs 0.5 s more, so it should end
// near 1.5 s. A restart would leave it near 0.5 s.
TEST(Sounds, SwitchOffAndOnResumesTheMusicWhereItWasPaused)
{
    GameHarness game(engineOnly());
    Sounds::Play_Sound(0);
    game.wait(1.0);
    Sounds::Toggle_Sound_Switch();
    const double pausedAt = game.audio().musicPosition();
    game.wait(2.0);
    EXPECT_DOUBLE_EQ(game.audio().musicPosition(), pausedAt);
    const size_t mark = game.audioMark();
    Sounds::Toggle_Sound_Switch();
    game.wait(0.5);
    EXPECT_TRUE(game.audioSince(mark, "playBackgroundMusic").empty()) << "music restarted";
    EXPECT_NEAR(game.audio().musicPosition(), pausedAt + 0.5, 0.02);
}

TEST(Sounds, ToggleTreatsAnyValueButOneAsOff)
{
    GameHarness game(engineOnly());
    // Neither 0 nor 1. A toggle that flipped any nonzero value to 0 would fail here, since 7 has
    // to count as off and become 1.
    music = 7;
    EXPECT_TRUE(Sounds::Toggle_Sound_Switch());
    EXPECT_EQ(music, 1);
}

// ---------------------------------------------------------------------------
// The sound button of each front screen.

struct SwitchScreen {
    // Also becomes the suffix of the test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::function<engine::Sprite*(GameHarness&)> open; // shows the screen, returns its button
    const char* onPicture;
    const char* offPicture;
};
void PrintTo(const SwitchScreen& s, std::ostream* os) { *os << s.name; }

// Each builds a fresh screen, so the switch is applied at that moment.
engine::Sprite* openStartScreen(GameHarness& game)
{
    game.runScene(Main_Screen::scene().get());
    auto* start = game.screen<Main_Screen>();
    // The shutter is tapped and given 2.6 s before the button goes back to the caller, who taps it
    // at once.
    game.tap(start->Shutter);
    game.wait(2.6);
    return start->Sound_Button;
}

engine::Sprite* openCarSelect(GameHarness& game)
{
    game.runScene(Car_Select::scene().get());
    return game.screen<Car_Select>()->Sound_Button;
}

const SwitchScreen kSwitchScreens[] = {
    {"Main_Screen", openStartScreen, "MAINSCREEN_soundon.png", "MAINSCREEN_soundoff.png"},
    {"Car_Select", openCarSelect, "LevelSelection_soundon.png", "LevelSelection_soundoff.png"},
};

class SoundButton : public ::testing::TestWithParam<SwitchScreen>
{
};

TEST_P(SoundButton, TouchTurnsSoundOffThenOnAgain)
{
    GameHarness game;
    engine::Sprite* button = GetParam().open(game);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->textureFileName(), GetParam().onPicture);

    size_t mark = game.audioMark();
    game.tap(button);
    EXPECT_EQ(music, 0);
    EXPECT_EQ(button->textureFileName(), GetParam().offPicture);
    // Paused and not stopped, so that the second tap can resume from the same place.
    EXPECT_EQ(game.audioSince(mark, "pauseBackgroundMusic").size(), 1u);
    auto volumes = game.audioSince(mark, "setEffectsVolume");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].volume, 0.0f);
    EXPECT_TRUE(game.audio().isMusicPaused());
    EXPECT_TRUE(game.audioSince(mark, "stopBackgroundMusic").empty());

    // A new mark, or the volume call of the first tap would be counted again and the size below
    // would be 2.
    mark = game.audioMark();
    game.tap(button);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(button->textureFileName(), GetParam().onPicture);
    EXPECT_EQ(game.audioSince(mark, "resumeBackgroundMusic").size(), 1u);
    volumes = game.audioSince(mark, "setEffectsVolume");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].volume, 10.0f);
    EXPECT_FALSE(game.audio().isMusicPaused());
    EXPECT_TRUE(game.audioSince(mark, "playBackgroundMusic").empty());
}

TEST_P(SoundButton, ScreenBuiltWhileOffShowsOffAndOnlySilencesEffects)
{
    GameHarness game;
    // Toggled before the mark is taken, so the pause made here is not blamed on the screen.
    Sounds::Toggle_Sound_Switch(); // off, music paused
    const size_t mark = game.audioMark();
    engine::Sprite* button = GetParam().open(game);
    EXPECT_EQ(button->textureFileName(), GetParam().offPicture);
    EXPECT_TRUE(game.audioSince(mark, "resumeBackgroundMusic").empty());
    EXPECT_TRUE(game.audioSince(mark, "pauseBackgroundMusic").empty()) << "the front screens do not pause";
    const auto volumes = game.audioSince(mark, "setEffectsVolume");
    // Guards back() on an empty list. Opening a screen may set the volume more than once, so only
    // the last value counts.
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.back().volume, 0.0f);
}

TEST_P(SoundButton, ScreenBuiltWhileOnResumesMusicAndSetsVolumeTen)
{
    GameHarness game;
    const size_t mark = game.audioMark();
    GetParam().open(game);
    EXPECT_FALSE(game.audioSince(mark, "resumeBackgroundMusic").empty());
    const auto volumes = game.audioSince(mark, "setEffectsVolume");
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.back().volume, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(FrontScreens, SoundButton, ::testing::ValuesIn(kSwitchScreens),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
