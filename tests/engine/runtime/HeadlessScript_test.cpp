/*
 * Checks how one line of a headless script is turned into a step, and how script text is quoted
 * for a log. Tables of lines go through parseScriptLine; small builder functions make the
 * ScriptStep expected for an accepted line, while a refused line must give an exact error text and
 * a default step. Many limits have a case on each side, one in the accepted table and one in the
 * refused table, so moving a limit means editing both. The last test covers quoteScriptText, which
 * the refused-line test also uses to label its failures.
 */
#include "engine/runtime/HeadlessScript.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace engine;

namespace
{

using Command = ScriptStep::Command;
using Phase = ScriptStep::Phase;

// Uses EXPECT rather than ASSERT, so one failing line reports each field that differs. Numbers are
// compared exactly, with no tolerance: "tap 0.1 0.2" has to give the very floats 0.1f and 0.2f. A
// field added to ScriptStep must be added here too, or a wrong value in it goes unnoticed.
void expectSameStep(const ScriptStep& got, const ScriptStep& want)
{
    EXPECT_EQ(got.command, want.command);
    EXPECT_EQ(got.seed, want.seed);
    EXPECT_EQ(got.seconds, want.seconds);
    EXPECT_EQ(got.phase, want.phase);
    EXPECT_EQ(got.finger, want.finger);
    EXPECT_EQ(got.from, want.from);
    EXPECT_EQ(got.to, want.to);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.name, want.name);
}

// A blank or comment-only line is paired with {}, a default step, and still counts as read without
// error.
struct GoodLine {
    std::string line;
    ScriptStep step;
};

// Base of the other builders. Fields a builder leaves alone keep the defaults of ScriptStep, so a
// comparison also fails when the parser fills a field that the command does not use.
ScriptStep plain(Command command)
{
    ScriptStep s;
    s.command = command;
    return s;
}
ScriptStep seed(uint32_t value)
{
    ScriptStep s = plain(Command::Seed);
    s.seed = value;
    return s;
}
ScriptStep wait(double seconds)
{
    ScriptStep s = plain(Command::Wait);
    s.seconds = seconds;
    return s;
}
// A single point goes into from; to keeps its default and has a meaning only for a drag.
ScriptStep tap(Vec2 at)
{
    ScriptStep s = plain(Command::Tap);
    s.from = at;
    return s;
}
// The finger is given explicitly because a script may leave it out: "down 10 20" expects finger 0
// at (10, 20), while "down 3 200 200" expects finger 3.
ScriptStep touch(Phase phase, int finger, Vec2 at)
{
    ScriptStep s = plain(Command::Touch);
    s.phase = phase;
    s.finger = finger;
    s.from = at;
    return s;
}
ScriptStep drag(Vec2 from, Vec2 to, double seconds)
{
    ScriptStep s = plain(Command::Drag);
    s.from = from;
    s.to = to;
    s.seconds = seconds;
    return s;
}
ScriptStep resize(int width, int height)
{
    ScriptStep s = plain(Command::Resize);
    s.width = width;
    s.height = height;
    return s;
}
// Serves both shot and dump, whose only argument is a file name.
ScriptStep named(Command command, std::string name)
{
    ScriptStep s = plain(command);
    s.name = std::move(name);
    return s;
}

// Every command with its arguments at and inside their bounds, and the
// spellings a hand-written or generated script may use.
TEST(HeadlessScript, GoodLinesGiveTheirSteps)
{
    // The longest name accepted; the refused table tries 201 characters.
    const std::string name200(200, 'n');
    // Whole numbers are judged by value, not spelling: "seed 12.000" gives 12 and "resize 3840.0
    // 2160" gives 3840, while 1.5 and 1024.5 are refused. The seed stops at 4294967295, the
    // largest uint32_t. The padded wait line is 6 + 4090 = 4096 characters, exactly the length
    // limit.
    const GoodLine cases[] = {
        {"", {}},
        {"   \t", {}},
        {"# only a comment", {}},
        {"  # tap 1 2", {}},
        {"seed 7", seed(7)},
        {"seed 0", seed(0)},
        {"seed 4294967295", seed(4294967295u)},
        {"seed 12.000", seed(12)},
        {"wait 0.5", wait(0.5)},
        {"wait .25", wait(0.25)},
        {"wait +2", wait(2)},
        {"wait 3600", wait(3600)},
        {"wait 0", wait(0)},
        {"wait 0000000000000000000000000000000000000001", wait(1)}, // 40 digits
        {"tap 100 120", tap({100, 120})},
        {"tap -1000000 1000000", tap({-1e6f, 1e6f})},
        {"tap 1.5 2.25   # with a comment", tap({1.5f, 2.25f})},
        {"\ttap\t3 4\r", tap({3, 4})},
        {"tap 0.1 0.2", tap({0.1f, 0.2f})},
        {"down 10 20", touch(Phase::Down, 0, {10, 20})},
        {"down 3 200 200", touch(Phase::Down, 3, {200, 200})},
        {"move 9 1 2", touch(Phase::Move, 9, {1, 2})},
        {"move 0 -5 5", touch(Phase::Move, 0, {-5, 5})},
        {"up 100 100", touch(Phase::Up, 0, {100, 100})},
        {"cancel 3 210 220", touch(Phase::Cancel, 3, {210, 220})},
        {"drag 200 200 400 300 0.5", drag({200, 200}, {400, 300}, 0.5)},
        {"drag 0 0 10 10 0", drag({0, 0}, {10, 10}, 0)},
        {"resize 1 1", resize(1, 1)},
        {"resize 3840.0 2160", resize(3840, 2160)},
        {"resize 8192 8192", resize(8192, 8192)},
        {"back", plain(Command::Back)},
        {"background  # the home button", plain(Command::Background)},
        {"foreground", plain(Command::Foreground)},
        {"shot 01_start-screen.v2", named(Command::Shot, "01_start-screen.v2")},
        {"shot " + name200, named(Command::Shot, name200)},
        {"dump after", named(Command::Dump, "after")},
        {"wait 1" + std::string(4090, ' '), wait(1)}, // 4096 characters
    };
    for (const GoodLine& c : cases) {
        // Cut to 60 characters so that the padded line does not flood a failure message.
        SCOPED_TRACE(c.line.substr(0, 60));
        const ScriptLine read = parseScriptLine(c.line);
        // An empty error is how the parser reports success, for blank lines as well.
        EXPECT_EQ(read.error, "");
        expectSameStep(read.step, c.step);
    }
}

// The error is matched as a whole string, so rewording a message in the parser means changing it
// here.
struct BadLine {
    std::string line;
    std::string error;
};

// Each mistake is named with the command's own usage; a refused line holds no
// half-read step.
TEST(HeadlessScript, BadLinesGiveTheirErrors)
{
    const std::string seedUsage = "seed needs one whole number";
    const std::string waitUsage = "wait needs seconds from 0 to 3600";
    const std::string tapUsage = "tap needs x y";
    const std::string dragUsage = "drag needs x1 y1 x2 y2 seconds (0 to 3600)";
    const std::string resizeUsage = "resize needs a width and a height in pixels (1 to 8192)";
    const std::string shotUsage = "shot needs a plain file name (letters, digits, _ - .)";
    const std::string tooLong = "line too long (more than 4096 characters)";
    // A number can be refused for its form even when its value is in range: "wait 1e2" would be
    // 100 seconds, but exponents are not accepted. The argument count decides what a touch line
    // means, so in "down 5 -inf" the 5 is x and the bad value is y. The length limit counts
    // comments too: 9 + 4088 = 4097 characters is one too many. Lines with a NUL are built with an
    // explicit length, because a std::string made from a plain literal would end at the first NUL.
    const BadLine cases[] = {
        {"seed", seedUsage},
        {"seed 0x10", seedUsage},
        {"seed -1", seedUsage},
        {"seed 1.5", seedUsage},
        {"seed 4294967296", seedUsage},
        {"seed 1 2", seedUsage},
        {"wait", waitUsage},
        {"wait 0x1p3", waitUsage},
        {"wait inf", waitUsage},
        {"wait nan", waitUsage},
        {"wait 1e2", waitUsage},
        {"wait -5", waitUsage},
        {"wait 3600.5", waitUsage},
        {"wait 1e400", waitUsage},
        {"wait 1 2", waitUsage},
        {"wait 00000000000000000000000000000000000000001", waitUsage}, // 41 digits
        {"wait .", waitUsage},
        {"wait -", waitUsage},
        {"tap", tapUsage},
        {"tap 1", tapUsage},
        {"tap 1 2 3", tapUsage},
        {"tap abc 5", tapUsage},
        {"tap 0x10 5", tapUsage},
        {"tap 1..5 5", tapUsage},
        {"tap - 5", tapUsage},
        {"tap 1e300 5", tapUsage},
        {"tap 1000000.5 0", tapUsage},
        {"tap 1,5 2", tapUsage},
        {"down 10 1 2", "down needs x y, or a finger (0 to 9) and x y"},
        {"down 5 -inf", "down needs x y, or a finger (0 to 9) and x y"},
        {"down 1 2 3 4", "down needs x y, or a finger (0 to 9) and x y"},
        {"move nan 5", "move needs x y, or a finger (0 to 9) and x y"},
        {"move -1 1 2", "move needs x y, or a finger (0 to 9) and x y"},
        {"up 1.5 1 2", "up needs x y, or a finger (0 to 9) and x y"},
        {"up 1 2000000 2", "up needs x y, or a finger (0 to 9) and x y"},
        {"cancel 1", "cancel needs x y, or a finger (0 to 9) and x y"},
        {"drag 0 0 10 10", dragUsage},
        {"drag 0 0 10 10 1e12", dragUsage},
        {"drag 0 0 10 10 -1", dragUsage},
        {"drag 0 0 10 10 3601", dragUsage},
        {"drag 0 0 1e9 10 1", dragUsage},
        {"drag 0 0 0 -1000001 1", dragUsage},
        {"resize 1024", resizeUsage},
        {"resize 0 768", resizeUsage},
        {"resize 9000 768", resizeUsage},
        {"resize 1024 8193", resizeUsage},
        {"resize 1024.5 768", resizeUsage},
        {"resize -1024 768", resizeUsage},
        {"back now", "back takes no arguments"},
        {"background 1", "background takes no arguments"},
        {"foreground x", "foreground takes no arguments"},
        {"shot", shotUsage},
        {"shot a b", shotUsage},
        {"shot ../../x", shotUsage},
        {"shot /tmp/x", shotUsage},
        {"shot sub/x", shotUsage},
        {"shot ..", shotUsage},
        {"shot .hidden", shotUsage},
        {"shot caf\xc3\xa9", shotUsage},
        {"shot " + std::string(201, 'n'), shotUsage},
        {"dump ../x", "dump needs a plain file name (letters, digits, _ - .)"},
        {"dump a\\b", "dump needs a plain file name (letters, digits, _ - .)"},
        {"explode", "unknown command 'explode'"},
        {"Tap 1 2", "unknown command 'Tap'"},
        {"ex\x1b[2Jplode", "unknown command 'ex\\x1b[2Jplode'"},
        {"\x7f", "unknown command '\\x7f'"},
        {std::string(3000, 'z'), "unknown command '" + std::string(40, 'z') + "...'"},
        {std::string("wait 1\0 # hidden", 16), "a NUL byte in the line"},
        {std::string("# \0", 3), "a NUL byte in the line"},
        {std::string(4097, ' '), tooLong},
        {"wait 1 # " + std::string(4088, 'x'), tooLong},
        {"wait " + std::string(1 << 20, '1'), tooLong},
    };
    for (const BadLine& c : cases) {
        // Quoted rather than cut with substr as in the test above, since these lines hold escape
        // and NUL bytes that would otherwise reach the terminal in a failure message.
        SCOPED_TRACE(quoteScriptText(c.line, 60));
        const ScriptLine read = parseScriptLine(c.line);
        EXPECT_EQ(read.error, c.error);
        // The empty braces make a default step, so "tap 1 2 3" must not leave 1 and 2 behind in
        // from.
        expectSameStep(read.step, {});
    }
}

// Log lines quote script lines: short, and with no byte that a terminal acts on.
TEST(HeadlessScript, QuotesShowControlBytesAndShortenLongText)
{
    // Text exactly as long as shown stays whole, and the dots come on top of the limit: "abcdef"
    // with 3 becomes "abc...", six characters. Control bytes turn into \x and two hex digits,
    // while the two UTF-8 bytes of an accented letter pass through unchanged.
    const struct {
        std::string text;
        size_t shown;
        std::string quoted;
    } cases[] = {
        {"tap 1 2", 80, "tap 1 2"},
        {"", 80, ""},
        {std::string("a\0b", 3), 80, "a\\x00b"},
        {"\x1b[2J\t\x7f\xc3\xa9", 80, "\\x1b[2J\\x09\\x7f\xc3\xa9"},
        {std::string(80, 'x'), 80, std::string(80, 'x')},
        {std::string(81, 'x'), 80, std::string(80, 'x') + "..."},
        {"abcdef", 3, "abc..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quoteScriptText(c.text, c.shown), c.quoted) << c.quoted;
}

} // namespace
