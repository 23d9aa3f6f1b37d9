#pragma once
// Back light and window glass: fifteen colours each, one palette for both. A
// tap on a colour (judged where the touch began) squeezes its thumbnail,
// clicks and tints the car's light or window glass with it.
#include "game/screens/accessories/Acce_Category.hpp"

#include "engine/math/Math.hpp"

#include <array>

class Acce_Tints : public Acce_Category
{
  public:
    static constexpr int Count = 15;
    enum class Kind { Back_Light, Window_Glass };

    explicit Acce_Tints(Kind kind);

    // Thumbnails (the picture and its grey layer, tinted), then the page
    // buttons. `target` is the car's light or window sprite.
    void Create(const Acce_Stage& stage, engine::Sprite* target, engine::Color3B* lastColor);
    void Create_Hint() { Acce_Category::Create_Hint("Hint_TAP_TO_CHANGE.png"); }

    void Touch_Ended(engine::Vec2 began);

    const Kind Tint_Kind;
    // Item i at [i - 1]: AV_Backlight_Thumb / AV_Window_Thumb and their grey layers.
    std::array<engine::Sprite*, Count> Thumb{}, Gray{};

  protected:
    // A squeeze cut short leaves its thumbnail at the scale the squeeze ends on.
    void Thumbs_Stopped() override;

  private:
    engine::Sprite* m_target = nullptr;
    // Tapped in this visit: its rest scale is then the squeeze's uniform one.
    std::array<bool, Count> m_squeezed{};
    engine::Color3B* m_lastColor = nullptr;
};
