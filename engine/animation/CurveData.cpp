/*
 * Turns a curve's JSON into keys and wrap modes, and throws std::invalid_argument at the first
 * thing that does not fit. The constructor taking data checks the outer object, then KeysOf and
 * WrapModeOf read its parts into the curve. Sorting the keys and dropping those at equal times is
 * left to AnimationCurve::SetKeys.
 */
#include "engine/animation/CurveData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

namespace {

using json = nlohmann::json;

// Refusing unknown names catches a misspelled optional key, which would otherwise quietly take its
// default. Callers check first that the value is an object.
void CheckKeys(const json& object, std::initializer_list<std::string_view> allowed,
               const std::string& where) {
  for (auto& [key, value] : object.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      throw std::invalid_argument(where + "unknown key \"" + key + "\"");
}

// The float of `object[key]`, or `fallback` when the key is absent.
float FloatOf(const json& object, const char* key, const std::string& where,
              std::optional<float> fallback) {
  auto it = object.find(key);
  if (it == object.end()) {
    // Only a key with a fallback may be absent; std::nullopt marks a required one.
    if (fallback) return *fallback;
    throw std::invalid_argument(fmt::format("{}\"{}\" is missing", where, key));
  }
  if (!it->is_number())
    throw std::invalid_argument(fmt::format("{}\"{}\" must be a number", where, key));
  // Read as a double so that a number too large for a float, such as 1e39, is still seen and
  // refused before the narrowing cast.
  double d = it->get<double>();
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
    throw std::invalid_argument(
        fmt::format("{}\"{}\" must be finite and within a float's range", where, key));
  return static_cast<float>(d);
}

CurveWrapMode WrapModeOf(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return CurveWrapMode::Clamp;
  // Fractions, booleans and even 1.0 are refused, as only JSON integers pass. The range is checked
  // before the cast, so no value outside the enum gets through.
  if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 2)
    throw std::invalid_argument(
        fmt::format("\"{}\" must be 0 (clamp), 1 (loop) or 2 (ping-pong)", key));
  return static_cast<CurveWrapMode>(it->get<int64_t>());
}

std::vector<Keyframe> KeysOf(const json& object) {
  auto it = object.find("keys");
  if (it == object.end()) return {};
  if (!it->is_array()) throw std::invalid_argument("\"keys\" must be an array");
  // Checked before the reserve, so an oversized array is refused before memory is set aside for
  // its keys.
  if (it->size() > CurveData::kMaxKeys)
    throw std::invalid_argument(
        fmt::format("{} keys, more than the limit {}", it->size(), CurveData::kMaxKeys));
  std::vector<Keyframe> keys;
  keys.reserve(it->size());
  for (size_t i = 0; i < it->size(); ++i) {
    const json& k = (*it)[i];
    // Prefixes the messages with the position in the array, as in: key 3: "time" is missing.
    std::string where = fmt::format("key {}: ", i);
    if (!k.is_object()) throw std::invalid_argument(fmt::format("key {} must be an object", i));
    CheckKeys(k, {"time", "value", "inTangent", "outTangent"}, where);
    keys.push_back({FloatOf(k, "time", where, std::nullopt),
                    FloatOf(k, "value", where, std::nullopt), FloatOf(k, "inTangent", where, 0.0f),
                    FloatOf(k, "outTangent", where, 0.0f)});
  }
  return keys;
}

}  // namespace

CurveData::CurveData() : DataAsset(kTypeName, kTypeName, nullptr) {}

CurveData::CurveData(std::string name, nlohmann::json data)
    : DataAsset(std::move(name), kTypeName, std::move(data)) {
  // The parameter `data` has been moved from by now, so the base class's copy is read through
  // this->data().
  const json& d = this->data();
  if (!d.is_object()) throw std::invalid_argument("a curve must be a JSON object");
  CheckKeys(d, {"keys", "preWrapMode", "postWrapMode"}, "");
  cure->SetKeys(KeysOf(d));
  cure->preWrapMode = WrapModeOf(d, "preWrapMode");
  cure->postWrapMode = WrapModeOf(d, "postWrapMode");
}

}  // namespace engine
