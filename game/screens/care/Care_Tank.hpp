#pragma once
// What the oil and fuel overlays have in common: a table of pictures laid out
// at one depth, five looping sparkles, a pulsing back button, a hint that
// shows for two seconds of every opening, and decorations that spin once the
// tank is full. The overlay is built the first time its button is pressed.
#include "game/screens/care/Care_Activity.hpp"
#include "tables/CareTanks.hpp"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace engine
{
class Sprite;
}

// The rows come from the shared table (tables/CareTanks.hpp).
using Tank_Scale = tables::Tank_Scale;
using Tank_Row = tables::Tank_Row;

// For static_asserts that a named row sits where its member expects it.
constexpr bool Same_Name(const char* a, const char* b)
{
    for (; *a != 0 && *a == *b; ++a)
        ++b;
    return *a == *b;
}

enum class Tank_View { Not_Built, Built };
enum class Tank_Fill { Empty, Filled };

class Care_Tank : public Care_Activity
{
  public:
    using Care_Activity::Care_Activity;

    // Picture names stem + n + ".png" for n = from..to (down when from > to).
    static std::vector<std::string> Frame_Names(const std::string& stem, int from, int to);

  protected:
    // Adds the rows to the layer in table order (one z: creation order is
    // drawing order) at their open points, then the five sparkles with their
    // frame loops, starts the pulse of the back button and of the hint (rows
    // `back` and `label`) and parks everything. Returns the rows' sprites.
    std::vector<engine::Sprite*> Create_View(const Care_Stage& stage, std::span<const Tank_Row> rows,
                                             float emptyLevelY, int back, int label,
                                             std::array<engine::Sprite*, 5>& stars);
    // Opening: every row to its open point, then the hint at `hintAt`
    // (design) for two seconds, pulsing.
    void Open_View(std::span<const Tank_Row> rows, const std::vector<engine::Sprite*>& sprites,
                   engine::Sprite* label, tables::Design_Point hintAt) const;
    // The five sparkles to random window points.
    void Scatter_Stars(const std::array<engine::Sprite*, 5>& stars) const;
    // One endless turn of `degrees` every 5 s, in place of any turn the
    // sprite had: reopening a full tank never piles spins up.
    void Spin(engine::Sprite* sprite, float degrees) const;
};
