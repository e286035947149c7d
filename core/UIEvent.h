/*
 * Provides an interface event's name as a compile-time string constant.
 */
#pragma once

struct UIEvent {
  static constexpr const char* OpenPanel = "OpenPanel";
};
