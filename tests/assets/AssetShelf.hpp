// The built asset folder's pictures for the asset tests, each file read once
// for the whole test program.
#pragma once

#include "tools/assetgen/Compose.hpp"

#include <cairo.h>

#include <string>

namespace assettest
{

inline assetgen::PictureShelf& shelf()
{
    static assetgen::PictureShelf s(GARAGE_TEST_ASSETS);
    return s;
}

// A picture whose pixels may be read at once; null when it is missing.
inline cairo_surface_t* load(const std::string& name)
{
    cairo_surface_t* s = shelf().get(name);
    if (s) cairo_surface_flush(s);
    return s;
}

} // namespace assettest
