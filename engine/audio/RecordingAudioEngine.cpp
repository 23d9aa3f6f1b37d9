/*
 * Appends an AudioCall for each playback or volume request and keeps a small simulation of what
 * would be heard. Each of these methods goes through record(), which stamps the frame and volumes,
 * then fills in its own fields and updates the music or loop state. update() is not recorded; it
 * advances the frame count and the music position.
 */
#include "engine/audio/RecordingAudioEngine.hpp"

#include "engine/platform/JsonFormat.hpp"

namespace engine
{

// Writes just the fields that belong to the call. The id playEffect returned and the volumes in
// force stay out of the line.
std::string AudioCall::toJsonLine() const
{
    JsonValue j = JsonValue::object();
    j.set("frame", frame).set("call", call);
    if (call == "playBackgroundMusic" || call == "playEffect")
        j.set("file", file).set("loop", loop);
    else if (call == "setBackgroundMusicVolume" || call == "setEffectsVolume")
        j.set("volume", jsonNumber(volume));
    else if (call == "stopEffect")
        j.set("id", id);
    return j.line();
}

RecordingAudioEngine::RecordingAudioEngine() = default;

// The returned reference points into m_calls, so it holds only until the next record() or
// clearCalls().
AudioCall& RecordingAudioEngine::record(const char* call)
{
    AudioCall c;
    c.frame = m_frameSource ? m_frameSource() : m_updates;
    c.call = call;
    c.musicVolume = getBackgroundMusicVolume();
    c.effectsVolume = getEffectsVolume();
    m_calls.push_back(std::move(c));
    return m_calls.back();
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    AudioCall& c = record("playBackgroundMusic");
    c.file = file;
    c.loop = loop;
    m_music = file;
    // A missing file still leaves its call and its name in m_music, but the music does not count
    // as playing.
    m_musicPlaying = resolveSoundFile(file).has_value();
    m_musicPaused = false;
    m_musicPosition = 0;
}

void RecordingAudioEngine::stopBackgroundMusic()
{
    record("stopBackgroundMusic");
    m_musicPlaying = false;
    m_musicPaused = false;
    m_musicPosition = 0;
}

void RecordingAudioEngine::pauseBackgroundMusic()
{
    record("pauseBackgroundMusic");
    if (m_musicPlaying) m_musicPaused = true;
}

void RecordingAudioEngine::resumeBackgroundMusic()
{
    record("resumeBackgroundMusic");
    m_musicPaused = false;
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop)
{
    AudioCall& c = record("playEffect");
    c.file = file;
    c.loop = loop;
    // The call is already in the list at this point, so a missing sound shows up there with id 0.
    if (!resolveSoundFile(file)) return 0;
    unsigned id = ++m_nextId;
    m_calls.back().id = id;
    // Only loops are tracked: a one-shot effect has no simulated length, so isEffectActive() is
    // false for it from the start.
    if (loop) m_loops[id] = file;
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id)
{
    record("stopEffect").id = id;
    m_loops.erase(id);
}

void RecordingAudioEngine::stopAllEffects()
{
    record("stopAllEffects");
    m_loops.clear();
}

void RecordingAudioEngine::pauseAllEffects()
{
    record("pauseAllEffects");
    m_effectsPaused = true;
}

void RecordingAudioEngine::resumeAllEffects()
{
    record("resumeAllEffects");
    m_effectsPaused = false;
}

void RecordingAudioEngine::update(float dt)
{
    // Without a frame source, calls made before the first update() carry frame 0. The music
    // position keeps growing past the piece's end, since its length is not known here.
    ++m_updates;
    if (m_musicPlaying && !m_musicPaused) m_musicPosition += dt;
}

void RecordingAudioEngine::onMusicVolume(float requested, float applied)
{
    AudioCall& c = record("setBackgroundMusicVolume");
    c.volume = requested;
}

void RecordingAudioEngine::onEffectsVolume(float requested, float applied)
{
    AudioCall& c = record("setEffectsVolume");
    c.volume = requested;
}

std::vector<unsigned> RecordingAudioEngine::loopingEffects() const
{
    std::vector<unsigned> ids;
    for (auto& [id, file] : m_loops)
        ids.push_back(id);
    return ids;
}

} // namespace engine
