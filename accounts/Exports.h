#pragma once

namespace binding {
class State;
}

// The platform adapters' libraries: ChannelSdk.StoreLogin, ChannelSdk.AntiAddictionTool,
// GameBox.GameBoxLogin and GamePortal.PortalLogin.
void RegisterStoreLogin(binding::State& state);
void RegisterAntiAddictionTool(binding::State& state);
void RegisterGameBoxLogin(binding::State& state);
void RegisterPortalLogin(binding::State& state);
