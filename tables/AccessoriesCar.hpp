// The accessories screen's car: where each part picture stands, the colours
// the parts start with, and the irregular names of the light and window
// pictures. Points are design points of the accessories layer, whose visible
// part is x 1024..2048; each part picture is centred on its point.
#pragma once

#include "tables/TablePoints.hpp"

namespace tables
{

struct Accessories_Car {
    Design_Point static_area;
    Design_Point window;
    Design_Point light;
    Design_Point front;
    Design_Point center;
    Design_Point back;
    Design_Point front_tyre; // the right-hand tyre's centre
    Design_Point back_tyre;  // the left-hand tyre's centre
};

// Part points: [car - 1]; accessories layer design points, y up, origin bottom left.
// clang-format off
inline constexpr Accessories_Car Accessories_Car_Parts[Car_Count] = {
    {{1556, 451}, {1500, 530}, {1843, 436}, {1738.66, 407.91},
     {1559.45, 447.5}, {1387.17, 448.77}, {1751, 229}, {1375, 229}},
    {{1578.96, 418.86}, {1582, 494}, {1855, 405}, {1752.6, 393.89},
     {1579.94, 411.89}, {1358.31, 383.92}, {1729, 244}, {1412, 238}},
    {{1574, 428}, {1548, 477}, {1573, 413}, {1756.66, 424.86},
     {1573, 414}, {1393.17, 452.82}, {1751, 229}, {1395.27, 228.2}},
    {{1574, 445}, {1566, 499}, {1573, 432}, {1740.61, 407.91},
     {1577.99, 430.85}, {1413.11, 427.86}, {1751, 229}, {1395.27, 228.2}},
    {{1530, 457}, {1567, 550}, {1535, 449}, {1747.74, 403.86},
     {1536, 450}, {1322.32, 399.89}, {1711, 222}, {1348, 222}},
    {{1555, 456}, {1545, 521}, {1557, 452}, {1724.72, 425.83},
     {1555, 452.82}, {1313.4, 423.86}, {1711, 228}, {1375, 237}},
    {{1520, 354}, {1668, 522}, {1520, 357}, {1733.63, 376.95},
     {1520, 351}, {1375.33, 395.92}, {1718, 232}, {1349, 240}},
    {{1517, 453}, {1515, 444}, {1517, 443}, {1739.63, 382.95},
     {1516, 446}, {1348.26, 383.92}, {1751, 229}, {1346.31, 229.17}},
    {{1521, 462}, {1521, 449}, {1521, 450}, {1732.66, 377.92},
     {1521, 450}, {1508.92, 620.54}, {1711, 229}, {1346.31, 229.17}},
    {{1578, 440}, {1574, 524}, {1577, 435}, {1772.54, 404.91},
     {1578.96, 438.8}, {1372.25, 408.89}, {1751, 229}, {1407.28, 231.19}},
};
// clang-format on

// In a tint table: the part is drawn as it is.
inline constexpr int Untinted = -1;

struct Accessories_Tint {
    int front;
    int center;
    int back;
    int light;
};

// Starting multiply tints: [car - 1]; 0xRRGGBB or Untinted. The static area and the window start untinted.
inline constexpr Accessories_Tint Accessories_Start_Tints[Car_Count] = {
    {0x3B7BAA, 0xFF0000, 0x3B7BAA, 0xFA1106}, {0xF16D88, 0xF8DB2A, 0xF16D88, 0xFA1106},
    {0xEDC959, 0x6FFCFE, 0xEDC959, 0xFA1106}, {0x838383, 0x253DBA, 0x838383, 0xFA1106},
    {0x6B87C4, 0x263348, 0x6B87C4, 0xFA1106}, {0x21B1E5, 0x3C96D0, 0x21B1E5, 0xFA1106},
    {0x6BA4CC, 0x48AE4D, 0x6BA4CC, 0xFA1106}, {0xDEDEDE, 0x469EE0, 0xDEDEDE, 0xFA1106},
    {0x6B287F, 0x000000, Untinted, 0xFA1106}, {0xCB8B2C, 0x9D53D4, 0xCB8B2C, 0xFA1106},
};

// Light picture names: [car - 1].
inline constexpr const char* Accessories_Light_Pictures[Car_Count] = {
    "CAR1_LIGHT1_IPAD.png", "CAR2_LIGHT2_IPAD.png", "CAR3_LIGHT3_IPAD.png", "CAR4_LIGHT4_IPAD.png",
    "CAR5_LIGHT5_IPAD.png", "CAR6_LIGHT_IPAD.png",  "CAR7_LIGHT_IPAD.png",  "CAR8_LIGHT_IPAD.png",
    "CAR9_LIGHT_IPAD.png",  "CAR10_LIGHT_IPAD.png"};

// Window picture names: [car - 1].
inline constexpr const char* Accessories_Window_Pictures[Car_Count] = {
    "CAR1_WINDOW1_IPAD.png", "CAR2_WINDOW2_IPAD.png", "CAR3_WINDOW3_IPAD.png", "CAR4_WINDOW4_IPAD.png",
    "CAR5_WINDOW5_IPAD.png", "CAR6_WINDOW6_IPAD.png", "CAR7_WINDOW_IPAD.png",  "CAR8_WINDOW_IPAD.png",
    "CAR9_WINDOW_IPAD.png",  "CAR10_WINDOW_IPAD.png"};

} // namespace tables
