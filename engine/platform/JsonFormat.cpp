/*
 * Builds JSON values on top of the JSON library's order-keeping type, which stays hidden behind an
 * owned pointer. Callers fill a value through set and push, then turn the finished tree into text
 * with line or document. Floats enter through jsonNumber, which rounds them first so that equal
 * inputs give equal text.
 */
#include "engine/platform/JsonFormat.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine
{

struct JsonValue::Data {
    nlohmann::ordered_json json;
};

JsonValue::JsonValue() : m_data(std::make_unique<Data>()) {}
JsonValue::JsonValue(const char* text) : JsonValue() { m_data->json = text; }
JsonValue::JsonValue(const std::string& text) : JsonValue() { m_data->json = text; }
JsonValue::~JsonValue() = default;
JsonValue::JsonValue(const JsonValue& other) : m_data(std::make_unique<Data>(*other.m_data)) {}
JsonValue::JsonValue(JsonValue&&) noexcept = default;
JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    // The copy is built before the old data is released, and a moved-from target, which holds no
    // data, gets a fresh block here.
    if (this != &other) m_data = std::make_unique<Data>(*other.m_data);
    return *this;
}

void JsonValue::setBool(bool value) { m_data->json = value; }
void JsonValue::setSigned(int64_t value) { m_data->json = value; }
void JsonValue::setUnsigned(uint64_t value) { m_data->json = value; }

JsonValue JsonValue::object()
{
    JsonValue v;
    // Without this an object that never gets a key would print as null instead of {}.
    v.m_data->json = nlohmann::ordered_json::object();
    return v;
}

JsonValue JsonValue::emptyArray()
{
    JsonValue v;
    v.m_data->json = nlohmann::ordered_json::array();
    return v;
}

JsonValue& JsonValue::set(const std::string& key, JsonValue value)
{
    // The library appends a new key and overwrites an existing one where it stands; on a value
    // that is neither null nor an object it throws.
    m_data->json[key] = std::move(value.m_data->json);
    return *this;
}

JsonValue& JsonValue::push(JsonValue value)
{
    m_data->json.push_back(std::move(value.m_data->json));
    return *this;
}

size_t JsonValue::size() const { return m_data->json.size(); }

namespace
{

// Text that is not UTF-8 (a file name in another encoding) is written with
// replacement characters rather than refused.
std::string scalarText(const nlohmann::ordered_json& v)
{
    return v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Walks the tree by hand because the library's compact dump puts no space after its separators.
// Recursion goes as deep as the value is nested.
void writeLine(const nlohmann::ordered_json& v, std::string& out)
{
    if (v.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            // Wrapping the key as a JSON string gets it quoted and escaped.
            out += scalarText(nlohmann::ordered_json(it.key()));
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
        out += scalarText(v);
    }
}

} // namespace

std::string JsonValue::line() const
{
    std::string out;
    writeLine(m_data->json, out);
    return out;
}

std::string JsonValue::document() const
{
    return m_data->json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

JsonValue jsonNumber(double value, int significantDigits)
{
    JsonValue out;
    if (!std::isfinite(value)) return out;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*g", significantDigits, value);
    // Reading the rounded text back gives the double nearest to the short decimal: 0.9f widens to
    // 0.89999998, prints as 0.9 and is stored as 0.9. At six digits 1234567 becomes 1.23457e+06,
    // then the whole number 1234570.
    const double rounded = std::strtod(buf, nullptr);
    if (rounded == 0)
        out.m_data->json = 0; // no "-0"
    else if (std::fabs(rounded) < 1e15 && rounded == std::floor(rounded))
        out.m_data->json = static_cast<int64_t>(rounded);
    else
        out.m_data->json = rounded;
    return out;
}

} // namespace engine
