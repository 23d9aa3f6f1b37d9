#pragma once
// One finger (or the mouse) on the screen, from touch-began to ended/cancelled.
// View coordinates: window points, origin top left, y down (as the platform
// reports them). Design coordinates: the 1024 x 768 design space, origin bottom
// left, y up; whoever makes a touch gives it both (the dispatcher converts
// through the director's view-to-design mapping when the finger moves).
// Touch objects are made by the TouchDispatcher; handlers get plain pointers,
// valid for the length of the call (keep a RefPtr to hold one longer).
#include "engine/base/Ref.hpp"
#include "engine/math/Math.hpp"

namespace engine
{

class Touch : public Ref
{
  public:
    static RefPtr<Touch> create(int id, Vec2 viewPoint, Vec2 designPoint);

    // The platform's id of the finger (the mouse is 0).
    int getId() const { return m_id; }

    Vec2 getLocationInView() const { return m_point; }
    Vec2 getPreviousLocationInView() const { return m_previous; }
    Vec2 getStartLocationInView() const { return m_start; }

    // The same in design coordinates.
    Vec2 getLocation() const { return m_design; }
    Vec2 getPreviousLocation() const { return m_designPrevious; }
    Vec2 getStartLocation() const { return m_designStart; }
    // getLocation() - getPreviousLocation().
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }

    // A new position (view and design); the current one becomes the previous.
    void setTouchInfo(int id, Vec2 viewPoint, Vec2 designPoint);

  private:
    Touch(int id, Vec2 view, Vec2 design)
        : m_id(id), m_point(view), m_previous(view), m_start(view), m_design(design),
          m_designPrevious(design), m_designStart(design)
    {
    }
    int m_id;
    Vec2 m_point;
    Vec2 m_previous;
    Vec2 m_start;
    Vec2 m_design;
    Vec2 m_designPrevious;
    Vec2 m_designStart;
};

} // namespace engine
