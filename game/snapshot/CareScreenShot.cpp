// The care screen's share snapshot: the whole scene as the child sees it, but
// without the top menu and the NEXT sign.
#include "game/screens/care/Car_CareView.hpp"
#include "game/snapshot/Screen_Capture.hpp"
#include "game/ui/MenuPanel.hpp"

#include "engine/scene/Sprite.hpp"
#include "engine/ui/MenuItem.hpp"

bool Car_CareView::Save_ScreenShot()
{
    engine::Node* root = getParent() != nullptr ? getParent() : this;
    return Save_Screen_Capture(
        root,
        {Top_Panel, Top_Toggle_Item, Home_Item, Car_Selection_Item, Share_Item, Sound_Item, Next_Button},
        "Image_Save.png", false);
}
