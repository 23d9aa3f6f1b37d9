/*
 * Draws the node tree into an off-screen target while the left-out nodes are invisible, then saves
 * that target.
 */
#include "game/snapshot/Screen_Capture.hpp"

#include "engine/scene/Director.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/RenderTexture.hpp"

#include <cassert>

bool Save_Screen_Capture(engine::Node* root, const std::vector<engine::Node*>& leftOut,
                         const std::string& name, bool withAlpha)
{
    assert(root != nullptr);
    const engine::Size win = engine::Director::instance().getWinSize();
    auto target = engine::RenderTexture::create(int(win.width), int(win.height));
    target->begin();

    std::vector<bool> wasVisible;
    wasVisible.reserve(leftOut.size());
    for (engine::Node* node : leftOut) {
        // Entries must be non-null and distinct: a repeat would record the already hidden state
        // and stay hidden.
        wasVisible.push_back(node->isVisible());
        node->setVisible(false);
    }
    target->visit(root);
    // Restoring comes before the save, so a failed write still leaves the nodes as they were.
    for (size_t i = 0; i < leftOut.size(); ++i)
        leftOut[i]->setVisible(wasVisible[i]);

    target->end();
    return bool(target->saveToFile(name, withAlpha));
}
