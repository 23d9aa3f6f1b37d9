/*
 * Tests RecordingAudioEngine, which makes no sound but keeps the state a player would have and a
 * list of the calls it received. Each call is recorded as the game passed it, while the getters
 * give the state that resulted. Music time and the default frame number advance only through
 * update(). Sounds are looked up as real files, so the fixture writes a few into a temporary
 * directory that serves as the file root.
 */
#include "engine/audio/RecordingAudioEngine.hpp"

#include "engine/base/Log.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

namespace
{

class RecordingAudioTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testsupport::writeWav(m_dir.file("Background_Music.mp3")); // content decides, not the name
        testsupport::writeWav(m_dir.file("Water_Shower.wav"));
        testsupport::writeWav(m_dir.file("Button.mp3"));
    }
    // The roots are built from the directory's path, so m_dir has to be declared before m_roots.
    testsupport::TempDir m_dir;
    testsupport::FileRootsGuard m_roots{m_dir.path(), m_dir.path()};
    RecordingAudioEngine m_audio;
};

TEST_F(RecordingAudioTest, VolumesAreClampedButTheCallKeepsThePassedValue)
{
    struct Case {
        float passed;
        float applied;
    };
    // Volumes are held to 0..1: 10 becomes 1 and -3 becomes 0. NaN needs its own care, as it
    // compares false with everything and std::clamp would let it through; here it has to become 0.
    const Case cases[] = {{10, 1}, {1, 1},  {0.5f, 0.5f},
                          {0, 0},  {-3, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        m_audio.setEffectsVolume(c.passed);
        EXPECT_EQ(m_audio.getEffectsVolume(), c.applied) << c.passed;
        m_audio.setBackgroundMusicVolume(c.passed);
        EXPECT_EQ(m_audio.getBackgroundMusicVolume(), c.applied) << c.passed;
    }
    m_audio.setEffectsVolume(10);
    const AudioCall& last = m_audio.calls().back();
    EXPECT_EQ(last.call, "setEffectsVolume");
    EXPECT_EQ(last.volume, 10);
    // A call also carries the volume in force after it, so the record shows both the 10 passed and
    // the 1 applied.
    EXPECT_EQ(last.effectsVolume, 1);
}

TEST_F(RecordingAudioTest, PauseAndResumeKeepTheMusicPosition)
{
    m_audio.playBackgroundMusic("Background_Music.mp3", true);
    m_audio.update(1.0f);
    m_audio.update(0.5f);
    // 1.0 + 0.5. The steps in this test are sums of powers of two, so the positions are exact.
    EXPECT_DOUBLE_EQ(m_audio.musicPosition(), 1.5);
    m_audio.pauseBackgroundMusic();
    EXPECT_TRUE(m_audio.isMusicPaused());
    EXPECT_FALSE(m_audio.isBackgroundMusicPlaying());
    m_audio.update(10.0f);
    // The 10 s passed while paused don't count, so the 0.25 s after resuming lead to 1.75.
    EXPECT_DOUBLE_EQ(m_audio.musicPosition(), 1.5);
    m_audio.resumeBackgroundMusic();
    m_audio.update(0.25f);
    EXPECT_DOUBLE_EQ(m_audio.musicPosition(), 1.75);
    EXPECT_TRUE(m_audio.isBackgroundMusicPlaying());
    // Playing again starts from the beginning.
    m_audio.playBackgroundMusic("Background_Music.mp3", true);
    EXPECT_DOUBLE_EQ(m_audio.musicPosition(), 0);
}

TEST_F(RecordingAudioTest, StopAllEffectsEndsLoopingEffectsButNotTheMusic)
{
    m_audio.playBackgroundMusic("Background_Music.mp3");
    unsigned loop1 = m_audio.playEffect("Water_Shower.m4a", true); // stem fallback to .wav
    unsigned loop2 = m_audio.playEffect("Button.mp3", true);
    // A one-shot effect gets an id as well but is not among the looping ones, which are listed in
    // the order they were started.
    unsigned once = m_audio.playEffect("Button.mp3", false);
    EXPECT_GT(loop1, 0u);
    EXPECT_GT(loop2, 0u);
    EXPECT_GT(once, 0u);
    EXPECT_EQ(m_audio.loopingEffects(), (std::vector<unsigned>{loop1, loop2}));
    m_audio.pauseAllEffects();
    EXPECT_TRUE(m_audio.areEffectsPaused());
    EXPECT_EQ(m_audio.loopingEffects().size(), 2u); // paused, not stopped
    m_audio.resumeAllEffects();
    m_audio.stopAllEffects();
    EXPECT_TRUE(m_audio.loopingEffects().empty());
    EXPECT_FALSE(m_audio.isEffectActive(loop1));
    EXPECT_TRUE(m_audio.isBackgroundMusicPlaying());
}

TEST_F(RecordingAudioTest, MissingSoundWarnsOncePerNameAndPlaysNothing)
{
    LogCapture log;
    EXPECT_EQ(m_audio.playEffect("Horn_Missing.m4a", true), 0u);
    EXPECT_EQ(m_audio.playEffect("Horn_Missing.m4a", true), 0u);
    EXPECT_TRUE(m_audio.loopingEffects().empty());
    // Two failed calls for the same name give a single warning, so a sound asked for every frame
    // doesn't flood the log.
    EXPECT_EQ(log.count(LogLevel::Warning, "Horn_Missing.m4a"), 1);
    EXPECT_EQ(m_audio.calls().size(), 2u); // still recorded: the game did call
}

TEST_F(RecordingAudioTest, ResolvesTheSameStemInADecodableFormat)
{
    testsupport::writeWav(m_dir.file("Car_Start.ogg"));
    auto exact = m_audio.resolveSoundFile("Button.mp3");
    auto alt = m_audio.resolveSoundFile("Car_Start.m4a");
    // Asserted, not just expected, because the results are dereferenced below.
    ASSERT_TRUE(exact);
    ASSERT_TRUE(alt);
    EXPECT_EQ(*exact, m_dir.file("Button.mp3"));
    // There is no Car_Start.m4a, so the file with the same stem is taken; an exact match such as
    // Button.mp3 is used as it is.
    EXPECT_EQ(*alt, m_dir.file("Car_Start.ogg"));
}

TEST_F(RecordingAudioTest, CallsCarryTheFrameAndPrintAsJsonLines)
{
    int64_t frame = 12;
    // The source is asked at each call, so the first is marked 12 and the rest 13. It refers to
    // the local variable, so no sound call may follow once this test has returned.
    m_audio.setFrameSource([&] { return frame; });
    m_audio.playEffect("Button.mp3", false);
    frame = 13;
    m_audio.setEffectsVolume(10);
    m_audio.setBackgroundMusicVolume(0.9f);
    m_audio.pauseBackgroundMusic();
    m_audio.playBackgroundMusic("Background_Music.mp3", true);
    const auto& calls = m_audio.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].toJsonLine(),
              R"({"frame": 12, "call": "playEffect", "file": "Button.mp3", "loop": false})");
    EXPECT_EQ(calls[1].toJsonLine(), R"({"frame": 13, "call": "setEffectsVolume", "volume": 10})");
    // The shortest form is printed, 0.9, not the digits of the nearest float. Fields that a call
    // doesn't have are left out of its line.
    EXPECT_EQ(calls[2].toJsonLine(), R"({"frame": 13, "call": "setBackgroundMusicVolume", "volume": 0.9})");
    EXPECT_EQ(calls[3].toJsonLine(), R"({"frame": 13, "call": "pauseBackgroundMusic"})");
    EXPECT_EQ(
        calls[4].toJsonLine(),
        R"({"frame": 13, "call": "playBackgroundMusic", "file": "Background_Music.mp3", "loop": true})");
}

TEST_F(RecordingAudioTest, DefaultFrameIsTheNumberOfUpdates)
{
    m_audio.update(1 / 60.0f);
    m_audio.update(1 / 60.0f);
    m_audio.stopAllEffects();
    // Without a frame source the number of update() calls so far is used: 2 here, whatever their
    // dt.
    EXPECT_EQ(m_audio.calls().back().frame, 2);
}

} // namespace
