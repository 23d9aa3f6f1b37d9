/*
 * Plays music and effects through SDL_mixer and owns the device, the loaded music and the decoded
 * chunks. create() starts SDL's audio subsystem if needed and calls openDevice(), which does the
 * mixer part alone; the destructor undoes whatever was set up. There is one music object, replaced
 * by each new piece. Effects go from file name to path, to cached chunk, to a mixer channel, and
 * m_effects links the ids handed out to the channel and chunk they started on.
 */
#include "engine/audio/SdlMixerAudioEngine.hpp"

#include "engine/base/Log.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

namespace engine
{

namespace
{
constexpr int kChannels = 32;
// Scales 0..1 to SDL_mixer's 0..128, rounding to the nearest step: 0.7 gives 89.6 and so 90, where
// a plain cast would give 89. The input must already be clamped.
int mixVolume(float v) { return int(std::lround(v * MIX_MAX_VOLUME)); }
// Into `log` when given (an opener's lines, logged by its caller), else logged.
void tell(std::vector<std::pair<LogLevel, std::string>>* log, LogLevel level, std::string line)
{
    if (log)
        log->emplace_back(level, std::move(line));
    else
        Log::write(level, line);
}
} // namespace

std::unique_ptr<SdlMixerAudioEngine>
SdlMixerAudioEngine::create(std::vector<std::pair<LogLevel, std::string>>* log)
{
    // Remembers whether this call started the subsystem. On failure it is stopped again here; on
    // success the duty passes to the engine's destructor through m_quitAudio.
    bool started = false;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            tell(log, LogLevel::Info, std::string("no audio device (") + SDL_GetError() + "); sound is off");
            return nullptr;
        }
        started = true;
    }
    std::unique_ptr<SdlMixerAudioEngine> e = openDevice(log);
    if (e)
        e->m_quitAudio = started;
    else if (started)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return e;
}

std::unique_ptr<SdlMixerAudioEngine>
SdlMixerAudioEngine::openDevice(std::vector<std::pair<LogLevel, std::string>>* log)
{
    std::unique_ptr<SdlMixerAudioEngine> e(new SdlMixerAudioEngine());
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        tell(log, LogLevel::Info,
             std::string("cannot open the audio device (") + Mix_GetError() + "); sound is off");
        // Undoes Mix_Init(). The engine being dropped still has m_open false, so its destructor
        // does not close anything a second time.
        Mix_Quit();
        return nullptr;
    }
    e->m_open = true;
    if (Mix_AllocateChannels(kChannels) < kChannels)
        tell(log, LogLevel::Warning,
             "fewer sound channels than " + std::to_string(kChannels) + ": " + std::string(Mix_GetError()));
    Mix_VolumeMusic(mixVolume(e->getBackgroundMusicVolume()));
    Mix_Volume(-1, mixVolume(e->getEffectsVolume()));
    return e;
}

SdlMixerAudioEngine::~SdlMixerAudioEngine()
{
    if (!m_open) return; // create() gave up and undid its own steps
    // Playback stops first so that nothing is still reading the music or chunks when they are
    // freed, and both are freed while the mixer is still open. Null chunks left by failed decodes
    // are ignored by Mix_FreeChunk().
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (m_music) Mix_FreeMusic(m_music);
    for (auto& [path, chunk] : m_chunks)
        Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    if (m_quitAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    // The old piece is halted and freed before the new file is looked up, so a missing or
    // undecodable file leaves silence, not the previous music.
    stopBackgroundMusic();
    auto path = resolveSoundFile(file);
    if (!path) return;
    m_music = Mix_LoadMUS(path->c_str());
    if (!m_music) {
        logError("cannot decode music '%s': %s", path->c_str(), Mix_GetError());
        return;
    }
    if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0)
        logError("cannot play '%s': %s", file.c_str(), Mix_GetError());
    Mix_VolumeMusic(mixVolume(getBackgroundMusicVolume()));
}

void SdlMixerAudioEngine::stopBackgroundMusic()
{
    Mix_HaltMusic();
    if (m_music) Mix_FreeMusic(m_music);
    m_music = nullptr;
}

void SdlMixerAudioEngine::pauseBackgroundMusic() { Mix_PauseMusic(); }
void SdlMixerAudioEngine::resumeBackgroundMusic() { Mix_ResumeMusic(); }
bool SdlMixerAudioEngine::isBackgroundMusicPlaying() const
{
    // Mix_PlayingMusic() stays true while the music is paused, hence the separate check.
    return m_music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

Mix_Chunk* SdlMixerAudioEngine::chunkFor(const std::string& path)
{
    if (auto it = m_chunks.find(path); it != m_chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) logError("cannot decode sound '%s': %s", path.c_str(), Mix_GetError());
    m_chunks[path] = chunk; // a failed decode is not retried every frame
    return chunk;
}

unsigned SdlMixerAudioEngine::playEffect(const std::string& file, bool loop)
{
    auto path = resolveSoundFile(file);
    if (!path) return 0;
    Mix_Chunk* chunk = chunkFor(*path);
    if (!chunk) return 0;
    // The loop counts differ between the two SDL_mixer calls: here 0 means no repeat after the
    // first pass, while Mix_PlayMusic() is given 1 to play once. -1 repeats forever in both.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0; // every channel busy: this effect is skipped
    Mix_Volume(channel, mixVolume(getEffectsVolume()));
    // Forget ids whose channel was reused.
    for (auto it = m_effects.begin(); it != m_effects.end();)
        it = it->second.channel == channel ? m_effects.erase(it) : std::next(it);
    // If effect 5 ended on channel 3 and this one landed there, entry 5 is gone by now. Otherwise
    // stopEffect(5) could halt the new sound when both use the same chunk.
    unsigned id = ++m_nextId;
    m_effects[id] = {channel, chunk};
    return id;
}

bool SdlMixerAudioEngine::isEffectPlaying(unsigned id) const
{
    auto it = m_effects.find(id);
    if (it == m_effects.end()) return false;
    // The channel may have moved on to another sound, so the chunk must match too. A paused effect
    // still counts as playing.
    return Mix_Playing(it->second.channel) && Mix_GetChunk(it->second.channel) == it->second.chunk;
}

void SdlMixerAudioEngine::stopEffect(unsigned id)
{
    if (isEffectPlaying(id)) Mix_HaltChannel(m_effects[id].channel);
    m_effects.erase(id);
}

void SdlMixerAudioEngine::stopAllEffects()
{
    Mix_HaltChannel(-1);
    m_effects.clear();
}

void SdlMixerAudioEngine::pauseAllEffects() { Mix_Pause(-1); }
void SdlMixerAudioEngine::resumeAllEffects() { Mix_Resume(-1); }

void SdlMixerAudioEngine::onMusicVolume(float, float applied) { Mix_VolumeMusic(mixVolume(applied)); }
void SdlMixerAudioEngine::onEffectsVolume(float, float applied) { Mix_Volume(-1, mixVolume(applied)); }

} // namespace engine
