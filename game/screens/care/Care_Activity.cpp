/*
 * Starts actions stamped with the activity's own tag, so that they can later be stopped on a node
 * without ending what other activities run there.
 */
#include "game/screens/care/Care_Activity.hpp"

#include "engine/actions/ActionInstant.hpp"
#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Layer.hpp"

#include <cassert>

using namespace engine;

void Care_Activity::Run(Node* node, RefPtr<Action> action) const
{
    assert(node != nullptr && action);
    action->setTag(int(m_tag));
    node->runAction(action.get());
}

void Care_Activity::Run_Later(float seconds, std::function<void()> call) const
{
    // The wait runs on the stage layer, so stopping own actions there cancels the call too.
    Run(Stage().layer, Sequence::create(DelayTime::create(seconds), CallFunc::create(std::move(call))));
}

void Care_Activity::Stop_Own_Actions(Node* node) const
{
    assert(node != nullptr);
    node->stopAllActionsByTag(int(m_tag));
}
