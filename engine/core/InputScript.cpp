/*
 * Parses a text script of timed input and screen events and plays it into an engine. Load reads
 * the file within a size limit and hands the decoded text to Parse, which checks each line, turns
 * it into an event and sorts the events by frame. Play then walks that sorted list once, from
 * where it last stopped, so it relies on the order Parse leaves. Malformed scripts throw
 * InputScriptError, while the small value parsers return nullopt and leave the message to their
 * caller.
 */
#include "engine/core/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/core/KeyCode.h"
#include "engine/io/TextFile.h"

namespace engine {

namespace {

constexpr int kMaxScreenSide = 65536;

// Keeps empty parts, so "1,,2" gives three and the empty one later fails as a number. The parts
// are views into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole text must be the number: "12px", an empty string, a leading space or plus sign and a
// value too large for N all give nullopt.
template <class N>
std::optional<N> Number(std::string_view text) {
  N value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // from_chars accepts "inf" and "nan" for floating-point types, so they are turned away here.
  if constexpr (std::is_floating_point_v<N>)
    if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<float> Coordinate(std::string_view text) {
  auto v = Number<float>(text);
  if (!v || std::fabs(*v) > InputScript::kMaxCoordinate) return std::nullopt;
  return v;
}

}  // namespace

std::optional<std::pair<int, int>> ParseScreenSize(std::string_view text) {
  auto parts = Split(text, 'x');
  if (parts.size() != 2) return std::nullopt;
  auto w = Number<int>(parts[0]), h = Number<int>(parts[1]);
  // Zero is allowed for either side; "1080x2400x" has already failed above, as it splits into
  // three parts.
  if (!w || !h || *w < 0 || *h < 0 || *w > kMaxScreenSide || *h > kMaxScreenSide)
    return std::nullopt;
  return std::pair{*w, *h};
}

std::optional<Rect> ParseScreenRect(std::string_view text) {
  auto parts = Split(text, ',');
  if (parts.size() != 4) return std::nullopt;
  float v[4];
  for (int i = 0; i < 4; ++i) {
    auto c = Coordinate(parts[static_cast<size_t>(i)]);
    if (!c) return std::nullopt;
    v[i] = *c;
  }
  // X and Y may be negative, but width and height may not.
  if (v[2] < 0 || v[3] < 0) return std::nullopt;
  return Rect{v[0], v[1], v[2], v[3]};
}

std::optional<ScreenOrientation> ParseOrientation(std::string_view text) {
  static constexpr std::pair<std::string_view, ScreenOrientation> kNames[] = {
      {"portrait", ScreenOrientation::Portrait},
      {"portrait-upside-down", ScreenOrientation::PortraitUpsideDown},
      {"landscape-left", ScreenOrientation::LandscapeLeft},
      {"landscape-right", ScreenOrientation::LandscapeRight},
      {"auto", ScreenOrientation::AutoRotation}};
  for (auto& [name, value] : kNames)
    if (name == text) return value;
  return std::nullopt;
}

InputScript InputScript::Parse(std::string_view text) {
  InputScript script;
  size_t number = 0;
  for (const std::string& raw : io::SplitLines(text)) {
    // Blank and comment lines count too, so the number in an error matches the line in the file.
    ++number;
    auto fail = [&](const std::string& why) -> InputScriptError {
      return InputScriptError(fmt::format("line {}: {}", number, why));
    };
    std::string_view line = raw;
    // A '#' starts a comment anywhere, even in the middle of a word.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto w = Words(line);
    if (w.empty()) continue;
    if (script.events_.size() >= kMaxEvents)
      throw fail(fmt::format("more than {} events", kMaxEvents));
    Event e;
    // Parsing as unsigned makes a frame such as "-1" fail instead of wrapping to a huge number.
    auto frame = Number<uint64_t>(w[0]);
    if (!frame || *frame < 1 || *frame > kMaxFrame)
      throw fail(fmt::format("\"{}\" is not a frame number from 1 to {}", w[0], kMaxFrame));
    e.frame = *frame;
    if (w.size() < 2) throw fail("an event is missing after the frame");
    std::string_view kind = w[1];
    // Has to run before a branch reads w[2] and beyond, since it is what guarantees that those
    // words exist.
    auto expect = [&](size_t count, const char* form) {
      if (w.size() != count) throw fail(fmt::format("expected \"{}\"", form));
    };
    if (kind == "touch") {
      expect(6, "FRAME touch FINGER down|move|up|cancel X Y");
      auto finger = Number<int>(w[2]);
      if (!finger || *finger < 0 || *finger >= Input::kMaxFingers)
        throw fail(
            fmt::format("\"{}\" is not a finger from 0 to {}", w[2], Input::kMaxFingers - 1));
      e.kind = Event::Kind::Touch;
      e.id = *finger;
      if (w[3] == "down")
        e.action = TouchAction::Down;
      else if (w[3] == "move")
        e.action = TouchAction::Move;
      else if (w[3] == "up")
        e.action = TouchAction::Up;
      else if (w[3] == "cancel")
        e.action = TouchAction::Cancel;
      else
        throw fail(fmt::format("\"{}\" is not down, move, up or cancel", w[3]));
      auto x = Coordinate(w[4]), y = Coordinate(w[5]);
      // Up and cancel need a position as well, because the lifted touch moves to it.
      if (!x || !y) throw fail("the position needs two numbers within a million");
      e.position = {*x, *y};
    } else if (kind == "key") {
      expect(4, "FRAME key KEY down|up");
      // Names are tried first; a word that is no key name may still be a key code of zero or more.
      auto code = KeyCodeFromName(w[2]);
      if (!code) code = Number<int>(w[2]);
      if (!code || *code < 0) throw fail(fmt::format("\"{}\" is not a key", w[2]));
      if (w[3] != "down" && w[3] != "up") throw fail(fmt::format("\"{}\" is not down or up", w[3]));
      e.kind = Event::Kind::Key;
      e.id = *code;
      e.down = w[3] == "down";
    } else if (kind == "screen") {
      expect(3, "FRAME screen WxH");
      auto size = ParseScreenSize(w[2]);
      if (!size) throw fail(fmt::format("\"{}\" is not a screen size such as 1080x2400", w[2]));
      e.kind = Event::Kind::Screen;
      e.size = *size;
    } else if (kind == "safe-area") {
      expect(3, "FRAME safe-area X,Y,W,H");
      auto rect = ParseScreenRect(w[2]);
      if (!rect) throw fail(fmt::format("\"{}\" is not a rectangle such as 0,132,1080,2136", w[2]));
      e.kind = Event::Kind::SafeArea;
      e.rect = *rect;
    } else if (kind == "orientation") {
      expect(3, "FRAME orientation NAME");
      auto orientation = ParseOrientation(w[2]);
      if (!orientation) throw fail(fmt::format("\"{}\" is not an orientation", w[2]));
      e.kind = Event::Kind::Orientation;
      e.orientation = *orientation;
    } else {
      throw fail(fmt::format("\"{}\" is not touch, key, screen, safe-area or orientation", kind));
    }
    script.events_.push_back(e);
  }
  // Lines may stand in any order in the script. The sort must be stable so that events of one
  // frame keep their file order, such as a key's down before its up.
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const Event& a, const Event& b) { return a.frame < b.frame; });
  return script;
}

InputScript InputScript::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw InputScriptError("cannot open the input script " + file.string());
  std::string bytes;
  char buffer[8192];
  // The last chunk is usually short: read() then fails although gcount() is above zero, and its
  // bytes still have to be appended.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<size_t>(in.gcount()));
    // Checked as the bytes arrive, so an oversized or endless input stops within one chunk of the
    // limit.
    if (bytes.size() > kMaxFileBytes)
      throw InputScriptError(
          fmt::format("the input script {} is larger than {} bytes", file.string(), kMaxFileBytes));
  }
  // Reaching the end sets only the eof and fail bits; bad() singles out a real read error.
  if (in.bad()) throw InputScriptError("cannot read the input script " + file.string());
  try {
    return Parse(io::DecodeText(bytes));
  } catch (const InputScriptError& e) {
    throw InputScriptError(file.string() + ": " + e.what());
  }
}

// Plays what is due up to and including `frame` and returns how many events that was. Skipped
// frames are caught up: with events at 3 and 5, a first call with 6 plays both. Touches and keys
// are only queued and show after the next TakeSnapshot, whereas device changes apply at once.
size_t InputScript::Play(Engine& engine, uint64_t frame) {
  size_t played = 0;
  Device& device = engine.device();
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_, ++played) {
    const Event& e = events_[next_];
    switch (e.kind) {
      case Event::Kind::Touch:
        engine.input().InjectTouch(e.id, e.action, e.position);
        break;
      case Event::Kind::Key:
        engine.input().InjectKey(e.id, e.down);
        break;
      case Event::Kind::Screen:
        device.screenWidth = e.size.first;
        device.screenHeight = e.size.second;
        // A new size resets the safe area to the full screen, so within one frame a safe-area line
        // has to follow the screen line to have effect.
        device.safeArea = {0, 0, static_cast<float>(e.size.first),
                           static_cast<float>(e.size.second)};
        break;
      case Event::Kind::SafeArea:
        device.safeArea = e.rect;
        break;
      case Event::Kind::Orientation:
        device.orientation = e.orientation;
        break;
    }
  }
  return played;
}

}  // namespace engine
