#pragma once
// The decorated car's hand-off to the race: the body parts and the placed
// add-ons drawn with their own transforms (their screen layer's shift left
// out) into a picture twice the window's width, then that picture at half
// size centred on (W, 415.13 H/768), written as "My_Car.png" with alpha in
// the writable directory. A layer point (x, y) of the car lands at
// (W/2 + x/2, 415.13 H/768 - H/4 + y/2) of the picture (origin bottom left).
//
// The race takes the picture from memory (Car_Hand_Off_Picture) when there is
// one, so a failed write never hands it an older car.
#include "engine/base/Ref.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"

#include <string>
#include <vector>

namespace engine
{
class Layer;
class Node;
class Sprite;
} // namespace engine

struct Car_Hand_Off {
    engine::RefPtr<engine::Image> picture;    // the "My_Car.png" picture, (2W, H)
    engine::Sprite* halfSizeSprite = nullptr; // added to the layer at z 100
    engine::WriteResult written;
};

inline constexpr const char* Hand_Off_File = "My_Car.png";
inline constexpr const char* Hand_Off_Texture_Key = "key_name"; // the half-size picture's texture name

// Empties the texture cache, draws `parts` (at full opacity, whatever glow
// they are in) and then `addOns` in order, and writes the file.
Car_Hand_Off Make_Car_Hand_Off(engine::Layer& layer, const std::vector<engine::Node*>& parts,
                               const std::vector<engine::Node*>& addOns);

// The picture of the last hand-off of this run, or null before the first.
engine::RefPtr<engine::Image> Car_Hand_Off_Picture();
