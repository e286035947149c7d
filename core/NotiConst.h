/*
 * Names notifications as string constants, so that both ends share one spelling.
 */
#pragma once

// Notification names shown by the notification view.
struct NotiConst {
  static constexpr const char* DISPATCH_MESSAGE = "DispatchMessage";
  static constexpr const char* UPDATE_MESSAGE = "UpdateMessage";
  static constexpr const char* UPDATE_EXTRACT = "UpdateExtract";
  static constexpr const char* UPDATE_DOWNLOAD = "UpdateDownload";
  static constexpr const char* UPDATE_PROGRESS = "UpdateProgress";
  // Unlike its neighbours, this value is in upper case with underscores; "UpdateDownloadSpeed"
  // would not match it.
  static constexpr const char* UPDATE_DOWNLOAD_SPEED = "UPDATE_DOWNLOAD_SPEED";
};
