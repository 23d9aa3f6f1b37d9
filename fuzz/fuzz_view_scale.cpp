// The host's view-scale text: whatever the host sends, the number is its
// leading decimal digits, 0 without any, held at the int range's top.
#include "fuzz/FuzzSupport.hpp"
#include "game/host/Host_Callbacks.hpp"

#include <climits>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::setUp();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    double expected = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        expected = expected * 10 + (c - '0');
    }
    if (expected > INT_MAX) expected = INT_MAX;
    const int n = Host_Callbacks::Parse_View_Scale(text);
    if (n < 0 || n != int(expected)) std::abort();
    Host_Callbacks::ScaleMyView(n);
    return 0;
}
