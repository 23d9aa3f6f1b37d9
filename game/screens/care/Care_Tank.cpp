/*
 * Builds, opens and animates a tank overlay from a table of picture rows. Create_View must come
 * first: it attaches the stage, and the sprites it returns match the rows by index, which
 * Open_View relies on to place them again. The back button's pulse and the sparkle loops start at
 * creation and keep running while parked, so showing those sprites only means moving them.
 */
#include "game/screens/care/Care_Tank.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

#include <cassert>

using namespace engine;

namespace
{

constexpr int kTankZ = 25;
constexpr float kHintSeconds = 2.0f;

RefPtr<Action> Pulse(float avg)
{
    return RepeatForever::create(
        Sequence::create(ScaleTo::create(0.2f, 0.9f * avg), ScaleTo::create(0.2f, avg)).get());
}

// The sparkles' endless loop of the 70 star frames, at the speed of sparkle
// `index` (0..4).
RefPtr<Action> Tank_Star_Loop(int index)
{
    // Different frame times keep the five loops out of step: the 70 frames take 2.1 s at 0.03 but
    // 4.2 s at 0.06.
    static constexpr float kDelays[5] = {0.03f, 0.04f, 0.045f, 0.02f, 0.06f};
    assert(index >= 0 && index < 5);
    auto animation =
        Animation::create(Care_Tank::Frame_Names("Star_Animation_Effect", 1, 70), kDelays[index]);
    return RepeatForever::create(Animate::create(animation.get()).get());
}

} // namespace

std::vector<std::string> Care_Tank::Frame_Names(const std::string& stem, int from, int to)
{
    std::vector<std::string> frames;
    const int step = from <= to ? 1 : -1;
    for (int i = from;; i += step) {
        frames.push_back(stem + std::to_string(i) + ".png");
        // Tested after the push, so both ends are included: 35 to 20 gives 16 names, and equal
        // ends give one.
        if (i == to) break;
    }
    return frames;
}

std::vector<Sprite*> Care_Tank::Create_View(const Care_Stage& stage, std::span<const Tank_Row> rows,
                                            float emptyLevelY, int back, int label,
                                            std::array<Sprite*, 5>& stars)
{
    assert(back >= 0 && size_t(back) < rows.size() && label >= 0 && size_t(label) < rows.size());
    Attach(stage);
    const float avg = stage.Avg_Scale();
    std::vector<Sprite*> sprites;
    sprites.reserve(rows.size());
    for (const Tank_Row& row : rows) {
        auto sprite = Sprite::create(row.picture);
        sprite->setAnchorPoint(Vec2(float(row.anchor.x), float(row.anchor.y)));
        switch (row.scale) {
        case Tank_Scale::Screen:
            sprite->setScale(stage.scaleX, stage.scaleY);
            break;
        case Tank_Scale::Uniform:
            sprite->setScale(avg);
            break;
        case Tank_Scale::Level:
            // An emptyish bar that grows upwards from its foot.
            sprite->setScale(avg, emptyLevelY * avg);
            break;
        }
        sprite->setPosition(stage.Design(float(row.open.x), float(row.open.y)));
        // The layer keeps the sprite alive as its child; the returned vector holds plain pointers
        // and owns nothing.
        stage.layer->addChild(sprite.get(), kTankZ);
        sprites.push_back(sprite.get());
    }

    for (int i = 0; i < 5; ++i) {
        stars[i] = stage.Add_Sprite("Star_Animation_Effect1.png", kTankZ);
        Run(stars[i], Tank_Star_Loop(i));
    }

    Run(sprites[back], Pulse(avg));
    Run(sprites[label], Pulse(avg));

    for (Sprite* sprite : sprites)
        Care_Park(sprite);
    for (Sprite* star : stars)
        Care_Park(star);
    return sprites;
}

void Care_Tank::Open_View(std::span<const Tank_Row> rows, const std::vector<Sprite*>& sprites, Sprite* label,
                          tables::Design_Point hintAt) const
{
    assert(rows.size() == sprites.size());
    const Care_Stage& stage = Stage();
    for (size_t i = 0; i < rows.size(); ++i)
        sprites[i]->setPosition(stage.Design(float(rows[i].open.x), float(rows[i].open.y)));

    // The hint shows for two seconds of every opening.
    Stop_Own_Actions(label);
    label->setPosition(stage.Design(float(hintAt.x), float(hintAt.y)));
    // A move left over from an earlier opening must be gone by now: after reopening one second
    // later it would take the hint away a second early. The pulse is a separate action because an
    // endless one cannot be a step of a sequence that has to finish.
    Run(label, Sequence::create(DelayTime::create(kHintSeconds), MoveTo::create(0.0001f, Label_Park_Point)));
    Run(label, Pulse(stage.Avg_Scale()));
}

// Changes positions only; the frame loops have been running since Create_View.
void Care_Tank::Scatter_Stars(const std::array<Sprite*, 5>& stars) const
{
    for (Sprite* star : stars)
        star->setPosition(Stage().Random_Window_Point());
}

void Care_Tank::Spin(Sprite* sprite, float degrees) const
{
    // RotateBy is relative, so two spins at once would add up to double speed. The sprite keeps
    // its current angle and turns on from there.
    Stop_Own_Actions(sprite);
    Run(sprite, RepeatForever::create(RotateBy::create(5.0f, degrees).get()));
}
