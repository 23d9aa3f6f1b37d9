#pragma once
// One finger (or the mouse) on the screen, from touch-began to ended/cancelled.
// View coordinates: window points, origin top left, y down (as the platform
// reports them). Design coordinates: the 1024 x 768 design space, origin bottom
// left, y up; getLocation() converts through Director::convertToGL.
// Touch objects are made by the TouchDispatcher; handlers get plain pointers,
// valid for the length of the call (keep a RefPtr to hold one longer).
#include "engine/base/Ref.hpp"
#include "engine/math/Math.hpp"

namespace engine
{

class Touch : public Ref
{
  public:
    static RefPtr<Touch> create(int id, Vec2 viewPoint);

    // The platform's id of the finger (the mouse is 0).
    int getId() const { return m_id; }

    Vec2 getLocationInView() const { return m_point; }
    Vec2 getPreviousLocationInView() const { return m_previous; }
    Vec2 getStartLocationInView() const { return m_start; }

    // The same in design coordinates (through the director, at call time).
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // getLocation() - getPreviousLocation().
    Vec2 getDelta() const;

    // A new view position; the current one becomes the previous.
    void setTouchInfo(int id, Vec2 viewPoint);

  private:
    Touch(int id, Vec2 p) : m_id(id), m_point(p), m_previous(p), m_start(p) {}
    int m_id;
    Vec2 m_point;
    Vec2 m_previous;
    Vec2 m_start;
};

} // namespace engine
