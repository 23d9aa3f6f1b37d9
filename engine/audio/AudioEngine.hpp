#pragma once
// Background music and sound effects.
//
// One global engine (instance()); the program picks a back end at start-up:
//   - SdlMixerAudioEngine: a real device through SDL_mixer (createDefault()
//     falls back to the null back end, with one log line, if no device opens);
//   - NullAudioEngine: nothing is heard, nothing fails (the default instance);
//   - RecordingAudioEngine: tests and the headless driver read its call list;
//   - DeferredAudioEngine: any of them opened on a background thread (the
//     desktop loop's choice, so the first frame need not wait for the device).
// Volumes are 0..1; larger or smaller values are clamped (the game passes 10 for
// "on"). Sound files are found by name through FileUtils; when the exact file is
// missing (or not decodable), the same stem with .ogg, .wav, .mp3 or .flac is
// used. A sound found nowhere logs one warning per name and plays nothing.
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace engine
{

class AudioEngine
{
  public:
    virtual ~AudioEngine() = default;

    // The global engine; a NullAudioEngine until setInstance() is called.
    static AudioEngine& instance();
    // Replaces the global engine (null restores a NullAudioEngine).
    static void setInstance(std::unique_ptr<AudioEngine> engine);
    // SDL_mixer on the default device, or a NullAudioEngine when it cannot open.
    static std::unique_ptr<AudioEngine> createDefault();

    // [Music] One piece at a time; playing replaces the current one and starts
    // it from the beginning. Pause keeps the position; resume continues there.
    virtual void playBackgroundMusic(const std::string& file, bool loop = true) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return m_musicVolume; }

    // [Effects] playEffect returns an id (> 0), or 0 when nothing plays (missing
    // file, no free channel). A looping effect runs until stopped.
    virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return m_effectsVolume; }

    // Called once per frame by the main loop and the headless driver.
    virtual void update(float dt) {}

    // The file that would be played for a name, or nullopt (warns once per name).
    std::optional<std::string> resolveSoundFile(const std::string& file);

  protected:
    // `requested` is the value the caller passed, `applied` the clamped one.
    virtual void onMusicVolume(float requested, float applied) {}
    virtual void onEffectsVolume(float requested, float applied) {}

  private:
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
    std::set<std::string> m_warned;
};

class NullAudioEngine : public AudioEngine
{
  public:
    void playBackgroundMusic(const std::string& file, bool loop = true) override;
    void stopBackgroundMusic() override
    {
        m_playing = false;
        m_paused = false;
    }
    void pauseBackgroundMusic() override { m_paused = m_playing; }
    void resumeBackgroundMusic() override { m_paused = false; }
    bool isBackgroundMusicPlaying() const override { return m_playing && !m_paused; }
    unsigned playEffect(const std::string& file, bool loop = false) override { return ++m_nextId; }
    void stopEffect(unsigned id) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}

  private:
    bool m_playing = false;
    bool m_paused = false;
    unsigned m_nextId = 0;
};

} // namespace engine
