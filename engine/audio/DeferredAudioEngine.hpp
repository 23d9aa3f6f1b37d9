#pragma once
// An audio engine opened on a background thread, so the first frame does not
// wait for the device (reaching a machine's sound server and opening its card
// takes 40 to 100 ms).
//
// Until the opened engine is taken over, this one remembers what the game
// asked for: the music (piece, loop, paused or not), both volumes, the effects'
// paused state and the looping effects, each with the id it was given. A short
// effect asked for then is dropped (returns 0): heard late it would be out of
// step with what caused it, and nobody can touch the game that early.
// update(), called every frame, takes the engine over as soon as the opener is
// done and hands it all of that (music asked for before the device opened
// starts then); from then on every call goes straight to it. An opener that
// finds no device gives the null back end and the one line saying so, which is
// logged on the calling thread at the take-over.
#include "engine/audio/AudioEngine.hpp"
#include "engine/base/Log.hpp"

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine
{

class DeferredAudioEngine : public AudioEngine
{
  public:
    struct Opened {
        std::unique_ptr<AudioEngine> engine;               // null: the null back end is used
        std::vector<std::pair<LogLevel, std::string>> log; // logged at the take-over
    };
    using Opener = std::function<Opened()>;

    // Runs `open` on a background thread at once (with inline workers, here).
    // It must not touch the log or anything else the calling thread uses (it
    // reports through Opened).
    explicit DeferredAudioEngine(Opener open);
    // SDL_mixer on the default device, or the null back end. SDL's audio
    // subsystem is started here, on the calling thread, and stopped by the
    // destructor; the opener only opens the device.
    static std::unique_ptr<DeferredAudioEngine> openDefault();
    // Waits for the opener if it still runs.
    ~DeferredAudioEngine() override;

    // Whether the opened engine was taken over.
    bool isOpen() const { return m_engine != nullptr; }
    // Waits for the opener and takes its engine over (tests; a caller that
    // must hear the next sound).
    void waitUntilOpen();
    // The engine taken over, or null.
    AudioEngine* openedEngine() const { return m_engine.get(); }

    void playBackgroundMusic(const std::string& file, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    unsigned playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    // Takes the engine over once it is open, then steps it.
    void update(float dt) override;

  protected:
    void onMusicVolume(float requested, float applied) override;
    void onEffectsVolume(float requested, float applied) override;

  private:
    void takeOver(Opened opened);

    std::future<Opened> m_opening;
    std::unique_ptr<AudioEngine> m_engine;
    bool m_quitAudio = false; // openDefault() started SDL's audio subsystem

    // [Before the take-over]
    struct Music {
        std::string file;
        bool loop = true;
        bool asked = false;
        bool paused = false;
    } m_music;
    std::map<unsigned, std::string> m_loops; // id -> file of looping effects asked for
    bool m_effectsPaused = false;
    unsigned m_nextId = 0;
    float m_musicVolumeAsked = 1, m_effectsVolumeAsked = 1; // as passed (the game passes 10)

    // [After it] Ids given before it (1..m_earlyIds) map to the engine's ids;
    // later ones are the engine's id + m_earlyIds, so the two never meet.
    unsigned m_earlyIds = 0;
    std::map<unsigned, unsigned> m_earlyToEngine;
};

} // namespace engine
