/*
 * Keeps a category's thumbnails, page buttons and hint parked off their design points and moves
 * them in when they are needed. Paging creates and destroys nothing: Items holds the sprites in
 * page order, and Show_Page parks them all before it places one page. Open and Hide both set Page
 * back to 1, while Paging steps it and keeps it in range. The buttons and the hint must be created
 * before Open runs, since their pointers are used unchecked.
 */
#include "game/screens/accessories/Acce_Category.hpp"

#include "game/ui/Entry_Action.hpp"
#include "tables/AccessoriesScreen.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Sprite.hpp"

#include <algorithm>
#include <cassert>

using namespace engine;

namespace
{

constexpr int kThumbZ = 15;
constexpr int kPageButtonZ = 10;
constexpr int kHintZ = 20;
constexpr Vec2 design(tables::Design_Point p) { return {float(p.x), float(p.y)}; }
constexpr Vec2 kNextShown = design(tables::Accessories_Next);
constexpr Vec2 kPreviousShown = design(tables::Accessories_Previous);
constexpr Vec2 kFirstThumb = design(tables::Accessories_First_Thumb);
constexpr float kThumbStep = float(tables::Accessories_Thumb_Step);
constexpr int kItemsPerPage = tables::Accessories_Thumbs_Per_Page;

} // namespace

Sprite* Acce_Category::Add_Thumb_Layer(const std::string& file)
{
    // The sprite joins the last entry of Items, and back() on an empty vector is undefined
    // behaviour. With NDEBUG defined the assert is gone, so callers must keep this order
    // themselves.
    assert(!Items.empty() && "Begin_Item first");
    Sprite* sprite = Stage().Add_Sprite(file, kThumbZ);
    const Vec2 park = Stage().Design(Thumb_Park_Design.x, Thumb_Park_Design.y);
    sprite->setPosition(park.x + Thumb_Park_Shift, park.y);
    Items.back().push_back(sprite);
    return sprite;
}

void Acce_Category::Create_Page_Buttons()
{
    Page_Right = Stage().Add_Sprite(tables::Accessories_Next_Picture, kPageButtonZ);
    Park_Button(Page_Right, kNextShown);
    Page_Left = Stage().Add_Sprite(tables::Accessories_Previous_Picture, kPageButtonZ);
    Park_Button(Page_Left, kPreviousShown);
}

void Acce_Category::Create_Hint(const std::string& file)
{
    Hint_Sprite = Stage().Add_Sprite(file, kHintZ);
    Park_Button(Hint_Sprite, kPreviousShown);
    // ScaleTo takes absolute scales, so both ends of the pulse carry the stage's average scale: at
    // 0.5 the hint swings between 0.45 and 0.5.
    const float avg = Stage().Avg_Scale();
    Run(Hint_Sprite,
        RepeatForever::create(
            Sequence::create(ScaleTo::create(0.1f, 0.9f * avg), ScaleTo::create(0.1f, avg)).get()));
}

void Acce_Category::Show_Button(Sprite* button, Vec2 design) const
{
    button->setPosition(Stage().Design(design.x, design.y));
}

void Acce_Category::Park_Button(Sprite* button, Vec2 design) const
{
    const Vec2 shown = Stage().Design(design.x, design.y);
    button->setPosition(shown.x + Page_Button_Park_Shift, shown.y);
}

void Acce_Category::Open()
{
    // Hide leaves Hint_State alone, so closing and reopening the category does not bring the hint
    // back.
    if (Hint_State == Hint::Not_Shown) {
        Hint_State = Hint::Shown;
        Hint_Sprite->setPosition(Stage().Design(m_hintPoint.x, m_hintPoint.y));
    }
    Page = 1;
    Show_Button(Page_Right, kNextShown);
    Park_Button(Page_Left, kPreviousShown);
    Show_Page(1);
}

void Acce_Category::Hide()
{
    Page = 1;
    Park_Button(Page_Right, kNextShown);
    Park_Button(Page_Left, kPreviousShown);
    const Vec2 park = Stage().Design(Thumb_Park_Design.x, Thumb_Park_Design.y);
    for (const auto& item : Items) {
        for (Sprite* layer : item) {
            layer->stopAllActions();
            layer->setPosition(park.x + Thumb_Park_Shift, park.y);
        }
    }
    Thumbs_Stopped();
}

void Acce_Category::Show_Page(int page)
{
    const Vec2 park = Stage().Design(Thumb_Park_Design.x, Thumb_Park_Design.y);
    for (const auto& item : Items)
        for (Sprite* layer : item)
            layer->setPosition(park.x + Thumb_Park_Shift, park.y);

    Vec2 at = Stage().Design(kFirstThumb.x, kFirstThumb.y);
    // With three thumbnails a page, page 2 gives first = 3 and last = 6, which are items 4 to 6.
    // The min cuts a short final page: with 7 items, page 3 runs from 6 to 7 and shows one.
    const int first = kItemsPerPage * page - kItemsPerPage; // 0-based
    const int last = std::min(int(Items.size()), first + kItemsPerPage);
    for (int i = std::max(0, first); i < last; ++i) {
        for (Sprite* layer : Items[size_t(i)])
            layer->setPosition(at);
        at.x += kThumbStep * Stage().scaleX;
    }
}

void Acce_Category::Paging(Vec2 p)
{
    bool paged = false;
    if (Stage_Hit(Page_Right, p)) {
        paged = true;
        Show_Button(Page_Left, kPreviousShown);
        ++Page;
        if (Page >= 2 && Page <= Page_Count) Show_Page(Page);
        // With five pages, a step on from page 4 shows page 5, and 5 > 4 then parks the next
        // button.
        if (Page > Page_Count - 1) {
            Page = Page_Count;
            Park_Button(Page_Right, kNextShown);
        }
    }
    if (Stage_Hit(Page_Left, p)) {
        paged = true;
        Show_Button(Page_Right, kNextShown);
        --Page;
        if (Page >= 1 && Page <= Page_Count - 1) Show_Page(Page);
        if (Page <= 1) {
            Page = 1;
            Park_Button(Page_Left, kPreviousShown);
        }
    }
    if (!paged) return;
    // Every thumbnail, on the page or not, gives a little shake.
    for (const auto& item : Items)
        for (Sprite* layer : item)
            layer->stopAllActions();
    // Called between the stop and the new shake, so a category can restore its resting scale while
    // no old action is changing it.
    Thumbs_Stopped();
    for (const auto& item : Items)
        for (Sprite* layer : item)
            Entry_Action::EntryAction(layer, 0.0f, 0.0f, 5);
}

void Acce_Category::Dismiss_Hint()
{
    // The exact comparison can hold because Open sets the position from the same Design call. With
    // a different x the hint is not showing and stays where it is.
    if (Hint_Sprite->getPositionX() == Stage().Design(m_hintPoint.x, m_hintPoint.y).x)
        Hint_Sprite->setPosition(Hint_Dismissed_Point);
}

std::vector<Node*> Acce_Category::Panel_Nodes() const
{
    std::vector<Node*> nodes{Page_Right, Page_Left};
    for (const auto& item : Items)
        nodes.insert(nodes.end(), item.begin(), item.end());
    return nodes;
}
