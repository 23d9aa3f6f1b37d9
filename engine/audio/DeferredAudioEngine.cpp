/*
 * Stands in for an audio engine that is still being opened and forwards to it once it is there.
 * The constructor starts the opener and keeps its future; update() polls that future,
 * waitUntilOpen() blocks on it, and either one passes the result to takeOver(), which replays the
 * remembered requests. Playback methods branch on m_engine: while it is null they note the
 * request, afterwards they forward it. Effect ids from before and after the switch share one
 * number range, which playEffect() and stopEffect() translate.
 */
#include "engine/audio/DeferredAudioEngine.hpp"

#include "engine/audio/SdlMixerAudioEngine.hpp"
#include "engine/base/Workers.hpp"

#include <SDL.h>

#include <chrono>

namespace engine
{

namespace
{
std::future<DeferredAudioEngine::Opened> start(DeferredAudioEngine::Opener open)
{
#if GARAGE_THREADS
    if (!inlineWorkers()) return std::async(std::launch::async, std::move(open));
#endif
    // Inline: opened here, taken over at the first update() as a worker's would be.
    std::promise<DeferredAudioEngine::Opened> opened;
    opened.set_value(open());
    return opened.get_future();
}
} // namespace

DeferredAudioEngine::DeferredAudioEngine(Opener open) : m_opening(start(std::move(open))) {}

std::unique_ptr<DeferredAudioEngine> DeferredAudioEngine::openDefault()
{
    // SDL's subsystems are started on the main thread, as SDL wants them;
    // only opening the device is left to the opener.
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // The error text is read here because SDL keeps it per thread and the opener may run on
        // another one. m_quitAudio stays false, as no subsystem was started that would need
        // stopping.
        return std::make_unique<DeferredAudioEngine>(
            [line = std::string("no audio device (") + SDL_GetError() + "); sound is off"] {
                Opened none;
                none.log.emplace_back(LogLevel::Info, line);
                return none;
            });
    }
    auto audio = std::make_unique<DeferredAudioEngine>([] {
        Opened opened;
        opened.engine = SdlMixerAudioEngine::openDevice(&opened.log);
#if GARAGE_THREADS
        // SDL keeps per-thread data (its error text) that only its own
        // threads free on their way out; this one is not SDL's.
        if (!inlineWorkers()) SDL_TLSCleanup();
#endif
        return opened;
    });
    audio->m_quitAudio = true;
    return audio;
}

DeferredAudioEngine::~DeferredAudioEngine()
{
    // The opener may still be using SDL's audio subsystem, so it must end before that stops. After
    // a take-over get() has left the future invalid, and there is nothing to wait for.
    if (m_opening.valid()) m_opening.wait();
    // The opened engine closes its device before the subsystem stops.
    m_opening = {};
    m_engine.reset();
    if (m_quitAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeferredAudioEngine::waitUntilOpen()
{
    if (!m_engine && m_opening.valid()) takeOver(m_opening.get());
}

void DeferredAudioEngine::update(float dt)
{
    // The zero timeout only asks whether the result is there, so a frame does not block on the
    // device.
    if (!m_engine && m_opening.valid() &&
        m_opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        takeOver(m_opening.get());
    if (m_engine) m_engine->update(dt);
}

void DeferredAudioEngine::takeOver(Opened opened)
{
    for (const auto& [level, line] : opened.log)
        Log::write(level, line);
    m_engine = opened.engine ? std::move(opened.engine) : std::make_unique<NullAudioEngine>();
    // Volumes go first so that the music starts at the right level. They are the unclamped
    // requests, so the engine is told what the game passed.
    m_engine->setBackgroundMusicVolume(m_musicVolumeAsked);
    m_engine->setEffectsVolume(m_effectsVolumeAsked);
    if (m_music.asked) {
        m_engine->playBackgroundMusic(m_music.file, m_music.loop);
        if (m_music.paused) m_engine->pauseBackgroundMusic();
    }
    // With two early loops, ids 1 and 2, m_earlyIds becomes 2. If the engine numbers those loops 1
    // and 2 itself, its next effect 3 is handed out as 5, and stopEffect(5) turns that back into
    // 3.
    m_earlyIds = m_nextId;
    // A loop the engine refuses (0) gets no mapping, so stopping its id later does nothing.
    for (const auto& [id, file] : m_loops)
        if (unsigned engineId = m_engine->playEffect(file, true)) m_earlyToEngine[id] = engineId;
    // Pausing follows the loops because SDL_mixer pauses just the channels in use at that moment.
    if (m_effectsPaused) m_engine->pauseAllEffects();
    m_loops.clear();
    m_music = {};
}

void DeferredAudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    if (m_engine) return m_engine->playBackgroundMusic(file, loop);
    m_music = {file, loop, true, false};
}

void DeferredAudioEngine::stopBackgroundMusic()
{
    if (m_engine) return m_engine->stopBackgroundMusic();
    m_music = {};
}

void DeferredAudioEngine::pauseBackgroundMusic()
{
    if (m_engine) return m_engine->pauseBackgroundMusic();
    m_music.paused = m_music.asked;
}

void DeferredAudioEngine::resumeBackgroundMusic()
{
    if (m_engine) return m_engine->resumeBackgroundMusic();
    m_music.paused = false;
}

bool DeferredAudioEngine::isBackgroundMusicPlaying() const
{
    if (m_engine) return m_engine->isBackgroundMusicPlaying();
    return m_music.asked && !m_music.paused;
}

unsigned DeferredAudioEngine::playEffect(const std::string& file, bool loop)
{
    if (m_engine) {
        const unsigned id = m_engine->playEffect(file, loop);
        // 0 must stay 0: with the offset added, a failure would look like an early loop's id.
        return id == 0 ? 0 : id + m_earlyIds;
    }
    if (!loop) return 0;
    const unsigned id = ++m_nextId;
    m_loops[id] = file;
    return id;
}

void DeferredAudioEngine::stopEffect(unsigned id)
{
    if (!m_engine) {
        m_loops.erase(id);
        return;
    }
    if (id > m_earlyIds) return m_engine->stopEffect(id - m_earlyIds);
    if (auto it = m_earlyToEngine.find(id); it != m_earlyToEngine.end()) {
        m_engine->stopEffect(it->second);
        m_earlyToEngine.erase(it);
    }
}

void DeferredAudioEngine::stopAllEffects()
{
    m_earlyToEngine.clear();
    if (m_engine) return m_engine->stopAllEffects();
    m_loops.clear();
}

void DeferredAudioEngine::pauseAllEffects()
{
    if (m_engine) return m_engine->pauseAllEffects();
    m_effectsPaused = true;
}

void DeferredAudioEngine::resumeAllEffects()
{
    if (m_engine) return m_engine->resumeAllEffects();
    m_effectsPaused = false;
}

void DeferredAudioEngine::onMusicVolume(float requested, float)
{
    m_musicVolumeAsked = requested;
    if (m_engine) m_engine->setBackgroundMusicVolume(requested);
}

void DeferredAudioEngine::onEffectsVolume(float requested, float)
{
    m_effectsVolumeAsked = requested;
    if (m_engine) m_engine->setEffectsVolume(requested);
}

} // namespace engine
