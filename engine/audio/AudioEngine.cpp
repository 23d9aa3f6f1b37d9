/*
 * Keeps the global audio engine and the rules its back ends share: how a volume is clamped and how
 * a sound name becomes a file. The volume setters store the clamped value first and then call the
 * back end's hook with both the raw and the clamped value, so a hook that reads the getter sees
 * the new volume. The global engine is made on demand, so a program that sets none still gets one.
 */
#include "engine/audio/AudioEngine.hpp"

#include "engine/audio/SdlMixerAudioEngine.hpp"
#include "engine/base/Log.hpp"
#include "engine/math/Math.hpp"
#include "engine/platform/FileUtils.hpp"

#include <cctype>
#include <cmath>

namespace engine
{

namespace
{

std::unique_ptr<AudioEngine>& globalEngine()
{
    static std::unique_ptr<AudioEngine> s;
    return s;
}

// The extension with its dot, in lower case: "a/Hit.WAV" gives ".wav". A dot before the last slash
// belongs to a directory, so "v1.2/hit" gives an empty string.
std::string lowerExtension(const std::string& file)
{
    auto dot = file.find_last_of('.');
    auto slash = file.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = file.substr(dot);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string stemOf(const std::string& file)
{
    auto dot = file.find_last_of('.');
    auto slash = file.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file;
    return file.substr(0, dot);
}

// NaN counts as silence; 10 becomes 1.
float clampVolume(float v) { return std::isnan(v) ? 0.0f : clampf(v, 0.0f, 1.0f); }

} // namespace

AudioEngine& AudioEngine::instance()
{
    auto& e = globalEngine();
    if (!e) e = std::make_unique<NullAudioEngine>();
    return *e;
}

// The old engine is destroyed here, so a reference taken from instance() earlier must not be used
// afterwards.
void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) { globalEngine() = std::move(engine); }

std::unique_ptr<AudioEngine> AudioEngine::createDefault()
{
    if (auto mixer = SdlMixerAudioEngine::create()) return mixer;
    return std::make_unique<NullAudioEngine>();
}

void AudioEngine::setBackgroundMusicVolume(float volume)
{
    m_musicVolume = clampVolume(volume);
    onMusicVolume(volume, m_musicVolume);
}

void AudioEngine::setEffectsVolume(float volume)
{
    m_effectsVolume = clampVolume(volume);
    onEffectsVolume(volume, m_effectsVolume);
}

std::optional<std::string> AudioEngine::resolveSoundFile(const std::string& file)
{
    static const char* const kDecodable[] = {".ogg", ".wav", ".mp3", ".flac"};
    const FileUtils& fu = FileUtils::instance();
    if (file.empty()) return std::nullopt;
    const std::string exact = fu.fullPathForFilename(file);
    const bool exactExists = fu.isFileExist(exact);
    const std::string ext = lowerExtension(file);
    bool exactDecodable = false;
    for (const char* e : kDecodable)
        exactDecodable = exactDecodable || ext == e;
    // An existing file with another extension is the last choice: "hit.caf" gives way to "hit.ogg"
    // if that is found.
    if (exactExists && exactDecodable) return exact;
    const std::string stem = stemOf(file);
    // The list's order decides between several matches: for a missing "hit.mp3" it tries hit.ogg,
    // hit.wav and then hit.flac.
    for (const char* e : kDecodable) {
        if (ext == e) continue;
        if (std::string alt = fu.fullPathForFilename(stem + e); fu.isFileExist(alt)) return alt;
    }
    if (exactExists) return exact; // let the decoder try
    if (m_warned.insert(file).second) logWarning("missing sound '%s'", file.c_str());
    return std::nullopt;
}

void NullAudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    m_playing = true;
    m_paused = false;
}

} // namespace engine
