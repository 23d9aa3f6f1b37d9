#pragma once
// Captures what a screen shows into a PNG of the window's size, with some of
// its nodes left out of the picture (menus, panels, buttons). The left-out
// nodes are hidden only while the scene is drawn into the capture and get
// their own visibility back at once.
#include <string>
#include <vector>

namespace engine
{
class Node;
}

// Draws `root` (normally the running scene: the screen layer's parent) into a
// render texture of the director's window size (whole points) and writes it as
// `name` in the writable directory. withAlpha false writes an RGB PNG. Returns
// whether the file was written; when not, an earlier file of that name is left
// whole (the engine logs why), so it must not be taken for this capture.
bool Save_Screen_Capture(engine::Node* root, const std::vector<engine::Node*>& leftOut,
                         const std::string& name, bool withAlpha);
