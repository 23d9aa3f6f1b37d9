/*
 * Rounds numbers for stable output and writes a JSON tree on one line by recursion, since the
 * library's compact dump puts no spaces after commas and colons.
 */
#include "engine/platform/JsonFormat.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine
{

OrderedJson jsonNumber(double value)
{
    if (!std::isfinite(value)) return nullptr;
    char buf[32];
    // Rounding goes through text: 0.9f arrives as 0.89999998 and comes back as 0.9, while 1234567
    // becomes 1234570.
    std::snprintf(buf, sizeof buf, "%.6g", value);
    double rounded = std::strtod(buf, nullptr);
    if (rounded == 0) return 0; // no "-0"
    // Below 1e15 the cast fits int64_t exactly; larger values stay floating point.
    if (std::fabs(rounded) < 1e15 && rounded == std::floor(rounded)) return static_cast<int64_t>(rounded);
    return rounded;
}

namespace
{
void writeLine(const OrderedJson& v, std::string& out)
{
    if (v.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            // Wrapping the key as a JSON value gets it quoted and escaped.
            out += OrderedJson(it.key()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            out += ": ";
            writeLine(it.value(), out);
        }
        out += '}';
    } else if (v.is_array()) {
        out += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            writeLine(v[i], out);
        }
        out += ']';
    } else {
        out += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}
} // namespace

std::string jsonLine(const OrderedJson& value)
{
    std::string out;
    writeLine(value, out);
    return out;
}

} // namespace engine
