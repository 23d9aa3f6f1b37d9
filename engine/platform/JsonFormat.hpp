#pragma once
// Stable JSON text for the files tools read (dumps, audio.jsonl, host.jsonl):
// keys in the order written, integral numbers without a fraction, floats at 6
// significant digits (so 0.9f prints as 0.9 and dumps stay byte-identical).
//
//   JsonValue call = JsonValue::object();
//   call.set("frame", 12).set("call", "playEffect").set("volume", jsonNumber(0.9f));
//   call.line();   // {"frame": 12, "call": "playEffect", "volume": 0.9}
//
// The JSON library stays inside the platform layer: this header is all its
// users compile.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine
{

// A JSON value for writing: null, a bool, a whole number, a string, an array
// or an object whose keys keep the order they were set in. Floats come only
// from jsonNumber, which rounds them; a moved-from value may only be assigned
// or destroyed.
class JsonValue
{
  public:
    JsonValue(); // null
    JsonValue(std::nullptr_t) : JsonValue() {}
    // Exactly bool and the integer types: a pointer or a float converts to none.
    template <std::integral T> JsonValue(T value) : JsonValue()
    {
        if constexpr (std::same_as<T, bool>)
            setBool(value);
        else if constexpr (std::is_signed_v<T>)
            setSigned(value);
        else
            setUnsigned(value);
    }
    template <std::floating_point T> JsonValue(T) = delete; // rounded by jsonNumber
    JsonValue(const char* text);
    JsonValue(const std::string& text);
    ~JsonValue();
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&&) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&&) noexcept;

    static JsonValue object(); // {}
    // [items...]: each converts as the constructors do.
    template <class... Items> static JsonValue array(Items&&... items)
    {
        JsonValue a = emptyArray();
        (a.push(JsonValue(std::forward<Items>(items))), ...);
        return a;
    }

    // Adds `key` at the end of an object (a null becomes one), or replaces
    // the value of a key it has, in its place.
    JsonValue& set(const std::string& key, JsonValue value);
    // Adds an item at the end of an array (a null becomes one).
    JsonValue& push(JsonValue value);
    // Items of an array, keys of an object; 0 for null, 1 for anything else.
    size_t size() const;

    // One line: {"frame": 12, "call": "playEffect"} (", " and ": " separators).
    std::string line() const;
    // Indented by two spaces, one item a line, ending in a newline: the dump files.
    std::string document() const;

  private:
    friend JsonValue jsonNumber(double value, int significantDigits);
    struct Data;
    static JsonValue emptyArray();
    void setBool(bool value);
    void setSigned(int64_t value);
    void setUnsigned(uint64_t value);
    std::unique_ptr<Data> m_data;
};

// `value` at `significantDigits`: a whole number when it rounds to one (never
// "-0"), null when it is not finite.
JsonValue jsonNumber(double value, int significantDigits = 6);

} // namespace engine
