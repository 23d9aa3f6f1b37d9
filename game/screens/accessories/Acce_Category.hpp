#pragma once
// What the five decoration categories share: thumbnail items (each one or
// more sprites that stand on one point), shown three to a page in the panel,
// two page buttons and a hint shown the first time the category opens in a
// visit. Everything is created parked: the panel moves sprites in and out.
//
// Pages count from 1; item i (from 1) sits on page ceil(i / 3).
#include "game/screens/accessories/Acce_Part.hpp"

#include <string>
#include <vector>

namespace engine
{
class Sprite;
}

class Acce_Category : public Acce_Part
{
  public:
    enum class Hint { Not_Shown, Shown };

    Acce_Category(Acce_Action_Tag tag, int pageCount, engine::Vec2 hintPoint)
        : Acce_Part(tag), Page_Count(pageCount), m_hintPoint(hintPoint)
    {
    }

    // Opening at the end of a touch that began on the category's button: the
    // hint the first time, then page 1 with the next button shown.
    void Open();
    // Page 1, both page buttons and every thumbnail parked, their shakes and
    // squeezes stopped.
    void Hide();
    // Touch began in the open category: the next or previous page button.
    void Paging(engine::Vec2 p);
    // Any touch began dismisses the hint while it shows.
    void Dismiss_Hint();

    // Every thumbnail sprite of every item, and the page buttons (the share
    // picture leaves them out).
    std::vector<engine::Node*> Panel_Nodes() const;

    const int Page_Count;
    int Page = 1;
    Hint Hint_State = Hint::Not_Shown;
    engine::Sprite* Page_Right = nullptr; // next
    engine::Sprite* Page_Left = nullptr;  // previous
    engine::Sprite* Hint_Sprite = nullptr;
    // Item i's sprites at [i - 1].
    std::vector<std::vector<engine::Sprite*>> Items;

  protected:
    ~Acce_Category() = default;

    // Every thumbnail's actions were just stopped (the panel hid or paged):
    // a category whose thumbnails change their scale puts them back at rest.
    virtual void Thumbs_Stopped() {}

    // A thumbnail sprite of the newest item (z 15, parked).
    engine::Sprite* Add_Thumb_Layer(const std::string& file);
    void Begin_Item() { Items.emplace_back(); }
    void Create_Page_Buttons();
    void Create_Hint(const std::string& file);

  private:
    void Show_Page(int page);
    void Show_Button(engine::Sprite* button, engine::Vec2 design) const;
    void Park_Button(engine::Sprite* button, engine::Vec2 design) const;

    engine::Vec2 m_hintPoint;
};
