/*
 * Moves the dent tool over the car and pulls dents, judging everything by where the sprites stand.
 * Start sets the tool out, Touch_Moved carries it until the bolt meets a dent, and Touch_Began
 * pulls a dent that lies under both the bolt and the finger. Create must come first, since the
 * other methods use the car and tool pointers it stores. Neither touch method checks Bolt_State;
 * they only set it.
 */
#include "game/screens/care/Care_Dents.hpp"

#include "game/app/Sounds.hpp"
#include "game/screens/care/Care_Car.hpp"
#include "game/screens/care/Care_Sparkles.hpp"
#include "tables/CareScreen.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Sprite.hpp"

using namespace engine;

namespace
{
constexpr int kDentToolZ = 7;
} // namespace

void Care_Dents::Create(const Care_Stage& stage, Care_Car& car, Care_Sparkles& sparkles)
{
    Attach(stage);
    m_car = &car;
    m_sparkles = &sparkles;
    Dent_Remover = stage.Add_Sprite("MAIN_DENT_REMOVER.png", kDentToolZ);
    Care_Park(Dent_Remover);
    Dent_Bolt = stage.Add_Sprite("Dent_Remover_Bolt.png", kDentToolZ); // above the remover
    Care_Park(Dent_Bolt);
}

bool Care_Dents::Start()
{
    Bolt_State = Bolt::Follows_Finger;
    const Vec2 rest =
        Stage().Design(float(tables::Care_Dent_Remover_Rest.x), float(tables::Care_Dent_Remover_Rest.y));
    Dent_Remover->setPosition(rest);
    Dent_Bolt->setPosition(rest);
    if (!m_car->All_Dents_Removed()) return true;
    Park_Tools();
    return false;
}

void Care_Dents::Park_Tools()
{
    Care_Park(Dent_Remover);
    Care_Park(Dent_Bolt);
}

void Care_Dents::Touch_Moved(Vec2 p)
{
    // The tool goes back to the finger before the tests, so it leaves a dent as soon as the
    // finger's own point no longer brings the bolt onto one.
    Dent_Bolt->setPosition(p);
    Dent_Remover->setPosition(p);
    // Every dent is tested against the bolt where it is by then, so of a chain
    // of touching dents the last one in entry order holds the tool.
    for (int entry = 1; entry <= 7; ++entry) {
        Sprite* dent = m_car->Dent_Sprites[entry];
        if (!Stage_Overlap(dent, Dent_Bolt)) continue;
        Dent_Remover->setPosition(dent->getPosition());
        Dent_Bolt->setPosition(dent->getPosition());
        Bolt_State = Bolt::On_Dent;
    }
}

bool Care_Dents::Touch_Began(Vec2 p)
{
    bool finished = false;
    for (int entry = 1; entry <= 7; ++entry) {
        Sprite* dent = m_car->Dent_Sprites[entry];
        if (!Stage_Overlap(dent, Dent_Bolt)) continue;
        if (Stage_Hit(dent, p)) {
            Sounds::Play_Sound(7);
            // The park point's y of 564654 is far above the 1000 at which the car counts a dent as
            // gone, so this move is all that All_Dents_Removed needs below.
            Care_Park(dent, Dent_Park_Point);
            Bolt_State = Bolt::Follows_Finger;
            Run(Dent_Bolt, RotateBy::create(0.5f, 360));
        }
        // The celebration comes with the tap itself, not at touch end.
        if (m_car->All_Dents_Removed()) {
            Park_Tools();
            m_sparkles->Washing_Star_Particle();
            finished = true;
        }
    }
    return finished;
}
