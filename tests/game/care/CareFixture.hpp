#pragma once
// The care screen booted headless for one car, its entrances finished.
//
//   class MyTest : public CareFixture {};
//   TEST_F(MyTest, X) { open(4); game.tap(care->Wash_Button); ... }
#include "tests/game/support/GameHarness.hpp"

#include "game/app/GameState.hpp"
#include "game/screens/care/Car_CareView.hpp"

#include "engine/base/Random.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/ui/MenuItem.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class CareFixture : public ::testing::Test
{
  protected:
    GameHarness game;
    Car_CareView* care = nullptr;

    // Builds the care screen of `car` and lets the buttons fall into place.
    void open(int car = 1)
    {
        Which_Car = car;
        game.runScene(Car_CareView::scene().get());
        care = game.screen<Car_CareView>();
        ASSERT_NE(care, nullptr);
        game.wait(1.5);
    }

    // The same with the random source scripted, so the flat tyre (first draw:
    // bit 0 set -> left-hand tyre flat, style 2) is chosen.
    void openWithStyle(int car, int style)
    {
        engine::Random::setGenerator([style] { return style == 2 ? 1u : 0u; });
        open(car);
        engine::Random::setSeed(1);
        ASSERT_EQ(care->Car.Tyre_Style, style);
    }

    // Effects played since `mark`, counted by file.
    int played(size_t mark, const std::string& file) const
    {
        int n = 0;
        for (const std::string& f : game.effectsSince(mark))
            n += f == file;
        return n;
    }

    int clicks(size_t mark) const { return played(mark, "Button_LevelSelect.mp3"); }

    static bool parked(const engine::Node* node)
    {
        return node->getPositionX() >= 45000 && node->getPositionY() >= 45000;
    }
};
