#pragma once
// The sound catalogue: every sound of the game has a small index, and screens
// play sounds only through it. Also the one sound switch (`music`) that every
// screen with a sound button follows.
//
//   index  file                        kind        loops
//   0      Background_Music.mp3        music       yes, volume 0.9
//   1      Button_StartScreen.mp3      effect      no
//   2      Button_LevelSelect.mp3      effect      no
//   3      Button_CareSection.mp3      effect      no
//   4      Car_Start.m4a               effect      no
//   5      Button_CarSelection.mp3     effect      no
//   6      Water_Shower.m4a            effect      yes
//   7      Button_Dent_Remover.mp3     effect      no
//   8      Car_Up_Sound.m4a            effect      yes
//   9      Cleaner_Sound.m4a           effect      yes
//   10     Color_Spray.m4a             effect      yes
//   11     Thumb_Sound.mp3             effect      no
//   12     HORN.m4a                    effect      no
//   13     Running_Car.m4a             effect      yes
//   14     Car_Start_Self.m4a          effect      no
//   15     Bubble_Brush.m4a            effect      yes
//
// Files are asked for by these names; the audio engine finds the same stem in a
// format it decodes. Nothing is preloaded.
#include <cstdint>
#include <string>
#include <vector>

namespace engine
{
class Sprite;
}

class Sounds
{
  public:
    Sounds() = delete;

    struct Entry {
        const char* file;
        bool isMusic;
        bool loop;
    };
    static constexpr int32_t Catalogue_Size = 16;
    // The catalogue entry of an index, or null outside 0..15.
    static const Entry* Catalogue_Entry(int32_t index);

    // Index 0 starts the background music looping, then sets its volume to 0.9;
    // 1..15 play the entry once as an effect (looping where the table says so).
    // Any other index plays nothing.
    static void Play_Sound(int32_t index);
    // Stops every effect, looping or not; the music is left alone.
    static void Stop_All_Effects();
    // Stops only the looping effects started through Play_Sound (the drag
    // sounds: shower, vacuum, brush, spray...), so a click or the horn played in
    // the same frame is heard to its end.
    static void Stop_Looping_Effects();

    // [Sound switch] `music` 1 = on, 0 = off. The switch pauses and resumes the
    // music and silences effects only through the effects volume (10 = on, the
    // audio engine clamps it to full), so effects started while off still run.

    // Applies the switch when a screen (or a top menu) is built: on -> resume
    // the music, effects volume 10; off -> effects volume 0, and the music is
    // paused too when pauseMusicWhenOff (the top menus do; the front screens
    // don't, the music being paused already). Returns true when sound is on.
    static bool Apply_Sound_Switch(bool pauseMusicWhenOff);
    // The sound button was touched: 1 -> pause music, effects 0, `music` = 0;
    // any other value -> resume music, effects 10, `music` = 1. Returns true
    // when sound is on afterwards.
    static bool Toggle_Sound_Switch();

    // The same for a sound button that is a sprite: the sprite's picture is
    // swapped (through the texture cache) for the on or off picture.
    // The pictures a sound button built with `onPicture` and then switched by
    // Apply_Sound_Switch asks for: on, and off too while the sound is off.
    static std::vector<std::string> Sound_Switch_Pictures(const char* onPicture, const char* offPicture);
    static void Apply_Sound_Switch(engine::Sprite* button, const char* onPicture, const char* offPicture,
                                   bool pauseMusicWhenOff);
    static void Toggle_Sound_Switch(engine::Sprite* button, const char* onPicture, const char* offPicture);

    static constexpr float Music_Volume = 0.9f;
    static constexpr float Effects_On_Volume = 10.0f;
    static constexpr float Effects_Off_Volume = 0.0f;
};
