#pragma once
// The root of what the director shows. Covers the window: content size = the
// design size at creation, placed by its origin (anchor ignored for position).
#include "engine/scene/Node.hpp"

namespace engine
{

class Scene : public Node
{
  public:
    static RefPtr<Scene> create();
    const char* typeName() const override { return "Scene"; }
    // Sets the size and placement; false stops a subclass's creation.
    virtual bool init();

  protected:
    Scene();
};

} // namespace engine
