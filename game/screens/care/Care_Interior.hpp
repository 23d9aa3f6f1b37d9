#pragma once
// Interior cleaning: a full-window look inside the car with seven pieces of
// dust and a vacuum pipe. The pipe follows a finger that holds it; the nozzle
// tip takes at most one piece per move. The seventh piece ends the job: stars,
// and the vacuum is put away. Only a touch that began on the back button
// closes the overlay.
#include "game/screens/care/Care_Activity.hpp"

#include <array>

namespace engine
{
class Sprite;
}

class Care_Sparkles;

class Care_Interior : public Care_Activity
{
  public:
    enum class Clean { Dust_Left, Clean };
    enum class Pipe_Drag { Follows, Held_At_Limit };

    Care_Interior() : Care_Activity(Care_Action_Tag::Interior) {}

    // One of three interiors, then the screen's ten stars (made here so they
    // draw above the overlay), the dust, the vacuum and the back button; all
    // parked.
    void Create(const Care_Stage& stage, Care_Sparkles& sparkles);

    // Lays the overlay over the window. Dust taken once stays gone for the
    // visit: a partly cleaned interior shows none at all, celebrates again
    // and keeps its vacuum put away.
    void Open();
    void Close();

    // Grab of the pipe (the offset from the finger is kept for the drag).
    void Touch_Began(engine::Vec2 p);
    // Pipe drag and dust pick-up.
    void Touch_Moved(engine::Vec2 p);
    // Every touch end: the pipe may follow again.
    void Touch_Finished() { Pipe_Drag_State = Pipe_Drag::Follows; }

    engine::Sprite* Inside_View_BG = nullptr;
    std::array<engine::Sprite*, 7> Dust_Sprites{}; // dust 1..7 at [0..6]
    engine::Sprite* Cleaner_Head = nullptr;
    engine::Sprite* Cleaner_Tip = nullptr;
    engine::Sprite* Cleaner_Pipe = nullptr;
    engine::Sprite* Inside_Back_Button = nullptr;
    Clean Inside_Clean_State = Clean::Dust_Left;
    Pipe_Drag Pipe_Drag_State = Pipe_Drag::Follows;
    int Dust_Cleaned_Count = 0; // 0..7
    // The grab offset (pipe position minus the touch point where the pipe
    // was taken) and the pipe's target during a drag.
    engine::Vec2 diff, move_diff;

  private:
    void Park_Vacuum();
    void Place_Head_And_Tip_At_Pipe();

    Care_Sparkles* m_sparkles = nullptr;
};
