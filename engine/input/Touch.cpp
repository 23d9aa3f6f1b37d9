/*
 * Creates touches, shifts their stored view points as they move, and converts to design
 * coordinates only when asked.
 */
#include "engine/input/Touch.hpp"

#include "engine/scene/Director.hpp"

namespace engine
{

RefPtr<Touch> Touch::create(int id, Vec2 viewPoint) { return RefPtr<Touch>(new Touch(id, viewPoint)); }

Vec2 Touch::getLocation() const { return Director::instance().convertToGL(m_point); }
Vec2 Touch::getPreviousLocation() const { return Director::instance().convertToGL(m_previous); }
Vec2 Touch::getStartLocation() const { return Director::instance().convertToGL(m_start); }
Vec2 Touch::getDelta() const { return getLocation() - getPreviousLocation(); }

void Touch::setTouchInfo(int id, Vec2 viewPoint)
{
    m_id = id;
    // Saved before m_point is overwritten. m_start is left alone and keeps the point given at
    // creation.
    m_previous = m_point;
    m_point = viewPoint;
}

} // namespace engine
