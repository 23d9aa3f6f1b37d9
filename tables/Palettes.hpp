// The accessories screen's colour choices, 0xRRGGBB.
#pragma once

namespace tables
{

inline constexpr int Light_Palette_Count = 15;
inline constexpr int Paint_Palette_Count = 30;

// Light and window glass colours: [choice]; 0xRRGGBB.
inline constexpr int Light_Palette[Light_Palette_Count] = {0xC834B1, 0xFA1106, 0x9F031F, 0xF4550F, 0xF5DB00,
                                                           0xFC9B11, 0xFF7709, 0x5FF59F, 0x31B204, 0x4BEDCD,
                                                           0x26A4EC, 0x606596, 0x7E38CC, 0xE0CA94, 0xAA6939};

// Paint colours: [choice]; 0xRRGGBB.
inline constexpr int Paint_Palette[Paint_Palette_Count] = {
    0xFFFFFF, 0x264D3B, 0x593E2D, 0xF1CC9F, 0x65485A, 0x224F62, 0xFDDD30, 0xF49B3F, 0x28344E, 0x208A5A,
    0xB38756, 0x949899, 0xEB947E, 0xCE318C, 0x0674E4, 0x47983B, 0xEF752C, 0x0D2D80, 0x48B1F5, 0x40338D,
    0x127F8E, 0xC88550, 0x56564C, 0xEA786D, 0xD02B55, 0x0C5DC9, 0x56B188, 0x5E5A2A, 0xD0211C, 0xDF57C5};

} // namespace tables
