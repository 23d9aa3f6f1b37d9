/*
 * Turns one line of script text into a checked ScriptStep or a reason for refusing it, and runs
 * nothing. parseScriptLine bounds the raw line, tokenize drops the comment and splits on white
 * space, and readArguments picks a branch by the first word and fills the step. The error string
 * is the only signal between them: empty means the step may be used, and a blank line passes as
 * Command::None. No state is kept from one line to the next.
 */
#include "engine/runtime/HeadlessScript.hpp"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace engine
{

namespace
{

std::vector<std::string> tokenize(const std::string& line)
{
    // Without a '#', find gives npos and substr keeps the whole line. A '#' cuts even inside a
    // word, so "shot a#b" names the output "a".
    std::string code = line.substr(0, line.find('#'));
    std::istringstream in(code);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;)
        tokens.push_back(t);
    return tokens;
}

// Concatenation without operator+ on temporaries (GCC 12 warns falsely there).
template <class... Parts> std::string joined(const Parts&... parts)
{
    std::string out;
    (out.append(parts), ...);
    return out;
}

// Plain decimals only ("-12", "3.5", ".5"): strtod alone would also take
// hexadecimal, exponents, "inf" and "nan".
bool decimalText(const std::string& text)
{
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    // A lone "-" or "." has no digit and is refused. The cap of 40 digits keeps the value far
    // inside the range of a double.
    return digits > 0 && digits <= 40;
}

bool parseNumber(const std::string& text, double& out)
{
    if (text.empty() || !decimalText(text)) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // strtod must have consumed the whole text. Under a locale with a decimal comma it would stop
    // at the point in "3.5", and this refuses the number instead of reading 3.
    return end && *end == '\0' && std::isfinite(out);
}

bool validSeconds(double s) { return s >= 0 && s <= kScriptMaxSeconds; }

// Output names are plain file names: no folders, nothing hidden, so a script
// can only write inside the output folder.
bool validOutputName(const std::string& name)
{
    // The empty test comes before front(), which needs at least one character.
    if (name.empty() || name.size() > kScriptMaxNameLength || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// A whole number within [low, high].
bool wholeIn(double v, double low, double high) { return v >= low && v <= high && v == std::floor(v); }

// The error for the line's command when its arguments are wrong; empty when
// they are right (and `step` then holds them).
std::string readArguments(const std::vector<std::string>& t, ScriptStep& step)
{
    using Command = ScriptStep::Command;
    using Phase = ScriptStep::Phase;
    const std::string& cmd = t[0];
    std::vector<double> n;
    auto numbers = [&](size_t count) {
        // The extra one is the command word itself; surplus arguments fail as surely as missing
        // ones. This call also sizes n, so in each condition below it has to stand left of points,
        // wholeIn and any other use of n.
        if (t.size() != count + 1) return false;
        n.assign(count, 0);
        for (size_t i = 0; i < count; ++i)
            if (!parseNumber(t[i + 1], n[i])) return false;
        return true;
    };
    // Design points: x y pairs from argument `first` on.
    auto points = [&](size_t count, size_t first = 0) {
        for (size_t i = first; i < first + count * 2; ++i)
            if (std::fabs(n[i]) > kScriptMaxCoordinate) return false;
        return true;
    };
    auto point = [&](size_t first) { return Vec2{float(n[first]), float(n[first + 1])}; };
    auto nameArg = [&] {
        if (t.size() != 2 || !validOutputName(t[1])) return false;
        step.name = t[1];
        return true;
    };

    if (cmd == "seed") {
        // The bound is the largest uint32_t. It is tested before the cast below because converting
        // an out-of-range double to an integer is undefined.
        if (!numbers(1) || !wholeIn(n[0], 0, 4294967295.0)) return "seed needs one whole number";
        step.command = Command::Seed;
        step.seed = uint32_t(n[0]);
    } else if (cmd == "wait") {
        if (!numbers(1) || !validSeconds(n[0])) return "wait needs seconds from 0 to 3600";
        step.command = Command::Wait;
        step.seconds = n[0];
    } else if (cmd == "tap") {
        if (!numbers(2) || !points(1)) return "tap needs x y";
        step.command = Command::Tap;
        step.from = point(0);
    } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel") {
        // "down X Y" is finger 0; "down F X Y" names the finger (0 to 9).
        const bool finger = t.size() == 4;
        // "down 2 30 40" has four words, so n is {2, 30, 40}: the point check starts at n[1], the
        // finger becomes 2 and the point (30, 40). With three words the point starts at n[0].
        if (!numbers(finger ? 3 : 2) || !points(1, finger ? 1 : 0) ||
            (finger && !wholeIn(n[0], 0, kScriptMaxFinger)))
            return joined(cmd, " needs x y, or a finger (0 to 9) and x y");
        step.command = Command::Touch;
        step.phase = cmd == "down"   ? Phase::Down
                     : cmd == "move" ? Phase::Move
                     : cmd == "up"   ? Phase::Up
                                     : Phase::Cancel;
        step.finger = finger ? int(n[0]) : 0;
        step.from = point(finger ? 1 : 0);
    } else if (cmd == "drag") {
        // The two points occupy n[0] to n[3], which leaves n[4] for the duration.
        if (!numbers(5) || !points(2) || !validSeconds(n[4]))
            return "drag needs x1 y1 x2 y2 seconds (0 to 3600)";
        step.command = Command::Drag;
        step.from = point(0);
        step.to = point(2);
        step.seconds = n[4];
    } else if (cmd == "resize") {
        if (!numbers(2) || !wholeIn(n[0], 1, kScriptMaxWindowSide) || !wholeIn(n[1], 1, kScriptMaxWindowSide))
            return "resize needs a width and a height in pixels (1 to 8192)";
        step.command = Command::Resize;
        step.width = int(n[0]);
        step.height = int(n[1]);
    } else if (cmd == "back" || cmd == "background" || cmd == "foreground") {
        if (t.size() != 1) return joined(cmd, " takes no arguments");
        step.command = cmd == "back"         ? Command::Back
                       : cmd == "background" ? Command::Background
                                             : Command::Foreground;
    } else if (cmd == "shot" || cmd == "dump") {
        if (!nameArg()) return joined(cmd, " needs a plain file name (letters, digits, _ - .)");
        step.command = cmd == "shot" ? Command::Shot : Command::Dump;
    } else {
        return joined("unknown command '", quoteScriptText(cmd, 40), "'");
    }
    return {};
}

} // namespace

ScriptLine parseScriptLine(const std::string& line)
{
    // The length is tested first, so the NUL search and the splitting work on a bounded line.
    // readArguments reads t[0] unchecked and is therefore called only when there is a token.
    ScriptLine read;
    if (line.size() > kScriptMaxLineLength)
        read.error =
            joined("line too long (more than ", std::to_string(kScriptMaxLineLength), " characters)");
    else if (line.find('\0') != std::string::npos)
        read.error = "a NUL byte in the line";
    else if (const std::vector<std::string> t = tokenize(line); !t.empty())
        read.error = readArguments(t, read.step);
    if (!read.error.empty()) read.step = {}; // nothing half read
    return read;
}

std::string quoteScriptText(const std::string& text, size_t shown)
{
    std::string out;
    for (size_t i = 0; i < text.size() && i < shown; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative: they would pass the test
        // below as control bytes and give negative indexes into hex. As unsigned they are copied
        // through unchanged.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            // The high half comes first: byte 0x1b gives '1' then 'b', so the quote shows \x1b.
            // One input byte can thus become four characters, and `shown` limits the input, not
            // the result.
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    if (text.size() > shown) out += "...";
    return out;
}

} // namespace engine
