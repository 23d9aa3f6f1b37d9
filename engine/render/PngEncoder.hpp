#pragma once
// PNG encoding in memory, made for speed over size: the hand-off picture
// (2048 x 768, mostly transparent) has to be written within a frame or two.
// zlib at its fastest level with the Up filter; runs of all-zero rows (fully
// transparent, or black without alpha) skip the compressor.
#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

class Image;

// An RGBA PNG of `image` (straight alpha, as stored), or RGB when withAlpha is
// false. On failure (an empty image, out of memory) `out` is left alone and
// the reason goes into `why`. The rows are compressed in bands side by side
// on `threads` threads (1: this thread alone; 0: for a large picture as many
// as the cores, four at most); the pixels come out the same either way.
bool encodePng(const Image& image, bool withAlpha, std::vector<uint8_t>& out, std::string& why,
               unsigned threads = 0);

} // namespace engine
