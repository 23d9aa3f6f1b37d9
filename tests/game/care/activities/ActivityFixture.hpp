#pragma once
// The care screen's activities driven the way a child plays them: touches at
// design points through the headless driver, one frame after each event.
//
// On top of CareFixture: a build of a chosen car and tyre style with the random
// source left natural (so dents and interiors vary), geometry helpers, and the
// moves of a finger that holds a tool.
#include "game/care/CareFixture.hpp"

#include "engine/render/Texture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

namespace engine
{
// Readable points in failure messages.
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
} // namespace engine

class ActivityFixture : public CareFixture
{
  protected:
    static constexpr float kStep = 8; // design units a finger moves per frame at most

    // The care screen of `car` with `style` as its flat tyre, built from seeded
    // random draws (the first seed that gives the style), entrances finished.
    void openSeeded(int car, int style)
    {
        Which_Car = car;
        for (uint32_t attempt = 0; attempt < 64; ++attempt) {
            engine::Random::setSeed(1000u * uint32_t(car) + attempt);
            game.runScene(Car_CareView::scene().get());
            care = game.screen<Car_CareView>();
            ASSERT_NE(care, nullptr);
            if (care->Car.Tyre_Style == style) {
                game.wait(1.5);
                return;
            }
        }
        FAIL() << "no seed gave tyre style " << style;
    }

    static bool onScreen(const engine::Node* node)
    {
        const engine::Rect box = GameHarness::worldBox(node);
        return box.maxX() > 0 && box.minX() < 1024 && box.maxY() > 0 && box.minY() < 768;
    }
    static bool inWindow(engine::Vec2 p) { return p.x >= 0 && p.x <= 1024 && p.y >= 0 && p.y <= 768; }

    // The picture really came from the studio (not the missing-file checker).
    static bool realArt(const engine::Sprite* sprite)
    {
        return sprite->getTexture() != nullptr && !sprite->getTexture()->isPlaceholder();
    }

    int dentsOnCar() const
    {
        int n = 0;
        for (int entry = 1; entry <= 7; ++entry)
            n += !care->Car.Is_Dent_Removed(entry);
        return n;
    }

    // A finger already down at `from` slides to `to` in steps of at most kStep,
    // one frame each; stops early when `stop` says so. Returns where it is.
    template <class Stop> engine::Vec2 slide(engine::Vec2 from, engine::Vec2 to, Stop stop)
    {
        const float distance = from.distance(to);
        const int steps = std::max(1, int(std::ceil(distance / kStep)));
        engine::Vec2 at = from;
        for (int i = 1; i <= steps; ++i) {
            at = from + (to - from) * (float(i) / float(steps));
            game.move(at.x, at.y);
            if (stop()) break;
        }
        return at;
    }
    engine::Vec2 slide(engine::Vec2 from, engine::Vec2 to)
    {
        return slide(from, to, [] { return false; });
    }

    // Picks the panel button and checks that it took.
    void press(engine::Sprite* button, Car_CareView::Activity activity)
    {
        game.tap(button);
        ASSERT_EQ(care->Current_Activity, activity);
    }

    // --- The vacuum pipe -------------------------------------------------
    // Nozzle tip and head relative to the pipe's anchor while it is dragged.
    static constexpr engine::Vec2 kTipOffset{25, 325};
    static constexpr float kHeadLimit = 400; // design y the head must stay below

    // How high above its anchor the finger holds the pipe: as high as the pipe
    // allows and the window lets the finger follow every pipe height up to the
    // limit; at least `reach` so the pipe can go `reach` below the window.
    float gripHeight() const
    {
        const engine::Rect box = GameHarness::worldBox(care->Interior.Cleaner_Pipe);
        const float top = box.maxY() - care->Interior.Cleaner_Pipe->getPositionY() - 2 * kStep;
        return std::min(top, 767 - kHeadLimit);
    }
};
