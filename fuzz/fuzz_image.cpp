// The picture loading path: bytes as a PNG or JPEG file holds them.
#include "engine/render/Image.hpp"
#include "fuzz/FuzzSupport.hpp"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::setUp();
    const std::vector<uint8_t> bytes(data, data + size);
    engine::RefPtr<engine::Image> img = engine::Image::createFromMemory(bytes, "fuzz.png");
    if (img) {
        // A decoded picture is whole: every row is there and readable.
        if (img->width() <= 0 || img->height() <= 0) std::abort();
        volatile uint32_t corner = img->pixelRGBA(img->width() - 1, img->height() - 1);
        (void)corner;
    }
    return 0;
}
