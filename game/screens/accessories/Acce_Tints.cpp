/*
 * Builds fifteen tinted thumbnails and, when a touch ends, gives the car sprite it was handed the
 * colour of the thumbnail where that touch began. The kind fixed at construction selects the
 * action tag and the pictures, while both kinds read the same palette. Create has to run first,
 * because it stores the target and colour pointers that Touch_Ended writes through.
 */
#include "game/screens/accessories/Acce_Tints.hpp"

#include "game/app/Sounds.hpp"
#include "game/ui/Entry_Action.hpp"

#include "tables/Palettes.hpp"

#include "engine/scene/Sprite.hpp"

using namespace engine;

Acce_Tints::Acce_Tints(Kind kind)
    : Acce_Category(kind == Kind::Back_Light ? Acce_Action_Tag::Back_Light : Acce_Action_Tag::Window_Glass, 5,
                    kind == Kind::Back_Light ? Vec2(1503, 554) : Vec2(1517, 544)),
      Tint_Kind(kind)
{
}

void Acce_Tints::Create(const Acce_Stage& stage, Sprite* target, Color3B* lastColor)
{
    Attach(stage);
    m_target = target;
    m_lastColor = lastColor;
    const bool light = Tint_Kind == Kind::Back_Light;
    for (int i = 0; i < Count; ++i) {
        Begin_Item();
        Thumb[i] = Add_Thumb_Layer(light ? "AV_BACKLIGHT.png" : "CHANGE_WINDOW_GLASS_THUM.png");
        Gray[i] = Add_Thumb_Layer(light ? "AV_BACKLIGHT_GRAYSCALE.png" : "GRAYSCAL_WINDOW_THUM.png");
        *m_lastColor = Acce_Color(tables::Light_Palette[i]);
        Gray[i]->setColor(*m_lastColor);
    }
    Create_Page_Buttons();
}

void Acce_Tints::Touch_Ended(Vec2 began)
{
    const float avg = Stage().Avg_Scale();
    for (int i = 0; i < Count; ++i) {
        if (!Stage_Hit(Thumb[i], began)) continue;
        // A squeeze still running starts again from the full size.
        Thumb[i]->setScale(avg);
        Gray[i]->setScale(avg);
        m_squeezed[size_t(i)] = true;
        *m_lastColor = Acce_Color(tables::Light_Palette[i]);
        for (Sprite* layer : {Thumb[i], Gray[i]})
            Entry_Action::EntryAction(layer, 0.05f, 0.0f, 4);
        Sounds::Play_Sound(11);
        m_target->setColor(*m_lastColor);
    }
}

void Acce_Tints::Thumbs_Stopped()
{
    const float avg = Stage().Avg_Scale();
    for (int i = 0; i < Count; ++i) {
        // Untapped thumbnails are skipped, since their resting scale is the one they were built
        // with and need not be the uniform average.
        if (!m_squeezed[size_t(i)]) continue;
        Thumb[i]->setScale(avg);
        Gray[i]->setScale(avg);
    }
}
