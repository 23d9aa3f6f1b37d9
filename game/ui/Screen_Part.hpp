#pragma once
// The shape every activity or category of a screen shares: it works on the
// screen's stage and runs its actions under its own tag, so that stopping one
// part's actions (closing an overlay, say) never stops another's.
#include "game/ui/Screen_Stage.hpp"

#include "engine/base/Ref.hpp"

#include <functional>

namespace engine
{
class Action;
class Node;
} // namespace engine

class Screen_Part
{
  public:
    // `tag`: this part's action tag, unique on its screen.
    explicit Screen_Part(int tag) : m_tag(tag) {}

    int Action_Tag() const { return m_tag; }

  protected:
    // Runs `action` on `node` under this part's tag.
    void Run(engine::Node* node, engine::RefPtr<engine::Action> action) const;
    // A delayed call on the screen layer, under this part's tag.
    void Run_Later(float seconds, std::function<void()> call) const;
    // Stops this part's actions on `node` (on the layer: its pending calls).
    void Stop_Own_Actions(engine::Node* node) const;

    const Screen_Stage& Stage() const { return *m_stage; }
    void Attach(const Screen_Stage& stage) { m_stage = &stage; }

  private:
    int m_tag;
    const Screen_Stage* m_stage = nullptr;
};
