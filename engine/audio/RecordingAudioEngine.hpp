#pragma once
// An audio back end that plays nothing and remembers everything: the list of
// calls (with the frame and the volumes in force after the call), the music's
// simulated position (advanced by update(dt) while playing and not paused) and
// which looping effects would still be heard. Sound files are resolved like the
// real back end, so a missing file warns and plays nothing.
#include "engine/audio/AudioEngine.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine
{

struct AudioCall {
    int64_t frame = 0;
    std::string call;      // "playEffect", "setEffectsVolume", ...
    std::string file;      // calls with a file
    bool loop = false;     // calls with a file
    float volume = 0;      // volume calls: the value the caller passed (e.g. 10)
    unsigned id = 0;       // playEffect's result, stopEffect's argument
    float musicVolume = 1; // in force after the call (clamped)
    float effectsVolume = 1;

    // One line of audio.jsonl: {"frame": 12, "call": "playEffect", "file": ..., "loop": false}.
    std::string toJsonLine() const;
};

class RecordingAudioEngine : public AudioEngine
{
  public:
    RecordingAudioEngine();

    // Frame numbers of recorded calls; by default the number of update() calls.
    void setFrameSource(std::function<int64_t()> source) { m_frameSource = std::move(source); }

    const std::vector<AudioCall>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    // Music state.
    const std::string& currentMusic() const { return m_music; }
    bool isMusicPaused() const { return m_musicPaused; }
    double musicPosition() const { return m_musicPosition; } // seconds played
    // Effects state: looping effects that would still be heard (not stopped).
    std::vector<unsigned> loopingEffects() const;
    bool isEffectActive(unsigned id) const { return m_loops.count(id) > 0; }
    bool areEffectsPaused() const { return m_effectsPaused; }

    void playBackgroundMusic(const std::string& file, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return m_musicPlaying && !m_musicPaused; }
    unsigned playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void update(float dt) override;

  protected:
    void onMusicVolume(float requested, float applied) override;
    void onEffectsVolume(float requested, float applied) override;

  private:
    AudioCall& record(const char* call);

    std::function<int64_t()> m_frameSource;
    int64_t m_updates = 0;
    std::vector<AudioCall> m_calls;
    std::string m_music;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    double m_musicPosition = 0;
    std::map<unsigned, std::string> m_loops;
    bool m_effectsPaused = false;
    unsigned m_nextId = 0;
};

} // namespace engine
