#pragma once
// The shape every part of the care screen shares: it works on the screen's
// stage and runs its actions under its own tag, so that stopping one part's
// actions (closing an overlay, say) never stops another's: a pump step on its
// way survives the fuel overlay closing.
#include "game/screens/care/Care_Stage.hpp"

#include "engine/base/Ref.hpp"

#include <functional>

namespace engine
{
class Action;
class Node;
} // namespace engine

// One tag per part; actions a part runs (on its own sprites, or its delayed
// call-backs on the layer) carry it.
enum class Care_Action_Tag : int {
    Washing = 101,
    Dents,
    Interior,
    Tyre,
    Oil,
    Fuel,
    Sparkles,
};

class Care_Activity
{
  public:
    explicit Care_Activity(Care_Action_Tag tag) : m_tag(tag) {}

    Care_Action_Tag Action_Tag() const { return m_tag; }

  protected:
    // Runs `action` on `node` under this part's tag.
    void Run(engine::Node* node, engine::RefPtr<engine::Action> action) const;
    // A delayed call on the screen layer, under this part's tag.
    void Run_Later(float seconds, std::function<void()> call) const;
    // Stops this part's actions on `node` (on the layer: its pending calls).
    void Stop_Own_Actions(engine::Node* node) const;

    const Care_Stage& Stage() const { return *m_stage; }
    void Attach(const Care_Stage& stage) { m_stage = &stage; }

  private:
    Care_Action_Tag m_tag;
    const Care_Stage* m_stage = nullptr;
};
