#include "accounts/AntiAddictionTool.h"
#include "accounts/Exports.h"
#include "scripting/binding/Binding.h"

using ChannelSdk::AntiAddictionTool;

void RegisterAntiAddictionTool(binding::State& state) {
  binding::Library(state, "ChannelSdk", "AntiAddictionTool")
      .Static("Init", &AntiAddictionTool::Init)
      .Static("Startup", &AntiAddictionTool::Startup)
      .Static("Exit", &AntiAddictionTool::Exit)
      .Static("EnterGame", &AntiAddictionTool::EnterGame)
      .Static("LeaveGame", &AntiAddictionTool::LeaveGame)
      .Static("GetAge", &AntiAddictionTool::GetAge)
      .Static("GetLeftTime", &AntiAddictionTool::GetLeftTime)
      .Static("GetLeftTimeSec", &AntiAddictionTool::GetLeftTimeSec)
      .Static("GetLeftTimeMinu", &AntiAddictionTool::GetLeftTimeMinu);
}
