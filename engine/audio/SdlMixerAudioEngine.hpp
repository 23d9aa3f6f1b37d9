#pragma once
// The real back end: SDL_mixer on the default audio device (44.1 kHz stereo,
// 32 effect channels). Decodes WAV, Ogg Vorbis, FLAC and MP3. Sounds are
// decoded on first use and kept until the engine is destroyed.
#include "engine/audio/AudioEngine.hpp"
#include "engine/base/Log.hpp"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine
{

class SdlMixerAudioEngine : public AudioEngine
{
  public:
    // Opens the device; null (with one log line) when it cannot. With `log`
    // the lines go there instead of the log (an opener on another thread:
    // its caller logs them).
    static std::unique_ptr<SdlMixerAudioEngine>
    create(std::vector<std::pair<LogLevel, std::string>>* log = nullptr);
    // Only the device, on SDL's audio subsystem that the caller started (on
    // the main thread) and stops; touches no other SDL state, so an opener
    // on another thread may call it.
    static std::unique_ptr<SdlMixerAudioEngine>
    openDevice(std::vector<std::pair<LogLevel, std::string>>* log = nullptr);
    ~SdlMixerAudioEngine() override;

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
    // Whether an effect id is still sounding.
    bool isEffectPlaying(unsigned id) const;

  protected:
    void onMusicVolume(float requested, float applied) override;
    void onEffectsVolume(float requested, float applied) override;

  private:
    SdlMixerAudioEngine() = default;
    Mix_Chunk* chunkFor(const std::string& path);

    _Mix_Music* m_music = nullptr;
    std::map<std::string, Mix_Chunk*> m_chunks;
    struct Playing {
        int channel;
        Mix_Chunk* chunk;
    };
    std::map<unsigned, Playing> m_effects;
    unsigned m_nextId = 0;
    bool m_quitAudio = false;
    bool m_open = false; // the device was opened: only then is there anything to close
};

} // namespace engine
