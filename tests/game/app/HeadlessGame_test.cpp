#include "game/app/HeadlessGame.hpp"

#include "game/app/GameState.hpp"

#include <gtest/gtest.h>

namespace
{

// The monkey's game rules: each global out of its range is named, in range none is.
TEST(GameBrokenRule, NamesTheGlobalOutOfItsRange)
{
    struct Case {
        int32_t* global;
        int32_t value;
        const char* broken; // empty: all hold
    };
    const Case cases[] = {
        {&Which_Car, 1, ""},
        {&Which_Car, 10, ""},
        {&Which_Car, 0, "Which_Car is 0"},
        {&Which_Car, 11, "Which_Car"},
        {&Tyre1_Race_Tag, 15, ""},
        {&Tyre1_Race_Tag, 16, "Tyre1_Race_Tag"},
        {&Tyre2_Race_Tag, -1, "Tyre2"},
        {&music, 0, ""},
        {&music, 2, "music is 2, outside 0 to 1"},
    };
    for (const Case& c : cases) {
        Reset_Game_State();
        *c.global = c.value;
        const std::string broken = Game_Broken_Rule();
        if (*c.broken == '\0')
            EXPECT_EQ(broken, "") << c.value;
        else
            EXPECT_NE(broken.find(c.broken), std::string::npos) << broken;
    }
    Reset_Game_State();
}

} // namespace
