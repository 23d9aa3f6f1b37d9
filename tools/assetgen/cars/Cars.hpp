/*
 * Declares the call that registers the car assets with a Studio.
 */
#pragma once
#include "Studio.hpp"
namespace assetgen
{
void registerCarAssets(Studio& studio);
}
