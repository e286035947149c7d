/*
 * Gathers the message names as compile-time strings, so that a sender and a listener share one
 * spelling. Messenger hashes and compares the characters, not the constant, so a literal with the
 * same text reaches the same chain.
 */
#pragma once

// Message names of the start-up and update flow; each value equals its name.
struct GameEvent2 {
  static constexpr const char* StartGame = "StartGame";
  static constexpr const char* BeginUpdateVersion = "BeginUpdateVersion";
  static constexpr const char* EndUpdateVersion = "EndUpdateVersion";
  static constexpr const char* OnCommonUpdated = "OnCommonUpdated";
  static constexpr const char* OnBeforeInitRes = "OnBeforeInitRes";
  static constexpr const char* begin_read_config = "begin_read_config";
  static constexpr const char* BeginExtractFile = "BeginExtractFile";
  static constexpr const char* ExtractFileUpdate = "ExtractFileUpdate";
  static constexpr const char* ExtractFileProgress = "ExtractFileProgress";
  // The value is spelled "Fil", like the constant; code or scripts that use the literal text must
  // repeat that spelling, or they address a different message.
  static constexpr const char* OnExtractFilComplete = "OnExtractFilComplete";
  static constexpr const char* BeginDownloadFile = "BeginDownloadFile";
  static constexpr const char* DownloadFileUpdate = "DownloadFileUpdate";
  static constexpr const char* DownloadFileProgress = "DownloadFileProgress";
  static constexpr const char* DownloadFileSpeed = "DownloadFileSpeed";
  static constexpr const char* DownloadFileSizeChange = "DownloadFileSizeChange";
  static constexpr const char* OnUpdataComplete = "OnUpdataComplete";
};
