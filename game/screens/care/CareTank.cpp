/*
 * Builds an overlay's sprites from a caller's table and later lays them out on the care screen.
 * Create_Tank_View comes first and leaves everything parked; Open_Tank_View then needs the same
 * table and the returned vector, because it pairs them by index. Opening does not place the
 * sparkles; Scatter_Tank_Stars does. Nothing is remembered here, so the caller keeps the vector
 * and the star array between calls.
 */
#include "game/screens/care/CareTank.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/scene/Sprite.hpp"

#include <cassert>
#include <string>

using namespace engine;

namespace
{

constexpr int kTankZ = 25;
constexpr float kHintSeconds = 2.0f;

// The target sizes are absolute, so repeats never drift, and a pulsed sprite ends up at uniform
// avg whatever scale its row gave it.
RefPtr<Action> Pulse(float avg)
{
    return RepeatForever::create(
        Sequence::create(ScaleTo::create(0.2f, 0.9f * avg), ScaleTo::create(0.2f, avg)).get());
}

} // namespace

// Both ends are included, and a `from` above `to` counts down: 3 to 1 gives 3, 2, 1. Equal ends
// give one name.
std::vector<std::string> Car_CareView::Frame_Names(const std::string& stem, int from, int to)
{
    std::vector<std::string> frames;
    const int step = from <= to ? 1 : -1;
    for (int i = from;; i += step) {
        frames.push_back(stem + std::to_string(i) + ".png");
        if (i == to) break;
    }
    return frames;
}

RefPtr<Action> Car_CareView::Tank_Star_Loop(int index)
{
    // Unequal frame times keep the sparkles out of step: 70 frames last 1.4 s at 0.02 but 4.2 s at
    // 0.06.
    static constexpr float kDelays[5] = {0.03f, 0.04f, 0.045f, 0.02f, 0.06f};
    assert(index >= 0 && index < 5);
    auto animation = Animation::create(Frame_Names("Star_Animation_Effect", 1, 70), kDelays[index]);
    return RepeatForever::create(Animate::create(animation.get()).get());
}

std::vector<Sprite*> Create_Tank_View(Car_CareView& care, std::span<const Tank_Row> rows, float emptyLevelY,
                                      int back, int label, std::array<Sprite*, 5>& stars)
{
    assert(back >= 0 && size_t(back) < rows.size() && label >= 0 && size_t(label) < rows.size());
    const float avg = care.Avg_Scale();
    std::vector<Sprite*> sprites;
    sprites.reserve(rows.size());
    for (const Tank_Row& row : rows) {
        auto sprite = Sprite::create(row.file);
        sprite->setAnchorPoint(row.anchor);
        switch (row.scale) {
        case Tank_Scale::Screen:
            sprite->setScale(care.Scale_X, care.Scale_Y);
            break;
        case Tank_Scale::Uniform:
            sprite->setScale(avg);
            break;
        case Tank_Scale::Level:
            // An emptyish bar that grows upwards from its foot.
            sprite->setScale(avg, emptyLevelY * avg);
            break;
        }
        sprite->setPosition(care.Design(row.open.x, row.open.y));
        care.addChild(sprite.get(), kTankZ);
        // These raw pointers do not own the sprites; they rely on the care screen keeping its
        // children.
        sprites.push_back(sprite.get());
    }

    for (int i = 0; i < 5; ++i) {
        auto star = Sprite::create("Star_Animation_Effect1.png");
        star->setScale(care.Scale_X, care.Scale_Y);
        care.addChild(star.get(), kTankZ);
        star->runAction(Car_CareView::Tank_Star_Loop(i).get());
        stars[i] = star.get();
    }

    sprites[back]->runAction(Pulse(avg).get());
    sprites[label]->runAction(Pulse(avg).get());

    for (Sprite* sprite : sprites)
        Car_CareView::Park(sprite);
    for (Sprite* star : stars)
        Car_CareView::Park(star);
    return sprites;
}

void Open_Tank_View(const Car_CareView& care, std::span<const Tank_Row> rows,
                    const std::vector<Sprite*>& sprites, Sprite* label, Vec2 hintAt)
{
    assert(rows.size() == sprites.size());
    for (size_t i = 0; i < rows.size(); ++i)
        sprites[i]->setPosition(care.Design(rows[i].open.x, rows[i].open.y));

    // The hint shows for two seconds of every opening.
    label->stopAllActions();
    label->setPosition(care.Design(hintAt.x, hintAt.y));
    // The wait and the pulse run side by side, one changing position, the other scale. A wait left
    // over from an earlier opening must be stopped first, or it would park the hint too soon.
    label->runAction(Sequence::create(DelayTime::create(kHintSeconds),
                                      MoveTo::create(0.0001f, Car_CareView::Label_Park_Point))
                         .get());
    label->runAction(Pulse(care.Avg_Scale()).get());
}

void Scatter_Tank_Stars(Car_CareView& care, const std::array<Sprite*, 5>& stars)
{
    for (Sprite* star : stars)
        star->setPosition(care.Random_Window_Point());
}
