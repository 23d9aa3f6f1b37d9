/*
 * Creates touches and moves them to new positions, saving the current view and design points as
 * the previous ones before overwriting them.
 */
#include "engine/input/Touch.hpp"

namespace engine
{

RefPtr<Touch> Touch::create(int id, Vec2 viewPoint, Vec2 designPoint)
{
    return RefPtr<Touch>(new Touch(id, viewPoint, designPoint));
}

void Touch::setTouchInfo(int id, Vec2 viewPoint, Vec2 designPoint)
{
    m_id = id;
    m_previous = m_point;
    m_point = viewPoint;
    m_designPrevious = m_design;
    m_design = designPoint;
}

} // namespace engine
