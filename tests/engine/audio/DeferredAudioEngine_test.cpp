/*
 * Checks an audio engine that accepts calls while its real back end is still being opened, and
 * hands over what still matters once it is there. The gated tests hold the opener back, make their
 * early requests, then release it and call update until the engine reports itself open. After that
 * they read the recording back end through a raw pointer and compare its calls with what was
 * asked. The other tests use the default opener with SDL, or run an opener on the calling thread.
 */
#include "engine/audio/DeferredAudioEngine.hpp"

#include "engine/audio/RecordingAudioEngine.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Workers.hpp"
#include "engine/support/InlineWorkersGuard.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace
{

// An opener held at a gate the test opens, giving a recording engine (or,
// with `device` false, nothing: the null back end and one line to log).
struct GatedOpener {
    // One object serves one engine and one opening: std::promise throws if its future is fetched
    // twice or its value is set twice.
    std::promise<void> gate;
    RecordingAudioEngine* opened = nullptr; // set on the opener's thread, read after the take-over

    DeferredAudioEngine::Opener opener(bool device = true)
    {
        // The lambda keeps `this`, so the GatedOpener is declared before the engine and outlives
        // it. A shared future keeps the lambda copyable, which a plain std::future inside it would
        // prevent.
        return [this, device, open = gate.get_future().share()] {
            open.wait();
            DeferredAudioEngine::Opened result;
            if (device) {
                auto recording = std::make_unique<RecordingAudioEngine>();
                // Taken before the move, because ownership goes to the result; the pointer is good
                // only while the engine under test keeps that back end.
                opened = recording.get();
                result.engine = std::move(recording);
            } else {
                result.log.emplace_back(LogLevel::Info, "no audio device (test); sound is off");
            }
            return result;
        };
    }
};

std::vector<std::string> callNames(const RecordingAudioEngine& e)
{
    std::vector<std::string> out;
    for (const AudioCall& c : e.calls())
        out.push_back(c.call + (c.file.empty() ? "" : " " + c.file));
    return out;
}

// A gate opened after the engine was made needs the opener on a thread of its own.
constexpr const char* kGatedOnly = "an inline opener runs before its gate could open";

// The sounds the tests ask for, as files the recording engine finds.
class DeferredAudioEngineTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        for (const char* name : {"Music.wav", "Click.wav", "Shower.wav", "Brush.wav"})
            testsupport::writeWav(m_dir.file(name));
    }
    // Declared before m_roots, whose initialiser reads this path. Members are destroyed in
    // reverse, so the roots guard goes before the directory does.
    testsupport::TempDir m_dir;
    testsupport::FileRootsGuard m_roots{m_dir.path(), m_dir.path()};
};

void openNow(DeferredAudioEngine& audio, GatedOpener& gated)
{
    gated.gate.set_value();
    while (!audio.isOpen()) // the frame loop's way: each update looks once
        audio.update(1.0f / 60);
}

TEST_F(DeferredAudioEngineTest, WhatWasAskedBeforeTheDeviceOpenedIsHandedOver)
{
    if (inlineWorkers()) GTEST_SKIP() << kGatedOnly;
    GatedOpener gated;
    DeferredAudioEngine audio(gated.opener());
    audio.setEffectsVolume(10);
    audio.playBackgroundMusic("Music.mp3", true);
    audio.pauseBackgroundMusic();
    audio.setBackgroundMusicVolume(0.5f);
    EXPECT_EQ(audio.playEffect("Click.mp3"), 0u); // a short one heard late would be out of step
    const unsigned early = audio.playEffect("Shower.m4a", true);
    const unsigned stopped = audio.playEffect("Brush.m4a", true);
    audio.stopEffect(stopped);
    EXPECT_GT(early, 0u);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.update(1.0f / 60);
    EXPECT_FALSE(audio.isOpen()); // the opener is still at its gate

    openNow(audio, gated);
    ASSERT_EQ(audio.openedEngine(), gated.opened);
    const RecordingAudioEngine& device = *gated.opened;
    // The list shows the current state being handed over, not a replay: both volumes come first
    // although the music volume was set last, then the music, its pause and the one loop still
    // wanted. Click was refused and Brush was stopped, so neither appears.
    EXPECT_EQ(callNames(device), (std::vector<std::string>{"setBackgroundMusicVolume", "setEffectsVolume",
                                                           "playBackgroundMusic Music.mp3",
                                                           "pauseBackgroundMusic", "playEffect Shower.m4a"}));
    EXPECT_EQ(device.calls()[1].volume, 10); // as the game passed it
    EXPECT_EQ(device.getBackgroundMusicVolume(), 0.5f);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(device.currentMusic(), "Music.mp3");
}

TEST_F(DeferredAudioEngineTest, EarlyAndLateEffectIdsStopTheirOwnEffects)
{
    if (inlineWorkers()) GTEST_SKIP() << kGatedOnly;
    GatedOpener gated;
    DeferredAudioEngine audio(gated.opener());
    // This id is given out before any device exists, so it has to be matched later to whatever id
    // the device gives the same loop.
    const unsigned early = audio.playEffect("Shower.m4a", true);
    openNow(audio, gated);
    const unsigned late = audio.playEffect("Brush.m4a", true);
    EXPECT_NE(late, early);
    ASSERT_EQ(gated.opened->loopingEffects().size(), 2u);

    audio.stopEffect(early);
    ASSERT_EQ(gated.opened->loopingEffects().size(), 1u);
    EXPECT_EQ(gated.opened->calls().back().call, "stopEffect");
    // The recording engine's own id for Brush, the one loop left. The check below compares with
    // this and not with `late`, which need not be the same number.
    const unsigned brushOnDevice = gated.opened->loopingEffects().front();
    audio.stopEffect(late);
    EXPECT_EQ(gated.opened->calls().back().id, brushOnDevice);
    EXPECT_TRUE(gated.opened->loopingEffects().empty());
}

TEST_F(DeferredAudioEngineTest, NoDeviceGivesTheNullBackEndAndOneLineOnTheCallersThread)
{
    if (inlineWorkers()) GTEST_SKIP() << kGatedOnly;
    LogCapture log;
    GatedOpener gated;
    DeferredAudioEngine audio(gated.opener(false));
    audio.playBackgroundMusic("Music.mp3");
    openNow(audio, gated);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "no audio device (test); sound is off");
    EXPECT_NE(dynamic_cast<NullAudioEngine*>(audio.openedEngine()), nullptr);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()); // the null back end was handed the music too
    EXPECT_GT(audio.playEffect("Click.mp3"), 0u);
}

TEST_F(DeferredAudioEngineTest, EffectsPausedBeforeTheDeviceOpenedStayPaused)
{
    if (inlineWorkers()) GTEST_SKIP() << kGatedOnly;
    GatedOpener gated;
    DeferredAudioEngine audio(gated.opener());
    audio.playEffect("Shower.m4a", true);
    audio.pauseAllEffects();
    openNow(audio, gated);
    // The pause has to be the last call handed over: sent before playEffect, it would not cover
    // the Shower loop started after it.
    EXPECT_EQ(gated.opened->calls().back().call, "pauseAllEffects");
}

TEST_F(DeferredAudioEngineTest, MusicAskedForBeforeTheRealDeviceOpensPlaysOnceItIs)
{
    testsupport::writeWav(m_dir.file("Long.wav"), 2.0);
    auto audio = DeferredAudioEngine::openDefault();
    audio->playBackgroundMusic("Long.mp3"); // found as Long.wav
    audio->waitUntilOpen();
    // The null back end also reports its music as playing, so without this skip the check below
    // would pass with no device at all.
    if (dynamic_cast<NullAudioEngine*>(audio->openedEngine()))
        GTEST_SKIP() << "no audio device (run with SDL_AUDIODRIVER=dummy)";
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(DeferredAudioEngineTest, NoRealDeviceLeavesTheNullBackEndAndItsOneLine)
{
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied before setenv, which may overwrite or free the text getenv points to.
    const std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "no_such_audio_driver", 1);
    LogCapture log;
    auto audio = DeferredAudioEngine::openDefault();
    audio->waitUntilOpen();
    // EXPECT and not ASSERT from here on, so that a failure still reaches the lines that restore
    // the variable for later tests.
    EXPECT_NE(dynamic_cast<NullAudioEngine*>(audio->openedEngine()), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    if (old)
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
}

// Inline, the opener runs on the thread that makes the engine, and what was
// asked for meanwhile is handed over at the first update, as from a worker.
TEST_F(DeferredAudioEngineTest, AnInlineOpenerRunsOnTheCallersThreadAndHandsOverAtTheFirstUpdate)
{
    // Has to be in force before the engine is made, as the opener runs during its construction.
    testsupport::InlineWorkersGuard inlineRun(true);
    std::thread::id openedOn;
    RecordingAudioEngine* device = nullptr;
    DeferredAudioEngine audio([&] {
        openedOn = std::this_thread::get_id();
        DeferredAudioEngine::Opened result;
        auto recording = std::make_unique<RecordingAudioEngine>();
        device = recording.get();
        result.engine = std::move(recording);
        return result;
    });
    EXPECT_EQ(openedOn, std::this_thread::get_id());
    audio.playBackgroundMusic("Music.mp3");
    // The opener has already finished, yet the engine counts as open only after an update has
    // taken over the result.
    EXPECT_FALSE(audio.isOpen());
    audio.update(1.0f / 60);
    ASSERT_TRUE(audio.isOpen());
    ASSERT_EQ(audio.openedEngine(), device);
    EXPECT_EQ(device->currentMusic(), "Music.mp3");
}

} // namespace
