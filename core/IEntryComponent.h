#pragma once

// What the shell's static services see of the entry component Main, which lives above
// core/: it opens the debug console and the frame-rate overlay.
class IEntryComponent {
 public:
  virtual ~IEntryComponent() = default;
  virtual void OpenLogWindow() = 0;
};
