#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;

// An input script that cannot be read; the message names the line.
class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The screen values of the command line and of input scripts: "1080x2400",
// "0,132,1080,2136", "portrait", "portrait-upside-down", "landscape-left",
// "landscape-right", "auto". None when the text is not one.
std::optional<std::pair<int, int>> ParseScreenSize(std::string_view text);
std::optional<Rect> ParseScreenRect(std::string_view text);
std::optional<ScreenOrientation> ParseOrientation(std::string_view text);

// A frame-stamped list of input events, so that a person (or a test) can drive a scene
// without a device. One event a line, "#" starts a comment:
//   FRAME touch FINGER down|move|up|cancel X Y   a finger (0 to 9) at screen pixels, y up
//   FRAME key KEY down|up                        a key by name ("a", "space") or code
//   FRAME screen WxH                             the screen's size; the safe area becomes all of it
//   FRAME safe-area X,Y,W,H                      the safe area
//   FRAME orientation NAME                       the orientation
// Frames count from 1; the events of frame N are injected before frame N runs, in file
// order, so its input snapshot has them. Lines may come in any frame order.
class InputScript {
 public:
  static constexpr size_t kMaxFileBytes = size_t{1} << 20;
  static constexpr size_t kMaxEvents = 100000;
  static constexpr uint64_t kMaxFrame = 1'000'000'000;
  static constexpr float kMaxCoordinate = 1e6f;

  struct Event {
    enum class Kind { Touch, Key, Screen, SafeArea, Orientation };
    uint64_t frame = 0;
    Kind kind = Kind::Touch;
    int id = 0;  // finger or key code
    TouchAction action = TouchAction::Down;
    bool down = false;
    Vec2 position;
    std::pair<int, int> size;
    Rect rect;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
  };

  // Throws InputScriptError.
  static InputScript Parse(std::string_view text);
  static InputScript Load(const std::filesystem::path& file);

  // Injects the events of every frame up to `frame` not injected yet; returns how many.
  size_t Play(Engine& engine, uint64_t frame);
  bool finished() const { return next_ == events_.size(); }
  const std::vector<Event>& events() const { return events_; }

 private:
  std::vector<Event> events_;  // by frame, file order within a frame
  size_t next_ = 0;
};

}  // namespace engine
