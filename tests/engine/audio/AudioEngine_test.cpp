/*
 * Tests how an audio back end is chosen and how the SDL_mixer one behaves. The first two tests
 * cover the global instance and the fallback when no device can be opened. The SdlMixerTest cases
 * run a real engine on sound files written to a temporary directory, and are skipped where no
 * device opens. They look at what the engine reports about itself, not at the sound.
 */
#include "engine/audio/AudioEngine.hpp"

#include "engine/audio/RecordingAudioEngine.hpp"
#include "engine/audio/SdlMixerAudioEngine.hpp"
#include "engine/base/Log.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace
{

TEST(AudioEngineTest, GlobalInstanceIsNullUntilReplaced)
{
    // Null brings back the null back end, so this test doesn't depend on what ran before, and the
    // same call at the end leaves nothing behind for the next.
    AudioEngine::setInstance(nullptr);
    EXPECT_NE(dynamic_cast<NullAudioEngine*>(&AudioEngine::instance()), nullptr);
    AudioEngine::instance().setEffectsVolume(10); // nothing fails
    // The null back end keeps a volume too, held to the range up to 1: 10 becomes 1.
    EXPECT_EQ(AudioEngine::instance().getEffectsVolume(), 1);
    AudioEngine::setInstance(std::make_unique<RecordingAudioEngine>());
    EXPECT_NE(dynamic_cast<RecordingAudioEngine*>(&AudioEngine::instance()), nullptr);
    AudioEngine::setInstance(nullptr);
}

TEST(AudioEngineTest, NoDeviceFallsBackToTheNullBackEndWithOneLogLine)
{
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the string getenv returned. After that `old` serves
    // only to tell a variable that was set from one that wasn't.
    std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "no_such_audio_driver", 1);
    // Has to be in place before the engine is created, since that is when the line is logged.
    LogCapture log;
    auto engine = AudioEngine::createDefault();
    ASSERT_TRUE(engine);
    EXPECT_NE(dynamic_cast<NullAudioEngine*>(engine.get()), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    if (old)
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
}

class SdlMixerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_audio = SdlMixerAudioEngine::create();
        // Skipping in SetUp also keeps the test body from running, so the tests can use m_audio
        // without a null check.
        if (!m_audio) GTEST_SKIP() << "no audio device (run with SDL_AUDIODRIVER=dummy)";
        testsupport::writeWav(m_dir.file("Loop.wav"), 0.5);
        testsupport::writeWav(m_dir.file("Music.wav"), 2.0);
    }
    // The order of the members matters: m_roots is built from m_dir's path, and as destruction
    // runs backwards the engine goes first, while its files and roots still exist.
    testsupport::TempDir m_dir;
    testsupport::FileRootsGuard m_roots{m_dir.path(), m_dir.path()};
    std::unique_ptr<SdlMixerAudioEngine> m_audio;
};

TEST_F(SdlMixerTest, LoopingEffectsPlayUntilStopAll)
{
    unsigned a = m_audio->playEffect("Loop.m4a", true); // the .wav of the same stem
    unsigned b = m_audio->playEffect("Loop.wav", true);
    ASSERT_GT(a, 0u);
    ASSERT_GT(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(m_audio->isEffectPlaying(a));
    EXPECT_TRUE(m_audio->isEffectPlaying(b));
    m_audio->pauseAllEffects();
    m_audio->resumeAllEffects();
    // Pausing and resuming leaves the effect under the same id.
    EXPECT_TRUE(m_audio->isEffectPlaying(a));
    m_audio->stopAllEffects();
    EXPECT_FALSE(m_audio->isEffectPlaying(a));
    EXPECT_FALSE(m_audio->isEffectPlaying(b));
}

TEST_F(SdlMixerTest, MusicPausesAndResumes)
{
    // Looped, so that the music can't come to its end between the checks.
    m_audio->playBackgroundMusic("Music.mp3", true); // found as Music.wav
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    m_audio->pauseBackgroundMusic();
    // Paused music counts as not playing, the same answer as for stopped music.
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    m_audio->resumeBackgroundMusic();
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    m_audio->setBackgroundMusicVolume(0.9f);
    EXPECT_FLOAT_EQ(m_audio->getBackgroundMusicVolume(), 0.9f);
    m_audio->stopBackgroundMusic();
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
}

TEST_F(SdlMixerTest, MissingFileWarnsOnceAndNeverFails)
{
    LogCapture log;
    // An id of 0 means that nothing was started; the ids of started effects are above 0.
    EXPECT_EQ(m_audio->playEffect("Nothing.m4a"), 0u);
    EXPECT_EQ(m_audio->playEffect("Nothing.m4a"), 0u);
    m_audio->playBackgroundMusic("Nothing.mp3");
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    EXPECT_EQ(log.count(LogLevel::Warning, "Nothing.m4a"), 1);
    EXPECT_EQ(log.count(LogLevel::Warning, "Nothing.mp3"), 1);
}

} // namespace
