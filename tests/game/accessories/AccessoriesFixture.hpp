#pragma once
// The accessories screen booted headless for one car, by default after the
// car has driven in and the buttons have dropped into place.
//
//   class MyTest : public AccessoriesFixture {};
//   TEST_F(MyTest, X) { open(4); openCategory(av->AV_Button_Tyres); ... }
//
// Points are window design points (what the harness taps); the screen's own
// layer stands one window width to the left.
#include "tests/game/support/GameHarness.hpp"

#include "game/app/GameState.hpp"
#include "game/screens/accessories/Car_Accessories.hpp"

#include "engine/scene/Sprite.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

class AccessoriesFixture : public ::testing::Test
{
  protected:
    GameHarness game;
    Car_Accessories* av = nullptr;

    void open(int car = 1, bool arrived = true)
    {
        Which_Car = car;
        game.runScene(Car_Accessories::scene().get());
        av = game.screen<Car_Accessories>();
        ASSERT_NE(av, nullptr);
        if (arrived) game.wait(6.6); // the drive-in (5 s), then the buttons' entrances
    }

    // A tap on a category button, then one more touch for its hint.
    void openCategory(engine::Sprite* button)
    {
        game.tap(button);
        game.tap(500, 80); // the floor: nothing to hit there
    }

    void closePanel() { game.tap(av->AV_Panel_Close); }

    static engine::Vec2 at(const engine::Node* node) { return GameHarness::centreOf(node); }

    // One touch from `from` to `to` in a few moves, lifted at `to`.
    void drag(engine::Vec2 from, engine::Vec2 to)
    {
        game.down(from.x, from.y);
        for (int i = 1; i <= 4; ++i)
            game.move(from.x + (to.x - from.x) * float(i) / 4, from.y + (to.y - from.y) * float(i) / 4);
        game.up(to.x, to.y);
    }

    // Another finger than the harness's own (finger 0): `phase` is "down",
    // "move", "up" or "cancel", as in the headless script.
    void finger(int id, const char* phase, engine::Vec2 p)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%s %d %.4f %.4f", phase, id, p.x, p.y);
        game.run(line);
    }

    // The finger point that puts the paint's spray point (50 up and right of
    // the finger) on `node`'s centre.
    static engine::Vec2 sprayOnto(const engine::Node* node) { return at(node) - engine::Vec2(50, 50); }

    // A layer design point as a window point.
    static engine::Vec2 window(engine::Vec2 layer) { return layer - engine::Vec2(1024, 0); }

    static bool onScreen(const engine::Node* node)
    {
        const engine::Vec2 c = at(node);
        return c.x > 0 && c.x < 1024 && c.y > 0 && c.y < 768;
    }

    std::string dataFile(const std::string& name) const { return game.dataDir() + "/" + name; }
};
