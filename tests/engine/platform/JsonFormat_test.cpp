/*
 * Pins the exact text of JsonValue's two forms: line() on one line with a space after commas and
 * colons, document() indented by two spaces and ended by a newline. Floating-point values go
 * through jsonNumber, whose digit count limits what is written; objects and arrays are built by
 * chained set() and push() calls. The tests compare whole strings, so a change in spacing, key
 * order or escaping fails here.
 */
#include "engine/platform/JsonFormat.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace engine;

namespace
{

// Numbers as tools read them back: floats at the digits asked for, whole
// numbers without a fraction, nothing a JSON reader refuses.
TEST(JsonFormat, NumbersAreWrittenAtTheirDigits)
{
    // Without a second argument six significant digits are kept: 65 / 60.0 gives 1.08333 and
    // 123456789.0 becomes 123457000, written out in full although rounded. NaN and infinity have
    // no JSON spelling, so they come out as null, and negative zero loses its sign.
    const struct {
        JsonValue value;
        const char* text;
    } cases[] = {
        {jsonNumber(0.9f), "0.9"},
        {jsonNumber(0.1 + 0.2), "0.3"},
        {jsonNumber(1.0), "1"},
        {jsonNumber(-2.5), "-2.5"},
        {jsonNumber(-0.0), "0"},
        {jsonNumber(-1e-9), "-1e-09"},
        {jsonNumber(123456789.0), "123457000"},
        {jsonNumber(1e20), "1e+20"},
        {jsonNumber(65 / 60.0), "1.08333"},
        {jsonNumber(0.1f, 9), "0.100000001"},
        {jsonNumber(1e15, 9), "1e+15"},
        {jsonNumber(999999999999999.0, 15), "999999999999999"},
        {jsonNumber(std::nan("")), "null"},
        {jsonNumber(-HUGE_VAL), "null"},
        {JsonValue(0), "0"},
        {JsonValue(-7), "-7"},
        {JsonValue(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {JsonValue(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {JsonValue(uint8_t(255)), "255"},
        {JsonValue(true), "true"},
        {JsonValue(nullptr), "null"},
        {JsonValue(), "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.line(), c.text);
        EXPECT_EQ(c.value.document(), std::string(c.text) + "\n");
    }
}

// Keys stay in the order they were first set, in both forms; text that is not
// UTF-8 is written with replacement characters rather than refused.
TEST(JsonFormat, ObjectsAndArraysInBothForms)
{
    JsonValue call = JsonValue::object();
    call.set("frame", 12).set("call", "playEffect").set("loop", false);
    JsonValue nested = JsonValue::object();
    nested.set("zebra", JsonValue::array(1, jsonNumber(0.5), "two", nullptr))
        .set("apple", JsonValue::object())
        .set("empty", JsonValue::array())
        .set("deep", JsonValue::array(JsonValue::array(1, 2), JsonValue::object().set("k", "v")));
    // Setting an existing key replaces its value where it stands, so a stays ahead of b and ends
    // as 3.
    JsonValue replaced = JsonValue::object();
    replaced.set("a", 1).set("b", 2).set("a", 3);
    JsonValue made; // null until it is filled
    made.set("x", 1);
    // push turns a null value into an array, as set turns one into an object.
    JsonValue listed;
    listed.push("a").push(JsonValue::array());

    const struct {
        const JsonValue& value;
        const char* line;
        const char* document;
    } cases[] = {
        {call, R"({"frame": 12, "call": "playEffect", "loop": false})",
         "{\n  \"frame\": 12,\n  \"call\": \"playEffect\",\n  \"loop\": false\n}\n"},
        {nested,
         R"({"zebra": [1, 0.5, "two", null], "apple": {}, "empty": [], "deep": [[1, 2], {"k": "v"}]})",
         "{\n  \"zebra\": [\n    1,\n    0.5,\n    \"two\",\n    null\n  ],\n  \"apple\": {},\n  \"empty\": "
         "[],\n"
         "  \"deep\": [\n    [\n      1,\n      2\n    ],\n    {\n      \"k\": \"v\"\n    }\n  ]\n}\n"},
        {replaced, R"({"a": 3, "b": 2})", "{\n  \"a\": 3,\n  \"b\": 2\n}\n"},
        {made, R"({"x": 1})", "{\n  \"x\": 1\n}\n"},
        {listed, R"(["a", []])", "[\n  \"a\",\n  []\n]\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.line(), c.line);
        EXPECT_EQ(c.value.document(), c.document);
    }
    // size counts direct members: nested has four keys, however much lies under deep.
    EXPECT_EQ(nested.size(), 4u);
    EXPECT_EQ(listed.size(), 2u);

    JsonValue text = JsonValue::object();
    // A lone 0xE9 opens a sequence that the next byte does not continue, so that one byte becomes
    // U+FFFD (EF BF BD) and the letters after it survive.
    text.set("caf\xe9", "say \"hi\"\\\n\x01").set("ok", std::string("b\xe9l.wav"));
    EXPECT_EQ(text.line(),
              "{\"caf\xef\xbf\xbd\": \"say \\\"hi\\\"\\\\\\n\\u0001\", \"ok\": \"b\xef\xbf\xbdl.wav\"}");
    EXPECT_EQ(
        text.document(),
        "{\n  \"caf\xef\xbf\xbd\": \"say \\\"hi\\\"\\\\\\n\\u0001\",\n  \"ok\": \"b\xef\xbf\xbdl.wav\"\n}\n");
}

TEST(JsonFormat, CopiesAreIndependent)
{
    JsonValue a = JsonValue::object();
    a.set("x", 1);
    // b changes after it is copied from a, and c after it is assigned from b; with shared storage,
    // a later set would show up in an earlier value's line.
    JsonValue b = a;
    b.set("y", 2);
    JsonValue c;
    c = b;
    c.set("x", 3);
    EXPECT_EQ(a.line(), R"({"x": 1})");
    EXPECT_EQ(b.line(), R"({"x": 1, "y": 2})");
    EXPECT_EQ(c.line(), R"({"x": 3, "y": 2})");
}

} // namespace
