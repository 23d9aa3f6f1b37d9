/*
 * Starts actions under the part's tag, so that they can later be stopped by that tag on the same
 * node.
 */
#include "game/ui/Screen_Part.hpp"

#include "engine/actions/ActionInstant.hpp"
#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Layer.hpp"

#include <cassert>

using namespace engine;

void Screen_Part::Run(Node* node, RefPtr<Action> action) const
{
    assert(node != nullptr && action);
    action->setTag(m_tag);
    node->runAction(action.get());
}

void Screen_Part::Run_Later(float seconds, std::function<void()> call) const
{
    // Delay and call form one tagged sequence, so stopping it during the wait also drops the call.
    Run(Stage().layer, Sequence::create(DelayTime::create(seconds), CallFunc::create(std::move(call))));
}

void Screen_Part::Stop_Own_Actions(Node* node) const
{
    assert(node != nullptr);
    node->stopAllActionsByTag(m_tag);
}
