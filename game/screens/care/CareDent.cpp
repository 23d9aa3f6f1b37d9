// Dent removal: a dent-remover tool with a bolt follows the finger and snaps onto
// the dent its bolt touches; a tap on that dent pulls it out. When no dent is
// left on the car the tool is put away and stars twinkle over the car.
#include "game/app/Sounds.hpp"
#include "game/screens/care/Car_CareView.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Sprite.hpp"

using namespace engine;

namespace
{
constexpr int kDentToolZ = 7;
} // namespace

void Car_CareView::Create_DentRemover_View()
{
    auto add = [this](const char* file) {
        auto sprite = Sprite::create(file);
        sprite->setScale(Scale_X, Scale_Y);
        Park(sprite.get());
        addChild(sprite.get(), kDentToolZ);
        return sprite.get();
    };
    Dent_Remover = add("MAIN_DENT_REMOVER.png");
    Dent_Bolt = add("Dent_Remover_Bolt.png"); // above the remover
}

void Car_CareView::Dent_Touch_Moved(Vec2 p)
{
    Dent_Bolt->setPosition(p);
    Dent_Remover->setPosition(p);
    // Every dent is tested against the bolt where it is by then, so of a chain
    // of touching dents the last one in entry order holds the tool.
    for (int entry = 1; entry <= 7; ++entry) {
        Sprite* dent = Dent_Sprites[entry];
        if (!Overlap(dent, Dent_Bolt)) continue;
        Dent_Remover->setPosition(dent->getPosition());
        Dent_Bolt->setPosition(dent->getPosition());
        Bolt_State = 2;
    }
}

void Car_CareView::Dent_Touch_Began(Vec2 p)
{
    for (int entry = 1; entry <= 7; ++entry) {
        Sprite* dent = Dent_Sprites[entry];
        if (!Overlap(dent, Dent_Bolt)) continue;
        if (Hit(dent, p)) {
            Sounds::Play_Sound(7);
            Park(dent, Dent_Park_Point);
            Bolt_State = 1;
            Dent_Bolt->runAction(RotateBy::create(0.5f, 360).get());
        }
        // The celebration comes with the tap itself, not at touch end.
        if (All_Dents_Removed()) {
            Park(Dent_Remover);
            Park(Dent_Bolt);
            Current_Activity = 0;
            Washing_Star_Particle();
        }
    }
}
