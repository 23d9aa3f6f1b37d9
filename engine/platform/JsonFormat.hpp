#pragma once
// Stable JSON text for the files tools read (dumps, audio.jsonl, host.jsonl):
// keys in the order written, integral numbers without a fraction, floats at 6
// significant digits (so 0.9f prints as 0.9 and dumps stay byte-identical).
#include <nlohmann/json.hpp>

#include <string>

namespace engine
{

using OrderedJson = nlohmann::ordered_json;

OrderedJson jsonNumber(double value);
// One line: {"frame": 12, "call": "playEffect"} (", " and ": " separators).
std::string jsonLine(const OrderedJson& value);

} // namespace engine
