#include "engine/bundle/internal/BoundedJson.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine::internal {

namespace {

using json = nlohmann::json;

// Builds the value from the parser's events, counting as it goes. Each value is placed into
// its container as soon as it starts, so no event costs more than the value it adds.
class BoundedBuilder final : public nlohmann::json_sax<json> {
 public:
  BoundedBuilder(const JsonShape& shape, JsonBudget& budget) : shape_(shape), budget_(budget) {}

  bool null() override { return Place(json(nullptr)) != nullptr; }
  bool boolean(bool value) override { return Place(json(value)) != nullptr; }
  bool number_integer(number_integer_t value) override { return Place(json(value)) != nullptr; }
  bool number_unsigned(number_unsigned_t value) override { return Place(json(value)) != nullptr; }
  bool number_float(number_float_t value, const string_t&) override {
    return Place(json(value)) != nullptr;
  }
  bool string(string_t& value) override {
    return TakeText(value.size()) && Place(json(std::move(value))) != nullptr;
  }
  bool binary(binary_t&) override { return Refuse("binary values are not JSON"); }

  bool start_object(std::size_t) override { return Open(json::value_t::object); }
  bool key(string_t& key) override {
    Frame& object = open_.back();
    if (!Widen(object) || !TakeText(key.size())) return false;
    // std::map nodes stay put, so the slot outlives later insertions.
    slot_ = &object.value->get_ref<json::object_t&>()[std::move(key)];
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(json::value_t::array); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    return Refuse(e.what());
  }

  json TakeResult() { return std::move(root_); }
  const std::string& reason() const { return reason_; }

 private:
  struct Frame {
    json* value;
    size_t elements;
  };

  bool Refuse(std::string reason) {
    reason_ = std::move(reason);
    return false;
  }

  bool TakeText(size_t bytes) {
    if (bytes > budget_.maxTextBytes - budget_.textBytes)
      return Refuse(
          fmt::format("more than {} bytes of JSON strings in the bundle", budget_.maxTextBytes));
    budget_.textBytes += bytes;
    return true;
  }

  bool Widen(Frame& container) {
    if (container.elements == shape_.maxWidth)
      return Refuse(fmt::format("an array or object of more than {} elements", shape_.maxWidth));
    ++container.elements;
    return true;
  }

  // Puts the value where the document has it: the root, the end of the open array, or the
  // slot of the key just read. Null when refused.
  json* Place(json&& value) {
    if (budget_.values == budget_.maxValues) {
      Refuse(fmt::format("more than {} JSON values in the bundle", budget_.maxValues));
      return nullptr;
    }
    ++budget_.values;
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Frame& parent = open_.back();
    if (!parent.value->is_array()) {
      *slot_ = std::move(value);
      return slot_;
    }
    if (!Widen(parent)) return nullptr;
    // An open child lives in its parent's array, which does not grow while the child is open.
    auto& elements = parent.value->get_ref<json::array_t&>();
    elements.push_back(std::move(value));
    return &elements.back();
  }

  bool Open(json::value_t type) {
    if (open_.size() == shape_.maxDepth)
      return Refuse(fmt::format("nested more than {} levels deep", shape_.maxDepth));
    json* container = Place(json(type));
    if (container == nullptr) return false;
    open_.push_back({container, 0});
    return true;
  }

  bool Close() {
    open_.pop_back();
    return true;
  }

  const JsonShape& shape_;
  JsonBudget& budget_;
  json root_;
  std::vector<Frame> open_;
  json* slot_ = nullptr;
  std::string reason_;
};

}  // namespace

std::optional<json> ParseBoundedJson(std::string_view text, std::string_view what,
                                     const JsonShape& shape, JsonBudget& budget,
                                     std::string& error) {
  BoundedBuilder builder(shape, budget);
  bool parsed = false;
  try {
    parsed = json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const json::exception& e) {
    error = fmt::format("{}: {}", what, e.what());
    return std::nullopt;
  }
  if (!parsed) {
    error = fmt::format("{}: {}", what, builder.reason());
    return std::nullopt;
  }
  return builder.TakeResult();
}

}  // namespace engine::internal
