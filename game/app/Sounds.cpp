/*
 * Plays the game's sounds by catalogue index and keeps the audio engine in step with the global
 * `music` switch. Play_Sound remembers the ids of looping effects in a shared list, which lets
 * Stop_Looping_Effects end those alone while one-shot sounds play out. The sprite versions of the
 * switch functions run the plain ones first and then choose the picture from their result.
 */
#include "game/app/Sounds.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/app/GameState.hpp"

#include <vector>

namespace
{

// A sound's index is its position here, so inserting or reordering rows changes what every
// existing caller plays. New sounds go at the end, with Catalogue_Size raised to match.
constexpr Sounds::Entry kCatalogue[Sounds::Catalogue_Size] = {
    {"Background_Music.mp3", true, true},
    {"Button_StartScreen.mp3", false, false},
    {"Button_LevelSelect.mp3", false, false},
    {"Button_CareSection.mp3", false, false},
    {"Car_Start.m4a", false, false},
    {"Button_CarSelection.mp3", false, false},
    {"Water_Shower.m4a", false, true},
    {"Button_Dent_Remover.mp3", false, false},
    {"Car_Up_Sound.m4a", false, true},
    {"Cleaner_Sound.m4a", false, true},
    {"Color_Spray.m4a", false, true},
    {"Thumb_Sound.mp3", false, false},
    {"HORN.m4a", false, false},
    {"Running_Car.m4a", false, true},
    {"Car_Start_Self.m4a", false, false},
    {"Bubble_Brush.m4a", false, true},
};

// Ids of the looping effects still running (stopped ones are dropped when the
// loops are stopped; a finished id is harmless to stop again).
std::vector<unsigned>& loopingEffects()
{
    static std::vector<unsigned> ids;
    return ids;
}

} // namespace

const Sounds::Entry* Sounds::Catalogue_Entry(int32_t index)
{
    if (index < 0 || index >= Catalogue_Size) return nullptr;
    return &kCatalogue[index];
}

void Sounds::Play_Sound(int32_t index)
{
    const Entry* entry = Catalogue_Entry(index);
    if (!entry) return;
    auto& audio = engine::AudioEngine::instance();
    if (entry->isMusic) {
        audio.playBackgroundMusic(entry->file, entry->loop);
        audio.setBackgroundMusicVolume(Music_Volume);
    } else {
        const unsigned id = audio.playEffect(entry->file, entry->loop);
        // One-shot effects are not tracked because they end by themselves. An id of 0 is left out
        // as there is nothing to stop later.
        if (entry->loop && id != 0) loopingEffects().push_back(id);
    }
}

void Sounds::Stop_All_Effects()
{
    // The engine call below ends the looping effects too, so their ids are forgotten here;
    // otherwise the next Stop_Looping_Effects would go through them again.
    loopingEffects().clear();
    engine::AudioEngine::instance().stopAllEffects();
}

void Sounds::Stop_Looping_Effects()
{
    auto& audio = engine::AudioEngine::instance();
    for (unsigned id : loopingEffects())
        audio.stopEffect(id);
    loopingEffects().clear();
}

bool Sounds::Apply_Sound_Switch(bool pauseMusicWhenOff)
{
    auto& audio = engine::AudioEngine::instance();
    // Only the exact value 1 counts as on; any other value takes the off path.
    if (music == 1) {
        audio.resumeBackgroundMusic();
        audio.setEffectsVolume(Effects_On_Volume);
        return true;
    }
    if (pauseMusicWhenOff) audio.pauseBackgroundMusic();
    audio.setEffectsVolume(Effects_Off_Volume);
    return false;
}

bool Sounds::Toggle_Sound_Switch()
{
    auto& audio = engine::AudioEngine::instance();
    if (music == 1) {
        audio.pauseBackgroundMusic();
        audio.setEffectsVolume(Effects_Off_Volume);
        music = 0;
        return false;
    }
    audio.resumeBackgroundMusic();
    audio.setEffectsVolume(Effects_On_Volume);
    music = 1;
    return true;
}

std::vector<std::string> Sounds::Sound_Switch_Pictures(const char* onPicture, const char* offPicture)
{
    if (music == 1) return {onPicture};
    // The button is first built with the on picture and then switched, so while the sound is off
    // both files are asked for.
    return {onPicture, offPicture};
}

void Sounds::Apply_Sound_Switch(engine::Sprite* button, const char* onPicture, const char* offPicture,
                                bool pauseMusicWhenOff)
{
    const bool on = Apply_Sound_Switch(pauseMusicWhenOff);
    // The button may be null: the audio side has already been switched, and only the picture
    // change is skipped.
    if (button) button->setTextureFile(on ? onPicture : offPicture);
}

void Sounds::Toggle_Sound_Switch(engine::Sprite* button, const char* onPicture, const char* offPicture)
{
    const bool on = Toggle_Sound_Switch();
    if (button) button->setTextureFile(on ? onPicture : offPicture);
}
